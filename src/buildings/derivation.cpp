/*
 * Derives finished shapes from a start shape by working through a first-in, first-out queue. Each
 * shape taken off either finishes, when no rule bears its label, or has its rule applied: an
 * alternative is chosen, its operations change a working scope, and its ending finishes that scope
 * or makes children. Children get their seeds from the parent's seed and their number among its
 * children, so a shape's random draws do not depend on the draws made by others. Errors travel
 * back as results and end the whole derivation; shapes finished until then are not returned.
 */
#include "buildings/derivation.hpp"

#include <cmath>
#include <deque>
#include <numbers>

#include "buildings/random.hpp"
#include "buildings/roof_faces.hpp"
#include "buildings/split_layout.hpp"

namespace korvane::buildings {

namespace {

using Status = support::Result<void, GrammarError>;

// A shape waiting in the queue. The label points into the grammar or at the deriver's start label,
// so both must stay in place while the queue is in use.
struct Shape {
  const std::string* label = nullptr;  // none: NIL
  Scope scope;
  Geometry geometry;
  std::uint32_t depth = 0;
  std::uint64_t seed = 0;
  std::vector<double> arguments;
  double split_index = 0;
  double split_count = 1;
};

// One shape's rule at work: its current scope and what it has made so far.
struct Run {
  // Refers to the shape rather than copying it, so a run must not outlive it. The shape keeps its
  // original scope while the run's own scope changes, and centring relies on that difference.
  const Shape& shape;
  Pcg64 random;
  Scope scope;
  Geometry geometry;
  std::uint64_t children = 0;

  // Made anew for each use, because operations change the scope: an expression after an extrusion
  // sees the new height. The random generator is shared by address, so draws go on from one
  // expression to the next.
  EvalContext context(const TextMap<double>& values) {
    return EvalContext{&values,
                       shape.arguments,
                       scope.size,
                       shape.split_index,
                       shape.split_count,
                       static_cast<double>(shape.depth),
                       &random};
  }
};

// The first exact match wins over a catch-all wherever that stands; among several catch-alls the
// last one counts. Null means that the piece has no branch.
const Branch* branch_for(const std::vector<Branch>& branches, Selector selector) {
  const Branch* fallback = nullptr;
  for (const Branch& b : branches) {
    if (b.selector == selector) return &b;
    if (b.selector == Selector::All) fallback = &b;
  }
  return fallback;
}

class Deriver {
 public:
  explicit Deriver(const Grammar& grammar) : g_(grammar) {}

  support::Result<std::vector<TerminalShape>, GrammarError> run(std::string_view start_rule,
                                                                const Scope& scope) {
    // Shapes hold a pointer to a string, so the start rule's name is kept in a member that lives
    // as long as the queue.
    start_label_ = std::string(start_rule);
    made_ = 1;
    Shape start;
    start.label = &start_label_;
    start.scope = scope;
    start.seed = start_seed(g_.seed);
    queue_.push_back(std::move(start));
    while (!queue_.empty()) {
      // Moved out before its rule runs, since the run refers to it while children are added to the
      // queue.
      const Shape shape = std::move(queue_.front());
      queue_.pop_front();
      if (queue_.size() > g_.shape_budget) return support::fail(GrammarError::capacity());
      // The start has depth 0, so a limit of 2 lets depths 0, 1 and 2 through. A NIL shape is
      // tested too, because it is dropped only afterwards.
      if (shape.depth > g_.depth_limit) return support::fail(GrammarError::depth(g_.depth_limit));
      if (shape.label == nullptr) continue;
      const auto rule = g_.rules.find(*shape.label);
      // A label without a rule is a finished shape, and any arguments it was given are dropped.
      Status done = rule == g_.rules.end() ? finish(*shape.label, shape.scope, shape.geometry)
                                           : apply(rule->second, shape);
      if (!done) return support::fail(std::move(done).error());
    }
    return std::move(terminals_);
  }

 private:
  // The budget bounds the finished shapes here and the waiting ones in `child`, each separately,
  // so both lists may be full at once.
  Status finish(const std::string& label, const Scope& scope, const Geometry& geometry) {
    if (terminals_.size() >= g_.shape_budget) return support::fail(GrammarError::capacity());
    terminals_.push_back(TerminalShape{label, scope, geometry});
    return {};
  }

