// Inserting empty sheets into an open file: the file's run of sheets grows
// (the later files' runs move up), then the engine's per-sheet tables and
// the attribute store make room, so that every later sheet keeps its cells,
// formulas and formats.
#include "attrstore.h"
#include "events.h"
#include "fileopen.h"
#include "openfile.h"
#include "sheetdisp.h"
#include "sheetedit.h"
#include "slots.h"
#include "view.h"
#include "viewrec.h"

namespace {

constexpr uint16_t kEventSheetsInsert = 496;

struct SheetsInsertArgs {
  int16_t position;
  int16_t count;
  int16_t after;
};

}  // namespace

int SheetsInsert(int position, int count, int after) {
  if (count <= 0) return 0;
  const int16_t file = FileBySheet(position);
  if (file < 0) return kMsgTooManySheets;
  if (LastSheetOfAll() + count > kSheetsMax - 1) return kMsgTooManySheets;
  const SheetsInsertArgs args{int16_t(position), int16_t(count), int16_t(after ? 1 : 0)};
  if (int before = RaiseEvent(kEventSheetsInsert, &args)) return before == 1 ? 0 : before;
  const int first = after ? position + 1 : position;
  int r = SheetRunInsert(position, count);
  if (r == 0) {
    r = FileSheetsInsertStores(first, count, file, after ? 1 : -1);
    if (r != 0) {
      SheetRunRemove(first, count);
    } else {
      SheetsInsertedView(position, count, after);
      // The display records, the drawn objects and the format ranges of
      // the later sheets follow them.
      ViewEventListener(kViewEventSheetsInserted, 1, 0, nullptr, ViewSheetRunWord(first, count, after != 0));
      // Formulas shown as text name sheets by their new numbers now.
      FormulaTextCellsMark();
    }
  }
  const int answer = RaiseEventAfter(kEventSheetsInsert, r, &args);
  return answer == 1 ? 0 : answer;
}
