// The add-in manager: records, the tool table, the driver record and the
// binding of the add-in interface library, attaching tools and loading
// add-in files, and the manager's messages.
#include "addinmgr.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <new>

#include <win/dos.h>

#include "addinentry.h"
#include "addinhost.h"
#include "addinparse.h"
#include "addinsvc.h"
#include "cmdstack.h"
#include "error.h"
#include "hostgate.h"
#include "hostmodule.h"
#include "intl.h"
#include "msgnum.h"
#include "openfile.h"
#include "ritext.h"
#include "settings.h"
#include "neighbours.h"
#include "shell.h"
#include "startup_internal.h"

namespace {

// Keeps the list of add-in records and the table of built-in tools, binds the interface library on
// demand, and loads, starts and removes add-ins through it or as host modules. The state is shared
// in g_driver, whose address goes to the library's entries, and in g_flags, which tells whether
// that record is prepared, the manager enabled and the driver open. DriverBind has to succeed
// before a library entry is called. AddinLoad leaves its record in the run stack's entry, where
// AddinRunInit, AddinRunEnd and AddinRemoveCurrent pick it up. AddinError and AddinStatusMessage
// turn failure codes into a message.
constexpr uint16_t kDriverTextFirst = 4538;
constexpr uint16_t kVersionTextA = 4064, kVersionTextB = 6920;
constexpr uint16_t kQualifierOpen = 5142, kQualifierClose = 5143;
constexpr uint16_t kExtensionText = 3351;
constexpr char kManagerTexts[] = "ZKVADDIN.RI";
constexpr uint16_t kMarkText = 1;
constexpr int kLoadOutOfMemory = 18;

// Manager codes that have a message context of their own; the context is
// the manager message of the same low byte.
constexpr uint16_t kCodesWithContext[] = {5, 7, 8, 9, 10, 11, 13, 15};
bool hasContext(int code) {
  for (uint16_t c : kCodesWithContext)
    if (c == code) return true;
  return false;
}
// Works on the low byte: 9733 has 5, which is in the list, and gives 9733; 9734 has 6, which is
// not, and gives 0. A bare 5 gives 9733 as well.
uint16_t contextOf(int code) { return hasContext(code & 0xFF) ? static_cast<uint16_t>(9728 + (code & 0xFF)) : 0; }

ToolDescriptor g_tools[kToolCount];

// The fixed part of a tool, copied into its ToolDescriptor by ToolTableReset. A null init means
// the tool has nothing to register at start-up.
struct ToolRow {
  const char* name;
  const char* library;
  bool atStartup;
  bool throughInterface;
  int (*init)(ToolDescriptor*);
  uint16_t textId;
};
// ToolTableReset links the descriptors in this order, so name searches and the start-up walk
// follow it, and the first row is treated apart there.
const ToolRow kToolRows[kToolCount] = {
    {"VW3PlusTranslate", "Z5TVW3PR.DLL", false, false, nullptr, 42},
    {"Tutorial", "Z5TTUT.DLL", false, false, nullptr, 38},
    {"Auditor", "ZKVAUD.DLL", false, false, nullptr, 34},
    {"Spell", "Z5TSPL.DLL", false, false, nullptr, 33},
    {"DQA", "Z5WDQA.DLL", true, false, nullptr, 41},
    {"Solver", "Z5TSOLV.DLL", false, false, &ToolInitSolver, 36},
    {"Backsolver", "Z5TBSOLV.DLL", false, false, nullptr, 37},
    {"Foreign Sheet Translator", "Z5TXLATE.DLL", false, false, nullptr, 35},
    {"Version Manager", "Q7WSS.DLL", false, true, &ToolInitVersionManager, 39},
    {"Zivod Idiriva", "Z5WRR.DLL", false, false, &ToolInitRouting, 44},
    {"Pantheon Menus", "Z5WAPMNU.DLL", false, true, nullptr, 45},
    {"Maps", "Z5WMAPA.DLL", false, true, &ToolInitMaps, 46},
};
bool g_toolsBuilt = false;

AddinDriverRecord g_driver;
DllOps g_driverOps;
DriverCallbackTable g_callbacks;
uint16_t g_flags = 0;
char g_addinDir[kAddinDirSize];
char* g_driverTexts[kDriverTexts];
const char* g_textPairs[8];
char g_versionText[96];
// Static storage: AddinRecordFree may withdraw this record but must delete neither it nor its file
// name.
AddinRecord g_solverRecord;
// While the start-up walk runs, start-up reports a failing tool itself.
bool g_startupWalk = false;

// Copies at most size - 1 characters and terminates the result, so size must be at least 1 and the
// two buffers must not overlap. A null source gives an empty text.
void cutCopy(char* to, size_t size, const char* from) {
  if (from == nullptr) from = "";
  const size_t n = strnlen(from, size - 1);
  std::memcpy(to, from, n);
  to[n] = '\0';
}

// With a full buffer len is size - 1, which leaves cutCopy a single byte for the terminator, so
// nothing is added.
void cutAppend(char* to, size_t size, const char* from) {
  const size_t len = strnlen(to, size - 1);
  cutCopy(to + len, size - len, from);
}

bool equalNoCase(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b)
    if (std::toupper(static_cast<unsigned char>(*a)) != std::toupper(static_cast<unsigned char>(*b))) return false;
  // Both texts have to end together, so MAP does not match MAPS.
  return *a == *b;
}

// The name part of a path, upper-cased, with its extension.
void fileNamePart(const char* path, char* out, size_t size) {
  // A null path gives an empty name, and a name too long for the buffer is cut.
  const char* start = path != nullptr ? path : "";
  for (const char* p = start; *p; ++p)
    if (*p == '\\' || *p == '/' || *p == ':') start = p + 1;
  size_t n = 0;
  for (; start[n] != '\0' && n + 1 < size; ++n)
    out[n] = static_cast<char>(std::toupper(static_cast<unsigned char>(start[n])));
  out[n] = '\0';
}

// The dot must come after the last backslash: C:\A.B\TOOL has no extension. A name ending in a dot
// does have one, the empty one, so nothing is appended to it.
bool hasExtension(const char* name) {
  const char* dot = std::strrchr(name, '.');
  const char* slash = std::strrchr(name, '\\');
  return dot != nullptr && (slash == nullptr || dot > slash);
}

const char* extensionOf(const char* name) { return hasExtension(name) ? std::strrchr(name, '.') + 1 : ""; }

// The table is built on first use, so a tool can be looked up before start-up has run.
void buildTools() {
  if (g_toolsBuilt) return;
  g_toolsBuilt = true;
  ToolTableReset();
}

// The stack is addressed one above the level: level -1, the value set by AddinDriverRecordInit, is
// entry 0 and level 0 is entry 1. An index outside the stack falls back to entry 0. The result is
// a reference, through which callers also set and clear the entry.
AddinRecord*& runEntry(int level) { return g_driver.runStack[level + 1 >= 0 && level + 1 < kRunLevels ? level + 1 : 0]; }
// Uses the same index as runEntry, so these flags belong to the record in that entry.
uint16_t& nextRunFlags() {
  const int i = g_driver.level + 1;
  return g_driver.runFlags[i >= 0 && i < kRunLevels ? i : 0];
}

// Ordinals count from 1, the table from 0. The pointer is not tested and the cast checks nothing,
// so the table must be bound and F must be the entry's true signature.
template <class F>
F driverEntry(int ordinal) {
  return reinterpret_cast<F>(g_driverOps.entry[ordinal - 1]);
}

