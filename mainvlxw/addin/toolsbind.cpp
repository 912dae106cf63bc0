// The tools manager binding. The program does not import Z5WTLS02: the
// first embedded-object operation loads it from the program directory,
// binds its entries by name and opens the one session (with the host's
// callbacks) and the one client document the whole program shares. The
// host keeps two object references of its own: the object open for
// editing and the active object.
//
// The manager's property records are 32 bits wide where they carry a
// pointer, so a pointer the host hands over travels as one of the
// manager's far references (its OBTKFARREF entry); the object and class
// handles the rest of the program keeps are far references too.
#include <win/dialogs.h>
#include <win/gdi.h>
#include <win/kernel.h>
#include <win/user.h>

#include <cstddef>
#include <cstdio>
#include <cstring>

#include "chartpaste.h"
#include "displayer.h"
#include "events.h"
#include "mbcs.h"
#include "openfile.h"
#include "pathobj.h"
#include "ritext.h"
#include "shell.h"
#include "toolsbind.h"
#include "viewkeys.h"
#include "z5wtls02.h"

namespace {

// sizeof counts the terminating zero here, which gives the path buffer in ToolsManagerLoad its
// room for the end of the string.
constexpr char kLibraryFile[] = "Z5WTLS02.DLL";
constexpr char kApplicationName[] = "Tarso Velox";
constexpr char kTableFile[] = "vlxw.tbl";
constexpr char kSessionIdentity[] = "ObtkSession";
constexpr char kObjectType[] = "OLE";
constexpr uint16_t kSessionFlags = 2;          // the OLE 1 servers only, no tools settings file
constexpr uint32_t kSessionNameValue = 7;      // session property 1
constexpr uint32_t kSessionExtraBytes = 4;     // session property 2: the host words of an object
constexpr uint16_t kTextUntitled = 3387;
// Bytes of ANSI text without the terminator; the name buffers are declared one byte larger.
constexpr int kDocumentNameBytes = 40;
constexpr uint16_t kEventToolsObjectClosed = 763;
constexpr uint16_t kEmbedKinds = 3;            // embedded and linked objects
constexpr uint16_t kActionRefresh = 1, kActionRemove = 2;
constexpr uint16_t kModeBusy = 0x80, kModeRestored = 0x40;

// Notification codes of the manager.
enum : int16_t {
  kNotifyWaitEnded = -46,
  kNotifyWaitBegins = -45,
  kNotifyPoint = -37,
  kNotifyRoutines = -22,
  kNotifyDeactivated = -6,
  kNotifyRectangle = -4,
  kNotifyOpen = -3,
  kNotifyClosed = -2,
  kNotifyGone = -1,
};

// Instance property ids the host sets.
enum : uint16_t {
  kPropType = 0xF000,
  kPropRectangle = 0xF001,
  kPropExtent = 0xF005,
  kPropPoint = 0xF007,
  kPropReferenceDc = 0xF009,
  kPropDrawingDc = 0xF00A,
  kPropHostWord = 0xF00B,
  kPropDeviceWindow = 0xF00C,
  kPropWindow = 0xF00D,
  kPropLinkMode = 0xF010,
  kPropDocument = 0xF011,
  kPropNewObject = 0xF019,
};
// The manager's link values differ from the mode numbers the program passes in: mode 2 becomes 0
// here, and other modes become 2.
constexpr uint32_t kLinkAutomatic = 0, kLinkOnRequest = 2;
constexpr uint16_t kModeAutomatic = 2;

// The entries, in binding order; all must be there.
#define TOOLS_ENTRIES(X)                                                                                            \
  X(OBTKREALCREATESESSION) X(OBTKREALDESTROYSESSION) X(OBTKSESSIONPROPERTYSET) X(OBTKCREATENEW)                    \
  X(OBTKCREATEFROMFILE) X(OBTKCREATEFROMCLIPBOARD) X(OBTKCREATELINKFROMCLIPBOARD) X(OBTKCREATENEWLINK)            \
  X(OBTKCREATEFROMBENTO) X(OBTKACTIVATE) X(OBTKPAINT) X(OBTKINSTANCEPROPERTYSET) X(OBTKINSTANCEPROPERTY)          \
  X(OBTKCLASSPROPERTYSET) X(OBTKCLASSPROPERTY) X(OBTKERROR) X(OBTKENUMCLASSES) X(OBTKENUMFILTERS)                  \
  X(OBTKENUMFILEFORMATS) X(OBTKCLASSDESCRIPTION) X(OBTKFILTERDESCRIPTION) X(OBTKCLASSFORMAT) X(OBTKFILTERFORMAT)  \
  X(OBTKFILEFORMATDESCRIPTION) X(OBTKFILEFORMATFILEEXTENSION) X(OBTKOPEN) X(OBTKCLOSE)                             \
  X(OBTKDEFAULTMENUMESSAGEHANDLER) X(OBTKDEFAULTMESSAGEHANDLER) X(OBTKMESSAGE) X(OBTKDESTROYINSTANCE)              \
  X(OBTKTERMINATE) X(OBTKEXTRALOCK) X(OBTKEXTRAUNLOCK) X(OBTKSTARTCROPPING) X(OBTKSTOPCROPPING)                    \
  X(OBTKGETCAPABILITIES) X(OBTKGETRECTANGLE) X(OBTKSETRECTANGLE) X(OBTKGETPOINT) X(OBTKSETPOINT) X(OBTKSIZE)       \
  X(OBTKSETINSTANCELONGPROPERTY) X(OBTKGETINSTANCELONGPROPERTY) X(OBTKSETCLASSLONGPROPERTY)                        \
  X(OBTKGETCLASSLONGPROPERTY) X(OBTKSETSESSIONLONGPROPERTY) X(OBTKSETSCALING) X(OBTKENUMMENUCHOICES)              \
  X(OBTKCLASSMENUTEXT) X(OBTKCLASSNAME) X(OBTKFILTERNAME) X(OBTKGETCLASSWITHNAME) X(OBTKGETFILTERWITHNAME)         \
  X(OBTKISCLIPFORMAT) X(OBTKISCLIPAVAILABLE) X(OBTKISLINKAVAILABLE) X(OBTKGETCONTEXTSIZE) X(OBTKGETCONTEXT)        \
  X(OBTKGETFILTERCONTEXTSIZE) X(OBTKGETFILTERCONTEXT) X(OBTKSAVETOBENTO) X(OBTKCREATEFROMOLESTREAM) X(OBTKUPDATE)  \
  X(OBTKUNLINK) X(OBTKINSTANCEGETCLASS) X(OBTKDOCOPEN) X(OBTKDOCREVERT) X(OBTKDOCSAVE) X(OBTKDOCRENAME)            \
  X(OBTKDOCCLOSE) X(OBTKCOPYTOCLIPBOARD) X(OBTKCLONE) X(OBTKREMOVEDEPENDENCYONHOST) X(OBTKSAVETOFILE)              \
  X(OBTKCONNECTEDTOSERVER)                                                                                          \
  /* the far references of the property records */                                                                \
  X(OBTKFARREF) X(OBTKNEARPOINTER)

// One typed function pointer per entry, in list order. BindToolsManager fills it as a block of
// pointers and ToolsHostEntry reads it as an array, so nothing but entries may be added to it.
struct EntryTable {
#define TOOLS_SLOT(name) decltype(&::name) name;
  TOOLS_ENTRIES(TOOLS_SLOT)
#undef TOOLS_SLOT
};

// The same list as text, so index i here and slot i of EntryTable name the same entry.
constexpr const char* kEntryNames[] = {
#define TOOLS_NAME(name) #name,
    TOOLS_ENTRIES(TOOLS_NAME)
#undef TOOLS_NAME
};
constexpr size_t kEntryCount = sizeof kEntryNames / sizeof kEntryNames[0];
static_assert(kEntryCount == 76 + 2, "the manager's 76 entries and its two far-reference entries");
// Copying a plain pointer array over the table works only while it has no padding and no extra
// member.
static_assert(sizeof(EntryTable) == kEntryCount * sizeof(void*));

// Request -22 numbers the routines from 1, so id n sits in callbacks[n - 1]; ids above 14 are
// answered with null.
constexpr int kHostRoutines = 14;

// The state shared by the functions below and by the manager's notifications. The texts, the
// document link and the callbacks live here rather than on a stack because their addresses are
// handed to the manager.
struct ToolsHost {
  HINSTANCE module = 0;
  OBTKSESSION session = nullptr;
  uint32_t document = 0;
  HWND window = 0;
  char application[sizeof kApplicationName] = "";
  char documentName[kDocumentNameBytes + 1] = "";
  // Property 0xF011: the client document (the manager reads its names
  // only where they are given).
  ObtkLinkValue documentLink{};
  // Far references, 0 for none. The two are independent: ToolsObjectOpen sets the open object
  // alone, ToolsObjectCreateNew sets both.
  uint32_t openObject = 0;
  uint32_t activeObject = 0;
  // The low byte of what ModeIndicatorSet answered when a wait began, kept until the wait ends.
  uint8_t savedMode = 0;
  // Written by keepExtent, zeroed by ToolsObjectCreateNew and read through ToolsHostState.
  int16_t lastWidth = 0, lastHeight = 0;
  uint16_t hostWord = 0;
  void* callbacks[kHostRoutines] = {};
  ObtkHostCallback notify = nullptr;
  EntryTable e{};
};
ToolsHost g;

// The routines of request -22: ids 1 to 6 do nothing, 13 answers 1 and
// 14 lets the messages through once; ids 7 to 12 (memory) the manager
// keeps its own.
int32_t HostNothing(void*) { return 0; }
uint16_t HostIdle(void*) { return 1; }
uint16_t HostWaitStep(void*) { return static_cast<uint16_t>(YieldLoop(0, 1)); }

// What the manager reports of a refused call: nothing is shown, the
// operation's own answer tells the caller.
void ToolsErrorShow(HWND, uint16_t) {}
// Reads the session's error after a refused call. It needs a session and a bound table, so it has
// to run before ToolsSessionEnd or releaseLibrary clears them.
void dropError() {
  if (g.session != nullptr && g.e.OBTKERROR != nullptr) ToolsErrorShow(g.window, g.e.OBTKERROR(g.session));
}

// Null maps to 0 and back, so 0 can stand for "no object" throughout. Other values go through the
// manager's entries, so the table must be bound before these helpers are used.
uint32_t refOf(const void* pointer) { return pointer != nullptr ? g.e.OBTKFARREF(pointer) : 0; }
OBTKINSTANCE instanceOf(uint32_t object) {
  return object != 0 ? static_cast<OBTKINSTANCE>(g.e.OBTKNEARPOINTER(object)) : nullptr;
}
OBTKCLASS classOf(uint32_t cls) { return cls != 0 ? static_cast<OBTKCLASS>(g.e.OBTKNEARPOINTER(cls)) : nullptr; }

// For operations that may start the manager, such as creating an object; those that take an
// existing handle test live() instead and do not load anything.
bool ensureLoaded() { return ToolsManagerLoad() != 0; }
// An object handle is one of the session's: without a session there is
// nothing to load the manager for (a release after the end would bring the
// library back only to refuse the handle).
bool live(uint32_t object) { return object != 0 && g.session != nullptr; }

// The list must end with a record of id 0. What its far references point to belongs to the caller
// and must be valid during the call.
bool setProperties(uint32_t object, ObtkPropRecord* list) {
  if (g.e.OBTKINSTANCEPROPERTYSET(instanceOf(object), list) != 0) return true;
  dropError();
  return false;
}

bool setLong(uint32_t object, uint16_t id, uint32_t value) {
  if (g.e.OBTKSETINSTANCELONGPROPERTY(instanceOf(object), id, value) != 0) return true;
  dropError();
  return false;
}

// Both properties get a reference to the same rectangle. The caller picks their order: fitting and
// painting give the extent first, ToolsObjectSetRect the rectangle.
bool setRectangle(uint32_t object, uint16_t first, uint16_t second, const ObtkRect16& rect) {
  const uint32_t ref = refOf(&rect);
  ObtkPropRecord list[] = {{first, 0, 0, ref}, {second, 0, 0, ref}, {0, 0, 0, 0}};
  return setProperties(object, list);
}

// Clearing the table along with the handle leaves null entries, which dropError and
// ToolsSessionEnd test for, rather than addresses inside a library that has been freed. A second
// call does nothing more.
void releaseLibrary() {
  if (g.module != 0) FreeLibrary(g.module);
  g.module = 0;
  g.e = EntryTable{};
}

// The size the manager gives the object becomes the last object extent.
void keepExtent(uint32_t object) {
  // Starting from 0 means that a refused call which writes nothing records an extent of 0 by 0
  // rather than the size of an earlier object.
  int16_t width = 0, height = 0;
  if (g.e.OBTKSIZE(instanceOf(object), &width, &height) == 0) dropError();
  g.lastWidth = width;
  g.lastHeight = height;
}

// The active object, before it is closed or destroyed, is updated once and
// stops being the active one.
void updateIfActive(uint32_t object) {
  if (object == 0 || object != g.activeObject) return;
  // Forgotten before the call, so that a notification arriving during the update no longer finds
  // it active and a second pass stops at the test above.
  g.activeObject = 0;
  if (g.e.OBTKUPDATE(instanceOf(object)) == 0) dropError();
}

// Closes the object open for editing, updating it first when it is also
// the active one; both references are forgotten before the manager is
// called, so that a close it reports back finds nothing left to do.
void closeOpenObject() {
  const uint32_t open = g.openObject;
  if (open == 0) return;
  g.openObject = 0;
  updateIfActive(open);
  // Closing with 0 also refits the object, since it stays in the worksheet after editing.
  ToolsObjectClose(open, 0);
}

// A new object from a create entry: marked new and activated; an object
// that cannot be activated is destroyed again.
uint32_t newObject(OBTKINSTANCE instance) {
  // The callers pass the create entry's answer straight in, so its failure is dealt with here for
  // all of them.
  if (instance == nullptr) {
    dropError();
    return 0;
  }
  const uint32_t object = refOf(instance);
  // The flag is set before activation, and a failure of either step ends in the destroy, so the
  // caller gets a working object or 0.
  if (!setLong(object, kPropNewObject, 1) || !ToolsObjectActivate(object)) {
    ToolsObjectDestroy(object);
    return 0;
  }
  return object;
}

// Kinds are the standard clipboard format numbers: 8 gives "CF_DIB", while 1 (text) gives null.
// The link functions pass that null on as the format instead of refusing.
const char* formatName(uint16_t kind) {
  switch (kind) {
    case 8:
      return "CF_DIB";
    case 2:
      return "CF_BITMAP";
    case 3:
      return "CF_METAFILEPICT";
    default:
      return nullptr;
  }
}

uint32_t selectedObject() {
  // Required by the call; its value is not used.
  int exact = 0;
  return SelectedEmbedObjectFind(0, kEmbedKinds, &exact);
}

// Binds all entries or none, then creates the session. While the session is being made the manager
// may already ask for the routines, so g.callbacks must be filled before this is called. On
// failure the library is released here and the caller has nothing to undo.
OBTKSESSION BindToolsManager(ObtkHostCallback notify, const char* application, const char* table, HINSTANCE module,
                             uint16_t flags) {
  // Collected in a local array first, so g.e is not left half filled when a name is not found.
  void* slots[kEntryCount];
  for (size_t i = 0; i < kEntryCount; ++i) {
    slots[i] = reinterpret_cast<void*>(GetProcAddress(module, kEntryNames[i]));
    if (slots[i] == nullptr) {
      releaseLibrary();
      return nullptr;
    }
  }
  // This must come before the create call, which is itself made through the table.
  std::memcpy(&g.e, slots, sizeof slots);
  OBTKSESSION session = g.e.OBTKREALCREATESESSION(notify, application, table, flags);
  if (session == nullptr) releaseLibrary();
  return session;
}

// Takes the program's own text and keeps at most 40 bytes of ANSI. The terminator is forced at
// byte 40, so the name is closed however long the text was.
void documentNameSet(const char* name) {
  char ansi[kDocumentNameBytes + 1] = "";
  TextMbcsToAnsi(name, ansi, sizeof ansi);
  ansi[kDocumentNameBytes] = '\0';
  std::memcpy(g.documentName, ansi, sizeof ansi);
}

}  // namespace

