// The lists the connection dialogue offers at each step, the selections,
// the remembered table, the connect sequence that the data query assistant
// and the connection builders drive (requests 11 and 17 of the sheet view
// request service), the periodic refresh of query results, the host
// services of the outside layer and its start and end.
#include <cstring>
#include <string>
#include <vector>

#include "chain.h"
#include "cmdstack.h"
#include "command.h"
#include "events.h"
#include "hostgate.h"
#include "mbcs.h"
#include "namedict.h"
#include "nameitem.h"
#include "openfile.h"
#include "outside.h"
#include "outsidetable.h"
#include "outside_internal.h"
#include "query.h"
#include "querydb.h"
#include "refrecord.h"
#include "settings.h"
#include "slots.h"
#include "tasks.h"
#include "undo.h"
#include "viewkeys.h"

// Builds the text lists for choosing a driver, database or table, walks a connection from driver
// to table, and runs the timed refresh of query results. One pick list at a time is held in
// g_pickList: the builders fill it, PickListText reads it and PickListTake hands it to a caller.
// ConnectSequence runs the steps on a working copy of the record and then builds the list for the
// step it reports. g_remembered carries a table's reference value from the name check to its
// release. OutsideServicesRegister resets this state, installs the refresh task with its undo
// replay and makes the functions reachable by number.
const char* DataSourceText = nullptr;
uint16_t LoginOwnerWindow = 0;

