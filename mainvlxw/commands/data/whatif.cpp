// What-if tables. The input cells' bodies are taken out of the cell store
// for the length of a table, so that the substituted values replace nothing
// the user typed; they go back at the end, also after a failure.
#include "whatif.h"

#include "argref.h"
#include "cellwrite.h"
#include "command.h"
#include "events.h"
#include "hostgate.h"
#include "hs_commands.h"
#include "labeledtable.h"
#include "nodeargs.h"
#include "openfile.h"
#include "rangedesc.h"
#include "recalc.h"
#include "ritext.h"
#include "undo.h"
#include "valstack.h"

namespace {

// A table run puts values from the table's edges into the input cells, recalculates, and copies
// the formula's value into the table. WhatIfTable1 does this a row at a time, WhatIfTableN a cell
// at a time for two or three inputs. Ranges are kept as node arguments and the kind of the last
// table in the current file's record, and WhatIfRun repeats a table from these two. The Set
// functions store arguments and may run the command, which raises its event around the table.
constexpr int kMissing = -1;
constexpr int kTooSmall = -1;
constexpr int kInputsMax = 3;

bool plain(const void* arg) { return ArgIsNotPlainRange(arg) == 0; }

bool bounds(const void* arg, RangeDesc* d) { return ArgToRange(arg, d, 0) == 0; }

// The first row and first column hold formulas or input values, so at least one more of each is
// needed for results.
bool atLeastTwoByTwo(const RangeDesc& d) {
  return CellAddrRow(d.end) > CellAddrRow(d.start) && CellAddrColumn(d.end) > CellAddrColumn(d.start);
}

// The input cells' bodies while a table runs.
struct Inputs {
  // Addresses must be filled in before take is called; body[i] belongs to cell[i].
  CellAddr cell[kInputsMax] = {};
  CellSlot body[kInputsMax] = {};
  // Counts the bodies actually held, so restore after a partial take touches no other cell.
  int taken = 0;

  // A failed detach does not advance taken. If the third of three fails, taken is 2 and restore
  // puts back the first two.
  int take(int count) {
    for (; taken < count; ++taken) {
      if (const int e = CellDetach(cell[taken], &body[taken], 1)) return e;
    }
    return 0;
  }
  // Puts every body back where it came from: whatever the table stored
  // there goes.
  void restore() {
    // Clearing the count makes a second restore harmless, as a body must not be attached twice.
    for (int i = 0; i < taken; ++i) CellAttach(cell[i], body[i]);
    taken = 0;
  }
};

// The kind is what WhatIfRun later chooses by.
int setKind(int16_t kind) { return FileSetRec28Word(CurrentFile(), kind); }

// Indexes 0 and 1 belong to the one-input table, 2 to 4 to the two-input table and 5 to 9 to the
// three-input table, so each keeps its own ranges.
const void* arg(int i) { return NodeArgGet(kWhatIfArgNames[i]); }

// Present values become the node arguments, in order; the first failure
// ends.
int storeArgs(const void* const* values, int first, int count) {
  // A null value leaves the earlier argument in place, and what was stored before a failure is not
  // undone.
  for (int i = 0; i < count; ++i) {
    if (values[i] == nullptr) continue;
    if (const int e = NodeArgStore(kWhatIfArgNames[first + i], values[i])) return e;
  }
  return 0;
}
void loadArgs(const void** out[], int first, int count) {
  for (int i = 0; i < count; ++i)
    if (out[i] != nullptr) *out[i] = arg(first + i);
}

// These structs carry a command's arguments to its event by address. They live on the command's
// stack and are gone once it returns.
struct TwoArgs { const void* a; const void* b; };
struct ThreeArgs { const void* a; const void* b; const void* c; };
struct FiveArgs { const void* a; const void* b; const void* c; const void* d; const void* e; };

// The services take flags as words.
int set1(const void* t, const void* i, uint16_t run) { return WhatIfTable1Set(t, i, run != 0); }
int set2(const void* t, const void* i1, const void* i2, uint16_t run) { return WhatIfTable2Set(t, i1, i2, run != 0); }
int set3(const void* t, const void* f, const void* i1, const void* i2, const void* i3, uint16_t run) {
  return WhatIfTable3Set(t, f, i1, i2, i3, run != 0);
}
int runService() { return WhatIfRun(0); }

}  // namespace

// The cell's value goes into the input cell by way of the value stack. The compare flag is raised
// anew before each such store; WhatIfResultStore does not raise it.
int WhatIfInputSet(CellAddr value, CellAddr input) {
  CellPushValueAt(value);
  g_compareBeforeStore = 1;
  return CellPutStackValue(input);
}

int WhatIfResultStore(CellAddr result, CellAddr formula) {
  CellPushValueAt(formula);
  // A formula cell with a blank value gives 0 in the table, so the result cell is not left blank.
  if (VsTopType() == kVsBlank) {
    VsDropOne();
    VsPushZero();
  }
  return CellPutStackValue(result);
}

