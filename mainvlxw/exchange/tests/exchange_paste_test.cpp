// Paste in the started program: the program's own copy copied or moved
// directly, the native data read when the copy no longer stands, another
// program's worksheet data read through its format, the limits, and the
// picture, worksheet-data and graph formats' routines.
#include <sys/stat.h>
#include <unistd.h>
#include <win/dos.h>
#include <win/dialogs.h>
#include <win/kernel.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "attrstore.h"
#include "cellentry.h"
#include "cellwrite.h"
#include "drawobj.h"
#include "events.h"
#include "fileopen.h"
#include "openfile.h"
#include "pathobj.h"
#include "wkssave.h"
#include "sheetdisp.h"
#include "exchange_fixture.h"
#include "ritext.h"
#include "shell.h"
#include "valstack.h"

namespace {

constexpr uint16_t kLowAll = 31, kHighAll = 7;

int g_subBlocks = 0;
int countingDispatcher(EventRecord* r) {
  if (r->block->event == 690 && r->block->phase == 0) ++g_subBlocks;
  return r->block->phase ? r->block->value : 0;
}

std::string Text(CellAddr a) {
  char buffer[600] = {};
  CellContentsText(buffer, a);
  return buffer;
}

void PutNumber(CellAddr a, long v) {
  VsPushLong(int32_t(v));
  ASSERT_EQ(CellPutStackNumber(a), 0);
}

void PutFormula(CellAddr a, const char* text) {
  uint16_t at = 0;
  ASSERT_EQ(CellPutFormulaText(a, text, &at), 0);
}

// An exchange block of the given sub-blocks, as the writer makes them.
std::string Block(std::initializer_list<std::pair<uint16_t, std::string>> parts) {
  std::string b;
  size_t i = 0;
  for (const auto& [code, data] : parts) {
    const uint32_t n = uint32_t(data.size());
    const uint16_t last = ++i == parts.size() ? 1 : 0;
    b.append(reinterpret_cast<const char*>(&code), 2);
    b.append(reinterpret_cast<const char*>(&n), 4);
    b.append(reinterpret_cast<const char*>(&last), 2);
    b += data;
  }
  return b;
}

std::string SourceRef(CellAddr s, CellAddr e, const char* path) {
  std::string r(reinterpret_cast<const char*>(&s), 4);
  r.append(reinterpret_cast<const char*>(&e), 4);
  r += path;
  r += '\0';
  return r;
}

std::string Record(uint16_t type, const std::string& data) {
  const uint16_t n = uint16_t(data.size());
  std::string r(reinterpret_cast<const char*>(&type), 2);
  r.append(reinterpret_cast<const char*>(&n), 2);
  return r + data;
}

// The sub-blocks an accept routine wrote, in order.
std::vector<std::pair<uint16_t, std::string>> Written() {
  std::vector<std::pair<uint16_t, std::string>> out;
  const uint16_t h = ExchangeWriterHandle();
  if (h == 0) return out;
  const auto* p = static_cast<const uint8_t*>(GlobalLock(h));
  const uint32_t size = GlobalSize(h);
  for (uint32_t at = 0; p && at + 8 <= size;) {
    uint16_t code, last;
    uint32_t n;
    std::memcpy(&code, p + at, 2);
    std::memcpy(&n, p + at + 2, 4);
    std::memcpy(&last, p + at + 6, 2);
    if (n > size - at - 8) break;
    if (code) out.emplace_back(code, std::string(reinterpret_cast<const char*>(p + at + 8), n));
    at += 8 + n;
    if (last) break;
  }
  GlobalUnlock(h);
  return out;
}

void* wBegin(uint16_t c, uint32_t n) { return ExchangeBlockBegin(c, n); }
void* wGrow(uint16_t c, uint32_t n) { return ExchangeBlockGrow(c, n); }
int wKeep(uint16_t c) { return ExchangeBlockEnd(c, 1); }
int wDrop(uint16_t c) { return ExchangeBlockEnd(c, 0); }

AcceptContext Accepting(const std::string& data, const RangeDesc* target) {
  ExchangeWriterReset();
  return AcceptContext{target, {wBegin, wGrow, wKeep, wDrop},
                       reinterpret_cast<const uint8_t*>(data.data()), nullptr, uint32_t(data.size()), 0};
}

void DropWritten() {
  if (uint16_t h = ExchangeWriterHandle()) GlobalFree(h);
  ExchangeWriterReset();
}

// What a render routine made of a block, as bytes.
int Render(ClipFormatRoutine routine, uint16_t format, const std::string& block, std::string* out) {
  MemoryOps ops;
  MemoryOpsPlain(&ops);
  RenderContext c{nullptr, &ops, reinterpret_cast<const uint8_t*>(block.data()), uint32_t(block.size()), 0};
  const int r = routine(&c, format);
  out->clear();
  if (c.produced) {
    const char* p = static_cast<const char*>(GlobalLock(c.produced));
    out->assign(p, GlobalSize(c.produced));
    GlobalUnlock(c.produced);
    GlobalFree(c.produced);
  }
  ops.free(&ops);
  return r;
}

uint16_t FormatNamed(const char* name) {
  uint16_t f = 0;
  EXPECT_EQ(ClipFormatByName(name, &f, kPasteList), 0) << name;
  return f;
}

class Paste : public ExchangeProgram {
 protected:
  void SetUp() override {
    ExchangeProgram::SetUp();
    g_subBlocks = 0;
    HookDispatcherSet(countingDispatcher);
    HookBitsOr(690, 3);
  }
  void TearDown() override {
    HookDispatcherSet(nullptr);
    ExchangeWriterReset();
    ExchangeProgram::TearDown();
  }
  int Copy(const RangeDesc& r, uint16_t clearFlags = 0) {
    ClipRequest q{};
    q.explicitRange = 1;
    q.clearFlags = clearFlags;
    q.range = r;
    const int e = ClipRequestQueue(&q);
    RunJobs();
    return e;
  }
  // The request and its job, the job's answer as the paste step gave it.
  int PasteAt(CellAddr at, const char* format = nullptr, uint16_t low = kLowAll, uint16_t high = kHighAll) {
    ClipRequest q{};
    q.explicitRange = 1;
    q.mode = 1;
    q.options = low;
    q.clearFlags = high;
    q.formatName = format;
    q.range = Range(at, at);
    if (int e = ClipRequestQueue(&q)) return e;
    ExchangeJob* job = ExchangeJobHead();
    EXPECT_NE(job, nullptr);
    if (job == nullptr) return -1;
    EXPECT_EQ(job->kind, kJobPaste);
    const int r = PasteJobRun(job);
    ExchangeJobDrop(job);
    return r;
  }
};

TEST_F(Paste, AnIntactCopyIsCopiedDirectlyAChangedOneFromItsNativeData) {
  PutLabel(Cell(0, 0), "a");
  PutNumber(Cell(1, 0), 7);
  PutFormula(Cell(1, 1), "+A1");
  ASSERT_EQ(Copy(Range(Cell(0, 0), Cell(1, 1))), 0);
  ASSERT_TRUE(CopyMarkRecord()->flags & kMarkCopy);
  // D4 takes the copy straight from the cells: no clipboard data is read.
  ASSERT_EQ(PasteAt(Cell(3, 3)), 0);
  EXPECT_EQ(g_subBlocks, 0);
  EXPECT_EQ(Text(Cell(3, 3)), "'a");
  EXPECT_EQ(Text(Cell(4, 3)), "7");
  EXPECT_EQ(Text(Cell(4, 4)), "+D4");
  EXPECT_TRUE(CopyMarkRecord()->flags & kMarkCopy);  // a copy's mark survives its paste
  // A change inside the copied range: the copy no longer stands, so the
  // paste reads what was copied from the native data; the source keeps
  // its change.
  PutLabel(Cell(0, 0), "changed");
  const RangeDesc a1 = Range(Cell(0, 0), Cell(0, 0));
  CopyMarkTouch(&a1);
  ASSERT_FALSE(CopyMarkRecord()->flags & kMarkCopy);
  ASSERT_EQ(PasteAt(Cell(3, 9)), 0);
  EXPECT_GT(g_subBlocks, 0);
  EXPECT_EQ(Text(Cell(3, 9)), "'a");
  EXPECT_EQ(Text(Cell(4, 9)), "7");
  EXPECT_EQ(Text(Cell(4, 10)), "+D10");
  EXPECT_EQ(Text(Cell(0, 0)), "'changed");
}

// A changed copy pasted over its own source: the target takes what was
// copied, cell for cell, and the source's cells outside the target keep
// what they hold now.
TEST_F(Paste, AChangedCopyPastedOverItsOwnSourceTakesWhatWasCopied) {
  PutLabel(Cell(0, 0), "a");
  PutLabel(Cell(1, 0), "b");
  PutLabel(Cell(0, 1), "c");
  PutLabel(Cell(1, 1), "d");
  ASSERT_EQ(Copy(Range(Cell(0, 0), Cell(1, 1))), 0);
  PutLabel(Cell(0, 0), "changed");
  PutLabel(Cell(1, 1), "changed too");
  const RangeDesc a1 = Range(Cell(0, 0), Cell(1, 1));
  CopyMarkTouch(&a1);
  ASSERT_FALSE(CopyMarkRecord()->flags & (kMarkCopy | kMarkCut));
  ASSERT_EQ(PasteAt(Cell(1, 1)), 0);   // B2..C3 overlaps the source at B2
  EXPECT_GT(g_subBlocks, 0);
  const struct {
    CellAddr cell;
    const char* text;
  } want[] = {
      {Cell(0, 0), "'changed"}, {Cell(1, 0), "'b"}, {Cell(0, 1), "'c"},   // the source outside the target
      {Cell(1, 1), "'a"},       {Cell(2, 1), "'b"}, {Cell(1, 2), "'c"}, {Cell(2, 2), "'d"},
  };
  for (const auto& w : want) EXPECT_EQ(Text(w.cell), w.text) << "cell " << w.cell;
}

TEST_F(Paste, ACutMovesWithinItsFileAndItsMarkGoes) {
  PutLabel(Cell(0, 0), "a");
  PutLabel(Cell(1, 1), "b");
  PutFormula(Cell(5, 0), "+B2");
  ASSERT_EQ(Copy(Range(Cell(0, 0), Cell(1, 1)), kClearContents | kClearFormats), 0);
  ASSERT_EQ(Text(Cell(0, 0)), "");
  ASSERT_EQ(PasteAt(Cell(3, 3)), 0);
  EXPECT_EQ(Text(Cell(3, 3)), "'a");
  EXPECT_EQ(Text(Cell(4, 4)), "'b");
  EXPECT_EQ(Text(Cell(0, 0)), "");
  EXPECT_EQ(Text(Cell(1, 1)), "");
  // A move: the formula that named the cut cell follows it.
  EXPECT_EQ(Text(Cell(5, 0)), "+E5");
  EXPECT_EQ(CopyMarkRecord()->copyMode, 0);
}

// A cut pasted into another file cannot move there: its cells are copied
// and the source cleared, and the mark goes.
TEST_F(Paste, ACutPastedIntoAnotherFileIsCopiedAndItsSourceCleared) {
  char host[512];
  std::snprintf(host, sizeof host, "%s/PST%05d", DosPathToHostString("C:\\").c_str(), int(getpid() % 100000));
  ASSERT_TRUE(mkdir(host, 0755) == 0 || errno == EEXIST);
  std::snprintf(host + std::strlen(host), 64, "/OTHER.VW4");
  char dos[260];
  ASSERT_EQ(DosPathFromHost(host, dos, sizeof dos), 0);
  PathObj path;
  ASSERT_EQ(PathFromText(&path, dos), 0);
  ASSERT_EQ(WksSaveToPath(0, &path, 4096), 0);
  ASSERT_EQ(FileProbeByName(dos), 0);
  const int opened = FileOpenAfter(dos, nullptr);
  FileOpenCurrentClose();
  ASSERT_EQ(opened, 0);
  int16_t other = -1;
  ASSERT_EQ(FileFindByPath(&path, &other), 1);
  ASSERT_GT(other, 0);
  const unsigned sheet = unsigned(FileFirstSheet(other));
  ASSERT_GT(sheet, 0u);

  PutLabel(Cell(0, 0), "a");
  PutFormula(Cell(1, 1), "+A1");
  PutFormula(Cell(5, 0), "+B2");
  ASSERT_EQ(Copy(Range(Cell(0, 0), Cell(1, 1)), kClearContents | kClearFormats), 0);
  ASSERT_EQ(PasteAt(Cell(3, 3, sheet)), 0);
  EXPECT_EQ(Text(Cell(3, 3, sheet)), "'a");
  EXPECT_EQ(Text(Cell(4, 4, sheet)), "+D4") << "relative within the cells copied";
  EXPECT_EQ(Text(Cell(0, 0)), "");
  EXPECT_EQ(Text(Cell(1, 1)), "");
  // A copy, no move: what named the cut cell in the source file does not
  // follow it into the other file.
  EXPECT_EQ(Text(Cell(5, 0)), "+B2");
  EXPECT_EQ(CopyMarkRecord()->copyMode, 0);
  unlink(host);
  *std::strrchr(host, '/') = 0;
  rmdir(host);
}

TEST_F(Paste, AnotherProgramsWorksheetDataIsReadThroughItsFormat) {
  PutLabel(Cell(0, 0), "x");
  PutNumber(Cell(0, 1), 12);
  ASSERT_EQ(Copy(Range(Cell(0, 0), Cell(0, 1))), 0);
  const uint16_t vw3 = FormatNamed("Vw3");
  const std::string data = ClipData(vw3);  // rendered from the kept block
  ASSERT_GT(data.size(), 8u);
  // The data now comes from elsewhere: the clipboard holds it alone.
  ASSERT_TRUE(OpenClipboard(0));
  EmptyClipboard();
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, data.size());
  std::memcpy(GlobalLock(h), data.data(), data.size());
  GlobalUnlock(h);
  ASSERT_TRUE(SetClipboardData(vw3, h));
  CloseClipboard();
  ASSERT_FALSE(ClipIsOwner());
  ASSERT_EQ(PasteAt(Cell(2, 5)), 0);
  EXPECT_GT(g_subBlocks, 0);
  EXPECT_EQ(Text(Cell(2, 5)), "'x");
  EXPECT_EQ(Text(Cell(2, 6)), "12");
  // By its own choice the paste takes the same format: it is the only one.
  ASSERT_EQ(PasteAt(Cell(4, 5), nullptr), 0);
  EXPECT_EQ(Text(Cell(4, 6)), "12");
}

