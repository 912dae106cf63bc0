/*
 * Builds a working engine for each macro test and reads back what a run did. SetUp resets cells,
 * value stack, keyboard and macro state, while the texts and the basic stores are loaded once per
 * process. Messages and run events gather in the single log behind Log(), which SetUp empties. A
 * test fills cells, starts a run, lets Run fetch its keys, then looks at the log and the cells.
 */
#include "macro_fixture.h"

#include <win/dos.h>

#include <cstring>

#include "argref.h"
#include "arith.h"
#include "cellstore.h"
#include "cellwrite.h"
#include "command.h"
#include "commands.h"
#include "events.h"
#include "formula.h"
#include "keyboard.h"
#include "namedict.h"
#include "nameitem.h"
#include "openfile.h"
#include "pool.h"
#include "ritext.h"
#include "undo.h"
#include "valstack.h"

MacroLog& Log() {
  static MacroLog log;
  return log;
}

// The sheet commands' message routine, as the tests see it.
int MessageShow(uint16_t message, int) {
  Log().errors.push_back(message);
  return Log().errorAnswer;
}

namespace {

struct RunEventArgs {
  uint32_t cell;
  uint32_t position;
  uint32_t zero;
};

int Dispatch(EventRecord* record) {
  const uint16_t n = record->block->event;
  // Phase 0 alone is logged, so an event raised in further phases is not counted again.
  if ((n == kEventMacroStart || n == kEventMacroEnd) && record->block->phase == 0) {
    const auto* a = static_cast<const RunEventArgs*>(record->args);
    Log().events.push_back(MacroEvent{n, a->cell, a->position});
  }
  return 0;
}

bool Texts() {
  // -1 means not tried yet. A failed load is remembered as 0 and not repeated, so later tests fail
  // at once too.
  static int loaded = -1;
  if (loaded < 0) {
    char dos[260];
    if (DosPathFromHost(VLX_BIN_DIR, dos, sizeof dos) == 0) TextFileProgramDirSet(dos);
    loaded = LoadMainTextFile("Z5WTXT1.RI") == 0 ? 1 : 0;
  }
  return loaded == 1;
}

}  // namespace

void MacroTest::SetUp() {
  ASSERT_TRUE(Texts());
  static const bool once = MemoryInit() == 0 && UndoInit() == 0 && NameDictInit() == 0;
  ASSERT_TRUE(once);
  ASSERT_EQ(ArithModeSelect(0), 0);
  ASSERT_EQ(ValueStackInit(), 0);
  CellStoreClearAll();
  CellStoreInit();
  EvalResultCacheClear();
  // One open file of every sheet, so that references and names are its own.
  static OpenFileRec file{};
  // The record is static because OpenFileList keeps pointing at it after SetUp returns.
  file.id = 0;
  file.lastSheet = 255;
  OpenFileList = &file;
  KeyboardTestReset();
  KeySourceInit(1, nullptr, nullptr);
  MacroRunStateReset();
  MacroModeSet(0);
  ASSERT_EQ(MacroKeywordsLoad(), 0);
  Log() = MacroLog{};
  g_macroErrors.errorBranch = g_macroErrors.errorCell = kNoAddress;
  HookDispatcherSet(Dispatch);
  HookBitsOr(kEventMacroStart, 2);
  HookBitsOr(kEventMacroEnd, 2);
}

void MacroTest::TearDown() {
  MacroRunStateReset();
  HookDispatcherSet(nullptr);
  OpenFileList = nullptr;
  EXPECT_EQ(VsDepth(), 0) << "the value stack is left as it was";
}

void MacroTest::Sheet(CellAddr first, const std::vector<std::string>& lines) {
  CellAddr a = first;
  for (const std::string& l : lines) {
    // A failed assertion leaves Sheet but not the calling test, which goes on with fewer cells.
    ASSERT_EQ(CellPutLabel(a, l.c_str(), '\''), 0) << l;
    ++a;
  }
}

void MacroTest::Name(const char* name, CellAddr start, CellAddr end) {
  const RangeDesc r{kRangeDescType, kRdBuilt, start, end};
  NameItemData* item = NameItemCreateRange(kRefRangeName, name, 0, &r);
  ASSERT_NE(item, nullptr);
  RefRetain(item, 1);   // the definition's own use, as the name commands keep it
}

std::vector<uint32_t> MacroTest::Run(int limit) {
  std::vector<uint32_t> keys;
  // A fetch may yield 0 when a keyword ran without typing a key, hence four fetches per wanted
  // key. The bound also ends a macro that loops without typing.
  for (int n = 0; n < limit * 4 && MacroRunning() && static_cast<int>(keys.size()) < limit; ++n)
    if (const uint32_t k = MacroKeyFetch(0)) keys.push_back(k);
  return keys;
}

long double MacroTest::Number(CellAddr a) {
  CellPushValueAt(a);
  long double v = 0;
  VsPopFloat10(&v);
  return v;
}

std::string MacroTest::Label(CellAddr a) {
  const char* t = MacroCellText(a);
  // A cell without text reads as an empty string.
  return t ? t : "";
}

int MacroTest::Count(uint16_t event) {
  int n = 0;
  for (const MacroEvent& e : Log().events) n += e.event == event;
  return n;
}
