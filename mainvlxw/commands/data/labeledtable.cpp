// The labeled what-if table. Every position of a direction is a row (down),
// a column (across) or a sheet of the table; each input of the direction
// has a value cell at every position, a blank one repeating the value of
// the position before, so that grouped labels are typed once.
#include "labeledtable.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "argref.h"
#include "attrstore.h"
#include "cellstore.h"
#include "cellwrite.h"
#include "events.h"
#include "msgnum.h"
#include "nameitem.h"
#include "nodeargs.h"
#include "openfile.h"
#include "rangedesc.h"
#include "slots.h"
#include "recalc.h"
#include "valstack.h"
#include "whatif.h"

namespace {

constexpr int kHookDidIt = 1;
// Returned by the prompt functions when no input is left to ask for, so a caller can tell the end
// of the walk from an error.
constexpr int kAllDefined = 2;
// Returned when a picked strip lies inside the label range but spans several columns where one is
// needed, or several rows.
constexpr int kNotOneStrip = -1;
constexpr int kNoFormula = -1;
// Marks a missing input, value or formula; the run tests for it before it uses such an address.
constexpr CellAddr kNoCell = 0xFFFFFFFFu;
// LabelTrim assumes a buffer of this size, terminator included, so every caller must provide at
// least this much.
constexpr size_t kTrimRoom = 512;
constexpr char kDirectionLetters[kDirections] = {'D', 'A', 'S'};

// One entry of a position list: the label cell and the cell whose value the
// input takes there (kNoCell: none).
struct Entry {
  CellAddr label;
  CellAddr value;
};
using SubList = std::vector<Entry>;

// A node argument read as a range. The corner accessors are inclusive, so columns B to D give
// columns() == 3. They mean something only while set is true and arg is a real range.
struct Range {
  bool set = false;
  const void* arg = nullptr;
  RangeDesc d{};
  unsigned c0() const { return CellAddrColumn(d.start); }
  unsigned c1() const { return CellAddrColumn(d.end); }
  unsigned r0() const { return CellAddrRow(d.start); }
  unsigned r1() const { return CellAddrRow(d.end); }
  unsigned s0() const { return CellAddrSheet(d.start); }
  unsigned s1() const { return CellAddrSheet(d.end); }
  unsigned columns() const { return c1() - c0() + 1; }
  unsigned rows() const { return r1() - r0() + 1; }
  unsigned sheets() const { return s1() - s0() + 1; }
};

// The check's findings and the run's lists (the run control record).
struct Control {
  Range ranges[5];
  uint32_t fillChar = 0;
  int formulaDirection = kDirDown;
  // True when the formula labels lie past the last column or row of their own direction's label
  // range, or when that direction has no range. The formula labels then decide which positions
  // exist.
  bool labelsBeyond = false;
  // Runs parallel to the position list of formulaDirection: entry p is the formula for position p,
  // or kNoCell.
  std::vector<CellAddr> formulas;           // per formula-label position
  std::vector<CellAddr> inputs;             // down, across, sheet; kNoCell where missing
  std::vector<int> inputDirection;
  std::vector<SubList> positions[kDirections];  // one sub-list per input
};
// Shared by the check and the run: LabeledTableCheck leaves the ranges, formulaDirection,
// labelsBeyond and the fill character here, and LabeledTableRun reads them without loading them
// again.
Control g_lt;

// The prompt walk and the kept name of a picked input.
struct Prompts {
  int direction = 0;
  int index = 0;
};
Prompts g_prompts;
// Written by LabeledInputPick and read by LabeledInputDefine, so the pick must come first. Empty
// until a first pick gets as far as naming an input.
char g_keptName[9] = {};

// Works only while the three label ranges follow kLabeledDown in the order down, across, sheet.
const Range& labelRange(int direction) { return g_lt.ranges[kLabeledDown + direction]; }

Range loadRange(int arg) {
  Range r;
  r.arg = NodeArgGet(kLabeledArgNames[arg]);
  r.set = r.arg != nullptr && ArgToRange(r.arg, &r.d, 0) == 0;
  if (r.arg != nullptr && !r.set) r.set = true;  // a value that is no range: refused as not plain
  return r;
}

void loadRanges() {
  for (int i = 0; i < 5; ++i) g_lt.ranges[i] = loadRange(i);
}

// A cell counts as filled when the store has an entry for it; its value is not looked at.
bool filled(CellAddr a) { return CellFind(a) != 0; }

// The fill character's bytes, as the file keeps them (first byte lowest).
std::string fillBytes() {
  // The value 0x4142 gives the bytes 0x42, 0x41, that is "BA". Zero gives an empty string, and
  // then LabelTrim strips blanks only.
  std::string s;
  for (uint32_t v = g_lt.fillChar; v != 0; v >>= 8) s.push_back(char(v & 0xFF));
  return s;
}

// Tests whether a starts with b, ignoring case. The check for the terminator keeps the comparison
// from running past the end of a shorter a.
bool sameUpper(const char* a, const std::string& b) {
  for (size_t i = 0; i < b.size(); ++i)
    if (a[i] == '\0' || std::toupper(uint8_t(a[i])) != std::toupper(uint8_t(b[i]))) return false;
  return true;
}

// The value class the label match compares first.
int valueClass(uint8_t type) {
  // Values of different classes are never compared by formulaFor, so the number 1 cannot match the
  // text "1". Types outside the five tests share class 0.
  if (type == kVsNumber) return 1;
  if ((type & kVsMaskText) != 0) return 2;
  if (type == kVsBlank) return 3;
  if (type == kVsErr) return 4;
  if (type == kVsNa) return 5;
  return 0;
}

// The cells of a line: the key line of a direction's label range, or the
// formula-label range itself.
std::vector<CellAddr> keyLine(int direction, const Range& r) {
  // A position exists where its key cell is filled. The key line is the last column for down and
  // the last row for across, the one nearest the results; for sheets it is one cell per sheet, in
  // the last column or last row.
  std::vector<CellAddr> cells;
  switch (direction) {
    case kDirDown:
      for (unsigned row = r.r0(); row <= r.r1(); ++row) cells.push_back(MakeCellAddr(r.c1(), r.s0(), row));
      break;
    case kDirAcross:
      for (unsigned col = r.c0(); col <= r.c1(); ++col) cells.push_back(MakeCellAddr(col, r.s0(), r.r1()));
      break;
    default: {
      const bool byColumns = r.columns() > 1;
      for (unsigned s = r.s0(); s <= r.s1(); ++s)
        cells.push_back(byColumns ? MakeCellAddr(r.c1(), s, r.r0()) : MakeCellAddr(r.c0(), s, r.r1()));
    }
  }
  return cells;
}

// The order is sheet, column, row. buildPositions and buildFormulasOwn both depend on it to give
// the same position the same index.
std::vector<CellAddr> allCells(const Range& r) {
  std::vector<CellAddr> cells;
  for (unsigned s = r.s0(); s <= r.s1(); ++s)
    for (unsigned c = r.c0(); c <= r.c1(); ++c)
      for (unsigned row = r.r0(); row <= r.r1(); ++row) cells.push_back(MakeCellAddr(c, s, row));
  return cells;
}

bool anyFilled(const std::vector<CellAddr>& cells) {
  return std::any_of(cells.begin(), cells.end(), filled);
}

// Input i's label cell on a key-line cell (its position).
CellAddr inputCellAt(int direction, const Range& r, int i, CellAddr key) {
  // Down counts inputs by column and takes the row from the key; across counts by row and takes
  // the column. With a down range starting in column B, input 1 on a key in row 7 has its label in
  // C7. The sheet is always the key's.
  switch (direction) {
    case kDirDown: return MakeCellAddr(r.c0() + unsigned(i), CellAddrSheet(key), CellAddrRow(key));
    case kDirAcross: return MakeCellAddr(CellAddrColumn(key), CellAddrSheet(key), r.r0() + unsigned(i));
    default:
      return r.columns() > 1 ? MakeCellAddr(r.c0() + unsigned(i), CellAddrSheet(key), CellAddrRow(key))
                             : MakeCellAddr(CellAddrColumn(key), CellAddrSheet(key), r.r0() + unsigned(i));
  }
}

// The formula cell under the first label of the formula range that the
// formula-label cell matches; kNoCell when none does.
CellAddr formulaFor(CellAddr labelCell) {
  const Range& f = g_lt.ranges[kLabeledFormulas];
  char trimmed[kTrimRoom];
  // LabelTrim leaves nothing on the stack, so the label has to be pushed again in either case: the
  // trimmed copy, or the cell's value when nothing was trimmed.
  if (LabelTrim(labelCell, trimmed)) VsPushStringCopy(trimmed);
  else CellPushValueAt(labelCell);
  const int wanted = valueClass(VsTopType());
  CellAddr found = kNoCell;
  // The wanted value stays on the stack beneath each heading while it is compared, and one drop
  // per heading removes the latter. The search stops at the first match, so of two equal headings
  // the left one wins.
  for (unsigned c = f.c0(); c <= f.c1() && found == kNoCell; ++c) {
    CellPushValueAt(MakeCellAddr(c, f.s0(), f.r0()));
    if (valueClass(VsTopType()) == wanted && VsCompare(0) == 0) found = MakeCellAddr(c, f.s0(), f.r0() + 1);
    VsDropOne();
  }
  // Drops the wanted value, which was pushed before the loop, whether or not a heading matched.
  VsDropOne();
  return found;
}

// The positions of one direction.
void buildPositions(int direction) {
  std::vector<SubList>& lists = g_lt.positions[direction];
  lists.clear();
  const Range& r = labelRange(direction);
  const Range& fl = g_lt.ranges[kLabeledFormulaLabels];
  const bool own = direction == g_lt.formulaDirection;
  // Without a label range the direction has no inputs, but walk still needs a position to place
  // results. The formula direction gets one per filled formula label; another direction gets the
  // first filled one, which supplies its fixed row, column or sheet.
  if (!r.set) {
    SubList one;
    for (CellAddr a : allCells(fl)) {
      if (!filled(a)) continue;
      one.push_back(Entry{a, kNoCell});
      if (!own) break;
    }
    lists.push_back(one);
    return;
  }
  const int count = LabeledInputCount(direction);
  // buildFormulas must choose its line by the same rule, or positions and formulas would no longer
  // share an index.
  const std::vector<CellAddr> key = own && g_lt.labelsBeyond ? keyLine(direction, fl) : keyLine(direction, r);
  lists.assign(size_t(count), SubList());
  for (CellAddr k : key) {
    // A blank key cell makes no position at all; only the other label cells of a filled position
    // can be blank and repeat.
    if (!filled(k)) continue;
    for (int i = count - 1; i >= 0; --i) {
      SubList& list = lists[size_t(i)];
      const CellAddr label = inputCellAt(direction, r, i, k);
      // With filled keys and the labels East, blank, West, the values come from the East cell
      // twice and then the West cell. A blank at the first position has nothing to repeat and
      // stands for itself.
      const CellAddr value = filled(label) || list.empty() ? label : list.back().value;
      list.push_back(Entry{label, value});
    }
  }
}

void buildFormulas() {
  g_lt.formulas.clear();
  const int direction = g_lt.formulaDirection;
  const Range& fl = g_lt.ranges[kLabeledFormulaLabels];
  const std::vector<CellAddr> labels = keyLine(direction, fl);
  // Only filled cells of this line make a formula entry, as in buildPositions. The formula is
  // still looked up from labels, the formula-label cell at the same offset.
  const std::vector<CellAddr> line =
      g_lt.labelsBeyond || !labelRange(direction).set ? labels : keyLine(direction, labelRange(direction));
  CellAddr previous = kNoCell;
  for (size_t p = 0; p < line.size() && p < labels.size(); ++p) {
    if (!filled(line[p])) continue;
    // A blank formula label keeps the formula of the label before it. A filled label that matches
    // no heading resets it to kNoCell, so the blanks after it get no formula either.
    if (filled(labels[p])) previous = formulaFor(labels[p]);
    g_lt.formulas.push_back(previous);
  }
}

// A rangeless formula-label direction walks the formula-label cells
// themselves: one formula per filled cell.
void buildFormulasOwn() {
  g_lt.formulas.clear();
  for (CellAddr a : allCells(g_lt.ranges[kLabeledFormulaLabels]))
    if (filled(a)) g_lt.formulas.push_back(formulaFor(a));
}

bool overlapping() {
  // With one of the ranges unset there are no two sets of labels that could cross.
  if (!labelRange(kDirDown).set || !labelRange(kDirAcross).set) return false;
  // All entries of an across sub-list share one row, and all of a down sub-list share one column,
  // so the front entry is enough to stand for the whole sub-list.
  const auto& down = g_lt.positions[kDirDown];
  const auto& across = g_lt.positions[kDirAcross];
  for (const SubList& d : down)
    for (const Entry& e : d)
      for (const SubList& a : across)
        if (!a.empty() && CellAddrRow(e.label) == CellAddrRow(a.front().label)) return true;
  for (const SubList& a : across)
    for (const Entry& e : a)
      for (const SubList& d : down)
        if (!d.empty() && CellAddrColumn(e.label) == CellAddrColumn(d.front().label)) return true;
  return false;
}

// The value of a value cell into an input cell, on the current sheet.
int inputSet(int direction, CellAddr value, CellAddr input, unsigned sheet) {
  if (value == kNoCell || input == kNoCell) return 0;
  // Positions are built from the range's first sheet, so down and across values are moved to the
  // sheet being filled. Each sheet can thus have its own labels. Sheet values keep their address,
  // which already names their sheet.
  if (direction != kDirSheet) value = MakeCellAddr(CellAddrColumn(value), sheet, CellAddrRow(value));
  char trimmed[kTrimRoom];
  // Only across labels are trimmed before they go into the input; down and sheet labels go in
  // through WhatIfInputSet with their fill characters kept.
  if (direction == kDirAcross && LabelTrim(value, trimmed)) {
    VsPushStringCopy(trimmed);
    g_compareBeforeStore = 1;
    return CellPutStackValue(input);
  }
  return WhatIfInputSet(value, input);
}

int walk() {
  const auto& sheets = g_lt.positions[kDirSheet];
  const auto& across = g_lt.positions[kDirAcross];
  const auto& down = g_lt.positions[kDirDown];
  // The first sub-list gives the number of positions because buildPositions adds one entry to
  // every sub-list of a direction for each filled key. Two sheets, three across and four down
  // positions make 24 rounds.
  const size_t ns = sheets.empty() ? 0 : sheets[0].size();
  const size_t na = across.empty() ? 0 : across[0].size();
  const size_t nd = down.empty() ? 0 : down[0].size();
  for (size_t s = 0; s < ns; ++s)
    for (size_t a = 0; a < na; ++a)
      for (size_t d = 0; d < nd; ++d) {
        const unsigned sheet = CellAddrSheet(sheets[0][s].label);
        // Counts through g_lt.inputs in the order run filled it: by direction, then by input, with
        // unset directions left out. Missing inputs are counted too, so the numbering stays in
        // step.
        size_t in = 0;
        const size_t at[kDirections] = {d, a, s};
        for (int dir = 0; dir < kDirections; ++dir) {
          if (!labelRange(dir).set) continue;
          for (const SubList& list : g_lt.positions[dir]) {
            const CellAddr input = in < g_lt.inputs.size() ? g_lt.inputs[in] : kNoCell;
            ++in;
            if (const int e = inputSet(dir, list[at[dir]].value, input, sheet)) return e;
          }
        }
        const size_t p = at[g_lt.formulaDirection];
        const CellAddr formula = p < g_lt.formulas.size() ? g_lt.formulas[p] : kNoCell;
        // A position without a formula leaves its result cell untouched and saves the
        // recalculation.
        if (formula == kNoCell) continue;
        // The formula depends on the inputs just set, so its value must be brought up to date
        // before it is stored.
        RecalcNow(1);
        // The result lies where the column of the across label, the row of the down label and the
        // sheet of the sheet label meet.
        const CellAddr result =
            MakeCellAddr(CellAddrColumn(across[0][a].label), sheet, CellAddrRow(down[0][d].label));
        if (const int e = WhatIfResultStore(result, formula)) return e;
      }
  return 0;
}

int run() {
  const int16_t file = CurrentFile();
  g_lt.inputs.clear();
  g_lt.inputDirection.clear();
  for (int d = 0; d < kDirections; ++d) {
    if (!labelRange(d).set) continue;
    const int count = LabeledInputCount(d);
    for (int i = 0; i < count; ++i) {
      char name[9];
      LabeledInputName(d, i, name);
      NameItemData* item = nullptr;
      RangeDesc cell{};
      // A name that is not found, or is no range, still takes its place as kNoCell; leaving it out
      // would shift the later inputs onto the wrong label lists.
      const bool found = RangeNameFind(name, file, &item) && ArgToRange(item, &cell, 0) == 0;
      g_lt.inputs.push_back(found ? CellAddr(cell.start) : kNoCell);
      g_lt.inputDirection.push_back(d);
    }
  }
  for (int d = 0; d < kDirections; ++d) buildPositions(d);
  if (labelRange(g_lt.formulaDirection).set) buildFormulas();
  else buildFormulasOwn();
  // Tested before any input is detached, so a refusal here leaves the cells as they were.
  if (overlapping()) return kMsgLabeledOverlap;

  RecalcNow(0);
  // One saved body per input, under the same index as g_lt.inputs, for putting the cells back
  // after the walk.
  std::vector<CellSlot> bodies(g_lt.inputs.size(), 0);
  size_t taken = 0;
  int result = 0;
  // On a failure taken stays at the input that failed, so the loop after the walk puts back only
  // the ones detached before it.
  for (; taken < g_lt.inputs.size(); ++taken) {
    const CellAddr a = g_lt.inputs[taken];
    if (a == kNoCell) continue;
    if ((result = CellCheckProtected(a)) != 0) break;
    if ((result = CellDetach(a, &bodies[taken], 1)) != 0) break;
  }
  if (result == 0) result = walk();
  // Reached after a failed walk as well as a finished one, since walk returns its error as a
  // value.
  for (size_t i = 0; i < taken; ++i)
    if (g_lt.inputs[i] != kNoCell) CellAttach(g_lt.inputs[i], bodies[i]);
  // The inputs have their own contents again; this recalculation takes the values of the last
  // position out of the cells that depend on them.
  RecalcNow(1);
  return result;
}

int labelRangeSet(int direction, const void* value) {
  if (ArgIsNotPlainRange(value)) return kMsgWhatIfNotPlain;
  // The range must be stored before the count is taken, because LabeledInputCount reads the stored
  // argument.
  if (const int e = NodeArgStore(kLabeledArgNames[kLabeledDown + direction], value)) return e;
  return LabeledInputCountSet(CurrentFile(), direction, LabeledInputCount(direction));
}

// The strip of input i of a direction's label range, on its first sheet.
RangeDesc stripOf(int direction, const Range& r, int i) {
  RangeDesc strip{};
  // A sheet range wider than one column has an input per column, otherwise one per row. A down
  // range B3:D10 gives C3:C10 for input 1.
  const bool columns = direction == kDirDown || (direction == kDirSheet && r.columns() > 1);
  if (columns)
    MakeRangeDesc(&strip, MakeCellAddr(r.c0() + unsigned(i), r.s0(), r.r0()),
                  MakeCellAddr(r.c0() + unsigned(i), r.s0(), r.r1()));
  else
    MakeRangeDesc(&strip, MakeCellAddr(r.c0(), r.s0(), r.r0() + unsigned(i)),
                  MakeCellAddr(r.c1(), r.s0(), r.r0() + unsigned(i)));
  return strip;
}

bool inputDefined(int direction, int i) {
  char name[9];
  LabeledInputName(direction, i, name);
  NameItemData* item = nullptr;
  RangeDesc d{};
  return RangeNameFind(name, CurrentFile(), &item) && ArgToRange(item, &d, 0) == 0;
}

int inputCountOf(const Range& r, int direction) {
  // Zero inputs marks an unset range, which the check and the prompts rely on when they add up the
  // directions.
  if (!r.set || r.arg == nullptr) return 0;
  switch (direction) {
    case kDirDown: return int(r.columns());
    case kDirAcross: return int(r.rows());
    default: return r.columns() > 1 ? int(r.columns()) : int(r.rows());
  }
}

}  // namespace