// A file that is there but cannot be opened for reading counts as missing.
bool fileExists(const char* path) {
  HFILE f = _lopen(path, OF_READ);
  if (f == HFILE_ERROR) return false;
  _lclose(f);
  return true;
}

void withDir(char* out, size_t size, const char* dir, const char* name) {
  cutCopy(out, size, dir);
  const size_t n = std::strlen(out);
  if (n > 0 && out[n - 1] != '\\' && out[n - 1] != '/' && n + 1 < size) {
    out[n] = '\\';
    out[n + 1] = '\0';
  }
  cutAppend(out, size, name);
}

// The directory part of a path, with its separator.
void dirPart(const char* path, char* out, size_t size) {
  // A path without a separator gives an empty text, and C:X.DLL gives C: alone.
  cutCopy(out, size, path);
  char* end = out;
  for (char* p = out; *p; ++p)
    if (*p == '\\' || *p == '/' || *p == ':') end = p + 1;
  *end = '\0';
}

// Messages show the upper-cased file name without its directory, whatever path the caller had.
void setInsertedName(const char* file) {
  char name[kAddinInsertedName];
  fileNamePart(file, name, sizeof name);
  cutCopy(g_driver.insertedName, sizeof g_driver.insertedName, name);
}

// Adds at the tail, so the list keeps the order of loading. A record already in the list must not
// be linked again, because its links are overwritten.
void linkRecord(AddinRecord* r) {
  r->next = nullptr;
  r->previous = g_driver.tail;
  if (g_driver.tail != nullptr) g_driver.tail->next = r;
  else g_driver.head = r;
  g_driver.tail = r;
}

// The comparisons with head and tail keep a record that is in no list from disturbing either end.
// The record's own links are cleared, so a walk has to read next before it unlinks.
void unlinkRecord(AddinRecord* r) {
  if (r->previous != nullptr) r->previous->next = r->next;
  else if (g_driver.head == r) g_driver.head = r->next;
  if (r->next != nullptr) r->next->previous = r->previous;
  else if (g_driver.tail == r) g_driver.tail = r->previous;
  r->next = r->previous = nullptr;
}

bool listed(const AddinRecord* r) {
  for (AddinRecord* a = g_driver.head; a != nullptr; a = a->next)
    if (a == r) return true;
  return false;
}

char* dupText(const char* text) {
  const size_t n = std::strlen(text);
  char* copy = new (std::nothrow) char[n + 1];
  if (copy != nullptr) std::memcpy(copy, text, n + 1);
  return copy;
}

// Makes a record that owns a copy of its path but is in no list yet; linking is left to the
// caller. The sequence number is the owner key under which the record's functions and commands are
// dropped later. Null means out of memory, with nothing left behind.
AddinRecord* newRecord(const char* path, uint32_t flags) {
  auto* r = new (std::nothrow) AddinRecord{};
  if (r == nullptr) return nullptr;
  r->fileName = dupText(path != nullptr ? path : "");
  if (r->fileName == nullptr) {
    delete r;
    return nullptr;
  }
  r->flags = flags;
  r->sequence = ++g_driver.sequenceCounter;
  r->moduleId = -1;
  return r;
}

// The interface tools and files are loaded with the program directory
// standing in for the add-in directory.
struct DirSwap {
  char saved[kAddinDirSize];
  DirSwap() {
    cutCopy(saved, sizeof saved, g_addinDir);
    cutCopy(g_addinDir, sizeof g_addinDir, ProgramDirText);
  }
  // The old directory comes back when the scope ends, so a change made to g_addinDir during the
  // swap is lost.
  ~DirSwap() { cutCopy(g_addinDir, sizeof g_addinDir, saved); }
};

// The display name of a tool for its messages; false when the manager's
// texts cannot be loaded.
bool displayName(const ToolDescriptor* tool, char* out, size_t size) {
  TextTable* table = nullptr;
  if (TextFileLoadSeparate(kManagerTexts, &table) != 0 || table == nullptr) return false;
  const char* text = tool->nameTextId != 0 ? TextByIdIn(table, tool->nameTextId) : nullptr;
  // Copied before the table is freed, so the caller holds no pointer into it. A tool without a
  // text goes by its toolName.
  cutCopy(out, size, text != nullptr ? text : tool->toolName);
  TextFileFree(table);
  return true;
}

}  // namespace

// ---------------------------------------------------------------- state

// The macro reader's view of the manager's enabled flag.
uint16_t AddinsEnabled = 0;

AddinDriverRecord* AddinDriver() { return &g_driver; }
DllOps* AddinDriverTable() { return &g_driverOps; }
uint16_t AddinManagerFlags() { return g_flags; }
const char* AddinVersionText() { return g_versionText; }

ToolDescriptor* ToolTableFirst() {
  buildTools();
  return &g_tools[0];
}

ToolDescriptor* ToolByName(const char* name) {
  if (name == nullptr) return nullptr;
  for (ToolDescriptor* t = ToolTableFirst(); t != nullptr; t = t->next)
    if (equalNoCase(t->toolName, name)) return t;
  return nullptr;
}

void ToolTableReset() {
  g_toolsBuilt = true;
  for (int i = 0; i < kToolCount; ++i) {
    ToolDescriptor& t = g_tools[i];
    // Wipes the state and the record and module pointers too, so a reset forgets which tools were
    // attached.
    t = ToolDescriptor{};
    t.next = i + 1 < kToolCount ? &g_tools[i + 1] : nullptr;
    // The first tool starts as failed, so AddinAttach refuses it until the installed list or
    // ToolInvoke sets it back to never tried.
    t.state = i == 0 ? kToolFailed : kToolNeverTried;
    cutCopy(t.toolName, sizeof t.toolName, kToolRows[i].name);
    cutCopy(t.libraryName, sizeof t.libraryName, kToolRows[i].library);
    t.atStartup = kToolRows[i].atStartup;
    t.throughInterface = kToolRows[i].throughInterface;
    t.init = kToolRows[i].init;
    t.nameTextId = kToolRows[i].textId;
  }
}

// ---------------------------------------------------------------- driver record

void AddinDriverTextsFree() {
  for (char*& t : g_driverTexts) {
    delete[] t;
    t = nullptr;
  }
  // Without this flag the next AddinStartupOpen, or a DriverBind that has to bind anew, prepares
  // the driver record again.
  g_flags = static_cast<uint16_t>(g_flags & ~kMgrPrepared);
}

