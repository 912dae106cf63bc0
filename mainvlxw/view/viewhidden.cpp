// Whether a sheet is hidden: past the last sheet in use none is; a pane
// that shows a hidden sheet for the time being makes it shown; else its bit
// in the hidden-sheets set (host service 118). The worksheet file keeps the
// set as record 34: one byte per hidden sheet, its offset from the file's
// first sheet.
#include "intl.h"
#include "openfile.h"
#include "pointermove.h"
#include "view.h"
#include "winrecords.h"

int SheetHiddenTest(int sheet) {
  if (sheet < 0 || sheet > LastSheetOfAll()) return 0;
  for (int i = 0; i < g_currentView.paneCount && i < kPaneCount; ++i) {
    const PaneRec& p = g_currentView.panes[i];
    if (p.sheet == sheet && (p.flags & kPaneHiddenShown)) return 1;
  }
  return ColumnSetTest(g_hiddenSheets, static_cast<unsigned>(sheet)) ? 1 : 0;
}

int CellCheckVisible(CellAddr a) {
  // The view allows hidden parts while bit 10 of its flags is set.
  if (g_viewFlags & 0x400) return 0;
  const int sheet = static_cast<int>(CellAddrSheet(a));
  if (sheet != CurrentSheet() && SheetHiddenTest(sheet)) return kMsgSheetHidden;
  if (SheetColumnWidthSum(sheet, static_cast<int>(CellAddrColumn(a)), 1) == 0) return kMsgColumnHidden;
  return 0;
}

namespace {
FindMark g_findMark{0, 0};
}  // namespace

void FindHighlightSet(uint16_t offset, uint16_t length) { g_findMark = FindMark{offset, length}; }
FindMark FindHighlightGet() { return g_findMark; }

int HiddenSheetsRecordWrite(FileHandleRec* handle, WksRecordWriter writer, uint16_t limit, int firstSheet,
                            int sheetCount) {
  if (writer == nullptr || firstSheet < 0) return 0;
  uint8_t data[kSheetsMax];
  uint16_t n = 0;
  for (int s = firstSheet; s < firstSheet + sheetCount && s < kSheetsMax; ++s)
    if (SheetHiddenTest(s)) data[n++] = static_cast<uint8_t>(s - firstSheet);
  if (n == 0 || n > limit) return 0;
  return writer(kWinRecHiddenSheets, handle, n, data, nullptr);
}

int HiddenSheetsRecordRead(const uint8_t* data, uint16_t length, int firstSheet, int sheetCount) {
  if (data == nullptr || firstSheet < 0) return 0;
  // An offset past the file's sheets names none of them: it is passed over.
  for (uint16_t i = 0; i < length; ++i) {
    const int sheet = firstSheet + data[i];
    if (data[i] < sheetCount && sheet < kSheetsMax) ColumnSetPut(g_hiddenSheets, static_cast<unsigned>(sheet), true);
  }
  return 0;
}

int HiddenSheetsRead(const uint8_t* data, uint16_t length, int firstSheet, int sheetCount) {
  return HiddenSheetsRecordRead(data, length, firstSheet, sheetCount);
}