// With the table A1..C4, the values in A2 to A4 go into the input cell in turn. After A2 is placed
// and recalculated, B1's value is stored in B2 and C1's in C2, so one recalculation serves a whole
// row.
int WhatIfTable1(const void* table, const void* input) {
  // Set before the ranges are checked, so a table refused below still becomes the one WhatIfRun
  // repeats.
  if (const int e = setKind(kWhatIfKindOne)) return e;
  if (!plain(table) || !plain(input)) return kMsgWhatIfNotPlain;
  RangeDesc t{}, in{};
  if (!bounds(table, &t) || !bounds(input, &in)) return kMsgWhatIfNotPlain;
  if (!atLeastTwoByTwo(t)) return kTooSmall;
  // Runs while the input cell still has its own contents; the body is taken afterwards.
  RecalcNow(0);
  Inputs inputs;
  inputs.cell[0] = in.start;
  // With a single input a failed take holds nothing, so returning without restore is right here.
  if (const int e = inputs.take(1)) return e;
  const unsigned sheet = CellAddrSheet(t.start);
  const unsigned c0 = CellAddrColumn(t.start), c1 = CellAddrColumn(t.end);
  const unsigned r0 = CellAddrRow(t.start), r1 = CellAddrRow(t.end);
  int result = 0;
  for (unsigned r = r0 + 1; r <= r1 && result == 0; ++r) {
    result = WhatIfInputSet(MakeCellAddr(c0, sheet, r), in.start);
    if (result != 0) break;
    RecalcNow(1);
    for (unsigned c = c0 + 1; c <= c1 && result == 0; ++c)
      result = WhatIfResultStore(MakeCellAddr(c, sheet, r), MakeCellAddr(c, sheet, r0));
  }
  // Failures in the loop also arrive here. The second recalculation is needed because formulas
  // that depend on the input would otherwise keep showing results for the last substituted value.
  inputs.restore();
  RecalcNow(1);
  return result;
}

// A null input3 selects the two-input table. The other arguments must be present, which the
// commands below check before calling.
int WhatIfTableN(const void* table, const void* input1, const void* input2, const void* input3,
                 const void* formula) {
  const bool three = input3 != nullptr;
  if (const int e = setKind(three ? kWhatIfKindThree : kWhatIfKindTwo)) return e;
  const void* args[] = {table, input1, input2, formula, input3};
  for (const void* a : args)
    if (a != nullptr && !plain(a)) return kMsgWhatIfNotPlain;
  RangeDesc t{}, f{}, in[kInputsMax] = {};
  if (!bounds(table, &t) || !bounds(formula, &f) || !bounds(input1, &in[0]) || !bounds(input2, &in[1]) ||
      (three && !bounds(input3, &in[2])))
    return kMsgWhatIfNotPlain;
  if (!atLeastTwoByTwo(t)) return kTooSmall;
  RecalcNow(0);
  Inputs inputs;
  const int count = three ? 3 : 2;
  for (int i = 0; i < count; ++i) inputs.cell[i] = in[i].start;
  if (const int e = inputs.take(count)) {
    // The journal keeps what each taken cell held, so putting the bodies
    // back is all that a failure here needs.
    inputs.restore();
    return e;
  }
  const unsigned c0 = CellAddrColumn(t.start), c1 = CellAddrColumn(t.end);
  const unsigned r0 = CellAddrRow(t.start), r1 = CellAddrRow(t.end);
  // Two inputs fill just the first sheet of the range; three inputs go through to its last sheet.
  const unsigned s0 = CellAddrSheet(t.start), s1 = three ? CellAddrSheet(t.end) : s0;
  int result = 0;
  // The breaks leave just the row loop; the tests on result end the column and sheet loops. In
  // A1..C4, cell B2 is filled with A2 in the first input and B1 in the second, and with three
  // inputs that sheet's A1 in the third.
  for (unsigned s = s0; s <= s1 && result == 0; ++s)
    for (unsigned c = c0 + 1; c <= c1 && result == 0; ++c)
      for (unsigned r = r0 + 1; r <= r1; ++r) {
        if (three && (result = WhatIfInputSet(MakeCellAddr(c0, s, r0), inputs.cell[2])) != 0) break;
        if ((result = WhatIfInputSet(MakeCellAddr(c0, s, r), inputs.cell[0])) != 0) break;
        if ((result = WhatIfInputSet(MakeCellAddr(c, s, r0), inputs.cell[1])) != 0) break;
        // All inputs of a cell must be in place before this, so the formula is never read with a
        // mixture of old and new values. A 4 by 3 table therefore recalculates 3 x 2 = 6 times per
        // sheet.
        RecalcNow(1);
        if ((result = WhatIfResultStore(MakeCellAddr(c, s, r), f.start)) != 0) break;
      }
  inputs.restore();
  RecalcNow(1);
  return result;
}

// Missing arguments are detected inside the hooked call and give -1, leaving the recorded kind
// unchanged.
int WhatIfTable1Command(const void* table, const void* input) {
  const TwoArgs args{table, input};
  return EventHooked(kEventWhatIfTable1, &args, [&] {
    if (table == nullptr || input == nullptr) return kMissing;
    return WhatIfTable1(table, input);
  });
}

