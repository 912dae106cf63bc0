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
#include <type_traits>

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
// GlobalLock: the block's address, with its lock count raised (moveable
// blocks only: fixed blocks keep no count, as in Windows); NULL for a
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
// GlobalCompact: the largest block that could be allocated now (at most
// GLOBAL_MAX_BLOCK). Nothing is ever moved or discarded to make room.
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

// ---------------------------------------------------------------------------
// Profile files
// ---------------------------------------------------------------------------
//
// Windows' rules: sections and keys compare without regard to case; blanks
// around keys and values are dropped, and one pair of matching quotes (" or
// ') around a value is stripped; lines starting with ';' are comments. Files
// may end lines with CRLF or LF; they are written with CRLF, at once, through
// a temporary file renamed over the old one, so a crash never leaves half a
// file. A file name without a path means the Windows directory; WIN.INI is
// the Windows directory's WIN.INI. Text is ANSI, byte for byte.

// GetPrivateProfileString: copies the value of `key` in `section` (or
// `def`, "" when NULL, without its trailing blanks) into `buffer` (size
// bytes, cut to size-1 and NUL-ended). With a NULL section, the names of
// all sections; with a NULL key, the keys of the section: each NUL-ended,
// the list ended by one more NUL (when cut, the last name is cut and ended
// by two NULs). Returns the bytes copied without the final NUL (size-2 for
// a cut list, size-1 for a cut value).
WINLAYER_API int GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR def, LPSTR buffer, int size,
                                         LPCSTR file);
// GetPrivateProfileInt: the decimal number at the start of the value (after
// an optional '-'), 0 when it has no digits, `def` when the key is missing.
WINLAYER_API UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, int def, LPCSTR file);
// WritePrivateProfileString: sets the key's value, adding the key (at the
// end of its section) or the section (at the end of the file) when missing.
// A NULL value deletes the key, a NULL key the whole section (every copy).
// Text that would change the file's structure is refused: CR, LF or ^Z in
// any argument, ']' in the section, '=' in the key or a key that is empty
// or starts with ';' or '['. Section and key are compared without their
// outer blanks. Returns FALSE then, when the file cannot be
// written, or when `section` is NULL (TRUE when all three are NULL: there
// is no cache to flush); TRUE otherwise.
WINLAYER_API BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file);
WINLAYER_API int GetProfileString(LPCSTR section, LPCSTR key, LPCSTR def, LPSTR buffer, int size);
WINLAYER_API UINT GetProfileInt(LPCSTR section, LPCSTR key, int def);
WINLAYER_API BOOL WriteProfileString(LPCSTR section, LPCSTR key, LPCSTR value);

// ---------------------------------------------------------------------------
// Atoms
// ---------------------------------------------------------------------------
//
// A string atom (0xC000-0xFFFF) stands for a name of at most 255 bytes,
// compared without regard to case, and counts its references: AddAtom of a
// known name raises the count, DeleteAtom lowers it and forgets the name at
// 0. An integer atom (1-0xBFFF) is MAKEINTATOM(n) or the text "#n"; it needs
// no table, its name is "#n" and deleting it always succeeds.

constexpr ATOM MAXINTATOM = 0xC000;

// AddAtom/FindAtom: the atom of the name; 0 on failure or when not found.
WINLAYER_API ATOM AddAtom(LPCSTR name);
WINLAYER_API ATOM FindAtom(LPCSTR name);
// DeleteAtom: 0 on success, the atom when it was not in the table.
WINLAYER_API ATOM DeleteAtom(ATOM atom);
// GetAtomName: the atom's name into `buffer` (cut to size-1, NUL-ended);
// returns its length, 0 for an unknown atom.
WINLAYER_API UINT GetAtomName(ATOM atom, LPSTR buffer, int size);
WINLAYER_API BOOL InitAtomTable(int size);

