// The cell and strip tests that decide where a chart's data lies: filled
// cells, text-like cells, rule labels, and the tests over a row or column
// of a block. Every walk is clipped to the sheet, so that a rule looking
// one row past a block on the sheet's last row reads nothing.
#include "chartranges.h"
#include "ranges_internal.h"

#include <algorithm>
#include <iterator>

#include "attrstore.h"
#include "cellwrite.h"

namespace chartranges {

bool Clip(Box& b) {
  b.r0 = std::max(b.r0, 0);
  b.c0 = std::max(b.c0, 0);
  b.r1 = std::min(b.r1, kLastRow);
  b.c1 = std::min(b.c1, kLastColumn);
  return b.r0 <= b.r1 && b.c0 <= b.c1 && b.sheet >= 0 && b.sheet < kSheetCount;
}

Box BoxOf(const RangeDesc* d) {
  return Box{int(CellAddrSheet(d->start)), int(CellAddrRow(d->start)), int(CellAddrColumn(d->start)),
             int(CellAddrRow(d->end)), int(CellAddrColumn(d->end))};
}

RangeDesc DescOf(const Box& b) {
  RangeDesc d;
  MakeRangeDesc(&d, At(b.sheet, b.r0, b.c0), At(b.sheet, b.r1, b.c1));
  return d;
}

bool BoxEmpty(const Box& b) {
  return !BoxAny(b, [](CellAddr a) { return CellFilled(a) != 0; });
}

int BoxFilledCount(const Box& b) {
  return BoxCount(b, [](CellAddr a) { return CellFilled(a) != 0; });
}

bool BoxTextLike(const Box& b) {
  bool filled = false;
  bool other = BoxAny(b, [&](CellAddr a) {
    if (!CellFilled(a)) return false;
    filled = true;
    return DetectTextLikeCell(a) == 0;
  });
  return filled && !other;
}

bool BoxRule(const Box& b) {
  Box c = b;
  if (!Clip(c)) return false;
  const int rules = BoxCount(c, [](CellAddr a) { return RuleLabelTest(a) != 0; });
  return rules >= 2 || (rules == 1 && c.c0 == c.c1);
}

bool BoxTextRow(const Box& b) { return !BoxEmpty(b) && !BoxRule(b) && BoxTextLike(b); }

char CellPrefix(CellAddr a) {
  const char* body = CellLabelBody(a);
  return body ? body[0] : 0;
}

char BoxLabelPrefix(const Box& b) {
  char prefix = 0;
  BoxAny(b, [&](CellAddr a) {
    if (!CellFilled(a)) return false;
    prefix = CellPrefix(a);
    return true;
  });
  return prefix;
}

}  // namespace chartranges

using namespace chartranges;

namespace {
// The date and time formats that make a number read as a label for the
// detection.
constexpr uint8_t kDetectDateFormats[] = {0x72, 0x73, 0x74, 0x77, 0x78, 0x79, 0x7A, 0x7B, 0x7C};
constexpr char kRulePrefix = '\\';
constexpr uint8_t kFormatCodeMask = 0x7F;
}  // namespace

int CellFilled(CellAddr a) { return CellContentClass(a) != 0 ? 1 : 0; }

uint8_t CellFormatCodeOf(CellAddr a) { return uint8_t(CellAttrWordResolved(a) & kFormatCodeMask); }

int DateTimeFormatTest(uint8_t code) {
  return std::find(std::begin(kDetectDateFormats), std::end(kDetectDateFormats), code) != std::end(kDetectDateFormats)
             ? 1
             : 0;
}

int DetectTextLikeCell(CellAddr a) {
  switch (CellContentClass(a)) {
    case 1: return 1;
    case 2:
    case 3: return DateTimeFormatTest(CellFormatCodeOf(a));
    default: return 0;
  }
}

int RuleLabelTest(CellAddr a) { return CellPrefix(a) == kRulePrefix ? 1 : 0; }

int StripEmpty(const RangeDesc* strip) { return BoxEmpty(BoxOf(strip)) ? 1 : 0; }
int StripCount(const RangeDesc* strip) { return BoxFilledCount(BoxOf(strip)); }
int TextLikeStrip(const RangeDesc* strip) { return BoxTextLike(BoxOf(strip)) ? 1 : 0; }
int RuleStripTest(const RangeDesc* strip) { return BoxRule(BoxOf(strip)) ? 1 : 0; }
int TextStripTest(const RangeDesc* strip) { return BoxTextRow(BoxOf(strip)) ? 1 : 0; }
char LabelPrefixOf(const RangeDesc* strip) { return BoxLabelPrefix(BoxOf(strip)); }

RangeDesc* BlockRow(RangeDesc* out, const RangeDesc* block, int n) {
  Box b = BoxOf(block);
  b.r0 = b.r1 = std::min(b.r0 + n, kLastRow);
  *out = DescOf(b);
  return out;
}

RangeDesc* BlockColumn(RangeDesc* out, const RangeDesc* block, int n) {
  Box b = BoxOf(block);
  b.c0 = b.c1 = std::min(b.c0 + n, kLastColumn);
  *out = DescOf(b);
  return out;
}