// Can be called before any operation: with a session open it answers 1 at once. Otherwise it loads
// the library, fills the routines, binds, sets the session properties and opens the client
// document, in that order. A failed step undoes the earlier ones, so the next call starts afresh.
int ToolsManagerLoad() {
  if (g.session != nullptr) return 1;
  g.window = g_frameHandles.frame;
  char path[kDirText + sizeof kLibraryFile];
  // No separator is added, so the program directory text must already end in a backslash.
  std::snprintf(path, sizeof path, "%s%s", ProgramDirText, kLibraryFile);
  // Keeps the system from showing its own message box when the library is not found; the previous
  // mode is put back right after the load.
  const UINT mode = SetErrorMode(SEM_NOOPENFILEERRORBOX);
  const HINSTANCE module = LoadLibrary(path);
  SetErrorMode(mode);
  // LoadLibrary answers an error code below 32 instead of a handle. g.module is still 0 then, so
  // there is nothing to free.
  if (static_cast<uint16_t>(module) < 32) return 0;
  g.module = module;

  // Filled before binding, because request -22 can come while the session is being created.
  for (int id = 1; id <= 6; ++id) g.callbacks[id - 1] = reinterpret_cast<void*>(&HostNothing);
  for (int id = 7; id <= 12; ++id) g.callbacks[id - 1] = nullptr;
  g.callbacks[12] = reinterpret_cast<void*>(&HostIdle);
  g.callbacks[13] = reinterpret_cast<void*>(&HostWaitStep);
  g.notify = &ToolsHostNotify;
  std::memcpy(g.application, kApplicationName, sizeof kApplicationName);

  g.session = BindToolsManager(g.notify, g.application, kTableFile, module, kSessionFlags);
  // BindToolsManager has already released the library here.
  if (g.session == nullptr) return 0;

  // The identity is text and travels as a far reference; the other two records carry plain
  // numbers.
  ObtkPropRecord properties[] = {{kObtkSessionIdentity, 0, 0, refOf(kSessionIdentity)},
                                 {kObtkSessionName, 0, 0, kSessionNameValue},
                                 {kObtkSessionExtraSize, 0, 0, kSessionExtraBytes},
                                 {0, 0, 0, 0}};
  // If the properties are refused or the document does not open, control falls through to the
  // common cleanup below.
  if (g.e.OBTKSESSIONPROPERTYSET(g.session, properties) != 0) {
    char untitled[kDocumentNameBytes + 1] = "";
    MessageText(kTextUntitled, untitled, sizeof untitled);
    documentNameSet(untitled);
    g.document = g.e.OBTKDOCOPEN(g.session, g.application, g.documentName);
    if (g.document != 0) {
      // ToolsObjectActivate passes this link's address for each object, so it must be filled
      // before the first activation.
      g.documentLink = ObtkLinkValue{g.document, nullptr, nullptr};
      return 1;
    }
  }
  // The error is read first, since ending the session clears the entry it is read through.
  dropError();
  ToolsSessionEnd(g.session);
  return 0;
}

