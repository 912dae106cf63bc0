// The steps of the outside-connection dialogue that the command tree, the
// data query assistant, add-ins and the macro commands share: the
// connection settings and text, the driver and database checks, connects
// and opens, and the binding of a range name to an outside table.
//
// User names stay in the settings; a password lives there only until the
// driver or the database it was given for has been asked with it, and is
// wiped then, whatever the answer.
#include <strings.h>

#include <cstring>
#include <string>
#include <string_view>

#include "command.h"
#include "macro.h"
#include "mbcs.h"
#include "nameitem.h"
#include "namedict.h"
#include "openfile.h"
#include "outside.h"
#include "outside_internal.h"
#include "pathobj.h"
#include "querywin.h"
#include "rangedesc.h"

namespace {

// The keyword number UseTable hands to the macro recorder. It is also in the list of
// CommandKeepsLogins, so under this command the checks leave the logins in the settings alone.
constexpr uint16_t kKeywordUseRecorded = 3866;
// Characters without the terminator. Buffers that take a connection text or a prefix of it
// therefore need 81 bytes.
constexpr int kTextRoom = 80;

// The one set of settings that the steps below work on. The driver and database checks, the
// connects and the login dialogue read or change it in place.
ConnectionSettings g_settings;
// The four naming settings joined by blanks. ConnectionTextSet and DatabaseCheck change text and
// settings together; ConnectionTextPrefixOf with step 0 empties the text and leaves the settings.
char g_connectionText[kSettingText];
// 0 while the driver is chosen, 1 for the database, 2 for the table. It is also the number of
// words already settled before the current step, which is how ConnectionTextPrefix uses it.
uint16_t g_step = 0;
// Set by DriverCheck from the flags of the entry found, and read by DriverNeedsUser and
// DriverNeedsPassword as long as no driver is connected.
uint16_t g_driverNeedsUser = 0, g_driverNeedsPassword = 0;
uint16_t g_databaseNeedsUser = 0, g_databaseNeedsPassword = 0;

// explicit_bzero is used because a plain memset on a buffer that is not read again may be dropped
// by the optimizer, which would leave a password in memory.
void Wipe(char* buffer, size_t size) { explicit_bzero(buffer, size); }

// The next blank-separated word of a connection text, p moved past it;
// empty at the end of the text.
std::string_view NextWord(const char*& p) {
  while (*p == ' ') ++p;
  const char* start = p;
  while (*p != 0 && *p != ' ') ++p;
  // The view points into the caller's text and holds no copy, so it is good only while that text
  // stays unchanged. A tab or another blank character counts as part of a word.
  return {start, size_t(p - start)};
}

// A setting takes a text that fits; a longer one is not taken (empty).
void SettingSet(char* setting, size_t size, const char* text, size_t length) {
  // The whole field is cleared before the copy. That removes the tail of a longer old text and
  // supplies the terminator, since length < size leaves at least one zero byte. The text must not
  // lie inside the setting itself.
  Wipe(setting, size);
  if (text != nullptr && length < size) std::memcpy(setting, text, length);
}
void SettingSet(char* setting, size_t size, const char* text) {
  SettingSet(setting, size, text, text != nullptr ? std::strlen(text) : 0);
}

// The macro commands keep the user names and passwords they set.
bool CommandKeepsLogins() {
  // DriverCheck and DatabaseCheck ask this before they wipe a login. Under these commands the user
  // name and password were set ahead of the check and must still be there for the connect.
  switch (MacroKeywordCurrent()) {
    case 3865: case 3866: case 3867: case 3868: case 3871: case 3872: return true;
    default: return false;
  }
}

// The connection text rebuilt from the four settings; 9333 past 80.
int TextRebuild(const ConnectionSettings& s, char* out) {
  std::string t;
  // Empty parts are skipped together with their blank, so a missing owner leaves no gap: driver
  // DRV, database SALES, no owner and table ORDERS give "DRV SALES ORDERS".
  for (const char* part : {s.driver, s.database, s.owner, s.table}) {
    if (part[0] == 0) continue;
    if (!t.empty()) t += ' ';
    t += part;
  }
  // 80 characters pass and 81 do not. The test comes before the copy, so out is untouched when the
  // text is too long.
  if (t.size() > size_t(kTextRoom)) return kOdTooLong;
  std::memcpy(out, t.c_str(), t.size() + 1);
  return 0;
}

// A driver or database entry by name (the first one for an empty name is
// not wanted: an empty setting finds nothing).
struct EntryFound {
  uint16_t word0 = 0;
  // Carries the login needs, read by the two checks, and the open modes, read by ModeOfFlags.
  uint16_t flags = 0;
  // Copies, because the entry is read through the enumeration handle and that handle is closed
  // before the caller sees the result.
  std::string name, description;
};

uint16_t ModeOfFlags(uint16_t flags) {
  // Four neighbouring bits stand for modes 1 to 4 and the lowest one set wins: with the second and
  // fourth bits set the answer is 2. An entry with none of them gets mode 1.
  for (uint16_t bit = 0; bit < 4; ++bit)
    if (flags & (kListFlagMode1 << bit)) return uint16_t(bit + 1);
  return 1;
}

// Walks an opened enumeration to the entry of that name: 0 found, 14 none;
// the enumeration is closed and *closeResult gets the close's answer.
int EnumeratedEntryFind(void* handle, DmEnumNextFn next, DmEnumCloseFn close, const char* name, EntryFound* out,
                        int* closeResult) {
  // Starts as "none", so a walk that ends without a match reports 14 with no further test.
  int r = kDrvEnd;
  while (next(handle) == kDrvOk) {
    // The handle itself is read as the current entry, which next() fills in anew. Nothing may keep
    // a pointer into it across the next step.
    const auto* e = static_cast<const DriverListEntry*>(handle);
    // Names are compared without regard to case, and the first match ends the walk. DatabaseCheck
    // relies on this to replace the typed spelling by the listed one.
    if (e->name == nullptr || StrCompareNoCase(e->name, name) != 0) continue;
    out->word0 = e->word0;
    out->flags = e->flags;
    out->name = e->name;
    out->description = e->description != nullptr ? e->description : "";
    r = 0;
    break;
  }
  *closeResult = close(handle);
  return r;
}

// 0 found, 14 none, or the driver's code.
int DriverEntryFind(const char* name, EntryFound* out) {
  // listMode selects which of two enumerations is opened. The name is passed along in both cases,
  // and the entries are still compared by name afterwards.
  auto open = DmEntry<DmDriverEnumOpenFn>(g_outside.listMode ? kDmDriverEnumOpenNamed : kDmDriverEnumOpen);
  auto next = DmEntry<DmEnumNextFn>(kDmDriverEnumNext);
  auto close = DmEntry<DmEnumCloseFn>(kDmDriverEnumClose);
  if (open == nullptr || next == nullptr || close == nullptr) return kDrvNoLibrary;
  void* handle = nullptr;
  const int r = open(0, name, &handle, DmContext());
  // When the open fails there is no enumeration to walk or close, so the driver's code goes
  // straight back.
  if (r != 0) return r;
  int closed = 0;
  return EnumeratedEntryFind(handle, next, close, name, out, &closed);
}

// The same among the databases of the current driver connection; *closeResult
// gets the close's answer.
int DatabaseEntryFind(const char* name, EntryFound* out, int* closeResult) {
  *closeResult = 0;
  auto open = DmEntry<DmDatabaseEnumOpenFn>(kDmDatabaseEnumOpenNamed);
  auto next = DmEntry<DmEnumNextFn>(kDmDatabaseEnumNext);
  auto close = DmEntry<DmEnumCloseFn>(kDmDatabaseEnumClose);
  if (open == nullptr || next == nullptr || close == nullptr) return kDrvNoLibrary;
  void* handle = nullptr;
  // Needs a connected driver. Both callers test g_outside.driver before they come here.
  const int r = open(g_outside.driver->object, 0, name, &handle);
  if (r != 0) return r;
  return EnumeratedEntryFind(handle, next, close, name, out, closeResult);
}

}  // namespace

