// The edit commands in the started program: the macro keywords of the
// paste family, copy and cut, paste link, copy fill, move and copy; the
// requests they queue, what the clipboard task then makes of them, their
// refusals and their undo.
#include <gtest/gtest.h>
#include <win/dialogs.h>
#include <win/kernel.h>

#include <cstring>
#include <string>
#include <vector>

#include "attrstore.h"
#include "drawobj.h"
#include "objplace.h"
#include "sheetdisp.h"
#include "cellentry.h"
#include "cellstore.h"
#include "cellwrite.h"
#include "command.h"
#include "editcmds.h"
#include "error.h"
#include "exchange.h"
#include "exchange_fixture.h"
#include "macro_cells.h"
#include "macro.h"
#include "openfile.h"
#include "pointermove.h"
#include "shell.h"
#include "sheetedit.h"
#include "undo.h"
#include "valstack.h"
#include "view.h"

// The drawing layer's edit state, as a test sets it (0: as without the
// layer).
uint32_t g_layerState = 0;
// Supplies the layer's state to the program under test. The argument is ignored, so whatever index
// is asked for gets g_layerState.
uint32_t DrawLayerEditState(int) { return g_layerState; }

namespace {

// Bits of the edit state: whether the layer can cut its objects and whether it can copy them.
constexpr uint32_t kLayerCut = 1024, kLayerCopy = 2048;

// Returns the cell as it would be edited, so a label carries its prefix: "old" reads back as
// "'old". An empty cell gives an empty string.
std::string Contents(CellAddr a) {
  char buffer[600] = {};
  CellContentsText(buffer, a);
  return buffer;
}

// Chooses the kind of entry by the first character: "+A1*2" becomes a formula, "5" or "-5" a
// number, and anything else a label. An empty string would be stored as a label.
void Put(CellAddr a, const char* text) {
  if (text[0] == '+' || text[0] == '@') {
    uint16_t at = 0;
    ASSERT_EQ(CellPutFormulaText(a, text, &at), 0) << text;
  } else if ((text[0] >= '0' && text[0] <= '9') || text[0] == '-') {
    long double n = std::stold(text);
    // The number reaches the cell by way of the value stack: it is pushed here and
    // CellPutStackNumber stores the top of the stack.
    VsPushFloat10(&n);
    ASSERT_EQ(CellPutStackNumber(a), 0);
  } else {
    PutLabel(a, text);
  }
}

// Turns names into a range: "B3" is column 1, row 2, since both count from 0. Only one capital
// letter is read for the column, so Z is the last usable one. Without a second name the range is
// one cell.
RangeDesc R(const char* from, const char* to = nullptr) {
  auto parse = [](const char* t) {
    const unsigned column = unsigned(t[0] - 'A');
    const unsigned row = unsigned(std::atoi(t + 1) - 1);
    return Cell(column, row);
  };
  return Range(parse(from), parse(to ? to : from));
}

// Another program's copy: its link texts and its data in a format.
void OtherProgramCopies(uint16_t linkFormat, const std::string& texts, uint16_t dataFormat, const char* data) {
  // Opened without a window, so that the program's own frame does not become the owner when the
  // clipboard is emptied.
  ASSERT_TRUE(OpenClipboard(0));
  EmptyClipboard();
  // The clipboard takes memory only as a movable global block. Once SetClipboardData succeeds the
  // system owns the block, so it is not freed here.
  auto put = [](uint16_t format, const void* bytes, size_t n) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, n);
    std::memcpy(GlobalLock(h), bytes, n);
    GlobalUnlock(h);
    return SetClipboardData(format, h) != 0;
  };
  ASSERT_TRUE(put(linkFormat, texts.data(), texts.size()));
  // The extra byte carries the terminating zero of the text.
  ASSERT_TRUE(put(dataFormat, data, std::strlen(data) + 1));
  CloseClipboard();
  // The tests depend on this: with the program as owner, a paste link would treat the data as its
  // own copy.
  ASSERT_FALSE(ClipIsOwner());
}

// Commands in these tests mostly queue jobs; RunJobs then lets the clipboard task carry them out.
// A test can therefore look at a request through Queued before it runs, or at the cells
// afterwards.
class EditCommands : public ExchangeProgram {
 protected:
  void SetUp() override {
    ExchangeProgram::SetUp();
    SelectionListClear();
    // The clipboard store outlives the programs of a desktop: what an
    // earlier run of the same desktop name left there is not this test's.
    ASSERT_TRUE(OpenClipboard(g_frameHandles.frame));
    EmptyClipboard();
    CloseClipboard();
    CopyMarkReset();
  }
  void TearDown() override {
    SelectionListClear();
    ExchangeProgram::TearDown();
  }
  // A null target leaves rangeGiven unset, which makes the command find its own target from the
  // selection or the cell pointer.
  int Paste(uint16_t id, const RangeDesc* target, const char* format = nullptr, const char* second = nullptr) {
    EditCommandArgs a;
    if (target) {
      a.rangeGiven = true;
      a.range = *target;
    }
    a.text1 = format;
    a.text2 = second;
    return PasteCommand(id, &a);
  }
  // A code of -1 means no number argument at all, because 0 is itself a valid mode code. A null
  // range leaves the source to the selection.
  int CopyCut(uint16_t id, const RangeDesc* range, int code = -1) {
    EditCommandArgs a;
    if (range) {
      a.rangeGiven = true;
      a.range = *range;
    }
    if (code >= 0) {
      a.numberGiven = true;
      a.number = code;
    }
    return CopyCutCommand(id, &a);
  }
  // Copies the jobs, so the result can still be read after the queue has been cleared or run.
  std::vector<ExchangeJob> Queued() {
    std::vector<ExchangeJob> out;
    for (ExchangeJob* j = ExchangeJobHead(); j; j = j->next) out.push_back(*j);
    return out;
  }
};