  // Counts a shape made from `run`'s shape and gives its seed.
  support::Result<std::uint64_t, GrammarError> count_child(Run& run) {
    // The start counts as the first shape, so the total may reach kMaxShapesMade but not pass it.
    // Children are numbered from 1.
    if (++made_ > kMaxShapesMade) return support::fail(GrammarError::capacity());
    return child_seed(run.shape.seed, ++run.children);
  }

  // Makes one child of the run's shape. A Finish target is recorded at once, ahead of shapes still
  // waiting in the queue, and its arguments are not evaluated; it takes a child number all the
  // same. A NIL target does enter the queue, and so uses budget until it is taken off.
  Status child(Run& run, const Successor& target, const Scope& scope, const Geometry& geometry,
               double split_index, double split_count) {
    auto seed = count_child(run);
    if (!seed) return support::fail(std::move(seed).error());
    if (target.kind == Successor::Kind::Finish) return finish(target.name, scope, geometry);
    Shape made;
    made.label = target.kind == Successor::Kind::Nil ? nullptr : &target.name;
    made.scope = scope;
    made.geometry = geometry;
    made.depth = run.shape.depth + 1;
    made.seed = seed.value();
    made.split_index = split_index;
    made.split_count = split_count;
    if (!target.arguments.empty()) {
      // Arguments are worked out in the parent's context: a split slice's arguments see the size
      // of the whole scope being split, not that of the slice.
      const EvalContext context = run.context(g_.values);
      made.arguments.reserve(target.arguments.size());
      for (const Expression& e : target.arguments) {
        auto value = evaluate(e, context);
        if (!value) return support::fail(std::move(value).error());
        made.arguments.push_back(value.value());
      }
    }
    if (queue_.size() >= g_.shape_budget) return support::fail(GrammarError::capacity());
    queue_.push_back(std::move(made));
    return {};
  }

  support::Result<double, GrammarError> value(Run& run, const Expression& e) {
    return evaluate(e, run.context(g_.values));
  }

  // Picks the alternative to follow, or null when no guard holds. Weighted choice takes one draw,
  // except that a lone alternative takes none, so later draws in that run start at the beginning
  // of its random stream.
  support::Result<const Alternative*, GrammarError> choose(const Rule& rule, Run& run) {
    using Prefix = Alternative::Prefix;
    const auto& alternatives = rule.alternatives;
    if (rule.weighted) {
      if (alternatives.size() == 1) return &alternatives[0];
      double total = 0;
      for (const Alternative& a : alternatives) total += a.weight;
      const double target = run.random.next_unit() * total;
      double sum = 0;
      // With weights 1 and 3 and a draw of 0.5, the target is 2: the sum 1 does not pass it, 4
      // does, and the second is taken.
      for (const Alternative& a : alternatives) {
        sum += a.weight;
        if (sum > target) return &a;
      }
      // Taken when no running sum passes the target, as with weights that are all 0.
      return &alternatives.back();
    }
    for (const Alternative& a : alternatives) {
      if (a.prefix != Prefix::Guard) return &a;  // `else:` or the only alternative
      auto guard = evaluate(a.guard, run.context(g_.values), true);
      if (!guard) return support::fail(std::move(guard).error());
      if (guard.value() != 0) return &a;
    }
    return nullptr;
  }

  // Applies a rule in a fixed order: parameter count, choice, operations, ending. The generator is
  // seeded from the shape, and choice and expressions draw from it in turn, so changing this order
  // would change the results of random rules.
  Status apply(const Rule& rule, const Shape& shape) {
    if (shape.arguments.size() != rule.parameters.size()) {
      return support::fail(
          GrammarError::arity(rule.name, rule.parameters.size(), shape.arguments.size()));
    }
    Run run{shape, Pcg64(shape.seed), shape.scope, shape.geometry};
    auto chosen = choose(rule, run);
    if (!chosen) return support::fail(std::move(chosen).error());
    // No guard held: the shape vanishes without an error.
    if (chosen.value() == nullptr) return {};
    const Alternative& alternative = *chosen.value();
    for (const Operation& op : alternative.operations) {
      Status done = operate(run, op);
      if (!done) return done;
    }
    return std::visit([&](const auto& ending) { return end(run, ending); }, alternative.ending);
  }