void LabeledInputName(int direction, int index, char out[9]) {
  // Bit 15 and bit 0 are set so that neither byte can be zero and end the name early. Index 0
  // gives 0x8001 and index 3 gives 0x8007; doubling the index keeps bit 0 free.
  const uint16_t word = uint16_t((2 * index) | 0x8001);
  out[0] = '\x19';
  out[1] = char(word >> 8);
  out[2] = '\x19';
  out[3] = char(word & 0xFF);
  out[4] = 'D';
  out[5] = 'T';
  out[6] = 'L';
  out[7] = kDirectionLetters[direction];
  out[8] = '\0';
}

int LabeledInputCount(int direction) {
  return inputCountOf(loadRange(kLabeledDown + direction), direction);
}

int LabeledInputCountSet(int16_t file, int direction, int count) {
  const int stored = FileGetRec29Word(file, direction);
  // The larger count covers names left over from a wider range: with 5 stored and 3 in the new
  // range, all five are undefined. Names still within the range go too, so its inputs must be
  // defined again.
  const int upto = std::max(stored, LabeledInputCount(direction));
  for (int i = 0; i < upto; ++i) {
    char name[9];
    LabeledInputName(direction, i, name);
    NameItemData* item = nullptr;
    if (RangeNameFind(name, file, &item)) {
      if (const int e = NameItemUndefine(item)) return e;
    }
  }
  return FileSetWhatIfWord(file, direction, uint16_t(count));
}