TEST_F(EditCommands, CopyAndPasteByMacroKeepRelativeAndAbsoluteReferencesAndFormats) {
  Put(Cell(0, 0), "5");
  Put(Cell(0, 1), "7");
  Put(Cell(1, 0), "+A1*2");
  Put(Cell(1, 1), "+$A$1+A2");
  // Replaces the low seven bits of the attribute word with 0x12 and keeps the rest, giving a
  // format that differs from the default.
  const uint32_t formatted = (CellAttrWordResolved(Cell(0, 0)) & ~0x7Fu) | 0x12u;
  ASSERT_EQ(CellAttrSet(Cell(0, 0), formatted), 0);
  ASSERT_EQ(RunMacro("{EDIT-COPY A1..B2}"), 0);
  // The macro has only queued the copy; nothing is on the clipboard until the job runs.
  RunJobs();
  // The mark's mode is 1 after a copy, 2 after a cut and 0 when nothing is marked.
  EXPECT_EQ(CopyMarkRecord()->copyMode, 1);
  ASSERT_EQ(RunMacro("{EDIT-PASTE D5}"), 0);
  RunJobs();
  EXPECT_EQ(Contents(Cell(3, 4)), "5");
  EXPECT_EQ(Contents(Cell(3, 5)), "7");
  // A1..B2 landed on D5..E6, three columns right and four rows down, so A1 in the formula became
  // D5.
  EXPECT_EQ(Contents(Cell(4, 4)), "+D5*2") << "a relative reference follows the cells";
  EXPECT_EQ(Contents(Cell(4, 5)), "+$A$1+D6") << "an absolute one stays";
  EXPECT_EQ(CellAttrWordResolved(Cell(3, 4)), formatted) << "the format came along";
  EXPECT_EQ(Contents(Cell(0, 0)), "5") << "a copy leaves the source";
}

// Choice 0 pastes contents and format, 1 contents alone and 2 the format alone.
TEST_F(EditCommands, TheChosenPartsDecideWhetherContentsAndFormatsArePasted) {
  const uint32_t plain = CellAttrWordResolved(Cell(5, 5));
  const uint32_t formatted = (plain & ~0x7Fu) | 0x12u;
  const uint32_t other = (plain & ~0x7Fu) | 0x25u;
  Put(Cell(0, 0), "5");
  ASSERT_EQ(CellAttrSet(Cell(0, 0), formatted), 0);
  RangeDesc a1 = R("A1");
  ASSERT_EQ(CopyCut(kKwCopy, &a1), 0);
  RunJobs();
  struct Case {
    int choice;
    const char* contents;
    uint32_t format;
  } cases[] = {{0, "5", formatted}, {1, "5", other}, {2, "'kept", formatted}};
  unsigned row = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.choice);
    // Each case has a cell of its own, C11, C12 and C13, so an earlier paste cannot pass for a
    // later one.
    const CellAddr at = Cell(2, row++);
    Put(at, "kept");
    // The target starts with its own label and a third format, so a part that was not chosen shows
    // up as unchanged.
    ASSERT_EQ(CellAttrSet(at, other), 0);
    EditCommandArgs parts;
    parts.rangeGiven = true;
    MakeRangeDesc(&parts.range, at, at);
    parts.numberGiven = true;
    parts.number = c.choice;
    ASSERT_EQ(PastePartsCommand(&parts), 0);
    RunJobs();
    EXPECT_EQ(Contents(at), c.contents);
    EXPECT_EQ(CellAttrWordResolved(at), c.format);
  }
  {
    SCOPED_TRACE("a cut takes its format along");
    // The source still has its value and format, since the pastes above only copied it. The cut
    // then empties it.
    ASSERT_EQ(CopyCut(kKwCut, &a1), 0);
    RunJobs();
    RangeDesc to = R("E1");
    ASSERT_EQ(Paste(kKwPaste, &to), 0);
    RunJobs();
    EXPECT_EQ(Contents(Cell(4, 0)), "5");
    EXPECT_EQ(CellAttrWordResolved(Cell(4, 0)), formatted);
    EXPECT_EQ(Contents(Cell(0, 0)), "");
  }
}