  Status operate(Run& run, const Operation& op) {
    Vec3& size = run.scope.size;
    switch (op.kind) {
      case Operation::Kind::Extrude: {
        auto h = value(run, op.arguments[0]);
        if (!h) return support::fail(std::move(h).error());
        // Written as a negation so that NaN is refused along with zero and negative heights.
        if (!(h.value() > 0)) return support::fail(GrammarError::non_finite());
        // An upright flat face grows in z, anything else in y. A 6 by 3 roof face with z 0
        // extruded by 0.2 becomes 0.2 thick, while a lot with y 0 gains height.
        const bool vertical_face = size.z < 1e-9 && size.y > 1e-9;
        (vertical_face ? size.z : size.y) = h.value();
        return {};
      }
      case Operation::Kind::Size: {
        // Collected apart and assigned at the end, so all three expressions see the old size. Zero
        // is allowed.
        Vec3 next;
        for (int axis = 0; axis < 3; ++axis) {
          auto v = value(run, op.arguments[static_cast<std::size_t>(axis)]);
          if (!v) return support::fail(std::move(v).error());
          if (v.value() < 0) return support::fail(GrammarError::non_finite());
          next[axis] = v.value();
        }
        size = next;
        return {};
      }
      case Operation::Kind::Center: {
        // Centred on the extent the shape had when its rule began.
        const Scope& initial = run.shape.scope;
        // The shift made so far, in the scope's own axes; an axis that is not named keeps it. For
        // an extent that began as 10 and is now 4, a centred axis gets 3. Centring before the size
        // changes therefore shifts nothing.
        Vec3 offset = rotate(conjugate(run.scope.rotation), run.scope.position - initial.position);
        for (int axis = 0; axis < 3; ++axis) {
          if (op.axes[static_cast<std::size_t>(axis)])
            offset[axis] = (initial.size[axis] - size[axis]) / 2;
        }
        run.scope.position = initial.position + rotate(run.scope.rotation, offset);
        return {};
      }
    }
    return {};
  }

  // An alternative without an ending leaves nothing behind.
  Status end(Run&, const std::monostate&) { return {}; }

  Status end(Run& run, const Successor& successor) {
    // Finishing the shape itself makes no child, so neither the count nor the seeds move.
    if (successor.kind == Successor::Kind::Finish) {
      return finish(successor.name, run.scope, run.geometry);
    }
    return child(run, successor, run.scope, run.geometry, run.shape.split_index,
                 run.shape.split_count);
  }

  Status end(Run& run, const SplitOperation& split) {
    // All sizes are evaluated before any slice is made, so their random draws come before those of
    // the children's arguments.
    std::vector<SplitSize> sizes;
    sizes.reserve(split.entries.size());
    for (const SplitEntry& entry : split.entries) {
      auto v = value(run, entry.size);
      if (!v) return support::fail(std::move(v).error());
      sizes.push_back(SplitSize{entry.size_kind, v.value()});
    }
    const int axis = static_cast<int>(split.axis);
    auto slices = layout_split(run.scope.size[axis], sizes, split.has_group, split.group_begin,
                               split.group_end);
    if (!slices) return support::fail(std::move(slices).error());
    const double count = static_cast<double>(slices->size());
    // The split index counts from 0: three slices get 0, 1 and 2 with a count of 3. Slices name
    // their entry by index, and start with default geometry instead of the parent's.
    for (std::size_t k = 0; k < slices->size(); ++k) {
      const Slice& slice = slices.value()[k];
      Scope scope = run.scope;
      Vec3 offset;
      offset[axis] = slice.offset;
      scope.position = scope_point(run.scope, offset);
      scope.size[axis] = slice.size;
      Status done = child(run, split.entries[slice.entry].target, scope, Geometry{},
                          static_cast<double>(k), count);
      if (!done) return done;
    }
    return {};
  }

