// Fill by example. The first cell of a strip says what kind of series it
// starts, the next example cell how far it steps; the series is then
// produced cell by cell from that one record, so that the range command,
// the fill handle and the sheet names all continue a series alike.
#include "fillexample.h"

#include <win/kernel.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <new>

#include "attrstore.h"
#include "cellwrite.h"
#include "dateserial.h"
#include "exchange.h"
#include "macro.h"
#include "macrokw.h"
#include "fillnames.h"
#include "msgnum.h"
#include "openfile.h"
#include "pathobj.h"
#include "rangecopy.h"
#include "rangedesc.h"
#include "ritext.h"
#include "selection.h"
#include "sheetdisp.h"
#include "sheetname.h"
#include "valstack.h"
#include "view.h"
#include "workdir.h"

namespace {

// Analysis turns the first cell into a FillExample record of type, position and step; a second
// example may replace the step, and a Series then walks the record, its first item being the
// example itself, which callers skip or discard. The range command, the handle and the sheet names
// share these stages and differ in how they treat formats, protection, sealed files and repeated
// examples. The order is fixed: analyse, find the step, then build the Series, which copies
// position and step when constructed. Cells that start no series are copied instead.
constexpr uint16_t kTextLetters = 11784;
constexpr uint16_t kTextQuarterWords[] = {11781, 11782, 11783};
// A run of consecutive text numbers: {1840, 7} covers texts 1840 to 1846, in series order.
struct NameList {
  uint16_t first;
  int count;
};
constexpr NameList kNameLists[] = {{1828, 12}, {1792, 12}, {1840, 7}, {1847, 7}, {11785, 4}};
constexpr int kMaxDigits = 5;
// Five digits can still exceed this: 65535 is taken as a number in a text, 70000 is not.
constexpr long kNumberLimit = 65536;
constexpr int kQuarters = 4;
constexpr int kMonths = 12;
constexpr int kLastDay = 31;

// The copy modes: contents and formats; contents only (a sealed file);
// formats only.
constexpr uint16_t kCopyExample = kFlagsCopyCells;
constexpr uint16_t kCopyExampleSealed = 66;
constexpr uint16_t kCopyFormats = 4226;

// The special kind matters for formulas: with it a formula still starts a series, with the other
// kind it is copied.
enum FormatKind { kFormatDate = 1, kFormatTime = 2, kFormatSpecial = 3, kFormatOther = 4 };

// The low seven bits of the effective attribute word are the format code.
int FormatKindOf(CellAddr cell) {
  uint32_t word = 0;
  CellAttrWordsEffective(cell, 1, &word);
  switch (word & 0x7F) {
    case 0x72: case 0x73: case 0x74: case 0x79: case 0x7A: return kFormatDate;
    case 0x77: case 0x78: case 0x7B: case 0x7C: return kFormatTime;
    case 0x7D: return kFormatSpecial;
    default: return kFormatOther;
  }
}

std::string Text(uint16_t n) {
  const char* t = TextById(n);
  return t != nullptr ? t : "";
}

char FoldChar(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

std::string Folded(std::string s) {
  for (char& c : s) c = FoldChar(c);
  return s;
}

std::string Trimmed(const std::string& s) {
  const size_t a = s.find_first_not_of(' ');
  if (a == std::string::npos) return "";
  return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

// Looks at ASCII letters alone; a text that mixes cases, or has no letters, stays as typed.
uint16_t CaseStyleOf(const std::string& s) {
  bool upper = false, lower = false;
  for (char c : s) {
    upper = upper || (c >= 'A' && c <= 'Z');
    lower = lower || (c >= 'a' && c <= 'z');
  }
  return upper && !lower ? kFillCaseUpper : (lower && !upper ? kFillCaseLower : kFillCaseAsTyped);
}

std::string Styled(std::string s, uint16_t style) {
  for (char& c : s) {
    if (style == kFillCaseUpper && c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    if (style == kFillCaseLower && c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  }
  return s;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLabelPrefix(char c) { return c == '\'' || c == '"' || c == '^' || c == '\\'; }

bool TakesSeries(uint16_t type) { return type != kFillEmpty && type != kFillPlainLabel && type != kFillOther; }
bool IsListType(uint16_t type) { return type == kFillLetter || type == kFillNameList || type == kFillUserList; }
bool IsLabelType(uint16_t type) { return IsListType(type) || type == kFillQuarter || type == kFillTextNumber; }

// A cell's number value (a formula's result); false for anything else.
bool NumberOf(CellAddr cell, long double* v) {
  CellPushValueAt(cell);
  if (VsTopType() != kVsNumber) {
    VsDropOne();
    return false;
  }
  VsPopFloat10(v);
  return true;
}

// A label cell's text after its prefix, null for other cells.
const char* LabelText(CellAddr cell, char* prefix) {
  const char* body = CellLabelBody(cell);
  if (body == nullptr) return nullptr;
  if (prefix != nullptr) *prefix = body[0];
  // An empty body is returned as it is, since stepping over a missing prefix would pass the
  // terminator.
  return body[0] != '\0' ? body + 1 : body;
}

// The user lists file, in the personal directory or else the program's;
// empty when neither holds it.
std::string ListsFilePath() {
  PathObj path{};
  const std::string name = Text(kTextFillListsFile);
  if (name.empty() || PathFromText(&path, name.c_str()) != 0 || !PathFindInProgramDirs(&path)) return "";
  char text[160] = "";
  PathGetPart(text, &path, kPartWhole);
  return text;
}

// A missing key reads as an empty text, which is what ends a list in FillListsRead. One leading
// label prefix is dropped, so the items compare with label texts that have theirs removed.
std::string ListValue(const std::string& file, const std::string& section, const std::string& key) {
  char value[kFillTextMax + 1] = "";
  GetPrivateProfileString(section.c_str(), key.c_str(), "", value, sizeof value, file.c_str());
  const char* v = value;
  if (IsLabelPrefix(*v)) ++v;
  return v;
}

std::string Numbered(uint16_t text, int n) { return Text(text) + std::to_string(n); }

// The label's text around blanks, its case style, then what it is.
int AnalyseText(const std::string& text, FillExample* e, bool userLists) {
  const size_t a = text.find_first_not_of(' ');
  if (a == std::string::npos) {
    e->type = kFillPlainLabel;
    return 0;
  }
  const size_t z = text.find_last_not_of(' ');
  e->before = text.substr(0, a);
  e->after = text.substr(z + 1);
  const std::string core = text.substr(a, z - a + 1);
  e->caseStyle = CaseStyleOf(core);
  if (userLists) {
    const int r = FillListsRead(core, e);
    if (r == msg::kOutOfMemory) return r;
    if (r == 1) return 0;
  }
  if (FillTextNumber(core, e) || FillNameLists(core, e)) return 0;
  e->type = kFillPlainLabel;
  return 0;
}

// One item of a series: a number or a label's text.
struct Item {
  bool number = false;
  // False marks an item that cannot be produced, such as a date out of range; a fill stops there.
  bool valid = true;
  long double value = 0;
  std::string text;
};

// Walks a series from its first item on; each Next gives the item at the
// current position and steps on.
class Series {
 public:
  explicit Series(const FillExample& e)
      : e_(e), value_(e.first), index_(e.index), step_(e.step), year_(e.year), month_(e.month) {}

  Item Next() {
    Item item;
    switch (e_.type) {
      case kFillNumber:
      case kFillDate:
        item.number = true;
        if (e_.type == kFillDate && e_.dateMode != kFillDateByValue) {
          item.valid = DateAt(&item.value);
          StepDate();
        } else {
          item.value = value_;
          value_ += e_.numberStep;
        }
        break;
      case kFillLetter:
      case kFillNameList:
      case kFillUserList:
        // Guards the remainder below against a division by zero.
        if (e_.count <= 0) {
          item.valid = false;
          break;
        }
        item.text = Styled(e_.before + e_.items[size_t(index_)] + e_.after, e_.caseStyle);
        // Wraps at the list's end: of 12 items, index 11 with step 1 goes to 0. The step must not
        // be negative, as the remainder could then be a negative index; those who set it add the
        // count first.
        index_ = int32_t((index_ + step_) % e_.count);
        break;
      case kFillQuarter:
        item.text = e_.before + std::to_string(index_) + e_.after;
        index_ = int32_t(((index_ - 1 + step_) % kQuarters + kQuarters) % kQuarters + 1);
        // Quarters run from 1 to 4, so the remainder is taken from 0: 4 with step 1 gives 1, and 1
        // with step 3 gives 4.
        break;
      case kFillTextNumber:
        item.text = e_.before + std::to_string(index_) + e_.after;
        // The numbers never go negative: a step past 0 turns back up.
        index_ += step_;
        // From 5 with step -3 the items are 5, 2, 1, 4, 7: the -1 becomes 1 and the step turns to
        // 3.
        if (index_ < 0) {
          index_ = -index_;
          step_ = -step_;
        }
        break;
      default:
        item.valid = false;
    }
    return item;
  }

 private:
  // The day is cut to the month's length on the way out while the record keeps the wanted one, so
  // a series from 31 January by months gives the last day of February and then 31 March.
  bool DateAt(long double* out) const {
    if (year_ < 0 || year_ > 199) return false;
    // A February whose year number divides by 4 gets 29 days here, year 0 included, without asking
    // DateMonthDays.
    const int length = month_ == 2 && year_ % 4 == 0 ? 29 : DateMonthDays(year_, month_);
    const int day = e_.day > length ? length : e_.day;
    const int32_t serial = DateRecordSerial(DateRecord{int16_t(year_), int16_t(month_), int16_t(day)});
    if (serial < 0) return false;
    *out = serial;
    return true;
  }
  void StepDate() {
    if (e_.dateMode == kFillDateByYears) {
      year_ += e_.dateStep;
      return;
    }
    // Months are counted from 0 and the year change is rounded downwards, so steps back work too:
    // month 1 with step -1 gives -1, which is month 12 of the year before; month 11 with step 3
    // gives 13, which is month 2 of the next.
    int months = (month_ - 1) + e_.dateStep;
    year_ += months >= 0 ? months / kMonths : -((-months + kMonths - 1) / kMonths);
    month_ = ((months % kMonths) + kMonths) % kMonths + 1;
  }

  const FillExample& e_;
  long double value_;
  int32_t index_, step_;
  int year_, month_;
};

// What an example cell holds, as a series item.
Item CellItem(CellAddr cell) {
  Item item;
  if (NumberOf(cell, &item.value)) {
    item.number = true;
    return item;
  }
  const char* text = LabelText(cell, nullptr);
  if (text == nullptr) item.valid = false;
  else item.text = text;
  return item;
}

// Numbers must be equal exactly and texts match in case and blanks as well; two invalid items are
// not the same.
bool SameItem(const Item& a, const Item& b) {
  if (!a.valid || !b.valid || a.number != b.number) return false;
  return a.number ? a.value == b.value : a.text == b.text;
}

// The step that the second example gives.
void StepFromSecond(FillExample* e, CellAddr second) {
  const uint16_t type = e->type;
  if (type == kFillNumber || type == kFillDate) {
    long double v = 0;
    if (!NumberOf(second, &v)) return;
    e->stepFound = true;
    // The plain difference is set first and remains the step whenever the date tests below return
    // early.
    e->numberStep = v - e->first;
    if (type != kFillDate || FormatKindOf(second) != kFormatDate) return;
    DateRecord d1{}, d2{};
    if (DateSerialSplitValue(e->first, &d1) != 0 || DateSerialSplitValue(v, &d2) != 0) return;
    const bool last1 = d1.day == DateMonthDays(d1.year, d1.month);
    const bool last2 = d2.day == DateMonthDays(d2.year, d2.month);
    // A step by months or years needs the same day in both dates, or a month's last day in both.
    if (d1.day != d2.day && !(last1 && last2)) return;
    const int years = d2.year - d1.year, months = d2.month - d1.month;
    // Within one month of one year the day difference already says everything.
    if (months == 0 && years == 0) return;
    // Two month ends ask for day 31, which DateAt cuts for each month: 30 April and 30 June go on
    // to 31 August.
    e->day = last1 && last2 ? kLastDay : d1.day;
    e->month = d1.month;
    e->year = d1.year;
    if (months == 0) {
      e->dateMode = kFillDateByYears;
      e->dateStep = years;
    } else {
      e->dateMode = kFillDateByMonths;
      // From 15 November to 15 February of the next year: -9 + 12 * 1 = 3 months.
      e->dateStep = months + kMonths * years;
    }
    return;
  }
  const char* text = LabelText(second, nullptr);
  if (text == nullptr) return;
  if (IsListType(type)) {
    const std::string key = Folded(Trimmed(text));
    for (int i = 0; i < e->count; ++i)
      if (Folded(e->items[size_t(i)]) == key) {
        e->step = i - e->index;
        // A second item earlier in the list counts as reached around its end: in 12 items, from
        // index 10 to index 1 is -9 + 12 = 3. The same item twice gives step 0, which is also a
        // found step.
        if (e->step < 0) e->step += e->count;
        e->stepFound = true;
        return;
      }
    return;
  }
  // A label with a number: the same texts around another number.
  FillExample other;
  const std::string s = text;
  const size_t a = s.find_first_not_of(' ');
  if (a == std::string::npos) return;
  // The blanks are seeded as AnalyseText does it, so that the texts around the two numbers can be
  // compared whole.
  other.before = s.substr(0, a);
  other.after = s.substr(s.find_last_not_of(' ') + 1);
  if (!FillTextNumber(Trimmed(s), &other) || other.before != e->before || other.after != e->after) return;
  int32_t step = other.index - e->index;
  if (type == kFillQuarter) {
    if (other.index < 1 || other.index > kQuarters) return;
    // From quarter 4 to quarter 1 is -3 + 4 = 1.
    if (step < 0) step += kQuarters;
  }
  e->step = step;
  e->stepFound = true;
}

// Whether every example cell after the second continues the series.
bool ExamplesContinue(const FillExample& e, const CellAddr* cells, int count) {
  Series series(e);
  for (int k = 0; k < count; ++k) {
    const Item want = series.Next();
    // The first two cells gave the step and are not compared, but Next must still run for them to
    // bring the series to the third.
    if (k >= 2 && !SameItem(want, CellItem(cells[k]))) return false;
  }
  return true;
}

bool FileSealed(unsigned sheet) { return FileSealTest(FileBySheet(int(sheet))) != 0; }

RangeDesc OneCell(CellAddr a) {
  RangeDesc d{};
  MakeRangeDesc(&d, a, a);
  return d;
}

// The cells of a range in the fill's order.
std::vector<CellAddr> CellsOf(const RangeDesc* range) {
  // Rows run fastest, then columns, then sheets. The range's start must not lie past its end in
  // any of the three, or the list comes out empty, and callers index its first cell.
  std::vector<CellAddr> cells;
  const unsigned c0 = CellAddrColumn(range->start), c1 = CellAddrColumn(range->end);
  const unsigned r0 = CellAddrRow(range->start), r1 = CellAddrRow(range->end);
  const unsigned s0 = CellAddrSheet(range->start), s1 = CellAddrSheet(range->end);
  for (unsigned s = s0; s <= s1; ++s)
    for (unsigned c = c0; c <= c1; ++c)
      for (unsigned r = r0; r <= r1; ++r) cells.push_back(MakeCellAddr(c, s, r));
  return cells;
}

int PutItem(CellAddr cell, const Item& item, char prefix) {
  // The number goes through the value stack; for a text, prefix 0 tells of a text that already
  // begins with its own. A leading backslash does not count as such and gets the given prefix.
  if (item.number) {
    long double v = item.value;
    VsPushFloat10(&v);
    return CellPutStackValue(cell);
  }
  // A text that brings its own prefix keeps it.
  if (!item.text.empty() && IsLabelPrefix(item.text[0]) && item.text[0] != '\\') prefix = 0;
  return CellPutLabel(cell, item.text.c_str(), prefix);
}

// The example copied over the cells: contents and formats, or in a sealed
// file contents only, the example's protection lifted for the copy and put
// back as it was.
int CopyExample(const RangeDesc* example, const RangeDesc* dest) {
  if (!FileSealed(CellAddrSheet(example->start))) return RangeCopyEx(example, dest, kCopyExample);
  // The seal refuses attribute commands: the bits are written directly.
  const std::vector<CellAddr> cells = CellsOf(example);
  // The original words are kept so that the protection bits can be put back after the copy.
  std::vector<uint32_t> words(cells.size());
  for (size_t k = 0; k < cells.size(); ++k) {
    AttrStripRead(cells[k], 1, &words[k], 0);
    const uint32_t open = words[k] & ~kAttrProtected;
    if (const int e = AttrStripWrite(cells[k], 1, &open, 0)) return e;
  }
  const int r = RangeCopyEx(example, dest, kCopyExampleSealed);
  // The words are restored even when the copy failed, and the copy's own error is the one
  // returned.
  for (size_t k = 0; k < cells.size(); ++k)
    if (const int e = AttrStripWrite(cells[k], 1, &words[k], 0); e != 0 && r == 0) return e;
  return r;
}

// The source part repeated over the added part of a strip, the last
// repetition cut short; `n` source cells.
int RepeatOver(const std::vector<CellAddr>& cells, int n, bool formatsOnly) {
  // With 3 source cells in a strip of 8, cells 0 to 2 go to 3 to 5, then cells 0 and 1 to 6 and 7.
  // n must be at least 1 or the loop would not advance, and the cells must form one line, since
  // just the ends of each part are given.
  for (size_t at = size_t(n); at < cells.size(); at += size_t(n)) {
    const size_t length = std::min(size_t(n), cells.size() - at);
    RangeDesc source{}, dest{};
    MakeRangeDesc(&source, cells[0], cells[length - 1]);
    MakeRangeDesc(&dest, cells[at], cells[at + length - 1]);
    const int e = formatsOnly ? RangeCopyEx(&source, &dest, kCopyFormats) : CopyExample(&source, &dest);
    if (e != 0) return e;
  }
  return 0;
}

}  // namespace

// Answers 1 when a list holds the text, 0 when none does, or the out-of-memory message. The
// lowest-numbered list with a match wins.
int FillListsRead(const std::string& text, FillExample* e) {
  const std::string file = ListsFilePath();
  if (file.empty()) return 0;
  const std::string key = Folded(text);
  for (int list = 1; list <= kFillListsMax; ++list) {
    const std::string section = Numbered(kTextFillListSection, list);
    int found = -1;
    std::vector<std::string> items;
    try {
      for (int item = 1; item <= kFillListItemsMax; ++item) {
        std::string value = ListValue(file, section, Numbered(kTextFillListItemKey, item));
        // A list ends at its first missing item, so items numbered after a gap are not read.
        if (value.empty()) break;
        // The search notes the first match and reads on, because the series needs the whole list.
        if (found < 0 && Folded(value) == key) found = item - 1;
        items.push_back(std::move(value));
      }
    } catch (const std::bad_alloc&) {
      return msg::kOutOfMemory;
    }
    if (found < 0) continue;
    e->type = kFillUserList;
    e->index = found;
    e->step = 1;
    e->items = std::move(items);
    e->count = int32_t(e->items.size());
    // Otherwise the case style found in the example text stays and is applied to the items.
    if (Folded(ListValue(file, section, Text(kTextFillListCaseKey))) == Folded(Text(kTextFillListCaseKeep)))
      e->caseStyle = kFillCaseAsTyped;
    return 1;
  }
  return 0;
}

// Changes the record only on success, so FillNameLists can still be tried with the same blanks
// around the text.
bool FillTextNumber(const std::string& core, FillExample* e) {
  size_t n = 0;
  while (n < core.size() && IsDigit(core[n])) ++n;
  size_t at = 0, length = 0;
  // A leading number counts when a blank or the end follows it, and wins over a trailing one: "2
  // of 7" steps the 2, while "2nd 7" steps the 7.
  if (n >= 1 && n <= kMaxDigits && (n == core.size() || core[n] == ' ')) {
    length = n;
  } else {
    size_t k = core.size();
    while (k > 0 && IsDigit(core[k - 1])) --k;
    length = core.size() - k;
    if (length < 1 || length > kMaxDigits) return false;
    at = k;
  }
  const long number = std::stol(core.substr(at, length));
  if (number >= kNumberLimit) return false;
  // Added inside the blanks the caller has already put there, so before, number and after together
  // give the label again.
  e->before += core.substr(0, at);
  e->after = core.substr(at + length) + e->after;
  e->index = int32_t(number);
  e->step = 1;
  e->type = kFillTextNumber;
  // Only 1 to 4 beside a quarter word makes a quarter; the same word with 5 remains a number in a
  // text.
  if (number >= 1 && number <= kQuarters) {
    const std::string rest = Folded(Trimmed(core.substr(0, at) + core.substr(at + length)));
    for (uint16_t w : kTextQuarterWords)
      if (!Text(w).empty() && rest == Folded(Text(w))) e->type = kFillQuarter;
  }
  return true;
}

bool FillNameLists(const std::string& core, FillExample* e) {
  // The character tests are defined for unsigned char values, so a byte above 127 must not reach
  // them as a negative number.
  const unsigned char first = core.empty() ? 0 : static_cast<unsigned char>(core[0]);
  if (core.size() == 1 && std::isalpha(first)) {
    // The alphabet is put in the example's case first, so that the exact search finds it and the
    // items carry that case.
    const std::string letters = Styled(Text(kTextLetters), std::islower(first) ? kFillCaseLower : kFillCaseUpper);
    const size_t at = letters.find(core[0]);
    if (at == std::string::npos) return false;
    e->type = kFillLetter;
    e->items.clear();
    for (char c : letters) e->items.emplace_back(1, c);
    e->index = int32_t(at);
    e->count = int32_t(letters.size());
    e->step = 1;
    return true;
  }
  const std::string key = Folded(core);
  for (const NameList& list : kNameLists)
    for (int i = 0; i < list.count; ++i)
      if (key == Folded(Text(uint16_t(list.first + i)))) {
        e->type = kFillNameList;
        e->items.clear();
        // The whole list is loaded, not just the part from the match on, because the series wraps
        // around.
        for (int k = 0; k < list.count; ++k) e->items.push_back(Text(uint16_t(list.first + k)));
        e->index = i;
        e->count = list.count;
        e->step = 1;
        return true;
      }
  return false;
}

int FillExampleAnalyze(CellAddr cell, FillExample* e) {
  *e = FillExample{};
  const int kind = FormatKindOf(cell);
  const int contents = CellContentClass(cell);
  switch (contents) {
    case 0:
      e->type = kFillEmpty;
      break;
    case 2:
    case 3: {
      long double v = 0;
      // A formula in an ordinary format is not a series start: it is copied as a formula. One in a
      // date, time or special format continues from its value.
      if (!NumberOf(cell, &v) || (contents == 3 && kind == kFormatOther)) {
        e->type = kFillOther;
        break;
      }
      e->type = contents == 2 && kind != kFormatDate ? kFillNumber : kFillDate;
      e->first = v;
      // Times step by 1/24 of a day, one hour, and the rest by 1, until a second example says
      // otherwise.
      e->numberStep = kind == kFormatTime ? 1.0L / 24 : 1;
      break;
    }
    case 1: {
      const char* text = LabelText(cell, &e->prefix);
      if (const int r = AnalyseText(text != nullptr ? text : "", e, true)) return r;
      break;
    }
    default:
      e->type = kFillOther;
  }
  if (TakesSeries(e->type)) CellAttrWordsRead(cell, 1, &e->attrWord);
  return 0;
}

// With two cells the answer is true even if no step was found, so callers test stepFound as well.
// With more, false means that the examples do not form one series.
bool FillStepFind(FillExample* e, const CellAddr* cells, int count) {
  if (count < 2) return true;
  // Kept because StepFromSecond changes the record, and the second try must start from the
  // analysis.
  const FillExample analysed = *e;
  StepFromSecond(e, cells[1]);
  if (count == 2) return true;
  if (e->stepFound && ExamplesContinue(*e, cells, count)) return true;
  // A quarter that does not go on as one may still be a number in a text.
  if (analysed.type != kFillQuarter) return false;
  *e = analysed;
  // Quarter labels numbered 1, 3, 5 fail as quarters, where 1 would follow 3, but hold as plain
  // numbers with step 2.
  e->type = kFillTextNumber;
  StepFromSecond(e, cells[1]);
  return e->stepFound && ExamplesContinue(*e, cells, count);
}

// The range includes the examples: the series is walked from its first cell, and the first skip
// cells are passed over unwritten.
int FillSeriesByType(const RangeDesc* range, FillExample* e, bool copyAttrs, int skip, bool fromHandle) {
  const std::vector<CellAddr> cells = CellsOf(range);
  const RangeDesc first = OneCell(range->start);
  if (!TakesSeries(e->type)) return CopyExample(&first, range);
  // The handle starts with an apostrophe because FillStripByExample sets the final prefix from the
  // formats afterwards.
  const char prefix = fromHandle || e->prefix == 0 ? '\'' : e->prefix;
  Series series(*e);
  for (size_t k = 0; k < cells.size(); ++k) {
    const Item item = series.Next();
    if (int(k) < skip) continue;
    // The series has run out; the remaining cells keep what they hold and the call still succeeds.
    if (!item.valid) break;
    if (const int r = PutItem(cells[k], item, prefix)) return r;
  }
  if (copyAttrs) return RangeCopyEx(&first, range, kCopyFormats);
  return 0;
}

int FillByExampleRange(const RangeDesc* range) {
  FillExample e;
  if (const int r = FillExampleAnalyze(range->start, &e)) return r;
  int skip = 1;
  if (TakesSeries(e.type)) {
    const std::vector<CellAddr> cells = CellsOf(range);
    if (cells.size() > 1 && CellContentClass(cells[1]) != 0) {
      // The second cell is kept only if it gives a step; otherwise the default step applies and
      // the cell is overwritten.
      FillStepFind(&e, cells.data(), 2);
      if (e.stepFound) skip = 2;
    }
  }
  const bool sealed = FileSealed(CellAddrSheet(range->start));
  const int r = FillSeriesByType(range, &e, !sealed, skip, false);
  if (r == 0 && !sealed) RangeMarkChanged(range);
  return r;
}

int FillByExampleCommand(const RangeDesc* range) {
  std::vector<RangeDesc> ranges;
  if (range != nullptr) {
    ranges.push_back(*range);
  } else {
    uint16_t cursor = 0;
    RangeDesc r{};
    // The first call passes 1 to start the walk, the later ones 0 to go on from the cursor. With
    // no selected ranges, the active selection is used, then the cell at the pointer.
    for (int start = 1; SelectionRangeNext(start, &cursor, &r); start = 0) ranges.push_back(r);
    if (ranges.empty()) {
      if (SelectionActiveGet(&r, 1)) ranges.push_back(r);
      else ranges.push_back(OneCell(CellPointerAddress()));
    }
  }
  // All ranges are checked before the first is filled, so a protected cell in the last one stops
  // the command with nothing changed.
  for (const RangeDesc& r : ranges)
    if (const int e = AttrBlockCheckProtected(r.start, r.end)) return e;
  for (const RangeDesc& r : ranges)
    if (r.start != r.end)
      if (const int e = FillByExampleRange(&r)) return e;
  return 0;
}

// Examples that make no series are repeated as a group: 1, 2, 4 goes on with 1, 2, 4.
int FillStripByExample(const RangeDesc* strip, int exampleCells) {
  const std::vector<CellAddr> cells = CellsOf(strip);
  if (exampleCells < 1 || size_t(exampleCells) >= cells.size()) return 0;
  FillExample e;
  if (const int r = FillExampleAnalyze(cells[0], &e)) return r;
  bool series = TakesSeries(e.type);
  if (series && exampleCells >= 2) series = FillStepFind(&e, cells.data(), exampleCells) && e.stepFound;
  if (!series) return RepeatOver(cells, exampleCells, false);
  // Formats are left out here because those of the whole example group are repeated next, not just
  // the first cell's.
  if (const int r = FillSeriesByType(strip, &e, false, exampleCells, true)) return r;
  if (const int r = RepeatOver(cells, exampleCells, true)) return r;
  if (!IsLabelType(e.type)) return 0;
  // The repeated formats decide how the new labels align.
  for (size_t k = size_t(exampleCells); k < cells.size(); ++k) {
    if (CellLabelBody(cells[k]) == nullptr) continue;
    uint32_t word = 0;
    CellAttrWordsEffective(cells[k], 1, &word);
    char prefix = char(StyleLabelPrefix(CellAddrSheet(cells[k]), word));
    if (prefix != '"' && prefix != '^') prefix = '\'';
    if (const int r = CellSetLabelPrefix(cells[k], prefix)) return r;
  }
  return 0;
}

int FillHandleDrag(const RangeDesc* source, const RangeDesc* target) {
  const unsigned sheet = CellAddrSheet(source->start);
  const unsigned c0 = CellAddrColumn(source->start), c1 = CellAddrColumn(source->end);
  const unsigned r0 = CellAddrRow(source->start), r1 = CellAddrRow(source->end);
  const unsigned tc1 = CellAddrColumn(target->end), tr1 = CellAddrRow(target->end);
  const bool sealed = FileSealed(sheet);
  int result = 0;
  if (tr1 > r1 || tc1 > c1) {
    // Growth in rows comes first; when both ends grow, the added columns are not filled.
    const bool rows = tr1 > r1;
    const CellAddr addedStart = rows ? MakeCellAddr(c0, sheet, r1 + 1) : MakeCellAddr(c1 + 1, sheet, r0);
    const CellAddr addedEnd = rows ? MakeCellAddr(c1, sheet, tr1) : MakeCellAddr(tc1, sheet, r1);
    if (const int e = AttrBlockCheckProtected(addedStart, addedEnd)) return e;
    // Each column, or each row when the drag goes sideways, is a strip with its own series, and
    // holds the source cells followed by the added ones.
    const unsigned strips = rows ? c1 - c0 + 1 : r1 - r0 + 1;
    const int examples = int(rows ? r1 - r0 + 1 : c1 - c0 + 1);
    for (unsigned k = 0; k < strips && result == 0; ++k) {
      RangeDesc strip{};
      if (rows) MakeRangeDesc(&strip, MakeCellAddr(c0 + k, sheet, r0), MakeCellAddr(c0 + k, sheet, tr1));
      else MakeRangeDesc(&strip, MakeCellAddr(c0, sheet, r0 + k), MakeCellAddr(tc1, sheet, r0 + k));
      result = FillStripByExample(&strip, examples);
    }
  } else if (tr1 < r1 || tc1 < c1) {
    // The cells given up are cleared.
    RangeDesc given{};
    if (tr1 < r1) MakeRangeDesc(&given, MakeCellAddr(c0, sheet, tr1 + 1), MakeCellAddr(c1, sheet, r1));
    else MakeRangeDesc(&given, MakeCellAddr(tc1 + 1, sheet, r0), MakeCellAddr(c1, sheet, r1));
    result = RangeClearByFlags(&given, sealed ? uint16_t(kClearContents) : uint16_t(kClearContents | kClearFormats));
  }
  // The selection moves to the target even when a strip failed; only the protection check above
  // returns before this.
  RangeDesc old = *source;
  SelectionRangeReplace(&old, target, 1);
  RangeDesc whole = *target;
  RangeMarkChanged(&whole);
  return result;
}

// Sheet names continue a name as a label would, through the list, quarter
// and number types only.
int SheetNamesByExample(const char* name, int sheet, int direction, int count) {
  if (name == nullptr || count <= 0 || (direction != 1 && direction != -1)) return 0;
  FillExample e;
  if (AnalyseText(name, &e, true) == msg::kOutOfMemory) return msg::kOutOfMemory;
  if (!IsLabelType(e.type)) return 0;
  // Stepping backwards is stepping forwards by all but one of the cycle.
  if (direction < 0) {
    if (IsListType(e.type)) e.step = e.count - 1;
    else if (e.type == kFillQuarter) e.step = kQuarters - 1;
    else e.step = -1;
  }
  const int16_t file = FileBySheet(sheet);
  const int first = FileFirstSheet(file), last = FileLastSheet(file);
  Series series(e);
  // The first item is the given name itself and is dropped.
  series.Next();
  for (int k = 1; k <= count; ++k) {
    const int target = sheet + k * direction;
    if (target < first || target > last) break;
    std::string next = series.Next().text;
    if (next.size() > size_t(kSheetNameMax)) next.resize(kSheetNameMax);
    // A name already in use in the file is passed over: that sheet keeps its name, and the series
    // has still moved on by one.
    if (next.empty() || SheetNameFind(next.c_str(), first, last - first + 1) >= 0) continue;
    const int r = SheetSetName(target, next.c_str());
    // Other failures to set a name are let go and the next sheet is tried.
    if (r == msg::kOutOfMemory) return r;
  }
  return 0;
}

// The fill-by-example macro command: its optional range, else the selection.
int MacroKwDataFillByExample() {
  if (!MacroArgPresent(0)) return FillByExampleCommand(nullptr);
  RangeDesc range{};
  if (!MacroArgRange(0, &range)) {
    // The command's argument comes untyped: its text names the range.
    MacroArgEntry target{};
    if (const int r = MacroArgTextToRange(kArgRange, MacroArgText(0), &target)) return r;
    std::memcpy(&range, target.value, sizeof range);
  }
  return FillByExampleCommand(&range);
}
