// Copy and cut in the started program: the job, the formats it offers, the
// copy mark and its watch, trimming, clearing and the edit commands.
#include <win/dialogs.h>
#include <win/gdi.h>
#include <win/kernel.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "attrstore.h"
#include "cellwrite.h"
#include "drawobj.h"
#include "objplace.h"
#include "openfile.h"
#include "sheetdisp.h"
#include "events.h"
#include "exchange_fixture.h"
#include "shell.h"

namespace {

// The recording routines are plain functions without an object to write to, so their results go
// into globals, which SetUp resets for each test.
int g_textCalls = 0;
std::vector<std::string> g_vw3Blocks;

// A text writer that records its calls and renders a fixed text.
int recordingText(void* context, uint16_t) {
  auto* c = static_cast<RenderContext*>(context);
  ++g_textCalls;
  // Six bytes are the five letters and the NUL.
  void* p = c->memory->alloc(c->memory, 6);
  if (p == nullptr) return 9218;
  std::memcpy(p, "hello", 6);
  // The detached memory is handed over as the rendering's result through produced.
  c->produced = c->memory->detach(c->memory);
  return 0;
}

// A worksheet-data renderer that keeps the worksheet sub-block it is given.
int recordingVw3(void* context, uint16_t) {
  auto* c = static_cast<RenderContext*>(context);
  uint32_t size = 0;
  const uint8_t* d = ExchangeBlockFind(c->block, c->blockLength, kKindWorksheet, &size);
  // A missing worksheet sub-block is recorded as an empty string, so the length of the list still
  // equals the number of calls.
  g_vw3Blocks.push_back(d ? std::string(reinterpret_cast<const char*>(d), size) : std::string());
  return 0;
}

// Runs real copies with the text renderer replaced by recordingText. text_ points at the
// registration itself, so the swap holds for every copy until TearDown puts the saved routine
// back, which it does before the base fixture is taken down.
class Copy : public ExchangeProgram {
 protected:
  void SetUp() override {
    ExchangeProgram::SetUp();
    g_textCalls = 0;
    g_vw3Blocks.clear();
    text_ = ClipFormatFind(kCfText, kCopyList);
    ASSERT_NE(text_, nullptr);
    savedText_ = text_->routine;
    text_->routine = recordingText;
  }
  void TearDown() override {
    text_->routine = savedText_;
    ExchangeProgram::TearDown();
  }
  // Queues a copy (or a cut with clear flags) of the range and runs it.
  int CopyRange(const RangeDesc& r, uint16_t clearFlags = 0, const char* format = nullptr) {
    ClipRequest q{};
    q.explicitRange = 1;
    q.clearFlags = clearFlags;
    q.formatName = format;
    q.range = r;
    // The value returned is the answer of the queueing. A failure inside the job does not show
    // here, so tests look at the mark and the clipboard afterwards.
    const int e = ClipRequestQueue(&q);
    RunJobs();
    return e;
  }
  uint16_t MarkFlags() { return CopyMarkRecord()->flags; }
  ClipFormatReg* text_ = nullptr;
  ClipFormatRoutine savedText_ = nullptr;
};

bool has(const std::vector<unsigned>& v, unsigned f) { return std::find(v.begin(), v.end(), f) != v.end(); }

// Looks at the job list and the clipboard on both sides of RunJobs: after the request the native
// format is still absent, and after the run it is offered and the mark is set.
TEST_F(Copy, RequestOnlyQueuesTheJobRunsTheCopy) {
  PutLabel(Cell(0, 0), "a");
  ClipRequest q{};
  q.explicitRange = 1;
  q.range = Range(Cell(0, 0), Cell(1, 1));
  ASSERT_EQ(ClipRequestQueue(&q), 0);
  EXPECT_FALSE(ExchangeJobsEmpty());
  EXPECT_FALSE(IsClipboardFormatAvailable(g_exchangeFormats.native));
  RunJobs();
  EXPECT_TRUE(ExchangeJobsEmpty());
  EXPECT_TRUE(IsClipboardFormatAvailable(g_exchangeFormats.native));
  EXPECT_TRUE(ClipIsOwner());
  EXPECT_EQ(CopyMarkRecord()->copyMode, 1);
  EXPECT_TRUE(ClipMarkActive());
  EXPECT_EQ(g_textCalls, 1);  // text is rendered at once
}

// Row 8191 ends the column, which makes the range a whole one. Labels fill rows 0 to 19, so the
// copied end becomes row 19 and the mark counts 20 rows.
TEST_F(Copy, WholeColumnCopyTakesTheRowsInUse) {
  for (unsigned r = 0; r < 20; ++r) PutLabel(Cell(0, r), "x");
  PutLabel(Cell(3, 4), "elsewhere");
  ASSERT_EQ(CopyRange(Range(Cell(0, 0), Cell(0, 8191))), 0);
  RangeDesc copied{};
  ASSERT_EQ(CopyMarkRange(&copied), 0);
  // The unary plus yields a plain value, so the macro does not bind a reference to the structure's
  // field.
  EXPECT_EQ(+copied.start, Cell(0, 0));
  EXPECT_EQ(+copied.end, Cell(0, 19));
  EXPECT_TRUE(MarkFlags() & kMarkTrimmed);
  EXPECT_EQ(CopyMarkRecord()->rows, 20);
  // The source reference of the kept block names the trimmed corners.
  const uint16_t block = ExchangeCacheHandle();
  ASSERT_NE(block, 0);
  const auto* p = static_cast<const uint8_t*>(GlobalLock(block));
  uint32_t size = 0;
  const uint8_t* ref = ExchangeBlockFind(p, GlobalSize(block), kKindSourceRef, &size);
  ASSERT_NE(ref, nullptr);
  // Two corners of 4 bytes each are followed by at least one more byte; the last byte of the
  // sub-block is 0.
  ASSERT_GE(size, 9u);
  CellAddr s, e;
  std::memcpy(&s, ref, 4);
  std::memcpy(&e, ref + 4, 4);
  EXPECT_EQ(s, Cell(0, 0));
  EXPECT_EQ(e, Cell(0, 19));
  EXPECT_EQ(ref[size - 1], 0);
  GlobalUnlock(block);
  // A range that is not whole rows or columns is copied as given.
  ASSERT_EQ(CopyRange(Range(Cell(0, 0), Cell(2, 40))), 0);
  ASSERT_EQ(CopyMarkRange(&copied), 0);
  EXPECT_EQ(+copied.end, Cell(2, 40));
  EXPECT_FALSE(MarkFlags() & kMarkTrimmed);
}

// The engine tells the mark of a change through its watch on the range or,
// for attributes and styles, through CopyMarkTouch; both count one change.
TEST_F(Copy, AChangeInsideTheCopiedRangeDropsTheMark) {
  PutLabel(Cell(0, 0), "a");
  ASSERT_EQ(CopyRange(Range(Cell(0, 0), Cell(1, 1))), 0);
  ASSERT_TRUE(MarkFlags() & kMarkCopy);
  ASSERT_NE(CopyMarkRecord()->watch, nullptr);
  // The inside range shares just the cell (1,1) with the copied one, which shows that an overlap
  // of a single cell is enough to drop the mark.
  const RangeDesc outside = Range(Cell(3, 5), Cell(4, 9)), inside = Range(Cell(1, 1), Cell(3, 3));
  CopyMarkTouch(&outside);
  EXPECT_TRUE(MarkFlags() & kMarkCopy);
  EXPECT_TRUE(CopyMarkIsOwnRange());
  CopyMarkTouch(&inside);
  EXPECT_FALSE(MarkFlags() & (kMarkCopy | kMarkCut));
  EXPECT_EQ(CopyMarkRecord()->watch, nullptr);
}

TEST_F(Copy, ACutClearsItsRangeAndItsMarkSurvivesTheClearing) {
  PutLabel(Cell(0, 0), "a");
  PutLabel(Cell(1, 1), "b");
  const RangeDesc cut = Range(Cell(0, 0), Cell(1, 1));
  ASSERT_EQ(CopyRange(cut, kClearContents), 0);
  EXPECT_EQ(CellContentClass(Cell(0, 0)), 0);
  EXPECT_EQ(CellContentClass(Cell(1, 1)), 0);
  // copyMode is 1 after a copy, 2 after a cut and 0 when there is no mark.
  EXPECT_EQ(CopyMarkRecord()->copyMode, 2);
  EXPECT_FALSE(CopyMarkIsOwnRange());  // a cut is not a range to link to
  // The watch has counted the cut's own clearing: the mark stands.
  Recalc();
  EXPECT_TRUE(MarkFlags() & kMarkCut);
  // With kMarkCutFirst down, the cut's own clearing has been used up, so the touch that follows
  // counts as a foreign change and drops the mark.
  EXPECT_FALSE(MarkFlags() & kMarkCutFirst);
  CopyMarkTouch(&cut);
  EXPECT_FALSE(MarkFlags() & (kMarkCopy | kMarkCut));
}

TEST_F(Copy, AnUntitledFileOffersNoLinkFormatsAndItsDisplayTextSaysUntitled) {
  PutLabel(Cell(0, 0), "a");
  ASSERT_EQ(CopyRange(Range(Cell(0, 0), Cell(1, 1))), 0);
  const auto formats = ClipFormats();
  EXPECT_TRUE(has(formats, g_exchangeFormats.native));
  EXPECT_TRUE(has(formats, kCfText));
  EXPECT_TRUE(has(formats, kCfDisplayText));
  // The casts give the list one element type, as the loop's braces require.
  for (unsigned f : {unsigned(g_exchangeFormats.link), unsigned(g_exchangeFormats.objectLink),
                     unsigned(g_exchangeFormats.ownerLink), unsigned(g_exchangeFormats.oleNative)})
    EXPECT_FALSE(has(formats, f)) << f;
  // Pictures are offered for later rendering; the graph only for a chart.
  EXPECT_TRUE(has(formats, kCfBitmap));
  uint16_t graph = 0;
  ASSERT_EQ(ClipFormatByName("TarsoVLXGraph", &graph, kCopyList), 0);
  EXPECT_FALSE(has(formats, graph));
  const std::string display = ClipData(kCfDisplayText);
  // Finding the text at position 0 with rfind is a test for a prefix.
  EXPECT_EQ(display.rfind("Velox Untitled", 0), 0u) << display;
  EXPECT_NE(display.find("A1"), std::string::npos) << display;
}

// Naming a format narrows the copy to it: no native data, no kept block and no mark. The formats
// are sorted before the comparison, so the order in which they were put does not matter.
TEST_F(Copy, ACopyByTheNameTextRendersOnlyTextAndLeavesNoMark) {
  PutLabel(Cell(0, 0), "a");
  ASSERT_EQ(CopyRange(Range(Cell(0, 0), Cell(0, 0)), 0, "Text"), 0);
  EXPECT_EQ(g_textCalls, 1);
  auto formats = ClipFormats();
  std::sort(formats.begin(), formats.end());
  EXPECT_EQ(formats, (std::vector<unsigned>{kCfText, kCfDisplayText}));
  // Just the first five characters are compared, since a global block may be larger than the text
  // put into it.
  EXPECT_EQ(ClipData(kCfText).substr(0, 5), "hello");
  EXPECT_EQ(CopyMarkRecord()->copyMode, 0);
  EXPECT_EQ(ExchangeCacheHandle(), 0);
  EXPECT_FALSE(ClipMarkActive());
  // An unknown name is refused at once.
  ClipRequest q{};
  q.explicitRange = 1;
  q.formatName = "RTF";
  q.range = Range(Cell(0, 0), Cell(0, 0));
  // The name is checked when the request is made, so the error comes from the queueing and not
  // from a job.
  EXPECT_EQ(ClipRequestQueue(&q), 9548);
}

TEST_F(Copy, ClosingTheSourceFileFreezesTheClipboardToItsText) {
  PutLabel(Cell(0, 0), "a");
  ASSERT_EQ(CopyRange(Range(Cell(0, 0), Cell(1, 1))), 0);
  // More than two formats must be there first, or the reduction to text alone would prove little.
  ASSERT_GT(ClipFormats().size(), 2u);
  ExchangeReleaseFile(0);
  EXPECT_EQ(ClipFormats(), (std::vector<unsigned>{kCfText}));
  EXPECT_EQ(ClipData(kCfText).substr(0, 5), "hello");
  EXPECT_EQ(CopyMarkRecord()->copyMode, 0);
  EXPECT_EQ(ExchangeCacheHandle(), 0);
}

// Without text on the clipboard, the pictures are what survives the file:
// copies of them, the native data and the delayed formats gone.
TEST_F(Copy, ClosingTheSourceFileKeepsCopiesOfThePicturesWhenThereIsNoText) {
  // A row of 8 one-bit pixels takes one byte and is padded to a 16-bit word, so 4 rows need 8
  // bytes and the pixels sit in bytes 0, 2, 4 and 6.
  const uint8_t pixels[8] = {0xF0, 0, 0x0F, 0, 0xF0, 0, 0x0F, 0};
  HBITMAP bitmap = CreateBitmap(8, 4, 1, 1, pixels);
  ASSERT_NE(bitmap, 0);
  HGLOBAL dib = GlobalAlloc(GMEM_MOVEABLE, 48);
  // The block has no real bitmap header, just a fill byte: the copy is judged by its size and its
  // last byte.
  std::memset(GlobalLock(dib), 0x5A, 48);
  GlobalUnlock(dib);
  HDC recorder = CreateMetaFile(nullptr);
  Rectangle(recorder, 0, 0, 10, 10);
  HMETAFILE metafile = CloseMetaFile(recorder);
  ASSERT_NE(metafile, 0);
  HGLOBAL pict = GlobalAlloc(GMEM_MOVEABLE, sizeof(METAFILEPICT));
  *static_cast<METAFILEPICT*>(GlobalLock(pict)) = METAFILEPICT{8, 100, 50, metafile};
  GlobalUnlock(pict);
  HGLOBAL native = GlobalAlloc(GMEM_MOVEABLE, 8);
  ASSERT_TRUE(OpenClipboard(g_frameHandles.frame));
  ASSERT_TRUE(EmptyClipboard());
  // From here on the handles belong to the clipboard, so the test does not free them.
  SetClipboardData(g_exchangeFormats.native, native);
  SetClipboardData(kCfBitmap, bitmap);
  SetClipboardData(kCfDib, dib);
  SetClipboardData(kCfMetafilePict, pict);
  CloseClipboard();

  // Called with the clipboard closed, as the test's own OpenClipboard has ended above.
  ClipboardFreezeForFile(-1);
  std::vector<unsigned> formats = ClipFormats();
  std::sort(formats.begin(), formats.end());
  EXPECT_EQ(formats, (std::vector<unsigned>{kCfBitmap, kCfMetafilePict, kCfDib}));
  ASSERT_TRUE(OpenClipboard(g_frameHandles.frame));
  const HANDLE b = GetClipboardData(kCfBitmap), d = GetClipboardData(kCfDib), m = GetClipboardData(kCfMetafilePict);
  EXPECT_NE(b, 0);
  BITMAP bm{};
  ASSERT_NE(GetObject(b, sizeof bm, &bm), 0);
  EXPECT_EQ(bm.bmWidth, 8);
  EXPECT_EQ(bm.bmHeight, 4);
  uint8_t copied[8] = {};
  EXPECT_EQ(GetBitmapBits(b, sizeof copied, copied), LONG(sizeof copied));
  EXPECT_EQ(std::memcmp(copied, pixels, sizeof pixels), 0);
  ASSERT_NE(d, 0);
  EXPECT_EQ(GlobalSize(d), 48u);
  EXPECT_EQ(static_cast<const uint8_t*>(GlobalLock(d))[47], 0x5A);
  GlobalUnlock(d);
  ASSERT_NE(m, 0);
  const METAFILEPICT header = *static_cast<const METAFILEPICT*>(GlobalLock(m));
  GlobalUnlock(m);
  EXPECT_EQ(header.mm, 8);
  EXPECT_EQ(header.xExt, 100);
  EXPECT_NE(header.hMF, 0);
  // GetMetaFileBits uses up the handle it is given, so it gets a copy and the clipboard's own
  // metafile stays whole. Bits that come back show that the metafile can be read.
  HGLOBAL bits = GetMetaFileBits(CopyMetaFile(header.hMF, nullptr));
  EXPECT_NE(bits, 0);
  if (bits) GlobalFree(bits);
  CloseClipboard();
}

TEST_F(Copy, ADelayedFormatIsRenderedFromTheKeptBlock) {
  PutLabel(Cell(0, 0), "cell");
  uint16_t vw3 = 0;
  ASSERT_EQ(ClipFormatByName("Vw3", &vw3, kCopyList), 0);
  ClipFormatReg* r = ClipFormatFind(vw3, kCopyList);
  const ClipFormatRoutine saved = r->routine;
  // The renderer of one delayed format is swapped for the recording one before the copy. The copy
  // must leave g_vw3Blocks empty, and asking for the data in ClipData must then add exactly one
  // entry.
  r->routine = recordingVw3;
  ASSERT_EQ(CopyRange(Range(Cell(0, 0), Cell(1, 1))), 0);
  ASSERT_TRUE(g_vw3Blocks.empty());  // offered, not rendered
  ClipData(vw3);
  r->routine = saved;
  ASSERT_EQ(g_vw3Blocks.size(), 1u);
  // The worksheet data is a worksheet file of the current kind: its first
  // record is the header (type 0) naming kind 4096.
  const std::string& data = g_vw3Blocks[0];
  // Six bytes cover the type word at offset 0, a word that is not examined, and the kind at offset
  // 4.
  ASSERT_GE(data.size(), 6u);
  uint16_t type, kind;
  std::memcpy(&type, data.data(), 2);
  std::memcpy(&kind, data.data() + 4, 2);
  EXPECT_EQ(type, 0);
  EXPECT_EQ(kind, 4096);
}

TEST_F(Copy, EditCommandsFollowTheClipboard) {
  PutLabel(Cell(0, 0), "a");
  // Empties the clipboard, so that the missing paste command does not depend on what an earlier
  // test left there.
  ClipPutText(nullptr, 0);
  uint16_t word = EditCommandsAvailable();
  EXPECT_TRUE(word & kEditCopy);
  EXPECT_TRUE(word & kEditCut);
  EXPECT_TRUE(word & kEditClearCmd);
  EXPECT_FALSE(word & kEditPaste);
  ASSERT_EQ(CopyRange(Range(Cell(0, 0), Cell(1, 1))), 0);
  // The word is a snapshot and has to be fetched again after every change of the clipboard.
  word = EditCommandsAvailable();
  EXPECT_TRUE(word & kEditPaste);
  EXPECT_TRUE(word & kEditOwnRange);
  EXPECT_TRUE(word & kEditPasteLinkOwn);
  // Plain text put by the edit line drops the mark.
  ASSERT_EQ(ClipPutText("typed", 5), 1);
  EXPECT_EQ(CopyMarkRecord()->copyMode, 0);
  word = EditCommandsAvailable();
  EXPECT_TRUE(word & kEditPaste);
  EXPECT_FALSE(word & kEditPasteLinkOwn);
}

// Each case puts length characters and reads them back into a buffer of size bytes. In the third,
// 6 bytes hold the five letters "hello" and the NUL.
TEST_F(Copy, PlainTextInAndOut) {
  struct Case {
    const char* put;
    uint32_t length;
    uint32_t size;
    int got;
    const char* expect;
  } cases[] = {
      {"hello world", 11, 64, 1, "hello world"},
      {"hello world", 5, 64, 1, "hello"},
      {"hello world", 11, 6, 1, "hello"},  // cut to the buffer, with its NUL
      {"", 0, 64, 0, ""},                  // empties the clipboard: no text
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ClipPutText(c.put, c.length), 1);
    char buffer[64] = "unchanged";
    EXPECT_EQ(ClipGetText(buffer, c.size), c.got) << c.put;
    // Without text on the clipboard the buffer's content is not checked, just the answer 0.
    if (c.got) {
      EXPECT_STREQ(buffer, c.expect);
    }
  }
  EXPECT_EQ(ClipGetText(nullptr, 10), 0);
}