namespace {

constexpr uint16_t kItemsPerBlock = 16;
constexpr uint16_t kPoolArena = 16;
// Kept in g_pickStatus when the file offers no range name. OutsideNameCheck treats it more mildly
// than other codes: a typed name is still looked up.
constexpr int16_t kStatusNoNames = -1;
constexpr int16_t kUndoKindRefresh = 79;
// Marks a stopped countdown, both in the live counter and in a journal entry.
constexpr int32_t kRefreshOff = -1;
constexpr int32_t kTicksPerSecond = 18;
constexpr int kMessageSlotRefresh = 3;
constexpr uint16_t kEventOutsideTable = 224;
// 256 characters and the closing zero.
constexpr int kSequenceTextRoom = 257;
constexpr int kNameTextRoom = 80;

// Owned here until PickListTake hands it over or PickListDrop destroys it; null when there is no
// list.
ChainList* g_pickList = nullptr;
// 0, kStatusNoNames or kOdNoMemory. It outlives the list, since taking or dropping the list leaves
// it alone.
int16_t g_pickStatus = 0;
// A reference value and not a pointer, because the record can go away when its name is removed;
// each use looks it up again. 0 stands for none.
uint32_t g_remembered = 0;
// Seconds. Changing it has no effect on the countdown until RefreshTicksSet turns it into g_ticks.
uint16_t g_interval = 1;
int32_t g_ticks = kTicksPerSecond;

// Takes the list the dialogue keeps (the caller owns it then).
ChainList* PickListTake() {
  ChainList* l = g_pickList;
  g_pickList = nullptr;
  return l;
}

// A list already handed out by PickListTake is not touched, as the pointer was cleared then.
void PickListDrop() {
  if (g_pickList != nullptr) ChainDestroy(g_pickList, kSlotScratch0);
  g_pickList = nullptr;
}

// One item of two texts; an item that does not fit 162 bytes is left out.
// 0 or 9218.
int PickItemAdd(ChainList* list, const char* name, const char* description) {
  const std::string a = name != nullptr ? name : "", b = description != nullptr ? description : "";
  // The 2 counts both closing zeros: texts of 80 and 80 make 162 and just fit, 81 and 80 are
  // skipped. Skipping returns 0, so the rest of the list is still built.
  if (a.size() + b.size() + 2 > kPickItemSize) return 0;
  ChainIter it;
  ChainIterInit(kSlotScratch0, &it, list);
  ChainToEnd(&it);
  auto* item = static_cast<char*>(ChainAppend(&it));
  if (item == nullptr) return kOdNoMemory;
  std::memset(item, 0, kPickItemSize);
  std::memcpy(item, a.c_str(), a.size() + 1);
  // The second text starts right behind the first one's zero: "AB" and "x" are stored as A, B, 0,
  // x, 0. Reading an item as a plain string therefore yields the name alone.
  std::memcpy(item + a.size() + 1, b.c_str(), b.size() + 1);
  return 0;
}

// A fresh list becomes the dialogue's; null when memory is out.
ChainList* PickListNew() {
  // Destroys the former list, so a pointer got earlier from PickListGet or PickListText must not
  // be used after this.
  PickListDrop();
  g_pickStatus = 0;
  g_pickList = ChainCreate(kPickItemSize, kItemsPerBlock, kPoolArena, kSlotScratch0);
  return g_pickList;
}

// The handle itself is read as the current entry after each successful next. Reaching the end
// gives 0; any other driver code is returned raw, while a failed append returns kOdNoMemory, which
// callers must not translate as a driver code.
int Enumerate(DmEnumNextFn next, void* handle, ChainList* list) {
  int r;
  while ((r = next(handle)) == kDrvOk) {
    const auto* e = static_cast<const DriverListEntry*>(handle);
    if (int a = PickItemAdd(list, e->name, e->description)) return a;
  }
  return r == kDrvEnd ? 0 : r;
}

// The start field is looked up as a table's reference value only when the masked kind says the
// record refers to a value by name.
bool IsOutsideReferenceRecord(const void* record) {
  if (record == nullptr) return false;
  const auto* r = static_cast<const NameRecord*>(record);
  return (r->kind & kRefKindMask) == kRefValueName && OutsideTableOfReference(r->start) != nullptr;
}

// Returns a reference, so assigning to Countdown() changes the shared counter itself.
int32_t& Countdown() { return *DbRefreshCountdown(); }

// Calls fn on every live table record of the tree, driver by driver and
// database by database.
template <typename Fn>
void EachOutsideTable(Fn fn) {
  for (int i = 0; i < OutsideChildCount(OutsideRootGet()); ++i) {
    OutsideNodeHeader* d = OutsideChildAt(OutsideRootGet(), i);
    for (int j = 0; j < OutsideChildCount(d); ++j) {
      OutsideNodeHeader* db = OutsideChildAt(d, j);
      for (int k = 0; k < OutsideChildCount(db); ++k)
        if (auto* t = static_cast<OutsideTableRec*>(OutsideChildAt(db, k)); t != nullptr) fn(t);
    }
  }
}

// The countdown's old value into the journal, then the tick count.
int CountdownRestart() {
  // Copied before the change, because the journal has to hold the value that is about to be lost.
  int32_t old = Countdown();
  int r = UndoSaveBlock(kUndoKindRefresh, &old, sizeof old);
  // 9491 is let through like 0 and the countdown still starts; any other code returns with the
  // counter unchanged.
  if (r != 0 && r != 9491) return r;
  Countdown() = g_ticks;
  return 0;
}

// Undoing a start or a stop: a recorded -1 stops the countdown, any other
// value starts it again (the undo state's refusal of service 846 is the
// command's, not the replay's).
int RefreshReplay(void* data, uint16_t size) {
  // Missing or short data counts as a recorded stop.
  int32_t old = kRefreshOff;
  if (data != nullptr && size >= sizeof old) std::memcpy(&old, data, sizeof old);
  if (old == kRefreshOff) {
    RefreshStop();
    return 0;
  }
  // The recorded number is not put back: a countdown saved at 7 starts again from the full
  // g_ticks. Both branches journal the present value, so the replay leaves an entry of its own.
  return CountdownRestart();
}

}  // namespace

// ---------------------------------------------------------------------------
// Lists
// ---------------------------------------------------------------------------