// Closes the document, destroys the session, resets the state and frees the library, in this order
// because the first two steps call into the library. The answer is the manager's for the destroy,
// or 0 when there was nothing to destroy.
int ToolsSessionEnd(ObtkSessionRec* session) {
  int answer = 0;
  if (session != nullptr && g.e.OBTKREALDESTROYSESSION != nullptr) {
    // The client document goes with the session, so that no document of
    // ours outlives it in the OLE client library.
    if (session == g.session && g.document != 0 && g.e.OBTKDOCCLOSE(session, g.document) == 0) dropError();
    answer = g.e.OBTKREALDESTROYSESSION(session);
  }
  if (session == g.session) {
    // With the session null, live() refuses object handles still held elsewhere in the program, so
    // a late close or destroy ends harmlessly with 0.
    g.session = nullptr;
    g.document = 0;
    g.openObject = g.activeObject = 0;
  }
  releaseLibrary();
  return answer;
}

void ToolsShutdown() {
  if (g.session == nullptr) return;
  // The destroy updates the open object first when it is the active one.
  if (g.openObject != 0) ToolsObjectDestroy(g.openObject);
  ToolsSessionEnd(g.session);
}

// Gives the client document the name of the current file, or the untitled text when there is none.
// It runs before an object is created, linked or opened; those callers ignore the answer, so a
// refused rename does not stop them.
int ToolsDocRename() {
  if (!ensureLoaded()) return 0;
  char name[kDocumentNameBytes + 1] = "";
  if (FileNameText(static_cast<int16_t>(CurrentFileId()), kPartNameExt, 0, name, sizeof name) <= 0)
    MessageText(kTextUntitled, name, sizeof name);
  documentNameSet(name);
  if (g.e.OBTKDOCRENAME(g.session, g.document, g.documentName) != 0) return 1;
  dropError();
  return 0;
}

