// A macro makes procedures of a DLL worksheet @functions and takes them
// away again, in the started program, with the test library FUNCTEST of the
// program directory.
#include <gtest/gtest.h>

#include <string>

#include "addinentry.h"
#include "addinmgr.h"
#include "command.h"
#include "macro_cells.h"
#include "cellwrite.h"
#include "recalc.h"
#include "valstack.h"

namespace {

// A failure of the run itself comes first; otherwise the error that the macro command left in the
// run state is returned, so 0 means that both the run and the command succeeded.
int RunText(const std::string& text) {
  const int e = RunMacro(text.c_str());
  return e != 0 ? e : MacroRunState().commandError;
}

// The name goes through AddinEntryKey before the lookup, so the tests search with the key form of
// the name. Null means that no such function is registered.
AddinEntryHead* Function(const char* name) {
  char key[kEntryKeySize];
  AddinEntryKey(name, key);
  char owner[kAddinPathSize] = "";
  uint32_t kind = 0;
  return AddinEntryFind(AddinEntryDictionary(kDictFunctions), owner, sizeof owner, key, &kind);
}

// A formula's value; -1 for one that is not a number.
long double Value(CellAddr a) {
  CellPushValueAt(a);
  long double v = 0;
  return VsPopFloat10(&v) == 1 ? v : -1;
}

int Libraries() {
  int n = 0;
  for (FunctionLibraryRec* l = FunctionLibraryFirst(); l != nullptr; l = l->next) ++n;
  return n;
}

class FunctionRegistration : public ExchangeProgram {
 protected:
  // The list head is read afresh on each pass because unloading takes that record out of the list.
  // This comes before the base teardown, so no library stays loaded for the next test.
  void TearDown() override {
    while (FunctionLibraryFirst() != nullptr) AddinUnload(FunctionLibraryFirst()->id, 0);
    ExchangeProgram::TearDown();
  }
};

TEST_F(FunctionRegistration, AProcedureBecomesAnAtFunctionFormulasCall) {
  // The arguments are the library, the procedure, the function name, the result type, the argument
  // count and one type letter for each argument. The name is given as "plus" and found as "PLUS",
  // so its case does not matter.
  ASSERT_EQ(RunText("{FUNCTION-REGISTER \"FUNCTEST.DLL\";\"PLUS\";\"plus\";\"B\";2;\"BB\"}"), 0);
  AddinEntryHead* e = Function("PLUS");
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(int(e->type), 4);
  // The result's letter comes first, then the arguments' letters: "B" and "BB" give "BBB".
  EXPECT_STREQ(static_cast<const char*>(e->context), "BBB");
  uint16_t at = 0;
  ASSERT_EQ(CellPutFormulaText(Cell(0, 0), "@PLUS(2;40)", &at), 0);
  Recalc();
  EXPECT_EQ(Value(Cell(0, 0)), 42);
  ASSERT_EQ(Libraries(), 1);
  // The count holds the functions beyond the first, so one function leaves it at 0.
  EXPECT_EQ(FunctionLibraryFirst()->useCount, 0u);
}

TEST_F(FunctionRegistration, WhatCannotBeRegisteredIsRefused) {
  struct Case {
    const char* macro;
    int result;
  };
  // The order matters: the last case expects PLUS to be unknown, which holds only if each
  // registration before it was refused. "BBB" fails because it gives three types for a count of 2.
  const Case cases[] = {
      {"{FUNCTION-REGISTER \"\";\"PLUS\";\"PLUS\";\"B\";2;\"BB\"}", 9324},
      {"{FUNCTION-REGISTER \"NOSUCH.DLL\";\"PLUS\";\"PLUS\";\"B\";2;\"BB\"}", 9630},
      {"{FUNCTION-REGISTER \"FUNCTEST.DLL\";\"\";\"PLUS\";\"B\";2;\"BB\"}", 9324},
      {"{FUNCTION-REGISTER \"FUNCTEST.DLL\";\"MINUS\";\"MINUS\";\"B\";2;\"BB\"}", 9631},
      {"{FUNCTION-REGISTER \"FUNCTEST.DLL\";\"PLUS\";\"\";\"B\";2;\"BB\"}", 9324},
      {"{FUNCTION-REGISTER \"FUNCTEST.DLL\";\"PLUS\";\"PLUS\";\"B\";2;\"BBB\"}", 9632},
      {"{FUNCTION-UNREGISTER \"PLUS\"}", 9634},
  };
  for (const Case& c : cases) EXPECT_EQ(RunText(c.macro), c.result) << c.macro;
  EXPECT_EQ(Function("PLUS"), nullptr);
  // PLUS must exist first, so that the next registration fails on the name already being taken.
  ASSERT_EQ(RunText("{FUNCTION-REGISTER \"FUNCTEST.DLL\";\"PLUS\";\"PLUS\";\"B\";2;\"BB\"}"), 0);
  EXPECT_EQ(RunText("{FUNCTION-REGISTER \"FUNCTEST.DLL\";\"TRIPLE\";\"PLUS\";\"C\";1;\"C\"}"), 9633);
  EXPECT_EQ(RunText("{FUNCTION-UNREGISTER \"NOSUCH\"}"), 9634);
  EXPECT_EQ(RunText("{FUNCTION-UNREGISTER \"\"}"), 9324);
}

TEST_F(FunctionRegistration, TheLibraryLeavesWithItsLastFunction) {
  ASSERT_EQ(RunText("{FUNCTION-REGISTER \"FUNCTEST.DLL\";\"PLUS\";\"PLUS\";\"B\";2;\"BB\"}"), 0);
  // A failed registration leaves the count as it was.
  EXPECT_EQ(RunText("{FUNCTION-REGISTER \"FUNCTEST.DLL\";\"MINUS\";\"MINUS\";\"B\";2;\"BB\"}"), 9631);
  ASSERT_EQ(RunText("{FUNCTION-REGISTER \"FUNCTEST.DLL\";\"TRIPLE\";\"Triple\";\"C\";1;\"C\"}"), 0);
  ASSERT_EQ(Libraries(), 1);
  EXPECT_EQ(FunctionLibraryFirst()->useCount, 1u);
  uint16_t at = 0;
  ASSERT_EQ(CellPutFormulaText(Cell(0, 1), "@TRIPLE(14)", &at), 0);
  Recalc();
  EXPECT_EQ(Value(Cell(0, 1)), 42);

  EXPECT_EQ(RunText("{FUNCTION-UNREGISTER \"triple\"}"), 0);
  EXPECT_EQ(Function("TRIPLE"), nullptr);
  ASSERT_EQ(Libraries(), 1);
  // PLUS still holds the library, so the count drops from 1 to 0 and the record stays; removing
  // PLUS at 0 then unloads it.
  EXPECT_EQ(FunctionLibraryFirst()->useCount, 0u);
  EXPECT_NE(Function("PLUS"), nullptr);
  EXPECT_EQ(RunText("{FUNCTION-UNREGISTER \"PLUS\"}"), 0);
  EXPECT_EQ(Libraries(), 0);
  EXPECT_EQ(Function("PLUS"), nullptr);
  EXPECT_EQ(RunText("{FUNCTION-UNREGISTER \"PLUS\"}"), 9634);
}

}  // namespace
