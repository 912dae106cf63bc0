// The SQLite driver: connections to a folder of SQLite database files and
// the database objects over them. The module exports these by ordinal
// (drvproto.h); its tests and fuzz targets call them directly.
#pragma once

#include "drvproto.h"

DriverResultCode SqlDrvConnect(const DrvConfig* config, const char* user, const char* password, uint16_t mode,
                               DriverObject** connection, char* error, uint16_t size);
DriverResultCode SqlDrvDisconnect(DriverObject* connection);
DriverResultCode SqlDrvDatabases(DriverObject* connection, const char* name, DrvNameSink sink, void* context);
DriverResultCode SqlDrvOpenDatabase(DriverObject* connection, const char* name, const char* user,
                                    const char* password, uint16_t mode, DriverObject** database);
DriverResultCode SqlDrvCloseDatabase(DriverObject* database);
void SqlDrvShutdown();

// SqlDrvNameValid: a database name the driver opens: one word naming a file
// inside the connection's folder (no "\", "/", ":" or "..").
bool SqlDrvNameValid(const char* name);