TEST_F(Paste, ATargetBeyondTheLastRowIsRefusedAndNothingChanges) {
  PutLabel(Cell(0, 0), "a");
  PutLabel(Cell(0, 2), "c");
  ASSERT_EQ(Copy(Range(Cell(0, 0), Cell(0, 2))), 0);
  struct Case {
    const char* what;
    bool changeFirst;
  } cases[] = {{"the intact copy", false}, {"the native data", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.changeFirst) {
      const RangeDesc a1 = Range(Cell(0, 0), Cell(0, 0));
      CopyMarkTouch(&a1);
    }
    const RangeDesc low = Range(Cell(1, 8190), Cell(1, 8190));
    EXPECT_EQ(ClipboardPaste(&low, g_exchangeFormats.native, 0, kHighAll, kLowAll, kSelRange), 9478);
    EXPECT_EQ(Text(Cell(1, 8190)), "");
    EXPECT_EQ(Text(Cell(1, 8191)), "");
  }
  EXPECT_EQ(Text(Cell(0, 0)), "'a");
}

TEST_F(Paste, TheRequestChoosesAFormatOrRefuses) {
  ClipPutText(nullptr, 0);
  EXPECT_EQ(PasteAt(Cell(0, 0)), 9549);  // nothing on the clipboard
  ASSERT_EQ(ClipPutText("t", 1), 1);
  ClipRequest q{};
  q.explicitRange = 1;
  q.mode = 1;
  q.options = kLowAll;
  q.clearFlags = kHighAll;
  q.range = Range(Cell(0, 0), Cell(0, 0));
  ASSERT_EQ(ClipRequestQueue(&q), 0);
  ExchangeJob* job = ExchangeJobHead();
  ASSERT_NE(job, nullptr);
  EXPECT_EQ(job->format, kCfText);
  // Text drops formats and styles from both words.
  EXPECT_EQ(job->options, kLowAll & ~kPasteFormatsAndStyles);
  EXPECT_EQ(job->clearFlags, kHighAll & ~kPasteFormatsAndStyles);
  ExchangeJobsClear();
  // A name that no format has and that names no object class.
  q.formatName = "Nothing of the kind";
  EXPECT_EQ(ClipRequestQueue(&q), 9548);
  // An object class's name while no object is on the clipboard.
  q.formatName = "Drawing Object";
  EXPECT_EQ(ClipRequestQueue(&q), 9588);
  EXPECT_TRUE(ExchangeJobsEmpty());
}

