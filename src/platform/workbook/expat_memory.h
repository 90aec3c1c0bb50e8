#pragma once
// What expat allocates, counted, and refused beyond a room where one is
// given: the allocator a stream's parser is made with.
#include <expat.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>

namespace kelo::platform::xlsx {

// The count of one parser. expat's allocator has no context of its own:
// the parser at work on a thread names its count (RoomScope).
struct ExpatRoom {
  std::uint64_t room = std::numeric_limits<std::uint64_t>::max();
  std::uint64_t used = 0;
  bool exceeded = false;

  bool takes(std::size_t more) {
    if (more <= room - std::min(used, room)) return true;
    exceeded = true;
    return false;
  }
};

// Sets the count for the expat calls of a scope.
class RoomScope {
 public:
  explicit RoomScope(ExpatRoom& room);
  ~RoomScope();
  RoomScope(const RoomScope&) = delete;
  RoomScope& operator=(const RoomScope&) = delete;

 private:
  ExpatRoom* was_;
};

// malloc, realloc and free that count against the room of the scope, for
// XML_ParserCreate_MM; outside any scope they count nothing.
extern const XML_Memory_Handling_Suite kCountedMemory;

}  // namespace kelo::platform::xlsx
