/*
 * Builds a tree of nodes from libyaml's events, for a single document within limits on node count
 * and nesting depth. read_yaml_document pulls the events one by one and hands them to the builder,
 * where start() and end() bracket a sequence or mapping and whatever comes between is attached to
 * the innermost open one. An alias is not copied: the index of its target is attached again, so
 * one node can have several parents. Both limits are checked as if aliases were expanded, before
 * anything is attached, and the first error ends the read.
 */
#include "support/yaml/yaml_document.hpp"

#include <yaml.h>

#include <algorithm>
#include <map>
#include <utility>

#include "support/fault.hpp"
#include "support/format.hpp"
#include "support/try.hpp"

namespace korvane::support {

namespace {

YamlMark mark_of(const yaml_mark_t& mark) {
  return YamlMark{static_cast<std::uint64_t>(mark.line) + 1,
                  static_cast<std::uint64_t>(mark.column) + 1};
}

// libyaml gives a null pointer for an anchor or tag that the source does not have, which becomes
// an empty string here.
std::string text_of(const yaml_char_t* bytes) {
  return bytes == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(bytes));
}

YamlScalarStyle style_of(yaml_scalar_style_t style) {
  switch (style) {
    case YAML_SINGLE_QUOTED_SCALAR_STYLE:
      return YamlScalarStyle::SingleQuoted;
    case YAML_DOUBLE_QUOTED_SCALAR_STYLE:
      return YamlScalarStyle::DoubleQuoted;
    case YAML_LITERAL_SCALAR_STYLE:
      return YamlScalarStyle::Literal;
    case YAML_FOLDED_SCALAR_STYLE:
      return YamlScalarStyle::Folded;
    default:
      return YamlScalarStyle::Plain;
  }
}

YamlError stream_error(std::string what) { return YamlError{{}, std::move(what), std::nullopt}; }

YamlError error_at(const yaml_mark_t& mark, std::string what) {
  return YamlError{{}, std::move(what), mark_of(mark)};
}

// libyaml's parser and the event it handed out last, released on every way out.
class Parser {
 public:
  explicit Parser(std::string_view text) {
    const int ready = yaml_parser_initialize(&parser_);
    KORVANE_ASSERT(ready != 0, "libyaml parser set up");
    yaml_parser_set_input_string(&parser_, reinterpret_cast<const unsigned char*>(text.data()),
                                 text.size());
    // Setting the encoding keeps libyaml from choosing one by the byte order mark.
    yaml_parser_set_encoding(&parser_, YAML_UTF8_ENCODING);
  }
  Parser(const Parser&) = delete;
  Parser& operator=(const Parser&) = delete;
  ~Parser() {
    release();
    yaml_parser_delete(&parser_);
  }

  // The event belongs to this object and lasts only until the next call, so callers copy what they
  // keep. When parsing fails, held_ stays false and the destructor does not delete an event that
  // was never handed out.
  Result<const yaml_event_t*, YamlError> next() {
    release();
    if (yaml_parser_parse(&parser_, &event_) == 0) return fail(problem());
    held_ = true;
    return &event_;
  }

 private:
  void release() {
    if (held_) yaml_event_delete(&event_);
    held_ = false;
  }

  YamlError problem() const {
    const std::string what = parser_.problem != nullptr ? parser_.problem : "the text is not YAML";
    // Handled first, since a failed allocation has no place in the text to report.
    if (parser_.error == YAML_MEMORY_ERROR) return stream_error("out of memory reading YAML");
    // A reader error (bytes that are no text) has no mark of its own: the reader's place.
    const yaml_mark_t& mark =
        parser_.error == YAML_READER_ERROR ? parser_.mark : parser_.problem_mark;
    return error_at(mark, what);
  }

  yaml_parser_t parser_{};
  yaml_event_t event_{};
  bool held_ = false;
};

}  // namespace

// Puts the events of one document together as nodes.
class YamlTreeBuilder {
 public:
  explicit YamlTreeBuilder(const YamlLimits& limits) : limits_(limits) {}

  Result<void, YamlError> scalar(const yaml_event_t& event) {
    YamlNode node;
    node.mark = mark_of(event.start_mark);
    node.style = style_of(event.data.scalar.style);
    // Copied by length, because a double-quoted scalar can hold a zero byte written as an escape,
    // which would cut a C string short.
    node.text.assign(reinterpret_cast<const char*>(event.data.scalar.value),
                     event.data.scalar.length);
    node.anchor = text_of(event.data.scalar.anchor);
    node.tag = text_of(event.data.scalar.tag);
    KORVANE_TRY(count(1, event.start_mark));
    const YamlNodeIndex index = add(std::move(node));
    remember_anchor(index);
    return {};
  }

  Result<void, YamlError> start(YamlNodeKind kind, const yaml_event_t& event) {
    YamlNode node;
    node.kind = kind;
    node.mark = mark_of(event.start_mark);
    const bool sequence = kind == YamlNodeKind::Sequence;
    node.anchor = text_of(sequence ? event.data.sequence_start.anchor
                                   : event.data.mapping_start.anchor);
    node.tag = text_of(sequence ? event.data.sequence_start.tag : event.data.mapping_start.tag);
    // The node about to open is counted too: with a depth limit of 2 and two nodes open, a third
    // is refused.
    if (open_.size() + 1 > limits_.depth) {
      return fail(error_at(event.start_mark, nesting_message()));
    }
    KORVANE_TRY(count(1, event.start_mark));
    // add() runs before the push, so the node is attached to its parent and not to itself.
    open_.push_back(add(std::move(node)));
    return {};
  }