int LabeledDownRangeSet(const void* value) { return labelRangeSet(kDirDown, value); }
int LabeledAcrossRangeSet(const void* value) { return labelRangeSet(kDirAcross, value); }
int LabeledSheetRangeSet(const void* value) { return labelRangeSet(kDirSheet, value); }

int LabeledFillCharStore() { return FileSetRec28Dword(CurrentFile(), g_lt.fillChar); }
void LabeledFillCharLoad() { g_lt.fillChar = FileGetRec28Value(CurrentFile()); }
uint32_t LabeledFillChar() { return g_lt.fillChar; }

// Returns 1 with the shortened text in buffer only if something was stripped and something is
// left. For other values, untouched labels, labels made of fill alone and texts too long for the
// buffer it returns 0, and the caller uses the cell itself.
int LabelTrim(CellAddr cell, char* buffer) {
  CellPushValueAt(cell);
  if ((VsTopType() & kVsMaskText) == 0) {
    VsDropOne();
    return 0;
  }
  char* text = VsPopString();
  if (text == nullptr) return 0;
  const std::string fill = fillBytes();
  const char* begin = text;
  const char* end = text + std::strlen(text);
  // Reports in n how much to skip: one character for a blank, the whole length for a fill
  // character of several bytes.
  auto trimmedAt = [&](const char* p, size_t* n) {
    if (*p == ' ') return *n = 1, true;
    if (!fill.empty() && sameUpper(p, fill)) return *n = fill.size(), true;
    return false;
  };
  size_t n = 0;
  while (begin < end && trimmedAt(begin, &n)) begin += n;
  for (bool more = true; more && end > begin;) {
    more = false;
    if (end[-1] == ' ') {
      --end;
      more = true;
    } else if (!fill.empty() && size_t(end - begin) >= fill.size() && sameUpper(end - fill.size(), fill)) {
      end -= fill.size();
      more = true;
    }
  }
  const size_t length = size_t(end - begin);
  // With "-" as the fill character, "--East-" has 7 characters and leaves 4, so it counts as
  // trimmed; "East" leaves 4 of 4 and does not.
  const bool trimmed = length > 0 && length < std::strlen(text) && length < kTrimRoom;
  if (trimmed) {
    std::memcpy(buffer, begin, length);
    buffer[length] = '\0';
  }
  // Only begin and end have moved, the text itself is unchanged, so its length still gives the
  // size to release. The copy has to be made before this.
  MemFree(text, uint16_t(std::strlen(text) + 1));
  return trimmed ? 1 : 0;
}