// Copying A1..A3 one row down cell by cell would spread the 1 over the whole column; the expected
// 1, 2, 3 shows that the source is read before it is overwritten.
TEST_F(EditCommands, ACopyOntoItsOwnSourceReadsTheSourceAsItWas) {
  struct Case {
    const char* to;
    std::vector<std::pair<CellAddr, const char*>> want;
  } cases[] = {
      {"A2", {{Cell(0, 1), "1"}, {Cell(0, 2), "2"}, {Cell(0, 3), "3"}}},
      {"B1", {{Cell(1, 0), "1"}, {Cell(1, 1), "2"}, {Cell(1, 2), "3"}}},
      {"A1", {{Cell(0, 0), "1"}, {Cell(0, 2), "3"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.to);
    RangeDesc wipe = R("A1", "D10");
    // The cases share the same cells, so each begins from an emptied block.
    ASSERT_EQ(RangeClearByFlags(&wipe, kClearContents), 0);
    Put(Cell(0, 0), "1");
    Put(Cell(0, 1), "2");
    Put(Cell(0, 2), "3");
    EditCommandArgs a;
    a.rangeGiven = a.secondRangeGiven = true;
    // The first range argument is the target and the second the source, the reverse of the order
    // one might expect.
    a.range = R(c.to);
    a.secondRange = R("A1", "A3");
    ASSERT_EQ(CopyCommand(&a), 0);
    for (const auto& [cell, text] : c.want) EXPECT_EQ(Contents(cell), text);
  }
  {
    SCOPED_TRACE("a column repeated over columns beside it, one row down");
    RangeDesc wipe = R("A1", "D10");
    ASSERT_EQ(RangeClearByFlags(&wipe, kClearContents), 0);
    Put(Cell(0, 0), "1");
    Put(Cell(0, 1), "2");
    EditCommandArgs a;
    a.rangeGiven = a.secondRangeGiven = true;
    // The target is one row by three columns and the source two rows by one. The copy keeps the
    // source's height and fills A2..C3, writing over A2, which is also part of the source.
    a.range = R("A2", "C2");
    a.secondRange = R("A1", "A2");
    ASSERT_EQ(CopyCommand(&a), 0);
    for (unsigned col = 0; col < 3; ++col) {
      EXPECT_EQ(Contents(Cell(col, 1)), "1") << col;
      EXPECT_EQ(Contents(Cell(col, 2)), "2") << col;
    }
  }
}

TEST_F(EditCommands, CutAndPasteMoveTheCellsAndTheFormulasThatReferToThem) {
  Put(Cell(0, 0), "3");
  Put(Cell(2, 0), "+A1+1");
  ASSERT_EQ(RunMacro("{EDIT-CUT A1}"), 0);
  RunJobs();
  // The cell is emptied when the cut job runs, not when the paste follows, so the value exists
  // only on the clipboard in between.
  EXPECT_EQ(Contents(Cell(0, 0)), "") << "the cut cell is cleared once it is on the clipboard";
  EXPECT_EQ(CopyMarkRecord()->copyMode, 2);
  ASSERT_EQ(RunMacro("{EDIT-PASTE B4}"), 0);
  RunJobs();
  EXPECT_EQ(Contents(Cell(1, 3)), "3");
  EXPECT_EQ(Contents(Cell(2, 0)), "+B4+1") << "the reference moved with the cell";
  // A cut can be pasted as a move once; the mark is gone afterwards.
  EXPECT_EQ(CopyMarkRecord()->copyMode, 0);
}

TEST_F(EditCommands, APasteOntoAnotherSheetAndOverlappingItsSource) {
  ASSERT_EQ(SheetsInsert(0, 1, 1), 0);
  Put(Cell(0, 0), "1");
  Put(Cell(0, 1), "2");
  Put(Cell(0, 2), "+A1+A2");
  RangeDesc source = R("A1", "A3");
  ASSERT_EQ(CopyCut(kKwCopy, &source), 0);
  RunJobs();
  RangeDesc other = Range(Cell(2, 2, 1), Cell(2, 2, 1));
  ASSERT_EQ(Paste(kKwPaste, &other), 0);
  RunJobs();
  EXPECT_EQ(Contents(Cell(2, 2, 1)), "1");
  // From A3 on the first sheet to C5 on the second is two columns and two rows, so A1 and A2
  // became C3 and C4.
  EXPECT_EQ(Contents(Cell(2, 4, 1)), "+C3+C4");
  // One row down over itself: the copy reads the source as it was.
  RangeDesc down = R("A2");
  // The same copy is pasted a second time: unlike a cut, it stays available after the first paste.
  ASSERT_EQ(Paste(kKwPaste, &down), 0);
  RunJobs();
  EXPECT_EQ(Contents(Cell(0, 0)), "1");
  EXPECT_EQ(Contents(Cell(0, 1)), "1");
  EXPECT_EQ(Contents(Cell(0, 2)), "2");
  EXPECT_EQ(Contents(Cell(0, 3)), "+A2+A3");
}

// The paste words differ only in the two flag words they put into the job, clearFlags (high) and
// options (low); the target is the same for all.
TEST_F(EditCommands, ThePasteFamilysWordsModesAndTargets) {
  Put(Cell(0, 0), "1");
  RangeDesc a1 = R("A1");
  ASSERT_EQ(CopyCut(kKwCopy, &a1), 0);
  RunJobs();
  RangeDesc target = R("C3");
  struct Case {
    uint16_t id;
    uint16_t high, low;
  } cases[] = {{kKwPaste, 0, 7}, {kKwPasteAny, 7, 23}, {kKwPasteFormat, 263, 263}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    // The queue is emptied first so that the size check sees only this word's job.
    ExchangeJobsClear();
    ASSERT_EQ(Paste(c.id, &target), 0);
    const auto jobs = Queued();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].clearFlags, c.high);
    EXPECT_EQ(jobs[0].options, c.low);
    EXPECT_TRUE(jobs[0].range.start == target.start);
  }
  ExchangeJobsClear();
  {
    SCOPED_TRACE("without a target the file paste starts at the first cell of the file");
    // The pointer is moved away from A1, so that a start at A1 cannot come from the pointer.
    ASSERT_EQ(CellPointerGoTo(Cell(4, 4)), 0);
    ASSERT_EQ(Paste(kKwPasteFile, nullptr), 0);
    const auto jobs = Queued();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_TRUE(jobs[0].range.start == Cell(0, 0));
    // Here extra is 1, while the paste that falls back to the pointer's cell below has 0.
    EXPECT_EQ(jobs[0].extra, 1);
  }
  ExchangeJobsClear();
  {
    SCOPED_TRACE("a selection on a sheet not shown: the pointer's cell, target not given");
    ASSERT_EQ(SheetsInsert(0, 1, 1), 0);
    RangeDesc elsewhere = Range(Cell(1, 1, 1), Cell(2, 2, 1));
    ASSERT_TRUE(SelectionRangeAdd(&elsewhere));
    ASSERT_EQ(CellPointerGoTo(Cell(3, 3)), 0);
    RangeDesc got;
    // The result 1 goes with the fallback: the selected range lies on the second sheet, so the
    // pointer's cell D4 is used as a one-cell target.
    EXPECT_EQ(PasteTargetFromSelection(kPasteModePlain, &got), 1);
    EXPECT_TRUE(got.start == Cell(3, 3) && got.end == Cell(3, 3));
    ASSERT_EQ(Paste(kKwPaste, nullptr), 0);
    const auto jobs = Queued();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_TRUE(jobs[0].range.start == Cell(3, 3));
    EXPECT_EQ(jobs[0].extra, 0);
  }
}

