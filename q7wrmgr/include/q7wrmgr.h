// The resource manager Q7WRMGR of the version manager: every dialog, text,
// picture and table of the version manager, served by kind and id, and the
// version manager's message boxes. Bound by ordinal (below).
//
// Errors of RMGETRESOURCE and RMLOADSTRING inside the library are raised
// through the caller's error trap (Q7WSAM); the returned codes are message
// numbers of this library's own string table.
#pragma once
#include <win/wintypes.h>

#include <cstdint>

constexpr WORD kRmOrdWep = 1;
constexpr WORD kRmOrdInit = 2;             // RMINIT () -> 0, 306 twice, 258 no heap
constexpr WORD kRmOrdTerminate = 3;        // RMTERMINATE () -> 0
constexpr WORD kRmOrdGetResource = 4;      // RMGETRESOURCE (kind, id, lifetime, out) -> 0, 305, 289
constexpr WORD kRmOrdFreeResource = 5;     // RMFREERESOURCE (record) -> 0, 291, 292
constexpr WORD kRmOrdGetModuleHandle = 6;  // RMGETMODULEHANDLE () -> the library's instance
constexpr WORD kRmOrdLoadString = 7;       // RMLOADSTRING (id, buffer, size) -> length
constexpr WORD kRmOrdErrDisplay = 8;       // VQERRDISPLAY (id, kind) .. VQERRDISPLAY4 (.., a1..a4): 8-12
constexpr WORD kRmOrdInsMessage = 13;      // ISOINSMESSAGE
constexpr WORD kRmOrdRuntimeStub = 14;
constexpr WORD kRmOrdGetMessage = 15;      // ISOGETMESSAGE

// Resource kinds: the Windows resource type number minus one.
constexpr WORD kRmCursor = 0;
constexpr WORD kRmBitmap = 1;
constexpr WORD kRmIcon = 2;
constexpr WORD kRmMenu = 3;
constexpr WORD kRmDialog = 4;
constexpr WORD kRmString = 5;
constexpr WORD kRmFontDir = 6;
constexpr WORD kRmFont = 7;
constexpr WORD kRmAccelerators = 8;
constexpr WORD kRmData = 9;
constexpr WORD kRmKinds = 10;

// Lifetimes of a loaded resource (Q7WSAM's clean-up lifetimes).
constexpr WORD kRmScoped = 1;  // released when the caller's scope or trap ends
constexpr WORD kRmKept = 2;    // kept until RMFREERESOURCE

// Message numbers the library answers or raises.
constexpr DWORD kRmErrLoadLibrary = 257;
constexpr DWORD kRmErrOutOfMemory = 258;
constexpr DWORD kRmErrProcAddress = 261;
constexpr DWORD kRmErrNotFound = 288;
constexpr DWORD kRmErrLoad = 289;
constexpr DWORD kRmErrLock = 290;
constexpr DWORD kRmErrFree = 291;
constexpr DWORD kRmErrNoSuchResource = 292;
constexpr DWORD kRmErrBadKind = 305;
constexpr DWORD kRmErrInitialized = 306;

// What the message route answers when a running macro took the message.
constexpr DWORD kRmMacroReported = 0x10003;

// The sizes of the message route.
constexpr WORD kRmArgSlot = 100;   // each argument after its conversion
constexpr WORD kRmLoadSize = 256;  // the message's text as loaded
constexpr WORD kRmTextSize = 512;  // the composed text, and the shared buffer
constexpr WORD kRmMaxArgs = 9;     // %1-%9

// A loaded resource (from the library's heap "Resource Mgr"). For cursors,
// bitmaps, icons, menus and accelerators the value's low 16 bits are the
// handle; for dialogs, font directories, fonts and RCDATA it points at the
// locked data; for a string at the heap copy of its text.
struct RESOURCEHANDLE {
  WORD kind;
  std::uintptr_t value;
};

using RmInitFn = DWORD (*)();
using RmTerminateFn = DWORD (*)();
using RmGetResourceFn = DWORD (*)(WORD kind, WORD id, WORD lifetime, RESOURCEHANDLE** out);
using RmFreeResourceFn = DWORD (*)(RESOURCEHANDLE* record);
using RmGetModuleHandleFn = HINSTANCE (*)();
using RmLoadStringFn = WORD (*)(WORD id, char* buffer, WORD size);
using IsoInsMessageFn = void (*)(const char* const* args, WORD count, const char* text, char* out, WORD size,
                                 WORD* length);
using IsoGetMessageFn = DWORD (*)(const char* const* args, WORD count, char* out, WORD size, WORD id);
// VQERRDISPLAY..VQERRDISPLAY4: vmbind.h (VqErrDisplay*Fn), the version
// manager's libraries reach them through their binder.
