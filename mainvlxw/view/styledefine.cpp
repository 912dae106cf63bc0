// Named styles defined from a cell: the style keeps the cell's word and
// style record, resolved, so that a cell already in a named style hands on
// that style's look and not a reference to it.
#include "styledefine.h"

#include "attrstore.h"
#include "error.h"
#include "fmtside.h"
#include "fmtstate.h"
#include "openfile.h"
#include "rangedesc.h"
#include "redisplay.h"

namespace {

constexpr uint16_t kMsgBadValue = 9324, kMsgNoFormatSet = 4356;
constexpr uint32_t kFormatFieldAllOnes = 0xFF;

int reported(int message) {
  SetErrorMessage(uint16_t(message), nullptr);
  ReportError();
  return message;
}

}  // namespace

int NamedStyleDefine(const char* name, const char* description, unsigned n, CellAddr cell, int keepCell) {
  if (n < 1 || n > unsigned(kNamedStyles)) return reported(kMsgBadValue);
  const int sheet = int(CellAddrSheet(cell));
  const int16_t file = FileBySheet(sheet);
  CellAttrWord word = 0;
  CellAttrWordsRead(cell, 1, &word);
  word = NamedStyleResolve(word, sheet);
  if (keepCell) word |= kFormatFieldAllOnes;
  // The style's record (its font, lines and colours) is the cell's.
  StyleRecord record{};
  CellStyleRecordGet(sheet, CellAddrRow(cell), CellAddrColumn(cell), &record);
  // A file given no style yet gets its table now.
  StyleTable* table = SheetFormatTable(sheet);
  if (table == nullptr && file >= 0 && StyleTableAttach(file) == 0) table = SheetFormatTable(sheet);
  if (table == nullptr || NamedStyleSet(file, n, word, name, description) == 0) return reported(kMsgNoFormatSet);
  // The display's format set shows the same name and description (its
  // style lists and side files read them there), changed through the
  // format journal so that undo puts the old ones back.
  if (FormatSet* set = FileFormatSet(file)) {
    FmtSetTextJournaled(set->styleNames[n - 1], sizeof set->styleNames[n - 1], name != nullptr ? name : "");
    FmtSetTextJournaled(set->styleDescriptions[n - 1], sizeof set->styleDescriptions[n - 1],
                        description != nullptr ? description : "");
  }
  if (const int e = StyleWrite(table, n, record)) return reported(e);
  if (!keepCell) {
    RangeDesc r{};
    MakeRangeDesc(&r, cell, cell);
    // As the named-style command gives a cell its style: the whole word.
    const uint32_t styled = (uint32_t(n) << kAttrStyleShift) | kAttrStyleSet | kAttrUnformatted;
    if (const int e = RangeChangeAttrs(&r, 0xFFFFFFFFu, styled)) return reported(e);
  }
  ViewRedrawMark();
  return 0;
}