TEST_F(EditCommands, ASealedTargetKeepsOnlyTheWordsThatLeaveItsFormatsAlone) {
  Put(Cell(0, 0), "1");
  RangeDesc a1 = R("A1");
  ASSERT_EQ(CopyCut(kKwCopy, &a1), 0);
  RunJobs();
  // The copy is taken before sealing; only the pastes below meet the sealed file.
  ASSERT_EQ(FileSetSealed(0, 1, "pw", 0), 0);
  RangeDesc target = R("C3");
  ASSERT_EQ(Paste(kKwPasteAny, &target), 0);
  auto jobs = Queued();
  ASSERT_EQ(jobs.size(), 1u);
  // Bits 1 and 2 are the values 2 and 4, so 7 becomes 1. In the options 23 is 16 + 4 + 2 + 1,
  // which also leaves 1.
  EXPECT_EQ(jobs[0].clearFlags, 1) << "7 less bits 1 and 2";
  EXPECT_EQ(jobs[0].options, 1) << "23 less bits 1, 2 and 4";
  ExchangeJobsClear();
  EditCommandArgs parts;
  parts.rangeGiven = true;
  parts.range = target;
  // Without a number the command is free to reduce what it pastes, so it succeeds with the format
  // bits taken out. Once a choice is given it is refused instead of reduced, as the next calls
  // show.
  EXPECT_EQ(PastePartsCommand(&parts), 0);
  jobs = Queued();
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].clearFlags, 1);
  EXPECT_EQ(jobs[0].options, 9);
  ExchangeJobsClear();
  parts.numberGiven = true;
  parts.number = 3;
  EXPECT_EQ(PastePartsCommand(&parts), 9361) << "the chosen parts would change the sealed file";
  parts.number = 1;
  EXPECT_EQ(PastePartsCommand(&parts), 0) << "contents alone are taken";
  ExchangeJobsClear();
  // Unsealed with the same password, leaving the file as the test found it.
  ASSERT_EQ(FileSetSealed(0, 0, "pw", 0), 0);
}

TEST_F(EditCommands, PastePartsByChoice) {
  Put(Cell(0, 0), "1");
  RangeDesc a1 = R("A1");
  EditCommandArgs parts;
  parts.rangeGiven = true;
  parts.range = R("B2");
  // SetUp emptied the clipboard, so there is nothing to take parts from.
  EXPECT_EQ(PastePartsCommand(&parts), 9547) << "nothing of the program's own is on the clipboard";
  ASSERT_EQ(CopyCut(kKwCopy, &a1), 0);
  RunJobs();
  // Indexed by choice, each pair giving clearFlags and options. Choices 3 to 6 clear the same
  // parts, 7, and differ in the added option bits: 39 is 7 + 32, 23 is 7 + 16 and 31 is 7 + 16 +
  // 8.
  const uint16_t want[][2] = {{7, 7}, {1, 1}, {6, 6}, {7, 39}, {7, 23}, {7, 31}, {7, 31}};
  parts.numberGiven = true;
  for (int choice = 0; choice < 7; ++choice) {
    SCOPED_TRACE(choice);
    ExchangeJobsClear();
    parts.number = choice;
    ASSERT_EQ(PastePartsCommand(&parts), 0);
    const auto jobs = Queued();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].clearFlags, want[choice][0]);
    EXPECT_EQ(jobs[0].options, want[choice][1]);
  }
  ExchangeJobsClear();
  // The macro gives the target first and the choice after the semicolon.
  ASSERT_EQ(RunMacro("{EDIT-PASTE-PARTS B2;1}"), 0);
  RunJobs();
  EXPECT_EQ(Contents(Cell(1, 1)), "1");
}

TEST_F(EditCommands, TheLinkFormatNeedsAFileNameThatIsNotAStar) {
  RangeDesc target = R("B2");
  // The format alone is not enough: the missing name is reported as a missing argument.
  EXPECT_EQ(Paste(kKwPaste, &target, "FileLink"), 9297);
  // The lower-case spelling still reaches the check of the name, so the format word is matched
  // without regard to case.
  EXPECT_EQ(Paste(kKwPaste, &target, "filelink", "*"), 9304);
  EXPECT_TRUE(ExchangeJobsEmpty());
  // The clipboard is empty here and the request is still accepted, because this format names its
  // source by file.
  ASSERT_EQ(Paste(kKwPaste, &target, "FileLink", "BUDGET.VW3"), 0);
  auto jobs = Queued();
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].kind, 7) << "the plain paste of another file";
  ExchangeJobsClear();
  ASSERT_EQ(Paste(kKwPasteAny, &target, "FileLink", "BUDGET.VW3"), 0);
  jobs = Queued();
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].kind, 8);
  ExchangeJobsClear();
}

