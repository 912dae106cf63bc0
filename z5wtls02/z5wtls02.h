// Z5WTLS02, the object and filter tools manager: what a host needs to open a
// session, find classes and filters, and create, drive, store and destroy
// embedded objects. The host loads the module and binds these entries by
// name; every handle it gets back (session, class, filter, instance) is a
// record the manager owns and frees, to be treated as opaque.
//
// Every entry that does work clears the session's error number, runs inside
// its own error frame and answers 0 (or null) when it failed; OBTKERROR
// then gives the reason (ObtkErrorNumber). No failure leaves an entry
// other than as that answer.
#pragma once

#include <win/wintypes.h>

#include <cstdint>

#define OBTK_API extern "C" __attribute__((visibility("default")))

struct ObtkSessionRec;
struct ObtkInstance;
struct ObtkClassOrFilter;

using OBTKSESSION = ObtkSessionRec*;
using OBTKINSTANCE = ObtkInstance*;
using OBTKCLASS = ObtkClassOrFilter*;
using OBTKFILTER = ObtkClassOrFilter*;

// A handle of the host's memory routines (and of the manager's own set,
// where it is the block's address): pointer-sized, 0 = none.
using ObtkHandle = uintptr_t;

// The host callback: context (null for the session's own requests, else the
// instance concerned), request number, two arguments, a 32-bit answer. An
// argument that passes a pointer carries a native pointer.
using ObtkHostCallback = int32_t (*)(void* context, int16_t request, intptr_t a, intptr_t b);

// Requests the manager sends through the host callback.
enum : int16_t {
  kObtkRequestRoutines = -22,   // A: 0-ended list of 16-bit ids, B: one pointer per id filled in
  kObtkRequestPointChanged = -37,
  kObtkRequestWaitBegins = -45,
  kObtkRequestWaitEnded = -46,
  kObtkRequestRepaint = -6,
  kObtkRequestClosedChanged = -2,
  kObtkRequestClosedNew = -1,
};

// Host routine ids of request -22.
enum : uint16_t {
  kObtkRoutineAlloc = 7,
  kObtkRoutineRealloc = 8,
  kObtkRoutineLock = 9,
  kObtkRoutineUnlock = 10,
  kObtkRoutineSize = 11,
  kObtkRoutineFree = 12,
  kObtkRoutineIdle = 13,
  kObtkRoutineWaitStep = 14,
  kObtkHostRoutines = 14,
};
using ObtkAllocRoutine = ObtkHandle (*)(void* context, uint32_t size);
using ObtkReallocRoutine = ObtkHandle (*)(void* context, ObtkHandle handle, uint32_t size);
using ObtkLockRoutine = void* (*)(void* context, ObtkHandle handle);
using ObtkUnlockRoutine = uint16_t (*)(void* context, ObtkHandle handle, uint16_t modified);
using ObtkSizeRoutine = uint32_t (*)(void* context, ObtkHandle handle);
using ObtkFreeRoutine = uint16_t (*)(void* context, ObtkHandle handle);
using ObtkIdleRoutine = uint16_t (*)(void* context);

// Storage callbacks a tool library gets for ids 1 to 6 of its own request
// -22; `which` is 1 for the instance's storage, 2 for the target of a save.
using ObtkOpenCallback = int32_t (*)(void* instance);
using ObtkReadCallback = int32_t (*)(void* instance, uint16_t which, void* buffer, uint32_t count);
using ObtkWriteCallback = int32_t (*)(void* instance, uint16_t which, const void* buffer, uint32_t count);
using ObtkSeekCallback = int32_t (*)(void* instance, uint16_t which, int32_t offset, uint16_t origin);
using ObtkCloseCallback = int16_t (*)(void* instance, uint16_t which);

// The host's file routines, given with session property 4 (the host file
// storages of word-processor streams reach the host through them).
struct ObtkFileRoutines {
  void* (*open)(uint16_t mode, void* instance);
  void* (*create)(uint16_t mode, void* instance);
  int32_t (*read)(void* instance, void* file, void* buffer, uint32_t count);
  int32_t (*write)(void* instance, void* file, const void* buffer, uint32_t count);
  int32_t (*seek)(void* instance, void* file, int32_t offset, uint16_t origin);
  void (*close)(uint16_t mode, void* file, void* instance);
};

// An OLE 1 stream of the host.
struct ObtkOleStream;
struct ObtkOleStreamVtbl {
  uint32_t (*Get)(ObtkOleStream* stream, void* buffer, uint32_t count);
  uint32_t (*Put)(ObtkOleStream* stream, const void* buffer, uint32_t count);
};
struct ObtkOleStream {
  const ObtkOleStreamVtbl* lpstbl;
};

