/*
 * Converts between the enumerations of structures and road forms and their Python words. Reading
 * searches a table of pairs; writing indexes a list of words by the enumeration's number, so each
 * list must follow the order of its enumeration. The two directions have separate tables, and a
 * new value needs an entry in both where both exist.
 */
#include "module/structure_words.hpp"

#include <array>
#include <utility>

#include "support/fault.hpp"

namespace korvane::module {

namespace {

// Compares whole words in table order, so "Bridge" or "bridge " finds nothing and gives nullopt.
template <class T, std::size_t N>
std::optional<T> exact_word(const std::array<std::pair<std::string_view, T>, N>& words,
                            std::string_view word) {
  for (const auto& [text, value] : words) {
    if (text == word) return value;
  }
  return std::nullopt;
}

// Words indexed by the enumeration's number.
template <class T, std::size_t N>
std::string_view word_of(const std::array<std::string_view, N>& words, T value) {
  const auto index = static_cast<std::size_t>(value);
  // Must precede the read: with 3 words, 0 to 2 pass and 3 fails. A negative value would turn into
  // a huge index and fail too.
  KORVANE_ASSERT(index < N, "an enumeration value outside its words");
  return words[index];
}

using core::BridgeForm;
using core::BridgeMaterial;
using core::TunnelForm;

constexpr std::array<std::pair<std::string_view, BridgeForm>, 3> kBridgeForms{{
    {"bridge", BridgeForm::Bridge},
    {"viaduct", BridgeForm::Viaduct},
    {"overpass", BridgeForm::Overpass},
}};

// Two words may share a value: "brick" is read as Masonry and written back as "masonry", so the
// caller's own word is not kept.
constexpr std::array<std::pair<std::string_view, BridgeMaterial>, 6> kMaterials{{
    {"concrete", BridgeMaterial::Concrete},
    {"steel", BridgeMaterial::Steel},
    {"masonry", BridgeMaterial::Masonry},
    {"brick", BridgeMaterial::Masonry},
    {"timber", BridgeMaterial::Timber},
    {"wood", BridgeMaterial::Timber},
}};

constexpr std::array<std::pair<std::string_view, TunnelForm>, 3> kTunnelForms{{
    {"bored", TunnelForm::Bored},
    {"cut_and_cover", TunnelForm::CutAndCover},
    {"underpass", TunnelForm::Underpass},
}};

}  // namespace

std::optional<BridgeForm> parse_bridge_form(std::string_view word) {
  return exact_word(kBridgeForms, word);
}

std::optional<BridgeMaterial> parse_bridge_material(std::string_view word) {
  return exact_word(kMaterials, word);
}

std::optional<TunnelForm> parse_tunnel_form(std::string_view word) {
  return exact_word(kTunnelForms, word);
}

// Bridge and Viaduct share the second figure, as would a form added later unless it is named here.
double default_deck_depth(BridgeForm form) { return form == BridgeForm::Overpass ? 1.8 : 2.5; }

std::string_view bridge_form_word(BridgeForm form) {
  static constexpr std::array<std::string_view, 3> words{"bridge", "viaduct", "overpass"};
  return word_of(words, form);
}

std::string_view bridge_material_word(BridgeMaterial material) {
  static constexpr std::array<std::string_view, 4> words{"concrete", "steel", "masonry",
                                                         "timber"};
  return word_of(words, material);
}

std::string_view tunnel_form_word(TunnelForm form) {
  static constexpr std::array<std::string_view, 3> words{"bored", "cut_and_cover", "underpass"};
  return word_of(words, form);
}

std::string_view support_kind_word(core::SupportKind kind) {
  static constexpr std::array<std::string_view, 2> words{"abutment", "pier"};
  return word_of(words, kind);
}

std::string_view road_form_word(core::RoadForm form) {
  // The size must equal the number of words. Were it larger, the remaining entries would be empty
  // views, which the range check in word_of lets through.
  static constexpr std::array<std::string_view, 8> words{
      "unspecified", "motorway",      "multiple_carriageway", "single_carriageway",
      "slip_road",   "parallel_road", "service_road",         "roundabout"};
  return word_of(words, form);
}

}  // namespace korvane::module
