// An in-memory stream behind the container library's handlers, with the
// same answers as the program's own handlers (label at the end, counts of
// at most 65,535 bytes, a seek that can be told to ignore requests), and a
// session whose memory can be made to run out.
#pragma once

#include <bento/cm.h>

#include <cstdint>
#include <vector>

namespace bentotest {

struct MemStream {
  std::vector<uint8_t> bytes;
  uint32_t pos = 0;
  bool refuseSeek = false;  // answer success without moving, as while the program writes a value
  int writesBeforeFailure = -1;  // -1: writes never fail
  int readsBeforeFailure = -1;
  int seekCalls = 0;
  int opens = 0;
  int closes = 0;
};

// Errors reported through the session, in order.
extern std::vector<CMErrorNbr> gErrors;
// Allocations left before the session's allocator answers null once
// (-1: never); gAllocFailures counts the nulls given.
extern long gAllocsBeforeFailure;
extern long gAllocFailures;
// Blocks allocated and not yet freed.
extern long gLiveBlocks;
// Calls of the data conversion handlers.
extern long gConversions;

CMHandlerAddr SessionMeta(const char* operation);
// The program's set of stream handlers.
CMHandlerAddr StreamMeta(const char* operation);
// The same without the data conversion handlers.
CMHandlerAddr PlainStreamMeta(const char* operation);

// A session with both meta-handlers registered for "VW3" ("VW3plain" for
// the set without conversion).
CMSession StartSession();
void ResetCounters();

}  // namespace bentotest
