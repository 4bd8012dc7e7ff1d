/*
 * Checks the reading of parameter names from a docstring's text signature, then the use made of
 * them: a class whose method documents other names than its argument table holds must fail when
 * its type is made.
 */
#include <gtest/gtest.h>

#include "module/bind/class.hpp"
#include "module/bind/entry.hpp"
#include "module/bind/text_signature.hpp"
#include "module/python_env.hpp"
#include "support/fault.hpp"

namespace bind = korvane::module::bind;

namespace {

using Names = std::vector<std::string>;

TEST(TextSignature, ReadsParameterNames) {
  // The commas inside the tuple and the quoted string do not split parameters, and $self is
  // dropped.
  EXPECT_EQ(bind::text_signature_names("f", "f($self, a, b=(1, 2), c=\"x,y\", d=...)\n--\n\nDoc."),
            (Names{"a", "b", "c", "d"}));
  EXPECT_EQ(bind::text_signature_names("load", "load(*paths, check_files=True)\n--\n\n"),
            (Names{"paths", "check_files"}));
  // No parameters gives an empty list, which differs from the no-value result for text that is not
  // a signature.
  EXPECT_EQ(bind::text_signature_names("validate", "validate($self)\n--\n\n"), Names{});
  EXPECT_EQ(bind::text_signature_names("g", "g(a, /, b, *, c)\n--\n\n"), (Names{"a", "b", "c"}));
  EXPECT_FALSE(bind::text_signature_names("f", "f(a)\nNo marker."));
  EXPECT_FALSE(bind::text_signature_names("f", "A handle on a road."));
  // The name has to match whole: f is only a prefix of fa.
  EXPECT_FALSE(bind::text_signature_names("f", "fa(a)\n--\n\n"));
}

struct Nothing {};

bind::PyResult nothing(const Nothing&, double) { return bind::none(); }
// The table says width while the docstring below says height, the one disagreement under test.
constexpr auto kNothing = bind::signature("nothing", bind::arg<bind::Float>("width"));
const bind::Method wrong_method =
    bind::method<nothing, kNothing>(bind::returns("None"),
                                    "nothing($self, height)\n--\n\nNames the wrong parameter.");

bind::ClassDef define_wrong() {
  bind::ClassDef def;
  def.doc = "A class whose method's docstring disagrees with its table.";
  def.methods = {&wrong_method};
  return def;
}
// Constant initialization cannot run define_wrong; it is called later, when the type is asked for.
constinit bind::Class<Nothing> wrong_class("Wrong", &define_wrong);

TEST(TextSignature, AMismatchStopsTheClassBeingMade) {
  korvane::module::testing::ensure_python();
  try {
    (void)wrong_class.type();
    FAIL() << "the class was made";
  } catch (const korvane::support::InternalFault& fault) {
    EXPECT_NE(std::string(fault.what())
                  .find("the text signature of nothing does not name its parameters (width) but (height)"),
              std::string::npos)
        << fault.what();
  }
}

}  // namespace
