/*
 * Turns the records under one profile element into cubic pieces by station. Each record is parsed,
 * dropped if it stands barely past its successor, sorted, pulled onto a nearby lane section's
 * start, and dropped again if it lies past the road's end or has no length. The survivors are
 * checked over the stretch they govern and compared with the piece before. The order of the steps
 * matters, as each relies on the stations the one before settled. Dropped records only leave
 * warnings in the context, while an unreadable number or a failed check ends the read with an
 * error.
 */
#include "opendrive/read/geometry/profile_records.hpp"

#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include "opendrive/document_reader.hpp"
#include "opendrive/document_values.hpp"
#include "opendrive/read/context/places.hpp"
#include "opendrive/read/context/record_reach.hpp"
#include "opendrive/read/context/station_order.hpp"
#include "support/format.hpp"
#include "support/try.hpp"

namespace korvane::opendrive {

namespace {

// Pairs the piece, which may be moved later, with the element it came from, which still gives the
// line and the coefficients as written. The element is borrowed and must outlive the record.
struct Record {
  const XmlElement* element = nullptr;
  core::Poly3Piece piece;
};

// Names the station the piece holds now, so a record already moved to a section's start is shown
// there and not where the file put it.
FilePlace record_place(const Record& record, std::string_view road) {
  return FilePlace{record.element->line,
                   support::format("road {} at s={}", road, station_shown(record.piece.station))};
}

support::Result<Record, OpenDriveReadError> read_record(const XmlElement& element) {
  Record record{&element, {}};
  core::Poly3Piece& piece = record.piece;
  KORVANE_TRY_ASSIGN(piece.station, number_or(element, "s", 0));
  KORVANE_TRY_ASSIGN(piece.a, finite_number_or(element, "a", 0));
  KORVANE_TRY_ASSIGN(piece.b, finite_number_or(element, "b", 0));
  KORVANE_TRY_ASSIGN(piece.c, finite_number_or(element, "c", 0));
  KORVANE_TRY_ASSIGN(piece.d, finite_number_or(element, "d", 0));
  return record;
}

// The record's coefficients over its `length` (record_reach.hpp), and each coefficient
// itself a number a map holds where the map keeps it.
support::Result<void, OpenDriveReadError> check_reach(const Record& record, const ProfileKind& kind,
                                                      std::string_view road, double length) {
  KORVANE_TRY(check_record_reach(*record.element, kind.element, record.piece, length,
                                 record_place(record, road)));
  // Read again from the element because the piece may have been started anew at another station.
  // The values are discarded; only a failure counts.
  if (kind.keeps_coefficients) {
    for (const char* name : {"b", "c", "d"}) KORVANE_TRY(number_or(*record.element, name, 0));
  }
  if (kind.carries_lanes) {
    KORVANE_TRY(check_lanes_within_reach(kind.element, record.piece, length, false,
                                         record_place(record, road)));
  }
  return {};
}

}  // namespace

support::Result<std::vector<core::Poly3Piece>, OpenDriveReadError> read_profile_records(
    ReadContext& context, const XmlElement* parent, const ProfileKind& kind,
    std::string_view road_id, double road_end, const SectionStarts& sections) {
  std::vector<core::Poly3Piece> out;
  // The caller may have no parent element; returning here also lets the code below use `parent`
  // freely.
  if (parent == nullptr) return out;
  std::vector<Record> all;
  for (const XmlElement* element : children_named(*parent, kind.element)) {
    KORVANE_TRY_ASSIGN(Record record, read_record(*element));
    all.push_back(std::move(record));
  }
  // A record a millimetre or less past the one written after it: a converter's rounding of
  // two records meant in the file's order, the later overriding the earlier where it starts.
  std::vector<Record> written;
  std::vector<double> stations;
  for (std::size_t i = 0; i < all.size(); ++i) {
    // Compared with the next record in the file, so the last one is never dropped here. A record
    // at 10.0005 followed by one at 10 is 0.0005 past and goes; one at 10.5 is kept and left to
    // the sorting.
    const double past =
        i + 1 < all.size() ? all[i].piece.station - all[i + 1].piece.station : 0;
    if (past > 0 && past <= kRoundedStation) {
      context.warnings.note(
          support::format("{{n}} `<{}>` {{record stands|records stand}} a millimetre or less "
                          "past the record written after {{it|them}} (as converters round "
                          "their stations), and {{is|are}} read in the file's order: "
                          "overridden where {{it starts|they start}}, and left out",
                          kind.element),
          record_place(all[i], road_id));
      continue;
    }
    // Grows in step with `written`, so an index from station_order fits both.
    stations.push_back(all[i].piece.station);
    written.push_back(all[i]);
  }
  // Needs the stations still in the file's order, hence before the sorting.
  note_out_of_order(context.warnings, road_id, support::format("`<{}>` records", kind.element),
                    stations, FilePlace{parent->line, support::format("road {}", road_id)});
  std::vector<Record> records;
  records.reserve(written.size());
  for (const std::size_t i : station_order(stations)) records.push_back(written[i]);
  // A record within a millimetre of a lane section's start is read from that start; the
  // moves that shift the road or its lanes by more than a millimetre are named.
  for (std::size_t i = 0; i < records.size(); ++i) {
    // A reference, so the move below changes the record in place and the next round compares
    // against the piece already moved.
    core::Poly3Piece& piece = records[i].piece;
    const std::optional<SectionStart> start = sections.rounded_to(piece.station);
    if (!start) continue;
    // For a kind that tilts the lanes the change is scaled by the section's reach: 0.0002 at a
    // reach of 10 counts as 0.002, enough to be named.
    const double moved = moved_by(i > 0 ? &records[i - 1].piece : nullptr, piece, start->station) *
                         (kind.tilts_lanes ? start->reach : 1);
    if (moved > kNamedMove) {
      context.warnings.note(
          support::format("{{n}} `<{}>` {{record stands|records stand}} within a millimetre of "
                          "where a lane section starts (as converters round their stations), "
                          "and {{is|are}} read from that start, which moves the road's {} there "
                          "by more than 1 mm",
                          kind.element, kind.tilts_lanes || kind.carries_lanes ? "lanes" : "heights"),
          record_place(records[i], road_id));
    }
    // Done after the warning, which thus names the station as written, and done also when the
    // shift is too small to name.
    piece = started_at(piece, start->station);
  }

  // Points into `records`, which must not grow or be reordered from here on.
  std::vector<const Record*> kept;
  for (std::size_t i = 0; i < records.size(); ++i) {
    const double s = records[i].piece.station;
    if (!(s < road_end)) {
      context.warnings.note(
          support::format("{{n}} `<{}>` {{record starts|records start}} where the road's plan view "
                          "ends, or past it, and {{is|are}} left out",
                          kind.element),
          record_place(records[i], road_id));
      continue;
    }
    // A record governs up to the next one or the road's end, whichever comes first. With stations
    // 20, 20 and 50, the first has length 0 and is left out, and the second runs for 30.
    const double next = i + 1 < records.size() ? std::fmin(records[i + 1].piece.station, road_end)
                                               : road_end;
    if (!(next - s > kNoRecordLength)) {
      context.warnings.note(
          support::format("{{n}} `<{}>` {{record|records}} of no length (1e-9 m or less) "
                          "{{is|are}} left out",
                          kind.element),
          record_place(records[i], road_id));
      continue;
    }
    kept.push_back(&records[i]);
  }
  for (std::size_t k = 0; k < kept.size(); ++k) {
    const Record& record = *kept[k];
    const double end = k + 1 < kept.size() ? kept[k + 1]->piece.station : road_end;
    // Only kept records are checked, so one that governs no stretch can't fail the read here.
    KORVANE_TRY(check_reach(record, kind, road_id, end - record.piece.station));
    if (k > 0 && !kind.step_warning.empty()) {
      // The jump where this record takes over. If the one before starts at 0 with a = 1 and b =
      // 0.1, it has reached 2 at station 10, so a = 2.5 there is a step of 0.5. The sign is kept
      // for the warning, and the size alone is tested.
      const double step = record.piece.a - kept[k - 1]->piece.at(record.piece.station);
      if (std::fabs(step) >= kind.least_step) {
        context.warnings.note_str(
            kind.step_warning,
            FilePlace{record.element->line,
                      support::format("road {}, {:.4} {} at s={}", road_id, step,
                                      kind.step_unit, station_shown(record.piece.station))});
      }
    }
    out.push_back(record.piece);
  }
  return out;
}

}  // namespace korvane::opendrive
