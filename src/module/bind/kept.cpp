#include "module/bind/kept.hpp"

namespace korvane::module::bind {

namespace detail {

std::mutex& kept_lock() {
  static auto* const lock = new std::mutex();
  return *lock;
}

}  // namespace detail

const char* keep_text(std::string text) {
  // Never destroyed, as the tables are not; a deque moves none of its strings as it grows.
  static auto* const store = new std::deque<std::string>();
  const std::lock_guard lock(detail::kept_lock());
  return store->emplace_back(std::move(text)).c_str();
}

}  // namespace korvane::module::bind
