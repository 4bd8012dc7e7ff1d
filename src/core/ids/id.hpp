// Typed identifiers: immutable shared text "kind/body", compared and hashed by text. The
// text's hash is taken once, when the text is made, and shared with it.
#pragma once

#include <compare>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace korvane::core {

template <class Tag>
class Id {
 public:
  // The empty identifier; records use std::optional<Id> where an identifier may be absent.
  Id() : text_(empty_text()) {}
  explicit Id(std::string text) : text_(std::make_shared<const Text>(std::move(text))) {}
  explicit Id(std::string_view text) : Id(std::string(text)) {}
  explicit Id(const char* text) : Id(std::string(text)) {}
  Id(const Id&) = default;
  Id& operator=(const Id&) = default;
  // A moved-from identifier is the empty identifier, never a dangling one.
  Id(Id&& other) noexcept : text_(std::move(other.text_)) { other.text_ = empty_text(); }
  Id& operator=(Id&& other) noexcept {
    if (this != &other) {
      text_ = std::move(other.text_);
      other.text_ = empty_text();
    }
    return *this;
  }

  // "{kind}/{name}", the name used as given.
  static Id named(std::string_view name) {
    std::string text;
    text.reserve(Tag::kind.size() + 1 + name.size());
    text += Tag::kind;
    text += '/';
    text += name;
    return Id(std::move(text));
  }

  std::string_view text() const { return text_->text; }
  const std::string& str() const { return text_->text; }
  bool empty() const { return text_->text.empty(); }
  // std::hash of the text, kept from when the text was made.
  std::size_t hash() const { return text_->hash; }

  // Debug form: the type's name around the text, RoadId(road/main).
  std::string debug() const {
    std::string out(Tag::type_name);
    out += '(';
    out += text_->text;
    out += ')';
    return out;
  }

  friend bool operator==(const Id& a, const Id& b) {
    return a.text_ == b.text_ || (a.text_->hash == b.text_->hash && a.text_->text == b.text_->text);
  }
  friend std::strong_ordering operator<=>(const Id& a, const Id& b) {
    return a.text() <=> b.text();
  }

 private:
  struct Text {
    explicit Text(std::string t) : text(std::move(t)), hash(std::hash<std::string_view>{}(text)) {}
    std::string text;
    std::size_t hash;
  };
  static const std::shared_ptr<const Text>& empty_text() {
    static const auto empty = std::make_shared<const Text>(std::string());
    return empty;
  }

  std::shared_ptr<const Text> text_;
};

#define KORVANE_ID_KIND(Tag, Name, Kind)                        \
  struct Tag {                                                  \
    static constexpr std::string_view type_name = #Name;        \
    static constexpr std::string_view kind = Kind;              \
  };                                                            \
  using Name = Id<Tag>;

KORVANE_ID_KIND(RoadTag, RoadId, "road")
KORVANE_ID_KIND(LaneTag, LaneId, "lane")
KORVANE_ID_KIND(JunctionTag, JunctionId, "junction")
KORVANE_ID_KIND(ConnectionTag, ConnectionId, "connection")
KORVANE_ID_KIND(ObjectTag, ObjectId, "object")
KORVANE_ID_KIND(BuildingTag, BuildingId, "building")
KORVANE_ID_KIND(BuildingPartTag, BuildingPartId, "part")
KORVANE_ID_KIND(SiteTag, SiteId, "site")
KORVANE_ID_KIND(TinSurfaceTag, TinSurfaceId, "tin")
KORVANE_ID_KIND(TinBreaklineTag, TinBreaklineId, "breakline")
KORVANE_ID_KIND(LandCoverTag, LandCoverId, "landcover")
KORVANE_ID_KIND(StructureTag, StructureId, "structure")
KORVANE_ID_KIND(GradeSeparationTag, GradeSeparationId, "separation")
KORVANE_ID_KIND(InterchangeTag, InterchangeId, "interchange")

#undef KORVANE_ID_KIND

// A new owned copy of an identifier's text.
template <class Tag>
std::string id_to_string(const Id<Tag>& id) {
  return id.str();
}

}  // namespace korvane::core

template <class Tag>
struct std::hash<korvane::core::Id<Tag>> {
  std::size_t operator()(const korvane::core::Id<Tag>& id) const noexcept {
    return id.hash();
  }
};