int LabeledTableCheck() {
  loadRanges();
  LabeledFillCharLoad();
  if (const int e = FileSetRec28Word(CurrentFile(), kWhatIfKindLabeled)) return e;
  const Range& formulas = g_lt.ranges[kLabeledFormulas];
  const Range& fl = g_lt.ranges[kLabeledFormulaLabels];
  if (!formulas.set || !fl.set) return kMsgLabeledRangeUnset;
  // Also catches arguments that are no range at all, which loadRange marks as set for this
  // purpose.
  for (const Range& r : g_lt.ranges)
    if (r.set && ArgIsNotPlainRange(r.arg)) return kMsgWhatIfNotPlain;
  int inputs = 0;
  for (int d = 0; d < kDirections; ++d) inputs += inputCountOf(labelRange(d), d);
  if (inputs == 0) return kMsgLabeledNoInputs;
  const int16_t file = CurrentFile();
  for (int d = 0; d < kDirections; ++d)
    for (int i = 0, n = inputCountOf(labelRange(d), d); i < n; ++i) {
      char name[9];
      LabeledInputName(d, i, name);
      NameItemData* item = nullptr;
      if (!RangeNameFind(name, file, &item)) return kMsgLabeledInputMissing;
      if (ArgIsNotPlainRange(item)) return kMsgWhatIfNotPlain;
    }

  // The formula-label range's shape gives its direction.
  const bool oneRow = fl.rows() == 1, oneColumn = fl.columns() == 1, oneSheet = fl.sheets() == 1;
  if (!oneRow && oneColumn && oneSheet) g_lt.formulaDirection = kDirDown;
  else if (oneRow && !oneColumn && oneSheet) g_lt.formulaDirection = kDirAcross;
  else if (oneRow && oneColumn && !oneSheet) g_lt.formulaDirection = kDirSheet;
  else if (oneRow && oneColumn && oneSheet) {
    // A single formula label has no direction of its own. It takes across when a down range is
    // set, otherwise down; with neither range there is nothing to go by.
    if (!labelRange(kDirDown).set && !labelRange(kDirAcross).set) return kMsgLabeledNoDirection;
    g_lt.formulaDirection = labelRange(kDirDown).set ? kDirAcross : kDirDown;
  } else {
    return kMsgLabeledBadShape;
  }
  const int fd = g_lt.formulaDirection;
  const Range& own = labelRange(fd);
  // The formula labels and the label range of their direction are paired by offset, so they must
  // start and end on the same rows, columns or sheets.
  if (own.set) {
    const bool aligned = fd == kDirDown     ? own.r0() == fl.r0() && own.r1() == fl.r1()
                         : fd == kDirAcross ? own.c0() == fl.c0() && own.c1() == fl.c1()
                                            : own.s0() == fl.s0() && own.s1() == fl.s1();
    if (!aligned) return kMsgLabeledBadShape;
  }
  // For example, down labels in A to B with formula labels in column C set the flag, since B comes
  // before C.
  if (!own.set) g_lt.labelsBeyond = true;
  else if (fd == kDirDown || (fd == kDirSheet && own.rows() == 1)) g_lt.labelsBeyond = own.c1() < fl.c1();
  else g_lt.labelsBeyond = own.r1() < fl.r1();

  const Range& sheet = labelRange(kDirSheet);
  // With several rows and several columns it would be unclear whether an input is a column or a
  // row.
  if (sheet.set && sheet.rows() > 1 && sheet.columns() > 1) return kMsgLabeledSheetRangeShape;
  if (!anyFilled(allCells(fl))) return kMsgLabeledFormulaLabelsEmpty;
  for (int d = 0; d < kDirections; ++d) {
    const Range& r = labelRange(d);
    // When the formula labels lie beyond, they supply the key line, and they have already been
    // found not to be empty.
    if (!r.set || (d == fd && g_lt.labelsBeyond)) continue;
    if (!anyFilled(keyLine(d, r))) return kMsgLabeledKeyLineEmpty;
  }
  return 0;
}

