// The event manager Q7WEMGR of the version manager's core, bound by ordinal:
// event handlers by id and priority, held events, the timer, module loading.
//
// Events: one handler per id and priority (0, 1, 2); registering again
// replaces it. EmPost calls the id's handlers at once, priority 0 first;
// every handler is called and the first non-zero result is the post's.
// Handlers may register and remove handlers while a post runs: a handler
// removed before its turn is not called, one added is called from the next
// post on.
//
// Held events: while an id is suspended its posts call nothing and answer
// 0. Resuming delivers the event once when any post was held; its parameter
// belonged to its poster and may be gone, so the handlers then get a null
// parameter. An id is held or not: suspending it again changes nothing.
//
// The timer runs on the layer's tick count (GetTickCount, a test's clock in
// tests): a callback is called when its interval has passed since it was
// started or last called, checked while the program handles its messages.
#pragma once
#include <win/wintypes.h>

#include <cstddef>

constexpr WORD kEmOrdRegister = 10;    // (id, priority, handler) -> 0, 1 refused
constexpr WORD kEmOrdUnregister = 11;  // (id, priority) -> 0, 1 none was registered
constexpr WORD kEmOrdPost = 12;        // (id, flag, far parameter) -> the first non-zero handler result, else 0
constexpr WORD kEmOrdSuspend = 13;     // (id, 0 suspend / 1 resume)
constexpr WORD kEmOrdStartTimer = 14;  // (callback, interval in ms) -> 0, 1 refused
constexpr WORD kEmOrdStopTimer = 15;   // (callback)
constexpr WORD kEmOrdLoadModule = 16;  // (file name, out module) -> 0, or LoadLibrary's error below 32
constexpr WORD kEmOrdUiActive = 18;    // () -> non-zero when the interface library Q7WUIMGR is loaded

constexpr WORD kEmPriorities = 3;
constexpr WORD kEmSuspend = 0, kEmResume = 1;

using EmHandlerFn = DWORD (*)(WORD id, void* parameter);
using EmTimerFn = void (*)();
using EmRegisterFn = WORD (*)(WORD id, WORD priority, EmHandlerFn handler);
using EmUnregisterFn = WORD (*)(WORD id, WORD priority);
using EmPostFn = DWORD (*)(WORD id, WORD flag, void* parameter);
using EmSuspendFn = void (*)(WORD id, WORD resume);
using EmStartTimerFn = WORD (*)(EmTimerFn callback, DWORD interval);
using EmStopTimerFn = void (*)(EmTimerFn callback);
using EmLoadModuleFn = WORD (*)(const char* file, HINSTANCE* module);
using EmUiActiveFn = WORD (*)();

// ---------------------------------------------------------------------------
// Command blocks
// ---------------------------------------------------------------------------
//
// A command control block carries one version-manager command: its code,
// two flag words and its argument slots, as many as the command takes.
// EmNewBlock makes one with every slot at the command's default; the block
// owns what EmSetArg copies into it and frees that with the block or when
// the slot is cleared or set again. A pointer that an owner stores in a slot
// directly stays the owner's.

constexpr WORD kEmOrdNewBlock = 22;      // (command code) -> a block, null for an unknown code or no memory
constexpr WORD kEmOrdReleaseBlock = 23;  // (block): frees it and the slot data it owns
constexpr WORD kEmOrdSetArg = 24;        // (slot, type, data, size, 0) -> 0, 258 no memory, 1 not a slot of a block
constexpr WORD kEmOrdClearArg = 25;      // (slot): empties it (its type stays)
constexpr WORD kEmOrdQueryBlock = 27;    // (block, query, slot index) -> the answer (kCcbQuery*)

// Slot types: an integer carries its value in the slot; every other type a
// pointer, as a rule to a zero-terminated text.
constexpr WORD kCcbInteger = 261;
constexpr WORD kCcbText = 270;
constexpr WORD kCcbPointer = 512;  // data the block's owner points at: a record, an array, an object

// State bits of a slot.
constexpr BYTE kCcbUsed = 0x01;
constexpr BYTE kCcbWrong = 0x02;

// Command flags (the block's second flag word).
constexpr WORD kCcbFirstPass = 0x0100;
constexpr WORD kCcbSecondPassRefused = 0x0400;
constexpr WORD kCcbNoRecord = 0x0800;
constexpr WORD kCcbPerform = 0x1000;
constexpr WORD kCcbChecked = 0x2000;
constexpr WORD kCcbOwnerKeeps = 0x4000;
constexpr WORD kCcbRelease = 0x8000;

// The command codes run by the command processor.
constexpr WORD kVqCmdFirst = 0x0A00;
constexpr WORD kVqCmdLast = 0x0A2C;

// What EmQueryBlock answers.
constexpr WORD kCcbQueryCount = 0;     // the number of slots
constexpr WORD kCcbQueryCode = 1;      // the command code
constexpr WORD kCcbQueryType = 2;      // slot i's type
constexpr WORD kCcbQueryMissing = 3;   // 1 when slot i holds no value (a null pointer or an empty text)
constexpr WORD kCcbQueryDefault = 4;   // slot i's default value (an integer slot's), 0 otherwise
constexpr DWORD kCcbQueryBad = 0xFFFFFFFFu;  // not a block, an unknown query, or no such slot

// One argument slot. Integers sit in `value` (an array's element count),
// the word after it is `value2` (a file type's second word, an array's
// element size); `data` is the pointer of every other type (an array's
// elements).
struct CcbSlot {
  WORD type;
  WORD reserved;
  DWORD extra;   // marks the block's owner sets for the command
  WORD field;
  BYTE byte;
  BYTE state;    // kCcbUsed, kCcbWrong
  WORD value;
  WORD value2;
  void* data;
  BYTE spare[6];
};

struct CommandControlBlock {
  WORD count;    // slots that follow
  WORD options;  // the command's option bits, set by the block's owner
  WORD flags;    // kCcb* command flags
  WORD code;
  CcbSlot slots[1];  // `count` of them
};

// The bytes of a block of n slots.
constexpr size_t CcbBytes(WORD n) {
  return offsetof(CommandControlBlock, slots) + sizeof(CcbSlot) * (n ? n : 1);
}

using EmNewBlockFn = CommandControlBlock* (*)(WORD code);
using EmReleaseBlockFn = void (*)(CommandControlBlock* block);
using EmSetArgFn = WORD (*)(CcbSlot* slot, WORD type, const void* data, WORD size, WORD);
using EmClearArgFn = void (*)(CcbSlot* slot);
using EmQueryBlockFn = DWORD (*)(const CommandControlBlock* block, WORD query, WORD slot);
