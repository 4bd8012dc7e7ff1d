// The Alignment class.
#include "module/bind/bind.hpp"
#include "module/classes.hpp"
#include "module/alignment_state.hpp"

namespace korvane::module {

namespace {

bind::ClassDef define_alignment() {
  bind::ClassDef def;
  def.doc = "A road alignment built one piece at a time.";
  return def;
}

}  // namespace

constinit bind::Class<AlignmentState> alignment_class("Alignment", &define_alignment);

}  // namespace korvane::module