// ---------------------------------------------------------------------------
// Settings and the connection text
// ---------------------------------------------------------------------------

const ConnectionSettings& OutsideSettings() { return g_settings; }
// A pointer to the live buffer, not a copy: the next change of the connection text shows through
// it.
const char* ConnectionText() { return g_connectionText; }
uint16_t ConnectionStep() { return g_step; }

int ConnectionTextSplit(const char* text, ConnectionParts* parts) {
  *parts = ConnectionParts{};
  std::string words[4];
  int n = 0;
  const char* p = text != nullptr ? text : "";
  // Up to five words are counted but four stored, so a longer text is split by its first four
  // words and the rest is ignored.
  while (n < 5) {
    const std::string_view word = NextWord(p);
    if (word.empty()) break;
    if (n < 4) words[n] = word;
    ++n;
  }
  if (n < 3) return n == 1 ? kOdTextOneWord : kOdTextTwoWords;
  parts->driver = words[0];
  parts->database = words[1];
  // Three words mean that the owner was left out: "DRV SALES ORDERS" gives table ORDERS and an
  // empty owner, while "DRV SALES ANN ORDERS" gives owner ANN.
  if (n == 3) {
    parts->table = words[2];
  } else {
    parts->owner = words[2];
    parts->table = words[3];
  }
  return 0;
}

