// Dates and times as texts: DATEVALUE and TIMEVALUE read a whole text with
// the entry parser's date and time readers, AtFnDateText writes a serial in
// the international date form of the settings.
#include <cstring>

#include "atfunc_lib1.h"
#include "atstat_common.h"
#include "entryparse.h"
#include "intl.h"
#include "mbcs.h"
#include "numfmt.h"

using namespace atlib1;

namespace {
constexpr uint8_t kMaskAny = 0xE7;  // any value: plain value, ERR or NA

// The text reader step of DATEVALUE (date) and TIMEVALUE (time): the one
// reader on the whole text, blanks allowed around what it reads.
void ReadWhole(int n, bool date) {
  if (n != 1) return FinishErr(n);
  static const uint8_t masks[1] = {kMaskAny};
  if (!ArgTestMasks(1, masks)) return;
  uint8_t t = VsEntry(0).type & ~kVsFromCell;
  if (!(t & kVsMaskText)) return;  // the value stays as the result
  const char* s = static_cast<const char*>(VsPeekSlot(0));
  const char* from = SkipBlanks(s ? s : "");
  uint16_t code = 0;
  int used = date ? DateTextRead(from, &code) : TimeTextRead(from, &code);
  if (used <= 0) return FinishErr(n);
  if (*SkipBlanks(from + used) != 0) {
    VsDropOne();  // read, but text is left over
    return FinishErr(n);
  }
  VsSwap();
  VsDropOne();
}
}  // namespace

void DATEVALUE(int n) { ReadWhole(n, true); }
void TIMEVALUE(int n) { ReadWhole(n, false); }

// AtFnDateText(serial): the date in the international date form.
void AtFnDateText(int n) {
  if (n != 1) return FinishErr(n);
  if (!ArgTestNumeric(1)) return;
  DateRecord d;
  if (DateSerialSplitValue(Pop(), &d) != 0) return VsPushErr();
  IntlSettings in;
  IntlSettingsGet(&in);
  DateRecord rec{d.year, d.month, d.day};
  char buf[kFormatBufferMax];
  if (DateText(buf, &rec, in.dateFlags, char(in.dateSeparator)) <= 0) return VsPushErr();
  VsPushStringCopy(buf);
}
