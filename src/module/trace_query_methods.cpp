// Asking a Trace: to_ir, from_ir, translate, neighbours, formats and the repr. The object is
// held shared; a format that is not loaded is a RuntimeError with the trace layer's sentence.
#include <climits>
#include <string>
#include <string_view>
#include <utility>

#include "module/bind/bind.hpp"
#include "module/classes.hpp"
#include "module/trace_state.hpp"
#include "support/format.hpp"

namespace korvane::module {

namespace {

using support::fail;

// An element as a text: an int within 64 signed bits (bool included) in decimal, or a str.
// Anything else is a TypeError naming `element` and what it was given.
support::Result<std::string, bind::PyError> element_text(const bind::Ref& element) {
  // Only the type decides the path taken here. Digits in a str stay a str, so 1000123 and
  // "1000123" end as the same text and ask the index the same question.
  PyObject* object = element.get();
  // Shared by both refusals, so that each one names the argument and carries the same note; the
  // caller supplies only the predicate.
  const auto refused = [](std::string predicate) {
    bind::PyError error = bind::PyError::of_value(bind::ExceptionKind::Type, std::move(predicate));
    error.of_argument("element");
    error.add_note(bind::argument_note("element"));
    return fail(std::move(error));
  };
  // bool is a subclass of int in Python, so True passes this test and becomes "1".
  if (PyLong_Check(object)) {
    int overflow = 0;
    const long long value = PyLong_AsLongLongAndOverflow(object, &overflow);
    // -1 is both a legal value and the error return, so only a pending exception tells them apart.
    // An int that is too large sets overflow and raises nothing.
    if (value == -1 && PyErr_Occurred()) return fail(bind::PyError::fetch());
    if (overflow == 0) return std::to_string(value);
    // The digits are needed for the message alone. The text points into the str that digits owns,
    // so digits must live until the message is formatted. If Python cannot make the digits, its
    // own exception is raised instead of the refusal.
    bind::Ref digits = bind::Ref::steal(PyObject_Str(object));
    const char* text = digits ? PyUnicode_AsUTF8(digits.get()) : nullptr;
    if (text == nullptr) return fail(bind::PyError::fetch());
    // Reached for 9223372036854775808 (2 to the 63rd), for example, while 9223372036854775807 is
    // still returned as text above.
    return refused(support::format(
        "must be a str or an int within 64 signed bits, not the int {}", std::string_view(text)));
  }
  // There is no numeric coercion: a float such as 1.0 is refused by its type name, not rounded to
  // an int.
  if (!PyUnicode_Check(object)) {
    return refused(
        support::format("must be a str or an int, not {}", bind::short_type_name(object)));
  }
  auto text = bind::Str::convert(object);
  // A str that does not convert keeps the converter's own error, not the wording used above.
  if (!text) return fail(std::move(text).error());
  return std::move(text).value();
}

// The answers' keys are those of the stubs' _TraceLink and _TraceTranslation
// (tools/make_stubs.py).
bind::PyResult links_to_python(const trace::LinkRange& links) {
  // Shared by to_ir and from_ir, so both answer with the same four keys. A change of key here has
  // to be made in the stubs as well.
  return bind::list(links, [](const trace::LoadedLink& link) {
    bind::Dict d;
    d.set("ir", link.ir)
        .set("ref", link.ref)
        .set("rel", trace::link_rel_word(link.rel))
        .set("role", link.role);
    return std::move(d).result();
  });
}

// Used by to_ir, from_ir and translate alike, so a failed lookup reads the same whichever of them
// was asked.
bind::PyError lookup_error(const trace::TraceError& error) {
  return bind::PyError::runtime_error(error.message());
}

// An element of a format: its identifier, or its number where the format numbers them.
struct ElementArg : bind::Any {
  // The annotation is only what the signature shows. The value arrives as a plain object, and
  // element_text does the checking inside to_ir and translate.
  static constexpr std::string_view annotation = "str | int";
};

// The arguments stand in the order of the function's parameters after the state; the two lists
// have to be changed together.
constexpr auto kToIr = bind::signature("to_ir", bind::arg<bind::Str>("format"),
                                       bind::arg<ElementArg>("element"));

bind::PyResult to_ir(const TraceState& state, std::string format, bind::Ref element) {
  // Converted before the index is asked, so an element of the wrong type is a TypeError even when
  // the format is not loaded.
  auto text = element_text(element);
  if (!text) return fail(std::move(text).error());
  auto links = state.index.to_ir(format, *text);
  if (!links) return fail(lookup_error(links.error()));
  return links_to_python(*links);
}

constexpr auto kFromIr = bind::signature("from_ir", bind::arg<bind::Str>("ir"),
                                         bind::arg<bind::Str>("format"));

bind::PyResult from_ir(const TraceState& state, std::string ir, std::string format) {
  // Both arguments are already strings here, so unlike to_ir this has no conversion step and can
  // fail only in the lookup.
  auto links = state.index.from_ir(ir, format);
  if (!links) return fail(lookup_error(links.error()));
  return links_to_python(*links);
}

constexpr auto kTranslate =
    bind::signature("translate", bind::arg<bind::Str>("format"), bind::arg<ElementArg>("element"),
                    bind::arg<bind::Str>("to"));

// `element` is converted after `to`, as the binder has converted `to` already.
bind::PyResult translate(const TraceState& state, std::string format, bind::Ref element,
                         std::string to) {
  auto text = element_text(element);
  if (!text) return fail(std::move(text).error());
  auto answers = state.index.translate(format, *text, to);
  if (!answers) return fail(lookup_error(answers.error()));
  // Not links_to_python, because a translation carries one key more, via, which tells a direct
  // answer from one found through a neighbour.
  return bind::list(*answers, [](const trace::Translation& t) {
    bind::Dict d;
    d.set("ref", t.ref)
        .set("ir", t.ir)
        .set("rel", trace::link_rel_word(t.rel))
        .set("role", t.role)
        .set("via", t.via);
    return std::move(d).result();
  });
}

constexpr auto kNeighbours = bind::signature("neighbours", bind::arg<bind::Str>("ir"));

bind::PyResult neighbours(const TraceState& state, std::string ir) {
  // No format is involved, so there is no lookup error to pass on as there is in the other
  // queries.
  return bind::to_python(state.index.neighbours(ir));
}

constexpr auto kFormats = bind::signature("formats");

bind::PyResult formats(const TraceState& state) { return bind::to_python(state.index.formats()); }

// Trace(formats=["lanelet2", "sumo"])
bind::PyResult trace_repr_text(const TraceState& state) {
  // The separator goes before each name but the first, so no trailing comma can appear; with
  // nothing loaded the text is Trace(formats=[]).
  std::string text = "Trace(formats=[";
  bool first = true;
  for (const std::string& format : state.index.formats()) {
    if (!first) text += ", ";
    first = false;
    text += '"';
    text += format;
    text += '"';
  }
  text += "])";
  return bind::to_python(text);
}

}  // namespace

// A const at namespace scope is local to its source file by default; extern gives this one
// external linkage so that other sources can refer to it.
extern const reprfunc trace_repr = bind::repr<trace_repr_text>();

const bind::Method trace_to_ir = bind::method<to_ir, kToIr>(
    bind::returns("list[_TraceLink]"),
    "The IR elements `element` of `format` was written from.\n\n"
    "`element` may be bare \xE2\x80\x94 `1000123` in Lanelet2 is a lanelet, `\"north.fwd_0\"` in\n"
    "SUMO a lane \xE2\x80\x94 or carry its kind, `\"linestring:1000124\"`.");

const bind::Method trace_from_ir = bind::method<from_ir, kFromIr>(
    bind::returns("list[_TraceLink]"),
    "What the IR element `ir` was written as in `format`.");

const bind::Method trace_translate = bind::method<translate, kTranslate>(
    bind::returns("list[_TraceTranslation]"),
    "The elements of format `to` that `element` of `format` corresponds to.\n\n"
    "Each answer names the IR element it went through; `via` is set when that is a\n"
    "neighbour of what `element` came from, because `to` has nothing for the element\n"
    "itself.");

const bind::Method trace_neighbours = bind::method<neighbours, kNeighbours>(
    bind::returns("list[str]"),
    "The IR elements one step from `ir`, by the IR dump.");

const bind::Method trace_formats = bind::method<formats, kFormats>(
    bind::returns("list[str]"),
    "The formats loaded.");

// Registered with the Trace class (module/classes.hpp).
const bind::MethodGroup registered(trace_methods, {&trace_to_ir, &trace_from_ir, &trace_translate,
                                                   &trace_neighbours, &trace_formats});

}  // namespace korvane::module
