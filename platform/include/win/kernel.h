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

// ---------------------------------------------------------------------------
// Modules and libraries
// ---------------------------------------------------------------------------
//
// The product's libraries are ELF shared objects named by their module file
// name (for example Z5WLCI.DLL) in the program directory: the folder of the
// running executable, or $WINLAYER_PROGRAM_DIR when set. A module's name is
// its file name without extension, upper-cased; the executable is a module
// too (for example MAINVLXW). Instance and module handles are the same value.
//
// Ordinals. A library that is bound by ordinal exports a table of its entries
// under the C name `winlayer_exports`, ended by an entry with ordinal 0:
//
//   WINLAYER_EXPORTS_BEGIN
//     WINLAYER_EXPORT(1, RatdOpenDriver)
//     WINLAYER_EXPORT_AS(2, "RATDCLOSE", RatdClose)
//   WINLAYER_EXPORTS_END
//
// GetProcAddress by ordinal reads only this table. By name it looks in the
// table first (so C++ functions need no C name), then at the module's own
// dynamic symbols (extern "C" WINLAYER_API functions), exact case. Symbols
// of the libraries a module links are never answered for it. An executable
// whose entries or resources are looked up must be linked with exported
// symbols (CMake: ENABLE_EXPORTS ON).

struct WinExport {
  WORD ordinal;       // 1..65535; 0 ends the table
  const char* name;   // entry name, or NULL when bound by ordinal only
  FARPROC proc;
};

#define WINLAYER_EXPORTS_BEGIN \
  extern "C" __attribute__((visibility("default"))) const WinExport winlayer_exports[] = {
#define WINLAYER_EXPORT(ordinal, fn) {ordinal, #fn, reinterpret_cast<FARPROC>(&fn)},
#define WINLAYER_EXPORT_AS(ordinal, name, fn) {ordinal, name, reinterpret_cast<FARPROC>(&fn)},
#define WINLAYER_EXPORTS_END {0, nullptr, nullptr}};

// LoadLibrary: loads the module file `name` (".DLL" added when the name has
// no extension; case does not matter). A bare name is looked for in the
// program directory only; a name with a directory part (a DOS path, or an
// absolute host path) is taken from there. A module already loaded under
// the same module name gets its use count raised. Returns the module's
// instance handle (32 or more), or below 32 on failure: 2 file not found,
// 3 path not found, 8 out of memory, 11 not a loadable module.
WINLAYER_API HINSTANCE LoadLibrary(LPCSTR name);
// FreeLibrary: lowers the use count; the module is unloaded at 0. The
// executable and modules the program linked at build time stay.
WINLAYER_API void FreeLibrary(HINSTANCE module);
// GetProcAddress: the entry `name`, or MAKEINTRESOURCE(n) for ordinal n.
// NULL when the module or the entry is missing.
WINLAYER_API FARPROC GetProcAddress(HINSTANCE module, LPCSTR name);
// GetModuleHandle: the module of that name (a module name or a file name,
// with or without path and extension; case does not matter), also one the
// program linked at build time; else, when a desktop query is installed, a
// module of another program on the desktop; else 0.
WINLAYER_API HMODULE GetModuleHandle(LPCSTR name);
// GetModuleFileName: the DOS path of the module's file, cut to size-1 bytes
// and NUL-ended. Module 0 is the program. Returns the bytes copied, 0 when
// the module is unknown.
WINLAYER_API int GetModuleFileName(HINSTANCE module, LPSTR buffer, int size);
// GetModuleUsage: the use count; 0 when the module is unknown.
WINLAYER_API int GetModuleUsage(HINSTANCE module);

// KernelProgramInstance: the instance handle of the running program, the
// one WinMain receives. Never 0.
WINLAYER_API HINSTANCE KernelProgramInstance(void);
// KernelModuleSymbol: the address of `symbol` defined in the module itself
// (not in the libraries it links); NULL when absent or the module is
// unknown. Used for the resource blob `winlayer_resources`.
WINLAYER_API void* KernelModuleSymbol(HMODULE module, const char* symbol);
// KernelSetRemoteModuleQuery: installs (or removes, with NULL) the desktop's
// answer to GetModuleHandle for modules that other programs have loaded. It
// is asked only for names not loaded here, with the module name upper-cased.
WINLAYER_API void KernelSetRemoteModuleQuery(HMODULE (*query)(const char* moduleName));