int ConnectionTextSet(const char* text) {
  // All work is done on a copy, so a text that turns out too long leaves both the settings and the
  // connection text as they were. The logins come along in the copy, which is why it is wiped on
  // both ways out.
  ConnectionSettings next = g_settings;
  char* targets[4] = {next.driver, next.database, next.owner, next.table};
  const char* p = text != nullptr ? text : "";
  // Settings for which the text has no word are emptied, so a shorter text also forgets the old
  // database, owner or table.
  for (char* target : targets) {
    const std::string_view word = NextWord(p);
    SettingSet(target, kSettingText, word.data(), word.size());
  }
  // Words are filled in from the left, so the third of three lands in the owner. It is the table,
  // and is moved there before the text is rebuilt.
  if (next.owner[0] != 0 && next.table[0] == 0) {
    std::memcpy(next.table, next.owner, sizeof next.table);
    Wipe(next.owner, sizeof next.owner);
  }
  char rebuilt[kSettingText];
  if (int r = TextRebuild(next, rebuilt)) {
    Wipe(next.driverPassword, sizeof next.driverPassword);
    Wipe(next.databasePassword, sizeof next.databasePassword);
    return r;
  }
  // The new text is known to fit by now, so settings and text can be replaced together.
  g_settings = next;
  Wipe(next.driverPassword, sizeof next.driverPassword);
  Wipe(next.databasePassword, sizeof next.databasePassword);
  std::memcpy(g_connectionText, rebuilt, sizeof g_connectionText);
  return 0;
}

void ConnectionTextPrefixOf(int step, char* out81) {
  out81[0] = 0;
  // Step 0 has no words before it. Besides answering an empty prefix, this call empties the stored
  // connection text.
  if (step <= 0) {
    g_connectionText[0] = 0;
    return;
  }
  const char* p = g_connectionText;
  std::string prefix;
  for (int w = 0; w < step; ++w) {
    const std::string_view word = NextWord(p);
    if (word.empty()) break;
    prefix.append(word);
    // Each word keeps a blank after it so that the next one can be typed on directly: step 2 of
    // "DRV SALES ORDERS" gives "DRV SALES ". A text with fewer words than the step gives what it
    // has.
    prefix += ' ';
  }
  // The added blank can bring a full text of 80 characters to 81. The cut takes it off again, so
  // that text and terminator fit the 81 bytes of the caller.
  if (prefix.size() > size_t(kTextRoom)) prefix.resize(size_t(kTextRoom));
  std::memcpy(out81, prefix.c_str(), prefix.size() + 1);
}

void ConnectionTextPrefix(char* out81) { ConnectionTextPrefixOf(g_step, out81); }

// ---------------------------------------------------------------------------
// Drivers
// ---------------------------------------------------------------------------

int DriverListCheck() {
  // The session has to be up before the entry points of the driver manager are looked up.
  if (int r = GabSessionEnsure()) return r;
  auto open = DmEntry<DmDriverEnumOpenFn>(kDmDriverEnumOpen);
  auto next = DmEntry<DmEnumNextFn>(kDmDriverEnumNext);
  auto close = DmEntry<DmEnumCloseFn>(kDmDriverEnumClose);
  if (open == nullptr || next == nullptr || close == nullptr) return kOdNoDriver;
  void* handle = nullptr;
  int r = open(0, nullptr, &handle, DmContext());
  if (r != 0) return DriverResultCodeMessage(r);
  // One step is enough to tell whether there is any driver at all. The enumeration is closed
  // before the answer is judged, so no path leaves it open.
  r = next(handle);
  close(handle);
  if (r == kDrvEnd) return kOdNoDrivers;
  return DriverResultCodeMessage(r);
}

int DriverSettingSelect() {
  EngineEntryStateSet();
  g_step = 0;
  // kStepOpen tells the caller that this step still needs an input; 0 means that the setting is
  // there and has been selected in the list.
  if (g_settings.driver[0] == 0) return kStepOpen;
  NamedListSelect(g_settings.driver);
  return 0;
}