// Builds the driver record anew, which also empties the record list and the run stack; callers
// therefore test kMgrPrepared first. A failure frees the texts and leaves that flag clear, so a
// later call starts over.
int AddinDriverRecordInit() {
  for (int i = 0; i < kDriverTexts; ++i) {
    delete[] g_driverTexts[i];
    // Stored before the test below, so the clean-up on failure frees this buffer along with the
    // earlier ones.
    g_driverTexts[i] = new (std::nothrow) char[kDriverTextSize];
    const char* text = TextById(static_cast<uint16_t>(kDriverTextFirst + i));
    if (g_driverTexts[i] == nullptr || text == nullptr) {
      AddinDriverTextsFree();
      return msg::kOutOfMemory;
    }
    cutCopy(g_driverTexts[i], kDriverTextSize, text);
  }
  for (const char*& p : g_textPairs) p = nullptr;
  g_textPairs[0] = g_driverTexts[0];
  g_textPairs[1] = g_driverTexts[1];
  // These two must outlive the wipe that follows: the environment is not set up again here, and
  // the message block would leak.
  HostEnvRecord* env = g_driver.environment;
  char* block = g_driver.messageBlock;
  g_driver = AddinDriverRecord{};
  g_driver.environment = env;
  g_driver.version = kDriverVersion;
  g_driver.level = -1;
  g_driver.idleRoutine = reinterpret_cast<const void*>(&AddinRunEnd);
  if (block == nullptr) block = new (std::nothrow) char[kAddinMessageBlock];
  if (block == nullptr) {
    AddinDriverTextsFree();
    return msg::kOutOfMemory;
  }
  block[0] = '\0';
  g_driver.messageBlock = block;
  g_driver.sequenceCounter = 0;
  g_driver.qualifierClose = TextById(kQualifierClose);
  g_driver.qualifierOpen = TextById(kQualifierOpen);
  if (g_driver.qualifierClose == nullptr || g_driver.qualifierOpen == nullptr) {
    AddinDriverTextsFree();
    return msg::kOutOfMemory;
  }
  g_driver.qualifierCloseLength = static_cast<uint16_t>(std::strlen(g_driver.qualifierClose));
  g_driver.qualifierOpenLength = static_cast<uint16_t>(std::strlen(g_driver.qualifierOpen));
  g_driver.startupDir = StartupDirText;
  const char* ext = TextById(kExtensionText);
  cutCopy(g_driver.extension, sizeof g_driver.extension, ext != nullptr ? ext : "");
  const char* a = TextById(kVersionTextA);
  const char* b = TextById(kVersionTextB);
  std::snprintf(g_versionText, sizeof g_versionText, "%s %s %s", a != nullptr ? a : "", b != nullptr ? b : "",
                kDriverVersion);
  g_callbacks = DriverCallbackTable{};
  g_callbacks.size = kDriverCallbackSize;
  g_callbacks.version = kDriverCallbackVersion;
  g_callbacks.charset = g_driver.charsetByte;
  g_callbacks.flags = 0x8000;
  g_callbacks.versionText = g_versionText;
  // The routines are copied as plain addresses, so only their position tells them apart. Moving
  // one makes the library call another in its place.
  const void* routines[9] = {reinterpret_cast<const void*>(&HostServiceGate),
                             reinterpret_cast<const void*>(&HostServiceDirect),
                             reinterpret_cast<const void*>(&HostStackEnter),
                             reinterpret_cast<const void*>(&HostStackLeave),
                             reinterpret_cast<const void*>(&HostYield),
                             reinterpret_cast<const void*>(&HostExitToCaller),
                             reinterpret_cast<const void*>(&HostModuleEnd),
                             reinterpret_cast<const void*>(&HostSlotSet),
                             reinterpret_cast<const void*>(&HostSlotGet)};
  std::memcpy(g_callbacks.routines, routines, sizeof routines);
  g_driver.callbacks = &g_callbacks;
  g_flags = static_cast<uint16_t>(g_flags | kMgrPrepared);
  return 0;
}

int AddinStartupOpen() {
  buildTools();
  // DriverBind may have prepared the record already, and add-ins may be linked in it; preparing it
  // twice would lose them.
  if (!(g_flags & kMgrPrepared)) {
    const int r = AddinDriverRecordInit();
    if (r != 0) return r;
  }
  HostEnvHandOut(&g_driver);
  g_flags = static_cast<uint16_t>(g_flags | kMgrEnabled);
  AddinsEnabled = 1;
  return 0;
}

int AddinDriverRecordPrepare() { return AddinStartupOpen() != 0 ? msg::kAddinDriverRecord : 0; }

// ---------------------------------------------------------------- macro-run records

// The level's value beside its run-stack entry is the interface library's
// own (the stack of a suspended call), which it drops itself when the call
// ends: only the entry goes here.
int AddinLevelPop() {
  runEntry(g_driver.level) = nullptr;
  return 0;
}

// Ends the run at the current level in the way its flags ask for. The flags are tested in a fixed
// order and only the first match acts, so kRunEndsCommand wins over the others. With no record in
// the entry there is nothing to end.
void AddinRunEnd() {
  if (runEntry(g_driver.level) == nullptr) return;
  uint16_t& flags = nextRunFlags();
  if (flags & kRunEndsCommand) {
    AddinRemoveCurrent();
  } else if (flags & (kRunPopsLevel | kRunPopsLevelToo)) {
    // The level goes; its pending result stays for the one who asks.
    AddinLevelPop();
    flags = 0;
  } else if (flags & kRunClosesDriver) {
    DriverRelease(0);
  } else if (flags & kRunKeySlot) {
    // Taken by reference, because the record has to lose its in-use mark before the entry that
    // leads to it is cleared.
    AddinRecord*& entry = runEntry(g_driver.level);
    entry->flags &= ~kAddinInUse;
    entry = nullptr;
    flags = 0;
  }
}

// ---------------------------------------------------------------- binding

int DriverBind() {
  // An open driver answers at once, so callers can bind before each use without keeping track. An
  // answer other than 0 means that no entry may be called.
  if (g_flags & kMgrDriverOpen) return 0;
  g_driverOps = DllOps{};
  g_driverOps.count = kDriverEntries;
  if (DllBindByName(&g_driverOps, "Z5WLCI") != 0) {
    // A bind can fail after the module itself was loaded; it is let go here.
    if (g_driverOps.module != 0) DllUnbind(&g_driverOps);
    return msg::kAddinsOff;
  }
  if (!(g_flags & kMgrPrepared) && AddinDriverRecordInit() != 0) {
    DllUnbind(&g_driverOps);
    return msg::kAddinsOff;
  }
  // Fills in the caller and completion entries of the run records, so they are ready before the
  // library is opened and can start a run.
  AddinRunRecordsInit();
  const int r = driverEntry<RatdDriverFn>(kRatdOpenDriver)(&g_driver);
  if (r == 0) g_flags = static_cast<uint16_t>(g_flags | kMgrDriverOpen);
  return r;
}

// Lets the library go only when the record list is empty, and host modules count there too, as
// they share the list. The driver's texts stay while the manager is enabled. The current run entry
// and its flags are cleared in either case, but flagged formulas are retouched only for code 0.
void DriverRelease(int code) {
  if (g_driver.head == nullptr) {
    DllUnbind(&g_driverOps);
    g_flags = static_cast<uint16_t>(g_flags & ~kMgrDriverOpen);
    if (!(g_flags & kMgrEnabled)) AddinDriverTextsFree();
    g_driver.sequenceCounter = 0;
  }
  if (code == 0) FormulasRetouchFlagged();
  runEntry(g_driver.level) = nullptr;
  nextRunFlags() = 0;
}

// ---------------------------------------------------------------- messages

int AddinErrorText() {
  // Composes the text of g_driver.messageNumber into the message block, with insertedName at each
  // mark. Success is answered with kAddinComposed, not 0, which tells AddinStatusMessage to look
  // in the block.
  TextTable* table = nullptr;
  const int r = TextFileLoadSeparate(kManagerTexts, &table);
  if (r != 0 || table == nullptr) return r == kLoadOutOfMemory ? msg::kOutOfMemory : kAddinTextsMissing;
  // The mark is the first character of a text in the file. If that text is missing, the message is
  // copied with no name put in.
  const char* markText = TextByIdIn(table, kMarkText);
  const char mark = markText != nullptr ? markText[0] : '\0';
  const char* text = TextByIdIn(table, g_driver.messageNumber);
  // A number that the manager's own file lacks is looked up among the program's texts.
  if (text == nullptr) text = TextById(g_driver.messageNumber);
  if (text == nullptr) text = "";
  char* out = g_driver.messageBlock;
  size_t len = 0;
  if (out != nullptr) {
    // If the mark were %, the text "No %" with the name A.X would give "No A.X". One byte is held
    // back for the terminator, so a long message is cut, even inside the name.
    for (const char* p = text; *p && len + 1 < kAddinMessageBlock; ++p) {
      if (mark != '\0' && *p == mark) {
        for (const char* q = g_driver.insertedName; *q && len + 1 < kAddinMessageBlock; ++q) out[len++] = *q;
      } else {
        out[len++] = *p;
      }
    }
    out[len] = '\0';
  }
  TextFileFree(table);
  return kAddinComposed;
}