// The global atoms, shared by the programs of one desktop. Same rules.
WINLAYER_API ATOM GlobalAddAtom(LPCSTR name);
WINLAYER_API ATOM GlobalFindAtom(LPCSTR name);
WINLAYER_API ATOM GlobalDeleteAtom(ATOM atom);
WINLAYER_API UINT GlobalGetAtomName(ATOM atom, LPSTR buffer, int size);

// Where global string atoms live. The kernel settles integer atoms and bad
// arguments itself; a backend only sees names of 1-255 bytes that are not
// "#n", and atoms of 0xC000 or more. Each entry follows the contract of the
// call it serves. The desktop service installs one so that programs share
// atoms; the default keeps them in this process.
struct GlobalAtomBackend {
  ATOM (*add)(const char* name);
  ATOM (*find)(const char* name);
  ATOM (*remove)(ATOM atom);
  UINT (*getName)(ATOM atom, char* buffer, int size);
};
// KernelSetGlobalAtomBackend: installs `backend` (copied), or the in-process
// default again when NULL.
WINLAYER_API void KernelSetGlobalAtomBackend(const GlobalAtomBackend* backend);

// ---------------------------------------------------------------------------
// System
// ---------------------------------------------------------------------------

constexpr DWORD WF_PMODE = 0x0001;
constexpr DWORD WF_CPU286 = 0x0002;
constexpr DWORD WF_CPU386 = 0x0004;
constexpr DWORD WF_CPU486 = 0x0008;
constexpr DWORD WF_STANDARD = 0x0010;
constexpr DWORD WF_WIN286 = 0x0010;
constexpr DWORD WF_ENHANCED = 0x0020;
constexpr DWORD WF_WIN386 = 0x0020;
constexpr DWORD WF_CPU086 = 0x0040;
constexpr DWORD WF_CPU186 = 0x0080;
constexpr DWORD WF_LARGEFRAME = 0x0100;
constexpr DWORD WF_SMALLFRAME = 0x0200;
constexpr DWORD WF_80x87 = 0x0400;

constexpr UINT SEM_FAILCRITICALERRORS = 0x0001;
constexpr UINT SEM_NOGPFAULTERRORBOX = 0x0002;
constexpr UINT SEM_NOOPENFILEERRORBOX = 0x8000;

constexpr UINT GFSR_SYSTEMRESOURCES = 0;
constexpr UINT GFSR_GDIRESOURCES = 1;
constexpr UINT GFSR_USERRESOURCES = 2;

