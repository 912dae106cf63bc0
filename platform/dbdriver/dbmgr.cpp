// VLXDBMGR: the driver manager of outside databases. The program starts it
// once with its GAB host record; it reads its data file, enumerates the
// drivers and their databases, and loads a driver module when the first
// connection to that driver is made.
#include <win/dos.h>
#include <win/kernel.h>

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "datafile.h"
#include "drvproto.h"

namespace {

// A driver of the data file, listed from DmOpen on but loaded only by DriverLoad. While `module`
// is 0 the entry pointers must not be called.
struct Driver {
  DataFileDriver config;
  std::string hostDirectory;   // empty when the folder cannot be found
  HINSTANCE module = 0;
  DrvConnectFn connect = nullptr;
  DrvDisconnectFn disconnect = nullptr;
  DrvDatabasesFn databases = nullptr;
  DrvOpenDatabaseFn openDatabase = nullptr;
  DrvCloseDatabaseFn closeDatabase = nullptr;
  DrvShutdownFn shutdown = nullptr;
};

// An entry of an enumeration: its texts, its state word and what a
// connection to it asks for (for a driver, what the data file says; a
// database asks for nothing beyond its driver's login).
struct EnumItem {
  std::string name, description;
  uint16_t word0;
  uint16_t flags;
};

// An enumeration: the handle points at its first field.
struct Enumeration {
  // EnumNext overwrites this one entry at each step, so a caller must take what it needs from it
  // before asking for the next.
  DriverListEntry entry;
  std::vector<EnumItem> items;
  // Index of the item EnumNext gives next. It stays at items.size() once the end is reached, so
  // further calls keep answering kDrvEnd.
  size_t next = 0;
};
// The caller reads the handle as a DriverListEntry while EnumerationOf casts the same address back
// to an Enumeration; both work only with `entry` at offset 0.
static_assert(offsetof(Enumeration, entry) == 0);

// All state between DmOpen and DmClose. The set owns its enumerations, which EnumClose or
// SessionClear deletes; the two maps own nothing and only tell which driver an object belongs to.
// The Driver pointers in `connections` stay good because each driver has its own allocation and is
// dropped only by SessionClear. Each connection named in `databases` must also be a key of
// `connections`.
struct Session {
  GabHostRecord* host = nullptr;
  std::vector<std::unique_ptr<Driver>> drivers;
  std::set<Enumeration*> enumerations;
  std::map<DriverObject*, Driver*> connections;
  std::map<DriverObject*, DriverObject*> databases;   // database -> its connection
};

Session g_session;

// Cuts the text to fit and always ends it with a zero: "Sales" into 4 bytes becomes "Sal". A null
// or zero-sized buffer is left alone, so callers can pass on an optional error buffer unchecked.
void CopyText(char* out, size_t size, const std::string& text) {
  if (out == nullptr || size == 0) return;
  size_t n = std::min(text.size(), size - 1);
  std::memcpy(out, text.data(), n);
  out[n] = 0;
}

// A DOS path through the drive mapping; an absolute host path as it is.
std::string HostPathOf(const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  return DosPathToHostString(path.c_str());
}

// Case does not count. DataFileParse refuses names that differ only in case, so at most one driver
// can match.
Driver* DriverNamed(const char* name) {
  if (name == nullptr) return nullptr;
  for (auto& d : g_session.drivers)
    if (strcasecmp(d->config.name.c_str(), name) == 0) return d.get();
  return nullptr;
}

// Compares the address with the record given to DmOpen, not its contents. The first test makes a
// null context fail too while nothing is started.
bool ContextValid(const GabHostRecord* context) {
  return g_session.host != nullptr && context == g_session.host;
}

// Looks the address up without reading through it, so a handle that is not in the set, such as one
// already closed, gives null instead of touching freed memory.
Enumeration* EnumerationOf(void* handle) {
  auto* e = static_cast<Enumeration*>(handle);
  return g_session.enumerations.count(e) ? e : nullptr;
}

// Loads the module on the first connection and returns at once on later ones. `module` is set only
// after all six entries are found, so a failed load leaves it 0 and the next connection tries
// again.
DriverResultCode DriverLoad(Driver* d, std::string* error) {
  if (d->module != 0) return kDrvOk;
  HINSTANCE m = LoadLibrary(d->config.module.c_str());
  // LoadLibrary reports failure as a value below 32, not only as 0.
  if (m < HINSTANCE(32)) {
    *error = "The driver module " + d->config.module + " cannot be loaded.";
    return kDrvNoLibrary;
  }
  auto at = [&](int ordinal) { return GetProcAddress(m, MAKEINTRESOURCE(ordinal)); };
  d->connect = reinterpret_cast<DrvConnectFn>(at(kDrvEntryConnect));
  d->disconnect = reinterpret_cast<DrvDisconnectFn>(at(kDrvEntryDisconnect));
  d->databases = reinterpret_cast<DrvDatabasesFn>(at(kDrvEntryDatabases));
  d->openDatabase = reinterpret_cast<DrvOpenDatabaseFn>(at(kDrvEntryOpenDatabase));
  d->closeDatabase = reinterpret_cast<DrvCloseDatabaseFn>(at(kDrvEntryCloseDatabase));
  d->shutdown = reinterpret_cast<DrvShutdownFn>(at(kDrvEntryShutdown));
  if (!d->connect || !d->disconnect || !d->databases || !d->openDatabase || !d->closeDatabase || !d->shutdown) {
    FreeLibrary(m);
    *error = "The driver module " + d->config.module + " is not a database driver.";
    return kDrvNoLibrary;
  }
  d->module = m;
  return kDrvOk;
}

// The order matters: shutdown runs inside the module, so it must come before FreeLibrary, and the
// drivers go only after both. Drivers that were never loaded are skipped, as they have no shutdown
// entry to call. Clearing `host` lets DmOpen start a new session.
void SessionClear() {
  for (Enumeration* e : g_session.enumerations) delete e;
  g_session.enumerations.clear();
  g_session.databases.clear();
  for (auto& d : g_session.drivers) {
    if (d->module == 0) continue;
    d->shutdown();   // closes its connections and databases
    FreeLibrary(d->module);
    d->module = 0;
  }
  g_session.connections.clear();
  g_session.drivers.clear();
  g_session.host = nullptr;
}

// ---------------------------------------------------------------------------
// Entries
// ---------------------------------------------------------------------------

DriverResultCode DmOpen(GabHostRecord* host, char* error) {
  // The error buffer is required here and comes without a size; it must hold kGabErrorBufferSize
  // bytes.
  if (error == nullptr) return kDrvBadRequest;
  error[0] = 0;
  auto fail = [&](DriverResultCode code, const std::string& text) {
    CopyText(error, kGabErrorBufferSize, text);
    return code;
  };
  if (host == nullptr || host->signature != kGabHostSignature)
    return fail(kDrvBadRequest, "The database manager was started with a record it does not know.");
  if (g_session.host != nullptr) return fail(kDrvBadRequest, "The database manager is already started.");
  if (host->dataFilePath == nullptr || host->dataFilePath[0] == 0)
    return fail(kDrvFailed, "The database manager was given no data file.");
  std::string path = HostPathOf(host->dataFilePath);
  std::error_code ec;
  std::ifstream in;
  if (!path.empty() && std::filesystem::is_regular_file(path, ec)) in.open(path, std::ios::binary);
  if (!in.is_open() || !in)
    return fail(kDrvFailed, std::string("The database manager data file cannot be read: ") + host->dataFilePath);
  std::string bytes;
  // One byte more than the limit is asked for, so that a file that is too large arrives with 65537
  // bytes and DataFileParse refuses it, rather than being cut short unnoticed. A shorter file ends
  // the read early, and gcount gives its true length.
  bytes.resize(kDataFileMaxBytes + 1);
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  bytes.resize(static_cast<size_t>(in.gcount()));
  std::vector<DataFileDriver> drivers;
  std::string why;
  if (!DataFileParse(bytes, &drivers, &why)) return fail(kDrvFailed, why);
  for (auto& cfg : drivers) {
    auto d = std::make_unique<Driver>();
    d->config = std::move(cfg);
    d->hostDirectory = HostPathOf(d->config.directory);
    // A driver without its folder stays in the list: DriverEnumOpen marks it kListEntryUnusable
    // and DmConnect refuses it with a text naming the folder.
    if (!std::filesystem::is_directory(d->hostDirectory, ec)) d->hostDirectory.clear();
    g_session.drivers.push_back(std::move(d));
  }
  // Set last, since a non-null host means started. After any failure above, DmOpen can be called
  // again.
  g_session.host = host;
  return kDrvOk;
}

DriverResultCode DmClose(GabHostRecord* host) {
  if (g_session.host == nullptr || host != g_session.host) return kDrvBadRequest;
  SessionClear();
  return kDrvOk;
}

// A null name lists every driver, a given one only its match. No match is still kDrvOk; the first
// EnumNext then answers kDrvEnd.
DriverResultCode DriverEnumOpen(uint32_t, const char* name, void** handle, GabHostRecord* context) {
  if (!ContextValid(context) || handle == nullptr) return kDrvBadRequest;
  auto e = std::make_unique<Enumeration>();
  std::memset(&e->entry, 0, sizeof e->entry);
  for (auto& d : g_session.drivers) {
    if (name != nullptr && strcasecmp(name, d->config.name.c_str()) != 0) continue;
    uint16_t flags = kListFlagMode1;
    // The login values are ordered: None (0) sets neither flag, Password (1) the first, User (2)
    // both.
    if (d->config.login >= kLoginPassword) flags |= kListFlagNeedsPassword;
    if (d->config.login == kLoginUser) flags |= kListFlagNeedsUser;
    e->items.push_back(EnumItem{d->config.name, d->config.description,
                                uint16_t(d->hostDirectory.empty() ? kListEntryUnusable : 0), flags});
  }
  *handle = e.get();
  g_session.enumerations.insert(e.release());
  return kDrvOk;
}

DriverResultCode EnumNext(void* handle) {
  Enumeration* e = EnumerationOf(handle);
  if (e == nullptr) return kDrvStaleObject;
  if (e->next >= e->items.size()) return kDrvEnd;
  const auto& item = e->items[e->next];
  e->entry.word0 = item.word0;
  e->entry.flags = item.flags;
  // These point into the enumeration's own strings. `items` does not change once the enumeration
  // is open, so they hold until it is closed or the session ends.
  e->entry.name = item.name.c_str();
  e->entry.description = item.description.c_str();
  ++e->next;
  return kDrvOk;
}

DriverResultCode EnumClose(void* handle) {
  Enumeration* e = EnumerationOf(handle);
  if (e == nullptr) return kDrvStaleObject;
  g_session.enumerations.erase(e);
  delete e;
  return kDrvOk;
}

// Checks the context, the driver's name and its folder before loading the module, then lets the
// driver do the connecting and write its own error text. Only a successful connection is recorded;
// a failed one leaves the module loaded for the next try.
DriverResultCode DmConnect(uint32_t, const char* driver, const char* user, const char* password, uint16_t mode,
                           DriverObject** connection, char* error, uint16_t errorSize, GabHostRecord* context) {
  if (error != nullptr && errorSize > 0) error[0] = 0;
  if (!ContextValid(context) || connection == nullptr) return kDrvBadRequest;
  *connection = nullptr;
  Driver* d = DriverNamed(driver);
  if (d == nullptr) {
    CopyText(error, errorSize, std::string("There is no database driver named ") + (driver ? driver : "") + ".");
    return kDrvFailed;
  }
  if (d->hostDirectory.empty()) {
    CopyText(error, errorSize, "The folder of the driver's databases cannot be found: " + d->config.directory);
    return kDrvFailed;
  }
  std::string why;
  if (DriverResultCode r = DriverLoad(d, &why); r != kDrvOk) {
    CopyText(error, errorSize, why);
    return r;
  }
  // The record itself lives only for this call, though the strings it points to last until the
  // session is cleared.
  DrvConfig cfg{d->config.name.c_str(), d->config.description.c_str(), d->hostDirectory.c_str()};
  DriverResultCode r = d->connect(&cfg, user, password, mode, connection, error, errorSize);
  if (r != kDrvOk) return r;
  g_session.connections[*connection] = d;
  return kDrvOk;
}

DriverResultCode DmDisconnect(DriverObject* connection) {
  auto it = g_session.connections.find(connection);
  if (it == g_session.connections.end()) return kDrvStaleObject;
  // Forgets the connection's databases first, so that a later DmDatabaseClose on one of them
  // answers kDrvStaleObject.
  for (auto db = g_session.databases.begin(); db != g_session.databases.end();)
    db = db->second == connection ? g_session.databases.erase(db) : std::next(db);
  DriverResultCode r = it->second->disconnect(connection);
  // The connection is forgotten whatever the driver answered, so it cannot be disconnected twice.
  g_session.connections.erase(it);
  return r;
}

// Called by the driver for each database during DatabaseEnumOpen. The texts are copied into the
// item, so the driver need not keep them.
void CollectDatabase(void* context, const char* name, const char* description) {
  static_cast<Enumeration*>(context)->items.push_back(
      EnumItem{name, description != nullptr ? description : "", 0, kListFlagMode1});
}

DriverResultCode DatabaseEnumOpen(DriverObject* connection, uint32_t, const char* name, void** handle) {
  auto it = g_session.connections.find(connection);
  if (it == g_session.connections.end()) return kDrvStaleObject;
  if (handle == nullptr) return kDrvBadRequest;
  auto e = std::make_unique<Enumeration>();
  std::memset(&e->entry, 0, sizeof e->entry);
  // The driver fills the whole list here, before the handle is given out. If it fails, the
  // unique_ptr frees what was collected and `*handle` is not written.
  if (DriverResultCode r = it->second->databases(connection, name, &CollectDatabase, e.get()); r != kDrvOk) return r;
  *handle = e.get();
  g_session.enumerations.insert(e.release());
  return kDrvOk;
}

DriverResultCode DmDatabaseOpen(DriverObject* connection, uint32_t, const char* name, const char* user,
                                const char* password, uint16_t mode, DriverObject** database) {
  auto it = g_session.connections.find(connection);
  if (it == g_session.connections.end()) return kDrvStaleObject;
  if (database == nullptr) return kDrvBadRequest;
  DriverResultCode r = it->second->openDatabase(connection, name, user, password, mode, database);
  // Remembers the connection, because DmDatabaseClose gets only the database and must find its
  // driver from that.
  if (r == kDrvOk) g_session.databases[*database] = connection;
  return r;
}

DriverResultCode DmDatabaseClose(DriverObject* database) {
  auto it = g_session.databases.find(database);
  if (it == g_session.databases.end()) return kDrvStaleObject;
  // The connection is always found, as DmDisconnect drops a connection's databases along with it.
  // This must be read before the erase below, which ends the life of `it`.
  Driver* d = g_session.connections[it->second];
  g_session.databases.erase(it);
  return d->closeDatabase(database);
}

// Entries no caller uses.
DriverResultCode DmReserved() { return kDrvUnsupported; }

// DriverEnumOpen already filters by name, so both entries do the same.
DriverResultCode DriverEnumOpenNamed(uint32_t reserved, const char* name, void** handle, GabHostRecord* context) {
  return DriverEnumOpen(reserved, name, handle, context);
}
DriverResultCode DriverEnumNext(void* handle) { return EnumNext(handle); }
DriverResultCode DriverEnumClose(void* handle) { return EnumClose(handle); }
DriverResultCode DatabaseEnumOpenNamed(DriverObject* connection, uint32_t reserved, const char* name, void** handle) {
  return DatabaseEnumOpen(connection, reserved, name, handle);
}
// Driver and database enumerations are of one type and share one set, so both kinds step and close
// through the same code.
DriverResultCode DatabaseEnumNext(void* handle) { return EnumNext(handle); }
DriverResultCode DatabaseEnumClose(void* handle) { return EnumClose(handle); }
DriverResultCode DmReserved16() { return kDrvUnsupported; }

}  // namespace

// Entries 4 and 10 forward to 3 and 9, and 15 and 16 answer kDrvUnsupported.
WINLAYER_EXPORTS_BEGIN
  WINLAYER_EXPORT(1, DmOpen)
  WINLAYER_EXPORT(2, DmClose)
  WINLAYER_EXPORT(3, DriverEnumOpen)
  WINLAYER_EXPORT(4, DriverEnumOpenNamed)
  WINLAYER_EXPORT(5, DriverEnumNext)
  WINLAYER_EXPORT(6, DriverEnumClose)
  WINLAYER_EXPORT(7, DmConnect)
  WINLAYER_EXPORT(8, DmDisconnect)
  WINLAYER_EXPORT(9, DatabaseEnumOpen)
  WINLAYER_EXPORT(10, DatabaseEnumOpenNamed)
  WINLAYER_EXPORT(11, DatabaseEnumNext)
  WINLAYER_EXPORT(12, DatabaseEnumClose)
  WINLAYER_EXPORT(13, DmDatabaseOpen)
  WINLAYER_EXPORT(14, DmDatabaseClose)
  WINLAYER_EXPORT(15, DmReserved)
  WINLAYER_EXPORT(16, DmReserved16)
WINLAYER_EXPORTS_END
