// VLXDBLOG: a driver for the tests of logins: the SQLite driver behind a
// user name and password check. The expected login is the test's fixture
// (the file LOGIN in the driver's folder: the user name on the first line,
// the password on the second); a wrong one answers code 97 with a text.
#include <win/kernel.h>

#include <cstring>
#include <fstream>
#include <string>

#include "sqldrv.h"

namespace {

constexpr DriverResultCode kDrvBadLogin = 97;

DriverResultCode LoginConnect(const DrvConfig* config, const char* user, const char* password, uint16_t mode,
                              DriverObject** connection, char* error, uint16_t size) {
  if (connection != nullptr) *connection = nullptr;
  std::string wantUser, wantPassword;
  if (config != nullptr && config->directory != nullptr) {
    std::ifstream in(std::string(config->directory) + "/LOGIN");
    std::getline(in, wantUser);
    std::getline(in, wantPassword);
  }
  const bool good = password != nullptr && !wantPassword.empty() && wantPassword == password &&
                    (wantUser.empty() || (user != nullptr && wantUser == user));
  if (!good) {
    if (error != nullptr && size > 0) {
      std::strncpy(error, "The user name or password is not valid.", size - 1);
      error[size - 1] = 0;
    }
    return kDrvBadLogin;
  }
  return SqlDrvConnect(config, user, password, mode, connection, error, size);
}

}  // namespace

WINLAYER_EXPORTS_BEGIN
  WINLAYER_EXPORT(1, LoginConnect)
  WINLAYER_EXPORT(2, SqlDrvDisconnect)
  WINLAYER_EXPORT(3, SqlDrvDatabases)
  WINLAYER_EXPORT(4, SqlDrvOpenDatabase)
  WINLAYER_EXPORT(5, SqlDrvCloseDatabase)
  WINLAYER_EXPORT(6, SqlDrvShutdown)
WINLAYER_EXPORTS_END
