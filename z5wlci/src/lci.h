// The library's own state and the routines its parts share: the driver's
// process-wide state, the host bridge, call levels, add-in stacks and the
// driver's records.
#pragma once

#include <cstddef>
#include <cstdint>

#include "z5wlci.h"

// ---------------------------------------------------------------- host services the library calls

namespace svc {
constexpr int16_t kSpecialEntry = -1;
constexpr uint16_t kRunSystemCommand = 13;
constexpr uint16_t kStrCaseMap = 28;
constexpr uint16_t kStrCompareNoCase = 34;
constexpr uint16_t kDllUnbind = 6;
constexpr uint16_t kDllBindByName = 212;
constexpr uint16_t kModeIndicatorSet = 234;
constexpr uint16_t kAddinReturnToReady = 365;
constexpr uint16_t kTextByIdIn = 488;
constexpr uint16_t kTextFileLoadSeparate = 489;
constexpr uint16_t kTextFileFree = 490;
constexpr uint16_t kAddinPoolAlloc = 590;
constexpr uint16_t kAddinPoolFree = 591;
constexpr uint16_t kToolDllLoad = 594;
constexpr uint16_t kToolDllFree = 595;
constexpr uint16_t kShowErrorCode = 656;
constexpr uint16_t kShowErrorWithText = 659;
constexpr uint16_t kNameItemRemove = 827;
constexpr uint16_t kMemFree = 920;
constexpr uint16_t kMemAlloc = 921;
constexpr uint16_t kMemFreeOk = 922;
constexpr uint16_t kSlotPtrSet = 923;
constexpr uint16_t kSlotPtrGet = 925;
constexpr uint16_t kSlotKeptByFunctions = 1;
constexpr uint16_t kMessageText = 944;
constexpr uint16_t kListUnlink = 945;
constexpr uint16_t kListInsert = 946;
constexpr uint16_t kAddinUnregister = 1085;
constexpr uint16_t kCaseUpper = 1;
constexpr int kLoadOutOfMemory = 18;       // what the text-file load answers when memory is short
}  // namespace svc

// The host environment entries the library calls (entry k at offset 4k of
// the 16-bit record).
namespace envx {
constexpr int kHookRemove = 2;       // +8
constexpr int kWait = 3;             // +12
constexpr int kReturnToHost = 4;     // +16
constexpr int kHookAdd = 9;          // +36
constexpr int kAddinGoing = 13;      // +52
constexpr int kDirect = 14;          // +56
constexpr int kGate = 15;            // +60
constexpr int kPostError = 17;       // +68
constexpr int kEmRegister = 18;      // +72
constexpr int kEmRelease = 19;       // +76
constexpr int kStackEnter = 28;      // +112
constexpr int kStackLeave = 29;      // +116
constexpr int kSlotSet = 30;         // +120
using EmRegisterFn = AddinEmData* (*)(const void* binding, AddinEmData* block);
using EmReleaseFn = void (*)(uint16_t id);
using AddinGoingFn = uint16_t (*)(uint16_t id);
using StackEnterFn = void (*)(void** previous, void* frame);
using StackLeaveFn = void (*)(void* previous, void* frame, uint16_t offset);
using SlotSetFn = const void* (*)(int16_t n, const void* routine);
using ReturnToHostFn = void (*)(uint32_t value);
}  // namespace envx

// ---------------------------------------------------------------- driver state

// The records the driver makes. The instance record keeps what the driver
// knows of one loaded library.
struct AddinInstanceRecord {
  uint16_t module;
  uint32_t serial;
  AdnEntry preinit;
  AdnEntry initialize;
  AdnEntry main;
  AdnEntry terminate;
  uint16_t stackSize;
  uint16_t stackMode;
  void* stackBase;
  uint32_t addinData;
  AddinEmData* emData;
  AddinDriverRecord* driver;
};
constexpr uint16_t kDefaultStackSize = 5120;

constexpr int kRingRows = 24;
constexpr int kScratchSize = 1028;
constexpr int kTemplateTexts = 14;       // texts 513-526
constexpr int kSecondTexts = 2;          // texts 771, 772
constexpr int kText769Size = 26;
constexpr uint16_t kTemplateFirst = 513;
constexpr uint16_t kSecondFirst = 771;
constexpr uint16_t kText769 = 769;
constexpr uint16_t kMarkerText = 256;
constexpr const char kAddinMessageFile[] = "ZKVADDIN.RI";

struct RingRow {
  uint16_t size;
  void* block;
};