uint32_t ToolsObjectCreateNew(uint32_t objectClass) {
  if (!ensureLoaded()) return 0;
  closeOpenObject();
  // closeOpenObject drops the active reference only when it is also the open object; this clears
  // it in the other case too.
  g.openObject = g.activeObject = 0;
  ToolsDocRename();
  const uint32_t object = newObject(g.e.OBTKCREATENEW(g.session, classOf(objectClass)));
  if (object == 0) return 0;
  // Recorded as both, so the next closeOpenObject first updates and then closes it.
  g.openObject = g.activeObject = object;
  g.lastWidth = g.lastHeight = 0;
  return object;
}

uint32_t ToolsObjectFromBento(void* container, void* stored) {
  if (!ensureLoaded()) return 0;
  OBTKINSTANCE instance = g.e.OBTKCREATEFROMBENTO(g.session, container, stored);
  if (instance == nullptr) {
    dropError();
    return 0;
  }
  // A stored object stays with the worksheet even when its server cannot
  // be started now: dropping it would lose it at the next save.
  const uint32_t object = refOf(instance);
  // The activation's answer is ignored, and the object is returned whether or not its server could
  // be reached.
  if (g.e.OBTKREMOVEDEPENDENCYONHOST(instance) != 0 && setLong(object, kPropNewObject, 1))
    ToolsObjectActivate(object);
  return object;
}

