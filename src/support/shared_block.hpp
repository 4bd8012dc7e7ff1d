// An immutable shared block: a head and a run of items after it in one allocation, counted by
// the handles holding it. A handle is one pointer (none for the empty handle); copies share
// the block, the last one frees it. The count is atomic, so copies on several threads are safe.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <new>
#include <span>
#include <type_traits>
#include <utility>

namespace korvane::support {

template <class Head, class Item>
class SharedBlock {
  static_assert(std::is_trivially_copyable_v<Item> && std::is_trivially_destructible_v<Item>);

 public:
  SharedBlock() = default;

  // A block of `count` items, which `fill` writes through the span it is given and returns
  // the head for. std::bad_array_new_length past 2^32 - 1 items.
  template <class Fill>
  static SharedBlock make(std::size_t count, Fill&& fill) {
    if (count > std::numeric_limits<std::uint32_t>::max()) throw std::bad_array_new_length();
    void* memory = ::operator new(sizeof(Block) + count * sizeof(Item));
    Block* block = nullptr;
    try {
      Head head = std::forward<Fill>(fill)(std::span<Item>(items_at(memory), count));
      block = ::new (memory) Block{{1}, static_cast<std::uint32_t>(count), std::move(head)};
    } catch (...) {
      ::operator delete(memory);
      throw;
    }
    SharedBlock made;
    made.block_ = block;
    return made;
  }

  SharedBlock(const SharedBlock& other) noexcept : block_(other.block_) { retain(block_); }
  SharedBlock& operator=(const SharedBlock& other) noexcept {
    if (block_ != other.block_) {
      retain(other.block_);
      release(block_);
      block_ = other.block_;
    }
    return *this;
  }
  // A moved-from handle is the empty handle.
  SharedBlock(SharedBlock&& other) noexcept : block_(std::exchange(other.block_, nullptr)) {}
  SharedBlock& operator=(SharedBlock&& other) noexcept {
    if (this != &other) {
      release(block_);
      block_ = std::exchange(other.block_, nullptr);
    }
    return *this;
  }
  ~SharedBlock() { release(block_); }

  explicit operator bool() const { return block_ != nullptr; }
  // The head; only on a handle that holds a block.
  const Head& head() const { return block_->head; }
  // The items; none on the empty handle.
  std::span<const Item> items() const {
    if (!block_) return {};
    return {items_of(block_), block_->count};
  }
  // True when both hold the same block (or both none).
  bool same(const SharedBlock& other) const { return block_ == other.block_; }

 private:
  struct Block {
    std::atomic<std::uint32_t> holders;
    std::uint32_t count;
    Head head;
  };
  static_assert(alignof(Item) <= alignof(Block));

  static Item* items_at(void* memory) {
    return reinterpret_cast<Item*>(static_cast<std::byte*>(memory) + sizeof(Block));
  }
  static const Item* items_of(const Block* block) {
    return reinterpret_cast<const Item*>(reinterpret_cast<const std::byte*>(block) + sizeof(Block));
  }
  static void retain(Block* block) {
    if (block) block->holders.fetch_add(1, std::memory_order_relaxed);
  }
  static void release(Block* block) {
    if (block && block->holders.fetch_sub(1, std::memory_order_acq_rel) == 1) destroy(block);
  }
  static void destroy(Block* block) {
    block->~Block();
    ::operator delete(block);
  }

  Block* block_ = nullptr;
};

}  // namespace korvane::support
