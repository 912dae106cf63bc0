// The query engine's tests run in the started program, with an untitled
// file 0 on sheet 0: the undo journal, the events and the file's last-query
// code are the program's own.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "celltypes.h"
#include "query.h"
#include "rangedesc.h"

// Starts the wired program (once per process is enough for the fuzz and
// benchmark; tests start and end it per test).
void QueryProgramStart();
void QueryProgramEnd();

CellAddr Cell(unsigned column, unsigned row, unsigned sheet = 0);
RangeDesc Range(unsigned c0, unsigned r0, unsigned c1, unsigned r1, unsigned sheet = 0);
void PutLabel(CellAddr a, const char* text);
void PutNumber(CellAddr a, long double v);
// A1:B8: VALUE 1..7 and TAG r1..r7; the range of the table.
RangeDesc PutValueTagTable();
void PutFormula(CellAddr a, const char* text);
// The cell's number (NaN when it holds none) and label text ("" when none).
long double NumberAt(CellAddr a);
std::string LabelAt(CellAddr a);
bool Empty(CellAddr a);
// Sets the number format code of a cell (low 7 bits of its attribute word).
void FormatCell(CellAddr a, uint32_t code);

// Runs a line of macro text from a cell far from the cells the tests use,
// and whatever it plays; the error it ended with: the newest reported, else
// the command's own (0 none).
int RunMacro(const char* text);

// Sets the three query ranges (one input).
void SetRanges(const RangeDesc* input, const RangeDesc* criteria, const RangeDesc* output);

// The element codes of compiled criterion code, up to its end.
std::vector<uint8_t> CodeOps(const uint8_t* code);

// A scratch arena and a table list over the references for direct calls.
struct ArenaScope {
  uint16_t arena;
  ArenaScope();
  ~ArenaScope();
};

class QueryProgram : public ::testing::Test {
 protected:
  void SetUp() override { QueryProgramStart(); }
  void TearDown() override { QueryProgramEnd(); }
};