TEST_F(EditCommands, PasteRefusals) {
  RangeDesc target = R("B2");
  EXPECT_EQ(Paste(kKwPaste, &target), 9549) << "an empty clipboard";
  // A paste that would run past the last row of the sheet.
  Put(Cell(0, 0), "1");
  Put(Cell(0, 1), "2");
  Put(Cell(0, 2), "3");
  RangeDesc source = R("A1", "A3");
  ASSERT_EQ(CopyCut(kKwCopy, &source), 0);
  RunJobs();
  // Three rows starting at row index 8190 would reach index 8192, one past the end of the sheet.
  RangeDesc last = Range(Cell(0, 8190), Cell(0, 8190));
  // Queuing succeeds, because the size of the data is met only when the job runs; the error then
  // comes from RunJobs.
  ASSERT_EQ(Paste(kKwPaste, &last), 0);
  RunJobs();
  EXPECT_EQ(ErrorNewest(), 9478);
  EXPECT_EQ(Contents(Cell(0, 8190)), "") << "nothing of it was pasted";
  // Protected cells take no paste.
  ASSERT_EQ(SheetDefaultAttrSet(0, SheetDefaultAttrGet(0) | kAttrProtected), 0);
  // Both are needed for a refusal: the protected attribute on the cells and protection switched on
  // for the sheet.
  ASSERT_EQ(SheetSetProtection(0, 1), 0);
  // Clears the 9478 left by the paste above, so the next check sees only a new error.
  SetError(0);
  RangeDesc locked = R("D4");
  const int e = Paste(kKwPaste, &locked);
  RunJobs();
  // Either place may refuse the paste, the command or the job; what matters is that one does and
  // that the cell stays empty.
  EXPECT_TRUE(e != 0 || ErrorNewest() != 0);
  EXPECT_EQ(Contents(Cell(3, 3)), "");
  ASSERT_EQ(SheetSetProtection(0, 0), 0);
}

TEST_F(EditCommands, CopyAndCutRequests) {
  Put(Cell(0, 0), "1");
  RangeDesc a1 = R("A1");
  EditCommandArgs bad;
  bad.rangeGiven = true;
  bad.range = a1;
  bad.numberGiven = true;
  bad.number = 5;
  EXPECT_EQ(CopyCutCommand(kKwCopyMode, &bad), 9551);
  // Code 3 is accepted without an error but queues nothing, whereas 5 is refused as out of range.
  bad.number = 3;
  EXPECT_EQ(CopyCutCommand(kKwCopyMode, &bad), 0);
  EXPECT_TRUE(ExchangeJobsEmpty()) << "mode code 3 does nothing";
  {
    SCOPED_TRACE("cutting a three-range selection queues three cuts");
    for (const char* at : {"A1", "C3", "E5"}) {
      RangeDesc r = R(at);
      ASSERT_TRUE(SelectionRangeAdd(&r));
    }
    // With no range argument the cut works from the selection, one job per range and in the order
    // in which they were added.
    ASSERT_EQ(CopyCut(kKwCut, nullptr), 0);
    const auto jobs = Queued();
    ASSERT_EQ(jobs.size(), 3u);
    const char* at[] = {"A1", "C3", "E5"};
    for (size_t i = 0; i < jobs.size(); ++i) {
      EXPECT_EQ(jobs[i].kind, kJobCopy);
      EXPECT_EQ(jobs[i].copyMode, 2);
      EXPECT_EQ(jobs[i].clearFlags, kClearContents | kClearFormats | kClearFrames | kClearProtection);
      EXPECT_TRUE(jobs[i].range.start == R(at[i]).start);
    }
    ExchangeJobsClear();
    SelectionListClear();
  }
  {
    SCOPED_TRACE("protected cells are copied but not cut");
    ASSERT_EQ(SheetDefaultAttrSet(0, SheetDefaultAttrGet(0) | kAttrProtected), 0);
    ASSERT_EQ(SheetSetProtection(0, 1), 0);
    // The cut is refused at the command, before a job exists, so the clipboard is not touched
    // either.
    EXPECT_EQ(CopyCut(kKwCut, &a1), 9466);
    EXPECT_TRUE(ExchangeJobsEmpty());
    EXPECT_EQ(CopyCut(kKwCopy, &a1), 0);
    RunJobs();
    EXPECT_EQ(CopyMarkRecord()->copyMode, 1);
    EXPECT_EQ(Contents(Cell(0, 0)), "1");
    ASSERT_EQ(SheetSetProtection(0, 0), 0);
  }
}