// GetTickCount/GetCurrentTime: milliseconds from the DOS layer's clock.
WINLAYER_API DWORD GetTickCount(void);
WINLAYER_API DWORD GetCurrentTime(void);
// GetVersion: Windows 3.10 (low byte 3, next byte 10), the DOS version in
// the high word (major in its high byte). KernelTestSetWindowsVersion makes
// it report another Windows version (major, minor) for tests of what
// depends on it; major 0 returns to 3.10.
WINLAYER_API DWORD GetVersion(void);
WINLAYER_API void KernelTestSetWindowsVersion(BYTE major, BYTE minor);
// GetWinFlags: WF_PMODE | WF_ENHANCED | WF_CPU486 | WF_80x87; the
// coprocessor bit is clear when $WINLAYER_NO_COPROCESSOR is set to a value
// other than "0", or after KernelTestSetCoprocessor(FALSE).
WINLAYER_API DWORD GetWinFlags(void);
// SetHandleCount: the file handles the program may have open: the count
// asked, at most 255 (20 before any call); 0 asks without changing.
WINLAYER_API UINT SetHandleCount(UINT count);
// SetErrorMode: keeps the mode and answers the one before (0 at start).
WINLAYER_API UINT SetErrorMode(UINT mode);
// GetFreeSystemResources: per cent of the resource heaps free; the layer's
// heaps never run short, so a steady 90.
WINLAYER_API UINT GetFreeSystemResources(UINT which);
// GetDOSEnvironment: the environment as DOS keeps it, "NAME=value" strings
// each NUL-ended and one more NUL at the end, in ANSI; COMSPEC is
// C:\COMMAND.COM unless the host sets it. At most 32 KB. The block lives as
// long as the program; callers must not write to it.
WINLAYER_API LPSTR GetDOSEnvironment(void);
// WinExec: starts a program by a command line whose first word is the
// program's DOS path; the other words are its arguments, split at blanks and
// tabs (no command interpreter sees the line). A program outside the
// product's own folder starts only when it is on the allow-list, the
// environment's WINLAYER_EXEC_ALLOW (paths separated by ";", empty by
// default), or when the consent procedure agrees; without one it is
// refused. Above 32 on success, else 2 not found, 5 refused, 8 could not be
// started. The show mode is for the program's windows, which the host's
// programs do not have.
WINLAYER_API UINT WinExec(LPCSTR cmdLine, UINT show);
// The question put to the user before an unlisted program starts: TRUE
// lets it start. The dialog half installs one; NULL refuses every such
// program.
typedef BOOL (*ExecConsentProc)(LPCSTR cmdLine);
WINLAYER_API void KernelSetExecConsent(ExecConsentProc proc);
WINLAYER_API ExecConsentProc KernelExecConsent(void);
// MulDiv: a * b / c with a 64-bit product, rounded half away from zero;
// -1 when c is 0 or the result does not fit an int.
WINLAYER_API int MulDiv(int a, int b, int c);
// Yield: lets the host schedule other work; returns at once here.
WINLAYER_API void Yield(void);
// GetCurrentTask: this program's task handle (never 0).
WINLAYER_API HTASK GetCurrentTask(void);
// OutputDebugString: the text, converted to UTF-8, to stderr when
// $WINLAYER_DEBUG is set; else nothing.
WINLAYER_API void OutputDebugString(LPCSTR text);
// FatalExit/FatalAppExit: write the code or message to stderr and end the
// program at once (exit status 1, or the code's low byte when not 0).
// Neither returns.
WINLAYER_API __attribute__((noreturn)) void FatalExit(int code);
WINLAYER_API __attribute__((noreturn)) void FatalAppExit(UINT action, LPCSTR message);

// Catch/Throw: non-local exit. Catch(buf) returns 0 when it sets the
// buffer, and the value given to Throw when a Throw(buf, value) returns to
// it later (1 when value is 0). It is setjmp underneath, so the function
// that called Catch must still be running when Throw is called, and a
// Throw must not jump over frames that hold live C++ objects with
// destructors (their destructors would not run): keep such code between a
// Catch and its Throws in plain C style. As with setjmp, a local variable of
// the catching function that changes after Catch must be volatile to keep
// its value when Throw returns there.
using CATCHBUF = std::jmp_buf;
using LPCATCHBUF = std::remove_extent_t<std::jmp_buf>*;
#define Catch(buf) setjmp(buf)
WINLAYER_API __attribute__((noreturn)) void Throw(LPCATCHBUF buf, int value);

// ---------------------------------------------------------------------------
// Strings and the character sets
// ---------------------------------------------------------------------------
//
// The ANSI set is Windows-1252; the OEM set is code page 437. Where a
// string routine takes LPSTR and the pointer's high bits are zero, the low
// byte is a single character (AnsiUpper((LPSTR)'a') answers 'A' that way).

