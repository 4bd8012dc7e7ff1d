// Typed identifiers: immutable shared text "kind/body", compared and hashed by text. The
// text's hash is taken once, when the text is made, and shared with it; an identifier is one
// pointer to that counted text (none for the empty identifier).
#pragma once

#include <atomic>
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
  Id() = default;
  explicit Id(std::string text) : text_(new Text(std::move(text))) {}
  explicit Id(std::string_view text) : Id(std::string(text)) {}
  explicit Id(const char* text) : Id(std::string(text)) {}
  Id(const Id& other) noexcept : text_(other.text_) { retain(text_); }
  Id& operator=(const Id& other) noexcept {
    if (text_ != other.text_) {
      retain(other.text_);
      release(text_);
      text_ = other.text_;
    }
    return *this;
  }
  // A moved-from identifier is the empty identifier, never a dangling one.
  Id(Id&& other) noexcept : text_(other.text_) { other.text_ = nullptr; }
  Id& operator=(Id&& other) noexcept {
    if (this != &other) {
      release(text_);
      text_ = other.text_;
      other.text_ = nullptr;
    }
    return *this;
  }
  ~Id() { release(text_); }

  // "{kind}/{name}", the name used as given.
  static Id named(std::string_view name) {
    std::string text;
    text.reserve(Tag::kind.size() + 1 + name.size());
    text += Tag::kind;
    text += '/';
    text += name;
    return Id(std::move(text));
  }

  std::string_view text() const { return text_ ? std::string_view(text_->text) : std::string_view(); }
  const std::string& str() const { return text_ ? text_->text : empty_string(); }
  bool empty() const { return text().empty(); }
  // std::hash of the text, kept from when the text was made.
  std::size_t hash() const { return text_ ? text_->hash : empty_hash(); }

  // Debug form: the type's name around the text, RoadId(road/main).
  std::string debug() const {
    std::string out(Tag::type_name);
    out += '(';
    out += text();
    out += ')';
    return out;
  }

  friend bool operator==(const Id& a, const Id& b) {
    return a.text_ == b.text_ || (a.hash() == b.hash() && a.text() == b.text());
  }
  friend std::strong_ordering operator<=>(const Id& a, const Id& b) {
    return a.text() <=> b.text();
  }

 private:
  // The shared text: one allocation per identifier made, counted by the copies holding it.
  struct Text {
    explicit Text(std::string t) : text(std::move(t)), hash(std::hash<std::string_view>{}(text)) {}
    std::string text;
    std::size_t hash;
    std::atomic<std::size_t> holders{1};
  };
  static void retain(Text* text) {
    if (text) text->holders.fetch_add(1, std::memory_order_relaxed);
  }
  static void release(Text* text) {
    if (text && text->holders.fetch_sub(1, std::memory_order_acq_rel) == 1) delete text;
  }
  static const std::string& empty_string() {
    static const std::string empty;
    return empty;
  }
  static std::size_t empty_hash() {
    static const std::size_t hash = std::hash<std::string_view>{}(std::string_view());
    return hash;
  }

  Text* text_ = nullptr;  // none: the empty identifier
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