TEST_F(EditCommands, ADrawnSelectionIsCopiedOnlyByTheCommandWithTheModeArgument) {
  Put(Cell(0, 0), "1");
  ASSERT_NE(SelectedObject(), nullptr);
  // The rest relies on the started program having a drawn object selected; these two checks stop
  // the test if it has not.
  ASSERT_EQ(DrawSelectionKind(0), 2);
  // The layer state is still 0 here. With the copy bit set below, the same call succeeds.
  EXPECT_EQ(CopyCut(kKwCopyMode, nullptr, 0), 9466) << "a layer that cannot copy its objects";
  g_layerState = kLayerCut | kLayerCopy;
  // The plain words are refused even though the layer now allows both; without a range they do not
  // act on drawn objects.
  EXPECT_EQ(CopyCut(kKwCopy, nullptr), 9466);
  EXPECT_EQ(CopyCut(kKwCut, nullptr), 9466);
  EXPECT_TRUE(ExchangeJobsEmpty());
  ASSERT_EQ(CopyCut(kKwCopyMode, nullptr, 0), 0);
  auto jobs = Queued();
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].selectionKind, kSelObjects) << "the objects are copied";
  ExchangeJobsClear();
  {
    SCOPED_TRACE("with a range argument the cells are copied, not the objects");
    RangeDesc a1 = R("A1");
    ASSERT_EQ(CopyCut(kKwCopy, &a1), 0);
    jobs = Queued();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].selectionKind, kSelRange);
    ExchangeJobsClear();
  }
  {
    SCOPED_TRACE("the first picture format offered for drawn objects");
    // The explicit length keeps the zeros inside the text. The picture data is only a placeholder,
    // since the test asks which formats are offered and never draws one.
    ASSERT_NO_FATAL_FAILURE(OtherProgramCopies(g_exchangeFormats.link, std::string("A\0B\0C\0\0", 8), kCfDib, "x"));
    const auto offered = ClipFormatsForKind(kSelObjects, kPasteList);
    ASSERT_FALSE(offered.empty());
    for (const ClipFormatReg* r : offered) EXPECT_TRUE(r->flags & kClipPicture);
    EXPECT_EQ(offered[0]->format, kCfDib);
  }
  // The state is a global that the fixture does not reset, so it would otherwise reach the
  // following tests.
  g_layerState = 0;
  CurrentDisplayRecordSet(nullptr);
}

TEST_F(EditCommands, PasteLinkOntoTheOwnCopyWritesLinkFormulas) {
  Put(Cell(0, 0), "4");
  Put(Cell(0, 1), "6");
  RangeDesc source = R("A1", "A2");
  ASSERT_EQ(CopyCut(kKwCopy, &source), 0);
  RunJobs();
  // The formulas are there as soon as the macro returns: linking to the program's own copy needs
  // no job.
  ASSERT_EQ(RunMacro("{EDIT-PASTE-LINK C1}"), 0);
  // The references are absolute, so a link keeps its source when the linking cell is copied
  // elsewhere.
  EXPECT_EQ(Contents(Cell(2, 0)), "+$A$1");
  EXPECT_EQ(Contents(Cell(2, 1)), "+$A$2");
}

TEST_F(EditCommands, PasteLinkFromAnotherProgramEntersALinkFormula) {
  // Three texts, application, topic and item, each ended by a zero. sizeof also counts the
  // literal's own final zero, which closes the list.
  static const char kTexts[] = "OTHERAPP\0Sheet1\0R1C1:R2C1\0";
  const std::string texts(kTexts, sizeof kTexts);
  ASSERT_NO_FATAL_FAILURE(OtherProgramCopies(g_exchangeFormats.link, texts, kCfText, "1\r\n2\r\n"));
  EXPECT_TRUE(EditCommandsAvailable() & kEditPasteLinkOther);
  SetError(0);
  ASSERT_EQ(RunMacro("{EDIT-PASTE-LINK B2..B3}"), 0);
  // The numbers 2,1 are the size of the target B2..B3, two rows by one column.
  EXPECT_EQ(Contents(Cell(1, 1)), "@DDELINK(\"OTHERAPP\",\"Sheet1\",\"R1C1:R2C1\",\"Text\",2,1,1)");
  {
    SCOPED_TRACE("a format the clipboard does not offer");
    EditCommandArgs a;
    a.rangeGiven = true;
    a.range = R("D2");
    a.text1 = "Picture";
    // Both a name for a format that is absent and a name that means nothing give the same error,
    // and the cell stays empty.
    EXPECT_EQ(PasteLinkCommand(&a), 9548);
    a.text1 = "NoSuchFormat";
    EXPECT_EQ(PasteLinkCommand(&a), 9548);
    EXPECT_EQ(Contents(Cell(3, 1)), "");
  }
  {
    SCOPED_TRACE("link texts that name this program are no outside link");
    // The layout is the same as above; only the application name decides that this is refused.
    static const char kOwn[] = "VLXWorksheet\0Untitled\0A1\0";
    const std::string own(kOwn, sizeof kOwn);
    ASSERT_NO_FATAL_FAILURE(OtherProgramCopies(g_exchangeFormats.link, own, kCfText, "1"));
    EditCommandArgs a;
    a.rangeGiven = true;
    a.range = R("E2");
    EXPECT_EQ(PasteLinkCommand(&a), 9555);
    EXPECT_EQ(Contents(Cell(4, 1)), "");
  }
  {
    SCOPED_TRACE("link texts cut short are refused");
    // The 14 bytes hold "OTHERAPP", a shortened topic and their two zeros, so the third text is
    // missing altogether.
    const std::string cut("OTHERAPP\0Shee", 14);
    ASSERT_NO_FATAL_FAILURE(OtherProgramCopies(g_exchangeFormats.link, cut, kCfText, "1"));
    EditCommandArgs a;
    a.rangeGiven = true;
    a.range = R("F2");
    EXPECT_EQ(PasteLinkCommand(&a), 9555);
    EXPECT_EQ(Contents(Cell(5, 1)), "");
  }
}