int DriverCheck() {
  // A connected driver has passed its check already; checking again would wipe the login for
  // nothing.
  if (g_outside.driver != nullptr) return 0;
  if (GabDriverManager() == nullptr) return kOdNoDriver;
  EntryFound e;
  int r = DriverEntryFind(g_settings.driver, &e);
  if (r == kDrvEnd) return kOdNoDriver;
  if (r != 0) return DriverResultCodeMessage(r);
  // The needs are noted before the usability test at the end, so they describe this driver even
  // when the entry is then refused.
  g_driverNeedsUser = (e.flags & kListFlagNeedsUser) ? 1 : 0;
  g_driverNeedsPassword = (e.flags & kListFlagNeedsPassword) ? 1 : 0;
  // A login left from an earlier driver must not be offered to this one, except where a macro
  // command has just set it.
  if (!CommandKeepsLogins()) {
    Wipe(g_settings.driverUser, sizeof g_settings.driverUser);
    Wipe(g_settings.driverPassword, sizeof g_settings.driverPassword);
  }
  if (e.word0 & kListEntryUnusable) return kOdEntryUnusable;
  return 0;
}

void DriverDisconnect() {
  // The record is put aside and the current pointers are cleared first, so nothing finds a
  // connection that is being taken down. The current database goes too, since it hangs below this
  // driver.
  DriverConnectionRec* d = g_outside.driver;
  g_outside.driver = nullptr;
  g_outside.database = nullptr;
  if (d == nullptr) return;
  // Read before the node is removed, because the record is not to be used after that.
  DriverObject* conn = d->object;
  OutsideNodeRemove(OutsideRootGet(), d);
  if (auto disconnect = DmEntry<DmDisconnectFn>(kDmDisconnect); disconnect != nullptr && conn != nullptr)
    disconnect(conn);
}

int DriverConnect() {
  if (g_outside.driver != nullptr) return 0;
  if (GabDriverManager() == nullptr) return kOdNoDriver;
  EntryFound e;
  // The entry is looked up even after DriverCheck, because the connect needs its mode flags and
  // the new record its description.
  int found = DriverEntryFind(g_settings.driver, &e);   // the enumeration is closed inside
  if (found == kDrvEnd) return kOdNoDriver;
  if (found != 0) return DriverResultCodeMessage(found);
  auto connect = DmEntry<DmConnectFn>(kDmConnect);
  auto disconnect = DmEntry<DmDisconnectFn>(kDmDisconnect);
  DriverObject* conn = nullptr;
  char error[kDriverConnectErrorSize] = "";
  int r = connect(0, g_settings.driver, g_settings.driverUser, g_settings.driverPassword, ModeOfFlags(e.flags),
                  &conn, error, sizeof error, DmContext());
  // The password has been given; it is not kept for anything after.
  Wipe(g_settings.driverPassword, sizeof g_settings.driverPassword);
  if (r != 0) {
    // Ends the text in case the driver filled the whole buffer.
    error[sizeof error - 1] = 0;
    int m = DriverResultCodeMessage(r);
    // An "unsupported" from the connect itself is reported as a refused connection. Otherwise,
    // unless the login was bad, the driver's own text is shown when there is one, and the code
    // returned tells the caller that the user has already seen it.
    if (m == kOdUnsupported) {
      m = kOdConnectRefused;
    } else if (m != kOdBadLogin && error[0] != 0) {
      DriverErrorInfo info{};
      info.text = error;
      DriverErrorShow(nullptr, &info);
      m = OutsideErrorsInBox() ? kOdShownInBox : kOdReported;
    }
    Wipe(error, sizeof error);
    return m;
  }
  DriverConnectionRec* rec = OutsideDriverRecordNew(g_settings.driver, e.description.c_str());
  if (rec == nullptr) {
    // No record owns the new connection yet, so it has to be ended here by hand.
    disconnect(conn);
    return kOdNoMemory;
  }
  rec->object = conn;
  // From here on the record owns the connection and is the current driver. Later failures only set
  // result, and the one DriverDisconnect at the end undoes everything.
  g_outside.driver = rec;
  uint16_t a = 1, b = 1;
  uint32_t value = 0;
  r = DriverMethodAt<ConnCheckFn>(conn, kConnCheck)(conn, &a, &b, &value);
  // Two ways to fail: the call itself gives a code, or it succeeds and leaves value at 0, which
  // means that the driver turned the connection down.
  int result = r != 0 ? DriverResultMessage(r, rec, nullptr) : value == 0 ? kOdRefusedByCheck : 0;
  if (result == 0) {
    const DriverDescription* d = nullptr;
    r = DriverMethodAt<ConnDescriptionFn>(conn, kConnDescription)(conn, &d);
    if (r != 0 || d == nullptr) {
      result = DriverResultMessage(r != 0 ? r : kDrvFailed, rec, nullptr);
    } else {
      rec->charset = d->charset;
      // The field is zeroed and one byte less than its size is copied, because strncpy writes no
      // terminator when the text fills the room.
      std::memset(rec->shortText, 0, sizeof rec->shortText);
      if (d->shortText != nullptr) std::strncpy(rec->shortText, d->shortText, sizeof rec->shortText - 1);
    }
  }
  if (result != 0) DriverDisconnect();
  return result;
}