int PickListBuild(int kind) {
  // Kind 0 lists drivers, 1 the databases of the current driver, any other value the tables of the
  // current database. The mode is read and cleared before anything can fail, so a request for the
  // named variant holds for one call only; the table list ignores it.
  const uint16_t named = g_outside.listMode;
  g_outside.listMode = 0;
  ChainList* list = PickListNew();
  if (list == nullptr) return g_pickStatus = kOdNoMemory;
  int r = 0;
  // The code to return when the listing succeeds but finds nothing.
  int empty = 0;
  const ConnectionSettings& s = OutsideSettings();
  if (kind == 0) {
    empty = kOdNoDrivers;
    auto open = DmEntry<DmDriverEnumOpenFn>(named ? kDmDriverEnumOpenNamed : kDmDriverEnumOpen);
    auto next = DmEntry<DmEnumNextFn>(kDmDriverEnumNext);
    auto close = DmEntry<DmEnumCloseFn>(kDmDriverEnumClose);
    if (open == nullptr) return kOdNoDriver;
    void* h = nullptr;
    r = open(0, named ? s.driver : nullptr, &h, DmContext());
    if (r == 0) {
      r = Enumerate(next, h, list);
      // Closed whatever the enumeration returned, but only after a successful open.
      close(h);
    }
    // kOdNoMemory is already one of our own codes; everything else nonzero is the driver's and
    // needs translating.
    if (r != 0 && r != kOdNoMemory) r = DriverResultCodeMessage(r);
  } else if (kind == 1) {
    empty = kOdNoDatabases;
    if (g_outside.driver == nullptr) return kOdNoDriver;
    auto open = DmEntry<DmDatabaseEnumOpenFn>(named ? kDmDatabaseEnumOpenNamed : kDmDatabaseEnumOpen);
    auto next = DmEntry<DmEnumNextFn>(kDmDatabaseEnumNext);
    auto close = DmEntry<DmEnumCloseFn>(kDmDatabaseEnumClose);
    void* h = nullptr;
    r = open(g_outside.driver->object, 0, named ? s.database : nullptr, &h);
    if (r == 0) {
      r = Enumerate(next, h, list);
      close(h);
    }
    if (r != 0 && r != kOdNoMemory) r = DriverResultMessage(r, g_outside.driver, nullptr);
  } else {
    empty = kOdNoTables;
    DatabaseConnectionRec* db = g_outside.database;
    if (db == nullptr) return kOdUnknownDatabase;
    DriverObject* o = db->object;
    void* h = nullptr;
    r = DriverMethodAt<CatalogOpenFn>(o, kCatalogOpen)(o, &h);
    if (r == 0) {
      // The normal way out is kDrvEnd, turned into 0 after the close. A failed attribute or append
      // breaks out instead, so the catalogue is closed on those paths too.
      while ((r = DriverMethodAt<CatalogNextTableFn>(o, kCatalogNextTable)(o, h, nullptr)) == 0) {
        DriverValue table{}, owner{}, remarks{};
        auto attr = DriverMethodAt<CatalogAttributeFn>(o, kCatalogAttribute);
        if ((r = attr(o, h, kAttrTableName, &table)) != 0) break;
        if ((r = attr(o, h, kAttrOwner, &owner)) != 0) break;
        if ((r = attr(o, h, kAttrRemarks, &remarks)) != 0) break;
        std::string name;
        // The owner goes in front when there is one: owner OWN and table EMP show as "OWN EMP", a
        // table without owner as "EMP".
        if (!owner.isNull && owner.data.t.text != nullptr && owner.data.t.text[0] != 0)
          name = std::string(owner.data.t.text) + " ";
        if (!table.isNull && table.data.t.text != nullptr) name += table.data.t.text;
        if ((r = PickItemAdd(list, name.c_str(), remarks.isNull ? "" : remarks.data.t.text)) != 0) break;
      }
      DriverMethodAt<CatalogCloseFn>(o, kCatalogClose)(o, h);
      if (r == kDrvEnd) r = 0;
    }
    if (r != 0 && r != kOdNoMemory) r = DriverResultMessage(r, g_outside.driver, db);
  }
  // Only a memory failure is remembered in the status; driver errors are merely returned.
  if (r == kOdNoMemory) g_pickStatus = kOdNoMemory;
  if (r != 0) return r;
  return ChainCount(list, kSlotScratch0) == 0 ? empty : 0;
}

// Ownership stays here; use PickListTake to keep the list beyond the next build.
ChainList* PickListGet() { return g_pickList; }
int PickListCount() { return g_pickList != nullptr ? ChainCount(g_pickList, kSlotScratch0) : 0; }
// Without a list the count is 0, so every index is refused before the iterator is set up. The
// result points at the item's first text.
const char* PickListText(int index) {
  if (index < 0 || index >= PickListCount()) return nullptr;
  ChainIter it;
  ChainIterInit(kSlotScratch0, &it, g_pickList);
  ChainRewind(&it);
  ChainSeek(&it, uint16_t(index));
  return static_cast<const char*>(ChainCurrent(&it));
}

// Copies the name without its description and returns its length. The item size allows a name of
// 160 characters, so out needs 161 bytes; a bad index gives an empty text and 0.
int PickListItemText(char* out, int index) {
  const char* t = PickListText(index);
  if (t == nullptr) {
    out[0] = 0;
    return 0;
  }
  std::strcpy(out, t);
  return int(std::strlen(out));
}

int PickListStatus() { return g_pickStatus; }