// Needs a LabeledTableCheck that returned 0. The lists are emptied after success and failure
// alike, while the ranges and flags of the check stay.
int LabeledTableRun() {
  int result = 0;
  try {
    result = run();
  } catch (const std::bad_alloc&) {
    result = msg::kOutOfMemory;
  }
  g_lt.formulas.clear();
  g_lt.inputs.clear();
  g_lt.inputDirection.clear();
  for (auto& p : g_lt.positions) p.clear();
  return result;
}

int LabeledTableCommand() {
  if (EventPreHooked(kEventLabeledTable)) {
    // An answer of 1 means the hook did the work and the command ends with 0. Other nonzero
    // answers are returned as they are; 0 lets the table run. The after-event is raised only in
    // that last case.
    const int answer = RaiseEvent(kEventLabeledTable);
    if (answer == kHookDidIt) return 0;
    if (answer != 0) return answer;
  }
  int result = LabeledTableRun();
  if (EventPostHooked(kEventLabeledTable)) result = RaiseEventAfter(kEventLabeledTable, result);
  return result;
}

int LabeledInputPrompt(int direction, int index, const char* nodeName) {
  const Range r = loadRange(kLabeledDown + direction);
  const int count = inputCountOf(r, direction);
  if (count == 0) return kAllDefined;
  if (ArgIsNotPlainRange(r.arg)) return kMsgWhatIfNotPlain;
  // A negative index asks for the first input not yet defined: with inputs 0 and 1 of three
  // defined, the strip of input 2 is offered.
  if (index < 0) {
    for (index = 0; index < count && inputDefined(direction, index); ++index) {
    }
    if (index >= count) return kAllDefined;
  }
  if (index >= count) return kAllDefined;
  return NodeArgStoreRange(nodeName, stripOf(direction, r, index));
}

