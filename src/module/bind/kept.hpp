// What the interpreter points to for the life of the process: the docstrings members are
// published with and the method and getter tables of the types. Each is held by a store of its
// own, never freed, so that it stays where it is and stays reachable: a leak checker run at
// exit finds it held, whatever the interpreter has let go of by then.
//
//   def.ml_doc = keep_text(signature + "\n--\n\n" + doc);
//   slots.push_back({Py_tp_methods, keep_table(std::move(methods))});
#pragma once

#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace korvane::module::bind {

namespace detail {

// The lock of every store: members are kept while types and modules are made, which the
// interpreter lock already orders; this one orders them without it too.
std::mutex& kept_lock();

}  // namespace detail

// The text, kept; its characters stay where they are for the life of the process.
const char* keep_text(std::string text);

// The table, kept; its entries stay where they are for the life of the process.
template <class T>
T* keep_table(std::vector<T> items) {
  // Never destroyed: a type may be pointing to its table when static destructors run.
  static auto* const store = new std::deque<std::vector<T>>();
  const std::lock_guard lock(detail::kept_lock());
  return store->emplace_back(std::move(items)).data();
}

}  // namespace korvane::module::bind