uint32_t ToolsObjectFromOleStream(void* stream) {
  if (!ensureLoaded()) return 0;
  OBTKINSTANCE instance = g.e.OBTKCREATEFROMOLESTREAM(g.session, static_cast<ObtkOleStream*>(stream));
  if (instance == nullptr) {
    dropError();
    return 0;
  }
  const uint32_t object = refOf(instance);
  // Unlike in ToolsObjectFromBento, a refusal here does not hold back the activation.
  if (g.e.OBTKREMOVEDEPENDENCYONHOST(instance) == 0) dropError();
  if (setLong(object, kPropNewObject, 1)) ToolsObjectActivate(object);
  keepExtent(object);
  return object;
}

uint32_t ToolsObjectFromClipboard() {
  if (!ensureLoaded() || !OpenClipboard(g.window)) return 0;
  uint32_t object = 0;
  // The clipboard is open from here on, so the paths below must all run down to CloseClipboard;
  // there is no early return.
  if (g.e.OBTKISCLIPAVAILABLE(g.session) != 0) {
    object = newObject(g.e.OBTKCREATEFROMCLIPBOARD(g.session, nullptr));
    if (object != 0) keepExtent(object);
  }
  CloseClipboard();
  return object;
}

uint32_t ToolsLinkFromClipboard(uint16_t formatKind) {
  if (!ensureLoaded()) return 0;
  const char* format = formatName(formatKind);
  if (!OpenClipboard(g.window)) return 0;
  uint32_t object = 0;
  if (g.e.OBTKISLINKAVAILABLE(g.session) != 0) {
    // A null format, from a kind formatName does not know, is passed on as it is.
    object = newObject(g.e.OBTKCREATELINKFROMCLIPBOARD(g.session, format));
    if (object != 0) keepExtent(object);
  }
  CloseClipboard();
  return object;
}