int LabeledInputPick(int direction, const char* nodeName, const void* labelRange, const void* strip) {
  Range r;
  r.arg = labelRange;
  r.set = labelRange != nullptr && ArgToRange(labelRange, &r.d, 0) == 0;
  RangeDesc s{};
  if (!r.set || strip == nullptr || ArgToRange(strip, &s, 0) != 0) return kMsgLabeledStripOutside;
  // Both corners must lie within the label range; LabeledInputPickAny takes this refusal as the
  // sign to try the next direction.
  if (!AddrInRange(s.start, r.d.start, r.d.end) || !AddrInRange(s.end, r.d.start, r.d.end))
    return kMsgLabeledStripOutside;
  if (ArgIsNotPlainRange(strip)) return kMsgWhatIfNotPlain;
  const bool oneColumn = CellAddrColumn(s.start) == CellAddrColumn(s.end);
  const bool oneRow = CellAddrRow(s.start) == CellAddrRow(s.end);
  const bool byColumn = direction == kDirDown || (direction == kDirSheet && oneColumn);
  if (byColumn ? !oneColumn : !oneRow) return kNotOneStrip;
  const int index = byColumn ? int(CellAddrColumn(s.start) - r.c0()) : int(CellAddrRow(s.start) - r.r0());
  // Kept for LabeledInputDefine, which is given only a cell and does not know which input it
  // belongs to.
  LabeledInputName(direction, index, g_keptName);
  NameItemData* item = nullptr;
  RangeDesc present{};
  // An input that already has a cell offers that cell; otherwise the first cell of the strip is
  // offered as a starting point.
  if (RangeNameFind(g_keptName, CurrentFile(), &item) && ArgToRange(item, &present, 0) == 0)
    return NodeArgStoreRange(nodeName, present);
  RangeDesc start{};
  MakeRangeDesc(&start, s.start, s.start);
  return NodeArgStoreRange(nodeName, start);
}