// The hooks around a copy may refuse it at each step: the refusal is the
// copy's answer, and the clipboard is closed again whatever they did.
uint16_t g_refuseEvent = 0;
// Answers 7 in phase 0 of the one event named by g_refuseEvent and 0 for the other two. In a later
// phase it returns the value already in the block, so the result passes through unchanged.
int refusingHooks(EventRecord* r) {
  const uint16_t e = r->block->event;
  if (r->block->phase == 0 && (e == 664 || e == 688 || e == 689)) return e == g_refuseEvent ? 7 : 0;
  return r->block->phase ? r->block->value : 0;
}

TEST_F(Copy, AHookRefusingAStepEndsTheCopyAndTheClipboardIsClosedAgain) {
  PutLabel(Cell(0, 0), "a");
  HookDispatcherSet(refusingHooks);
  for (uint16_t e : {664, 688, 689}) HookBitsOr(e, 3);
  const struct {
    uint16_t refuse;
    int result;
  } cases[] = {{0, 0}, {664, 7}, {688, 7}, {689, 7}};
  std::vector<unsigned> formats;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.refuse);
    g_refuseEvent = c.refuse;
    ClipRequest q{};
    q.explicitRange = 1;
    q.range = Range(Cell(0, 0), Cell(0, 0));
    ASSERT_EQ(ClipRequestQueue(&q), 0);
    ExchangeJob* job = ExchangeJobHead();
    ASSERT_NE(job, nullptr);
    // Run directly instead of through RunJobs, because the test needs the job's own answer; it
    // then has to drop the job itself.
    EXPECT_EQ(CopyJobRun(job), c.result);
    ExchangeJobDrop(job);
    if (c.result == 0) formats = ClipFormats();
    EXPECT_EQ(ClipFormats(), formats) << "a refused copy leaves the clipboard as it was";
    ASSERT_TRUE(OpenClipboard(g_frameHandles.frame)) << "closed again";
    CloseClipboard();
  }
  // The dispatcher is global, so it is taken out again before another test copies.
  HookDispatcherSet(nullptr);
}

