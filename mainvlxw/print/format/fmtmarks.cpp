// The sheets' changed marks of the formatting module and the other-pane
// counter. Kept apart from the range services: the engine marks sheets
// whose row heights changed and needs nothing else of the module.
#include <bitset>

#include "dispsvc.h"
#include "drawobj.h"
#include "fmtrange.h"
#include "fmtsheet.h"
#include "sheetdisp.h"

namespace {

std::bitset<kSheetCount> g_formatBits;
std::bitset<kSheetCount> g_layoutBits;
int g_otherPanes = 0;

bool validSheet(int sheet) { return sheet >= 0 && sheet < kSheetCount; }
void bitSet(std::bitset<kSheetCount>& bits, int sheet, bool on) {
  if (validSheet(sheet)) bits.set(size_t(sheet), on);
}
int bitGet(const std::bitset<kSheetCount>& bits, int sheet) { return validSheet(sheet) && bits.test(size_t(sheet)) ? 1 : 0; }

// The drawn objects over a sheet follow its cells; a sheet that holds some
// is painted again.
void objectsRelayout(int sheet) {
  DrawObjectsRelayout(~sheet);
  const SheetDisplayRec* d = SheetDisplayRecord(sheet);
  if (d != nullptr && d->objects != nullptr) DisplayRefreshRequest();
}

}  // namespace

// ---------------------------------------------------------------- changed marks

void SheetMarkFormatChanged(int sheet) {
  if (!validSheet(sheet)) return;
  bitSet(g_formatBits, sheet, true);
  objectsRelayout(sheet);
}
void SheetMarkLayoutChanged(int sheet) {
  if (!validSheet(sheet)) return;
  bitSet(g_layoutBits, sheet, true);
  objectsRelayout(sheet);
}
void SheetClearFormatChanged(int sheet) { bitSet(g_formatBits, sheet, false); }
void SheetClearLayoutChanged(int sheet) { bitSet(g_layoutBits, sheet, false); }
int SheetFormatChanged(int sheet) { return bitGet(g_formatBits, sheet); }
int SheetLayoutChanged(int sheet) { return bitGet(g_layoutBits, sheet); }

int OtherPaneCountGet() { return g_otherPanes; }

int OtherPaneCount(int raise) {
  if (raise) ++g_otherPanes;
  else if (g_otherPanes > 0) --g_otherPanes;
  return g_otherPanes;
}

