/*
 * Groups the spans of several carriageways into common viaduct decks. Records are first cut where
 * a span of another carriageway begins or ends partway along them, so that the parts line up. The
 * parts are then taken longest first: each joins a deck founded on another carriageway that covers
 * it within 10 m, or else founds its own. Every part ends up in exactly one deck.
 */
#include "corridors/planner/shared_deck.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

#include "corridors/plan/station_order.hpp"

namespace korvane::environment {

namespace {

constexpr double kWidening = 10.0;  // m at either end when one span is held by another
constexpr double kShortestCut = 10.0;

struct Range {
  double from = 0;
  double to = 0;
};

bool within_widened(Range inner, Range outer) {
  return inner.from >= outer.from - kWidening && inner.to <= outer.to + kWidening;
}

struct SubSpan {
  std::size_t record = 0;
  Range range;
};

// The records of each carriageway by `from`. A carriageway's pieces never overlap, so in
// this order their `to` never falls either.
std::map<std::size_t, std::vector<std::size_t>> by_carriageway(
    std::span<const SpanRecord> records) {
  std::map<std::size_t, std::vector<std::size_t>> out;
  for (std::size_t k = 0; k < records.size(); ++k) out[records[k].carriageway].push_back(k);
  for (auto& [carriageway, list] : out) {
    std::stable_sort(list.begin(), list.end(), [records](std::size_t a, std::size_t b) {
      return station_less(records[a].from, records[b].from);
    });
  }
  return out;
}

// Own 100–300 against other 150–400: neither holds the other within 10 m, so own is cut at 150
// and, in its turn, other at 300. The binary search relies on `to` never falling within a list.
std::vector<double> cut_points(std::span<const SpanRecord> records, std::size_t k,
                               const std::map<std::size_t, std::vector<std::size_t>>& sorted) {
  const SpanRecord& r = records[k];
  const Range own{r.from, r.to};
  std::vector<double> cuts;
  for (const auto& [carriageway, list] : sorted) {
    if (carriageway == r.carriageway) continue;
    auto o = std::partition_point(list.begin(), list.end(),
                                  [&](std::size_t i) { return records[i].to <= r.from; });
    for (; o != list.end() && records[*o].from < r.to; ++o) {
      const Range other{records[*o].from, records[*o].to};
      if (!(std::fmax(own.from, other.from) < std::fmin(own.to, other.to))) continue;
      if (within_widened(own, other) || within_widened(other, own)) continue;
      for (const double end : {other.from, other.to}) {
        // Ends within 10 m of the record's own ends are left out, so no sliver is cut off there.
        if (own.from + kShortestCut < end && end < own.to - kShortestCut) cuts.push_back(end);
      }
    }
  }
  std::sort(cuts.begin(), cuts.end(), station_less);
  return cuts;
}

std::vector<SubSpan> cut_records(std::span<const SpanRecord> records) {
  const auto sorted = by_carriageway(records);
  std::vector<SubSpan> out;
  for (std::size_t k = 0; k < records.size(); ++k) {
    double from = records[k].from;
    for (const double cut : cut_points(records, k, sorted)) {
      // Also drops repeated cuts. From 100, cuts at 150, 155 and 165 give 100–150 and 150–165,
      // then the rest.
      if (cut - from < kShortestCut) continue;
      out.push_back({k, {from, cut}});
      from = cut;
    }
    out.push_back({k, {from, records[k].to}});
  }
  return out;
}

// Longest first, equal lengths in their order; a length that is not a number last.
void sort_longest_first(std::vector<SubSpan>& spans) {
  std::stable_sort(spans.begin(), spans.end(), [](const SubSpan& a, const SubSpan& b) {
    const double la = a.range.to - a.range.from;
    const double lb = b.range.to - b.range.from;
    // Without the second test a length that is not a number would count as equal to every other,
    // which is no valid order for the sort.
    return la > lb || (!std::isnan(la) && std::isnan(lb));
  });
}

struct Group {
  std::size_t carriageway = 0;
  // The founder's range; it does not grow as members join, which the search in group_for depends
  // on.
  Range range;
  std::vector<SubSpan> members;
};

// The first group founded on another carriageway whose widened range holds the span. A
// carriageway's founders never overlap, so by `from` their `to` never falls: the search
// walks back from the last founder starting early enough until one ends too soon.
std::optional<std::size_t> group_for(
    const std::vector<Group>& groups, std::size_t carriageway, Range span,
    const std::map<std::size_t, std::multimap<double, std::size_t>>& founders) {
  std::optional<std::size_t> best;
  for (const auto& [founder_carriageway, by_from] : founders) {
    if (founder_carriageway == carriageway) continue;
    // upper_bound skips the founders that start more than 10 m after the span, which could not
    // hold it.
    for (auto g = by_from.upper_bound(span.from + kWidening); g != by_from.begin();) {
      --g;
      const Range range = groups[g->second].range;
      if (range.to + kWidening < span.to) break;
      // The lowest index is the earliest group and, as spans come longest first, the one with the
      // longest founder.
      if (within_widened(span, range) && (!best || g->second < *best)) best = g->second;
    }
  }
  return best;
}

}  // namespace

std::vector<PlanStructure> shared_decks(std::span<const SpanRecord> records) {
  std::vector<SubSpan> spans = cut_records(records);
  sort_longest_first(spans);

  std::vector<Group> groups;
  std::map<std::size_t, std::multimap<double, std::size_t>> founders;
  for (const SubSpan& span : spans) {
    const std::size_t carriageway = records[span.record].carriageway;
    if (const auto g = group_for(groups, carriageway, span.range, founders)) {
      groups[*g].members.push_back(span);
      continue;
    }
    // The index is that of the group pushed next, so these two lines must stay in this order.
    founders[carriageway].emplace(span.range.from, groups.size());
    groups.push_back({carriageway, span.range, {span}});
  }

  std::vector<PlanStructure> out;
  out.reserve(groups.size());
  for (const Group& group : groups) {
    PlanStructure deck{{}, core::BridgeForm::Viaduct};
    for (const SubSpan& member : group.members) {
      // A member holds only the index of its record and its cut range, so the road is found
      // through the record while the ends come from the member.
      deck.spans.push_back(road_span(records[member.record], member.range.from, member.range.to));
    }
    out.push_back(std::move(deck));
  }
  return out;
}

}  // namespace korvane::environment