// ---------------------------------------------------------------------------
// Databases
// ---------------------------------------------------------------------------

int DatabaseSettingStep() {
  g_step = 1;
  if (g_settings.database[0] == 0) return kStepOpen;
  DatabaseConnectionSelect(g_settings.database);
  return 0;
}

int DatabaseCheck() {
  if (g_outside.database != nullptr) return 0;
  if (g_outside.driver == nullptr) return kOdNoDriver;
  EntryFound e;
  int closed = 0;
  int r = DatabaseEntryFind(g_settings.database, &e, &closed);
  if (r == kDrvEnd) return kOdUnknownDatabase;
  if (r != 0) return DriverResultMessage(r, g_outside.driver, nullptr);
  ConnectionSettings next = g_settings;
  // Takes over the spelling of the database list: "sales" typed for an entry "SALES" becomes
  // "SALES" in the settings and in the connection text.
  SettingSet(next.database, kSettingText, e.name.c_str());
  char rebuilt[kSettingText];
  const int t = TextRebuild(next, rebuilt);
  Wipe(next.driverPassword, sizeof next.driverPassword);
  Wipe(next.databasePassword, sizeof next.databasePassword);
  // Leaves before anything is stored, so settings, text and needs still agree with each other.
  if (t != 0) return t;
  std::memcpy(g_settings.database, next.database, sizeof g_settings.database);
  std::memcpy(g_connectionText, rebuilt, sizeof g_connectionText);
  g_databaseNeedsUser = (e.flags & kListFlagNeedsUser) ? 1 : 0;
  g_databaseNeedsPassword = (e.flags & kListFlagNeedsPassword) ? 1 : 0;
  if (!CommandKeepsLogins()) {
    Wipe(g_settings.databaseUser, sizeof g_settings.databaseUser);
    Wipe(g_settings.databasePassword, sizeof g_settings.databasePassword);
  }
  if (e.word0 & kListEntryUnusable) return kOdEntryUnusable;
  return 0;
}

int DatabaseOpen() {
  if (g_outside.database != nullptr) return 0;
  DriverConnectionRec* driver = g_outside.driver;
  if (driver == nullptr) return kOdNoDriver;
  EntryFound e;
  int closed = 0;
  // The lookup gives the open its mode flags. The result of closing the enumeration is held in
  // closed and reported at the very end.
  int found = DatabaseEntryFind(g_settings.database, &e, &closed);
  if (found == kDrvEnd) return kOdUnknownDatabase;
  if (found != 0) return DriverResultMessage(found, driver, nullptr);
  DriverObject* db = nullptr;
  int r = DmEntry<DmDatabaseOpenFn>(kDmDatabaseOpen)(driver->object, 0, g_settings.database, g_settings.databaseUser,
                                                     g_settings.databasePassword, ModeOfFlags(e.flags), &db);
  // Wiped before the answer is looked at, so a refused password is gone as well and has to be
  // given again.
  Wipe(g_settings.databasePassword, sizeof g_settings.databasePassword);
  if (r != 0) return DriverResultMessage(r, driver, nullptr);
  auto closeDb = DmEntry<DmDatabaseCloseFn>(kDmDatabaseClose);
  // Zeroed, and owned by this function until it is stored in the record; DatabaseClose frees it
  // from there.
  auto* caps = new uint8_t[kCapabilitiesSize]();
  DatabaseConnectionRec* rec = OutsideDatabaseRecordNew(driver, e.name.c_str());
  if (rec == nullptr) {
    delete[] caps;
    closeDb(db);
    return kOdNoMemory;
  }
  rec->object = db;
  g_outside.database = rec;
  r = DriverMethodAt<DbCapabilitiesFn>(db, kDbCapabilities)(db, caps);
  if (r != 0) {
    // The message is made while the record and the database object still exist, since both are
    // handed to the translation. After that all is undone by hand, and the driver stays connected,
    // which DatabaseClose might have ended.
    int m = DriverResultMessage(r, driver, rec);
    delete[] caps;
    closeDb(db);
    OutsideNodeRemove(driver, rec);
    g_outside.database = nullptr;
    return m;
  }
  rec->capabilities = caps;
  rec->transactionOpen = 0;
  rec->listIndex = 0;
  // A failed close of the enumeration is reported here, but the database is open and current by
  // then.
  return closed != 0 ? DriverResultMessage(closed, driver, rec) : 0;
}