TEST_F(Paste, WithDrawnObjectsSelectedOnlyPicturesArePasted) {
  // Two selected objects on the sheet's drawing layer.
  const bool made = SheetDisplayBlockOf(0) == nullptr;
  if (made) {
    ASSERT_EQ(SheetDisplayBlocksCreate(0, 1, nullptr), 0);
  }
  SheetDisplayBlock* block = SheetDisplayBlockOf(0);
  ASSERT_NE(block, nullptr);
  SheetDisplayRec* keptRecord;
  std::memcpy(&keptRecord, block, sizeof keptRecord);
  static SheetDisplayRec record = {};
  SheetDisplayRec* sheet = keptRecord ? keptRecord : &record;
  std::memcpy(block, &sheet, sizeof sheet);
  DrawObject* kept;
  std::memcpy(&kept, reinterpret_cast<uint8_t*>(sheet) + offsetof(SheetDisplayRec, objects), sizeof kept);
  static DrawObject objects[2] = {};
  objects[0].next = &objects[1];
  objects[0].flags = objects[1].flags = kDrawSelected;
  DrawObject* first = &objects[0];
  std::memcpy(reinterpret_cast<uint8_t*>(sheet) + offsetof(SheetDisplayRec, objects), &first, sizeof first);
  ASSERT_EQ(DrawSelectionKind(0), kSelObjects);
  ASSERT_EQ(ClipPutText("t", 1), 1);
  ClipRequest q{};
  q.mode = 1;
  q.options = kLowAll;
  q.range = Range(Cell(0, 0), Cell(0, 0));
  EXPECT_EQ(ClipRequestQueue(&q), 9548);  // text is no picture
  q.formatName = "Text";
  EXPECT_EQ(ClipRequestQueue(&q), 9547);
  EXPECT_TRUE(ExchangeJobsEmpty());
  std::memcpy(reinterpret_cast<uint8_t*>(sheet) + offsetof(SheetDisplayRec, objects), &kept, sizeof kept);
  std::memcpy(block, &keptRecord, sizeof keptRecord);
  if (made) SheetDisplayBlocksDrop(0, 1);
}