TEST_F(EditCommands, PasteLinkWithNothingToLinkReportsThroughTheClipboardTask) {
  EditCommandArgs a;
  a.rangeGiven = true;
  a.range = R("C1");
  SetError(0);
  // The command queues a job in place of the link and reports success; the failure appears as the
  // newest error only after the job has run.
  EXPECT_EQ(PasteLinkCommand(&a), 0) << "the error is not the command's";
  ASSERT_FALSE(ExchangeJobsEmpty());
  RunJobs();
  EXPECT_EQ(ErrorNewest(), 9555);
}

TEST_F(EditCommands, ALinkFormulaNamesTheLinkAndTheTargetsSize) {
  RangeDesc one = R("B2");
  // For a single cell with the "Text" format, neither the format nor the size is written into the
  // formula.
  ASSERT_EQ(LinkFormulaEnter("APP", "Topic", "R1C1", "Text", nullptr, &one, 1), 0);
  EXPECT_EQ(Contents(Cell(1, 1)), "@DDELINK(\"APP\",\"Topic\",\"R1C1\")");
  // B4..C6 is three rows by two columns, hence the 3,2 in the formula.
  RangeDesc block = Range(Cell(1, 3), Cell(2, 5));
  ASSERT_EQ(LinkFormulaEnter("APP", "Topic", "R1C1:R3C2", "Text", nullptr, &block, 1), 0);
  EXPECT_EQ(Contents(Cell(1, 3)), "@DDELINK(\"APP\",\"Topic\",\"R1C1:R3C2\",\"Text\",3,2,1)");
  const std::string longItem(600, 'x');
  ASSERT_EQ(LinkFormulaEnter("APP", "Topic", longItem.c_str(), "Text", nullptr, &block, 1), 0);
  const std::string cut = Contents(Cell(1, 3));
  // A 600-character item cannot fit, so the formula is shortened to at most 510 characters. The
  // closing size arguments would have come after the item and are dropped.
  EXPECT_LE(cut.size(), 510u);
  EXPECT_EQ(cut.find(",3,2,1"), std::string::npos) << "the size is left out of a cut formula";
}

TEST_F(EditCommands, CopyFillInEachDirection) {
  struct Case {
    int direction;
    const char* from;
    const char* to;
    const char* source;     // the cell copied
    const char* changed;    // a cell that gets it
  } cases[] = {
      {0, "A1", "C1", "C1", "A1"}, {1, "A1", "C1", "A1", "C1"},
      {2, "A1", "A3", "A3", "A1"}, {3, "A1", "A10", "A1", "A10"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.direction);
    RangeDesc whole = R(c.from, c.to);
    // A copy is cleared, because the call takes a pointer it could write through and whole is
    // needed unchanged for the fill.
    RangeDesc clear = whole;
    ASSERT_EQ(RangeClearByFlags(&clear, kClearContents), 0);
    Put(R(c.source).start, "9");
    ASSERT_EQ(CopyFillRange(&whole, c.direction), 0);
    EXPECT_EQ(Contents(R(c.changed).start), "9");
  }
  {
    SCOPED_TRACE("direction 3 over rows 1-10: row 1 into rows 2-10");
    RangeDesc clear = R("A1", "B10");
    ASSERT_EQ(RangeClearByFlags(&clear, kClearContents), 0);
    Put(Cell(0, 0), "1");
    Put(Cell(1, 0), "+A1*2");
    ASSERT_EQ(RunMacro("{EDIT-COPY-FILL 3;A1..B10}"), 0);
    for (unsigned r = 1; r < 10; ++r) {
      EXPECT_EQ(Contents(Cell(0, r)), "1");
      // Row index r is row r + 1 in a formula: the cell at index 1 holds "+A2*2", so the relative
      // reference is adjusted for each row.
      EXPECT_EQ(Contents(Cell(1, r)), "+A" + std::to_string(r + 1) + "*2");
    }
  }
  {
    SCOPED_TRACE("a one-row range is left alone");
    Put(Cell(5, 0), "7");
    // Filling down needs a row below the first; with none the call succeeds and changes nothing.
    RangeDesc row = R("F1", "H1");
    EXPECT_EQ(CopyFillRange(&row, 3), 0);
    EXPECT_EQ(Contents(Cell(6, 0)), "");
  }
  {
    SCOPED_TRACE("the last sheet over the others");
    ASSERT_EQ(SheetsInsert(0, 2, 1), 0);
    Put(Cell(9, 0, 2), "5");
    // The range spans three sheets at J1, and direction 4 takes the one with the highest index as
    // the source.
    RangeDesc sheets = Range(Cell(9, 0, 0), Cell(9, 0, 2));
    ASSERT_EQ(CopyFillRange(&sheets, 4), 0);
    EXPECT_EQ(Contents(Cell(9, 0, 0)), "5");
    EXPECT_EQ(Contents(Cell(9, 0, 1)), "5");
  }
  RangeDesc any = R("A1");
  // Direction 6 is outside the accepted values and is refused before the range matters.
  EXPECT_EQ(CopyFillRange(&any, 6), 9298);
}