using ObtkPropertyId = uint16_t;

// The record of every property entry; a list ends with id 0. Where a
// property's value is larger than 32 bits the value holds a far reference
// (OBTKFARREF) to it.
#pragma pack(push, 1)
struct ObtkPropRecord {
  ObtkPropertyId id;  // 0
  uint16_t reserved;  // 2: never read or written by the manager
  uint16_t status;    // 4: kObtkHandled or kObtkNotHandled
  uint32_t value;     // 6
};
#pragma pack(pop)
static_assert(sizeof(ObtkPropRecord) == 10, "ObtkPropRecord layout");

enum : uint16_t { kObtkNotHandled = 1, kObtkHandled = 2 };

// Session property ids.
enum : ObtkPropertyId {
  kObtkSessionName = 1,
  kObtkSessionExtraSize = 2,
  kObtkSessionIdentity = 3,
  kObtkSessionFileRoutines = 4,
};

// Instance property ids the manager answers itself.
enum : ObtkPropertyId {
  kObtkPropValue23 = 23,
  kObtkPropValue30 = 30,
  kObtkPropText = 0xF000,
  kObtkPropRectangle = 0xF001,
  kObtkPropScaling = 0xF005,
  kObtkPropPoint = 0xF007,
  kObtkPropBackground = 0xF008,
  kObtkPropReferenceDc = 0xF009,
  kObtkPropDrawingDc = 0xF00A,
  kObtkPropDeviceWord3 = 0xF00B,
  kObtkPropDeviceWord4 = 0xF00C,
  kObtkPropWindow = 0xF00D,
  kObtkPropAccepted = 0xF00E,
  kObtkPropLink = 0xF011,
  kObtkPropIsOle1 = 0xF016,
  kObtkPropPictureFlag = 0xF018,
  kObtkPropPrintFlag = 0xF019,
};

// The value of property 0xF011.
struct ObtkLinkValue {
  uint32_t number;
  char* text1;
  char* text2;
};

// Error numbers read with OBTKERROR.
enum ObtkErrorNumber : uint16_t {
  kObtkErrNone = 0,
  kObtkErrOle = 1,
  kObtkErrTool = 2,
  kObtkErrMemory = 3,
  kObtkErrRead = 4,
  kObtkErrWrite = 5,
  kObtkErrSeek = 6,
  kObtkErrOpen = 7,
  kObtkErrCreate = 8,
  kObtkErrTool10 = 9,
  kObtkErrFormat = 10,
  kObtkErrDrawing = 11,
  kObtkErrGeneral = 12,
  kObtkErrAbort = 13,
  kObtkErrBusy = 14,
  kObtkErrNoClass = 15,
  kObtkErrRetryClass = 100,
  kObtkErrSelectBitmap = 101,
};

// Session flags of OBTKREALCREATESESSION.
enum : uint16_t { kObtkReadSettings = 1, kObtkLoadOle1Servers = 2 };

// A 16-bit rectangle and point, as the geometry entries keep them.
struct ObtkRect16 {
  int16_t left, top, right, bottom;
};
struct ObtkPoint16 {
  int16_t x, y;
};

// The records a tool library is given (16-bit fields, little-endian).
#pragma pack(push, 1)
struct ObtkWindowRecord {
  uint16_t deviceWord4;
  uint16_t window;
  uint8_t zero[8];
};
struct ObtkDeviceRecord {
  uint16_t referenceDc;
  uint16_t drawingDc;
  uint16_t deviceWord3;
  uint8_t zero[12];
  uint16_t pictureFlag;
};
struct ObtkGeometryRecord {
  ObtkRect16 rect;
  ObtkRect16 extent;  // (0, 0, sx, sy), each negated where the rectangle runs backwards
  ObtkRect16 area;
  uint16_t wordA;
  ObtkPoint16 point;
  uint16_t printFlag;
  uint16_t wordB;
  uint16_t wordC;
};
struct ObtkMessageRecord {
  ObtkWindowRecord window;
  uint16_t message;
  uint16_t wParam;
  uint32_t lParam;
};
struct ObtkFilterBlock {
  uint8_t bytes[8];
};
#pragma pack(pop)
static_assert(sizeof(ObtkWindowRecord) == 12, "window record layout");
static_assert(sizeof(ObtkDeviceRecord) == 20, "device record layout");
static_assert(sizeof(ObtkGeometryRecord) == 36, "geometry record layout");
static_assert(sizeof(ObtkMessageRecord) == 20, "message record layout");
static_assert(sizeof(ObtkFilterBlock) == 8, "filter block layout");