int LabeledInputDefine(const void* cell) {
  RangeDesc d{};
  if (g_keptName[0] == '\0' || cell == nullptr || ArgToRange(cell, &d, 0) != 0) return kMsgRangeExpected;
  // An input is a single cell, so only the first cell of a larger range is kept.
  MakeRangeDesc(&d, d.start, d.start);
  return NodeArgStoreRange(g_keptName, d);
}

int LabeledInputPickAny(const char* nodeName, const void* strip) {
  int result = kMsgLabeledStripOutside;
  // An unset label range also answers with the outside message and is passed over. Any other
  // result, an error included, ends the search.
  for (int d = 0; d < kDirections && result == kMsgLabeledStripOutside; ++d)
    result = LabeledInputPick(d, nodeName, NodeArgGet(kLabeledArgNames[kLabeledDown + d]), strip);
  return result;
}

int LabeledPromptsBegin() {
  loadRanges();
  g_prompts = Prompts{};
  return 0;
}

// Does not move on by itself: repeated calls give the same input until LabeledPromptsStep is
// called. LabeledPromptsBegin must have loaded the ranges first.
int LabeledPromptNext(const char* nodeName) {
  int total = 0;
  for (int d = 0; d < kDirections; ++d) total += inputCountOf(labelRange(d), d);
  if (total == 0) return kMsgLabeledNoInputs;
  while (g_prompts.direction < kDirections) {
    const int d = g_prompts.direction;
    // A direction without a range has a count of 0 and is skipped here at once.
    if (g_prompts.index < inputCountOf(labelRange(d), d)) return LabeledInputPrompt(d, g_prompts.index, nodeName);
    ++g_prompts.direction;
    g_prompts.index = 0;
  }
  return kAllDefined;
}

void LabeledPromptsStep() { ++g_prompts.index; }