void DatabaseClose() {
  DatabaseConnectionRec* d = g_outside.database;
  g_outside.database = nullptr;
  if (d == nullptr) return;
  // The driver is taken from the record, since the database being closed need not belong to the
  // current driver.
  DriverConnectionRec* driver = OutsideDatabaseDriver(d);
  if (auto closeDb = DmEntry<DmDatabaseCloseFn>(kDmDatabaseClose); closeDb != nullptr && d->object != nullptr)
    closeDb(d->object);
  delete[] d->capabilities;
  d->capabilities = nullptr;
  OutsideNodeRemove(driver, d);
  // The last database takes its driver with it. DriverDisconnect works on the current driver, so
  // this one is made current first.
  if (driver->childCount == 0) {
    g_outside.driver = driver;
    DriverDisconnect();
  }
}

int TableSettingStep() {
  g_step = 2;
  return g_settings.table[0] == 0 ? kStepOpen : 0;
}

// The needs count only until the connection stands; afterwards the answer is 0 whatever the flags
// say.
int DriverNeedsUser() { return g_outside.driver == nullptr && g_driverNeedsUser ? kStepOpen : 0; }
int DriverNeedsPassword() { return g_outside.driver == nullptr && g_driverNeedsPassword ? kStepOpen : 0; }
int DatabaseNeedsUser() { return g_outside.database == nullptr && g_databaseNeedsUser ? kStepOpen : 0; }
int DatabaseNeedsPassword() { return g_outside.database == nullptr && g_databaseNeedsPassword ? kStepOpen : 0; }

int DriverUserSet(const char* text) {
  // As with the three setters below, a null text or one of kSettingLogin characters or more leaves
  // the setting empty.
  SettingSet(g_settings.driverUser, kSettingLogin, text);
  return 0;
}
int DriverPasswordSet(const char* text) {
  SettingSet(g_settings.driverPassword, kSettingLogin, text);
  return 0;
}
int DatabaseUserSet(const char* text) {
  SettingSet(g_settings.databaseUser, kSettingLogin, text);
  return 0;
}
int DatabasePasswordSet(const char* text) {
  SettingSet(g_settings.databasePassword, kSettingLogin, text);
  return 0;
}

// ---------------------------------------------------------------------------
// Range names and tables
// ---------------------------------------------------------------------------

int RangeNameCheck(const char* text) {
  if (text == nullptr) return kOdNameInvalid;
  PathObj path{};
  const char* cursor = text;
  // The name must stand alone: a text for which a file part is found is refused with a message of
  // its own, before the other rules are tried.
  if (RefTextFilePart(&path, &cursor) != 1) return kOdNameFilePart;
  const size_t n = std::strlen(text);
  if (n > size_t(kNameCommandMax)) return kOdTooLong;
  if (n == 0 || text[0] == '!' || text[0] == '$' || std::strchr(text, '.') != nullptr) return kOdNameInvalid;
  RangeDesc d{};
  const char* p = text;
  // A name that reads as a cell or a range, such as B5, could not be told from the address later.
  if (CellTextIsAddress(text) || RangeTextIsRange(&p, &d)) return kOdNameInvalid;
  NameItemData* item = nullptr;
  if (RangeNameFind(text, CurrentFile(), &item)) return kOdNameInUse;
  return 0;
}

int TableNameAsRangeName(char* out81) {
  out81[0] = 0;
  // The table name is offered as range name only if it passes all the name rules, else out81 stays
  // empty. The whole setting is copied, so the caller's buffer must be as large as that field.
  if (RangeNameCheck(g_settings.table) == 0) std::memcpy(out81, g_settings.table, sizeof g_settings.table);
  return 0;
}

namespace {

// A catalog handle of the current database positioned on (owner, table);
// the driver's code (43 when the table is not there).
struct Catalog {
  DriverObject* db = nullptr;
  void* handle = nullptr;
  // Closes the handle on each way out of a scope. Open has to come before Position and Text, which
  // use the handle.
  ~Catalog() {
    if (handle != nullptr) DriverMethodAt<CatalogCloseFn>(db, kCatalogClose)(db, handle);
  }
  int Open(DriverObject* database) {
    db = database;
    return DriverMethodAt<CatalogOpenFn>(db, kCatalogOpen)(db, &handle);
  }
  int Position(const ConnectionParts& parts) {
    OutsideTableId id{};
    // A missing owner is passed as null, not as an empty text.
    id.owner = parts.owner.empty() ? nullptr : parts.owner.c_str();
    id.table = parts.table.c_str();
    return DriverMethodAt<CatalogNextTableFn>(db, kCatalogNextTable)(db, handle, &id);
  }
  // Attribute text of the current row, or null.
  const char* Text(uint16_t attribute, int* r) {
    DriverValue v{};
    *r = DriverMethodAt<CatalogAttributeFn>(db, kCatalogAttribute)(db, handle, attribute, &v);
    // The text belongs to the driver. UseTable uses it while the catalog is still open.
    return *r == 0 && !v.isNull ? v.data.t.text : nullptr;
  }
};

int Mapped(int code) { return DriverResultMessage(code, g_outside.driver, g_outside.database); }

}  // namespace