// Codes 0 to 3, out of memory and kAddinNothing pass through with no message composed. A code of
// -1, or one up to 30 without a context, is replaced by dflt: with dflt 9, code 6 becomes 9 while
// 10 stays 10. A null file leaves the inserted name as the caller set it.
int AddinError(int code, int dflt, const char* file) {
  if ((code >= 0 && code <= 3) || code == msg::kOutOfMemory || code == kAddinNothing) return code;
  if (code == -1 || (code <= 30 && !hasContext(code))) code = dflt;
  if (file != nullptr) setInsertedName(file);
  g_driver.messageNumber = static_cast<uint16_t>(code);
  // A message that cannot be composed is reported as such, not as composed.
  return AddinErrorText();
}

// Sets the message and its context and returns the code unchanged, so callers can end with this
// call. For a composed message the context comes from the stored number: 8 gives 9736. Codes that
// are neither composed nor within 9728 to 9983 set nothing.
int AddinStatusMessage(int code) {
  if (g_startupWalk) return code;
  if (code == kAddinComposed) {
    MessageContextSetId(static_cast<int16_t>(contextOf(g_driver.messageNumber)));
    if (g_driver.messageBlock != nullptr) MessageSlotSetText(g_driver.messageBlock, 0);
  } else if (code >= 9728 && code <= 9983) {
    MessageContextSetId(static_cast<int16_t>(contextOf(code)));
  }
  return code;
}

uint16_t AddinHelpContext(uint16_t code) {
  if (code == kAddinComposed) return contextOf(g_driver.messageNumber);
  if (code >= 9728 && code <= 9983) return contextOf(code);
  return 0;
}

uint16_t AddinHelpTopic(uint16_t message) { return AddinHelpContext(message); }

// ---------------------------------------------------------------- records

AddinRecord* AddinRecordNew(const char* path) { return newRecord(path, 0); }

// The record is linked at once. An invocable module gets kAddinByName, without which
// AddinInvokeByName refuses it.
AddinRecord* AddinRecordNewHostModule(const char* path, uint16_t id, int invocable) {
  AddinRecord* r = newRecord(path, kAddinHostModule | kAddinRegistered | (invocable ? kAddinByName : 0));
  if (r == nullptr) return nullptr;
  r->moduleId = static_cast<int16_t>(id);
  linkRecord(r);
  return r;
}

// The flag and the link belong together: AddinRecordFree withdraws entries, key slots and links
// only from a record marked as registered.
void AddinRecordLink(AddinRecord* record) {
  record->flags |= kAddinRegistered;
  linkRecord(record);
}

// Works in two stages. A registered record is first withdrawn from the dictionaries, the list and
// the key slots. It is then deleted, unless the global list or a document's list still holds it;
// in that case it stays in memory, unregistered, and has to be freed again once those bits are
// cleared.
void AddinRecordFree(AddinRecord* record) {
  if (record == nullptr) return;
  if (record->flags & kAddinRegistered) {
    AddinEntriesDropOwner(kDictFunctions, record->sequence);
    AddinEntriesDropOwner(kDictCommands, record->sequence);
    // AddinsClose unlinks a record before it frees it, so a registered record need not be in the
    // list here.
    if (listed(record)) unlinkRecord(record);
    for (AddinRecord*& slot : g_driver.keySlots)
      if (slot == record) slot = nullptr;
    record->flags &= ~kAddinInvokeSlotMask;
    if (g_driver.head == nullptr) g_driver.sequenceCounter = 0;
    record->flags &= ~kAddinRegistered;
  }
  if (record->flags & (kAddinGlobalList | kAddinDocListMask)) return;
  // The run stack and the tools have to forget the record before its memory goes.
  for (AddinRecord*& r : g_driver.runStack)
    if (r == record) r = nullptr;
  for (ToolDescriptor* t = ToolTableFirst(); t != nullptr; t = t->next)
    if (t->addinRecord == record) t->addinRecord = nullptr;
  if (record == &g_solverRecord) return;
  delete[] record->fileName;
  delete record;
}

// Compares file names with their extension but without directory or case, so of two files with the
// same name in different directories the one linked first is found. Until the manager is enabled
// nothing is found.
AddinRecord* AddinFindByName(const char* file) {
  if (!(g_flags & kMgrEnabled) || file == nullptr) return nullptr;
  char want[kAddinPathSize];
  fileNamePart(file, want, sizeof want);
  for (AddinRecord* r = g_driver.head; r != nullptr; r = r->next) {
    char have[kAddinPathSize];
    fileNamePart(r->fileName, have, sizeof have);
    if (equalNoCase(have, want)) return r;
  }
  return nullptr;
}

// Ids are kept as signed 16-bit values, and the same cast here lets ids from 32768 up still match.
// Records that are neither host modules nor interface add-ins are passed over, whatever their id.
AddinRecord* AddinFindById(uint16_t id) {
  for (AddinRecord* r = g_driver.head; r != nullptr; r = r->next)
    if ((r->flags & (kAddinHostModule | kAddinInterface)) && r->moduleId == static_cast<int16_t>(id)) return r;
  return nullptr;
}

// An unknown id is no error, and the answer is 0 either way.
int AddinRecordDropById(uint16_t id) {
  AddinRecord* r = AddinFindById(id);
  if (r == nullptr) return 0;
  AddinRecordFree(r);
  FormulasRetouchFlagged();
  return 0;
}

// Withdraws the record as AddinRecordFree does but deletes nothing and leaves the run stack alone,
// because the memory is the library's to free.
int AddinUnregister(AddinRecord* record) {
  if (record == nullptr) return 0;
  AddinEntriesDropOwner(kDictFunctions, record->sequence);
  AddinEntriesDropOwner(kDictCommands, record->sequence);
  if (listed(record)) unlinkRecord(record);
  record->flags &= ~kAddinRegistered;
  // The interface library frees the record once it is unregistered: the
  // manager keeps no way to it.
  for (AddinRecord*& slot : g_driver.keySlots)
    if (slot == record) slot = nullptr;
  for (ToolDescriptor* t = ToolTableFirst(); t != nullptr; t = t->next)
    if (t->addinRecord == record) t->addinRecord = nullptr;
  return 0;
}

// Reads the flags at the level itself, one below the index that nextRunFlags uses: at level 0 this
// is runFlags[0], there it is runFlags[1]. Level -1 answers 0.
uint16_t AddinRunFlag8() {
  if (g_driver.level < 0 || g_driver.level >= kRunLevels) return 0;
  return static_cast<uint16_t>(g_driver.runFlags[g_driver.level] & kRunFlag8);
}

// ---------------------------------------------------------------- directory

const char* AddinDirGet() { return g_addinDir; }

void AddinDirSet(const char* text) { cutCopy(g_addinDir, sizeof g_addinDir, text); }

