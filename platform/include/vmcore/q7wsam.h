// The memory and error-trap library Q7WSAM of the version manager's core,
// bound by ordinal.
//
// Heaps are named pools of blocks; destroying one frees every block in it.
// A block allocated with kSamTemporary belongs to the innermost open frame
// (a scope or a trap) and is freed when that frame ends; kSamKept blocks
// stay until they are freed or their heap goes. Blocks come zeroed.
//
// Frames nest: SamOpenScope and SamSetTrap each open one, SamCloseScope
// ends the innermost normally (a trap too), SamEndTrap ends every frame down
// to and including the innermost trap (the error path). Clean-ups of
// lifetime kSamCleanupScope are called with their record, last added first,
// when the frame they were added in ends either way; those of lifetime
// kSamCleanupOwner stay with their owner and are never called here.
//
// A raise (SamRaise) is one exception, SamRaised, that unwinds to the
// innermost trap; SamTrapped below is that trap for a caller, so that no
// raise leaves it. A raise without any trap open is a caller's fault: the
// exception then leaves SamRaise as it is.
#pragma once
#include <win/wintypes.h>

constexpr WORD kSamOrdAddCleanup = 10;   // (record, procedure, lifetime) -> 0, 1 refused
constexpr WORD kSamOrdOpenScope = 15;    // ()
constexpr WORD kSamOrdCloseScope = 16;   // ()
constexpr WORD kSamOrdSetTrap = 17;      // (far SamTrap)
constexpr WORD kSamOrdEndTrap = 18;      // ()
constexpr WORD kSamOrdRaise = 19;        // (32-bit code): never returns
constexpr WORD kSamOrdDestroyHeap = 20;  // (heap)
constexpr WORD kSamOrdCreateHeap = 21;   // (0, 0, name) -> heap, 0 failed
constexpr WORD kSamOrdFree = 22;         // (block)
constexpr WORD kSamOrdResize = 23;       // (block, size, 0) -> the block (it may move), null: the old one stays
constexpr WORD kSamOrdAlloc = 24;        // (heap, size, flags) -> a zeroed block, null failed

constexpr WORD kSamTemporary = 0x0001;   // freed when the innermost frame ends
constexpr WORD kSamKept = 0x0002;        // kept until freed
constexpr WORD kSamKeptLarge = 0x0402;   // kept until freed (a large block)
constexpr WORD kSamCleanupScope = 1;
constexpr WORD kSamCleanupOwner = 2;
constexpr DWORD kSamMaxBlock = 16u << 20;

// The record a trap fills: the code of the raise that came back to it.
struct SamTrap {
  DWORD code;
};

// What a raise throws, caught at the trap (one type in every module).
struct __attribute__((visibility("default"))) SamRaised {
  DWORD code;
};

using SamCleanupFn = void (*)(void* record);
using SamAddCleanupFn = WORD (*)(void* record, SamCleanupFn procedure, WORD lifetime);
using SamOpenScopeFn = void (*)();
using SamCloseScopeFn = void (*)();
using SamSetTrapFn = void (*)(SamTrap* trap);
using SamEndTrapFn = void (*)();
using SamRaiseFn = void (*)(DWORD code);
using SamDestroyHeapFn = void (*)(WORD heap);
using SamCreateHeapFn = WORD (*)(WORD, WORD, const char* name);
using SamFreeFn = void (*)(void* block);
using SamResizeFn = void* (*)(void* block, DWORD size, WORD);
using SamAllocFn = void* (*)(WORD heap, DWORD size, WORD flags);

// Runs body under a trap: 0 when it ends normally (the trap closed as its
// frame), else the code raised below it (in t->code too), every frame it
// opened ended.
template <typename F>
DWORD SamTrapped(SamSetTrapFn setTrap, SamCloseScopeFn closeScope, SamEndTrapFn endTrap, SamTrap* t, F&& body) {
  t->code = 0;
  setTrap(t);
  try {
    body();
  } catch (const SamRaised& r) {
    t->code = r.code;
    endTrap();
    return r.code;
  }
  closeScope();
  return 0;
}