// Lists what is already connected, unlike PickListBuild, which asks the driver side. At step 0
// these are the drivers under the root, at step 1 the databases under the current driver; from
// step 2 on it returns 1 and no list. The caller receives a pointer only, as the list stays owned
// here.
int OpenConnectionList(ChainList** out) {
  if (out != nullptr) *out = nullptr;
  const uint16_t step = ConnectionStep();
  if (step >= 2) return 1;
  const OutsideNodeHeader* parent = step == 0 ? OutsideRootGet() : g_outside.driver;
  ChainList* list = PickListNew();
  if (list == nullptr) return g_pickStatus = kOdNoMemory;
  for (int i = 0; i < OutsideChildCount(parent); ++i) {
    const OutsideNodeHeader* r = OutsideChildAt(parent, i);
    if (r == nullptr) continue;
    std::string a = r->name, b = r->second != nullptr ? r->second : "";
    // Cut to 80 characters each, the two texts and their zeros take exactly 162 bytes. No open
    // connection is thus skipped for its length, and a nonzero result below can only mean lack of
    // memory.
    if (a.size() > size_t(kNameTextRoom)) a.resize(size_t(kNameTextRoom));
    if (b.size() > size_t(kNameTextRoom)) b.resize(size_t(kNameTextRoom));
    if (PickItemAdd(list, a.c_str(), b.c_str()) != 0) {
      g_pickStatus = kOdNoMemory;
      break;
    }
  }
  // After a memory failure the part built so far is still handed out, together with the status.
  if (out != nullptr) *out = list;
  return g_pickStatus;
}

// The range names of the current file; status -1 when it has none.
int RangeNameList() {
  ChainList* list = PickListNew();
  if (list == nullptr) return g_pickStatus = kOdNoMemory;
  // The callback captures nothing, so the list reaches it through this static; two enumerations
  // must not overlap.
  static ChainList* s_list;
  s_list = list;
  NameEnumerate(g_rangeNameDict, CurrentFile(), [](void* data) -> int {
    auto* item = static_cast<NameItemData*>(data);
    // Undefined names and those starting with the temporary mark are not offered.
    if (item->kind == kRefUndefined || NameItemText(item)[0] == char(kTempNameMark)) return 0;
    if (PickItemAdd(s_list, NameItemText(item), "") != 0) {
      g_pickStatus = kOdNoMemory;
      return 1;
    }
    return 0;
  });
  // A memory failure keeps precedence over the empty list.
  if (g_pickStatus == 0 && ChainCount(list, kSlotScratch0) == 0) g_pickStatus = kStatusNoNames;
  return g_pickStatus;
}

// The list is replaced before the driver is looked at, so even the no-driver result leaves a new,
// empty list behind.
int DescriptionList() {
  ChainList* list = PickListNew();
  if (list == nullptr) return g_pickStatus = kOdNoMemory;
  DriverConnectionRec* d = g_outside.driver;
  if (d == nullptr) return kOdNoDriver;
  const DriverDescription* desc = nullptr;
  int r = DriverMethodAt<ConnDescriptionFn>(d->object, kConnDescription)(d->object, &desc);
  // A driver that reports success but supplies no description is treated as kDrvFailed.
  if (r != 0 || desc == nullptr) return DriverResultMessage(r != 0 ? r : kDrvFailed, d, nullptr);
  for (uint16_t i = 0; desc->texts != nullptr && i < desc->textCount; ++i)
    if (PickItemAdd(list, desc->texts[i], "") != 0) return g_pickStatus = kOdNoMemory;
  return 0;
}

// Finds the text without regard to case and passes the driver its index, not the text. With equal
// texts the first one wins.
int DescriptionChoose(const char* value) {
  DriverConnectionRec* d = g_outside.driver;
  DatabaseConnectionRec* db = g_outside.database;
  if (d == nullptr) return kOdNoDriver;
  if (db == nullptr) return kOdUnknownDatabase;
  const DriverDescription* desc = nullptr;
  int r = DriverMethodAt<ConnDescriptionFn>(d->object, kConnDescription)(d->object, &desc);
  if (r != 0 || desc == nullptr) return DriverResultMessage(r != 0 ? r : kDrvFailed, d, db);
  for (uint16_t i = 0; desc->texts != nullptr && i < desc->textCount; ++i) {
    // Null entries are passed over, and a null value matches nothing and ends in kOdNoSuchText.
    if (desc->texts[i] == nullptr || value == nullptr || StrCompareNoCase(desc->texts[i], value) != 0) continue;
    r = DriverMethodAt<DbChooseTextFn>(db->object, kDbChooseText)(db->object, i);
    if (r != 0) return DriverResultMessage(r, d, db);
    // Recorded only after the driver has accepted the choice.
    db->listIndex = i;
    return 0;
  }
  return kOdNoSuchText;
}