namespace {

constexpr int kCannotParse = 9252;

// The current drive and directory, kept to be made current again.
struct CurrentDir {
  BYTE drive = 0;
  // DOS returns the current directory without its leading backslash, so the text is read in behind
  // this one.
  char dir[DOS_MAX_CURDIR + 1] = "\\";
  bool saved = false;
};

bool currentDirSave(CurrentDir* at) {
  at->drive = DosGetCurrentDrive();
  at->saved = DosGetCurrentDirectory(0, at->dir + 1) == 0;
  return at->saved;
}

void currentDirRestore(CurrentDir* at) {
  if (!at->saved) return;
  // The drive goes first: dir names no drive, so the directory change applies to whichever drive
  // is current.
  DosSetCurrentDrive(at->drive);
  DosChangeDirectory(at->dir);
  at->saved = false;
}

// Makes the directory of the text current: a drive letter selects its drive.
int currentDirSet(const char* text) {
  if (text == nullptr || text[0] == '\0') return kCannotParse;
  char dir[kAddinDirSize];
  if (std::strlen(text) >= sizeof dir) return kCannotParse;
  cutCopy(dir, sizeof dir, text);
  size_t n = std::strlen(dir);
  const bool drive = n >= 2 && dir[1] == ':';
  // The root keeps its separator; any other directory loses a trailing one.
  const size_t root = drive ? 3 : 1;
  if (n > root && (dir[n - 1] == '\\' || dir[n - 1] == '/')) dir[--n] = '\0';
  if (drive) {
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(dir[0])));
    if (letter < 'A' || letter > 'Z') return kCannotParse;
    const BYTE before = DosGetCurrentDrive();
    DosSetCurrentDrive(static_cast<BYTE>(letter - 'A'));
    // Reading the drive back shows whether the selection took effect; if it did not, the earlier
    // drive is selected again.
    if (DosGetCurrentDrive() != letter - 'A') {
      DosSetCurrentDrive(before);
      return kCannotParse;
    }
    // A bare C: only selects the drive and leaves that drive's own current directory as it was.
    if (n == 2) return 0;
  }
  return DosChangeDirectory(dir) == 0 ? 0 : kCannotParse;
}

// The current directory as a text with its drive and a trailing separator.
void currentDirText(char* out, size_t size) {
  char dir[DOS_MAX_CURDIR + 1] = "";
  DosGetCurrentDirectory(0, dir);
  std::snprintf(out, size, "%c:\\%s%s", 'A' + DosGetCurrentDrive(), dir, dir[0] != '\0' ? "\\" : "");
}

CurrentDir g_workDir;

}  // namespace

// Tests the directory by making it current, then stores the full text read back, so a relative
// directory is kept with its drive and a trailing separator. The earlier place is restored on both
// outcomes, and a failure leaves g_addinDir unchanged.
int AddinDirSetChecked(const char* text) {
  CurrentDir before;
  currentDirSave(&before);
  const int r = currentDirSet(text);
  if (r == 0) {
    char dir[kAddinDirSize];
    currentDirText(dir, sizeof dir);
    AddinDirSet(dir);
  }
  currentDirRestore(&before);
  return r;
}

int AddinWorkDirSet(const char* directory) {
  // Only the first call saves the place, so after several calls in a row AddinWorkDirRestore still
  // returns to where the first one began.
  if (!g_workDir.saved) currentDirSave(&g_workDir);
  return currentDirSet(directory);
}

void AddinWorkDirRestore() { currentDirRestore(&g_workDir); }

void AddinWorkDirReset() {
  if (g_addinDir[0] != '\0') currentDirSet(g_addinDir);
}

// ---------------------------------------------------------------- attaching

int ToolFileLocate(ToolDescriptor* tool, const char* directory, char* path, int size) {
  if (tool->state == kToolFailed) return kAddinToolMissing;
  // A state that is a module id means the tool is attached: the answer is 0 and path is not
  // written.
  if (tool->state >= 0 && tool->state != kToolInterface) return 0;
  char name[kToolLibrarySize + 4];
  cutCopy(name, sizeof name, tool->libraryName);
  if (!hasExtension(name)) cutAppend(name, sizeof name, ".DLL");
  withDir(path, static_cast<size_t>(size), directory != nullptr ? directory : ProgramDirText, name);
  if (!fileExists(path)) {
    // From here on AddinAttach refuses the tool without looking at the disk, until something sets
    // the state back to never tried.
    tool->state = kToolFailed;
    return kAddinToolMissing;
  }
  return 0;
}

// Attaches a tool once: one already attached answers 0 with no work done. An interface tool is
// loaded and started by the library, any other is loaded here as a host module with a record of
// its own. Codes up to 2 count as success, and the result is kept in the tool's state.
int AddinAttach(ToolDescriptor* tool, const char* directory) {
  if (tool == nullptr) return kAddinToolMissing;
  if (tool->state == kToolFailed) {
    // Number 0 has no help context, so AddinHelpContext does not show that of an older message.
    // The return skips AddinStatusMessage, so a known failure sets no new message.
    g_driver.messageNumber = 0;
    return kAddinComposed;
  }
  if (tool->state != kToolNeverTried) return 0;
  char path[kAddinPathSize];
  int code = ToolFileLocate(tool, directory, path, sizeof path);
  if (code == 0) {
    cutCopy(g_driver.path, sizeof g_driver.path, path);
    char module[kAddinPathSize];
    fileNamePart(path, module, sizeof module);
    if (tool->throughInterface) {
      nextRunFlags() = kRunLoading;
      code = DriverBind();
      if (code == 0) {
        {
          AddinWorkDirSet(ProgramDirText);
          DirSwap swap;
          code = driverEntry<RatdLoadFn>(kRatdLoad)(module, ProgramDirText, 1, &g_driver);
          // The load answers with a code alone, so its record is looked up by file name, before
          // the tool's start routine runs.
          tool->addinRecord = AddinFindByName(module);
        }
        AddinWorkDirRestore();
        if (code <= 2) {
          const int a = driverEntry<RatdDriverFn>(kRatdRunInit)(&g_driver);
          // Only with quiet at 0 is the answer taken as the result and the level popped here;
          // otherwise the load's own code stands.
          if (g_driver.quiet == 0) {
            code = AddinError(a, 9, nullptr);
            AddinLevelPop();
          }
        }
      }
      tool->state = code < 3 ? kToolInterface : kToolFailed;
      nextRunFlags() = 0;
    } else {
      uint16_t id = 0;
      code = HostModuleLoad(path, &id, 0);
      if (code > 2) {
        tool->state = kToolFailed;
      } else {
        AddinRecord* r = AddinRecordNewHostModule(path, id, 1);
        if (r == nullptr) {
          // Without a record nothing would lead to the module any more, so it is unloaded at once.
          HostModuleUnload(id, 0);
          code = msg::kOutOfMemory;
          tool->state = kToolFailed;
        } else {
          tool->addinRecord = r;
          code = HostModuleInit(id);
          if (code != 0) {
            AddinRecordFree(r);
            tool->addinRecord = nullptr;
            tool->state = kToolFailed;
          } else {
            tool->hostModule = HostModuleFind(id);
            // The state holds the module's id itself, which ToolInvoke later passes to
            // HostModuleRequest.
            tool->state = tool->hostModule != nullptr ? static_cast<int16_t>(id) : kToolFailed;
            if (tool->hostModule == nullptr) code = kAddinToolMissing;
          }
        }
      }
    }
    // The hidden mark makes AddinDetachChain pass the tool over, and the panel leaves out
    // registered records that carry it.
    if (tool->addinRecord != nullptr) tool->addinRecord->flags |= kAddinHidden;
  }
  if (code > 2 && code != msg::kOutOfMemory && code != kAddinComposed) {
    char name[kAddinInsertedName];
    if (!displayName(tool, name, sizeof name)) return kAddinTextsMissing;
    // The tool's display name replaces the file name in the message; AddinError is then given no
    // file, so that it does not overwrite it.
    cutCopy(g_driver.insertedName, sizeof g_driver.insertedName, name);
    code = AddinError(code, kAddinToolMissing, nullptr);
  }
  return AddinStatusMessage(code);
}