  void end() {
    const YamlNodeIndex index = open_.back();
    open_.pop_back();
    YamlNode& node = document_.nodes_[index];
    std::uint32_t height = 0;
    // The index of an alias's target stands among the children, so its expanded size is added in
    // full at each use. Height grows from the inside out: in [[], []] the inner sequences get 1
    // and the outer one 2.
    for (const YamlNodeIndex child : node.children) {
      node.expanded += document_.nodes_[child].expanded;
      height = std::max(height, document_.nodes_[child].height);
    }
    node.height = height + 1;
    // Remembered only now that expanded and height are final, because alias() reads both.
    remember_anchor(index);
  }

  Result<void, YamlError> alias(const yaml_event_t& event) {
    const std::string name = text_of(event.data.alias.anchor);
    // An open node is not yet entered in anchors_, so it is looked for here. Attaching the alias
    // in &a [*a] would make the node its own child, and a walk down the tree would not end.
    for (const YamlNodeIndex open : open_) {
      if (document_.nodes_[open].anchor == name) {
        return fail(error_at(event.start_mark,
                             format("alias *{} stands inside the node it names", name)));
      }
    }
    const auto found = anchors_.find(name);
    if (found == anchors_.end()) {
      return fail(error_at(event.start_mark, format("unknown anchor `{}`", name)));
    }
    const YamlNode& target = document_.nodes_[found->second];
    // Checks the depth the target would reach at this place: with a limit of 3 and two nodes open,
    // a height of 1 fits, but a height of 2 gives 4 and is refused.
    if (open_.size() + target.height > limits_.depth) {
      return fail(error_at(event.start_mark, nesting_message()));
    }
    // Charges the whole expanded target each time: five aliases to a target with expanded 10 add
    // 50 to total_, though no new node is stored. This bounds documents whose nested aliases
    // multiply.
    KORVANE_TRY(count(target.expanded, event.start_mark));
    attach(found->second);
    return {};
  }

  bool has_root() const { return has_root_; }
  YamlDocument take() { return std::move(document_); }

 private:
  std::string nesting_message() const {
    return format("the document nests sequences and mappings more than {} deep", limits_.depth);
  }

  Result<void, YamlError> count(std::uint64_t nodes, const yaml_mark_t& mark) {
    total_ += nodes;
    // A document of exactly limits_.nodes nodes still passes.
    if (total_ > limits_.nodes) {
      return fail(error_at(
          mark, format("the document is more than {} nodes with its aliases expanded",
                       limits_.nodes)));
    }
    return {};
  }

  YamlNodeIndex add(YamlNode node) {
    const auto index = static_cast<YamlNodeIndex>(document_.nodes_.size());
    document_.nodes_.push_back(std::move(node));
    attach(index);
    return index;
  }

  void attach(YamlNodeIndex index) {
    if (open_.empty()) {
      document_.root_ = index;
      has_root_ = true;
    } else {
      // Children stand in event order, so those of a mapping alternate between key and value.
      document_.nodes_[open_.back()].children.push_back(index);
    }
  }

  void remember_anchor(YamlNodeIndex index) {
    const std::string& anchor = document_.nodes_[index].anchor;
    // A name defined again replaces the earlier entry; aliases attached before that keep the node
    // they found.
    if (!anchor.empty()) anchors_[anchor] = index;
  }

  YamlLimits limits_;
  YamlDocument document_;
  std::vector<YamlNodeIndex> open_;
  std::map<std::string, YamlNodeIndex> anchors_;
  std::uint64_t total_ = 0;
  bool has_root_ = false;
};

Result<YamlDocument, YamlError> read_yaml_document(std::string_view text,
                                                   const YamlLimits& limits) {
  Parser parser(text);
  YamlTreeBuilder builder(limits);
  int documents = 0;
  while (true) {
    KORVANE_TRY_ASSIGN(const yaml_event_t* event, parser.next());
    switch (event->type) {
      case YAML_DOCUMENT_START_EVENT:
        // Refused at its start, before its nodes could replace the root of the first document.
        if (++documents > 1) {
          return fail(stream_error(
              "deserializing from YAML containing more than one document is not supported"));
        }
        break;
      case YAML_SCALAR_EVENT:
        KORVANE_TRY(builder.scalar(*event));
        break;
      case YAML_SEQUENCE_START_EVENT:
        KORVANE_TRY(builder.start(YamlNodeKind::Sequence, *event));
        break;
      case YAML_MAPPING_START_EVENT:
        KORVANE_TRY(builder.start(YamlNodeKind::Mapping, *event));
        break;
      case YAML_SEQUENCE_END_EVENT:
      case YAML_MAPPING_END_EVENT:
        builder.end();
        break;
      case YAML_ALIAS_EVENT:
        KORVANE_TRY(builder.alias(*event));
        break;
      case YAML_STREAM_END_EVENT:
        // An empty text, or one holding only comments, starts no document and so ends without a
        // root.
        if (!builder.has_root()) return fail(stream_error("EOF while parsing a value"));
        return builder.take();
      default:
        break;
    }
  }
}

}  // namespace korvane::support
