/*
 * Keeps plain sentences and counted texts apart until they are joined into the final list of
 * warnings. Noting a text finds its entry through the hash index, and counts enter the texts only
 * at the end, so finishing changes nothing and may be repeated.
 */
#include "opendrive/read/read_warnings.hpp"

#include "support/number.hpp"

namespace korvane::opendrive {

namespace {

constexpr std::string_view kCountMarker = "{n}";

std::string with_count(std::string_view text, std::uint64_t count) {
  std::string number;
  support::append_uint(number, count);
  std::string out;
  out.reserve(text.size());
  std::size_t from = 0;
  for (std::size_t at = text.find(kCountMarker); at != std::string_view::npos;
       at = text.find(kCountMarker, from)) {
    out.append(text.substr(from, at - from));
    out += number;
    from = at + kCountMarker.size();
  }
  out.append(text.substr(from));
  return out;
}

}  // namespace

void ReadWarnings::push_plain(std::string sentence) { plain_.push_back(std::move(sentence)); }

void ReadWarnings::note(std::string text) {
  // The key is a copy, so `text` is still whole when it is moved into counted_; the position
  // offered is the one that new entry takes.
  const auto [at, added] = position_.try_emplace(text, counted_.size());
  if (added) {
    counted_.emplace_back(std::move(text), 1);
  } else {
    ++counted_[at->second].second;
  }
}

void ReadWarnings::note_str(std::string_view text) { note(std::string(text)); }

std::vector<std::string> ReadWarnings::finish() const {
  std::vector<std::string> out = plain_;
  out.reserve(plain_.size() + counted_.size());
  for (const auto& [text, count] : counted_) out.push_back(with_count(text, count));
  return out;
}

}  // namespace korvane::opendrive
