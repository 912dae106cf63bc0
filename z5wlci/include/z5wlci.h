// The add-in interface: what an add-in library written against Z5WLCI
// sees. An add-in exports the protocol entries by name (AdnVersion,
// AdnPreinit, and optionally AdnInitialize, AdnMain, AdnTerminate); each
// takes the context block and answers a result. It reaches the program
// through the XCI exports, which take the context (or a handle) first and
// answer an XciResultCode.
//
// Pointers have their native width, so the context's offsets are ours; its
// fields keep their order and meaning, fixed below.
#pragma once

#include <cstddef>
#include <cstdint>

#include "addindrv.h"

// 0 success; high word 0: an interface code 1-150; high word 1: a message
// number of the program in the low word.
using XciResultCode = uint32_t;

constexpr XciResultCode XciHostMessage(uint16_t n) { return (uint32_t{1} << 16) | n; }

// Interface codes the library answers itself.
enum : uint16_t {
  kXciSuspended = 2,
  kXciTooDeep = 6,
  kXciAlreadyLoaded = 11,
  kXciValueErr = 14,
  kXciSealed = 22,
  kXciBadArgument = 25,
  kXciBadAddress = 26,
  kXciNoEventArgument = 27,
  kXciBadCell = 29,
  kXciColumnRange = 31,
  kXciCountRange = 32,
  kXciFileNotFound = 34,
  kXciArgIndexRange = 37,
  kXciRegistrationRefused = 40,
  kXciValueRange = 42,
  kXciBadPassword = 46,
  kXciBadRange = 50,
  kXciRowRange = 52,
  kXciSheetRange = 53,
  kXciValueNotAllowed = 58,
  kXciRunState = 59,
  kXciValueNa = 68,
  kXciNotSupported = 72,
  kXciBadFile = 73,
  kXciWrongType = 74,
  kXciArgNotRange = 76,
  kXciArgNotText = 78,
  kXciNoText = 89,
  kXciNotARange = 90,
  kXciNoMemory = 93,
  kXciBufferSmall = 106,
  kXciCannotLoad = 126,
  kXciNoFlags = 137,
  kXciRefusedQuietly = 147,
  kXciNotRegistered = 146,
};
constexpr uint16_t kXciLastCode = 150;

// The kind of the add-in call under way.
using AddinCallKind = uint16_t;
constexpr AddinCallKind kCallNone = 0;
constexpr AddinCallKind kCallPreinit = 1;
constexpr AddinCallKind kCallInitialise = 4;
constexpr AddinCallKind kCallFunction = 8;
constexpr AddinCallKind kCallMacro = 16;
constexpr AddinCallKind kCallMain = 32;
constexpr AddinCallKind kCallTerminate = 64;

// The driver's run-state word.
using DriverRunFlags = uint16_t;
constexpr DriverRunFlags kRunUnloading = 0x0080;
constexpr DriverRunFlags kRunClearing = 0x0100;
constexpr DriverRunFlags kRunModeAuto = 0x0200;
constexpr DriverRunFlags kRunModeLoading = 0x0400;
constexpr DriverRunFlags kRunHandlerRunning = 0x1000;
constexpr DriverRunFlags kRunHandlerEvent288 = 0x2000;
constexpr DriverRunFlags kRunClosing = 0x4000;
constexpr uint16_t kRunInfoOffStack = 0x8000;
constexpr uint16_t kRunInfoModeAuto = 0x0800;

// The version AdnVersion must answer.
constexpr uint32_t kAdnVersion = 400;

// One run of a registered @function or macro command: the result the
// add-in's routine sets through the argument exports, and where its
// arguments lie on the program's value stack.
struct XciRunFrame {
  long double resultValue;   // a 10-byte real; a text result keeps its pointer in textValue
  const char* textValue;
  uint16_t resultType;
  uint16_t argumentCount;
  uint16_t startDepth;       // value-stack depth at the start, arguments included
};
constexpr uint16_t kRunResultNone = 0;
constexpr uint16_t kRunResultNumber = 1;
constexpr uint16_t kRunResultText = 6;
constexpr uint16_t kRunResultErr = 0x40;
constexpr uint16_t kRunResultNa = 0x80;

