// The side of the program that all outside-table code shares: the tree of
// driver connections, databases and outside tables, the mapping of driver
// results to messages with the driver's own text shown once, the
// transactions of open databases and the cache of a table's column names.
#include "outside.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "cmdstack.h"
#include "dlgmgr.h"
#include "error.h"
#include "macro.h"
#include "mbcs.h"
#include "outside_internal.h"
#include "query.h"
#include "querywin.h"
#include "ritext.h"

// Keeps a three-level tree under a static root, drivers over databases over tables, where a parent
// owns its records through a list of slots. A removed record leaves an empty shell in its slot,
// told by a null name; lookups pass over it and OutsideNodeAdd reuses it. The current driver and
// database sit in g_outside, and the database is searched for under the current driver. Raw codes
// from calls on a record's object go once through DriverResultMessage. Tables are also reached by
// tagged numbers in a map, and their column names are read from the driver's catalog at first
// need.
struct OutsideChildren {
  std::vector<OutsideNodeHeader*> slots;
};
// The names are malloc copies. A name's position is the column number that query fields store, so
// the order of loading must be kept.
struct OutsideColumns {
  std::vector<char*> names;
};

namespace {

constexpr uint16_t kTextConnectionHint = 11355;
constexpr uint16_t kTextDriverHeading = 7680;
constexpr uint16_t kTextDriverColumns = 7681;
constexpr uint16_t kTextStatusHeading = 7682;
constexpr uint16_t kTextStatusColumns = 7683;
constexpr int16_t kContextDriverError = 7990;
constexpr int kMessageSlotDriver = 1;
// This room and the next count the terminating zero, so 255 keeps at most 254 bytes of the
// driver's text. The prefix room is a plain limit without one.
constexpr size_t kLineTextRoom = 255;
constexpr size_t kBoxTextRoom = 450;
constexpr size_t kBoxPrefixRoom = 136;
constexpr int kRefTextRoom = 80;
// Reference values of table records: a tag in the high bits keeps them
// apart from the small numbers other value names hold.
constexpr uint32_t kReferenceTag = 0xB0000000u;
constexpr uint32_t kReferenceMask = 0x0FFFFFFFu;

OutsideChildren g_rootChildren;
// The root has no parent, and its child list is a static object, so the list may be emptied but
// must not be deleted.
OutsideNodeHeader g_root{nullptr, nullptr, nullptr, 0, &g_rootChildren, nullptr};
std::map<uint32_t, OutsideTableRec*> g_references;
uint32_t g_referenceSerial = 0;

// The copy comes from malloc and goes back through std::free, unlike the new[] texts of NewText.
// Null comes back both for a null source and when memory runs out, so callers that must tell these
// apart test the source too.
char* CopyText(const char* text) {
  if (text == nullptr) return nullptr;
  size_t n = std::strlen(text);
  auto* p = static_cast<char*>(std::malloc(n + 1));
  if (p != nullptr) std::memcpy(p, text, n + 1);
  return p;
}

void FreeText(char*& p) {
  std::free(p);
  p = nullptr;
}

// The driver code to message table.
struct CodeMessage {
  int16_t code;
  uint16_t message;
};
// Searched from the top. Codes 0, 25, 26 and 71 give 0, which callers take as success. Some codes
// share a message: 16, 44 and 79 all give 10243.
constexpr CodeMessage kCodeMessages[] = {
    {0, 0},       {25, 0},      {26, 0},      {71, 0},      {1, 9373},    {2, 9372},    {4, 10264},
    {5, 10250},   {6, 10251},   {10, 9218},   {19, 9218},   {11, 10253},  {12, 9222},   {13, 10242},
    {14, 10265},  {16, 10243},  {44, 10243},  {79, 10243},  {17, 10272},  {50, 10272},  {18, 10246},
    {20, 10263},  {24, 10247},  {32, 9368},   {33, 9371},   {34, 10258},  {35, 10259},  {94, 10259},
    {36, 9259},   {40, 10245},  {41, 10244},  {42, 10248},  {43, 9260},   {52, 10257},  {66, 10256},
    {67, 9369},   {68, 9370},   {77, 10280},  {80, 10261},  {92, 10262},  {93, 10276},  {95, 10277},
    {96, 10278},  {97, 10279},  {101, 10282}, {102, 10283},
};

// Writes `value` into the line at the column where word `n` of the heading
// starts (the line is the heading with every character a blank).
void PutAtWord(std::string& line, const std::string& heading, int n, const std::string& value) {
  size_t at = 0;
  int word = -1;
  for (size_t i = 0; i < heading.size(); ++i) {
    if (heading[i] != ' ' && (i == 0 || heading[i - 1] == ' ')) {
      if (++word == n) {
        at = i;
        break;
      }
    }
  }
  // A heading with too few words leaves the line as it was.
  if (word != n) return;
  for (size_t i = 0; i < value.size() && at + i < line.size(); ++i) line[at + i] = value[i];
  // A value that runs past the heading lengthens the line. With an 11-byte heading and a word at
  // 5, "12345678" puts six characters at 5 to 10 and appends "78".
  if (at + value.size() > line.size()) line.append(value.substr(line.size() - at));
}

char* NewText(const std::string& s) {
  char* p = new char[s.size() + 1];
  std::memcpy(p, s.c_str(), s.size() + 1);
  return p;
}

std::string TextOf(uint16_t id) {
  const char* t = TextById(id);
  return t != nullptr ? t : "";
}

// The level of a record's children: 0 driver connections (the root's), 1
// databases, 2 tables. A record is freed as the type it was made.
int ChildLevel(const OutsideNodeHeader* parent) {
  int level = 0;
  // Counts the steps up to the root: the root itself gives 0, a driver 1 and a database 2.
  for (const OutsideNodeHeader* p = parent; p != nullptr && p != &g_root; p = p->parent) ++level;
  return level;
}

void RecordDelete(OutsideNodeHeader* r, int level);

// Free slots are deleted as well, because their shells are still allocated records.
void ChildrenDelete(OutsideChildren* children, int level) {
  if (children == nullptr) return;
  for (OutsideNodeHeader* c : children->slots) RecordDelete(c, level);
  delete children;
}

// The level must be the record's own, since it alone picks the type to delete; the header is not
// asked. The child list goes first, one level deeper.
void RecordDelete(OutsideNodeHeader* r, int level) {
  ChildrenDelete(r->children, level + 1);
  r->children = nullptr;
  FreeText(r->name);
  FreeText(r->second);
  if (level == 0) {
    delete static_cast<DriverConnectionRec*>(r);
  } else if (level == 1) {
    auto* d = static_cast<DatabaseConnectionRec*>(r);
    delete[] d->capabilities;
    delete d;
  } else {
    auto* t = static_cast<OutsideTableRec*>(r);
    OutsideColumnsFree(t);
    OutsideTableIdFree(t->id);
    delete t;
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// The tree
// ---------------------------------------------------------------------------

OutsideNodeHeader* OutsideRootGet() { return &g_root; }

// Counts slots, free ones included, so it can exceed childCount, which counts live records. Use it
// as the bound of a walk with OutsideChildAt.
int OutsideChildCount(const OutsideNodeHeader* parent) {
  return parent != nullptr && parent->children != nullptr ? int(parent->children->slots.size()) : 0;
}

// Null means a bad index or a free slot, so a walk has to skip a null and go on rather than stop
// there.
OutsideNodeHeader* OutsideChildAt(const OutsideNodeHeader* parent, int index) {
  if (index < 0 || index >= OutsideChildCount(parent)) return nullptr;
  OutsideNodeHeader* r = parent->children->slots[size_t(index)];
  return r->name != nullptr ? r : nullptr;
}

// A null name matches the first live record, which is how a caller asks for whatever is there.
// Names compare without regard to case.
OutsideNodeHeader* NamedListFind(const OutsideNodeHeader* record, const char* name) {
  for (int i = 0; i < OutsideChildCount(record); ++i) {
    OutsideNodeHeader* r = OutsideChildAt(record, i);
    if (r == nullptr) continue;
    if (name == nullptr || StrCompareNoCase(r->name, name) == 0) return r;
  }
  return nullptr;
}

// The result becomes the current driver even when it is null, so a failed search clears the
// selection.
DriverConnectionRec* NamedListSelect(const char* name) {
  auto* r = static_cast<DriverConnectionRec*>(NamedListFind(OutsideRootGet(), name));
  g_outside.driver = r;
  return r;
}

// Searches under the current driver, so NamedListSelect has to come first. Without a driver, or
// without a match, the current database becomes null.
DatabaseConnectionRec* DatabaseConnectionSelect(const char* name) {
  auto* r = g_outside.driver != nullptr ? static_cast<DatabaseConnectionRec*>(NamedListFind(g_outside.driver, name))
                                        : nullptr;
  g_outside.database = r;
  return r;
}

// Unlike the two selects above, a null name finds nothing here, and the selection is not changed.
OutsideTableRec* OutsideTableFind(const char* name) {
  if (g_outside.database == nullptr || name == nullptr) return nullptr;
  return static_cast<OutsideTableRec*>(NamedListFind(g_outside.database, name));
}

DriverConnectionRec* OutsideCurrentDriver() { return g_outside.driver; }
DatabaseConnectionRec* OutsideCurrentDatabase() { return g_outside.database; }

// On success the tree owns the record; on null it stays the caller's to delete, with both texts
// already freed. A parent without a child list, such as a removed driver or database, takes no
// records.
OutsideNodeHeader* OutsideNodeAdd(OutsideNodeHeader* parent, OutsideNodeHeader* record, const char* name,
                                  const char* second) {
  if (parent->children == nullptr) return nullptr;
  record->name = CopyText(name != nullptr ? name : "");
  record->second = second != nullptr ? CopyText(second) : nullptr;
  if (record->name == nullptr || (second != nullptr && record->second == nullptr)) {
    FreeText(record->name);
    FreeText(record->second);
    return nullptr;
  }
  record->parent = parent;
  auto& slots = parent->children->slots;
  bool placed = false;
  for (auto& s : slots) {
    if (s->name == nullptr) {
      // The shell has the level of the parent's children, so it is deleted as the right type. Old
      // pointers to that record are dead from here on.
      RecordDelete(s, ChildLevel(parent));   // the free slot's old shell
      s = record;
      placed = true;
      break;
    }
  }
  if (!placed) slots.push_back(record);
  ++parent->childCount;
  return record;
}

// For records that have children of their own; tables go straight to OutsideNodeAdd and keep a
// null list. The list is made first and taken back on failure, so that the caller can delete the
// record alone.
OutsideNodeHeader* OutsideNodeCreate(OutsideNodeHeader* parent, OutsideNodeHeader* record, const char* name,
                                     const char* second) {
  record->childCount = 0;
  record->children = new OutsideChildren;
  if (OutsideNodeAdd(parent, record, name, second) == nullptr) {
    delete record->children;
    record->children = nullptr;
    return nullptr;
  }
  return record;
}

// A second call for the same record does nothing, as its name is already null. The record stays
// allocated until its slot is reused or the tree is forgotten, so other records keep their index.
void OutsideNodeRemove(OutsideNodeHeader* parent, OutsideNodeHeader* record) {
  if (parent == nullptr || record == nullptr || record->name == nullptr) return;
  FreeText(record->name);
  FreeText(record->second);
  ChildrenDelete(record->children, ChildLevel(record));   // free slots only by now
  record->children = nullptr;
  record->object = nullptr;
  if (parent->childCount > 0) --parent->childCount;
  // The slot stays, marked free, for the next record.
}

uint32_t OutsideReferenceNew(OutsideTableRec* table) {
  // The serial fills the low 28 bits and wraps from 0x0FFFFFFF to 1, skipping 0. The first value
  // handed out is 0xB0000001. The map holds a plain pointer, and freeing a single record does not
  // remove its entry; that takes OutsideReferenceDrop.
  g_referenceSerial = (g_referenceSerial + 1) & kReferenceMask;
  if (g_referenceSerial == 0) g_referenceSerial = 1;
  uint32_t value = kReferenceTag | g_referenceSerial;
  g_references[value] = table;
  return value;
}

void OutsideReferenceDrop(uint32_t value) { g_references.erase(value); }

OutsideTableRec* OutsideTableOfReference(uint32_t value) {
  auto it = g_references.find(value);
  return it != g_references.end() ? it->second : nullptr;
}

// ---------------------------------------------------------------------------
// Results and errors
// ---------------------------------------------------------------------------

bool OutsideErrorsInBox() { return ModalSectionLevel() > 0 || AssistantBusyFlag != 0; }

// Takes a raw driver code. Two results that mean the error was already shown pass unchanged, but
// another message number put in again, such as 9373, would be looked up as a code and give
// kOdUnlisted.
int DriverResultCodeMessage(int code) {
  if (code == kOdReported || code == kOdShownInBox) return code;
  for (const CodeMessage& m : kCodeMessages)
    if (m.code == code) return m.message;
  return kOdUnlisted;
}

int DriverResultMessage(int code, DriverConnectionRec* driver, DatabaseConnectionRec* database) {
  if (code == kOdReported || code == kOdShownInBox) return code;
  // Success and the end of the data are not errors, so the driver is not asked for a last error
  // then.
  if (code != 0 && code != kDrvEnd && driver != nullptr && driver->object != nullptr) {
    DriverErrorInfo info{};
    DriverObject* conn = driver->object;
    DriverObject* db = database != nullptr ? database->object : nullptr;
    if (DriverMethodAt<ConnLastErrorFn>(conn, kConnLastError)(conn, db, &info) == kDrvOk) {
      QueryErrorNumberSet(info.nativeCode);
      QueryErrorTextSet(info.text);
      DriverErrorShow(conn, &info);
      // With a null text DriverErrorShow has still been given the driver's numbers to list, but
      // the message itself then comes from the code table.
      if (info.text != nullptr) return ModalSectionLevel() > 0 ? kOdShownInBox : kOdReported;
    }
  }
  return DriverResultCodeMessage(code);
}

void DriverErrorShow(DriverObject* connection, const DriverErrorInfo* info) {
  if (info == nullptr) return;
  if (info->text != nullptr && info->text[0] != 0) {
    const bool box = OutsideErrorsInBox();
    std::string text;
    if (box) {
      text = TextOf(kTextConnectionHint) + ": ";
      if (text.size() > kBoxPrefixRoom) text.resize(kBoxPrefixRoom);
    }
    const size_t room = box ? kBoxTextRoom : kLineTextRoom;
    std::string own = info->text;
    // A box keeps 449 bytes of the driver's text, so together with a full prefix it can reach 136
    // + 449 = 585 bytes.
    if (own.size() + 1 > room) own.resize(room - 1);
    text += own;
    if (!box) {
      MessageContextSetId(kContextDriverError);
      MessageSlotSet(NewText(text), kMessageSlotDriver, 0, 1);
    } else {
      ShowErrorWithText(kOdShownInBox, text.c_str(), uint16_t(text.size()));
    }
    return;
  }
  if (connection == nullptr) return;
  const DriverDescription* d = nullptr;
  if (DriverMethodAt<ConnDescriptionFn>(connection, kConnDescription)(connection, &d) != kDrvOk || d == nullptr) return;
  const std::string h1 = TextOf(kTextDriverColumns), h2 = TextOf(kTextStatusColumns);
  std::string v1(h1.size(), ' '), v2(h2.size(), ' ');
  PutAtWord(v1, h1, 0, d->name != nullptr ? d->name : "");
  PutAtWord(v1, h1, 1, d->secondText != nullptr ? d->secondText : "");
  if (d->version != nullptr) PutAtWord(v1, h1, 2, std::to_string(d->version[0]) + "." + std::to_string(d->version[1]));
  // The low 16 bits are shown as a signed number: 0xFFFF appears as -1.
  PutAtWord(v2, h2, 0, std::to_string(int16_t(info->nativeCode & 0xFFFF)));
  PutAtWord(v2, h2, 1, std::to_string(int16_t(info->status1 & 0xFFFF)));
  PutAtWord(v2, h2, 2, std::to_string(int16_t(info->status2 & 0xFFFF)));
  const std::string lines[] = {"", TextOf(kTextDriverHeading), h1, v1, "", TextOf(kTextStatusHeading), h2, v2};
  // Eight lines and a null entry that ends the list.
  auto** list = new char*[9];
  for (int i = 0; i < 8; ++i) list[i] = NewText(lines[i]);
  list[8] = nullptr;
  MessageContextSetList(list, 0);
}

// ---------------------------------------------------------------------------
// Transactions
// ---------------------------------------------------------------------------

int DatabaseTransactionEnd(DatabaseConnectionRec* database, int rollBack) {
  if (database == nullptr || database->object == nullptr || database->capabilities == nullptr) return 0;
  // Both top bits are needed. With 0x8000 alone the driver is not called and the result is 0.
  if ((CapabilityWordGet(database->capabilities, kCapTransactions) & 0xC000) != 0xC000) return 0;
  DriverObject* db = database->object;
  int r = DriverMethodAt<DbTransactionFn>(db, rollBack ? kDbRollback : kDbCommit)(db);
  // Cleared only on success, so after a failed commit or rollback OutsideChangesEnd still finds
  // the database marked.
  if (r == 0) database->transactionOpen = 0;
  return DriverResultMessage(r, OutsideDatabaseDriver(database), database);
}

// A failed change is rolled back at once, even while a macro runs, and the change's own error is
// returned whatever the rollback gives. A good change is committed now, or during a macro only
// marked, so that OutsideChangesEnd can close it later.
int DatabaseChangeDone(DatabaseConnectionRec* database, int result) {
  if (result != 0) {
    DatabaseTransactionEnd(database, 1);
    return result;
  }
  if (MacroRunning()) {
    if (database != nullptr) database->transactionOpen = 1;
    return 0;
  }
  return DatabaseTransactionEnd(database, 0);
}

// Free slots come back as null and count no children, so both loops pass over them. The first
// failure ends the walk, and the databases after it keep their open mark.
int OutsideChangesEnd(int commit) {
  for (int i = 0; i < OutsideChildCount(OutsideRootGet()); ++i) {
    OutsideNodeHeader* driver = OutsideChildAt(OutsideRootGet(), i);
    for (int j = 0; j < OutsideChildCount(driver); ++j) {
      auto* db = static_cast<DatabaseConnectionRec*>(OutsideChildAt(driver, j));
      if (db == nullptr || !db->transactionOpen) continue;
      if (int r = DatabaseTransactionEnd(db, commit ? 0 : 1)) return r;
    }
  }
  return 0;
}

// ---------------------------------------------------------------------------
// Column names
// ---------------------------------------------------------------------------

void OutsideTableIdCopy(OutsideTableId* out, const OutsideTableRec* table) {
  *out = OutsideTableId{};
  // Only the pointers are copied; the texts still belong to the table record, so the copy must not
  // outlive it or be given to OutsideTableIdFree.
  if (table != nullptr && table->id != nullptr) *out = *table->id;
}

// The result is already mapped, so callers must not send it through DriverResultMessage again.
int OutsideTableSelect(DriverObject* database, const OutsideTableRec* table, void* catalog) {
  OutsideTableId id;
  OutsideTableIdCopy(&id, table);
  int r = DriverMethodAt<CatalogNextTableFn>(database, kCatalogNextTable)(database, catalog, &id);
  DatabaseConnectionRec* db = OutsideTableDatabase(table);
  return DriverResultMessage(r, OutsideDatabaseDriver(db), db);
}

int OutsideColumnAdd(OutsideTableRec* table, const char* text) {
  if (table->columns == nullptr) return 0;
  if (text == nullptr) return 0;
  char* copy = CopyText(text);
  if (copy == nullptr) return kOdNoMemory;
  table->columns->names.push_back(copy);
  return 0;
}

void OutsideColumnsFree(OutsideTableRec* table) {
  if (table == nullptr || table->columns == nullptr) return;
  for (char* p : table->columns->names) std::free(p);
  delete table->columns;
  table->columns = nullptr;
}

// A non-null list means loaded, even when it is empty, and no driver call is made then. A failure
// leaves the list null, so the next call starts afresh instead of using half of the names.
int OutsideColumnsLoad(OutsideTableRec* table) {
  if (table == nullptr) return kOdNotOutsideTable;
  if (table->columns != nullptr) return 0;
  DatabaseConnectionRec* dbRec = OutsideTableDatabase(table);
  DriverObject* db = dbRec != nullptr ? dbRec->object : nullptr;
  if (db == nullptr) return kOdNoDatabase;
  table->columns = new OutsideColumns;
  void* catalog = nullptr;
  int r = DriverMethodAt<CatalogOpenFn>(db, kCatalogOpen)(db, &catalog);
  if (r != 0) {
    OutsideColumnsFree(table);
    return DriverResultMessage(r, OutsideDatabaseDriver(dbRec), dbRec);
  }
  r = OutsideTableSelect(db, table, catalog);
  while (r == 0) {
    int n = DriverMethodAt<CatalogNextColumnFn>(db, kCatalogNextColumn)(db, catalog, 0);
    // The end of the columns leaves r at 0, which keeps the list; the other exits from the loop
    // carry an error.
    if (n == kDrvEnd) break;
    if (n != 0) {
      r = DriverResultMessage(n, OutsideDatabaseDriver(dbRec), dbRec);
      break;
    }
    DriverValue v{};
    n = DriverMethodAt<CatalogAttributeFn>(db, kCatalogAttribute)(db, catalog, kAttrColumnName, &v);
    if (n != 0) {
      r = DriverResultMessage(n, OutsideDatabaseDriver(dbRec), dbRec);
      break;
    }
    if (!v.isNull && v.data.t.text != nullptr) r = OutsideColumnAdd(table, v.data.t.text);
  }
  // Reached on success and failure alike once the catalog is open. Its result is dropped, so the
  // first error is the one returned.
  DriverMethodAt<CatalogCloseFn>(db, kCatalogClose)(db, catalog);
  if (r != 0) OutsideColumnsFree(table);
  return r;
}

// Only frees the names; the next OutsideColumnsLoad reads them from the driver again.
int OutsideColumnsRefresh(uint32_t value) {
  OutsideTableRec* t = OutsideTableOfReference(value);
  if (t == nullptr) return kOdNotOutsideTable;
  OutsideColumnsFree(t);
  return 0;
}

int OutsideColumnCount(const OutsideTableRec* table) {
  return table != nullptr && table->columns != nullptr ? int(table->columns->names.size()) : 0;
}

// The pointer belongs to the cached list and dies when OutsideColumnsFree runs, as it does on a
// refresh.
const char* OutsideColumnName(const OutsideTableRec* table, int index) {
  if (index < 0 || index >= OutsideColumnCount(table)) return nullptr;
  return table->columns->names[size_t(index)];
}

// ---------------------------------------------------------------------------
// The reference as text
// ---------------------------------------------------------------------------

int OutsideTableRefText(uint32_t value, char* out80) {
  out80[0] = 0;
  OutsideTableRec* t = OutsideTableOfReference(value);
  if (t == nullptr) return 0;
  DatabaseConnectionRec* db = OutsideTableDatabase(t);
  DriverConnectionRec* drv = OutsideDatabaseDriver(db);
  size_t len = 0;
  bool full = false;
  auto put = [&](const char* piece, bool blank) {
    if (full || piece == nullptr) return;
    std::string s = blank ? std::string(" ") + piece : std::string(piece);
    // The text holds 79 bytes and a zero. At length 70 a ten-byte piece needs 81 bytes, so it is
    // cut to nine and later pieces are dropped.
    if (len + s.size() + 1 > size_t(kRefTextRoom)) {
      s.resize(size_t(kRefTextRoom) - 1 - len);
      full = true;
    }
    std::memcpy(out80 + len, s.data(), s.size());
    len += s.size();
    out80[len] = 0;
  };
  put(drv->name, false);
  put(db->name, true);
  if (t->id != nullptr && t->id->owner != nullptr) put(t->id->owner, true);
  if (t->id != nullptr) put(t->id->table, true);
  if (t->second != nullptr) put(t->second, true);
  return int(len);
}

// ---------------------------------------------------------------------------
// Records made and freed by the steps
// ---------------------------------------------------------------------------

DriverConnectionRec* OutsideDriverRecordNew(const char* name, const char* second) {
  auto* r = new DriverConnectionRec{};
  if (OutsideNodeCreate(OutsideRootGet(), r, name, second) == nullptr) {
    delete r;
    return nullptr;
  }
  return r;
}

DatabaseConnectionRec* OutsideDatabaseRecordNew(DriverConnectionRec* driver, const char* name) {
  auto* r = new DatabaseConnectionRec{};
  if (OutsideNodeCreate(driver, r, name, nullptr) == nullptr) {
    delete r;
    return nullptr;
  }
  return r;
}

OutsideTableRec* OutsideTableRecordNew(DatabaseConnectionRec* database, const char* name, const char* second) {
  auto* r = new OutsideTableRec{};
  if (OutsideNodeAdd(database, r, name, second) == nullptr) {
    delete r;
    return nullptr;
  }
  return r;
}

// Frees texts made by OutsideTableIdNew. Null texts are allowed, which lets that function clean up
// a half-filled id here.
void OutsideTableIdFree(OutsideTableId* id) {
  if (id == nullptr) return;
  std::free(const_cast<char*>(id->owner));
  std::free(const_cast<char*>(id->table));
  std::free(const_cast<char*>(id->third));
  delete id;
}

OutsideTableId* OutsideTableIdNew(const char* owner, const char* table, const char* third) {
  auto* id = new OutsideTableId{};
  // An empty owner is stored as null, so "no owner" has a single form when ids are compared; an
  // empty third text is kept as it is.
  id->owner = owner != nullptr && owner[0] != 0 ? CopyText(owner) : nullptr;
  id->table = CopyText(table != nullptr ? table : "");
  id->third = third != nullptr ? CopyText(third) : nullptr;
  if (id->table == nullptr || (owner != nullptr && owner[0] != 0 && id->owner == nullptr) ||
      (third != nullptr && id->third == nullptr)) {
    OutsideTableIdFree(id);
    return nullptr;
  }
  return id;
}

// The root's list is cleared but kept, ready for new drivers. The reference map is emptied too,
// because its pointers die with the records.
void OutsideTreeForget() {
  for (OutsideNodeHeader* d : g_rootChildren.slots) RecordDelete(d, 0);
  g_rootChildren.slots.clear();
  g_root.childCount = 0;
  g_references.clear();
  QueryErrorTextSet(nullptr);
  QueryErrorNumberSet(0);
}
OutsideState g_outside;
