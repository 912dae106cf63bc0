// Event hooks: numbered events (0 to 791) that an add-in may watch, replace
// or veto, the bit table that says which are hooked, and the hook dispatcher.
//
// An unhooked event costs one bit test. A hooked event goes to the one
// installed dispatcher; the program's own dispatcher (AddinHookDispatch) runs
// the hooks that the add-in host registered, through the call gate.
#pragma once

#include <cstdint>

#include "callgate.h"

constexpr int kEventWords = 99;
constexpr int kHookLists = 101;                // groups 0 to 100; 99 and 100 carry no event bits
constexpr int kEventCount = 8 * kEventWords;   // 0 to 791
constexpr int kHookErrorLines = 20;
constexpr uint8_t kHookDecides = 0x80;         // HookNode flag: may decide the event alone

// Events raised by the core services.
enum : uint16_t {
  kEventIdle = 0,
  kEventUndoDiscard = 1,
  kEventExit = 5,
  kEventUndo = 7,
  kEventOsCommand = 288,
  kEventLibraryLoad = 480,
  kEventLibraryUnload = 488,
  kEventChartRefresh = 584,
};

#pragma pack(push, 1)
struct EventBlock {
  uint16_t event;
  uint16_t phase;    // 0 before, 1 after
  uint16_t value;    // 0 before; the operation's result after
  uint16_t zero;
  uint16_t result;
};
#pragma pack(pop)

struct EventRecord {
  EventBlock* block;
  const void* args;   // the raiser's argument block, as the event defines it
};

// A hook's call: the words a hook entry receives through the call gate.
#pragma pack(push, 1)
struct HookCallArgs {
  int16_t decide;      // 0, 1 when a deciding hook is already noted, -1: do it now
  EventBlock* block;
  void* hookArg;
  const void* args;
};
#pragma pack(pop)

// Hook list node, built and owned by the add-in host.
struct HookNode {
  HookNode* next;
  uint8_t field;
  uint8_t flags;        // kHookDecides
  uint16_t mask;        // pre and post bits of the group's eight events
  AddinEntry entry;     // called with a HookCallArgs block
  void* arg;
  AddinModuleRecord* module;
};

using HookDispatcher = int (*)(EventRecord* record);

// RaiseEvent: before an operation. 0 go on; 1 a hook did it (the caller
// returns success); else the message the caller fails with.
int RaiseEvent(uint16_t n, const void* args = nullptr);
// RaiseEventAfter: after an operation; answers the result as the caller
// should report it.
int RaiseEventAfter(uint16_t n, int result, const void* args = nullptr);
// EventDispatch: calls the dispatcher for one phase when its bit is set.
int EventDispatch(uint16_t n, uint16_t phase, int prior, const void* args);

// EventPreHooked / EventPostHooked: the event's bits.
bool EventPreHooked(uint16_t n);
bool EventPostHooked(uint16_t n);

// EventHooked: a command's body between the before and after hooks of its
// event; when a before hook did the work itself the command succeeds.
constexpr int kEventHookDidIt = 1;
template <typename Body>
int EventHooked(uint16_t event, const void* args, Body body) {
  if (EventPreHooked(event)) {
    const int answer = RaiseEvent(event, args);
    if (answer == kEventHookDidIt) return 0;
    if (answer != 0) return answer;
  }
  int result = body();
  if (EventPostHooked(event)) result = RaiseEventAfter(event, result, args);
  return result;
}

// HookDispatcherSet: installs a dispatcher and answers the previous one; null
// removes it and clears every bit. Host service 458.
HookDispatcher HookDispatcherSet(HookDispatcher dispatcher);
// HookBitsSet: stores bit word i; 0 and nothing changed when no dispatcher is
// installed or i is out of range, else 1. Host service 460.
int HookBitsSet(uint16_t i, uint16_t value);
// HookBitsOr / HookBitsClear: sets or clears the two bits (bit 1 pre, bit 0
// post) at event n's place; answers as HookBitsSet. Host services 459, 461.
int HookBitsOr(uint16_t n, uint16_t bits);
int HookBitsClear(uint16_t n, uint16_t bits);
// HookBitsWord: bit word i (0 out of range).
uint16_t HookBitsWord(uint16_t i);
// EventInfoWord: the constant event information word i. Host service 324.
uint16_t EventInfoWord(uint16_t i);

// HookListHead / HookListSet: the add-in host's list of group k (events 8k
// to 8k+7; groups 99 and 100 carry hooks the dispatcher never reaches).
HookNode* HookListHead(uint16_t k);
void HookListSet(uint16_t k, HookNode* head);

// How the lines of a hook error list are laid out (parts of the add-in
// driver record). moduleName may be null (no name shown).
struct HookLineLayout {
  const char* prefix;
  uint16_t nameColumn;
  uint16_t nameWidth;
  const char* separator;
  const char* (*moduleName)(const AddinModuleRecord* module);
};
void HookLineLayoutSet(const HookLineLayout& layout);

// HookMessageBuffer: the 80-byte shared message text buffer in which a hook
// that answers 3 leaves its own text.
constexpr int kHookMessageBuffer = 80;
char* HookMessageBuffer();

// AddinHookDispatch: the program's dispatcher; answers its merged answer.
// A single failing hook's message is the answer (-2 for a hook's own text,
// which becomes the pending extra error text); several give 11008 with the
// list's lines (heading first, one per line) recorded as the pending error
// (SetErrorMessage (11008, lines)). The list is freed at the end of every
// dispatch.
int AddinHookDispatch(EventRecord* record);
