// Position functions (the position of a key in a range, the cells holding
// the largest and the smallest number, the cell at the crossing of two
// header values), column letters and numbers, whether a file is open or
// exists, and the values that add-ins and outside links answer.
//
// These are extended codes: the dispatcher has already turned an ERR or NA
// argument into the result, and the bodies leave through AtFnFail when an
// argument fails its check.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "addinentry.h"
#include "addinhost.h"
#include "argref.h"
#include "atfunc_lookup.h"
#include "atlookup_internal.h"
#include "cellstore.h"
#include "entryparse.h"
#include "formula.h"
#include "linkedfile.h"
#include "links.h"
#include "linksvc.h"
#include "mbcs.h"
#include "nameitem.h"
#include "openfile.h"
#include "pathobj.h"
#include "ritext.h"
#include "valstack.h"

namespace {

constexpr uint8_t kMaskNumberOnly = kVsNumber;

// The brackets put around the name of another file before a reference.
constexpr int kTextFileOpen = 5142;
constexpr int kTextFileClose = 5143;

// CellAddrToText: every part absolute; the sheet part written always.
constexpr uint8_t kAllAbsolute = 0;
constexpr uint16_t kWriteSheetPart = 1;

// The default extension of the worksheet file names FILEEXISTS completes.
constexpr char kDefaultExtension[] = "VW4";
constexpr int kPathMakeAbsolute = 1;

// LinkRequestValue: the answers of a request whose value is there.
constexpr int kLinkValueReady = 0;
constexpr int kLinkValueReadyToo = -1;

constexpr int kColumns = 256;

const char* TextAt(int pos) {
  const char* s = static_cast<const char*>(VsPeekSlot(pos));
  return s != nullptr ? s : "";
}

long double PopNumber() {
  long double v = 0;
  VsPopFloat10(&v);
  return v;
}

bool IsNumberOrBlank(uint8_t t) { return (t & (kVsNumber | kVsBlank)) != 0; }
bool IsText(uint8_t t) { return (t & kVsMaskText) != 0; }

// The relation of the key to a cell in MATCHPOS: the key greater (1),
// equal (0), less (-1), or no relation at all (2).
constexpr int kKeyGreater = 1, kKeyEqual = 0, kKeyLess = -1, kNoRelation = 2;

// Stack: key (pos 2), range (pos 1), cell (top).
int KeyToCell(uint8_t keyType, long double keyNumber) {
  const uint8_t cell = VsTopType();
  if (IsNumberOrBlank(cell) && IsNumberOrBlank(keyType)) {
    VsDup();
    const long double v = PopNumber();
    return keyNumber > v ? kKeyGreater : keyNumber < v ? kKeyLess : kKeyEqual;
  }
  if (IsText(cell) && IsText(keyType)) {
    const int c = StrCompareCollated(TextAt(2), TextAt(0), 0);
    return c > 0 ? kKeyGreater : c < 0 ? kKeyLess : kKeyEqual;
  }
  if (IsText(cell) || IsText(keyType)) return kNoRelation;
  return keyType == kVsNa ? kKeyGreater : kKeyLess;
}

// The general comparison's equality of a header key (an entry of the stack)
// and the value on top: texts by the collated comparison, everything else
// by its number.
bool KeyMatchesTop(int keyPos) {
  const uint8_t key = uint8_t(VsEntry(keyPos).type & ~kVsFromCell);
  if (!(key & kVsNumber) && !IsText(key)) return false;
  const uint8_t cell = VsTopType();
  if (IsText(key) && IsText(cell)) return StrCompareCollated(TextAt(0), TextAt(keyPos), 0) == 0;
  VsDupNth(keyPos);
  const long double k = PopNumber();
  VsDup();
  return PopNumber() == k;
}

// The cells of a range of a file that is not open are its linked-file
// record's; they are read with that store switched in. Sheets past its last
// one hold no cells.
class RangeStore {
 public:
  explicit RangeStore(const void* record) {
    if (!RefIsExternal(record)) return;
    void* linked = ArgLinkedFile(record);
    if (linked == nullptr || linked == kLinkedFileUnreadable) {
      readable_ = false;
      return;
    }
    auto* lf = static_cast<LinkedFileRecord*>(linked);
    highest_ = lf->sheets != nullptr ? lf->highestSheet : -1;
    if (highest_ < 0) return;
    saved_ = CellStoreSwitch(lf->sheets);
    switched_ = true;
  }
  ~RangeStore() {
    if (switched_) CellStoreSwitchBack(saved_);
  }
  RangeStore(const RangeStore&) = delete;
  RangeStore& operator=(const RangeStore&) = delete;
  bool readable() const { return readable_; }
  bool holds(unsigned sheet) const { return int(sheet) <= highest_; }

