// expat's allocations counted against the room of the parser at work.

#include "platform/workbook/expat_memory.h"

#include <cstdlib>
#include <cstring>

namespace kelo::platform::xlsx {

namespace {

// The room of the RoomScope open on this thread; null outside any, where nothing is counted or
// refused.
thread_local ExpatRoom* g_room = nullptr;

// Each block carries its size before it.
constexpr std::size_t kBlockHeader = alignof(std::max_align_t);

std::size_t block_size(const unsigned char* block) {
  std::size_t n = 0;
  std::memcpy(&n, block, sizeof n);
  return n;
}

// Only growth is asked of the room: going from 100 to 300 bytes needs takes(200), while shrinking
// is never refused. After the realloc, used drops the old size (clamped at zero) and adds the new
// one.
void* counted_realloc(void* data, std::size_t n) {
  auto* block = data != nullptr ? static_cast<unsigned char*>(data) - kBlockHeader : nullptr;
  const std::size_t old = block != nullptr ? block_size(block) : 0;
  if (n > std::numeric_limits<std::size_t>::max() - kBlockHeader) return nullptr;
  if (g_room != nullptr && n > old && !g_room->takes(n - old)) return nullptr;
  auto* grown = static_cast<unsigned char*>(std::realloc(block, n + kBlockHeader));
  if (grown == nullptr) return nullptr;
  std::memcpy(grown, &n, sizeof n);
  if (g_room != nullptr) g_room->used = g_room->used - std::min(g_room->used, old) + n;
  return grown + kBlockHeader;
}

// A new block is a realloc from no block, so its old size counts as 0.
void* counted_malloc(std::size_t n) {
  return counted_realloc(nullptr, n);
}

// The block's recorded size goes back to the room, and used never falls below zero.
void counted_free(void* data) {
  if (data == nullptr) return;
  auto* block = static_cast<unsigned char*>(data) - kBlockHeader;
  if (g_room != nullptr) g_room->used -= std::min(g_room->used, block_size(block));
  std::free(block);
}

}  // namespace

// Scopes nest: each one keeps the room it replaced, and its destructor puts that room back.
RoomScope::RoomScope(ExpatRoom& room) : was_(g_room) {
  g_room = &room;
}

RoomScope::~RoomScope() {
  g_room = was_;
}

const XML_Memory_Handling_Suite kCountedMemory = {&counted_malloc, &counted_realloc, &counted_free};

}  // namespace kelo::platform::xlsx