int AddinAttachByName(const char* name) {
  ToolDescriptor* t = ToolByName(name);
  if (t == nullptr) return AddinStatusMessage(msg::kLibraryMissing);
  return AddinAttach(t, ProgramDirText);
}

int ToolAttachNamed(const char* toolName) { return AddinAttachByName(toolName); }

// Stays silent for a tool that has failed or whose library is absent: it answers kAddinComposed
// and sets no message. Otherwise it goes on as AddinAttach does.
int ToolAttachInstalled(const char* toolName) {
  ToolDescriptor* t = ToolByName(toolName);
  if (t == nullptr || t->state == kToolFailed) return kAddinComposed;
  if (t->state == kToolNeverTried) {
    // Looked for without marking the tool failed: a library installed
    // later is still found by the tool's own command.
    char name[kToolLibrarySize + 4];
    cutCopy(name, sizeof name, t->libraryName);
    if (!hasExtension(name)) cutAppend(name, sizeof name, ".DLL");
    char path[kAddinPathSize];
    withDir(path, sizeof path, ProgramDirText, name);
    if (!fileExists(path)) return kAddinComposed;
  }
  return AddinAttach(t, ProgramDirText);
}

const char* ToolTableStartup() {
  // Start-up shows the failing tool's library in a box of its own; the
  // manager's message line would report it a second time, after start-up.
  g_startupWalk = true;
  const char* failed = nullptr;
  // Stops at the first start-up tool that fails, so the tools after it are neither initialised nor
  // attached. Null means that none failed; the answers of the init routines are not looked at.
  for (ToolDescriptor* t = ToolTableFirst(); t != nullptr && failed == nullptr; t = t->next) {
    if (t->init != nullptr) t->init(t);
    if (t->atStartup && AddinAttach(t, ProgramDirText) > 2) failed = t->libraryName;
  }
  g_startupWalk = false;
  return failed;
}

int ToolInvoke(ToolDescriptor* tool) {
  if (tool == nullptr) return kAddinToolMissing;
  // A direct call gives a failed tool another try, which AddinAttach alone would refuse.
  if (tool->state == kToolFailed) tool->state = kToolNeverTried;
  int r = AddinAttach(tool, ProgramDirText);
  if (r > 2) return r;
  if (tool->throughInterface) {
    // The tool may have been attached long ago and the driver released since, so the binding is
    // made sure of again.
    r = DriverBind();
    if (r != 0) return AddinStatusMessage(r);
    nextRunFlags() = kRunLoading;
    r = driverEntry<RatdRecordFn>(kRatdInvoke)(tool->addinRecord, &g_driver);
  } else if (tool->state >= 0) {
    r = HostModuleRequest(static_cast<uint16_t>(tool->state), kRequestNotify);
  }
  return AddinStatusMessage(r);
}

int ToolInvokeByName(const char* name) {
  ToolDescriptor* t = ToolByName(name);
  if (t == nullptr) return msg::kLibraryMissing;
  return ToolInvoke(t);
}

// These rows have an order of their own, not that of kToolRows: row 0 is Solver, which has index 5
// there. A row of 8 or more gives null.
ToolDescriptor* ToolTableRecord(uint16_t row) {
  static const char* const kRows[] = {"Solver", "Backsolver", "Tutorial", "Spell", "Auditor", "Version Manager",
                                      "Maps", "Pantheon Menus"};
  return row < sizeof kRows / sizeof kRows[0] ? ToolByName(kRows[row]) : nullptr;
}

// ---------------------------------------------------------------- add-in files

int AddinLoad(const char* file, int reg) {
  // Finds the file, tells its kind from its first bytes, loads it accordingly and leaves the
  // record in the current run entry, from which AddinRunInit starts it. With reg at 0 a host
  // module's library is not loaded and its record is not linked.
  if (file == nullptr) file = "";
  char name[kAddinPathSize];
  cutCopy(name, sizeof name, file);
  if (!hasExtension(name) && g_driver.extension[0] != '\0') {
    cutAppend(name, sizeof name, ".");
    cutAppend(name, sizeof name, g_driver.extension);
  }
  uint8_t head[kAddinHeadSize] = {};
  int code = 0;
  char path[kAddinPathSize] = "";
  if (equalNoCase(extensionOf(name), "PLC")) {
    code = kAddinFileMissing;
  } else {
    // Tried in this order: the name as given, then its bare file name in the add-in directory,
    // then in the program directory. The first file that opens decides, so one with too short a
    // head ends the search as unreadable.
    const char* dirs[3] = {nullptr, g_addinDir, ProgramDirText};
    bool found = false;
    for (const char* d : dirs) {
      if (d == nullptr) cutCopy(path, sizeof path, name);
      else if (d[0] == '\0') continue;
      else {
        char bare[kAddinPathSize];
        fileNamePart(name, bare, sizeof bare);
        withDir(path, sizeof path, d, bare);
      }
      HFILE f = _lopen(path, OF_READ);
      if (f == HFILE_ERROR) continue;
      found = true;
      const UINT got = _lread(f, head, kAddinHeadSize);
      _lclose(f);
      // A failed read gives the largest unsigned value, which would pass the size test, so it has
      // a test of its own.
      if (got == static_cast<UINT>(HFILE_ERROR) || got < kAddinHeadSize) code = kAddinFileUnreadable;
      break;
    }
    if (!found) code = kAddinFileMissing;
  }
  if (code != 0) {
    // The message is composed into the driver record's block, which this call provides.
    if (!(g_flags & kMgrPrepared)) AddinDriverRecordInit();
    return AddinError(code, kAddinFileUnreadable, file);
  }
  cutCopy(g_driver.path, sizeof g_driver.path, path);
  AddinRecord* record = nullptr;
  switch (AddinHeadKind(head, sizeof head)) {
    case AddinHead::kHostModuleStub: {
      record = AddinRecordNew(path);
      if (record == nullptr) return msg::kOutOfMemory;
      // The module is the library beside its stub, taken by full path
      // from the add-in or the program directory only.
      char dir[kAddinPathSize];
      dirPart(path, dir, sizeof dir);
      char library[kAddinPathSize];
      cutCopy(library, sizeof library, path);
      char* dot = std::strrchr(library, '.');
      // Cuts the stub's own extension, so C:\A\X.ABC leads to the library C:\A\X.DLL.
      if (dot != nullptr && dot > std::strrchr(library, '\\')) *dot = '\0';
      cutAppend(library, sizeof library, ".DLL");
      // dirPart keeps the trailing separator, so a directory matches only if its stored text ends
      // in one too.
      const bool allowed = equalNoCase(dir, g_addinDir) || equalNoCase(dir, ProgramDirText);
      uint16_t id = 0;
      if (reg) {
        code = allowed ? HostModuleLoad(library, &id, 0) : msg::kLibraryMissing;
        if (code == msg::kLibraryMissing) code = AddinError(msg::kLibraryMissing, 5, file);
      } else {
        // The library is not loaded in this case; the third byte of the stub alone tells whether
        // the add-in can be invoked by name.
        code = head[2] != 0 ? kModuleNothingToDo : 0;
      }
      if (code == 0 || code == kModuleNothingToDo) {
        record->flags = kAddinHostModule | (code == kModuleNothingToDo ? kAddinByName : 0);
        if (reg) {
          record->moduleId = static_cast<int16_t>(id);
          AddinRecordLink(record);
        }
      } else {
        AddinRecordFree(record);
        record = nullptr;
      }
      break;
    }
    case AddinHead::kInterface: {
      code = DriverBind();
      if (code == 0) {
        code = driverEntry<RatdLoadFn>(kRatdLoad)(path, g_addinDir, reg, &g_driver);
        record = AddinFindByName(path);
      }
      code = AddinError(code, 5, file);
      break;
    }
    case AddinHead::kNothing:
      code = kAddinNothing;
      break;
    default:
      code = kAddinBadSignature;
      break;
  }
  // A record of a load without registering belongs to the run entry alone:
  // the next load in its place gives it back.
  AddinRecord*& entry = runEntry(g_driver.level);
  if (entry != nullptr && entry != record && !(entry->flags & kAddinRegistered) && !listed(entry))
    AddinRecordFree(entry);
  // A load that gave no record stores null, and AddinRunInit then does nothing.
  entry = record;
  return code;
}