 private:
  SheetCellTableEntry* saved_ = nullptr;
  bool switched_ = false, readable_ = true;
  int highest_ = 255;
};

// Whether the cell at a holds a value that matches the key at keyPos;
// empty cells never match.
bool CellMatches(const RangeStore& store, CellAddr a, int keyPos) {
  if (!store.holds(CellAddrSheet(a)) || CellFind(a) == 0) return false;
  CellPushValueAt(a);
  const bool m = KeyMatchesTop(keyPos + 1);
  VsDropOne();
  return m;
}

// MAXPOS and MINPOS: `larger` picks the largest number.
void BestPosition(int n, bool larger) {
  if (n < 1) {
    AtFnFail();
    return;
  }
  if (!ArgTestRangesOnly(n)) return;
  bool seen = false, na = false;
  long double best = 0;
  CellAddr bestAt = 0;
  int bestRange = -1;
  int16_t bestFile = 0;
  // The last argument is walked first.
  for (int pos = 0; pos < n; ++pos) {
    RangeCursor c;
    if (!RangeCursorOpen(VsPeekSlot(pos), 1, 1, &c)) {
      AtFnFail();
      return;
    }
    while (RangeCursorNext(&c)) {
      const uint8_t t = VsTopType();
      if (t == kVsErr) {
        AtFnFail();
        return;
      }
      if (t == kVsNa) na = true;
      if (t != kVsNumber) {
        VsDropOne();
        continue;
      }
      const long double v = PopNumber();
      const bool better = !seen || (larger ? v > best : v < best) || (v == best && bestRange != pos);
      if (better) {
        best = v;
        bestAt = c.current;
        bestRange = pos;
        // A range of a file that is not open counts its sheets from that
        // file's first one.
        const void* record = VsPeekSlot(pos);
        bestFile = RefIsExternal(record) ? RefFileId(record) : FileBySheet(int(CellAddrSheet(bestAt)));
      }
      seen = true;
    }
  }
  VsDropMany(n);
  if (!seen || na) {
    VsPushNa();
    return;
  }
  char text[kPathTextMax + 64];
  char* cursor = text;
  const char* limit = text + sizeof text - 1;
  const int16_t file = bestFile;
  if (file != FileBySheet(int(CellAddrSheet(EvalCellAddress())))) {
    char open[16], close[16], name[kPathTextMax + 1];
    MessageText(kTextFileOpen, open, sizeof open);
    MessageText(kTextFileClose, close, sizeof close);
    FileNameText(file, kPartNameExt, 0, name, sizeof name);
    cursor += std::snprintf(cursor, size_t(limit - cursor), "%s%s%s", open, name, close);
  }
  // The cell itself as the reference: no file part of the writer's own.
  CellAddrToText(kAllAbsolute, bestAt, bestAt, &cursor, limit, kWriteSheetPart);
  text[sizeof text - 1] = 0;
  StrCaseMap(text, kCaseUpper);
  VsPushStringCopy(text);
}

}  // namespace

