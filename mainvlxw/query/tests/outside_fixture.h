// The fixture of the outside tables' tests: the driver manager VLXDBMGR
// with the SQLite driver and a driver that asks for a login, over a folder
// of fixture databases made with SQLite itself, and a login seam that
// answers in place of the user.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <win/kernel.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include "chain.h"
#include "cmdstack.h"
#include "error.h"
#include "hostgate.h"
#include "nameitem.h"
#include "openfile.h"
#include "outside.h"
#include "outside_internal.h"
#include "query_fixture.h"
#include "querydb.h"
#include "querywin.h"
#include "shell.h"
#include "slots.h"
#include "tasks.h"
#include "undo.h"

namespace {

inline void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
}

// The data path of the settings file holds at most 80 characters, which a
// folder under the build tree can pass wherever the tree is cloned: each
// test makes its own short folder in /tmp and takes it away after.
inline std::string TestFolder() {
  char mark[] = "/tmp/vlxoXXXXXX";
  return mkdtemp(mark) != nullptr ? std::string(mark) : std::string();
}

inline void MakeDb(const std::string& path, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* err = nullptr;
  ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
  sqlite3_close(db);
}

inline int Rows(const std::string& path) {
  sqlite3* db = nullptr;
  if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) return -1;
  sqlite3_stmt* st = nullptr;
  int n = -1;
  if (sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM customers", -1, &st, nullptr) == SQLITE_OK &&
      sqlite3_step(st) == SQLITE_ROW)
    n = sqlite3_column_int(st, 0);
  sqlite3_finalize(st);
  sqlite3_close(db);
  return n;
}

// What the login seam was asked and answers.
struct LoginAsked {
  int calls = 0;
  int askUser = -1;
  std::string context;
  std::string password = "sesame", user = "ann";
} g_login;

inline int AnswerLogin(char* password, char* user, int askUser) {
  ++g_login.calls;
  g_login.askUser = askUser;
  g_login.context = DataSourceText != nullptr ? DataSourceText : "(none)";
  std::strcpy(password, g_login.password.c_str());
  if (askUser) std::strcpy(user, g_login.user.c_str());
  return 0;
}

class Outside : public QueryProgram {
 protected:
  std::string folder, data;

  void SetUp() override {
    folder = TestFolder();
    ASSERT_FALSE(folder.empty());
    data = folder + "/data";
    std::filesystem::create_directories(data);
    MakeDb(data + "/shop.db",
           "CREATE TABLE customers (id INTEGER, name TEXT, city TEXT);"
           "INSERT INTO customers VALUES (1, 'Adams', 'Boston');"
           "CREATE TABLE orders (no INTEGER, amount REAL);");
    MakeDb(data + "/empty.db", "PRAGMA user_version = 1;");
    WriteFile(data + "/LOGIN", "ann\nsesame\n");
    WriteFile(folder + "/VLXDBMGR.INI", "[Driver SQLite]\nModule=VLXSQL3\nDescription=SQLite files\nDatabases=" + data +
                                            "\n[Driver Guarded]\nModule=VLXDBLOG\nDescription=Guarded files\n"
                                            "Databases=" + data + "\nLogin=User\n");
    QueryProgram::SetUp();
    ASSERT_TRUE(WritePrivateProfileString("Database Manager", "Data Path", folder.c_str(), "TARSO.INI"));
    g_login = LoginAsked{};
    LoginDialogSeamSet(&AnswerLogin);
  }
  void TearDown() override {
    LoginDialogSeamSet(nullptr);
    QueryProgram::TearDown();
    EXPECT_EQ(OutsideChildCount(OutsideRootGet()), 0) << "the exit closed every connection";
    WritePrivateProfileString("Database Manager", nullptr, nullptr, "TARSO.INI");
    if (!folder.empty()) std::filesystem::remove_all(folder);
  }

  // Driver and database of the text, opened step by step.
  int Open(const char* text) {
    if (int r = ConnectionTextSet(text)) return r;
    if (int r = DriverListCheck()) return r;
    if (int r = DriverSettingSelect(); r != 0 && r != kStepOpen) return r;
    if (int r = DriverCheck()) return r;
    if (int r = DriverConnect()) return r;
    if (int r = DatabaseSettingStep(); r != 0 && r != kStepOpen) return r;
    if (int r = DatabaseCheck()) return r;
    return DatabaseOpen();
  }
  void MakeShop() { ASSERT_EQ(Open("SQLite shop.db"), 0); }
  static int LiveDrivers() {
    int n = 0;
    for (int i = 0; i < OutsideChildCount(OutsideRootGet()); ++i) n += OutsideChildAt(OutsideRootGet(), i) != nullptr;
    return n;
  }
  static uint32_t NameValue(const char* name) {
    NameItemData* item = nullptr;
    if (!RangeNameFind(name, CurrentFile(), &item) || item->kind != kRefValueName) return 0;
    return item->record->start;
  }
};

}  // namespace