// The entries of a tool library, bound by name, and a filter's
// MainRoutine, bound by ordinal 1. Every entry but LibCreate and
// LibMessage answers a result code, 0 for success.
using ObtkLibCreateFn = ObtkHandle (*)(ObtkHandle data, void* instance, ObtkHostCallback callback);
using ObtkLibDataFn = uint16_t (*)(void* data);
using ObtkLibActivateFn = uint16_t (*)(void* data, uint16_t mode);
using ObtkLibSizeFn = uint16_t (*)(void* data, ObtkDeviceRecord* device, ObtkRect16* extent, uint32_t* spare);
using ObtkLibPaintFn = uint16_t (*)(void* data, ObtkDeviceRecord* device, ObtkGeometryRecord* geometry,
                                    uint16_t phase);
using ObtkLibDuplicateFn = uint16_t (*)(void* data, ObtkHandle* copy, uint16_t code);
using ObtkLibOpenFn = uint16_t (*)(void* data, ObtkWindowRecord* window, ObtkDeviceRecord* device,
                                   ObtkGeometryRecord* geometry, uint16_t word);
using ObtkLibMessageFn = int32_t (*)(void* data, ObtkMessageRecord* message, ObtkDeviceRecord* device,
                                     ObtkGeometryRecord* geometry);
using ObtkLibCloseFn = uint16_t (*)(void* data, ObtkWindowRecord* window, ObtkDeviceRecord* device,
                                    ObtkGeometryRecord* geometry);
using ObtkLibPropertyFn = uint16_t (*)(void* data, ObtkPropRecord* list);
using ObtkMainRoutineFn = uint16_t (*)(const char* input, const char* output, uint16_t* deviceWord4,
                                       uint16_t* drawingDc, ObtkFilterBlock block, char* outputName,
                                       HGLOBAL memory);
// Codes of LibDuplicate.
enum : uint16_t { kObtkCopyToTarget = 1, kObtkCopyToHandle = 4 };

// Far references: a 32-bit stand for a pointer, where a 32-bit field of a
// fixed layout (ObtkPropRecord's value) must carry one. 0 is null.
using ObtkFarRef = uint32_t;
OBTK_API ObtkFarRef OBTKFARREF(const void* pointer);
OBTK_API void* OBTKNEARPOINTER(ObtkFarRef ref);

// Session.
OBTK_API OBTKSESSION OBTKREALCREATESESSION(ObtkHostCallback callback, const char* application,
                                          const char* tableFile, uint16_t flags);
OBTK_API uint16_t OBTKREALDESTROYSESSION(OBTKSESSION session);
OBTK_API uint16_t OBTKSESSIONPROPERTYSET(OBTKSESSION session, ObtkPropRecord* list);
OBTK_API uint16_t OBTKSETSESSIONLONGPROPERTY(OBTKSESSION session, ObtkPropertyId id, uint32_t value);
OBTK_API uint16_t OBTKERROR(OBTKSESSION session);

// Classes, filters and file formats. Names copied into buffers are cut at
// 79 characters; extensions and menu texts as each entry says.
OBTK_API uint16_t OBTKENUMCLASSES(OBTKSESSION session, OBTKCLASS* cursor);
OBTK_API uint16_t OBTKENUMFILTERS(OBTKSESSION session, OBTKFILTER* cursor);
OBTK_API uint16_t OBTKENUMFILEFORMATS(OBTKSESSION session, char* extension);
OBTK_API uint16_t OBTKCLASSNAME(OBTKCLASS entry, char* buffer);
OBTK_API uint16_t OBTKFILTERNAME(OBTKFILTER entry, char* buffer);
OBTK_API const char* OBTKCLASSDESCRIPTION(OBTKCLASS entry);
OBTK_API const char* OBTKFILTERDESCRIPTION(OBTKFILTER entry);
OBTK_API const char* OBTKCLASSFORMAT(OBTKCLASS entry);
OBTK_API const char* OBTKFILTERFORMAT(OBTKFILTER entry);
OBTK_API uint16_t OBTKFILEFORMATDESCRIPTION(OBTKSESSION session, const char* extension, char* buffer);
OBTK_API uint16_t OBTKFILEFORMATFILEEXTENSION(OBTKSESSION session, const char* extension, char* buffer);
OBTK_API OBTKCLASS OBTKGETCLASSWITHNAME(OBTKSESSION session, const char* name);
OBTK_API OBTKFILTER OBTKGETFILTERWITHNAME(OBTKSESSION session, const char* name);
OBTK_API uint16_t OBTKCLASSPROPERTY(OBTKCLASS entry, ObtkPropRecord* list);
OBTK_API uint16_t OBTKCLASSPROPERTYSET(OBTKCLASS entry, ObtkPropRecord* list);
OBTK_API int32_t OBTKGETCLASSLONGPROPERTY(OBTKCLASS entry, ObtkPropertyId id);
OBTK_API uint16_t OBTKSETCLASSLONGPROPERTY(OBTKCLASS entry, ObtkPropertyId id, uint32_t value);
OBTK_API uint16_t OBTKISCLIPFORMAT(OBTKSESSION session, const char* formatName);
OBTK_API uint16_t OBTKGETCAPABILITIES(OBTKCLASS entry);

