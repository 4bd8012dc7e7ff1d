#include "opendrive/read/furniture/object_ids.hpp"

#include <algorithm>
#include <utility>

#include "support/format.hpp"

namespace korvane::opendrive {

core::ObjectId unique_object_id(const core::Map& map,
                                std::unordered_map<std::string, std::uint64_t>& suffixes,
                                const std::optional<std::string>& name,
                                std::string_view fallback) {
  constexpr std::string_view kPrefix = "object/";
  const std::string base = name && name->size() >= kPrefix.size() &&
                                   std::string_view(*name).substr(0, kPrefix.size()) == kPrefix
                               ? name->substr(kPrefix.size())
                               : std::string(fallback);
  std::uint64_t& next = suffixes[base];
  while (true) {
    core::ObjectId id = core::ObjectId::named(
        next == 0 ? base : support::format("{}-{}", base, next));
    if (!map.objects.contains(id)) return id;
    ++next;
  }
}

void insert_read_object(core::Map& map, core::ObjectId id, core::ObjectKind kind,
                        std::vector<core::LaneId> lanes, core::ObjectGeometry geometry) {
  if (map.objects.contains(id)) return;
  core::ObjectId key = id;
  map.objects.insert(std::move(key), core::MapObject{std::move(id), std::move(kind),
                                                     std::move(geometry), std::move(lanes)});
}

std::vector<core::ObjectId> objects_serving_lanes(const core::Map& map,
                                                  const std::vector<core::ObjectId>& candidates,
                                                  const std::vector<core::LaneId>& lanes) {
  std::vector<std::pair<std::size_t, core::ObjectId>> served;
  if (lanes.empty()) return {};
  for (const core::ObjectId& id : candidates) {
    const core::MapObject* object = map.objects.get(id);
    if (object == nullptr) continue;
    std::size_t count = 0;
    for (const core::LaneId& lane : lanes) {
      if (std::find(object->lanes.begin(), object->lanes.end(), lane) != object->lanes.end()) {
        ++count;
      }
    }
    if (count > 0) served.emplace_back(count, id);
  }
  std::stable_sort(served.begin(), served.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<core::ObjectId> out;
  for (auto& entry : served) out.push_back(std::move(entry.second));
  return out;
}

}  // namespace korvane::opendrive