void AtFnMatchPos(int n) {
  if (n < 2 || n > 3) {
    AtFnFail();
    return;
  }
  if (n == 2) VsPushOne();
  static const uint8_t masks[3] = {kVsMaskValue, kVsRange, kVsMaskValue};
  if (!ArgTestMasks(3, masks)) {
    AtFnFail();
    return;
  }
  int kind = 0;
  if (!atlookup::OffsetInBound(PopNumber(), 2, &kind)) {
    AtFnFail();
    return;
  }
  const uint8_t keyType = uint8_t(VsEntry(1).type & ~kVsFromCell);
  long double keyNumber = 0;
  if (IsNumberOrBlank(keyType)) {
    VsDupNth(1);
    keyNumber = PopNumber();
  }
  RangeCursor c;
  if (!RangeCursorOpen(VsPeekSlot(0), 0, 1, &c)) {
    AtFnFail();
    return;
  }
  long position = -1;
  int last = kNoRelation;
  long answer = -2;  // -2: no stop yet
  while (RangeCursorNext(&c)) {
    ++position;
    last = KeyToCell(keyType, keyNumber);
    VsDropOne();
    if ((kind == 0 && last == kKeyEqual) || (kind == 1 && last == kKeyLess) || (kind == 2 && last == kKeyGreater)) {
      answer = kind == 0 ? position : position - 1;
      break;
    }
  }
  if (answer == -2) {
    if (last == kKeyEqual || (kind == 1 && last == kKeyGreater) || (kind == 2 && last == kKeyLess))
      answer = position;
  }
  VsDropMany(2);
  if (answer < 0) {
    VsPushErr();
    return;
  }
  VsPushLong(int32_t(answer));
}

void AtFnMaxPos(int n) { BestPosition(n, true); }
void AtFnMinPos(int n) { BestPosition(n, false); }

void AtFnHeaderLookup(int n) {
  if (n < 3 || n > 4) {
    AtFnFail();
    return;
  }
  static const uint8_t masks[4] = {kVsRange, kVsMaskValue, kVsMaskValue, kVsMaskValue};
  if (!ArgTestMasks(n, masks)) {
    AtFnFail();
    return;
  }
  const int rangePos = n - 1, columnKey = n - 2, rowKey = n - 3, sheetKey = n == 4 ? 0 : -1;
  RangeDesc d;
  if (ArgToRange(VsPeekSlot(rangePos), &d, kArgLoadNames) != 0) {
    AtFnFail();
    return;
  }
  const unsigned c0 = CellAddrColumn(d.start), c1 = CellAddrColumn(d.end);
  const unsigned r0 = CellAddrRow(d.start), r1 = CellAddrRow(d.end);
  const unsigned s0 = CellAddrSheet(d.start), s1 = CellAddrSheet(d.end);
  CellAddr found = 0;
  bool hit = false;
  {
    RangeStore store(VsPeekSlot(rangePos));
    if (!store.readable()) {
      AtFnFail();
      return;
    }
    for (unsigned s = s0; s <= s1 && !hit; ++s) {
      if (sheetKey >= 0 && !CellMatches(store, MakeCellAddr(c0, s, r0), sheetKey)) continue;
      for (unsigned c = c0 + 1; c <= c1 && !hit; ++c) {
        if (!CellMatches(store, MakeCellAddr(c, s, r0), columnKey)) continue;
        for (unsigned r = r0 + 1; r <= r1 && !hit; ++r) {
          if (!CellMatches(store, MakeCellAddr(c0, s, r), rowKey)) continue;
          found = MakeCellAddr(c, s, r);
          hit = true;
        }
      }
    }
    if (hit) {
      // The value is pushed while the store is in, above the arguments.
      CellPushValueAt(found);
    }
  }
  if (!hit) {
    VsDropManyPushErr(n);
    return;
  }
  VsDropBelowTop(n);
}

void AtFnColumnLetters(int n) {
  if (n != 1 || !ArgTestQuiet(1, kVsMaskValue)) {
    AtFnFail();
    return;
  }
  const uint8_t t = VsTopType();
  if (t == kVsNumber) {
    int column = 0;
    if (!atlookup::NumberInCount(PopNumber(), kColumns, &column)) {
      VsPushErr();
      return;
    }
    char text[4];
    char* cursor = text;
    EmitColumnLetters(&cursor, text + sizeof text - 1, uint16_t(column - 1));
    *cursor = 0;
    VsPushStringCopy(text);
    return;
  }
  if (!IsText(t)) {
    AtFnFail();
    return;
  }
  const char* s = TextAt(0);
  long number = 0;
  bool ok = *s != 0;
  for (; ok && *s; ++s) {
    const char ch = *s;
    int letter = ch >= 'A' && ch <= 'Z' ? ch - 'A' : ch >= 'a' && ch <= 'z' ? ch - 'a' : -1;
    if (letter < 0) ok = false;
    else number = number * 26 + letter + 1;
    if (number > kColumns) ok = false;
  }
  VsDropOne();
  if (!ok) {
    VsPushErr();
    return;
  }
  VsPushLong(int32_t(number));
}