int AddinLoadByName(const char* file) {
  AddinRecord* known = AddinFindByName(file);
  // The match is by file name alone, so a registered add-in also bars a file of the same name from
  // another directory.
  if (known != nullptr && (known->flags & kAddinRegistered)) return AddinStatusMessage(AddinError(11, 11, file));
  const int r = AddinLoad(file, 1);
  if (r == kAddinNothing) {
    runEntry(g_driver.level) = nullptr;
    return 0;
  }
  if (r == 0 || r == kModuleNothingToDo) return r;
  AddinWorkDirReset();
  return AddinStatusMessage(r);
}

// The second step after AddinLoad: starts the add-in whose record is in the run entry. A host
// module that fails to start loses its record. An interface add-in is started by the library, and
// its level is popped here only when quiet is 0. Codes up to 2 are returned with no message.
int AddinRunInit() {
  AddinRecord* r = runEntry(g_driver.level);
  if (r == nullptr) return 0;
  int a = 0;
  if (r->flags & kAddinHostModule) {
    a = HostModuleInit(static_cast<uint16_t>(r->moduleId));
    if (a != 0) AddinRecordFree(r);
  } else if (r->flags & kAddinInterface) {
    if (!(g_flags & kMgrDriverOpen)) return 0;
    a = driverEntry<RatdDriverFn>(kRatdRunInit)(&g_driver);
    if (g_driver.quiet == 0) {
      a = AddinError(a, 9, nullptr);
      AddinLevelPop();
    }
  }
  if (a == kAddinNothing) a = 0;
  return a > 2 ? AddinStatusMessage(a) : a;
}

// ---------------------------------------------------------------- start-up lists

int AddinInstallListRead() {
  // The directory comes first, because the automatic-load entries further down build their paths
  // from it.
  char dir[kAddinDirSize];
  const int n = IniGetString("DIRECTORIES", "addin", "", dir, sizeof dir);
  // A directory that cannot be read counts as no value.
  if (n <= 0 || n == 155 || AddinDirSetChecked(dir) != 0) AddinDirSet(ProgramDirText);
  static char installed[1200];
  const int m = IniGetString("POST INSTALL", "installed", "", installed, sizeof installed);
  // The names follow one another, each ended by a null: for Spell then Maps, len is 5 and at moves
  // from 0 to 6, where Maps begins. Each tool named gets a fresh try.
  for (int at = 0; at < m;) {
    const char* name = installed + at;
    const size_t len = strnlen(name, static_cast<size_t>(m - at));
    if (len > 0) {
      ToolDescriptor* t = ToolByName(name);
      if (t != nullptr) t->state = kToolNeverTried;
    }
    at += static_cast<int>(len) + 1;
  }
  static char keys[1200];
  // With no key given, the answer is read as the section's key names, one after another; each is
  // then asked for its value.
  const int k = IniGetString("AUTOLOAD ADDINS", nullptr, "", keys, sizeof keys);
  for (int at = 0; at < k && keys[at] != '\0';) {
    const char* key = keys + at;
    const size_t len = strnlen(key, static_cast<size_t>(k - at));
    static char value[2052];
    IniGetString("AUTOLOAD ADDINS", key, "", value, sizeof value);
    AutoloadEntry e;
    if (AutoloadParse(key, value, g_driver.extension, ProgramDirText, g_addinDir, &e)) {
      nextRunFlags() = kRunLoading;
      // The open mark and the key slot apply to the entry last added to the list, so they are set
      // only after a load that really added one.
      if (AddinAttachFile(e.path, 1, 0, 0) == 2 && AddinLastAdded(1) != nullptr) {
        if (e.open) AddinListOpenSet(1, 1);
        if (e.keySlot != 0) {
          AddinKeySlotSet(e.keySlot);
          AddinSlotAssign(e.keySlot, AddinLastAdded(1)->record);
        }
      }
      nextRunFlags() = 0;
    }
    at += static_cast<int>(len) + 1;
  }
  // Comes after the loop, when the entries above are in their lists.
  AddinAutoRun(0);
  return 0;
}

int AddinsPostInstall() { return AddinInstallListRead(); }

void AddinAutoRun(int a) {
  // Only the 0x80 bit decides anything below: with no interface add-in in the list, the driver is
  // not bound just to find nothing to run.
  uint32_t kinds = 0;
  for (AddinRecord* r = g_driver.head; r != nullptr; r = r->next)
    kinds |= (r->flags & kAddinInterface) ? 0x80u : (r->flags & kAddinHostModule) ? 0x2000u : 1u;
  AddinListsOpen(a);
  const int level = g_driver.level + 1;
  if (level < 0 || level >= kRunLevels || g_driver.loadedLists[level] == nullptr) return;
  if (!(kinds & 0x80u) || DriverBind() != 0) return;
  nextRunFlags() = a == 1 ? kRunAutoStart : kRunLoading;
  driverEntry<RatdDriverFn>(kRatdRunAuto)(&g_driver);
}

// ---------------------------------------------------------------- detaching

int AddinDetachChain(AddinRecord* record, int all) {
  const int16_t id = all || record == nullptr ? int16_t{-1} : record->moduleId;
  // Asked before anything is detached, with id -1 when all are to go. An answer of 1 ends the call
  // with 0 and nothing removed; any other answer but 0 is returned as a failure.
  const int a = RaiseEvent(592, &id);
  if (a == 1) return 0;
  if (a != 0) return a;
  AddinRecord* r = all ? g_driver.head : record;
  while (r != nullptr) {
    // Read before the record is freed, since its link goes with it.
    AddinRecord* next = all ? r->next : nullptr;
    // Interface add-ins are passed over here; AddinDetachAll has the library clear them.
    if ((r->flags & kAddinHostModule) && !(r->flags & kAddinHidden)) {
      const int u = r->moduleId >= 0 ? HostModuleUnload(static_cast<uint16_t>(r->moduleId), 1) : 0;
      AddinRecordFree(r);
      if (u != 0) return u;
    }
    r = next;
  }
  FormulasRetouchFlagged();
  return 0;
}

void AddinDetachAll() {
  if (g_flags & kMgrEnabled) AddinDetachChain(nullptr, 1);
  if (g_flags & kMgrDriverOpen) driverEntry<RatdDriverFn>(kRatdClear)(&g_driver);
  if (g_driver.quiet == 0 && (g_flags & kMgrDriverOpen)) DriverRelease(0);
}