// The context block the driver makes when it opens and hands to every
// add-in entry.
struct XciContext {
  uint16_t version;                  // always 2
  AddinRecord* current;              // the add-in being called
  DriverCallbackTable* callbacks;
  void* previousState;               // the driver record's state pointer before the driver opened
  AddinDriverRecord* driver;
  void* driverWords[3];              // the three values at the start of the driver record
  void* toolInstance;                // the current tool instance (written by the program)
  void* userWord;                    // the driver record's user word
  XciRunFrame* runFrame;             // the current run, null outside runs
  const void* directEntry;           // the program's direct service entry
  const void* serviceGate;           // the program's service gate
  uint32_t serial;                   // serial of the add-in being called (initially 2)
  uint32_t zero[3];
};
constexpr uint16_t kXciContextVersion = 2;
// The version word takes a whole pointer's place; every far field after it
// is one pointer wide.
static_assert(offsetof(XciContext, current) == 1 * sizeof(void*));
static_assert(offsetof(XciContext, callbacks) == 2 * sizeof(void*));
static_assert(offsetof(XciContext, previousState) == 3 * sizeof(void*));
static_assert(offsetof(XciContext, driver) == 4 * sizeof(void*));
static_assert(offsetof(XciContext, driverWords) == 5 * sizeof(void*));
static_assert(offsetof(XciContext, toolInstance) == 8 * sizeof(void*));
static_assert(offsetof(XciContext, userWord) == 9 * sizeof(void*));
static_assert(offsetof(XciContext, runFrame) == 10 * sizeof(void*));
static_assert(offsetof(XciContext, directEntry) == 11 * sizeof(void*));
static_assert(offsetof(XciContext, serviceGate) == 12 * sizeof(void*));
static_assert(offsetof(XciContext, serial) == 13 * sizeof(void*));
static_assert(offsetof(XciContext, zero) == 13 * sizeof(void*) + 4);

// The add-in protocol: each entry takes the context.
using AdnEntry = uint32_t (*)(XciContext* context);
// The routine of a registered @function or macro command: called with the
// context, the value given at registration and the argument count.
using XciRunRoutine = XciResultCode (*)(XciContext* context, uint32_t userData, uint16_t count);
constexpr const char kAdnVersionName[] = "AdnVersion";
constexpr const char kAdnPreinitName[] = "AdnPreinit";
constexpr const char kAdnInitializeName[] = "AdnInitialize";
constexpr const char kAdnMainName[] = "AdnMain";
constexpr const char kAdnTerminateName[] = "AdnTerminate";

// A workspace handle: its owner context and the add-in's undo routine.
struct XciWorkspaceHandle {
  uint16_t useCount;
  XciContext* owner;
  void* undoHandler;
};

// A routine run through XCIUTVLXENVCALL, as if it were a host service.
using XciEnvRoutine = uint32_t (*)(uint32_t argument, XciContext* context);

#define Z5WLCI_API extern "C" __attribute__((visibility("default")))

// Run state and codes.
Z5WLCI_API XciResultCode XCILDGETRUNINFO(XciContext* context, uint16_t* info);
Z5WLCI_API XciResultCode XCIUTERRORTEXT(XciContext* context, XciResultCode code, char* buffer, uint16_t size);
Z5WLCI_API XciResultCode XCIUTDISPLAYERROR(XciContext* context, XciResultCode code, const char* text);
Z5WLCI_API XciResultCode XCIUTVLXENVCALL(XciContext* context, XciEnvRoutine routine, uint32_t argument);

