/*
 * Builds temporary names from a target's name, the process id and a counter, and takes such names
 * apart again. temporary_owner recovers the process id that process_gone then looks up, so the
 * format string and the parser must change together.
 */
#include "support/temporary_names.hpp"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstddef>

#include "support/format.hpp"

namespace korvane::support {

namespace {

// Of the target's name, a temporary name keeps at most this many bytes.
constexpr std::size_t kNameBytes = 100;

// Atomic, so that threads naming temporaries of one target at the same moment get different
// numbers.
std::atomic<unsigned> temporary_count{0};

// The whole text as a decimal number without a sign; none otherwise.
std::optional<long> decimal(std::string_view text) {
  long value = 0;
  // from_chars would accept a minus sign, so signs are refused first.
  if (text.empty() || text.front() == '-' || text.front() == '+') return std::nullopt;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

std::string_view temporary_target(std::string_view name) { return name.substr(0, kNameBytes); }

std::string temporary_name(std::string_view name) {
  return format(".{}.{}-{}.tmp", temporary_target(name), ::getpid(),
                temporary_count.fetch_add(1));
}

std::optional<TemporaryOwner> temporary_owner(std::string_view name) {
  constexpr std::string_view kEnd = ".tmp";
  if (name.size() < 1 + kEnd.size() || name.front() != '.' || !name.ends_with(kEnd)) {
    return std::nullopt;
  }
  name.remove_prefix(1);
  name.remove_suffix(kEnd.size());
  // The target may contain dots itself, so the last one is the separator: "town.xodr.812-3" splits
  // into "town.xodr" and "812-3".
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return std::nullopt;
  const std::string_view numbers = name.substr(dot + 1);
  const std::size_t dash = numbers.find('-');
  if (dash == std::string_view::npos) return std::nullopt;
  const auto process = decimal(numbers.substr(0, dash));
  if (!process || *process <= 0 || !decimal(numbers.substr(dash + 1))) return std::nullopt;
  return TemporaryOwner{name.substr(0, dot), *process};
}

bool process_gone(long process) {
  // kill() reads zero and negative ids as process groups, so they must not reach it.
  if (process <= 0 || process == ::getpid()) return false;
  // Signal 0 delivers nothing and only checks that the process exists.
  return ::kill(static_cast<pid_t>(process), 0) != 0 && errno == ESRCH;
}

}  // namespace korvane::support