// A text table of the state: one block, a 32-bit size, the pointers, the texts.
struct StateTexts {
  uint16_t count;
  const char** texts;   // inside the block
  char* block;
};

// A name record whose text at offset 6 is the third message argument.
struct DriverNameRecord {
  uint8_t head[6];
  char text[kDriverTextBuffer];
};

// The program's 10-byte range descriptor: type 15, flags, the two corners.
#pragma pack(push, 1)
struct RangeDescriptor {
  uint8_t type;
  uint8_t flags;
  uint32_t start;
  uint32_t end;
};
#pragma pack(pop)
static_assert(sizeof(RangeDescriptor) == 10);

struct AddinDriverState {
  const void* loadRequest;
  DriverNameRecord* nameRecord;
  char scratch[kScratchSize];
  RingRow ring[kRingRows];
  uint16_t ringNext;
  StateTexts templates;
  StateTexts second;
  char text769[kText769Size];
};

// The object-kind entries: the handles the run engine and the event
// exports make of the program's values.
XciResultCode XCXCLCONSTRUCTEVENT(XciContext* context, uint16_t unused, uint32_t cell, void** out);
using RangeFromValueFn = XciResultCode (*)(XciContext*, const void*, void**);
using RangeResolveFn = XciResultCode (*)(void*, void**);
using CellFromEventFn = XciResultCode (*)(XciContext*, uint16_t, uint32_t, void**);

struct DriverGlobals {
  AddinDriverRecord* rec = nullptr;
  HostEnvRecord* env = nullptr;
  HostGateEntry gate = nullptr;
  HostGateEntry direct = nullptr;
  envx::StackEnterFn stackEnter = nullptr;
  envx::StackLeaveFn stackLeave = nullptr;
  RangeFromValueFn rangeFromValue = nullptr;
  RangeResolveFn rangeResolve = nullptr;
  CellFromEventFn cellFromEvent = nullptr;
  uint16_t runFlags = 0;
  uint16_t callKind = 0;
  uint32_t serial = 0;
};
DriverGlobals& Lci();

// The context and state of the open driver; null when closed.
XciContext* DriverContext();
AddinDriverState* DriverState();

// ---------------------------------------------------------------- bridge

// LciGate: the program's gate as the library and add-ins call it; from an
// add-in stack the service runs on the service stack.
HostResult LciGate(int16_t n, uint16_t count, const uint16_t* words);

// HostServiceCall: service n through the gate with the arguments (first
// argument first); 0 when the driver has no gate.
template <class... A>
HostResult HostServiceCall(int16_t n, A... a) {
  if (Lci().gate == nullptr) return 0;
  return HostCall(&LciGate, n, a...);
}

// The environment entry k in the form F; null when absent.
template <class F>
F EnvEntry(int k) {
  HostEnvRecord* env = Lci().env;
  if (env == nullptr) return nullptr;
  return reinterpret_cast<F>(const_cast<void*>(env->entry[k]));
}

struct XciCodeRowData {
  uint16_t hostMessage;
  uint16_t textNumber;
};
// XciCodeRow: the row of interface code c, null for codes without one.
const XciCodeRowData* XciCodeRow(XciResultCode c);
XciResultCode HostCodeToXci(uint16_t h);
uint16_t XciCodeToHostMessage(XciResultCode c);
// XciCodeText: the code's text into buffer (at most size - 1 characters and
// the end mark); 0, 89 without a text, 126 (93 when memory is short) when
// the message file cannot be opened.
XciResultCode XciCodeText(XciResultCode c, char* buffer, uint16_t size);
// XciResultNormalize: an entry's 32-bit result as a host message number or
// driver code (147 stays 147; the caller turns it into 9739).
int XciResultNormalize(uint32_t result);
bool RunStateForbidsChange(XciContext* context);
int RunStateMacroCheck(XciContext* context);
void RunInfo(uint16_t* combined, uint16_t* current);

// TextCopyBounded: copies source with its end mark, never more than maximum
// bytes (a cut text has no end mark); answers the bytes of the source
// without its end mark.
size_t TextCopyBounded(char* destination, const char* source, size_t maximum);
// TextCopyCut: copies into a buffer of size bytes, cut at size - 1 and
// ended; true when the whole text fitted.
bool TextCopyCut(char* destination, const char* source, size_t size);
void BlockMove(void* destination, const void* source, size_t n);
void TextUpper(char* text);

// The bridge's tables, for their own tests.
struct HostMapRow {
  uint16_t host;
  uint32_t code;
};
const HostMapRow* HostMapRows(size_t* count);

