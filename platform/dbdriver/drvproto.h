// How the driver manager reaches a driver module: a handful of entries
// bound by ordinal. Everything the program does with a connection or a
// database after that goes through the objects' method tables.
#pragma once

#include <dbdriver.h>

#include <cstdint>

// The configuration of one driver as the manager's data file gives it.
struct DrvConfig {
  const char* name;
  const char* description;
  const char* directory;     // host path of the folder holding its databases
};

// Receives one database of an enumeration.
using DrvNameSink = void (*)(void* context, const char* name, const char* description);

enum DrvEntry : int {
  kDrvEntryConnect = 1,
  kDrvEntryDisconnect = 2,
  kDrvEntryDatabases = 3,
  kDrvEntryOpenDatabase = 4,
  kDrvEntryCloseDatabase = 5,
  kDrvEntryShutdown = 6,
  kDrvEntries = 6,
};

// 1: a new connection; on failure a text in `error` (NUL-ended within `size`).
using DrvConnectFn = DriverResultCode (*)(const DrvConfig* config, const char* user, const char* password,
                                          uint16_t mode, DriverObject** connection, char* error, uint16_t size);
// 2: closes the connection with its databases. The object stays valid as a
// closed object (every method answers kDrvStaleObject) until shutdown.
using DrvDisconnectFn = DriverResultCode (*)(DriverObject* connection);
// 3: the databases of the connection (only `name` when not null).
using DrvDatabasesFn = DriverResultCode (*)(DriverObject* connection, const char* name, DrvNameSink sink,
                                            void* context);
// 4: opens a database; a failure's text is the connection's last error.
using DrvOpenDatabaseFn = DriverResultCode (*)(DriverObject* connection, const char* name, const char* user,
                                               const char* password, uint16_t mode, DriverObject** database);
// 5: closes a database; the object stays as a closed object until shutdown.
using DrvCloseDatabaseFn = DriverResultCode (*)(DriverObject* database);
// 6: closes everything and frees every object the module made.
using DrvShutdownFn = void (*)();