int TableExistsCheck(int* found) {
  *found = 0;
  ConnectionParts parts;
  if (int r = ConnectionTextSplit(g_connectionText, &parts)) return r;
  if (g_outside.database == nullptr) return kOdUnknownDatabase;
  Catalog c;
  if (int r = c.Open(g_outside.database->object)) return Mapped(r);
  int r = c.Position(parts);
  // A missing table is a normal answer here: 0 with *found left at 0. The same holds further down
  // for two codes that show the absence only after translation.
  if (r == kDrvTableNotFound) return 0;
  if (r == 0) {
    *found = 1;
    return 0;
  }
  int m = Mapped(r);
  return m == kOdEndOfRows || m == kOdTableNotFound ? 0 : m;
}

int TableMustNotExist() {
  int found = 0;
  if (int r = TableExistsCheck(&found)) return r;
  return found ? kOdTableExists : 0;
}

namespace {

// Texts as the macro recorder carries them: in the Windows character set,
// cut to the room the recorded command has for them.
std::string Recorded(const std::string& text, size_t room) {
  // Room for three bytes for each byte of the text, and a terminator. If the conversion gives
  // nothing, the text is recorded as it is.
  std::string ansi(text.size() * 3 + 1, '\0');
  if (TextMbcsToAnsi(text.c_str(), ansi.data(), uint16_t(ansi.size())) <= 0) ansi = text;
  ansi.resize(std::strlen(ansi.c_str()));
  // room counts the terminator, so a room of 81 keeps 80 bytes.
  if (ansi.size() >= room) ansi.resize(room - 1);
  return ansi;
}

}  // namespace

int UseTable(const char* rangeName) {
  ConnectionParts parts;
  if (int r = ConnectionTextSplit(g_connectionText, &parts)) return r;
  DatabaseConnectionRec* dbRec = g_outside.database;
  if (dbRec == nullptr) return kOdUnknownDatabase;
  if (rangeName == nullptr || rangeName[0] == 0) return kOdNameInvalid;
  // A name that stands for something already is not taken over: its old
  // table would be released under the database being used.
  NameItemData* existing = nullptr;
  if (RangeNameFind(rangeName, CurrentFile(), &existing)) return kOdNameInUse;
  int result = 0;
  {
    Catalog c;
    if (int r = c.Open(dbRec->object)) return Mapped(r);
    if (int r = c.Position(parts)) return Mapped(r);
    int r = 0;
    const char* remarks = c.Text(kAttrRemarks, &r);
    if (r != 0) return Mapped(r);
    // One bit of the catalog capabilities decides whether the table's identification carries the
    // range name as a third part.
    const bool third = dbRec->capabilities != nullptr &&
                       (CapabilityWordGet(dbRec->capabilities, kCapCatalog) & 0x0100) != 0;
    OutsideTableRec* t = OutsideTableRecordNew(dbRec, rangeName, remarks);
    if (t == nullptr) return kOdNoMemory;
    t->id = OutsideTableIdNew(parts.owner.c_str(), parts.table.c_str(), third ? rangeName : nullptr);
    if (t->id == nullptr) {
      // The record already hangs under the database, so it is released and not just dropped.
      OutsideTableRelease(t);
      return kOdNoMemory;
    }
    t->reference = OutsideReferenceNew(t);
    t->nameFile = CurrentFile();
    // The name gets the table's reference number as its value. OutsideTableOfReference leads from
    // that number back to the record, both when the name is used and when it is removed.
    t->nameItem = NameValueItemCreate(rangeName, t->reference, t->nameFile);
    if (t->nameItem == nullptr) {
      OutsideTableRelease(t);
      result = kOdNoMemory;
    }
  }
  // Recorded once, and only for a table taken over without error; the flag is cleared after it.
  // The arguments are the connection parts and the range name, and none of the user names or
  // passwords in the settings is passed.
  if (result == 0 && AssistantBusyFlag) {
    RecordMacro("{%m \"%s\";\"%s\";\"%s\";\"%s\";\"%s\";\"%s\";\"%s\";\"%s\";\"%s\";\"%s\"}", 0, kKeywordUseRecorded,
                Recorded(parts.driver, 81).c_str(), "", "", "", Recorded(parts.database, 249).c_str(), "", "",
                Recorded(parts.owner, 31).c_str(), Recorded(parts.table, 31).c_str(),
                Recorded(rangeName, 209).c_str());
    AssistantBusyFlag = 0;
  }
  return result;
}