// The kind is compared whole, without kRefKindMask, so the caller must pass the bare kind.
int OutsideRefRefuse(uint32_t value, uint8_t kind) {
  return kind == kRefValueName && OutsideTableOfReference(value) != nullptr ? kOdOutsideRef : 0;
}

// ---------------------------------------------------------------------------
// Selections
// ---------------------------------------------------------------------------

namespace {
// Two result styles meet here: the First and Current functions return 0 for success or an error
// code, the ByName ones return 1 for found and 0 for not found.
int FirstDriver() { return NamedListSelect(nullptr) != nullptr ? 0 : kOdNoDriverCurrent; }
int DriverByName(const char* name) { return NamedListSelect(name) != nullptr ? 1 : 0; }
int FirstDatabase() { return DatabaseConnectionSelect(nullptr) != nullptr ? 0 : kOdNoDatabase; }
int DatabaseByName(const char* name) { return DatabaseConnectionSelect(name) != nullptr ? 1 : 0; }
int DatabaseCurrent() { return g_outside.database != nullptr ? 0 : kOdUnknownDatabase; }
int DriverFirstDatabase() {
  if (g_outside.driver == nullptr) return kOdNoDriver;
  // The result is not examined; DatabaseSettingStep decides what the caller sees.
  DatabaseConnectionSelect(nullptr);
  return DatabaseSettingStep();
}
}  // namespace

// ---------------------------------------------------------------------------
// The remembered table
// ---------------------------------------------------------------------------

int RememberedTableSet(uint32_t value) {
  // Taken unchecked; a value that belongs to no table shows only when it is looked up.
  g_remembered = value;
  return 0;
}

uint32_t RememberedTable() { return g_remembered; }

// Removes the range name and the table behind it. The table is looked up a second time because the
// first pointer may be dead once the name is gone.
int RememberedTableRelease() {
  int r = 0;
  OutsideTableRec* t = OutsideTableOfReference(g_remembered);
  if (NameItemData* item = OutsideTableNameItem(t)) r = NameItemUndefine(item);
  // The name's removal released the record; one left without a name goes too.
  if ((t = OutsideTableOfReference(g_remembered)) != nullptr) OutsideTableDetach(t);
  // Forgotten even when removing the name failed; r still carries that failure into the event
  // call.
  g_remembered = 0;
  return RaiseEventAfter(kEventOutsideTable, r);
}

// Detaches the table only and leaves the range name alone. An unknown value is not an error.
int OutsideTableNameRelease(uint32_t value) {
  if (OutsideTableRec* t = OutsideTableOfReference(value)) OutsideTableDetach(t);
  return 0;
}

int OutsideNameCheck(char* text) {
  // An earlier list failure is returned first. The exception is kStatusNoNames with a nonblank
  // text, which goes on to the lookup.
  if (g_pickStatus != 0 && (g_pickStatus != kStatusNoNames || text == nullptr || text[0] == 0)) return g_pickStatus;
  if (text == nullptr || text[0] == 0) return kStepOpen;
  NameItemData* item = nullptr;
  if (!RangeNameFind(text, CurrentFile(), &item)) return kOdNotOutsideTable;
  if (!IsOutsideReferenceRecord(item->record)) return kOdNotOutsideTable;
  // Changed only on success, so a rejected name leaves the former value in place.
  g_remembered = item->record->start;
  return 0;
}

// More than a check: a name that passes has its table released straight away.
int SequenceNameCheck(ConnectSequenceRecord* record) {
  if (record == nullptr || record->text == nullptr) return kOdNotOutsideTable;
  char copy[kSequenceTextRoom] = "";
  // The buffer starts zeroed and its last byte is never written, so a longer text is cut at 256
  // characters and still terminated.
  std::strncpy(copy, record->text, sizeof copy - 1);
  int r = OutsideNameCheck(copy);
  // Written back before the result is tested, so the caller gets the text as the check left it on
  // failure too.
  std::strcpy(record->text, copy);
  if (r != 0) return r;
  return RememberedTableRelease();
}

// ---------------------------------------------------------------------------
// The connect sequence
// ---------------------------------------------------------------------------

