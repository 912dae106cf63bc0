// The text clipboard format written from a range: one line per row with
// the cells as they are shown, separated by tabs, and a form feed between
// sheets; hidden columns are left out, the range's first column never.
#include <win/kernel.h>

#include <cstring>
#include <string>

#include "attrstore.h"
#include "cellentry.h"
#include "cellpaint.h"
#include "cellstore.h"
#include "cellwrite.h"
#include "exchange.h"
#include "mbcs.h"
#include "numfmt.h"
#include "pointermove.h"
#include "xchg_internal.h"

namespace {

constexpr char kFieldSeparator = '\t';
constexpr char kSheetSeparator = '\f';
constexpr char kLineEnd[] = "\r\n";
constexpr uint32_t kFormatMask = 0x7F;

// The cell's text as shown, in the Windows character set; nothing for a
// blank cell or one of the hidden format.
void cellText(CellAddr a, std::string* out) {
  const int cls = CellContentClass(a);
  if (cls == 0) return;
  if ((CellAttrWordResolved(a) & kFormatMask) == kNumFmtHidden) return;
  char text[kFormatBufferMax] = "";
  if (cls == 4 || cls == 5) {
    CellContentsText(text, a);  // ERR and NA as their contents say them
  } else {
    CellShownText(a, text, kFormatBufferMax - 2);
  }
  char ansi[kFormatBufferMax] = "";
  TextMbcsToAnsi(text, ansi, sizeof ansi);
  *out += ansi;
}

}  // namespace

int ClipTextRender(void* context, uint16_t) {
  auto* c = static_cast<RenderContext*>(context);
  if (!RangeIsPlain(c->range)) return kXmsgObjectCopy;  // the text is made from the range itself
  RangeDesc r;
  CopyRangeTrim(c->range, &r, 0, 0);
  const unsigned s0 = CellAddrSheet(r.start), s1 = CellAddrSheet(r.end);
  const unsigned r0 = CellAddrRow(r.start), r1 = CellAddrRow(r.end);
  const unsigned c0 = CellAddrColumn(r.start), c1 = CellAddrColumn(r.end);
  std::string text;
  for (unsigned s = s0; s <= s1; ++s) {
    if (s > s0) {
      text += kSheetSeparator;
      text += kLineEnd;
    }
    for (unsigned row = r0; row <= r1; ++row) {
      for (unsigned col = c0; col <= c1; ++col) {
        if (col != c0) {
          if (SheetColumnWidthSum(int(s), int(col), 1) == 0) continue;  // a hidden column
          text += kFieldSeparator;
        }
        cellText(MakeCellAddr(col, s, row), &text);
      }
      text += kLineEnd;
    }
    if (text.size() >= GLOBAL_MAX_BLOCK) return kXmsgNoMemory;
  }
  MemoryOps* ops = c->memory;
  auto* p = static_cast<char*>(ops->alloc(ops, uint32_t(text.size() + 1)));
  if (p == nullptr) {
    ops->free(ops);
    return kXmsgNoMemory;
  }
  std::memcpy(p, text.c_str(), text.size() + 1);
  c->produced = ops->detach(ops);
  return 0;
}