NameItemData* OutsideTableNameItem(const OutsideTableRec* table) {
  if (table == nullptr || table->name == nullptr || table->nameItem == nullptr) return nullptr;
  NameItemData* item = nullptr;
  // The stored item pointer is compared with what the name finds now and is not followed itself,
  // so it may be stale. An item redefined since then is caught by the check of its value below.
  if (!RangeNameFind(table->name, table->nameFile, &item) || item != table->nameItem) return nullptr;
  if (item->kind != kRefValueName || item->record == nullptr || item->record->start != table->reference) return nullptr;
  return item;
}

void OutsideTableRelease(OutsideTableRec* table) {
  if (table == nullptr || table->name == nullptr) return;
  // The database is read from the table first, because the table's own record is removed at the
  // end.
  DatabaseConnectionRec* db = OutsideTableDatabase(table);
  OutsideColumnsFree(table);
  // Makes the table's database and driver current as a side effect. Callers that go on to close
  // the database depend on these two.
  g_outside.database = db;
  g_outside.driver = OutsideDatabaseDriver(db);
  OutsideReferenceDrop(table->reference);
  table->reference = 0;
  // The name item belongs to the name layer. Just the pointer to it is dropped; the name itself is
  // not removed.
  table->nameItem = nullptr;
  OutsideTableIdFree(table->id);
  table->id = nullptr;
  OutsideNodeRemove(db, table);
}

void OutsideTableDetach(OutsideTableRec* table) {
  if (table == nullptr || table->name == nullptr) return;
  DatabaseConnectionRec* db = OutsideTableDatabase(table);
  OutsideTableRelease(table);
  g_outside.driver = OutsideDatabaseDriver(db);
  g_outside.database = db;
  // Nothing uses the database any more, so it is closed, and DatabaseClose in turn ends the driver
  // after its last database. No pointer to either record may be used after this call.
  if (db->childCount == 0) DatabaseClose();
}

// The name layer's hook: a value name was removed or redefined.
void ValueNameRelease(uint32_t value) {
  // The number may be a plain value of an ordinary name; then no table is found and nothing
  // happens.
  if (OutsideTableRec* t = OutsideTableOfReference(value)) OutsideTableDetach(t);
}

// ---------------------------------------------------------------------------
// The login
// ---------------------------------------------------------------------------

namespace {
// Stands in for DataLoginDialog when set; null brings the real dialogue back.
LoginDialogFn g_loginSeam = nullptr;

int LoginAsk(uint16_t* passwordMissing, uint16_t* userMissing, char* passwordSetting, char* userSetting) {
  // The password decides whether the dialogue comes up. A missing user name is asked for along
  // with it, not by itself.
  if (!*passwordMissing) return 0;
  const int askUser = *userMissing ? 1 : 0;
  char password[kSettingLogin] = "";
  char user[kSettingLogin] = "";
  // The macro is held while the dialogue is up, so that the user answers it and not the next
  // keystrokes of the macro.
  MacroSuspend();
  (g_loginSeam != nullptr ? g_loginSeam : &DataLoginDialog)(password, user, askUser);
  MacroResume();
  password[kSettingLogin - 1] = 0;
  user[kSettingLogin - 1] = 0;
  SettingSet(passwordSetting, kSettingLogin, password);
  if (askUser) SettingSet(userSetting, kSettingLogin, user);
  // The setting holds the password now, so the copy on the stack is removed. The flags cleared
  // next say that the user was asked, not that something was typed.
  Wipe(password, sizeof password);
  *passwordMissing = 0;
  *userMissing = 0;
  return 0;
}
}  // namespace

void LoginDialogSeamSet(LoginDialogFn fn) { g_loginSeam = fn; }

int DriverLoginAsk(uint16_t* passwordMissing, uint16_t* userMissing) {
  return LoginAsk(passwordMissing, userMissing, g_settings.driverPassword, g_settings.driverUser);
}

int DatabaseLoginAsk(uint16_t* passwordMissing, uint16_t* userMissing) {
  return LoginAsk(passwordMissing, userMissing, g_settings.databasePassword, g_settings.databaseUser);
}

// ---------------------------------------------------------------------------
// Start and end
// ---------------------------------------------------------------------------

void OutsideSettingsForget() {
  Wipe(reinterpret_cast<char*>(&g_settings), sizeof g_settings);
  Wipe(g_connectionText, sizeof g_connectionText);
  g_step = 0;
  g_driverNeedsUser = g_driverNeedsPassword = g_databaseNeedsUser = g_databaseNeedsPassword = 0;
  // Just resets the shared state and calls no disconnect or close. Connections have to be ended
  // before this.
  g_outside = OutsideState{};
}