namespace {

// The needs of a driver (database) met from the record: 0, or 65, 66, 67.
int NeedsFromRecord(const ConnectSequenceRecord* rec, int needsUser, int needsPassword,
                    int (*setUser)(const char*), int (*setPassword)(const char*)) {
  // The user is set even if the password then turns out missing: a record with only a user, where
  // both are needed, sets the user and returns kNeedPassword.
  bool userMissing = false;
  if (needsUser) {
    if (rec->user != nullptr && rec->user[0] != 0) setUser(rec->user);
    else userMissing = true;
  }
  if (needsPassword) {
    if (rec->password != nullptr && rec->password[0] != 0) setPassword(rec->password);
    else return userMissing ? kNeedBoth : kNeedPassword;
  }
  return userMissing ? kNeedUser : 0;
}

// Advances one level at a time and raises reached only when a level is complete, so after an error
// it names the last level that succeeded: 1 driver, 2 database, 3 table checked, 4 range name
// settled.
int SequenceSteps(ConnectSequenceRecord* rec, int* reached) {
  *reached = 0;
  const ConnectionSettings& s = OutsideSettings();
  int r = ConnectionTextSet(rec->text);
  // kStepOpen is no failure here; the text is followed as far as it goes.
  if (r != 0 && r != kStepOpen) return r;
  if ((r = DriverListCheck()) != 0) return r;
  if ((r = DriverSettingSelect()) != 0) return r;
  if ((r = DriverCheck()) != 0) return r;
  // The record's user and password go to the driver only when no database is named. Otherwise
  // DriverConnect runs without this check and they serve the database below.
  if (s.database[0] == 0) {
    r = NeedsFromRecord(rec, DriverNeedsUser(), DriverNeedsPassword(), DriverUserSet, DriverPasswordSet);
    if (r != 0) return r;
  }
  if ((r = DriverConnect()) != 0) return r;
  *reached = 1;
  // Ends successfully either because the text goes no further or because the caller asked to stop
  // here.
  if (s.database[0] == 0 || rec->stopStep == 1) return 0;
  if ((r = DatabaseSettingStep()) != 0) return r;
  if ((r = DatabaseCheck()) != 0) return r;
  r = NeedsFromRecord(rec, DatabaseNeedsUser(), DatabaseNeedsPassword(), DatabaseUserSet, DatabasePasswordSet);
  if (r != 0) return r;
  if ((r = DatabaseOpen()) != 0) return r;
  *reached = 2;
  if (s.table[0] == 0 || rec->stopStep == 2) return 0;
  int found = 0;
  if ((r = TableExistsCheck(&found)) != 0) return r;
  // reached is still 2 at this point, so unless the record's stop step says otherwise
  // ConnectSequence offers the table list again.
  if (rec->tableMustNotExist && found) return kOdTableExists;
  *reached = 3;
  if (rec->stopStep == 3) return 0;
  if (rec->rangeName == nullptr || rec->rangeName[0] == 0) return kNeedRangeName;
  if ((r = RangeNameCheck(rec->rangeName)) != 0) return r;
  // For a table that must not exist yet no UseTable takes place; only the absence is confirmed.
  r = rec->tableMustNotExist ? TableMustNotExist() : UseTable(rec->rangeName);
  if (r != 0) return r;
  *reached = 4;
  return 0;
}

}  // namespace

// Rewrites rec->text, which must have room for a prefix of up to kSettingText bytes, and passes
// ownership of rec->pickList to the caller.
int ConnectSequence(ConnectSequenceRecord* rec) {
  if (rec == nullptr || rec->text == nullptr) return kOdTextTwoWords;
  char text[kSequenceTextRoom] = "";
  std::strncpy(text, rec->text, sizeof text - 1);
  // Only the text is duplicated. The other pointers still lead to the caller's strings, while
  // rec->text stays as it was until the outcome is known.
  ConnectSequenceRecord work = *rec;
  work.text = text;
  work.pickList = nullptr;
  int reached = 0;
  int result = SequenceSteps(&work, &reached);
  // A stop step of 0 means none was asked for. With stopStep 3 and reportStep 2, a run that gets
  // as far as the table check reports 2 and so receives the table list.
  const bool stopped = rec->stopStep != 0 && reached == rec->stopStep;
  const uint16_t reported = stopped ? rec->reportStep : uint16_t(reached);
  rec->stopped = stopped ? 1 : 0;
  rec->stepReached = reported;
  rec->pickList = nullptr;
  // These three codes do not reach the caller as errors.
  if (result == kStepOpen || result == kOdReported || result == kOdShownInBox) result = 0;
  // A list or text for going on is prepared after success, after any progress, or for results
  // below 80, which include the need codes 65 to 67. Only a larger code with step 0 reported gets
  // its text back and no list.
  if (result == 0 || reported != 0 || result < 80) {
    // A range name that fails the check is blanked in the caller's own buffer.
    if (reported == 3 && rec->rangeName != nullptr && rec->rangeName[0] != 0 && RangeNameCheck(rec->rangeName) != 0)
      rec->rangeName[0] = 0;
    if (reported < 3) {
      char prefix[kSettingText];
      // The text is cut back to the part belonging to the reported step, and the list then offers
      // the choices for the next one.
      ConnectionTextPrefixOf(reported, prefix);
      std::strcpy(rec->text, prefix);
      int b = PickListBuild(reported);
      // An empty list is acceptable here; other list errors count only if the sequence itself had
      // none.
      if (b == kOdNoDatabases || b == kOdNoTables || b == kOdNoDrivers) b = 0;
      if (b != 0 && result == 0) result = b;
      rec->pickList = PickListTake();
    } else {
      std::strcpy(rec->text, text);
    }
  } else {
    std::strcpy(rec->text, text);
  }
  return result;
}

