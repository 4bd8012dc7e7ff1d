// Typed identifiers: immutable shared text "kind/body", compared and hashed by text. The
// text's hash is taken once, when the text is made, and shared with it; an identifier is one
// pointer to that counted text, hash and characters in one block (none for the empty
// identifier).
#pragma once

#include <compare>
#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "support/shared_block.hpp"

namespace korvane::core {

template <class Tag>
class Id {
 public:
  // The empty identifier; records use std::optional<Id> where an identifier may be absent.
  Id() = default;
  explicit Id(std::string_view text)
      : text_(Block::make(text.size(), [text](std::span<char> chars) {
          text.copy(chars.data(), chars.size());
          return Head{std::hash<std::string_view>{}(text)};
        })) {}
  explicit Id(const std::string& text) : Id(std::string_view(text)) {}
  explicit Id(const char* text) : Id(std::string_view(text)) {}

  // "{kind}/{name}", the name used as given.
  static Id named(std::string_view name) {
    Id id;
    id.text_ = Block::make(Tag::kind.size() + 1 + name.size(), [name](std::span<char> chars) {
      char* out = chars.data();
      out += Tag::kind.copy(out, Tag::kind.size());
      *out++ = '/';
      name.copy(out, name.size());
      return Head{std::hash<std::string_view>{}(std::string_view(chars.data(), chars.size()))};
    });
    return id;
  }

  std::string_view text() const {
    const std::span<const char> chars = text_.items();
    return {chars.data(), chars.size()};
  }
  // A new owned copy of the text.
  std::string str() const { return std::string(text()); }
  bool empty() const { return text().empty(); }
  // std::hash of the text, kept from when the text was made.
  std::size_t hash() const { return text_ ? text_.head().hash : empty_hash(); }

  // Debug form: the type's name around the text, RoadId(road/main).
  std::string debug() const {
    std::string out(Tag::type_name);
    out += '(';
    out += text();
    out += ')';
    return out;
  }

  friend bool operator==(const Id& a, const Id& b) {
    return a.text_.same(b.text_) || (a.hash() == b.hash() && a.text() == b.text());
  }
  friend std::strong_ordering operator<=>(const Id& a, const Id& b) {
    return a.text() <=> b.text();
  }

 private:
  // The shared text: its hash, then its characters, in one allocation per identifier made.
  struct Head {
    std::size_t hash;
  };
  using Block = support::SharedBlock<Head, char>;

  static std::size_t empty_hash() {
    static const std::size_t hash = std::hash<std::string_view>{}(std::string_view());
    return hash;
  }

  Block text_;  // none: the empty identifier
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

}  // namespace korvane::core

template <class Tag>
struct std::hash<korvane::core::Id<Tag>> {
  std::size_t operator()(const korvane::core::Id<Tag>& id) const noexcept {
    return id.hash();
  }
};
