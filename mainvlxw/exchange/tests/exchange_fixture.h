// The exchange layer's tests run in the started program: the frame owns
// the clipboard, the scheduler runs the exchange jobs, the engine keeps
// the copied cells.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "celltypes.h"
#include "exchange.h"
#include "shell_fixture.h"

// Starts the wired program with the settings text, with an untitled file
// 0 on sheet 0.
void ExchangeProgramStart(const std::string& ini = kTestIni);
void ExchangeProgramEnd();

// The names of a list's records, anchor first (its name as "native").
std::vector<std::string> ListNames(int list);
CellAddr Cell(unsigned column, unsigned row, unsigned sheet = 0);
RangeDesc Range(CellAddr start, CellAddr end);
void PutLabel(CellAddr a, const char* text);
// The cell's text as the program shows it.
std::string CellShown(CellAddr a);
// Runs every queued exchange job (task 3 as the main loop runs it).
void RunJobs();
// Recalculates, so that range watches see the changes.
void Recalc();
// Ends every connected conversation (a silent server's answer waited out by
// the test clock) and forgets every conversation and link.
void LinkConversationsEnd();
// The formats on the clipboard now.
std::vector<unsigned> ClipFormats();
// The bytes of a clipboard format (rendering a delayed one).
std::string ClipData(unsigned format);

class ExchangeProgram : public ::testing::Test {
 protected:
  void SetUp() override { ExchangeProgramStart(); }
  void TearDown() override { ExchangeProgramEnd(); }
};
