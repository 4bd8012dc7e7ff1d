/*
 * Builds the extension module _bindprobe, whose functions and classes give the binding layer
 * something to act on from Python. For nearly every callable a constexpr signature and a C++ body
 * are joined as template arguments into a static Method object. exec_probe then adds the classes
 * and functions to the module, stopping at the first failure. Probe methods receive the state by
 * const or mutable reference, which decides whether the object is held shared or exclusively
 * during the call. Bodies answer with a PyResult, except those that throw on purpose.
 */
#include "module/probe.hpp"

#include <cmath>
#include <limits>
#include <new>
#include <stdexcept>
#include <vector>

#include "core/errors/geometry_error.hpp"
#include "module/bind/bind.hpp"
#include "module/bind/publish.hpp"
#include "module/errors.hpp"
#include "support/fault.hpp"

namespace korvane::module::testing {

namespace {

// ---- one function per converter: f(value) returns what the body received -------------

template <class C>
bind::PyResult echo(typename C::type value) {
  // The value goes back just as the converter delivered it, so what Python sees is the converter's
  // work plus to_python: float_value(1) comes back as 1.0.
  return bind::to_python(std::move(value));
}

// Only the label is returned, which is enough to tell which probe arrived.
bind::PyResult echo_record(ProbeState probe) { return bind::to_python(probe.label); }

using WordNumber = bind::Tuple<bind::Str, bind::Float>;
using WordCounts = bind::Tuple<bind::Str, bind::List<bind::UInt64>>;

// NAME serves as identifier suffix, Python name and start of the text signature, so the three
// cannot drift apart. The signature is constexpr because it is passed on as a template argument. A
// converter with a comma in its own argument list needs an alias such as WordNumber, as the
// preprocessor would split it in two.
#define PROBE_ECHO(NAME, CONVERTER)                                            \
  constexpr auto k_##NAME = bind::signature(#NAME, bind::arg<CONVERTER>("value")); \
  const bind::Method fn_##NAME = bind::function<echo<CONVERTER>, k_##NAME>(         \
      bind::returns("object"), #NAME "(value)\n--\n\n");

PROBE_ECHO(float_value, bind::Float)
PROBE_ECHO(count, bind::UInt64)
PROBE_ECHO(flag, bind::Bool)
PROBE_ECHO(text, bind::Str)
PROBE_ECHO(point, bind::Point)
PROBE_ECHO(pair, bind::Pair)
PROBE_ECHO(numbers, bind::List<bind::Float>)
PROBE_ECHO(points, bind::List<bind::Point>)
PROBE_ECHO(texts, bind::List<bind::Str>)
PROBE_ECHO(word_number, WordNumber)
PROBE_ECHO(word_counts, WordCounts)
PROBE_ECHO(path, bind::Path)
PROBE_ECHO(any, bind::Any)

#undef PROBE_ECHO

constexpr auto k_optional_text =
    bind::signature("optional_text", bind::arg<bind::Optional<bind::Str>>("value", bind::none_default));
const bind::Method fn_optional_text =
    bind::function<echo<bind::Optional<bind::Str>>, k_optional_text>(
        bind::returns("object"), "optional_text(value=None)\n--\n\n");

// Its text signature is made from the table, the tuple's default shown as Python writes it.
using WordPair = bind::Tuple<bind::Str, bind::Str>;
// The default is a WordPair::Default and not a pair of strings, so that it can be part of a
// constexpr table. The doc given below has no signature line of its own, which is what makes the
// generated one visible.
constexpr auto k_word_pair = bind::signature(
    "word_pair", bind::arg<WordPair>("value", WordPair::Default{"end", "start"}));
const bind::Method fn_word_pair =
    bind::function<echo<WordPair>, k_word_pair>(bind::returns("object"), "Two words.");

// The converter is tied to the class object itself, which is defined near the end of the
// namespace. The body gets a ProbeState, so a value of another type is refused before echo_record
// runs.
constexpr auto k_record = bind::signature("record", bind::arg<bind::Record<probe_class>>("value"));
const bind::Method fn_record = bind::function<echo_record, k_record>(
    bind::returns("object"), "record(value)\n--\n\n");

// ---- matching ---------------------------------------------------------------------------

bind::PyResult bound(std::string a, double b, std::vector<double> rest, bool flag) {
  return bind::tuple(a, b, rest, flag);
}
// Parameters map to the body's in order, and what follows rest can be given by keyword only. For
// bound('x', b=3) the body receives "x", 3.0, an empty vector and false: rest needs no default,
// being empty when nothing is left over.
constexpr auto k_bound = bind::signature("bound", bind::arg<bind::Str>("a"),
                                         bind::arg<bind::Float>("b", 2.0),
                                         bind::arg<bind::Rest<bind::Float>>("rest"),
                                         bind::arg<bind::Bool>("flag", false));
const bind::Method fn_bound =
    bind::function<bound, k_bound>(
        bind::returns("object"), "bound(a, b=2.0, *rest, flag=False)\n--\n\n");

bind::PyResult needs(double a, double b, double c) { return bind::tuple(a, b, c); }
// Three required parameters let the wording for missing arguments be seen with two names and with
// three.
constexpr auto k_needs = bind::signature("needs", bind::arg<bind::Float>("a"),
                                         bind::arg<bind::Float>("b"), bind::arg<bind::Float>("c"));
const bind::Method fn_needs = bind::function<needs, k_needs>(
    bind::returns("object"), "needs(a, b, c)\n--\n\n");

bind::PyResult one(double a) { return bind::to_python(a); }
constexpr auto k_one = bind::signature("one", bind::arg<bind::Float>("a"));
const bind::Method fn_one = bind::function<one, k_one>(bind::returns("object"), "one(a)\n--\n\n");

// ---- faults -----------------------------------------------------------------------------

bind::PyResult broken_invariant() {
  // The message that reaches Python holds this text and the name of this source file, and a test
  // compares both; the position within the file is free to change.
  KORVANE_ASSERT(false, "a probe's invariant");
  return bind::none();
}
// Neither this body nor the next returns. The exception leaves the C++ function and is turned into
// a Python one by the wrapper that bind::function makes.
bind::PyResult out_of_memory() { throw std::bad_alloc(); }
bind::PyResult std_failure() { throw std::out_of_range("index 7 of 3"); }
// Here the failure travels as a returned value and nothing is thrown: the geometry error is
// converted to a PyError and wrapped as the failed side of the result.
bind::PyResult geometry_failure() {
  return support::fail(bind::exception(core::GeometryError::too_few_points(1)));
}

constexpr auto k_broken_invariant = bind::signature("broken_invariant");
constexpr auto k_out_of_memory = bind::signature("out_of_memory");
constexpr auto k_std_failure = bind::signature("std_failure");
constexpr auto k_geometry_failure = bind::signature("geometry_failure");
const bind::Method fn_broken_invariant =
    bind::function<broken_invariant, k_broken_invariant>(
        bind::returns("object"), "broken_invariant()\n--\n\n");
const bind::Method fn_out_of_memory =
    bind::function<out_of_memory, k_out_of_memory>(
        bind::returns("object"), "out_of_memory()\n--\n\n");
const bind::Method fn_std_failure = bind::function<std_failure, k_std_failure>(
    bind::returns("object"), "std_failure()\n--\n\n");
const bind::Method fn_geometry_failure =
    bind::function<geometry_failure, k_geometry_failure>(
        bind::returns("object"), "geometry_failure()\n--\n\n");

// ---- values -----------------------------------------------------------------------------

bind::PyResult values() {
  // Named objects give the empty list and the absent text a type, so that to_python's choice of
  // list or None can be made from it; a bare {} would carry none.
  const std::vector<bind::Vec3> no_points;
  const std::optional<std::string> no_text;
  bind::Dict dict;
  // The calls run in the order written, and the dict keeps that order, which the test compares.
  // The count is the largest 64-bit value, 18446744073709551615, so a conversion through a signed
  // type would show as -1.
  dict.set("text", "t")
      .set("nan", std::nan(""))
      .set("count", std::numeric_limits<std::uint64_t>::max())
      .set("flag", true)
      .set("none", no_text)
      .set("point", bind::Vec3{1, 2, 3})
      .set("points", no_points)
      .set("texts", std::vector<std::string>{"a", "b"})
      .set("pairs", std::vector<std::pair<std::string, std::string>>{{"x", "y"}})
      .set("tuple", bind::tuple(0.5, "road/a", bind::Vec3{0, 0, 0}, bind::Vec3{1, 1, 1}));
  return std::move(dict).result();
}
constexpr auto k_values = bind::signature("values");
const bind::Method fn_values = bind::function<values, k_values>(
    bind::returns("object"), "values()\n--\n\n");

// ---- the Probe class --------------------------------------------------------------------

support::Result<ProbeState, bind::PyError> make_probe(std::string label, double scale) {
  return ProbeState{std::move(label), scale};
}
// The same defaults are written by hand in the doc text of define_probe, and inspect reads them
// there, so change both together.
constexpr auto k_new = bind::signature("Probe", bind::arg<bind::Str>("label", "probe"),
                                       bind::arg<bind::Float>("scale", 1.0));

// Taking the state by const reference makes this a shared hold, so even repr is refused while call
// or rename has the probe.
bind::PyResult probe_repr(const ProbeState& probe) { return bind::to_python("Probe(" + probe.label + ")"); }
bind::PyResult probe_label(const ProbeState& probe) { return bind::to_python(probe.label); }
bind::PyResult probe_scale(const ProbeState& probe) { return bind::to_python(probe.scale); }
// A getter comes without a setter, which is why assigning to label from Python fails.
const bind::Getter get_label = bind::getter<probe_label>("label", bind::returns("object"), "The probe's label.");
const bind::Getter get_scale = bind::getter<probe_scale>("scale", bind::returns("object"), "The probe's scale.");

bind::PyResult peek(const ProbeState& probe) { return bind::to_python(probe.label); }
constexpr auto k_peek = bind::signature("peek");
const bind::Method m_peek = bind::method<peek, k_peek>(bind::returns("object"), "peek($self)\n--\n\nThe label, read shared.");

// The mutable reference asks for the exclusive hold, refused if anyone else, even a reader, has
// the probe.
bind::PyResult rename(ProbeState& probe, std::string label) {
  probe.label = std::move(label);
  return bind::none();
}
constexpr auto k_rename = bind::signature("rename", bind::arg<bind::Str>("label"));
const bind::Method m_rename = bind::method<rename, k_rename>(bind::returns("object"), "rename($self, label)\n--\n\n");

// The call returns a new reference, or null with an exception pending; checked turns either into a
// PyResult, so an error raised in the callback reaches the caller unchanged.
bind::PyResult call_back(PyObject* callback) {
  return bind::checked(PyObject_CallNoArgs(callback));
}
// call and visit ignore the state they are given. The parameter is there for its constness, which
// keeps the probe held exclusively or shared while the callback runs.
bind::PyResult call(ProbeState&, bind::Ref callback) { return call_back(callback.get()); }
bind::PyResult visit(const ProbeState&, bind::Ref callback) { return call_back(callback.get()); }
constexpr auto k_call = bind::signature("call", bind::arg<bind::Any>("callback"));
constexpr auto k_visit = bind::signature("visit", bind::arg<bind::Any>("callback"));
const bind::Method m_call =
    bind::method<call, k_call>(bind::returns("object"), "call($self, callback)\n--\n\nCalls back while held exclusively.");
const bind::Method m_visit =
    bind::method<visit, k_visit>(bind::returns("object"), "visit($self, callback)\n--\n\nCalls back while held shared.");

// The argument is converted before the body runs, so a refused value leaves the old scale in
// place.
bind::PyResult set_scale(ProbeState& probe, double scale) {
  probe.scale = scale;
  return bind::none();
}
constexpr auto k_set_scale = bind::signature("set_scale", bind::arg<bind::Float>("scale"));
const bind::Method m_set_scale = bind::method<set_scale, k_set_scale>(bind::returns("object"), "set_scale($self, scale)\n--\n\n");

bind::PyResult describe(const ProbeState&, std::uint64_t count, bool flag, bind::Vec3 where,
                        std::vector<std::string> tags, std::optional<std::string> note) {
  return bind::tuple(count, flag, where, tags, note);
}
// The two special defaults stand for values a constexpr table would not hold directly: the omitted
// tags arrive as an empty vector and the omitted note as nullopt. Thus describe(3) returns (3,
// False, (0.0, 0.0, 0.0), [], None).
constexpr auto k_describe = bind::signature(
    "describe", bind::arg<bind::UInt64>("count"), bind::arg<bind::Bool>("flag", false),
    bind::arg<bind::Point>("where", bind::Vec3{0, 0, 0}),
    bind::arg<bind::List<bind::Str>>("tags", bind::empty_default),
    bind::arg<bind::Optional<bind::Str>>("note", bind::none_default));
// The leading $self marks the bound object, which inspect hides when the method is looked up on an
// instance. The defaults repeat those of the table above and must match them.
const bind::Method m_describe = bind::method<describe, k_describe>(
    bind::returns("object"),
    "describe($self, count, flag=False, where=(0.0, 0.0, 0.0), tags=(), note=None)\n--\n\n"
    "Echoes its arguments.");

// A static method has no probe to hold; probe_class.make wraps a fresh state, with the scale fixed
// at 1.0, in a new Python object.
bind::PyResult make_named(std::string label) { return probe_class.make(ProbeState{std::move(label), 1.0}); }
constexpr auto k_make_named = bind::signature("make", bind::arg<bind::Str>("label"));
const bind::Method m_make_named =
    bind::static_method<make_named, k_make_named>(bind::returns("object"), "make(label)\n--\n\nA new probe.");

// The definition stores addresses of the method and getter objects, so these must outlive it; they
// are namespace-scope constants. A method left out of the list would compile but not exist in
// Python.
bind::ClassDef define_probe() {
  bind::ClassDef def;
  def.doc = "Probe(label=\"probe\", scale=1.0)\n--\n\nA test class.";
  def.constructor = bind::constructor<make_probe, k_new>();
  def.repr = bind::repr<probe_repr>();
  def.methods = {&m_peek, &m_rename, &m_call, &m_visit, &m_set_scale, &m_describe, &m_make_named};
  def.getters = {&get_label, &get_scale};
  return def;
}

// A class that is never constructed.
struct Sealed {};
// Leaving constructor unset is what makes p.Sealed() raise a TypeError.
bind::ClassDef define_sealed() {
  bind::ClassDef def;
  def.doc = "A class without a constructor.";
  return def;
}
// constinit has the object ready before any dynamic initialisation, so nothing depends on the
// order in which source files are initialised. It holds only a pointer to the function that fills
// in the details.
constinit bind::Class<Sealed> sealed_class("Sealed", &define_sealed);

int exec_probe(PyObject* module) {
  const bind::Method* const functions[] = {
      &fn_float_value, &fn_count,       &fn_flag,        &fn_text,        &fn_point,
      &fn_pair,        &fn_numbers,     &fn_points,      &fn_texts,       &fn_word_number,
      &fn_word_counts,
      &fn_path,        &fn_any,         &fn_optional_text, &fn_word_pair, &fn_record,
      &fn_bound,       &fn_needs,       &fn_one,         &fn_broken_invariant,
      &fn_out_of_memory, &fn_std_failure, &fn_geometry_failure, &fn_values,
  };
  // added carries the first failure through the rest: once it is an error, the loop still runs but
  // adds nothing more, and the original error is the one raised.
  auto added = bind::add_class(module, probe_class);
  if (added) added = bind::add_class(module, sealed_class);
  for (const bind::Method* function : functions) {
    if (added) added = bind::add_function(module, *function);
  }
  // The interpreter expects 0 for success, or -1 with an exception set, so raise() must come
  // before the return.
  if (added) return 0;
  std::move(added).error().raise();
  return -1;
}

// The {0, nullptr} entry ends the table, which is read without a length.
PyModuleDef_Slot probe_slots[] = {
    {Py_mod_exec, reinterpret_cast<void*>(&exec_probe)},
    {0, nullptr},
};

PyModuleDef probe_def = {PyModuleDef_HEAD_INIT, "_bindprobe", nullptr, 0, nullptr,
                         probe_slots, nullptr, nullptr, nullptr};

}  // namespace

// Defined outside the unnamed namespace so that other source files can refer to the same class
// object.
constinit bind::Class<ProbeState> probe_class("Probe", &define_probe);

// This returns the definition and not a finished module: the interpreter creates the module from
// it and then runs exec_probe through the slot.
PyObject* init_probe_module() { return PyModuleDef_Init(&probe_def); }

}  // namespace korvane::module::testing