// Instances.
OBTK_API OBTKINSTANCE OBTKCREATENEW(OBTKSESSION session, OBTKCLASS entry);
OBTK_API OBTKINSTANCE OBTKCREATEFROMFILE(OBTKSESSION session, const char* fileName, const char* keptName);
OBTK_API OBTKINSTANCE OBTKCREATEFROMCLIPBOARD(OBTKSESSION session, const char* text);
OBTK_API OBTKINSTANCE OBTKCREATEFROMOLESTREAM(OBTKSESSION session, ObtkOleStream* stream);
OBTK_API OBTKINSTANCE OBTKCREATELINKFROMCLIPBOARD(OBTKSESSION session, const char* text);
OBTK_API OBTKINSTANCE OBTKCREATENEWLINK(OBTKSESSION session, const char* text1, const char* text2,
                                        const char* text3, const char* text4);
OBTK_API OBTKINSTANCE OBTKCREATEFROMBENTO(OBTKSESSION session, void* container, void* object);
OBTK_API OBTKINSTANCE OBTKCREATEFROMSCRIBO30STREAM(OBTKSESSION session, const char* name, const void* data,
                                                   uint32_t dataSize, const void* filterContext,
                                                   uint32_t filterContextSize);
OBTK_API uint16_t OBTKACTIVATE(OBTKINSTANCE instance);
OBTK_API uint16_t OBTKOPEN(OBTKINSTANCE instance, uint16_t word1, uint16_t word2);
OBTK_API uint16_t OBTKCLOSE(OBTKINSTANCE instance);
OBTK_API uint16_t OBTKTERMINATE(OBTKINSTANCE instance);
OBTK_API uint16_t OBTKDESTROYINSTANCE(OBTKINSTANCE instance);
OBTK_API OBTKINSTANCE OBTKCLONE(OBTKINSTANCE instance);
OBTK_API uint16_t OBTKUPDATE(OBTKINSTANCE instance);
OBTK_API uint16_t OBTKUNLINK(OBTKINSTANCE instance);
OBTK_API OBTKCLASS OBTKINSTANCEGETCLASS(OBTKINSTANCE instance);
OBTK_API uint16_t OBTKCONNECTEDTOSERVER(OBTKINSTANCE instance);
OBTK_API uint16_t OBTKCOPYTOCLIPBOARD(OBTKINSTANCE instance);
OBTK_API uint16_t OBTKREMOVEDEPENDENCYONHOST(OBTKINSTANCE instance);
OBTK_API uint16_t OBTKSAVETOFILE(OBTKINSTANCE instance, const char* fileName);
OBTK_API uint32_t OBTKGETCONTEXTSIZE(OBTKINSTANCE instance);
OBTK_API uint16_t OBTKGETCONTEXT(OBTKINSTANCE instance, void* buffer, uint32_t size);
OBTK_API uint32_t OBTKGETFILTERCONTEXTSIZE(OBTKINSTANCE instance);
OBTK_API uint16_t OBTKGETFILTERCONTEXT(OBTKINSTANCE instance, void* buffer, uint32_t size);
OBTK_API void* OBTKEXTRALOCK(OBTKINSTANCE instance);
OBTK_API uint16_t OBTKEXTRAUNLOCK(OBTKINSTANCE instance);
OBTK_API uint16_t OBTKINSTANCEPROPERTY(OBTKINSTANCE instance, ObtkPropRecord* list);
OBTK_API uint16_t OBTKINSTANCEPROPERTYSET(OBTKINSTANCE instance, ObtkPropRecord* list);
OBTK_API int32_t OBTKGETINSTANCELONGPROPERTY(OBTKINSTANCE instance, ObtkPropertyId id);
OBTK_API uint16_t OBTKSETINSTANCELONGPROPERTY(OBTKINSTANCE instance, ObtkPropertyId id, uint32_t value);