// The table itself is passed as the formula range, so the formula is read from the table's top
// left cell.
int WhatIfTable2Command(const void* table, const void* input1, const void* input2) {
  const ThreeArgs args{table, input1, input2};
  return EventHooked(kEventWhatIfTable2, &args, [&] {
    if (table == nullptr || input1 == nullptr || input2 == nullptr) return kMissing;
    return WhatIfTableN(table, input1, input2, nullptr, table);
  });
}

// The event and the stored arguments have the formula second, while WhatIfTableN takes it last;
// keep the two orders apart. A separate formula cell is needed because each sheet's corner holds a
// value for the third input.
int WhatIfTable3Command(const void* table, const void* formula, const void* input1, const void* input2,
                        const void* input3) {
  const FiveArgs args{table, formula, input1, input2, input3};
  return EventHooked(kEventWhatIfTable3, &args, [&] {
    if (table == nullptr || formula == nullptr || input1 == nullptr || input2 == nullptr || input3 == nullptr)
      return kMissing;
    return WhatIfTableN(table, input1, input2, input3, formula);
  });
}

// The run uses the stored arguments, not the parameters, so a null parameter falls back to the
// range given earlier.
int WhatIfTable1Set(const void* table, const void* input, bool run) {
  const void* values[] = {table, input};
  if (const int e = storeArgs(values, 0, 2)) return e;
  return run ? WhatIfTable1Command(arg(0), arg(1)) : 0;
}

int WhatIfTable2Set(const void* table, const void* input1, const void* input2, bool run) {
  const void* values[] = {table, input1, input2};
  if (const int e = storeArgs(values, 2, 3)) return e;
  return run ? WhatIfTable2Command(arg(2), arg(3), arg(4)) : 0;
}

int WhatIfTable3Set(const void* table, const void* formula, const void* input1, const void* input2,
                    const void* input3, bool run) {
  const void* values[] = {table, formula, input1, input2, input3};
  if (const int e = storeArgs(values, 5, 5)) return e;
  return run ? WhatIfTable3Command(arg(5), arg(6), arg(7), arg(8), arg(9)) : 0;
}

int WhatIfTable1Get(const void** table, const void** input) {
  const void** out[] = {table, input};
  loadArgs(out, 0, 2);
  return 0;
}

int WhatIfTable2Get(const void** table, const void** input1, const void** input2) {
  const void** out[] = {table, input1, input2};
  loadArgs(out, 2, 3);
  return 0;
}

int WhatIfTable3Get(const void** table, const void** formula, const void** input1, const void** input2,
                    const void** input3) {
  const void** out[] = {table, formula, input1, input2, input3};
  loadArgs(out, 5, 5);
  return 0;
}

// Steps run in order and the first failure ends them, so a failed reset can leave later arguments
// and counts as they were.
int WhatIfReset() {
  return EventHooked(kEventWhatIfReset, nullptr, [] {
    const int16_t file = CurrentFile();
    const char* fill = TextById(kTextLabelFillDefault);
    // The cast keeps a fill character above 127 from turning into a negative number. A text that
    // cannot be had gives 0.
    if (const int e = FileSetRec28Dword(file, fill != nullptr ? uint8_t(fill[0]) : 0)) return e;
    if (const int e = setKind(kWhatIfKindNone)) return e;
    for (const char* name : kLabeledArgNames)
      if (const int e = NodeArgClear(name)) return e;
    for (const char* name : kWhatIfArgNames)
      if (const int e = NodeArgClear(name)) return e;
    for (int d = 0; d < kDirections; ++d)
      if (const int e = LabeledInputCountSet(file, d, 0)) return e;
    return 0;
  });
}

// The parameter is ignored. The kind is read from the current file, so another file may repeat a
// different table or, with none recorded, return -1.
int WhatIfRun(uint16_t) {
  switch (FileGetRec28Word(CurrentFile())) {
    case kWhatIfKindOne: return WhatIfTable1Command(arg(0), arg(1));
    case kWhatIfKindTwo: return WhatIfTable2Command(arg(2), arg(3), arg(4));
    case kWhatIfKindThree: return WhatIfTable3Command(arg(5), arg(6), arg(7), arg(8), arg(9));
    case kWhatIfKindLabeled: {
      // A labeled table is checked first and its command runs only if the check returns 0.
      if (const int e = LabeledTableCheck()) return e;
      return LabeledTableCommand();
    }
    default: return -1;
  }
}

void WhatIfServicesRegister() {
  static const HostServiceRow services[] = {
      {hs::kWhatIfTable1Set, HostService<&set1>},
      {hs::kWhatIfTable2Set, HostService<&set2>},
      {hs::kWhatIfTable3Set, HostService<&set3>},
      {hs::kWhatIfTable1Get, HostService<&WhatIfTable1Get>},
      {hs::kWhatIfTable2Get, HostService<&WhatIfTable2Get>},
      {hs::kWhatIfTable3Get, HostService<&WhatIfTable3Get>},
      {hs::kWhatIfReset, HostService<&WhatIfReset>},
      {hs::kWhatIfRun, HostService<&runService>},
  };
  HostServicesRegister(services);
}