// Requests 11, 12, 17 and 18 of the sheet view request service.
int32_t OutsideDatabaseService(uint16_t request, void* arg) {
  switch (request) {
    case 11: return ConnectSequence(static_cast<ConnectSequenceRecord*>(arg));
    case 12: {
      int r = RangeNameList();
      // The caller owns the list from here on. With a null arg it stays in g_pickList.
      if (arg != nullptr) *static_cast<ChainList**>(arg) = PickListTake();
      return r;
    }
    case 17: return SequenceNameCheck(static_cast<ConnectSequenceRecord*>(arg));
    case 18: {
      int r = DescriptionList();
      if (arg != nullptr) *static_cast<ChainList**>(arg) = PickListTake();
      return r;
    }
    default: return 0;
  }
}

// ---------------------------------------------------------------------------
// Refresh
// ---------------------------------------------------------------------------

int RefreshIntervalSet(uint16_t seconds) {
  g_interval = seconds;
  return 0;
}

uint16_t RefreshIntervalGet() { return g_interval; }

int RefreshTicksSet() {
  // The old tick count is journalled first; as in CountdownRestart, 9491 does not prevent the
  // change.
  int r = UndoSaveFar(&g_ticks, sizeof g_ticks);
  if (r != 0 && r != 9491) return r;
  // 10 seconds give 180 ticks, and the largest interval, 65535, gives 1179630, well within 32
  // bits. A running countdown keeps its value until it is next reloaded.
  g_ticks = int32_t(g_interval) * kTicksPerSecond;
  return 0;
}

int RefreshStart() {
  if (UndoIsEnabled()) return kOdUndoOn;
  return CountdownRestart();
}

// The journal's result is not looked at: the countdown stops in either case.
void RefreshStop() {
  int32_t old = Countdown();
  UndoSaveBlock(kUndoKindRefresh, &old, sizeof old);
  Countdown() = kRefreshOff;
  MessageSlotClear(kMessageSlotRefresh);
}

uint16_t RefreshTask() {
  // Reloaded before the work starts, so the countdown is set again however the queries below end.
  Countdown() = g_ticks;
  const uint16_t mode = ModeIndicatorSet(0);
  MessageSlotClear(kMessageSlotRefresh);
  auto note = [](int r) {
    // 0 and -1 show no message; any other result goes to the refresh slot cleared above.
    if (r != 0 && r != -1) MessageSlotSetId(uint16_t(r), kMessageSlotRefresh);
  };
  // Only an extract or unique query is repeated. After any other last query the what-if run and
  // the touching of names still take place.
  const uint16_t code = QueryLastCodeGet();
  if (code == kLastQueryExtract) note(QueryExtractCommand());
  else if (code == kLastQueryUnique) note(QueryUniqueCommand());
  note(WhatIfRun(0));
  EachOutsideTable([](OutsideTableRec* t) {
    if (NameItemData* item = OutsideTableNameItem(t)) NameRecordTouch(item);
  });
  // Puts back the indicator saved at the start.
  ModeIndicatorSet(mode);
  return 0;
}

// ---------------------------------------------------------------------------
// Start, end and the host services
// ---------------------------------------------------------------------------

void OutsideDbStateInit() {
  OutsideSettingsForget();
  PickListDrop();
  g_pickStatus = 0;
  g_remembered = 0;
  int16_t seconds = IniGetInt("config", "INTERVAL", 1);
  // A zero or negative setting falls back to one second, so the countdown never starts from 0
  // ticks here.
  g_interval = seconds > 0 ? uint16_t(seconds) : 1;
  g_ticks = int32_t(g_interval) * kTicksPerSecond;
  // The task is installed below, but the countdown is off until RefreshStart or an undo replay
  // sets it.
  Countdown() = kRefreshOff;
  DataSourceText = nullptr;
  UndoTypeHandlerSet(kUndoKindRefresh, RefreshReplay);
  TaskSet(kTaskDbRefresh, RefreshTask);
}