uint32_t ToolsNewLink(const char* application, const char* topic, const char* item, uint16_t formatKind) {
  if (!ensureLoaded()) return 0;
  ToolsDocRename();
  const char* format = formatName(formatKind);
  const uint32_t object = newObject(g.e.OBTKCREATENEWLINK(g.session, application, topic, item, format));
  if (object == 0) return 0;
  // A missing size does not fail the fit; the new link is destroyed only when its rectangle is
  // refused.
  if (!ToolsObjectFitExtent(object, 1)) {
    ToolsObjectDestroy(object);
    return 0;
  }
  keepExtent(object);
  return object;
}

// Sets the drawing properties and then activates, in that order. It is repeated on each open, so
// the object gets the current window and document link.
int ToolsObjectActivate(uint32_t object) {
  if (!live(object)) return 0;
  const uint32_t window = static_cast<uint16_t>(g.window);
  // The zeros replace the device context that an earlier ToolsObjectPaint stored in both
  // properties.
  ObtkPropRecord list[] = {{kPropDrawingDc, 0, 0, 0},
                           {kPropReferenceDc, 0, 0, 0},
                           {kPropHostWord, 0, 0, g.hostWord},
                           {kPropDeviceWindow, 0, 0, window},
                           {kPropWindow, 0, 0, window},
                           {kPropType, 0, 0, refOf(kObjectType)},
                           {kPropDocument, 0, 0, refOf(&g.documentLink)},
                           {0, 0, 0, 0}};
  if (!setProperties(object, list)) return 0;
  if (g.e.OBTKACTIVATE(instanceOf(object)) != 0) return 1;
  dropError();
  return 0;
}

// Resets the host words kept with the object, then sets its extent and rectangle from the size the
// manager reports. With a size of 1440 by 720 both become 0, 0, 1440, 720.
int ToolsObjectFitExtent(uint32_t object, int reset) {
  if (!live(object)) return 0;
  OBTKINSTANCE instance = instanceOf(object);
  if (auto* words = static_cast<uint8_t*>(g.e.OBTKEXTRALOCK(instance))) {
    const uint16_t placed = 0, never = 0xFFFF;
    // The two 16-bit words fill exactly the 4 extra bytes requested as a session property; a third
    // would need kSessionExtraBytes raised.
    std::memcpy(words, &placed, sizeof placed);
    if (reset) std::memcpy(words + 2, &never, sizeof never);
    g.e.OBTKEXTRAUNLOCK(instance);
  } else {
    dropError();
  }
  int16_t width = 0, height = 0;
  if (g.e.OBTKSIZE(instance, &width, &height) == 0) {
    dropError();
    // An object without a size counts as fitted, because callers destroy an object whose fit
    // answers 0.
    return 1;
  }
  const ObtkRect16 rect{0, 0, width, height};
  return setRectangle(object, kPropExtent, kPropRectangle, rect) ? 1 : 0;
}

// Opens an object for editing after closing a different one, so that one object at most is open.
// Opening the same object again does not close it first. After a failed fit the object is
// destroyed and its handle must not be used again.
int ToolsObjectOpen(uint16_t verb, uint32_t object) {
  if (!live(object)) return 0;
  if (g.openObject != 0 && g.openObject != object) closeOpenObject();
  ToolsDocRename();
  if (!ToolsObjectActivate(object)) return 0;
  if (!ToolsObjectFitExtent(object, 1)) {
    ToolsObjectDestroy(object);
    return 0;
  }
  // Set before the call, so that notifications arriving while the server opens see this object as
  // the open one.
  g.openObject = object;
  if (g.e.OBTKOPEN(instanceOf(object), 0, verb) != 0) return 1;
  dropError();
  // Compared again because a notification during the call may have cleared or replaced the
  // reference.
  if (g.openObject == object) g.openObject = 0;
  return 0;
}

// `destroying` is 1 from ToolsObjectDestroy, which skips the refit: it would be wasted, and its
// failure would call the destroy again from inside itself. An answer of 0 can also mean the object
// was destroyed after a failed refit.
int ToolsObjectClose(uint32_t object, int destroying) {
  if (!live(object)) return 0;
  if (g.e.OBTKCLOSE(instanceOf(object)) == 0) {
    dropError();
    return 0;
  }
  // Reached only after the manager accepted the close; a refused one leaves both references as
  // they were.
  if (g.openObject == object) g.openObject = 0;
  if (g.activeObject == object) g.activeObject = 0;
  if (destroying) return 1;
  if (!ToolsObjectFitExtent(object, 1)) {
    ToolsObjectDestroy(object);
    return 0;
  }
  return 1;
}

// Works in a fixed order: forget the open reference, update if active, close, destroy. The update
// has to come while the object still exists.
int ToolsObjectDestroy(uint32_t object) {
  if (!live(object)) return 0;
  if (g.openObject == object) g.openObject = 0;
  updateIfActive(object);
  // A refused close does not stop the destroy, so its answer is ignored.
  ToolsObjectClose(object, 1);
  if (g.e.OBTKDESTROYINSTANCE(instanceOf(object)) != 0) return 1;
  dropError();
  return 0;
}