void AtFnFileExists(int n) {
  if (n < 1 || n > 2) {
    AtFnFail();
    return;
  }
  if (n == 1) VsPushZero();
  static const uint8_t masks[2] = {kVsMaskText, kVsMaskValue};
  if (!ArgTestMasks(2, masks)) {
    AtFnFail();
    return;
  }
  int mode = 0;
  if (!atlookup::OffsetInBound(PopNumber(), 1, &mode)) {
    AtFnFail();
    return;
  }
  std::string name = TextAt(0);
  if (name.size() > size_t(kPathTextMax)) {
    AtFnFail();
    return;
  }
  StrCaseMap(name.data(), kCaseUpper);
  PathObj path;
  if (name.empty() || PathParse(kPathMakeAbsolute, nullptr, kDefaultExtension, nullptr, name.c_str(), &path) != 0) {
    AtFnFail();
    return;
  }
  bool found;
  if (mode == 0) {
    int16_t id = -1;
    found = FileFindByPath(&path, &id) != 0;
  } else {
    found = PathExists(&path) == 0;
  }
  VsDropOne();
  if (found) VsPushOne(); else VsPushZero();
}

void AtFnIsAddinCommand(int n) {
  if (n != 1 || !ArgTestQuiet(1, kVsMaskText)) {
    AtFnFail();
    return;
  }
  const bool known = AddinsEnabled != 0 && AddinCommandFind(TextAt(0)) != nullptr;
  VsDropOne();
  if (known) VsPushOne(); else VsPushZero();
}

void AtFnAddinCall279(int n) { AddinCallForward(n); }

void AtFnLinkValue(int n) {
  if (n < 3 || n > 7) {
    AtFnFail();
    return;
  }
  // Application, topic and item; a fourth text names a format; numbers
  // follow (sheet, column, row).
  uint8_t masks[7];
  int texts = 3;
  if (n > 3 && IsText(uint8_t(VsEntry(n - 4).type & ~kVsFromCell))) texts = 4;
  if (n - texts > 3) {
    AtFnFail();
    return;
  }
  for (int i = 0; i < n; ++i) masks[i] = i < texts ? kVsMaskText : kMaskNumberOnly;
  if (!ArgTestMasks(n, masks)) {
    AtFnFail();
    return;
  }
  uint16_t position[3] = {0, 0, 0};
  for (int i = texts; i < n; ++i) {
    VsDupNth(n - 1 - i);
    const long double v = std::trunc(PopNumber());
    if (!(v >= 1 && v <= 65535)) {
      AtFnFail();
      return;
    }
    position[i - texts] = uint16_t(v);
  }
  const std::string application = TextAt(n - 1), topic = TextAt(n - 2), item = TextAt(n - 3);
  const std::string format = texts == 4 ? TextAt(n - 4) : std::string();
  VsDropMany(n);
  LinkRec* link = nullptr;
  const int r = LinkRequestValue(application.c_str(), topic.c_str(), item.c_str(),
                                 texts == 4 ? format.c_str() : nullptr, n > texts ? position : nullptr, &link);
  if (r != kLinkValueReady && r != kLinkValueReadyToo) {
    if (link != nullptr) VsPushNa(); else VsPushErr();
    return;
  }
  const char* value = link != nullptr ? link->valueText : nullptr;
  if (value == nullptr || *value == 0) {
    VsPushNa();
    return;
  }
  // A number, date or time read whole is a number; anything else stays the
  // item's text.
  const int length = int(std::strlen(value));
  uint32_t format_code = 0;
  const int used = TextToNumberFmt(value, length, &format_code);
  if (used > 0 && used == length) return;
  if (used > 0) VsDropOne();
  VsPushStringCopy(value);
}