// The order matters: the lists release their records first, host modules are detached next, and
// the driver is closed through its own entry while the library is still bound. The records left
// over are freed last.
void AddinsClose() {
  AddinListsRelease();
  // The open files' lists let their records go before the records do.
  FileForEach([](int16_t id) {
    DocAddinListsRelease(id);
    return 1;
  });
  if (g_flags & kMgrEnabled) AddinDetachChain(nullptr, 1);
  if (g_flags & kMgrDriverOpen) {
    driverEntry<RatdDriverFn>(kRatdCloseDriver)(&g_driver);
    DllUnbind(&g_driverOps);
    g_flags = static_cast<uint16_t>(g_flags & ~kMgrDriverOpen);
  }
  HostModulesUnloadAll();
  while (g_driver.head != nullptr) {
    AddinRecord* r = g_driver.head;
    unlinkRecord(r);
    // With a list bit still set AddinRecordFree would keep the record in memory.
    r->flags &= ~(kAddinGlobalList | kAddinDocListMask);
    AddinRecordFree(r);
  }
  // The driver record outlives the pools the entries live in: a program
  // started again in the same process must not find the old dictionaries,
  // nor the old watches.
  AddinEntriesRelease();
  AddinWatchesFree();
}

int AddinRemoveCurrent() {
  AddinRecord* r = runEntry(g_driver.level);
  if (r == nullptr) return 0;
  // The entry is cleared before the library is called, as the library may free the record; r is
  // not touched after that call.
  runEntry(g_driver.level) = nullptr;
  r->flags &= ~kAddinInUse;
  int a = 0;
  if ((r->flags & kAddinInterface) && (g_flags & kMgrDriverOpen))
    a = driverEntry<RatdRecordFn>(kRatdRemove)(r, &g_driver);
  // When the last record is gone the library goes too, and DriverRelease then retouches the
  // formulas itself, so only the other case does it here.
  if (g_driver.head == nullptr && (g_flags & kMgrDriverOpen)) DriverRelease(a);
  else if (a == 0) FormulasRetouchFlagged();
  return a;
}

int AddinRemoveByName(const char* name) {
  if (!(g_flags & (kMgrEnabled | kMgrDriverOpen)) || g_driver.head == nullptr) return kAddinBadSignature;
  AddinRecord* r = AddinFindByName(name);
  if (r == nullptr) return AddinStatusMessage(AddinError(8, 8, name));
  int a = 0;
  if (r->flags & kAddinHostModule) {
    a = AddinDetachChain(r, 0);
  } else {
    // Set before the add-in's closing routine runs, so that AddinRunEnd can finish the removal if
    // the routine ends later. When it has ended by the time the call returns, with quiet at 0, the
    // removal is finished just below.
    nextRunFlags() = kRunEndsCommand;
    if ((r->flags & kAddinInterface) && (g_flags & kMgrDriverOpen)) {
      a = driverEntry<RatdRecordFn>(kRatdRunTerm)(r, &g_driver);
      if (a == 0 && g_driver.quiet == 0) {
        runEntry(g_driver.level) = r;
        a = AddinRemoveCurrent();
      }
    }
  }
  return AddinStatusMessage(a);
}

int AddinInvokeByName(const char* name) {
  if (!(g_flags & (kMgrEnabled | kMgrDriverOpen)) || g_driver.head == nullptr) return kAddinNotReady;
  AddinRecord* r = AddinFindByName(name);
  if (r == nullptr) return AddinStatusMessage(AddinError(8, 8, name));
  // Known but not open to a call by name gives message 7; an unknown name gives 8 above.
  if (!(r->flags & kAddinByName)) return AddinStatusMessage(AddinError(7, 7, name));
  if (r->flags & kAddinHostModule) return HostModuleRequest(static_cast<uint16_t>(r->moduleId), kRequestByName);
  if ((r->flags & kAddinInterface) && (g_flags & kMgrDriverOpen))
    return driverEntry<RatdRecordFn>(kRatdInvoke)(r, &g_driver);
  return 0;
}

// ---------------------------------------------------------------- built-in tools

namespace {
// One entry of a built-in tool under its name text.
void registerTool(AddinRecord* owner, ToolDescriptor* tool, uint16_t nameText, uint16_t count, uint16_t type,
                  uint32_t flags, const uint16_t* kinds = nullptr) {
  void* slot = owner;
  AddinRegisterCommand(AddinNameText(nameText), count, tool, kinds, type, flags, &slot);
}
}  // namespace

int ToolInitSolver(ToolDescriptor* tool) {
  // The record is linked only once; a repeated call would otherwise wipe its links while it is in
  // the list. Its module id stays -1, as no module is loaded here.
  if (!listed(&g_solverRecord)) {
    g_solverRecord = AddinRecord{};
    static char solverFile[] = "Z5TSOLV.DLL";
    g_solverRecord.fileName = solverFile;
    g_solverRecord.flags = kAddinRegistered | kAddinHostModule | kAddinHidden;
    g_solverRecord.moduleId = -1;
    g_solverRecord.sequence = ++g_driver.sequenceCounter;
    linkRecord(&g_solverRecord);
  }
  registerTool(&g_solverRecord, tool, 12288, 1, kEntryModuleFunction, 1);
  registerTool(&g_solverRecord, tool, 12289, 0, kEntryModuleCommand, kEntryVariable);
  return 0;
}

namespace {
// Gives back the record already linked under this file name, so that a tool does not get a second
// one; flags then has no effect.
AddinRecord* toolRecord(const char* file, uint32_t flags) {
  AddinRecord* r = AddinFindByName(file);
  if (r != nullptr) return r;
  r = newRecord(file, flags | kAddinRegistered);
  if (r != nullptr) linkRecord(r);
  return r;
}
}  // namespace

int ToolInitRouting(ToolDescriptor* tool) {
  AddinRecord* r = toolRecord("Z5WRR.DLL", kAddinHostModule);
  if (r == nullptr) return msg::kOutOfMemory;
  registerTool(r, tool, 3948, 2, kEntryModuleCommand, kEntryVariable);
  registerTool(r, tool, 3949, 0, kEntryModuleCommand, kEntryVariable);
  return 0;
}

int ToolInitMaps(ToolDescriptor* tool) {
  AddinRecord* r = toolRecord(tool != nullptr ? tool->libraryName : "Z5WMAPA.DLL", kAddinInterface);
  if (r == nullptr) return msg::kOutOfMemory;
  static const uint16_t kMapKinds[1] = {32};
  registerTool(r, tool, 3950, 1, kEntryInterfaceCommand, kEntryVariable, kMapKinds);
  registerTool(r, tool, 3951, 0, kEntryInterfaceCommand, 0);
  return 0;
}

int ToolInitVersionManager(ToolDescriptor* tool) {
  AddinRecord* r = toolRecord("Q7WSS.DLL", kAddinInterface);
  if (r == nullptr) return msg::kOutOfMemory;
  registerTool(r, tool, 5614, 0, kEntryInterfaceFunction, kEntryVariable);
  // Text 5615 is left out, so 5614 stands alone above: six functions in all, then fifteen commands
  // from 3904 to 3918.
  for (uint16_t t = 5616; t <= 5620; ++t) registerTool(r, tool, t, 0, kEntryInterfaceFunction, kEntryVariable);
  for (uint16_t t = 3904; t <= 3918; ++t) registerTool(r, tool, t, 0, kEntryInterfaceCommand, kEntryVariable);
  return 0;
}