TEST_F(EditCommands, MoveAndCopyTakeTheSourceFromTheArgumentTheSelectionOrThePointer) {
  Put(Cell(0, 0), "1");
  Put(Cell(0, 1), "2");
  ASSERT_EQ(RunMacro("{EDIT-QUICK-COPY C1;A1..A2}"), 0);
  EXPECT_EQ(Contents(Cell(2, 0)), "1");
  EXPECT_EQ(Contents(Cell(2, 1)), "2");
  RangeDesc sel = R("A2");
  ASSERT_TRUE(SelectionRangeAdd(&sel));
  // With no source argument the selection is used: A2 holds 2, while the pointer's fallback below
  // gives the 1 from A1.
  ASSERT_EQ(RunMacro("{EDIT-QUICK-COPY E1}"), 0);
  EXPECT_EQ(Contents(Cell(4, 0)), "2") << "the selection's first range";
  // The selection takes precedence over the pointer, so it has to be emptied before the pointer's
  // cell can be the source.
  SelectionListClear();
  ASSERT_EQ(CellPointerGoTo(Cell(0, 0)), 0);
  ASSERT_EQ(RunMacro("{EDIT-QUICK-COPY F1}"), 0);
  EXPECT_EQ(Contents(Cell(5, 0)), "1") << "the cell pointer's cell";
  Put(Cell(3, 5), "+A1");
  ASSERT_EQ(RunMacro("{EDIT-MOVE G7;A1}"), 0);
  // The move also empties A1 and rewrites the formula in D6, which the two checks after this one
  // cover.
  EXPECT_EQ(Contents(Cell(6, 6)), "1");
  EXPECT_EQ(Contents(Cell(0, 0)), "");
  EXPECT_EQ(Contents(Cell(3, 5)), "+G7") << "the formula follows the moved cell";
  ASSERT_EQ(RunMacro("{EDIT-QUICK-MOVE H7;G7}"), 0);
  EXPECT_EQ(Contents(Cell(7, 6)), "1");
  EditCommandArgs none;
  // The source can be worked out, but the target never is: without it the command stops with the
  // missing-argument error.
  EXPECT_EQ(MoveCommand(&none), 9297) << "the target is needed";
}

TEST_F(EditCommands, MoveCopyAndCopyFillAreUndone) {
  Put(Cell(0, 0), "1");
  Put(Cell(2, 0), "old");
  // Enabled after the cells are filled, so that the fixture values are the state an undo returns
  // to.
  ASSERT_EQ(UndoEnable(), 0);
  // All three put the 1 from A1 into C1 over "old", so the same checks fit each of them. They
  // capture nothing, which lets them be plain function pointers.
  struct Case {
    const char* name;
    int (*run)();
  } cases[] = {
      {"copy", [] {
         EditCommandArgs a;
         a.rangeGiven = a.secondRangeGiven = true;
         a.range = R("C1");
         a.secondRange = R("A1");
         return CopyCommand(&a);
       }},
      {"move", [] {
         EditCommandArgs a;
         a.rangeGiven = a.secondRangeGiven = true;
         a.range = R("C1");
         a.secondRange = R("A1");
         return MoveCommand(&a);
       }},
      {"copy fill", [] {
         RangeDesc r = R("A1", "C1");
         return CopyFillRange(&r, 1);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts a new undo step for each case. The undo at the end of one case also restores the
    // cells the next one starts from.
    UndoBeginCommand();
    ASSERT_EQ(c.run(), 0);
    EXPECT_EQ(Contents(Cell(2, 0)), "1");
    ASSERT_EQ(UndoPerform(), 0);
    EXPECT_EQ(Contents(Cell(2, 0)), "'old");
    // For the move this shows that the emptied source comes back as well, not only the overwritten
    // target.
    EXPECT_EQ(Contents(Cell(0, 0)), "1");
  }
}

TEST_F(EditCommands, AClipboardPasteIsUndoneAsOneStep) {
  Put(Cell(0, 0), "1");
  Put(Cell(0, 1), "2");
  Put(Cell(3, 0), "old");
  RangeDesc source = R("A1", "A2");
  ASSERT_EQ(CopyCut(kKwCopy, &source), 0);
  RunJobs();
  ASSERT_EQ(UndoEnable(), 0);
  // The step is opened before the paste is queued, and what the job writes later still belongs to
  // it. One undo therefore restores both D1 and D2.
  UndoBeginCommand();
  RangeDesc target = R("D1");
  ASSERT_EQ(Paste(kKwPaste, &target), 0);
  RunJobs();
  ASSERT_EQ(Contents(Cell(3, 0)), "1");
  ASSERT_EQ(Contents(Cell(3, 1)), "2");
  ASSERT_EQ(UndoPerform(), 0);
  EXPECT_EQ(Contents(Cell(3, 0)), "'old");
  EXPECT_EQ(Contents(Cell(3, 1)), "");
}

TEST_F(EditCommands, AddinsPasteThroughHostService703) {
  Put(Cell(0, 0), "8");
  RangeDesc a1 = R("A1");
  ASSERT_EQ(CopyCut(kKwCopy, &a1), 0);
  RunJobs();
  RangeDesc target = R("B5");
  // The arguments 7 and 23 are the flag words that kKwPasteAny puts into its job, here given
  // directly by the caller.
  ASSERT_EQ(PasteLinkService(&target, kPasteModeSpecial, 7, 23, 1, nullptr, nullptr), 0);
  const auto jobs = Queued();
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_TRUE(jobs[0].range.start == target.start);
  RunJobs();
  EXPECT_EQ(Contents(Cell(1, 4)), "8");
  // The service applies the same check of the file name as the paste words do.
  EXPECT_EQ(PasteLinkService(&target, 0, 0, 7, 1, "FileLink", "*"), 9304);
}

}  // namespace
