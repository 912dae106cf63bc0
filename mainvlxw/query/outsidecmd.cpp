// The macro commands of outside databases: use a table under a range name,
// create a table, release a table's name and send a command text to a
// database. Each hands its texts to the connection settings and runs the
// connection steps in a fixed order, taking user names and passwords from
// its arguments where the driver or the database asks for them, and asking
// the user where a password is still missing.
#include <strings.h>

#include <cstring>
#include <string>

#include "macro.h"
#include "macrokw.h"
#include "nameitem.h"
#include "openfile.h"
#include "outside.h"
#include "outside_internal.h"
#include "outsidetable.h"
#include "rangedesc.h"
#include "refrecord.h"
#include "view.h"

namespace {

constexpr uint16_t kMsgMissingArgument = 9297;
constexpr size_t kTextRoom = 512;

bool Given(int n) { return MacroArgPresent(n) != 0; }
std::string Arg(int n) {
  if (!Given(n)) return {};
  const char* s = MacroArgString(n);
  if (s == nullptr) s = MacroArgText(n);
  return s != nullptr ? s : "";
}

// The needs of the driver (or database) met from the arguments: a user
// name or password that is needed and given becomes the setting, one that
// is needed and not given is marked missing.
void NeedsFromArgs(int needsUser, int needsPassword, int userArg, int passwordArg, int (*setUser)(const char*),
                   int (*setPassword)(const char*), uint16_t* userMissing, uint16_t* passwordMissing) {
  *userMissing = *passwordMissing = 0;
  if (needsUser == kStepOpen) {
    if (Given(userArg)) setUser(Arg(userArg).c_str());
    else *userMissing = 1;
  }
  if (needsPassword == kStepOpen) {
    if (Given(passwordArg)) {
      std::string password = Arg(passwordArg);
      setPassword(password.c_str());
      explicit_bzero(password.data(), password.size());
    } else {
      *passwordMissing = 1;
    }
  }
}

int DriverNeedsMet(int userArg, int passwordArg) {
  uint16_t user = 0, password = 0;
  NeedsFromArgs(DriverNeedsUser(), DriverNeedsPassword(), userArg, passwordArg, DriverUserSet, DriverPasswordSet,
                &user, &password);
  return DriverLoginAsk(&password, &user);
}

int DatabaseNeedsMet(int userArg, int passwordArg) {
  uint16_t user = 0, password = 0;
  NeedsFromArgs(DatabaseNeedsUser(), DatabaseNeedsPassword(), userArg, passwordArg, DatabaseUserSet,
                DatabasePasswordSet, &user, &password);
  return DatabaseLoginAsk(&password, &user);
}

// "driver database [owner] table" of the arguments at those places.
std::string TextOf(int driver, int database, int owner, int table) {
  std::string text = Arg(driver) + " " + Arg(database) + " ";
  if (owner >= 0 && Given(owner)) text += Arg(owner) + " ";
  if (table >= 0) text += Arg(table);
  return text;
}

// The driver connection and the database of the settings, the needs of
// each met from the arguments (driver user and password, database user and
// password at those places).
int ConnectFromArgs(int du, int dp, int bu, int bp) {
  int r = DriverListCheck();
  if (r == 0) r = DriverCheck();
  if (r == 0) r = DriverNeedsMet(du, dp);
  if (r == 0) r = DriverConnect();
  if (r == 0) r = DatabaseCheck();
  if (r == 0) r = DatabaseNeedsMet(bu, bp);
  if (r == 0) r = DatabaseOpen();
  return r;
}

// The reference a source argument names: a range name (an outside table's
// among them), or a range text.
struct SourceArg {
  RangeDesc range{};
  const void* record = nullptr;
};
void SourceResolve(int n, SourceArg* out) {
  if (!Given(n)) return;
  const std::string text = Arg(n);
  NameItemData* item = nullptr;
  if (RangeNameFind(text.c_str(), CurrentFile(), &item)) {
    out->record = item;
    return;
  }
  const char* p = text.c_str();
  if (RangeTextIsRange(&p, &out->range)) {
    if (!(out->range.flags & kRdStartSheet)) {
      // A range without a sheet part is one of the current sheet.
      const uint16_t sheet = uint16_t(CurrentSheet());
      out->range.start = PackCellAddress(CellAddrColumn(out->range.start), CellAddrRow(out->range.start), sheet);
      out->range.end = PackCellAddress(CellAddrColumn(out->range.end), CellAddrRow(out->range.end), sheet);
    }
    out->record = &out->range;
  }
}

}  // namespace