std::string DescriptionOf(uint16_t format) {
  const ClipFormatReg* r = ClipFormatFind(format, kPasteList);
  char text[128] = "";
  if (r && r->description) MessageText(r->description, text, sizeof text);
  return text;
}

// Puts one format's bytes on the clipboard alone, as another program would.
void ClipboardHoldsOnly(uint16_t format, const std::string& data) {
  ASSERT_TRUE(OpenClipboard(0));
  EmptyClipboard();
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, data.size());
  std::memcpy(GlobalLock(h), data.data(), data.size());
  GlobalUnlock(h);
  ASSERT_TRUE(SetClipboardData(format, h));
  CloseClipboard();
}

// Paste Special offers what the clipboard holds in the paste list's order
// and names the best choice; pictures only while drawn objects are
// selected, and the program's own data without text is offered as a picture.
TEST_F(Paste, PasteSpecialListsAndDescribesWhatTheClipboardHolds) {
  std::vector<std::string> list{"stale"};
  char best[128] = "x";
  ClipPutText(nullptr, 0);
  EXPECT_EQ(PasteFormatsList(&list, kSelRange), 0);
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(PasteListHasObject(), 0);
  EXPECT_EQ(PasteFormatDescribe(best, sizeof best, kSelRange), 9549);
  EXPECT_STREQ(best, "");

  ASSERT_EQ(ClipPutText("t", 1), 1);
  ASSERT_FALSE(DescriptionOf(kCfText).empty());
  EXPECT_EQ(PasteFormatsList(&list, kSelRange), 0);
  EXPECT_EQ(list, std::vector<std::string>{DescriptionOf(kCfText)});
  EXPECT_EQ(PasteFormatDescribe(best, sizeof best, kSelRange), 0);
  EXPECT_EQ(best, DescriptionOf(kCfText));
  // Text is no picture.
  EXPECT_EQ(PasteFormatsList(&list, kSelObjects), 0);
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(PasteFormatDescribe(best, sizeof best, kSelObjects), 9548);

  // The program's own copy: its native data comes first, then the rest in
  // the paste list's order.
  PutLabel(Cell(0, 0), "a");
  ASSERT_EQ(Copy(Range(Cell(0, 0), Cell(0, 0))), 0);
  const uint16_t native = g_exchangeFormats.native;
  EXPECT_EQ(PasteFormatsList(&list, kSelRange), 0);
  ASSERT_GE(list.size(), 2u);
  EXPECT_EQ(list.front(), DescriptionOf(native));
  EXPECT_NE(std::find(list.begin(), list.end(), DescriptionOf(kCfText)), list.end());
  EXPECT_EQ(PasteFormatDescribe(best, sizeof best, kSelRange), 0);
  EXPECT_EQ(best, DescriptionOf(native));
  const std::string data = ClipData(native);
  ASSERT_FALSE(data.empty());
  ClipboardHoldsOnly(native, data);
  EXPECT_EQ(PasteFormatDescribe(best, sizeof best, kSelRange), 0);
  EXPECT_STREQ(best, "Picture");
}