// Works from the leaves up: tables, then databases, then drivers, and only then the session and
// the tree that held them.
void DbConnectionsClose() {
  // Every table's name goes first: its removal releases the table and, with
  // a database's last table, closes the database (and maybe its driver), so
  // the tables are found again by their values after each.
  std::vector<uint32_t> tables;
  // Only values are gathered during the walk, since releasing a table changes the tree being
  // walked.
  EachOutsideTable([&tables](OutsideTableRec* t) { tables.push_back(t->reference); });
  for (uint32_t value : tables) {
    OutsideTableRec* t = OutsideTableOfReference(value);
    if (NameItemData* item = OutsideTableNameItem(t)) NameItemUndefine(item);
    if ((t = OutsideTableOfReference(value)) != nullptr) OutsideTableDetach(t);
  }
  // Databases without tables, then each driver. The root's slots stay put;
  // a driver's list goes with the driver.
  for (int i = 0; i < OutsideChildCount(OutsideRootGet()); ++i) {
    auto* d = static_cast<DriverConnectionRec*>(OutsideChildAt(OutsideRootGet(), i));
    if (d == nullptr) continue;
    // Closing a database may end the driver as well, and a null name is the sign of that. The
    // first remaining database is searched afresh each round because the previous close changed
    // the list.
    while (d->name != nullptr) {
      DatabaseConnectionRec* db = nullptr;
      for (int j = 0; j < OutsideChildCount(d) && db == nullptr; ++j)
        db = static_cast<DatabaseConnectionRec*>(OutsideChildAt(d, j));
      if (db == nullptr) break;
      // DatabaseClose takes no argument and acts on the current selection, so both fields must be
      // set first.
      g_outside.driver = d;
      g_outside.database = db;
      DatabaseClose();
    }
    // Skipped when closing the last database has already ended the driver.
    if (d->name != nullptr) {
      g_outside.driver = d;
      DriverDisconnect();
    }
  }
  PickListDrop();
  GabSessionClose();
  OutsideTreeForget();
  OutsideSettingsForget();
  g_remembered = 0;
  DataSourceText = nullptr;
}

namespace {
// Supplies the current node, so that a service with a single argument can reach CmdArgStore.
int ArgStore(const void* value) { return CmdArgStore(value, EngineCurrentNode()); }
}  // namespace

// The state is reset before the services are registered, so none of them can be called on stale
// values. Callers know the functions by number alone, so a number must stay with its function.
void OutsideServicesRegister() {
  OutsideDbStateInit();
  static const HostServiceRow services[] = {
      {251, HostService<&RefreshIntervalSet>},
      {252, HostService<&RefreshIntervalGet>},
      {768, HostService<&ArgStore>},
      {769, HostService<&OutsideTableNameRelease>},
      {770, HostService<&RememberedTableSet>},
      {771, HostService<&RangeNameCheck>},
      {772, HostService<&TableNameAsRangeName>},
      {773, HostService<&OutsideColumnsRefresh>},
      {846, HostService<&RefreshStart>},
      {1020, HostService<&RememberedTableRelease>},
      {1021, HostService<&UseTable>},
      {1023, HostService<&DatabaseByName>},
      {1024, HostService<&DriverByName>},
      {1026, HostService<&TableMustNotExist>},
      {1027, HostService<&DatabaseOpen>},
      {1028, HostService<&DatabaseCurrent>},
      {1029, HostService<&FirstDatabase>},
      {1030, HostService<&DriverCheck>},
      {1031, HostService<&DriverConnect>},
      {1032, HostService<&DriverFirstDatabase>},
      {1033, HostService<&FirstDriver>},
      {1034, HostService<&ConnectionTextSet>},
      {1035, HostService<&DriverListCheck>},
      {1036, HostService<&DescriptionChoose>},
      {1037, HostService<&DatabasePasswordSet>},
      {1038, HostService<&DatabaseUserSet>},
      {1039, HostService<&DriverPasswordSet>},
      {1040, HostService<&DriverUserSet>},
      {1043, HostService<&RefreshTicksSet>},
  };
  HostServicesRegister(services);
  OutsideTableServicesRegister();
}