// Clears one cell by a job and checks that its neighbour in the next row is kept. The last line
// clears at once, without a job, and finds no error in a cell that is already empty.
TEST_F(Copy, ClearingByFlagsAndItsChecks) {
  PutLabel(Cell(0, 0), "a");
  PutLabel(Cell(0, 1), "b");
  const RangeDesc r = Range(Cell(0, 0), Cell(0, 0));
  EXPECT_EQ(ClearFlagsCheck(kClearContents | kClearFormats, &r), 0);
  ASSERT_EQ(ClearJobQueue(&r, kClearContents, 0), 0);
  EXPECT_EQ(CellContentClass(Cell(0, 0)), 1);  // queued, not yet run
  RunJobs();
  EXPECT_EQ(CellContentClass(Cell(0, 0)), 0);
  EXPECT_EQ(CellContentClass(Cell(0, 1)), 1);
  EXPECT_EQ(RangeClearByFlags(&r, kClearFormats), 0);
}

TEST_F(Copy, ClearingRefusesProtectedCellsAndASealedFileBeforeChangingAnything) {
  PutLabel(Cell(1, 1), "kept");
  const RangeDesc r = Range(Cell(0, 0), Cell(2, 2));
  // The bit is added to the sheet's default attributes, so cells without attributes of their own
  // become protected and the other default bits are kept.
  ASSERT_EQ(SheetDefaultAttrSet(0, SheetDefaultAttrGet(0) | kAttrProtected), 0);
  struct Case {
    uint16_t flags;
    bool sealed;
    int expect;
  } cases[] = {
      {kClearContents, false, 9284},          {kClearFormats, false, 0},
      {kClearFormats, true, 9361},            {kClearObjectsInside, true, 9361},
      {kClearSelectedObjects | kClearFrames, true, 0},
  };
  bool sealed = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "flags " << c.flags << (c.sealed ? " sealed" : ""));
    // The file is sealed or unsealed only when the case differs from the one before, so sealed
    // must follow the file's real state.
    if (c.sealed != sealed) {
      ASSERT_EQ(FileSetSealed(0, c.sealed ? 1 : 0, "pw", 0), 0);
      sealed = c.sealed;
    }
    EXPECT_EQ(ClearFlagsCheck(c.flags, &r), c.expect);
    // Accepted flags are checked but not carried out, which leaves the label in place for the
    // cases that follow.
    if (c.expect) {
      EXPECT_EQ(RangeClearByFlags(&r, c.flags), c.expect);
    }
    EXPECT_EQ(CellContentClass(Cell(1, 1)), 1) << "a refused clearing changes nothing";
  }
  // The seal is removed with the same password, so the file is not left sealed after the test.
  if (sealed) {
    ASSERT_EQ(FileSetSealed(0, 0, "pw", 0), 0);
  }
}

