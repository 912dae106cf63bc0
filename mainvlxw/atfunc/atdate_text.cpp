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
constexpr int kTextMax = 512;
constexpr uint8_t kMaskAny = 0xE7;  // any value: plain value, ERR or NA

bool IsDateCode(uint32_t code) {
  code &= 0x7F;
  return (code >= kNumFmtDateDMY && code <= kNumFmtDateMY) || code == kNumFmtIntlDate || code == kNumFmtIntlDateShort;
}
bool IsTimeCode(uint32_t code) {
  code &= 0x7F;
  return code == kNumFmtTimeHMS || code == kNumFmtTimeHM || code == kNumFmtIntlTimeHMS || code == kNumFmtIntlTimeHM;
}

// The text reader step of DATEVALUE (date) and TIMEVALUE (time). The entry
// parser offers its date and time readers only behind the whole value
// reader, which tries the number reader first; a leading blank, which the
// number reader never takes and the date and time readers skip, leaves the
// text to those two, and the implied code tells which of them read it.
void ReadWhole(int n, bool date) {
  if (n != 1) return FinishErr(n);
  static const uint8_t masks[1] = {kMaskAny};
  if (!ArgTestMasks(1, masks)) return;
  uint8_t t = VsEntry(0).type & ~kVsFromCell;
  if (!(t & kVsMaskText)) return;  // the value stays as the result
  const char* s = static_cast<const char*>(VsPeekSlot(0));
  const char* from = SkipBlanks(s ? s : "");
  size_t len = std::strlen(from);
  if (len == 0 || len > kTextMax) return FinishErr(n);
  char text[kTextMax + 2];
  text[0] = ' ';
  std::memcpy(text + 1, from, len + 1);
  uint32_t code = 0;
  int used = EntryParseValue(0, 0, &code, int(len + 1), text);
  if (used <= 0) return FinishErr(n);
  if ((date ? !IsDateCode(code) : !IsTimeCode(code)) || *SkipBlanks(text + used) != 0) {
    VsDropOne();  // the reading that does not count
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
  Lib1Date d;
  if (DateSerialSplitValue(Pop(), &d) != 0) return VsPushErr();
  IntlSettings in;
  IntlSettingsGet(&in);
  DateRecord rec{d.year, d.month, d.day};
  char buf[kFormatBufferMax];
  if (DateText(buf, &rec, in.dateFlags, char(in.dateSeparator)) <= 0) return VsPushErr();
  VsPushStringCopy(buf);
}