// What the driver keeps about the calling add-in.
Z5WLCI_API XciResultCode XCILDSETADDINDATA(XciContext* context, uint32_t value);
Z5WLCI_API XciResultCode XCILDGETADDINDATA(XciContext* context, uint32_t* out);
Z5WLCI_API XciResultCode XCILDSETSTACKINFO(XciContext* context, uint16_t size, uint16_t mode);
Z5WLCI_API XciResultCode XCILDGETSTACKINFO(XciContext* context, uint16_t* size, uint16_t* mode);
Z5WLCI_API XciResultCode XCILDGETLIBHANDLE(XciContext* context, uint16_t* module);
Z5WLCI_API XciResultCode XCILDGETEM_SVCS(XciContext* context, HostEnvRecord** out);
Z5WLCI_API XciResultCode XCILDGETEM_DATA(XciContext* context, AddinEmData** out);
Z5WLCI_API XciResultCode XCILDFREEEM_DATA(XciContext* context, AddinEmData** variable);
Z5WLCI_API XciResultCode XCILDSETHIDDEN(XciContext* context, uint16_t flag);
Z5WLCI_API XciResultCode XCILDGETADDINHANDLE(XciContext* context, AddinRecord** out);
Z5WLCI_API XciResultCode XCILDSETADDINHANDLE(XciContext* context, AddinRecord* record);
Z5WLCI_API XciResultCode XCIWSGETADDINDIR(XciWorkspaceHandle* workspace, uint16_t size, char* buffer);
Z5WLCI_API XciResultCode XCIUTEXIT(XciContext* context, uint32_t code);
// The result of the running @function: the last call wins.
Z5WLCI_API XciResultCode XCIAFRETURNARGNUM(XciContext* context, long double value);
Z5WLCI_API XciResultCode XCIAFRETURNARGLONG(XciContext* context, int32_t value);
Z5WLCI_API XciResultCode XCIAFRETURNARGSHORT(XciContext* context, int16_t value);
// 2 makes the result ERR, any other type NA.
Z5WLCI_API XciResultCode XCIAFRETURNARGTYPE(XciContext* context, uint16_t type);
// The text stays valid until 24 further texts have been returned.
Z5WLCI_API XciResultCode XCIAFRETURNARGSTR(XciContext* context, const char* text);
// Argument n (from 1) of the running @function or macro command.
Z5WLCI_API XciResultCode XCIAFGETARGNUM(XciContext* context, uint16_t n, long double* out);
Z5WLCI_API XciResultCode XCIAFGETARGLONG(XciContext* context, uint16_t n, int32_t* out);
Z5WLCI_API XciResultCode XCIAFGETARGSHORT(XciContext* context, uint16_t n, int16_t* out);
Z5WLCI_API XciResultCode XCIAFGETARGSTR(XciContext* context, uint16_t n, uint16_t size, char* buffer);
Z5WLCI_API XciResultCode XCIAFGETARGRANGE(XciContext* context, uint16_t n, void** out);
Z5WLCI_API XciResultCode XCIAFFORCEARGRANGE(XciContext* context, uint16_t n, void** out);
Z5WLCI_API XciResultCode XCIAFGETARGTYPE(XciContext* context, uint16_t n, uint16_t* type);
Z5WLCI_API XciResultCode XCIMCGETARGNUM(XciContext* context, uint16_t n, long double* out);
Z5WLCI_API XciResultCode XCIMCGETARGLONG(XciContext* context, uint16_t n, int32_t* out);
Z5WLCI_API XciResultCode XCIMCGETARGSHORT(XciContext* context, uint16_t n, int16_t* out);
Z5WLCI_API XciResultCode XCIMCGETARGRANGE(XciContext* context, uint16_t n, void** out);
Z5WLCI_API XciResultCode XCIMCGETARGSTR(XciContext* context, uint16_t n, uint16_t size, char* buffer);
Z5WLCI_API XciResultCode XCIMCGETARGTYPE(XciContext* context, uint16_t n, uint16_t* type);
// The running macro paused and resumed.
Z5WLCI_API XciResultCode XCIMCSUSPEND();
Z5WLCI_API XciResultCode XCIMCRESUME();
// Range handles: the program's value designated by a handle, the handle's
// validity and owner, and its destroy (which clears the variable).
Z5WLCI_API XciResultCode XCIRGCONSTRUCTEM(XciContext* context, const void* value, void** out);
Z5WLCI_API XciResultCode XCIRGGETHANDLEEM(void* handle, void** out);
Z5WLCI_API XciResultCode XCIRGDESTROY(void** variable);
Z5WLCI_API XciResultCode XCIRGGETVALIDFLAG(void* handle, uint16_t* out);
Z5WLCI_API XciResultCode XCIRGGETCONTEXT(void* handle, XciContext** out);
Z5WLCI_API XciResultCode XCILDLOADCOMPATLIB(XciContext* context);
Z5WLCI_API XciResultCode XCILDUNLOADCOMPATLIB(XciContext* context);
Z5WLCI_API void* XPLPILIB(uint16_t n);

// A range handle's record: its range kept as the text that names it.
struct XciRangeHandleRec {
  XciContext* owner;
  uint32_t uses;        // 1 when made; the last destroy frees the record
  char* text;           // "<<" file ">>" and the range part; null when invalid
  uint16_t textSize;    // bytes of the text with its terminator
  uint16_t kind;        // 6 a name of the handle's file, 3/5/7/13 read back whole, 14 invalid
  int16_t file;         // the file the range belongs to
};

// Stack information modes.
constexpr uint16_t kStackModeCaller = 0;
constexpr uint16_t kStackModePrivate = 1;
constexpr uint16_t kCompatEntries = 373;