TEST_F(Copy, ClearingTakesTheFramesAndTheObjectsInsideTheRange) {
  SheetDisplayRec* d = SheetDisplayRecord(0);
  // A sheet may have no display record yet. One is needed because its objects list is what the
  // test reads.
  if (d == nullptr) d = SheetDisplayRecordNew(0);
  ASSERT_NE(d, nullptr);
  CurrentDisplayRecordSet(d);
  // Builds an object, links it into the sheet's list and then places it over the given cells. The
  // allocation has 8 bytes beyond the structure.
  auto make = [&](uint8_t kind, uint8_t c0, uint16_t r0, uint8_t c1, uint16_t r1) {
    DrawObject* o = DrawObjectAlloc(uint16_t(sizeof(DrawObject) + 8));
    o->kind = kind;
    o->subKind = kind == kDrawRangeFrame ? 16 : 1;
    o->placement.sheet = 0;
    DrawObjectLink(o, 0, 0);
    const RangeBounds b{c0, 0, r0, c1, 0, r1};
    DrawObjectPlaceOnRange(&b, o, 0);
    return o;
  };
  // Collects the objects in list order. The comparisons below use addresses alone, so a removed
  // object is never read through its old pointer.
  auto list = [&] {
    std::vector<DrawObject*> out;
    for (DrawObject* o = d->objects; o; o = o->next) out.push_back(o);
    return out;
  };
  DrawObject* frame = make(kDrawRangeFrame, 0, 0, 1, 1);
  DrawObject* shape = make(2, 0, 0, 1, 1);
  // The frame and the shape both cover columns 0 to 1 and rows 0 to 1, inside the cleared range;
  // this one starts at column 6 and row 6, beyond its end at 3.
  DrawObject* far = make(2, 6, 6, 7, 7);
  const RangeDesc r = Range(Cell(0, 0), Cell(3, 3));
  ASSERT_EQ(RangeClearByFlags(&r, kClearContents | kClearFormats), 0);
  EXPECT_EQ(list(), (std::vector<DrawObject*>{frame, shape, far})) << "cells and formats only";
  ASSERT_EQ(RangeClearByFlags(&r, kClearFrames), 0);
  EXPECT_EQ(list(), (std::vector<DrawObject*>{shape, far}));
  // The last step goes through the job queue, so the clearing of objects is covered on that path
  // as well as the direct one above.
  ASSERT_EQ(ClearJobQueue(&r, kClearObjectsInside, 0), 0);
  RunJobs();
  EXPECT_EQ(list(), (std::vector<DrawObject*>{far})) << "the object outside the range stays";
  // The current record is a global setting and is reset before the test ends.
  CurrentDisplayRecordSet(nullptr);
}

}  // namespace
