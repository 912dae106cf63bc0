// The driver manager's data file: which drivers there are and, per
// driver, its module and the folder of its databases.
//
//   ; a comment
//   [Driver SQLite]
//   Module=VLXSQL3
//   Description=SQLite database files
//   Databases=C:\DATA
//   Login=None
//
// Login says what a connection to the driver asks for: None (the default),
// Password, or User (a user name and a password); the driver checks them.
// Names are one word (a connection text is blank-separated); the folder is
// a DOS path or an absolute host path.
#pragma once

#include <string>
#include <string_view>
#include <vector>

enum DataFileLogin : int { kLoginNone = 0, kLoginPassword = 1, kLoginUser = 2 };

struct DataFileDriver {
  std::string name;
  std::string module;
  std::string description;
  std::string directory;
  int login = kLoginNone;
};

constexpr size_t kDataFileMaxBytes = 65536;
constexpr size_t kDataFileMaxLine = 512;
constexpr size_t kDataFileMaxDrivers = 64;
constexpr size_t kDataFileMaxName = 80;
constexpr size_t kDataFileMaxModule = 8;

// DataFileParse: the drivers of the file's bytes; false with a one-line
// reason in `error` when the file is damaged.
bool DataFileParse(std::string_view bytes, std::vector<DataFileDriver>* drivers, std::string* error);

// DataNameValid: a driver or database name as a connection text carries
// it: 1 to 80 printable characters without blanks.
bool DataNameValid(std::string_view name);