// lstrlen/lstrcpy/lstrcpyn/lstrcat: as the C routines; a NULL source reads
// as "". lstrcpyn copies at most max-1 characters and always ends with NUL
// (max > 0). Each returns the target.
WINLAYER_API int lstrlen(LPCSTR s);
WINLAYER_API LPSTR lstrcpy(LPSTR dst, LPCSTR src);
WINLAYER_API LPSTR lstrcpyn(LPSTR dst, LPCSTR src, int max);
WINLAYER_API LPSTR lstrcat(LPSTR dst, LPCSTR src);
// lstrcmp/lstrcmpi: -1, 0 or 1 by Windows' collation, not by byte value:
// letters by base letter (accented letters beside theirs, æ as "ae", ß as
// "ss"), then accents, then (lstrcmp only) lower case before upper case;
// blanks and punctuation before digits before letters.
WINLAYER_API int lstrcmp(LPCSTR a, LPCSTR b);
WINLAYER_API int lstrcmpi(LPCSTR a, LPCSTR b);
// AnsiUpper/AnsiLower: convert the string in place and return it, or one
// character passed in the pointer's low byte.
WINLAYER_API LPSTR AnsiUpper(LPSTR s);
WINLAYER_API LPSTR AnsiLower(LPSTR s);
// AnsiUpperBuff/AnsiLowerBuff: convert `len` bytes in place; return len.
// A length of 0 converts nothing.
WINLAYER_API UINT AnsiUpperBuff(LPSTR s, UINT len);
WINLAYER_API UINT AnsiLowerBuff(LPSTR s, UINT len);
// AnsiNext: the next character (p itself at the terminator). AnsiPrev: the
// one before p, never before start.
WINLAYER_API LPSTR AnsiNext(LPCSTR p);
WINLAYER_API LPSTR AnsiPrev(LPCSTR start, LPCSTR p);
WINLAYER_API BOOL IsCharAlpha(char c);
WINLAYER_API BOOL IsCharAlphaNumeric(char c);
WINLAYER_API BOOL IsCharUpper(char c);
WINLAYER_API BOOL IsCharLower(char c);
// OemToAnsi/AnsiToOem: convert a NUL-ended string; the Buff forms `len`
// bytes. Source and target may be the same buffer.
WINLAYER_API void OemToAnsi(LPCSTR src, LPSTR dst);
WINLAYER_API void AnsiToOem(LPCSTR src, LPSTR dst);
WINLAYER_API void OemToAnsiBuff(LPCSTR src, LPSTR dst, UINT len);
WINLAYER_API void AnsiToOemBuff(LPCSTR src, LPSTR dst, UINT len);
// wsprintf/wvsprintf: formatted output into `buffer` (at most 1,024 bytes
// with the terminator); return the characters written without it. Format:
// %[-][#][0][width][.precision][l]type with c d i u x X s; without 'l' the
// integer types print a 16-bit value (%d of 40000 gives -25536), with 'l' a
// 32-bit one. %s of NULL prints "(null)".
WINLAYER_API int wsprintf(LPSTR buffer, LPCSTR format, ...);
WINLAYER_API int wvsprintf(LPSTR buffer, LPCSTR format, va_list args);

// ===========================================================================
// TEST HOOKS. For tests only; the product never calls these.
// ===========================================================================

// KernelTestFailAllocAfter: after `n` more successful allocations or growths
// every further one fails, until called again; a negative `n` turns the
// failure off.
WINLAYER_API void KernelTestFailAllocAfter(int n);

// KernelDdeShareBlocks: how many GMEM_DDESHARE blocks live now; a check that
// what programs exchange is freed once, neither kept nor freed twice.
WINLAYER_API UINT KernelDdeShareBlocks();
// KernelTestSetDOSEnvironment: GetDOSEnvironment answers `block` (strings
// each NUL-ended, one more NUL at the end) until called with NULL.
WINLAYER_API void KernelTestSetDOSEnvironment(LPCSTR block);
// KernelTestExecStarts: how many programs WinExec has started.
WINLAYER_API UINT KernelTestExecStarts(void);
// KernelTestSetCoprocessor: whether GetWinFlags reports a coprocessor.
WINLAYER_API void KernelTestSetCoprocessor(BOOL present);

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
//
// Every module's table has the same name, so it is exported with protected
// visibility: the module's own references stay on its own table instead of
// binding to the first module loaded that has one.

struct WinExport {
  WORD ordinal;       // 1..65535; 0 ends the table
  const char* name;   // entry name, or NULL when bound by ordinal only
  FARPROC proc;
};

#define WINLAYER_EXPORTS_BEGIN \
  extern "C" __attribute__((visibility("protected"))) const WinExport winlayer_exports[] = {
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