// Device contexts first, then the rectangle, then the three paint passes, 0 to 2. The first
// refusal ends the painting with 0, even if earlier passes have already drawn.
int ToolsObjectPaint(const ToolsPaintRecord* record) {
  if (record == nullptr || !live(record->object)) return 0;
  const uint32_t object = record->object;
  const uint32_t dc = static_cast<uint16_t>(record->deviceContext);
  ObtkPropRecord devices[] = {{kPropDrawingDc, 0, 0, dc}, {kPropReferenceDc, 0, 0, dc}, {0, 0, 0, 0}};
  if (!setProperties(object, devices)) return 0;
  ObtkRect16 rect{record->left, record->top, record->right, record->bottom};
  if (!setRectangle(object, kPropExtent, kPropRectangle, rect)) return 0;
  for (uint16_t pass = 0; pass <= 2; ++pass) {
    if (g.e.OBTKPAINT(instanceOf(object), &rect, pass) == 0) {
      dropError();
      return 0;
    }
  }
  return 1;
}

int ToolsObjectSetRect(const ToolsRectRecord* record) {
  if (record == nullptr || !live(record->object)) return 0;
  // The record is in device units; DPtoLP converts both corners in place, by the mapping of the
  // record's own device context, before they are narrowed to 16 bits.
  POINT corners[2] = {{record->left, record->top}, {record->right, record->bottom}};
  DPtoLP(record->deviceContext, corners, 2);
  const ObtkRect16 rect{static_cast<int16_t>(corners[0].x), static_cast<int16_t>(corners[0].y),
                        static_cast<int16_t>(corners[1].x), static_cast<int16_t>(corners[1].y)};
  return setRectangle(record->object, kPropRectangle, kPropExtent, rect) ? 1 : 0;
}

int ToolsObjectClearPoint(ToolsPointRecord* record) {
  if (record == nullptr || !live(record->object)) return 0;
  record->x = record->y = 0;
  // The address of the whole record is handed over as the point, so x and y must stay its first
  // two words.
  static_assert(offsetof(ToolsPointRecord, x) == 0 && offsetof(ToolsPointRecord, y) == 2);
  return setLong(record->object, kPropPoint, refOf(record)) ? 1 : 0;
}

// Answers the height and fills the record when one is given. A dead handle gives 0 by 0, so the
// caller's record is not left unset.
int ToolsObjectGetSize(uint32_t object, ToolsSizeRecord* size) {
  int16_t width = 0, height = 0;
  if (live(object) && g.e.OBTKSIZE(instanceOf(object), &width, &height) == 0) dropError();
  if (size != nullptr) {
    size->width = width;
    size->height = height;
  }
  return height;
}

int ToolsObjectSetMode(uint32_t object, uint16_t mode) {
  if (!live(object)) return 0;
  ObtkPropRecord list[] = {{kPropLinkMode, 0, 0, mode == kModeAutomatic ? kLinkAutomatic : kLinkOnRequest},
                           {0, 0, 0, 0}};
  return setProperties(object, list) ? 1 : 0;
}

int ToolsObjectUpdate(uint32_t object) {
  if (!live(object)) return 0;
  // The manager's own answer is passed on, so callers should test for nonzero rather than for 1.
  const uint16_t answer = g.e.OBTKUPDATE(instanceOf(object));
  if (answer == 0) dropError();
  return answer;
}

int ToolsObjectUnlink(uint32_t object) {
  if (!live(object)) return 0;
  if (g.e.OBTKUNLINK(instanceOf(object)) == 0) dropError();
  return 1;
}

int ToolsObjectCopy(uint32_t object) {
  if (!live(object)) return 0;
  // While an object is open for editing, only the selected one may be copied; with none open, any
  // live object may.
  if (object != selectedObject() && g.openObject != 0) return 0;
  if (!OpenClipboard(g.window)) return 0;
  // Empties the clipboard before the copy, so the old contents are gone even when the manager then
  // refuses.
  EmptyClipboard();
  const uint16_t answer = g.e.OBTKCOPYTOCLIPBOARD(instanceOf(object));
  if (answer == 0) dropError();
  CloseClipboard();
  return answer;
}

uint32_t ToolsClassFindByDescription(const char* description) {
  if (description == nullptr || !ensureLoaded()) return 0;
  // A null cursor starts the enumeration and each call moves it on. The first match is returned;
  // case is ignored, so "paintbrush picture" finds "Paintbrush Picture".
  OBTKCLASS cursor = nullptr;
  while (g.e.OBTKENUMCLASSES(g.session, &cursor) != 0 && cursor != nullptr) {
    const char* text = g.e.OBTKCLASSDESCRIPTION(cursor);
    if (text != nullptr && lstrcmpi(text, description) == 0) return refOf(cursor);
  }
  return 0;
}