  // Cuts the plan into a full-width front, a wing behind it and the remaining corner. For x 14, z
  // 16, front 6 and wing 5 these are 14 by 6 at the origin, 5 by 10 at z 6, and 9 by 10 at x 5, z
  // 6. All keep the full height.
  Status end(Run& run, const ShapeLOperation& shape_l) {
    auto a = value(run, shape_l.front_depth);
    if (!a) return support::fail(std::move(a).error());
    auto b = value(run, shape_l.wing_width);
    if (!b) return support::fail(std::move(b).error());
    const Vec3 size = run.scope.size;
    const double front = a.value();
    const double wing = b.value();
    // Both cuts must lie strictly inside, or a piece would have no extent; NaN fails as well.
    if (!(front > 0 && front < size.z - 1e-9 && wing > 0 && wing < size.x - 1e-9)) {
      return support::fail(GrammarError::non_finite());
    }
    struct Piece {
      Selector selector;
      Vec3 origin;
      Vec3 size;
    };
    const Piece pieces[] = {
        {Selector::Shape, {0, 0, 0}, {size.x, size.y, front}},
        {Selector::Shape, {0, 0, front}, {wing, size.y, size.z - front}},
        {Selector::Remainder, {wing, 0, front}, {size.x - wing, size.y, size.z - front}},
    };
    for (const Piece& piece : pieces) {
      Scope scope = run.scope;
      scope.position = scope_point(run.scope, piece.origin);
      scope.size = piece.size;
      Status done = branch_out(run, shape_l.branches, piece.selector, scope, Geometry{});
      if (!done) return done;
    }
    return {};
  }

  Status end(Run& run, const RoofOperation& roof) {
    auto v = value(run, roof.value);
    if (!v) return support::fail(std::move(v).error());
    const Vec3 size = run.scope.size;
    double rise = v.value();
    // An angle becomes a rise through the run: a run of 5 at 45 degrees rises 5. A value given
    // directly is already the rise, and both pass the test below.
    if (roof.by_angle) {
      if (!(rise > 0 && rise < 90)) return support::fail(GrammarError::roof_angle(rise));
      rise = roof_run(roof.kind, size.x, size.z) * std::tan(rise * std::numbers::pi / 180);
    }
    if (!(rise > 0) || !std::isfinite(rise)) return support::fail(GrammarError::non_finite());
    for (const RoofFace& face : roof_faces(roof.kind, size.x, size.z, rise)) {
      Scope scope;
      // Face axes are given in the box's frame, so the face's rotation is applied first and the
      // box's after it. The third axis is their cross product, along which the face has size 0.
      scope.rotation =
          compose(run.scope.rotation,
                  quaternion_from_axes(face.x_axis, face.y_axis, cross(face.x_axis, face.y_axis)));
      scope.position = scope_point(run.scope, face.origin);
      scope.size = Vec3{face.width, face.height, 0};
      Status done = branch_out(run, roof.branches, face.selector, scope, face.geometry);
      if (!done) return done;
    }
    return {};
  }

  // A piece of a branching operation goes to its selector's branch, else to the catch-all,
  // else nowhere; it counts among the shape's children either way.
  Status branch_out(Run& run, const std::vector<Branch>& branches, Selector selector,
                    const Scope& scope, const Geometry& geometry) {
    const Branch* branch = branch_for(branches, selector);
    if (branch == nullptr) {
      // The unused seed still takes a child number, so adding a branch for this piece leaves its
      // siblings' seeds alone.
      auto counted = count_child(run);
      if (!counted) return support::fail(std::move(counted).error());
      return {};
    }
    return child(run, branch->target, scope, geometry, run.shape.split_index,
                 run.shape.split_count);
  }

  const Grammar& g_;
  std::deque<Shape> queue_;
  std::vector<TerminalShape> terminals_;
  std::uint64_t made_ = 0;
  std::string start_label_;
};

}  // namespace

support::Result<std::vector<TerminalShape>, GrammarError> derive(const Grammar& grammar,
                                                                 std::string_view start_rule,
                                                                 const Scope& scope) {
  // A new deriver for each call, since a run uses up its queue and finished shapes.
  return Deriver(grammar).run(start_rule, scope);
}

}  // namespace korvane::buildings
