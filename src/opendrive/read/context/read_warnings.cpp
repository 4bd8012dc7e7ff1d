/*
 * Collects plain and counted warnings and writes them out as lines ending in their places. A
 * normal collector files each one at once; a log only stores the calls in order, and replay makes
 * them again on another collector, where equal texts are merged. finish() changes nothing, so it
 * can be called more than once.
 */
#include "opendrive/read/context/read_warnings.hpp"

#include "support/counts.hpp"
#include "support/number.hpp"

namespace korvane::opendrive {

namespace {

// " (source: first; second; ...; N more places)", leaving out what is empty.
std::string suffix(std::string_view source, const std::vector<FilePlace>& shown,
                   std::uint64_t more) {
  std::string places;
  for (const FilePlace& place : shown) {
    if (place.empty()) continue;
    if (!places.empty()) places += "; ";
    places += place.text();
  }
  // With three places shown out of seven, the list ends in "; 4 more places".
  if (more > 0) {
    if (!places.empty()) places += "; ";
    places += support::counted(more, "more place", "more places");
  }
  if (source.empty() && places.empty()) return {};
  std::string out = " (";
  out.append(source);
  if (!source.empty() && !places.empty()) out += ": ";
  out += places;
  out += ")";
  return out;
}

}  // namespace

std::string FilePlace::text() const {
  std::string out;
  if (line > 0) {
    out = "line ";
    support::append_uint(out, line);
  }
  if (!element.empty()) {
    if (!out.empty()) out += ", ";
    out += element;
  }
  return out;
}

std::string place_suffix(std::string_view source, const FilePlace& place) {
  return suffix(source, {place}, 0);
}

ReadWarnings ReadWarnings::log() {
  ReadWarnings log;
  log.logging_ = true;
  return log;
}

void ReadWarnings::replay(ReadWarnings& into) const {
  // Repeating the calls lets two logs that note the same text end as one entry with their counts
  // added. An entry logged with no place takes the scope's place of `into`.
  for (const Logged& logged : log_) {
    if (logged.counted) {
      into.note(logged.text, logged.place);
    } else {
      into.push_plain(logged.text, logged.place);
    }
  }
}

void ReadWarnings::push_plain(std::string sentence, FilePlace place) {
  // Settled before logging, because the scope may have ended by the time the log is replayed.
  if (place.empty()) place = current_;
  if (logging_) {
    log_.push_back(Logged{false, std::move(sentence), std::move(place)});
    return;
  }
  plain_.emplace_back(std::move(sentence), std::move(place));
}

void ReadWarnings::note(std::string text, FilePlace place) {
  if (place.empty()) place = current_;
  if (logging_) {
    log_.push_back(Logged{true, std::move(text), std::move(place)});
    return;
  }
  // The key is a copy, so `text` is still whole for the move below. The index stored is the size
  // before the push, which is where the new entry lands.
  const auto [at, added] = position_.try_emplace(text, counted_.size());
  if (added) counted_.push_back(Counted{std::move(text), 0, {}, {}});
  Counted& entry = counted_[at->second];
  ++entry.count;
  if (place.empty()) return;
  // The insert stands first so that places past the third are still recorded; finish() needs them
  // for its "more" figure. A repeated place raises the count only.
  if (entry.places.insert(place.text()).second && entry.shown.size() < kShownPlaces) {
    entry.shown.push_back(std::move(place));
  }
}

void ReadWarnings::note_str(std::string_view text, FilePlace place) {
  note(std::string(text), std::move(place));
}

std::vector<std::string> ReadWarnings::finish() const {
  std::vector<std::string> out;
  out.reserve(plain_.size() + counted_.size());
  for (const auto& [sentence, place] : plain_) out.push_back(sentence + place_suffix(source_, place));
  for (const Counted& entry : counted_) {
    // Cannot go below zero: a place is shown only after it was newly inserted in `places`.
    const std::uint64_t more = entry.places.size() - entry.shown.size();
    out.push_back(support::with_count(entry.text, entry.count) +
                  suffix(source_, entry.shown, more));
  }
  return out;
}

}  // namespace korvane::opendrive