// ---------------------------------------------------------------- add-in stacks

struct AddinFibre;
// AddinStackCall: runs entry(context) on an add-in stack of at least the
// size. A call that suspends answers 0x00010002 and leaves its stack in
// *suspended; else *suspended is null and the stack is gone.
uint32_t AddinStackCall(AdnEntry entry, XciContext* context, uint16_t size, AddinFibre** suspended);
// AddinStackSuspend: from add-in code, leaves the stack as if the entry had
// answered 2; answers the value it is resumed with. Off an add-in stack 0.
uint32_t AddinStackSuspend();
// AddinStackResume: re-enters a suspended stack so that its suspend answers
// value; the entry's later result comes back here (0x00010002 when it
// suspends again, *suspended then names it).
uint32_t AddinStackResume(AddinFibre* fibre, uint32_t value, AddinFibre** suspended);
// AddinStackExit: leaves the add-in's stack at once as if the entry had
// answered value (2 becomes 0). Off an add-in stack it returns.
void AddinStackExit(uint32_t value);
bool OnAddinStack();
// AddinStackDrop: frees a suspended stack that will not be resumed.
void AddinStackDrop(AddinFibre* fibre);
// The free bytes of the stack the caller runs on.
size_t StackFreeBytes();
// ServiceStackRelease: gives the service stack back (the driver closes;
// nothing when a service still runs on it).
void ServiceStackRelease();
// CompatRelease: unbinds the compatibility library when uses remain (the
// driver closes).
void CompatRelease();
// AddinStackFloor: the lowest byte an add-in call may use of its stack (its
// frame record lies just under it); null off an add-in stack.
const char* AddinStackFloor();

// ---------------------------------------------------------------- driver

// The driver entries, by ordinal.
int RATDOPENDRIVER(AddinDriverRecord* rec);
int RATDCLOSEDRIVER(AddinDriverRecord* rec);
int RATDLOAD(const char* name, const void* loadRequest, int preinit, AddinDriverRecord* rec);
int RATDINVOKE(AddinRecord* record, AddinDriverRecord* rec);
int RATDREMOVE(AddinRecord* record, AddinDriverRecord* rec);
int RATDATFUNCTIONRUN(const void* routine, uint16_t count, void* block, AddinDriverRecord* rec);
int RATDMACRUN(const void* routine, uint16_t count, void* block, AddinDriverRecord* rec);
int RATDDONEMACBUF(uint16_t result, AddinDriverRecord* rec);
int RATDRUNMACBUF(const void* request, AddinDriverRecord* rec);
int RATDRUNMACCELL(const void* request, AddinDriverRecord* rec);
int RATDRUNMACRANGE(const void* request, AddinDriverRecord* rec);
int RATDDELOBJECT(AddinEntryHead* entry, AddinDriverRecord* rec);
int RATDRUNINIT(AddinDriverRecord* rec);
int RATDRUNTERM(AddinRecord* record, AddinDriverRecord* rec);
int RATDRUNAUTO(AddinDriverRecord* rec);
int RATDCLEAR(AddinDriverRecord* rec);

// AddinUnloadRecord: unloads an add-in (refused with pending 11 while a
// call of it is active); 0.
int AddinUnloadRecord(AddinRecord* record);
int DriverDepthCheck();
// A call level of the kind for the add-in, and its end (the add-in's
// in-call marks stay while it runs at a lower level).
void CallLevelPush(AddinDriverRecord* rec, uint16_t kind, AddinRecord* record);
void CallLevelPop(AddinDriverRecord* rec, AddinRecord* record);
int DriverErrorMessage(AddinDriverRecord* rec);
int DriverResultFinish(int result, char* text, AddinDriverRecord* rec);
void DriverModeIndicator(uint16_t n);
void DriverReturnToReady();
int CallLevelComplete(uint16_t levelWord, int result, int value, AddinDriverRecord* rec);
bool AddinActiveBelow(const AddinRecord* record);
AddinInstanceRecord* InstanceOf(const AddinRecord* record);
// EmDataGet: the add-in's environment data, made and registered on first
// demand; null when memory is short.
AddinEmData* EmDataGet(AddinRecord* record);
void EmDataRelease(AddinInstanceRecord* instance);
// The directory part of an add-in's path, without its trailing separator.
void PathDirectory(const char* path, char* out, size_t size);
// The file name of a path without directory and extension.
void PathBareName(const char* path, char* out, size_t size);

// The compatibility table's use count (tests).
int CompatUseCount();