// Geometry and painting.
OBTK_API uint16_t OBTKPAINT(OBTKINSTANCE instance, ObtkRect16* area, uint16_t phase);
OBTK_API uint16_t OBTKSIZE(OBTKINSTANCE instance, int16_t* width, int16_t* height);
OBTK_API uint16_t OBTKSETSCALING(OBTKINSTANCE instance, int16_t horizontal, int16_t vertical);
OBTK_API uint16_t OBTKSTARTCROPPING(OBTKINSTANCE instance);
OBTK_API uint16_t OBTKSTOPCROPPING(OBTKINSTANCE instance);
OBTK_API int16_t OBTKGETRECTANGLE(const ObtkRect16* rect, int16_t* left, int16_t* top, int16_t* right,
                                  int16_t* bottom);
OBTK_API int16_t OBTKSETRECTANGLE(ObtkRect16* rect, int16_t left, int16_t top, int16_t right, int16_t bottom);
OBTK_API int16_t OBTKGETPOINT(const ObtkPoint16* point, int16_t* x, int16_t* y);
OBTK_API int16_t OBTKSETPOINT(ObtkPoint16* point, int16_t x, int16_t y);

// OLE 1 documents.
// OBTKDOCOPEN answers the client document's handle (0 on failure); the
// others answer 1.
OBTK_API uint32_t OBTKDOCOPEN(OBTKSESSION session, const char* application, const char* document);
OBTK_API uint16_t OBTKDOCREVERT(OBTKSESSION session, uint32_t document);
OBTK_API uint16_t OBTKDOCSAVE(OBTKSESSION session, uint32_t document);
OBTK_API uint16_t OBTKDOCRENAME(OBTKSESSION session, uint32_t document, const char* name);
OBTK_API uint16_t OBTKDOCCLOSE(OBTKSESSION session, uint32_t document);

// Storage.
OBTK_API uint16_t OBTKSAVETOBENTO(OBTKINSTANCE instance, void* container, void* object);
OBTK_API uint16_t OBTKSAVEDATATOSCRIBO30STREAM(OBTKINSTANCE instance);

// Menus and messages.
// A menu request of a server (OBTKDEFAULTMENUMESSAGEHANDLER). Item kinds: 1
// a popup of the menu bar, 256 and 259 a string item, 257 a popup of the
// given menu, 258 a separator; others are the host's own. The handle is the
// command id, or the popup (0: make one) for kinds 1 and 257.
struct ObtkMenuRequest {
  uint16_t itemKind;
  uint16_t idOrPopup;
  const char* text;
  uint16_t menu;
};
enum : uint16_t {
  kObtkMenuBarPopup = 1,
  kObtkMenuString = 256,
  kObtkMenuPopup = 257,
  kObtkMenuSeparator = 258,
  kObtkMenuString2 = 259,
};
// Request types of the menu handler.
enum : uint32_t {
  kObtkMenuInsert = 1,
  kObtkMenuEnable = 2,
  kObtkMenuDisable = 3,
  kObtkMenuCheck = 4,
  kObtkMenuUncheck = 5,
  kObtkMenuRemove = 6,
  kObtkMenuRename = 7,
};
// The host's own insert and remove for item kinds the handler does not know.
using ObtkMenuInsertFn = uint32_t (*)(uint16_t itemKind, const char* text, uint16_t id);
using ObtkMenuRemoveFn = uint32_t (*)(uint16_t itemKind, uint16_t id);
// Requests of OBTKDEFAULTMESSAGEHANDLER beside those the manager sends.
enum : int16_t {
  kObtkRequestStopCropping = -39,
  kObtkRequestStartCropping = -38,
  kObtkRequestSetProperty28 = -5,
};
OBTK_API uint16_t OBTKENUMMENUCHOICES(OBTKSESSION session, OBTKCLASS* cursor);
OBTK_API uint16_t OBTKCLASSMENUTEXT(OBTKCLASS entry, char* buffer);
OBTK_API uint32_t OBTKDEFAULTMENUMESSAGEHANDLER(OBTKINSTANCE instance, uint32_t type, void* request, HWND window,
                                                HMENU menuBar, HMENU before, FARPROC insert, FARPROC remove,
                                                uint16_t word1, uint16_t word2);
OBTK_API uint16_t OBTKDEFAULTMESSAGEHANDLER(OBTKINSTANCE instance, int16_t request, intptr_t a, intptr_t b);
OBTK_API int32_t OBTKMESSAGE(OBTKINSTANCE instance, const MSG* message);
OBTK_API uint16_t OBTKISCLIPAVAILABLE(OBTKSESSION session);
OBTK_API uint16_t OBTKISLINKAVAILABLE(OBTKSESSION session);