int OutsideUseCmd() {
  if (!Given(0) || !Given(4) || !Given(8)) return kMsgMissingArgument;
  if (Arg(0).empty() || Arg(4).empty() || Arg(8).empty()) return kMsgMissingArgument;
  std::string text = TextOf(0, 4, 7, 8);
  if (text.size() > kTextRoom) return kOdTooLong;
  const std::string rangeName = Given(9) ? Arg(9) : Arg(8);
  int r = ConnectionTextSet(text.c_str());
  if (r != 0) return r;
  if (rangeName.size() + 1 < kTextRoom + 1 - text.size()) text += " " + rangeName;
  {
    ConnectionShown shown(text);
    r = DriverListCheck();
    if (r == 0) {
      r = DriverSettingSelect();
      if (r == kStepOpen) r = 0;
    }
    if (r == 0) r = DriverCheck();
    if (r == 0) r = DriverNeedsMet(1, 2);
    if (r == 0) r = DriverConnect();
    if (r == 0) r = DatabaseSettingStep();
    if (r == 0) r = DatabaseCheck();
    if (r == 0) r = DatabaseNeedsMet(5, 6);
    if (r == 0) r = DatabaseOpen();
    if (r == 0) r = TableSettingStep();
    int found = 0;
    if (r == 0) r = TableExistsCheck(&found);
    if (r == 0) r = RangeNameCheck(rangeName.c_str());
    if (r == 0) r = UseTable(rangeName.c_str());
  }
  return r == kStepOpen ? kMsgMissingArgument : r;
}

int OutsideCreateCmd() {
  if (!Given(0) || !Given(3) || !Given(7)) return kMsgMissingArgument;
  const std::string text = TextOf(0, 3, 6, 7);
  if (text.size() > kTextRoom) return kOdTooLong;
  int r = ConnectionTextSet(text.c_str());
  if (r == 0) r = ConnectFromArgs(1, 2, 4, 5);
  if (r == 0) r = TableMustNotExist();
  if (r != 0) return r;
  if ((r = CreateTablePrepare(Arg(8).c_str(), Arg(9).c_str())) != 0) return r;
  // The definition goes into the pending list, not into a range.
  RangeDesc marker{};
  MakeRangeDesc(&marker, PackCellAddress(kDefinitionListColumn, kDefinitionListRow, uint16_t(CurrentSheet())),
                PackCellAddress(kDefinitionListColumn, kDefinitionListRow, uint16_t(CurrentSheet())));
  SourceArg source;
  SourceResolve(10, &source);
  if ((r = TableDefinitionFillTo(source.record, &marker)) != 0) return r;
  if ((r = CreateTableFrom(&marker)) != 0) return r;
  return CreateTableReset();
}

int OutsideReleaseCmd() {
  if (!Given(0)) return kOdNotOutsideTable;
  const std::string text = Arg(0);
  NameItemData* item = nullptr;
  if (!RangeNameFind(text.c_str(), CurrentFile(), &item) || item == nullptr ||
      (item->kind & kRefKindMask) != kRefValueName || item->record == nullptr ||
      OutsideTableOfReference(item->record->start) == nullptr)
    return kOdNotOutsideTable;
  RememberedTableSet(item->record->start);
  return RememberedTableRelease();
}

int OutsideSendCmd() {
  if (!Given(0) || !Given(4) || !Given(7)) return kMsgMissingArgument;
  const std::string text = TextOf(0, 4, -1, -1);
  if (text.size() > kTextRoom) return kOdTooLong;
  int r = ConnectionTextSet(text.c_str());
  if (r == 0) r = ConnectFromArgs(1, 2, 5, 6);
  if (r != 0) return r;
  return DatabaseCommandSend(Arg(7).c_str());
}

int MacroKwDatabaseUse() { return OutsideUseCmd(); }
int MacroKwDatabaseUseAlt() { return OutsideUseCmd(); }
int MacroKwDatabaseCreateTable() { return OutsideCreateCmd(); }
int MacroKwDatabaseCreateTableAlt() { return OutsideCreateCmd(); }
int MacroKwDatabaseRelease() { return OutsideReleaseCmd(); }
int MacroKwDatabaseReleaseAlt() { return OutsideReleaseCmd(); }
int MacroKwDatabaseSendCommand() { return OutsideSendCmd(); }
int MacroKwDatabaseSendCommandAlt() { return OutsideSendCmd(); }
