// KERNEL services of the Windows layer: global and local memory, modules and
// libraries, profile files, atoms, system queries, Catch/Throw, strings and
// the character sets.
//
// Handles are 16-bit numbers as in Windows 3.1; 0 is never a valid handle.
// Memory blocks never move: a block keeps the address GlobalLock first gave
// for as long as it lives, through any GlobalReAlloc, so far pointers kept
// into a locked block stay valid when the block grows.
#pragma once

#include <win/wintypes.h>

#include <cstdarg>
#include <csetjmp>

// ---------------------------------------------------------------------------
// Global and local memory
// ---------------------------------------------------------------------------

// Allocation flags (Windows 3.1 values).
constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_NOCOMPACT = 0x0010;
constexpr UINT GMEM_NODISCARD = 0x0020;
constexpr UINT GMEM_ZEROINIT = 0x0040;
constexpr UINT GMEM_MODIFY = 0x0080;
constexpr UINT GMEM_DISCARDABLE = 0x0100;
constexpr UINT GMEM_NOT_BANKED = 0x1000;
constexpr UINT GMEM_LOWER = GMEM_NOT_BANKED;
constexpr UINT GMEM_SHARE = 0x2000;
constexpr UINT GMEM_DDESHARE = 0x2000;
constexpr UINT GMEM_NOTIFY = 0x4000;
constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;
constexpr UINT GPTR = GMEM_FIXED | GMEM_ZEROINIT;
// Bits of GlobalFlags' answer besides GMEM_DISCARDABLE and GMEM_DDESHARE.
constexpr UINT GMEM_DISCARDED = 0x4000;
constexpr UINT GMEM_LOCKCOUNT = 0x00FF;

constexpr UINT LMEM_FIXED = 0x0000;
constexpr UINT LMEM_MOVEABLE = 0x0002;
constexpr UINT LMEM_NOCOMPACT = 0x0010;
constexpr UINT LMEM_NODISCARD = 0x0020;
constexpr UINT LMEM_ZEROINIT = 0x0040;
constexpr UINT LMEM_MODIFY = 0x0080;
constexpr UINT LMEM_DISCARDABLE = 0x0F00;
constexpr UINT LHND = LMEM_MOVEABLE | LMEM_ZEROINIT;
constexpr UINT LPTR = LMEM_FIXED | LMEM_ZEROINIT;
constexpr UINT NONZEROLHND = LMEM_MOVEABLE;
constexpr UINT NONZEROLPTR = LMEM_FIXED;
constexpr UINT LMEM_DISCARDED = 0x4000;
constexpr UINT LMEM_LOCKCOUNT = 0x00FF;

// The largest block, as in Windows 3.1 enhanced mode (16 MB less 64 KB).
constexpr DWORD GLOBAL_MAX_BLOCK = 0x00FF0000;

// GlobalAlloc: a new block of `bytes` (at most GLOBAL_MAX_BLOCK), zero-filled
// with GMEM_ZEROINIT. A moveable request of 0 bytes gives a handle to a
// discarded block (GlobalReAlloc gives it memory later). Returns 0 when memory
// is short or the request is bad. The caller owns the block until GlobalFree;
// a fixed block needs GlobalLock too to reach its memory, since a 16-bit
// handle cannot carry a pointer.
WINLAYER_API HGLOBAL GlobalAlloc(UINT flags, DWORD bytes);
// GlobalReAlloc: resizes the block in place (its address never changes), the
// growth zero-filled when `flags` has GMEM_ZEROINIT. With GMEM_MODIFY only
// GMEM_DISCARDABLE/GMEM_MOVEABLE of `flags` are applied and `bytes` ignored.
// Size 0 with GMEM_MOVEABLE discards an unlocked block. Returns the handle, or
// 0 on failure (the block is then unchanged).
WINLAYER_API HGLOBAL GlobalReAlloc(HGLOBAL mem, DWORD bytes, UINT flags);
// GlobalFree: frees the block, locked or not. Returns 0 on success, the
// handle when it was not a valid block.
WINLAYER_API HGLOBAL GlobalFree(HGLOBAL mem);
// GlobalLock: the block's address, with its lock count raised; NULL for a
// discarded block or a bad handle.
WINLAYER_API void* GlobalLock(HGLOBAL mem);
// GlobalUnlock: lowers the lock count; TRUE while the block stays locked.
WINLAYER_API BOOL GlobalUnlock(HGLOBAL mem);
// GlobalSize: the block's size in bytes; 0 for a discarded block or bad handle.
WINLAYER_API DWORD GlobalSize(HGLOBAL mem);
// GlobalFlags: lock count in the low byte with GMEM_DISCARDABLE,
// GMEM_DISCARDED and GMEM_DDESHARE; 0 for a bad handle.
WINLAYER_API UINT GlobalFlags(HGLOBAL mem);
// GlobalHandle: the handle of the block that holds `p` (any address inside
// the block, not only its start); 0 when no block holds it.
WINLAYER_API HGLOBAL GlobalHandle(const void* p);
// GlobalDiscard: frees the memory of an unlocked block, keeping the handle.
// Returns the handle, or 0 when the block is locked or the handle bad.
WINLAYER_API HGLOBAL GlobalDiscard(HGLOBAL mem);
// GlobalCompact: the largest block that could be allocated now. Nothing is
// ever moved or discarded to make room.
WINLAYER_API DWORD GlobalCompact(DWORD minFree);
// GlobalLRUNewest/GlobalLRUOldest: no effect here; return the handle.
WINLAYER_API HGLOBAL GlobalLRUNewest(HGLOBAL mem);
WINLAYER_API HGLOBAL GlobalLRUOldest(HGLOBAL mem);
// GetFreeSpace: bytes left in the memory budget (see KernelSetMemoryBudget).
WINLAYER_API DWORD GetFreeSpace(UINT flags);

// The local heap shares the global mechanism; LMEM_* flags map to GMEM_*.
// As with fixed global blocks, LocalLock is needed to reach the memory.
WINLAYER_API HLOCAL LocalAlloc(UINT flags, UINT bytes);
WINLAYER_API HLOCAL LocalReAlloc(HLOCAL mem, UINT bytes, UINT flags);
WINLAYER_API HLOCAL LocalFree(HLOCAL mem);
WINLAYER_API void* LocalLock(HLOCAL mem);
WINLAYER_API BOOL LocalUnlock(HLOCAL mem);
WINLAYER_API UINT LocalSize(HLOCAL mem);
WINLAYER_API UINT LocalFlags(HLOCAL mem);
WINLAYER_API HLOCAL LocalHandle(const void* p);

// KernelSetMemoryBudget: the bytes all live blocks together may hold; an
// allocation or growth beyond it fails. The default is 1 GB. Answers the
// previous budget.
WINLAYER_API DWORD KernelSetMemoryBudget(DWORD bytes);

// ===========================================================================
// TEST HOOKS. For tests only; the product never calls these.
// ===========================================================================

// KernelTestFailAllocAfter: after `n` more successful allocations or growths
// every further one fails, until called again; a negative `n` turns the
// failure off.
WINLAYER_API void KernelTestFailAllocAfter(int n);
