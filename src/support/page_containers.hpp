// Lists and hash tables whose large blocks are whole pages of their own (PageAllocator).
//
// For the large working lists and tables of a long computation: the C allocator maps a large
// block on its own, and when it frees one it raises the size from which it does so to that
// block's. A list that grows one element at a time, or a table let go at the end of a step,
// would then keep every later block under that size with the process after it is freed.
#pragma once

#include <functional>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "support/page_allocator.hpp"

namespace korvane::support {

template <class T>
using PageVector = std::vector<T, PageAllocator<T>>;

template <class Key, class Value, class Hash = std::hash<Key>>
using PageHashMap = std::unordered_map<Key, Value, Hash, std::equal_to<Key>,
                                       PageAllocator<std::pair<const Key, Value>>>;

template <class Key, class Hash = std::hash<Key>>
using PageHashSet = std::unordered_set<Key, Hash, std::equal_to<Key>, PageAllocator<Key>>;

}  // namespace korvane::support
