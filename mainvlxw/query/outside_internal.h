// What the files of the outside layer share: the current selection, the
// dialogue's state and the records' makers.
#pragma once

#include <cstdint>

#include "outside.h"

struct OutsideState {
  DriverConnectionRec* driver = nullptr;
  DatabaseConnectionRec* database = nullptr;
  uint16_t listMode = 0;
};
extern OutsideState g_outside;

OutsideNodeHeader* OutsideNodeCreate(OutsideNodeHeader* parent, OutsideNodeHeader* record, const char* name,
                                     const char* second);
DriverConnectionRec* OutsideDriverRecordNew(const char* name, const char* second);
DatabaseConnectionRec* OutsideDatabaseRecordNew(DriverConnectionRec* driver, const char* name);
OutsideTableRec* OutsideTableRecordNew(DatabaseConnectionRec* database, const char* name, const char* second);
OutsideTableId* OutsideTableIdNew(const char* owner, const char* table, const char* third);
void OutsideTableIdFree(OutsideTableId* id);
// A new reference value for the table (what its range name holds).
uint32_t OutsideReferenceNew(OutsideTableRec* table);
void OutsideReferenceDrop(uint32_t value);
// Every record freed without calling a driver (after the drivers were
// told, or when the driver manager is gone).
void OutsideTreeForget();


// The entries of the driver manager, bound (null while not loaded).
template <typename Fn>
Fn DmEntry(int ordinal) {
  const DriverManagerTable* t = GabDriverManager();
  return t != nullptr ? reinterpret_cast<Fn>(t->entries[ordinal - 1]) : nullptr;
}
inline GabHostRecord* DmContext() {
  const DriverManagerTable* t = GabDriverManager();
  return t != nullptr ? t->context : nullptr;
}

// The login dialog's seam: the tests answer it in place of the user.
using LoginDialogFn = int (*)(char* password, char* user, int askUser);
void LoginDialogSeamSet(LoginDialogFn fn);

#include <string>

// The connection text taken apart: three words (driver, database, table)
// or four (with the owner before the table); 9261 for one word, 9262 for
// two or none.
struct ConnectionParts {
  std::string driver, database, owner, table;
};
int ConnectionTextSplit(const char* text, ConnectionParts* parts);
// The start of the connection text that a step has settled.
void ConnectionTextPrefixOf(int step, char* out81);
// The settings wiped and the selection dropped (the records are not
// touched).
void OutsideSettingsForget();

// While an object lives, the frame's caption names the connection (message
// 11360 and the text) and the login dialog shows the text as its context
// line, in the Windows character set; both are restored when it goes.
class ConnectionShown {
 public:
  explicit ConnectionShown(const std::string& text);
  ~ConnectionShown();
  ConnectionShown(const ConnectionShown&) = delete;
  ConnectionShown& operator=(const ConnectionShown&) = delete;

 private:
  std::string context_;
};

// Services of neighbours that the steps call.
void EngineEntryStateSet();
void ValueNameRelease(uint32_t value);