uint32_t ToolsClassByName(const char* name) {
  if (name == nullptr || !ensureLoaded()) return 0;
  OBTKCLASS cls = g.e.OBTKGETCLASSWITHNAME(g.session, name);
  return cls != nullptr ? refOf(cls) : 0;
}

int ToolsObjectClassName(char* buffer) {
  if (buffer == nullptr || !ensureLoaded()) return 0;
  const uint32_t object = selectedObject();
  if (object == 0) return 0;
  OBTKCLASS cls = g.e.OBTKINSTANCEGETCLASS(instanceOf(object));
  // The entry takes no length, so the caller's buffer must have room for the class name and its
  // terminator.
  if (cls == nullptr || g.e.OBTKCLASSNAME(cls, buffer) == 0) {
    dropError();
    return 0;
  }
  return 1;
}

int ToolsObjectOpenSelected(uint16_t verb) {
  if (!ensureLoaded()) return 0;
  const uint32_t object = selectedObject();
  return object != 0 ? ToolsObjectOpen(verb, object) : 0;
}

uint32_t ActiveToolsObjectGet() { return g.activeObject; }

// The manager's way back into the host, called also from inside the entries this file calls. The
// close, open and destroy functions therefore settle their references around those calls with
// care.
int32_t ToolsHostNotify(void* instance, int16_t code, intptr_t pointer, intptr_t value) {
  if (code == kNotifyRoutines) {
    // Asked while the session is being made as well.
    auto* ids = reinterpret_cast<const uint16_t*>(pointer);
    auto* out = reinterpret_cast<void**>(value);
    if (ids == nullptr || out == nullptr) return 1;
    // The ids end with 0 and the answers go to the same positions: ids 1, 7, 13, 0 give
    // HostNothing, null and HostIdle. The closing 0 gets no answer.
    for (size_t k = 0; ids[k] != 0; ++k)
      out[k] = ids[k] >= 1 && ids[k] <= kHostRoutines ? g.callbacks[ids[k] - 1] : nullptr;
    return 1;
  }
  // The remaining codes work on objects and need the finished session; while it is still being
  // created they are answered with 0.
  if (g.session == nullptr) return 0;
  const uint32_t object = refOf(instance);
  switch (code) {
    case kNotifyWaitEnded:
      // Puts the mode from before the wait back with the restored bit added: a saved 0x05 is set
      // as 0x45.
      ModeIndicatorSet(static_cast<uint16_t>(g.savedMode | kModeRestored));
      return 1;
    case kNotifyWaitBegins:
      g.savedMode = static_cast<uint8_t>(ModeIndicatorSet(kModeBusy) & 0xFF);
      return 1;
    case kNotifyPoint:
    case kNotifyRectangle:
      setLong(object, code == kNotifyPoint ? kPropPoint : kPropRectangle, refOf(reinterpret_cast<const void*>(value)));
      // The whole frame window is redrawn, but only when the manager passes a nonzero pointer
      // argument.
      if (pointer != 0 && g.window != 0) InvalidateRect(g.window, nullptr, TRUE);
      return 1;
    case kNotifyDeactivated:
      EmbedObjectAction(kActionRefresh, object);
      if (g.activeObject == object) g.activeObject = 0;
      return 1;
    case kNotifyOpen:
      // Opens with verb 0, taking the same path as an open from the program, including the close
      // of another open object.
      return ToolsObjectOpen(0, object);
    case kNotifyClosed: {
      const int closed = ToolsObjectClose(object, 0);
      struct {
        uint32_t object;
        int16_t code;
      } args{object, code};
      // Raised whether or not the close succeeded; the event carries its result with the object
      // and the code.
      RaiseEventAfter(kEventToolsObjectClosed, closed, &args);
      return closed;
    }
    case kNotifyGone:
      EmbedObjectAction(kActionRemove, object);
      // The references are just cleared; no update, close or destroy goes to the manager for this
      // object.
      if (g.openObject == object) g.openObject = 0;
      if (g.activeObject == object) g.activeObject = 0;
      return 1;
    default:
      return 0;
  }
}

// Reports the state as it is and does not load the manager, so before the first operation the
// module, session and document are all zero.
ToolsHostView ToolsHostState() {
  return ToolsHostView{static_cast<uint16_t>(g.module), g.session, g.document, g.openObject, g.activeObject,
                       g.lastWidth, g.lastHeight, g.documentName};
}

void* ToolsHostEntry(const char* name) {
  if (name == nullptr || g.module == 0) return nullptr;
  // The table is read as an array, with the index found in kEntryNames; this relies on both
  // keeping the list's order.
  const void* const* slots = reinterpret_cast<const void* const*>(&g.e);
  for (size_t i = 0; i < kEntryCount; ++i)
    if (std::strcmp(kEntryNames[i], name) == 0) return const_cast<void*>(slots[i]);
  return nullptr;
}