// Paste Link writes "+" and the source cell's absolute address into every
// cell of the source's size at the target, a target range cutting the size
// down.
TEST_F(Paste, PasteLinkFormulasReferToTheSourceCellByCell) {
  PutNumber(Cell(0, 0), 1);
  PutNumber(Cell(1, 1), 4);
  PutLabel(Cell(4, 3), "old");
  const RangeDesc source = Range(Cell(0, 0), Cell(1, 1));
  struct Case {
    const char* what;
    RangeDesc target;
    std::vector<std::pair<CellAddr, std::string>> want;
  } cases[] = {
      {"one cell takes the whole size",
       Range(Cell(3, 3), Cell(3, 3)),
       {{Cell(3, 3), "+$A$1"}, {Cell(4, 3), "+$B$1"}, {Cell(3, 4), "+$A$2"}, {Cell(4, 4), "+$B$2"}}},
      {"a one-row range takes one row",
       Range(Cell(3, 9), Cell(5, 9)),
       {{Cell(3, 9), "+$A$1"}, {Cell(4, 9), "+$B$1"}, {Cell(5, 9), ""}, {Cell(3, 10), ""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(PasteLinkFormulas(&c.target, &source, 0, 0), 0);
    for (const auto& [cell, text] : c.want) EXPECT_EQ(Text(cell), text);
  }
  EXPECT_EQ(Text(Cell(0, 0)), "1") << "the source stays as it was";
  const RangeDesc low = Range(Cell(0, 8191), Cell(0, 8191));
  EXPECT_EQ(PasteLinkFormulas(&low, &source, 0, 0), 9478);
  EXPECT_EQ(Text(Cell(0, 8191)), "");
}

// A combine copies into sheets whose protection is on: it is taken off for
// the copy and is on again after it.
TEST_F(Paste, AnUnprotectedCopyReachesAProtectedSheetAndLeavesItProtected) {
  PutLabel(Cell(0, 0), "kept");
  ASSERT_EQ(SheetSetProtection(0, 1), 0);
  ASSERT_NE(CellCheckProtected(Cell(2, 0)), 0);
  const RangeDesc source = Range(Cell(0, 0), Cell(0, 0)), target = Range(Cell(2, 0), Cell(2, 0));
  EXPECT_EQ(RangeCopyUnprotected(&source, &target), 0);
  EXPECT_EQ(Text(Cell(2, 0)), "'kept");
  EXPECT_NE(CellCheckProtected(Cell(2, 0)), 0);  // the sheet is protected again
  EXPECT_TRUE(SheetAttrRecordGet(0)->defaultWord & kAttrProtected);
  ASSERT_EQ(SheetSetProtection(0, 0), 0);
}

// The values-only copy of a source shrunk to the target's size: formulas
// inside that size become their values, the rest stays formulas.
TEST_F(Paste, ValuesCopyClippedFreezesOnlyTheTargetsSize) {
  PutNumber(Cell(2, 0), 5);
  PutFormula(Cell(0, 0), "+C1");
  PutFormula(Cell(0, 1), "+C1*2");
  PutFormula(Cell(0, 2), "+C1*3");
  const RangeDesc source = Range(Cell(0, 0), Cell(0, 2));
  const RangeDesc target = Range(Cell(6, 6), Cell(8, 7));
  RangeDesc out{};
  ASSERT_EQ(ValuesCopyClipped(&out, &source, &target), 0);
  EXPECT_EQ(+out.start, Cell(0, 0));
  EXPECT_EQ(+out.end, Cell(0, 1));
  EXPECT_EQ(Text(Cell(0, 0)), "5");
  EXPECT_EQ(Text(Cell(0, 1)), "10");
  EXPECT_EQ(Text(Cell(0, 2)), "+C1*3");
}

// The hooks of the sub-blocks run while the paste holds the clipboard
// open: they cannot open it themselves, and it is closed after the paste.
int g_hookRuns = 0, g_hookOpened = 0;
TEST_F(Paste, HooksOfTheSubBlocksCannotOpenTheClipboard) {
  PutLabel(Cell(0, 0), "a");
  ASSERT_EQ(Copy(Range(Cell(0, 0), Cell(0, 0))), 0);
  const RangeDesc a1 = Range(Cell(0, 0), Cell(0, 0));
  CopyMarkTouch(&a1);
  g_hookRuns = g_hookOpened = 0;
  HookDispatcherSet([](EventRecord* r) -> int {
    if (r->block->event == 690 && r->block->phase == 0) {
      char buffer[8];
      ++g_hookRuns;
      g_hookOpened += ClipPutText("hook", 4) + ClipGetText(buffer, sizeof buffer);
    }
    return r->block->phase ? r->block->value : 0;
  });
  HookBitsOr(690, 3);
  const RangeDesc d4 = Range(Cell(3, 3), Cell(3, 3));
  EXPECT_EQ(ClipboardPaste(&d4, g_exchangeFormats.native, 0, kHighAll, kLowAll, kSelRange), 0);
  EXPECT_GT(g_hookRuns, 0) << "the hooks ran";
  EXPECT_EQ(g_hookOpened, 0) << "no hook opened the clipboard";
  EXPECT_EQ(Text(Cell(3, 3)), "'a") << "the paste went on";
  ASSERT_TRUE(OpenClipboard(g_frameHandles.frame)) << "closed again";
  CloseClipboard();
}

TEST_F(Paste, AHookOfTheSubBlocksSkipsThemAndAPasteHookDecides) {
  PutLabel(Cell(0, 0), "a");
  ASSERT_EQ(Copy(Range(Cell(0, 0), Cell(0, 0))), 0);
  const RangeDesc a1 = Range(Cell(0, 0), Cell(0, 0));
  CopyMarkTouch(&a1);
  HookDispatcherSet([](EventRecord* r) -> int {
    if (r->block->event == 690 && r->block->phase == 0) return 5;  // skip every sub-block
    return r->block->phase ? r->block->value : 0;
  });
  HookBitsOr(690, 3);
  const RangeDesc d4 = Range(Cell(3, 3), Cell(3, 3));
  EXPECT_EQ(ClipboardPaste(&d4, g_exchangeFormats.native, 0, kHighAll, kLowAll, kSelRange), 0);
  EXPECT_EQ(Text(Cell(3, 3)), "");
  HookDispatcherSet([](EventRecord* r) -> int {
    if (r->block->event == 665 && r->block->phase == 0) return 1;  // done by the hook
    return r->block->phase ? r->block->value : 0;
  });
  HookBitsOr(665, 3);
  EXPECT_EQ(ClipboardPaste(&d4, g_exchangeFormats.native, 0, kHighAll, kLowAll, kSelRange), 0);
  EXPECT_EQ(Text(Cell(3, 3)), "");
}

// ---------------------------------------------------------------- the formats' routines

TEST_F(Paste, WorksheetDataRoundTripsByteForByte) {
  const std::string bytes("\x00\x00\x1a\x00\x00\x10worksheet bytes\xff\x01", 23);
  struct Case {
    const char* name;
    uint16_t kind;
  } cases[] = {{"Vw3", kKindWorksheet}, {"Vw1", kKindOlderWorksheet}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const uint16_t format = FormatNamed(c.name);
    std::string rendered;
    const std::string block = Block({{kKindSourceRef, SourceRef(0, 0, "")}, {c.kind, bytes}});
    ASSERT_EQ(Render(WorksheetDataRender, format, block, &rendered), 0);
    EXPECT_EQ(rendered, bytes);
    // A block without the kind renders nothing.
    EXPECT_EQ(Render(WorksheetDataRender, format, Block({{kKindSourceRef, SourceRef(0, 0, "")}}), &rendered), 9546);
    EXPECT_TRUE(rendered.empty());
    const RangeDesc target = Range(Cell(0, 0), Cell(0, 0));
    AcceptContext a = Accepting(bytes, &target);
    ASSERT_EQ(WorksheetDataAccept(&a, format), 0);
    EXPECT_EQ(a.outcome, kAcceptBlock);
    const auto written = Written();
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0].first, c.kind);
    EXPECT_EQ(written[0].second, bytes);
    DropWritten();
  }
}

TEST_F(Paste, AGraphBlockRoundTripsThroughRenderAndAccept) {
  const std::string ref = SourceRef(Cell(1, 2), Cell(3, 4), "C:\\DATA\\SALES.WK4");
  const std::string chart = Record(17, std::string("SALES\0\0\0\0\0\0\0\0\0\0\0\x02", 17));
  std::string rendered;
  ASSERT_EQ(Render(GraphRender, 0, Block({{kKindSourceRef, ref}, {kKindGraphPicture, chart}}), &rendered), 0);
  ASSERT_EQ(rendered.size(), kGraphHeadSize + ref.size() + 4 + chart.size());
  uint32_t n, m;
  uint16_t firstSheet;
  std::memcpy(&n, rendered.data(), 4);
  std::memcpy(&firstSheet, rendered.data() + 4, 2);
  std::memcpy(&m, rendered.data() + kGraphHeadSize + n, 4);
  EXPECT_EQ(n, ref.size());
  EXPECT_EQ(firstSheet, 0);
  EXPECT_EQ(m, chart.size());
  const RangeDesc target = Range(Cell(0, 0), Cell(0, 0));
  AcceptContext a = Accepting(rendered, &target);
  ASSERT_EQ(GraphAccept(&a, 0), 0);
  const auto written = Written();
  ASSERT_EQ(written.size(), 2u);
  EXPECT_EQ(written[0], std::make_pair(kKindSourceRef, ref));
  EXPECT_EQ(written[1], std::make_pair(kKindGraphPicture, chart));
  DropWritten();
  // Without the chart's picture, or with a range past the open sheets,
  // nothing is rendered.
  EXPECT_EQ(Render(GraphRender, 0, Block({{kKindSourceRef, ref}}), &rendered), 9218);
  EXPECT_EQ(Render(GraphRender, 0, Block({{kKindGraphPicture, chart}}), &rendered), 9546);
  EXPECT_EQ(Render(GraphRender, 0,
                   Block({{kKindSourceRef, SourceRef(Cell(0, 0), Cell(0, 0, 200), "")}, {kKindGraphPicture, chart}}),
                   &rendered),
            9546);
}

TEST_F(Paste, AGraphBlockIsReadOnlyWithinItsBytes) {
  auto graph = [](uint32_t n, uint32_t m, size_t realN, size_t realM) {
    std::string b(reinterpret_cast<const char*>(&n), 4);
    b += std::string(2, '\0');
    b += std::string(realN, 'r');
    b.append(reinterpret_cast<const char*>(&m), 4);
    return b + std::string(realM, 'c');
  };
  struct Case {
    const char* what;
    std::string data;
    int expect;
  } cases[] = {
      {"whole", graph(9, 3, 9, 3), 0},
      {"n past the end", graph(0x7FFFFFF0, 3, 9, 3), 9236},
      {"m past the end", graph(9, 4000, 9, 3), 9236},
      {"no room for m", std::string("\x09\x00\x00\x00\x00\x00rrrrrrrrr", 15), 9236},
      {"shorter than its head", std::string("\x01\x00", 2), 9236},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const RangeDesc target = Range(Cell(0, 0), Cell(0, 0));
    AcceptContext a = Accepting(c.data, &target);
    EXPECT_EQ(GraphAccept(&a, 0), c.expect);
    EXPECT_EQ(Written().size(), c.expect == 0 ? 2u : 0u);
    DropWritten();
  }
}

TEST_F(Paste, APictureWithoutItsDataKindOrItsConversionIsNotRendered) {
  std::string rendered;
  EXPECT_EQ(Render(PictureRender, kCfMetafilePict, Block({{kKindSourceRef, SourceRef(0, 0, "")}}), &rendered), 9546);
  // The drawing recorder makes no picture from a stream yet.
  EXPECT_EQ(Render(PictureRender, kCfBitmap, Block({{kKindRangePicture, "stream"}}), &rendered), 9546);
  EXPECT_TRUE(rendered.empty());
  const RangeDesc target = Range(Cell(0, 0), Cell(0, 0));
  AcceptContext a = Accepting("picture", &target);
  EXPECT_EQ(PictureAccept(&a, kCfMetafilePict), 9547);
  EXPECT_EQ(PictureAccept(&a, kCfText), 9547);
}

TEST_F(Paste, APastedChartWhoseNameIsTakenGetsAUniqueOne) {
  auto named = [](const char* name, uint8_t id) {
    std::string d(16, '\0');
    std::memcpy(d.data(), name, std::strlen(name));
    d += char(id);
    return Record(17, d + "settings");
  };
  ASSERT_EQ(ChartNameMapOpen(), 0);
  const std::string records =
      named("SALES", 1) + Record(191, "skip") + named("SALES", 2) + Record(10, std::string("\x02rest", 5));
  ASSERT_EQ(ChartRecordsPaste(reinterpret_cast<const uint8_t*>(records.data()), uint32_t(records.size()), 0, 0), 0);
  std::vector<std::pair<std::string, std::string>> names;
  for (ChartNameMapItem* i = ChartNameMapHead(); i; i = i->next)
    names.emplace_back(std::string(i->sourceName, strnlen(i->sourceName, 16)), i->targetName);
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[1], std::make_pair(std::string("SALES"), std::string("SALES")));
  EXPECT_EQ(names[0], std::make_pair(std::string("SALES"), std::string("SALES1")));
  EXPECT_NE(ChartNameMapHead()->targetId, ChartNameMapHead()->next->targetId);
  ChartNameMapClose();
  EXPECT_EQ(ChartNameMapHead(), nullptr);
  struct Case {
    const char* what;
    std::string data;
    int expect;
  } cases[] = {
      {"a record of another kind", Record(99, "x"), 9218},
      {"a record longer than the data", Record(10, "abc").substr(0, 6), 9236},
      {"a head cut short", std::string("\x0a\x00", 2), 9236},
      {"a named chart too short for its name", Record(17, "SALES"), 9236},
      {"the skipped kinds", Record(201, "") + Record(209, "zz") + Record(192, "y"), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(ChartNameMapOpen(), 0);
    EXPECT_EQ(ChartRecordsPaste(reinterpret_cast<const uint8_t*>(c.data.data()), uint32_t(c.data.size()), 0, 0),
              c.expect);
    ChartNameMapClose();
  }
}

TEST_F(Paste, ADamagedExchangeBlockEndsThePasteAndIsNotReadPastItsEnd) {
  const std::string good = Block({{kKindSourceRef, SourceRef(Cell(0, 0), Cell(0, 0), "")}});
  std::string tooLong = good;
  const uint32_t huge = 0x10000;
  std::memcpy(tooLong.data() + 2, &huge, 4);
  struct Case {
    const char* what;
    std::string block;
    int expect;
  } cases[] = {
      {"a sub-block longer than the block", tooLong, 9236},
      {"a source reference without its NUL", Block({{kKindSourceRef, std::string(12, 'p')}}), 9236},
      {"a source reference too short", Block({{kKindSourceRef, "abc"}}), 9236},
      {"worksheet data that is no worksheet file", Block({{kKindWorksheet, "not a file"}}), 9236},
      {"a sound source reference", good, 0},
      {"nothing at all", std::string(), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> copy(c.block.begin(), c.block.end());
    RangeDesc target = Range(Cell(2, 2), Cell(2, 2));
    EXPECT_EQ(ExchangeConsume(&target, kHighAll, kLowAll, nullptr, copy.data(), uint32_t(copy.size())), c.expect);
  }
}

}  // namespace

namespace {

class TextFormat : public ExchangeProgram {};

std::string Rendered(const RangeDesc& range) {
  MemoryOps ops;
  MemoryOpsPlain(&ops);
  RenderContext c{&range, &ops, nullptr, 0, 0};
  std::string out;
  EXPECT_EQ(ClipTextRender(&c, kCfText), 0);
  if (c.produced) {
    out = static_cast<const char*>(GlobalLock(c.produced));
    GlobalUnlock(c.produced);
    GlobalFree(c.produced);
  }
  return out;
}

TEST_F(TextFormat, ARangeIsWrittenAsTabbedLinesOfItsShownCells) {
  PutLabel(Cell(0, 0), "a");
  PutLabel(Cell(1, 0), "b");
  PutLabel(Cell(2, 0), "c");
  PutNumber(Cell(0, 1), 1);
  PutNumber(Cell(2, 1), 3);
  EXPECT_EQ(Rendered(Range(Cell(0, 0), Cell(2, 1))), "a\tb\tc\r\n1\t\t3\r\n");
  EXPECT_EQ(Rendered(Range(Cell(1, 1), Cell(1, 1))), "\r\n");
  // A cell of the hidden format gives an empty field.
  const RangeDesc b1 = Range(Cell(1, 0), Cell(1, 0));
  ASSERT_EQ(RangeChangeAttrsEx(&b1, 0x7F, 0x76, 0), 0);
  EXPECT_EQ(Rendered(Range(Cell(0, 0), Cell(2, 0))), "a\t\tc\r\n");
  // Without a range there is nothing to write from.
  MemoryOps ops;
  MemoryOpsPlain(&ops);
  RenderContext none{nullptr, &ops, nullptr, 0, 0};
  EXPECT_EQ(ClipTextRender(&none, kCfText), 9546);
}

}  // namespace

namespace {

class TextPaste : public ExchangeProgram {
 protected:
  int PasteText(const char* text, CellAddr at) {
    EXPECT_EQ(ClipPutText(text, uint32_t(std::strlen(text))), 1);
    const RangeDesc target = Range(at, at);
    return ClipboardPaste(&target, kCfText, 0, kHighAll & ~kPasteFormatsAndStyles, kLowAll & ~kPasteFormatsAndStyles,
                          kSelRange);
  }
};

TEST_F(TextPaste, TabbedLinesBecomeCellsOfNumbersAndLabels) {
  ASSERT_EQ(PasteText("1\tx\r\n2", Cell(3, 0)), 0);
  EXPECT_EQ(CellContentClass(Cell(3, 0)), 2);
  EXPECT_EQ(Text(Cell(3, 0)), "1");
  EXPECT_EQ(CellContentClass(Cell(4, 0)), 1);
  EXPECT_EQ(Text(Cell(3, 1)), "2");
  EXPECT_EQ(CellContentClass(Cell(4, 1)), 0);
  // A line end at the very end adds no row.
  ASSERT_EQ(PasteText("7\r\n", Cell(6, 0)), 0);
  EXPECT_EQ(Text(Cell(6, 0)), "7");
  EXPECT_EQ(CellContentClass(Cell(6, 1)), 0);
  struct Case {
    const char* text;
    int cls;          // 1 label, 2 number, 3 formula
    const char* contents;
  } cases[] = {
      {" 12", 1, nullptr},  // a blank in front keeps it a label
      {"12 ", 2, "12"},
      {"12a", 1, nullptr},
      {"'abc", 1, "'abc"},
      {"+A1*2", 3, "+A1*2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ASSERT_EQ(PasteText(c.text, Cell(8, 0)), 0);
    EXPECT_EQ(CellContentClass(Cell(8, 0)), c.cls);
    if (c.contents) {
      EXPECT_EQ(Text(Cell(8, 0)), c.contents);
    }
  }
  // Text wider than the sheet is refused and changes nothing.
  std::string wide(300, '\t');
  EXPECT_EQ(PasteText(wide.c_str(), Cell(0, 5)), 9478);
}

TEST_F(TextPaste, AFormFeedStartsTheNextSheetOnlyWhenTheFileHasIt) {
  // The untitled file has one sheet: a second sheet of text does not fit.
  EXPECT_EQ(PasteText("a\r\n\f\r\nb\r\n", Cell(0, 0)), 9478);
  EXPECT_EQ(CellContentClass(Cell(0, 0)), 0);
  // A form feed at the very end adds no sheet.
  ASSERT_EQ(PasteText("a\r\n\f\r\n", Cell(0, 0)), 0);
  EXPECT_EQ(Text(Cell(0, 0)), "'a");
}

}  // namespace
