// The resource manager's own state and entries, shared by its files.
#pragma once
#include <q7wrmgr.h>
#include <vmbind.h>

namespace rmgr {

extern VmBinder g_bind;
extern WORD g_heap;        // "Resource Mgr", 0 outside RMINIT..RMTERMINATE
extern HINSTANCE g_module;  // this library, 0 outside RMINIT..RMTERMINATE
// The message being shown: one buffer for every call (one thread).
extern char g_text[kRmTextSize];

WORD Wep(WORD);
DWORD RmInit();
DWORD RmTerminate();
HINSTANCE RmGetModuleHandle();
DWORD RmGetResource(WORD kind, WORD id, WORD lifetime, RESOURCEHANDLE** out);
DWORD RmFreeResource(RESOURCEHANDLE* record);
WORD RmLoadString(WORD id, char* buffer, WORD size);

void IsoInsMessage(const char* const* args, WORD count, const char* text, char* out, WORD size, WORD* length);
DWORD IsoGetMessage(const char* const* args, WORD count, char* out, WORD size, WORD id);
DWORD VqErrDisplay(DWORD id, WORD kind);
DWORD VqErrDisplay1(DWORD id, WORD kind, const char* a1);
DWORD VqErrDisplay2(DWORD id, WORD kind, const char* a1, const char* a2);
DWORD VqErrDisplay3(DWORD id, WORD kind, const char* a1, const char* a2, const char* a3);
DWORD VqErrDisplay4(DWORD id, WORD kind, const char* a1, const char* a2, const char* a3, const char* a4);

// The help context of a message, 0 when it has none.
DWORD HelpContextOf(WORD id);

}  // namespace rmgr
