// VLXSQL3: the SQLite driver module, bound by the driver manager by ordinal.
#include <win/kernel.h>

#include "sqldrv.h"

WINLAYER_EXPORTS_BEGIN
  WINLAYER_EXPORT(1, SqlDrvConnect)
  WINLAYER_EXPORT(2, SqlDrvDisconnect)
  WINLAYER_EXPORT(3, SqlDrvDatabases)
  WINLAYER_EXPORT(4, SqlDrvOpenDatabase)
  WINLAYER_EXPORT(5, SqlDrvCloseDatabase)
  WINLAYER_EXPORT(6, SqlDrvShutdown)
WINLAYER_EXPORTS_END
