/*
 * Starts and ends the program around a test, and gives tests short calls to fill cells, read them
 * back and run macros. Writers go through the program's own cell functions and assert that they
 * succeed; readers return NaN or "" for a cell of another kind. Numbers pass over the program's
 * value stack in both directions, so these calls need the started program.
 */
#include "query_fixture.h"

#include <cmath>
#include <cstring>
#include <string>

#include "arena.h"
#include "argref.h"
#include "attrstore.h"
#include "cellstore.h"
#include "cellwrite.h"
#include "command.h"
#include "error.h"
#include "fcode.h"
#include "filehandle.h"
#include "macro.h"
#include "macro_message.h"
#include "openfile.h"
#include "program_start.h"
#include "shell.h"
#include "shell_fixture.h"
#include "valstack.h"


void QueryProgramStart() {
  ASSERT_NO_FATAL_FAILURE(ProgramStartWithFile());
  QueryRangesClear();
}

void QueryProgramEnd() {
  QueryRangesClear();
  ShutdownByStage();
}

// Takes the row before the sheet, while MakeCellAddr takes the sheet second: Cell(3, 1) is D2 on
// sheet 0.
CellAddr Cell(unsigned column, unsigned row, unsigned sheet) { return MakeCellAddr(column, sheet, row); }

RangeDesc Range(unsigned c0, unsigned r0, unsigned c1, unsigned r1, unsigned sheet) {
  RangeDesc r;
  MakeRangeDesc(&r, Cell(c0, r0, sheet), Cell(c1, r1, sheet));
  return r;
}

// A failed ASSERT returns from this helper only; the calling test is marked failed but runs on.
void PutLabel(CellAddr a, const char* text) { ASSERT_EQ(CellPutLabel(a, text, '\''), 0); }

void PutNumber(CellAddr a, long double v) {
  VsPushFloat10(&v);
  ASSERT_EQ(CellPutStackNumber(a), 0);
}

RangeDesc PutValueTagTable() {
  PutLabel(Cell(0, 0), "VALUE");
  PutLabel(Cell(1, 0), "TAG");
  for (unsigned r = 1; r <= 7; ++r) {
    PutNumber(Cell(0, r), r);
    PutLabel(Cell(1, r), ("r" + std::to_string(r)).c_str());
  }
  return Range(0, 0, 1, 7);
}

void PutFormula(CellAddr a, const char* text) {
  uint16_t pos = 0;
  ASSERT_EQ(CellPutFormulaText(a, text, &pos), 0) << text;
}

long double NumberAt(CellAddr a) {
  CellSlot s = CellFind(a);
  uint8_t t = CellSlotType(s);
  // Checked before the push, so a label or blank cell puts nothing on the value stack.
  if (t != kCellNumber && t != kCellPacked && t != kCellFormula) return NAN;
  CellPushValueAt(a);
  long double v = NAN;
  if (VsPopFloat10(&v) != 1) return NAN;
  return v;
}

std::string LabelAt(CellAddr a) {
  CellSlot s = CellFind(a);
  if (CellSlotType(s) != kCellLabel) return "";
  // Skips the one byte that precedes the text in a label's body.
  return static_cast<const char*>(CellSlotBody(s)) + 1;
}

bool Empty(CellAddr a) { return CellFind(a) == 0; }

void FormatCell(CellAddr a, uint32_t code) {
  RangeDesc r;
  MakeRangeDesc(&r, a, a);
  ASSERT_EQ(RangeChangeAttrs(&r, kAttrFormatMask, code), 0);
}

void SetRanges(const RangeDesc* input, const RangeDesc* criteria, const RangeDesc* output) {
  // The input list ends with a null entry; without an input, null is passed instead of a list.
  const void* inputs[2] = {input, nullptr};
  QueryRangesSet(input ? inputs : nullptr, criteria, output);
}

std::vector<uint8_t> CodeOps(const uint8_t* code) {
  std::vector<uint8_t> ops;
  // Steps by whole elements, so operand bytes are not collected as codes; the limit of 200 ends
  // the walk if no end code turns up.
  for (const uint8_t* p = code; p && *p != kFcEnd && ops.size() < 200; p = CodeElementNext(p)) ops.push_back(*p);
  return ops;
}

ArenaScope::ArenaScope() : arena(ArenaOpen()) {}
ArenaScope::~ArenaScope() { ArenaClose(arena); }

int RunMacro(const char* text) {
  const CellAddr at = Cell(20, 100);
  PutLabel(at, text);
  // Cleared first because ErrorNewest decides the result below.
  SetError(0);
  if (int e = MacroStartAt(at)) return e;
  // A failing command's message is read and answered with its key.
  const MacroMessageSeen seen = MacroRunAnswering();
  EXPECT_FALSE(MacroRunning());
  // A command's message ends the macro when its key acknowledges it.
  if (ErrorNewest() != 0) return ErrorNewest();
  return seen.number != 0 ? seen.number : MacroRunState().commandError;
}
