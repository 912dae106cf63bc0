// The Insert and Delete dialog's commands and the macro keywords that
// insert columns and rows: each reads what to insert or delete and where,
// and hands it to the worksheet's structural commands.
#include <cstdlib>
#include <cstring>

#include "commands.h"
#include "dlgmgr.h"
#include "error.h"
#include "macro.h"
#include "macrokw.h"
#include "openfile.h"
#include "pointermove.h"
#include "rangedesc.h"
#include "sheetedit.h"
#include "structcmds.h"
#include "view.h"

namespace {

constexpr uint16_t kCmdInsert = 1737;
constexpr uint16_t kDlgGetCheck = 1024;
constexpr int kColumnsBox = 0, kRowsBox = 1, kPartialBox = 2, kRangeField = 3, kCountField = 4, kAfterBox = 5;
constexpr uint16_t kMsgCountZero = 9324;
constexpr uint16_t kMsgPastLimits = 9250;
constexpr int kRangeTextBytes = 513;

bool Checked(DlgCommandArgs* args, int n) {
  DlgControl* c = DlgArgControl(args, n);
  if (c == nullptr) return false;
  const HWND owner = args->dialog != nullptr ? args->dialog->window : 0;
  return DlgSend(c, owner, kDlgGetCheck, 0, 0, 0) != 0;
}

// The range of the dialog: its text taken relative to the current sheet.
int DialogRange(DlgCommandArgs* args, RangeDesc* out) {
  char text[kRangeTextBytes];
  if (DlgArgText(args, kRangeField, text, sizeof text) < 0) return kMsgRangeNotPlain;
  CellAddr start, end;
  if (int e = PointerRangeParse(text, &start, &end)) return e;
  MakeRangeDesc(out, start, end);
  return 0;
}

int SheetsOfDialog(DlgCommandArgs* args, uint16_t id, const RangeDesc& range) {
  if (id != kCmdInsert) return SheetsDeleteArg(&range);
  char text[kRangeTextBytes];
  DlgArgText(args, kCountField, text, sizeof text);
  const int count = std::atoi(text);
  const bool after = Checked(args, kAfterBox);
  const int sheet = int(CellAddrSheet(range.start)) + (after ? 1 : 0);
  const int r = SheetsInsert(after ? sheet - 1 : sheet, count, after ? 1 : 0);
  if (r == 0 && after) SheetGoTo(sheet);
  return r;
}

// The range of a macro keyword: argument 0 or the selection, its end set
// from the count when one is given.
int KeywordRange(bool rows, RangeDesc* out) {
  if (!MacroArgRange(0, out)) {
    if (!SelectionFirstRange(out)) {
      const CellAddr p = CellPointerAddress();
      MakeRangeDesc(out, p, p);
    }
  }
  if (!MacroArgPresent(1)) return 0;
  const int32_t count = MacroArgInteger(1);
  if (count == 0) return kMsgCountZero;
  const CellAddr s = out->start;
  const int32_t last = int32_t(rows ? CellAddrRow(s) : CellAddrColumn(s)) + count - 1;
  if (count < 0 || last > (rows ? kRowCount - 1 : kColumnCount - 1)) return kMsgPastLimits;
  const CellAddr e = out->end;
  out->end = rows ? MakeCellAddr(CellAddrColumn(e), CellAddrSheet(e), unsigned(last))
                  : MakeCellAddr(unsigned(last), CellAddrSheet(e), CellAddrRow(e));
  return 0;
}

int InsertKeyword(bool rows) {
  RangeDesc range{};
  if (int e = KeywordRange(rows, &range)) return e;
  const int flag = MacroArgPresent(2) ? int(MacroArgInteger(2)) : 0;
  return rows ? RowsInsert(&range, flag) : ColumnsInsert(&range, flag);
}

}  // namespace

int InsertDeleteApply(DlgCommandArgs* args, uint16_t id) {
  RangeDesc range{};
  int r = DialogRange(args, &range);
  if (r == 0 && FileSealTest(FileBySheet(int(CellAddrSheet(range.start))))) r = kMsgSheetProtected;
  if (r == 0) {
    const int partial = Checked(args, kPartialBox) ? 1 : 0;
    const bool insert = id == kCmdInsert;
    if (Checked(args, kColumnsBox)) r = insert ? ColumnsInsert(&range, partial) : ColumnsDelete(&range, partial);
    else if (Checked(args, kRowsBox)) r = insert ? RowsInsert(&range, partial) : RowsDelete(&range, partial);
    else r = SheetsOfDialog(args, id, range);
  }
  if (r != 0) ShowErrorWithText(uint16_t(r), nullptr, 0);
  return 0;
}

// Keywords 3877 (insert columns) and 3878 (insert rows).
int MacroKwInsertColumns() { return InsertKeyword(false); }
int MacroKwInsertRows() { return InsertKeyword(true); }
