// Sheet names continued from a neighbour's name. The name is taken as fill
// by example takes a label: blanks around it kept, its case style (all
// upper, all lower, or as typed), then a number at its start or end (a
// quarter when it is 1 to 4 beside a quarter word), a single letter, or an
// item of a built-in name list.
#include "fillnames.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "msgnum.h"
#include "openfile.h"
#include "ritext.h"
#include "sheetname.h"

namespace {

enum SeriesType { kNone = 0, kLetter = 3, kListItem = 4, kQuarter = 5, kNumbered = 9 };
constexpr uint16_t kTextQuarterWords[] = {11781, 11782, 11783};
constexpr uint16_t kTextLetters = 11784;
struct NameList {
  uint16_t first;
  int count;
};
constexpr NameList kLists[] = {{1828, 12}, {1792, 12}, {1840, 7}, {1847, 7}, {11785, 4}};
constexpr int kMaxDigits = 5;

struct Example {
  SeriesType type = kNone;
  int caseStyle = 0;   // 1 all upper, 2 all lower
  std::string before, after;
  long index = 0;
  int count = 0;
  const NameList* list = nullptr;
  std::string letters;
};

std::string Text(uint16_t n) {
  const char* t = TextById(n);
  return t != nullptr ? t : "";
}

std::string Folded(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string Trimmed(const std::string& s) {
  const size_t a = s.find_first_not_of(' ');
  if (a == std::string::npos) return "";
  return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

int CaseStyle(const std::string& s) {
  bool upper = false, lower = false;
  for (unsigned char c : s) {
    upper = upper || std::isupper(c);
    lower = lower || std::islower(c);
  }
  return upper && !lower ? 1 : (lower && !upper ? 2 : 0);
}

std::string Styled(std::string s, int style) {
  for (char& c : s) {
    if (style == 1) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (style == 2) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return s;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A number of 1 to 5 digits at the start (before a blank or the end) or at
// the end of the text.
bool TextNumber(const std::string& core, Example* e) {
  size_t n = 0;
  while (n < core.size() && IsDigit(core[n])) ++n;
  size_t at = 0, length = 0;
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
  if (number >= 65536) return false;
  e->before += core.substr(0, at);
  e->after = core.substr(at + length) + e->after;
  e->index = number;
  e->type = kNumbered;
  if (number >= 1 && number <= 4) {
    const std::string rest = Folded(Trimmed(core.substr(0, at) + core.substr(at + length)));
    for (uint16_t w : kTextQuarterWords)
      if (!Text(w).empty() && rest == Folded(Text(w))) e->type = kQuarter;
  }
  return true;
}

bool NameLists(const std::string& core, Example* e) {
  if (core.size() == 1 && std::isalpha(static_cast<unsigned char>(core[0]))) {
    const std::string letters = Text(kTextLetters);
    const bool lower = std::islower(static_cast<unsigned char>(core[0])) != 0;
    const std::string cased = Styled(letters, lower ? 2 : 1);
    const size_t at = cased.find(core[0]);
    if (at == std::string::npos) return false;
    e->type = kLetter;
    e->letters = cased;
    e->index = static_cast<long>(at);
    e->count = static_cast<int>(cased.size());
    return true;
  }
  const std::string key = Folded(core);
  for (const NameList& list : kLists)
    for (int i = 0; i < list.count; ++i)
      if (key == Folded(Text(static_cast<uint16_t>(list.first + i)))) {
        e->type = kListItem;
        e->list = &list;
        e->index = i;
        e->count = list.count;
        return true;
      }
  return false;
}

Example Analyse(const std::string& name) {
  Example e;
  const size_t a = name.find_first_not_of(' ');
  if (a == std::string::npos) return e;
  const size_t z = name.find_last_not_of(' ');
  e.before = name.substr(0, a);
  e.after = name.substr(z + 1);
  const std::string core = name.substr(a, z - a + 1);
  e.caseStyle = CaseStyle(core);
  if (!TextNumber(core, &e) && !NameLists(core, &e)) e.type = kNone;
  return e;
}

long Wrapped(long i, long n) { return ((i % n) + n) % n; }

// The k-th name of the series (k counts from the named sheet).
std::string NameAt(const Example& e, long k) {
  std::string item;
  switch (e.type) {
    case kLetter:
      item = std::string(1, e.letters[static_cast<size_t>(Wrapped(e.index + k, e.count))]);
      break;
    case kListItem:
      item = Styled(Text(static_cast<uint16_t>(e.list->first + Wrapped(e.index + k, e.count))), e.caseStyle);
      break;
    case kQuarter:
      item = std::to_string(Wrapped(e.index - 1 + k, 4) + 1);
      break;
    case kNumbered: {
      // Numbers never go below 0: a step past it turns back up.
      long n = e.index + k;
      if (n < 0) n = -n;
      item = std::to_string(n);
      break;
    }
    default:
      return "";
  }
  std::string name = e.before + item + e.after;
  if (name.size() > static_cast<size_t>(kSheetNameMax)) name.resize(kSheetNameMax);
  return name;
}

}  // namespace

int SheetNamesByExample(const char* name, int sheet, int direction, int count) {
  if (name == nullptr || count <= 0 || (direction != 1 && direction != -1)) return 0;
  const Example e = Analyse(name);
  if (e.type == kNone) return 0;
  const int16_t file = FileBySheet(sheet);
  const int first = FileFirstSheet(file), last = FileLastSheet(file);
  for (int k = 1; k <= count; ++k) {
    const int target = sheet + k * direction;
    if (target < first || target > last) break;
    const std::string next = NameAt(e, static_cast<long>(k) * direction);
    if (next.empty() || SheetNameFind(next.c_str(), first, last - first + 1) >= 0) continue;
    const int r = SheetSetName(target, next.c_str());
    if (r == msg::kOutOfMemory) return r;
  }
  return 0;
}
