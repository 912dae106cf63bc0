// The per-sheet display records, drawn-object numbering and the file and
// sheet event listener, on open files of the file layer.
#include <gtest/gtest.h>
#include <win/dos.h>
#include <win/gdi.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "dispsvc.h"
#include "filehandle.h"
#include "fmtstate.h"
#include "openfile.h"
#include "pathobj.h"
#include "objplace.h"
#include "sheetdisp.h"
#include "view.h"

namespace {

// The zeroed descriptor has its reserve handle marked closed, so the file record is made without a
// reserve. An ASSERT in a helper leaves only the helper, so a test that calls this carries on
// after a failure here.
void openFile() {
  FileOpenDesc d;
  std::memset(&d, 0, sizeof d);
  FileHandleSetClosed(&d.reserveHandle);
  ASSERT_EQ(FileRecordCreate(&d, 1), 0);
}

// Each test starts without display records and with file 0 open. The fixture closes no file, so
// file 1 may still be open from an earlier test; tests that need it ask FileIdExists first.
class Records : public ::testing::Test {
 protected:
  void SetUp() override {
    SheetDisplayBlocksDropAll();
    if (!FileIdExists(0)) openFile();
  }
  // The current record is cleared before the records are dropped, so the current pointer never
  // names a record that is gone.
  void TearDown() override {
    CurrentDisplayRecordSet(nullptr);
    SheetDisplayBlocksDropAll();
  }
  // Links a small object into the current display record, so a test must call
  // CurrentDisplayRecordSet first. Number 0 stands for "not numbered yet"; the numbering tests
  // pass it and let DrawObjectNumberAssign fill it in.
  DrawObject* object(uint8_t kind, uint8_t subKind, uint16_t number) {
    DrawObject* o = DrawObjectAlloc(sizeof(DrawObject) + 8);
    EXPECT_NE(o, nullptr);
    o->kind = kind;
    o->subKind = subKind;
    o->number = number;
    DrawObjectLink(o, 0, 0);
    return o;
  }
};

TEST_F(Records, RecordsOutsideTheSheetsAreNull) {
  // -1 and 256 lie outside the sheet range 0 to 255, while 0 and 5 are valid sheets that have no
  // record yet. Both cases answer null.
  for (int s : {-1, 256, 0, 5}) EXPECT_EQ(SheetDisplayRecord(s), nullptr) << s;
  ASSERT_EQ(SheetDisplayBlocksCreate(0, 2, nullptr), 0);
  for (int s : {0, 1}) {
    SheetDisplayRec* r = SheetDisplayRecord(s);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->sheet, s);
    // The unary plus hands over a copy of the value. EXPECT_EQ takes its arguments by reference,
    // which a packed field does not allow.
    EXPECT_EQ(+r->objects, nullptr);
    EXPECT_EQ(+SheetDisplayBlockOf(s)->record, r);
  }
  EXPECT_EQ(SheetDisplayRecord(2), nullptr);
  EXPECT_EQ(SheetDisplayRecord(-1), nullptr);
  EXPECT_EQ(SheetDisplayRecord(256), nullptr);
  uint16_t size = 0;
  EXPECT_EQ(SheetDisplayBytes(1, &size), reinterpret_cast<uint8_t*>(SheetDisplayRecord(1)));
  EXPECT_EQ(size, sizeof(SheetDisplayRec));
  // The size is written on failure too: it goes from the record size to 0, so a caller is not left
  // with the size of an earlier call.
  EXPECT_EQ(SheetDisplayBytes(9, &size), nullptr);
  EXPECT_EQ(size, 0);
  // A run past the last sheet stops there.
  EXPECT_EQ(SheetDisplayBlocksCreate(254, 5, nullptr), 0);
  // The run asked for would be sheets 254 to 258; sheet 255 gets its record and the call still
  // answers 0.
  EXPECT_NE(SheetDisplayRecord(255), nullptr);
  // The arguments are a first sheet and a count. Dropping leaves a gap: sheet 1 keeps its place,
  // unlike SheetDisplayRunRemove, which moves the later records down.
  SheetDisplayBlocksDrop(0, 1);
  EXPECT_EQ(SheetDisplayRecord(0), nullptr);
  EXPECT_NE(SheetDisplayRecord(1), nullptr);
}

TEST_F(Records, ObjectsTakeTheSmallestFreeNumberAndChartsTheCounter) {
  ASSERT_EQ(SheetDisplayBlocksCreate(0, 1, nullptr), 0);
  CurrentDisplayRecordSet(SheetDisplayRecord(0));
  // Sub-kind 3 now holds 1, 2 and 4, so the first gap is 3. The object with number 3 below has
  // sub-kind 7 and does not block it. Once 3 is taken, 1 to 4 are full and the next object gets 5.
  object(2, 3, 1);
  object(2, 3, 2);
  object(2, 3, 4);
  object(2, 7, 3);  // another sub-kind does not count
  DrawObject* fresh = object(2, 3, 0);
  EXPECT_EQ(DrawObjectNumberAssign(fresh), 3);
  EXPECT_EQ(+fresh->number, 3);
  DrawObject* next = object(2, 3, 0);
  EXPECT_EQ(DrawObjectNumberAssign(next), 5);
  // Charts skip the gap search: the first takes 40 and leaves the counter at 41, the second takes
  // 41 through DrawObjectAdd, which numbers the object as well as asking for the repaint.
  ObjectSerialCounter = 40;
  DrawObject* chart = object(kDrawChart, 3, 0);
  EXPECT_EQ(DrawObjectNumberAssign(chart), 40) << "a chart takes the counter even with 6 free";
  EXPECT_EQ(ObjectSerialCounter, 41);
  DrawObject* other = object(kDrawChart, 3, 0);
  EXPECT_EQ(DrawObjectAdd(other, 3, 0), 1) << "a repaint is asked";
  EXPECT_EQ(+other->number, 41);
  EXPECT_EQ(other->placement.sheet, 0);
  EXPECT_EQ(DrawObjectAdd(object(2, kSubKindNoRepaint, 0), kSubKindNoRepaint, 0), 0);
}

// The group object holds only an id; its members hang on the DrawGroupRec with the same id in the
// record's group list. The member is not linked into the record itself, so the search finds its
// number 1 only by following id 7, and the fresh object gets 2.
TEST_F(Records, GroupMembersAreSearchedForNumbers) {
  ASSERT_EQ(SheetDisplayBlocksCreate(0, 1, nullptr), 0);
  SheetDisplayRec* r = SheetDisplayRecord(0);
  CurrentDisplayRecordSet(r);
  DrawObject* group = DrawObjectAlloc(sizeof(DrawObject) + sizeof(DrawGroupTail));
  group->kind = kDrawGroup;
  DrawGroupTailOf(group)->groupId = 7;
  DrawObjectLink(group, 0, 0);
  DrawGroupRec g{};
  g.id = 7;
  DrawObject member{};
  member.subKind = 4;
  member.number = 1;
  g.members = &member;
  r->groups = &g;
  DrawObject* fresh = object(2, 4, 0);
  EXPECT_EQ(DrawObjectNumberAssign(fresh), 2);
  // The group record and its member are locals of this test, so the display record must let go of
  // them before the fixture drops it.
  r->groups = nullptr;
}

// The object is never linked into a record, so no drop would free it and the test does so itself.
TEST_F(Records, AllocatedObjectsCarryTheDefaults) {
  DrawObject* o = DrawObjectAlloc(10);
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(+o->recordSize, sizeof(DrawObject)) << "at least an object";
  EXPECT_EQ(+o->placement.mode, kPlacePending) << "no anchors yet";
  EXPECT_EQ(+o->drawnState, 0) << "drawn afresh";
  // Line colour, style, width; fill background, colour, pattern; frame
  // colour and style.
  const uint8_t defaults[8] = {255, 1, 0, 255, 15, 2, 255, 0};
  EXPECT_EQ(std::memcmp(o->attrs, defaults, 8), 0);
  // The bounds are reversed, left and top high, right and bottom low. Widening them by minimum and
  // maximum with a first point of (10, 20) gives 10, 20, 10, 20, with no special case for an empty
  // box.
  const int16_t empty[4] = {32000, 32000, -32000, -32000};
  EXPECT_EQ(std::memcmp(o->box, empty, sizeof empty), 0) << "no point yet";
  DrawObjectTransform t;
  std::memcpy(&t, o->transform, sizeof t);
  EXPECT_EQ(t.matrix[0], 0x10000);
  EXPECT_EQ(t.matrix[1], 0);
  EXPECT_EQ(t.matrix[2], 0);
  EXPECT_EQ(t.matrix[3], 0x10000);
  EXPECT_EQ(+t.transformClass, 0);
  DispBlockFree(o);
}

// A frame has two identities: the number from the shared counter, which RangeFrameCreate returns
// and RangeFrameRemove takes, and the caller's tag, which DrawObjectFindInFile looks for. Here
// they are 9 and 77.
TEST_F(Records, FramesAreNumberedWithTheChartsAndFoundById) {
  ASSERT_EQ(SheetDisplayBlocksCreate(0, 1, nullptr), 0);
  ObjectSerialCounter = 9;
  RangeFrameRequest rq{};
  rq.range.type = 15;
  // The middle argument of MakeCellAddr is the sheet. The frame goes to the record of that sheet,
  // with no need for the caller to make it current.
  rq.range.start = MakeCellAddr(1, 0, 2);
  rq.range.end = MakeCellAddr(3, 0, 4);
  rq.tag = 77;
  rq.selected = 1;
  EXPECT_EQ(RangeFrameCreate(&rq), 9);
  DrawObject* f = RangeFrameLast();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->kind, kDrawFrame);
  EXPECT_EQ(f->subKind, kSubKindNoRepaint);
  EXPECT_EQ(+f->flags & kDrawSelected, kDrawSelected);
  EXPECT_EQ(ObjectSerialCounter, 10);
  EXPECT_EQ(DrawObjectFindInFile(kDrawFrame, 77), f);
  EXPECT_EQ(DrawObjectFindInFile(kDrawFrame, 78), nullptr);
  EXPECT_EQ(CurrentDisplayRecord(), nullptr) << "the current record is put back";
  // An unknown number answers -1 and leaves the frame in place, as the successful removal of 9
  // right after it shows.
  EXPECT_EQ(RangeFrameRemove(8), -1);
  EXPECT_EQ(RangeFrameRemove(9), 0);
  EXPECT_EQ(+SheetDisplayRecord(0)->objects, nullptr);
  // Sheet 9 has no record, so no frame is made. The 0 returned means "none", which is why the
  // counter must not hand out 0 as a frame number.
  rq.range.start = rq.range.end = MakeCellAddr(0, 9, 0);
  EXPECT_EQ(RangeFrameCreate(&rq), 0) << "a sheet without a record";
}

TEST_F(Records, SelectionKindAndInvalidate) {
  ASSERT_EQ(SheetDisplayBlocksCreate(0, 1, nullptr), 0);
  SheetDisplayRec* r = SheetDisplayRecord(0);
  CurrentDisplayRecordSet(r);
  EXPECT_EQ(DrawSelectionKind(0), 0) << "no objects";
  DrawObject* a = object(2, 1, 1);
  EXPECT_EQ(DrawSelectionKind(0), 0) << "nothing selected";
  a->flags |= kDrawSelected;
  EXPECT_EQ(DrawSelectionKind(0), 2);
  // The same selected object now counts as a map, so the answer comes from drawnState and not from
  // a fixed kind. With a second object selected below, that state byte no longer decides and the
  // answer is 2 again.
  a->kind = kDrawMap;
  a->drawnState = 5;
  EXPECT_EQ(DrawSelectionKind(0), 5) << "a map object answers its state byte";
  DrawObject* b = object(2, 1, 2);
  b->flags |= kDrawSelected;
  EXPECT_EQ(DrawSelectionKind(0), 2) << "two selected";
  EXPECT_EQ(DrawSelectionKind(300), 0);
  DisplayRecordInvalidate(nullptr, 3);
  // Clearing the flags first lets the exact comparison show that kDisplayChanged is the one bit
  // the call sets. The null record before it is accepted and ignored.
  r->flags = 0;
  DisplayRecordInvalidate(r, 0);
  EXPECT_EQ(+r->flags, kDisplayChanged);
}

TEST_F(Records, PickRectangles) {
  EXPECT_EQ(PickStateReset(), -1);
  EXPECT_EQ(Pick().mode, kPickNothing);
  EXPECT_EQ(Pick().picked, -1);
  PickRectUnion();
  EXPECT_EQ(+Pick().bounds.left, -1) << "both empty";
  // The second rectangle is still empty and must not take part: the union is the first rectangle
  // alone, with right at 30.
  Pick().rects[0] = RECT{10, 20, 30, 40};
  PickRectUnion();
  EXPECT_EQ(+Pick().bounds.right, 30);
  PickStateReset();
  Pick().rects[0] = RECT{10, 20, 30, 40};
  // The union takes the outermost edge on each side: left min(10, 5) = 5, top min(20, 25) = 20,
  // right max(30, 50) = 50, bottom max(40, 35) = 40.
  Pick().rects[1] = RECT{5, 25, 50, 35};
  PickRectUnion();
  EXPECT_EQ(+Pick().bounds.left, 5);
  EXPECT_EQ(+Pick().bounds.top, 20);
  EXPECT_EQ(+Pick().bounds.right, 50);
  EXPECT_EQ(+Pick().bounds.bottom, 40);
}

// The extension becomes .VW3 unless the file is of a worksheet kind, the caller asks to keep the
// name, or the extension is already one such as .VR1 or .vw1, in either case of letters. A dot in
// a directory is no extension: C:\DATA.D\BUDGET gets .VW3 added at its end. An empty path stays
// empty.
TEST(FormatFileName, OtherKindsTakeVw3) {
  const struct {
    const char* path;
    uint16_t kind;
    bool keep;
    const char* want;
  } cases[] = {
      {"C:\\DATA\\BUDGET.WK1", 1, false, "C:\\DATA\\BUDGET.VW3"},
      {"C:\\DATA\\BUDGET.VR1", 1, false, "C:\\DATA\\BUDGET.VR1"},
      {"C:\\DATA\\BUDGET.vw1", 1, false, "C:\\DATA\\BUDGET.vw1"},
      {"C:\\DATA.D\\BUDGET", 1, false, "C:\\DATA.D\\BUDGET.VW3"},
      {"C:\\DATA\\BUDGET.WK3", kFileKindWorksheet, false, "C:\\DATA\\BUDGET.WK3"},
      {"C:\\DATA\\BUDGET.WK3", kFileKindWorksheetB, false, "C:\\DATA\\BUDGET.WK3"},
      {"C:\\DATA\\NEW.WK1", 1, true, "C:\\DATA\\NEW.WK1"},
      {"", 1, false, ""},
  };
  for (const auto& c : cases) {
    char out[40];
    FormatFileNameFor(c.path, c.kind, c.keep, out, sizeof out);
    EXPECT_STREQ(out, c.want) << c.path;
  }
  // C:\LONGNAME.VW3 needs 15 characters and a terminator, which 8 bytes cannot hold. The result is
  // an empty string, not a shortened name that could point to another file.
  char tiny[8];
  FormatFileNameFor("C:\\LONGNAME.WK1", 1, false, tiny, sizeof tiny);
  EXPECT_STREQ(tiny, "") << "a name that does not fit is none";
}

// EXPECT is used because an ASSERT returns without a value and so does not compile in a function
// that returns one.
PathObj pathOf(const char* text) {
  PathObj p{};
  PathClear(&p);
  EXPECT_EQ(PathFromText(&p, text), 0) << text;
  return p;
}

// The listener takes an event, a phase (0 before, 1 after), a status, a path and a word whose
// meaning depends on the event: a file kind for an open, the file's number for a close, a packed
// sheet run for inserts and deletes. It answers 0 even when it does nothing, so the records have
// to show what happened.
TEST_F(Records, ListenerCreatesAndDropsSheetRuns) {
  if (!FileIdExists(1)) openFile();
  // File 0 therefore covers sheet 0 alone, and the run of file 1 starts at sheet 1. The sheet
  // numbers below rest on this.
  ASSERT_EQ(FileFirstSheet(1), 1);
  // A non-zero status does nothing.
  PathObj book = pathOf("C:\\BOOK.WK1");
  EXPECT_EQ(ViewEventListener(kViewEventOpenAfter, 1, 5, &book, 1), 0);
  EXPECT_EQ(SheetDisplayRecord(0), nullptr);
  // The before phase leaves the records to the after phase.
  EXPECT_EQ(ViewEventListener(kViewEventOpenAfter, 0, 0, &book, 1), 0);
  EXPECT_EQ(SheetDisplayRecord(0), nullptr);
  EXPECT_EQ(ViewEventListener(kViewEventOpenAfter, 1, 0, &book, 1), 0);
  EXPECT_NE(SheetDisplayRecord(0), nullptr) << "the current file's run (no file has that path)";
  EXPECT_STREQ(DisplayFormatFileName(), "C:\\BOOK.VW3");
  // A new file's run comes in (here the current file's, as no file has the
  // path) and the records from there on move up.
  SheetDisplayRec* zero = SheetDisplayRecord(0);
  PathObj made = pathOf("C:\\NEW.WK1");
  EXPECT_EQ(ViewEventListener(kViewEventNewAfter, 1, 0, &made, 4098), 0);
  EXPECT_STREQ(DisplayFormatFileName(), "C:\\NEW.WK1") << "a new file keeps its name";
  EXPECT_EQ(SheetDisplayRecord(1), zero);
  EXPECT_NE(SheetDisplayRecord(0), nullptr);
  // The file of sheet 1 closes (told before it goes): its run goes and the
  // sheets after it move down.
  SheetDisplayBlocksDropAll();
  ASSERT_EQ(SheetDisplayBlocksCreate(0, 3, nullptr), 0);
  SheetDisplayRec* third = SheetDisplayRecord(2);
  EXPECT_EQ(ViewEventListener(kViewEventClose, 1, 0, nullptr, 1), 0) << "no after phase for a close";
  EXPECT_EQ(SheetDisplayRecord(2), third);
  EXPECT_EQ(ViewEventListener(kViewEventClose, 0, 0, nullptr, 1), 0);
  EXPECT_EQ(SheetDisplayRecord(1), third);
  EXPECT_EQ(third->sheet, 1) << "the record takes its new sheet number";
  EXPECT_EQ(SheetDisplayRecord(2), nullptr);
  // Inserted sheets get records; deleted ones lose them.
  SheetDisplayRec* one = SheetDisplayRecord(1);
  // The run is two sheets from sheet 1, so the record at 1 moves to 3 and new ones fill 1 and 2.
  // Deleting the same run brings it back to 1.
  EXPECT_EQ(ViewEventListener(kViewEventSheetsInserted, 1, 0, nullptr, ViewSheetRunWord(1, 2, false)), 0);
  EXPECT_NE(SheetDisplayRecord(1), nullptr);
  EXPECT_NE(SheetDisplayRecord(2), nullptr);
  EXPECT_EQ(SheetDisplayRecord(3), one);
  EXPECT_EQ(ViewEventListener(kViewEventSheetsDeleted, 1, 0, nullptr, ViewSheetRunWord(1, 2, false)), 0);
  EXPECT_EQ(SheetDisplayRecord(1), one);
  EXPECT_EQ(SheetDisplayRecord(3), nullptr);
  // Closing the only file resets everything.
  SheetDisplayBlocksDropAll();
  ASSERT_EQ(SheetDisplayBlocksCreate(0, 1, nullptr), 0);
  // Sheet 9 lies outside the run of file 0, so its record would survive if only that run were
  // removed.
  ASSERT_EQ(SheetDisplayBlocksCreate(9, 1, nullptr), 0);
  EXPECT_EQ(ViewEventListener(kViewEventClose, 0, 0, nullptr, 0), 0);
  EXPECT_EQ(SheetDisplayRecord(0), nullptr);
  EXPECT_EQ(SheetDisplayRecord(9), nullptr) << "the whole state, not only the run";
  // The workspace reset drops every record before it.
  ASSERT_EQ(SheetDisplayBlocksCreate(4, 1, nullptr), 0);
  EXPECT_EQ(ViewEventListener(kViewEventReset, 0, 3, nullptr, 0), 0);
  EXPECT_NE(SheetDisplayRecord(4), nullptr) << "a refused reset changes nothing";
  EXPECT_EQ(ViewEventListener(kViewEventReset, 0, 0, nullptr, 0), 0);
  EXPECT_EQ(SheetDisplayRecord(4), nullptr);
  // An event code the listener does not know is accepted and answers 0 like the others.
  EXPECT_EQ(ViewEventListener(999, 1, 0, nullptr, 0), 0);
}

TEST_F(Records, RunsMoveWithTheirObjects) {
  ASSERT_EQ(SheetDisplayBlocksCreate(0, 2, nullptr), 0);
  CurrentDisplayRecordSet(SheetDisplayRecord(1));
  DrawObject* o = object(2, 1, 1);
  o->placement.sheet = 1;
  // The insert opens an empty run and makes no records; the listener adds those itself. Sheet 1
  // moves to 1 + 3 = 4, and removing four sheets from 0 brings it back to 0 with its object still
  // attached.
  SheetDisplayRunInsert(0, 3);
  ASSERT_NE(SheetDisplayRecord(4), nullptr);
  EXPECT_EQ(+SheetDisplayRecord(4)->objects, o);
  // The table only moves the records: the sheet numbers they and their
  // objects carry follow through the format layer's adjustment.
  EXPECT_EQ(o->placement.sheet, 1);
  SheetDisplayRunRemove(0, 4);
  EXPECT_EQ(+SheetDisplayRecord(0)->objects, o);
  EXPECT_EQ(o->placement.sheet, 1);
  // A run pushed past sheet 255 is freed.
  SheetDisplayRunInsert(0, 256);
  EXPECT_EQ(SheetDisplayRecord(0), nullptr);
  // The current record was the one just freed by the push past the end, so the pointer is cleared
  // before anything else uses it.
  CurrentDisplayRecordSet(nullptr);
  ASSERT_EQ(SheetDisplayBlocksCreate(255, 1, nullptr), 0);
  SheetDisplayRunInsert(10, 1);
  EXPECT_EQ(SheetDisplayRecord(255), nullptr);
}

// No open event is sent here: the start-up request alone has to walk the open files and give
// records to sheet 0 of file 0 and sheet 1 of file 1.
TEST_F(Records, StartUpGivesEveryOpenFileItsRecords) {
  if (!FileIdExists(1)) openFile();
  DisplayRequest rq{};
  rq.kind = 4;
  rq.event = kViewEventStartUp;
  EXPECT_EQ(DisplayRequestRun(&rq), 0);
  EXPECT_NE(SheetDisplayRecord(0), nullptr);
  EXPECT_NE(SheetDisplayRecord(1), nullptr);
  rq.kind = 9;
  EXPECT_EQ(DisplayRequestRun(&rq), 0);
  EXPECT_EQ(OutputRequestDispatch(7, nullptr), 0);
}

// Reading a file: busy while the file layer reads, records afterwards; a
// read that failed while the same file stayed current makes none.
TEST_F(Records, AReadFileGetsItsRecordsAfterTheRead) {
  PathObj book = pathOf("C:\\BOOK.WK1");
  EXPECT_EQ(ViewEventListener(kViewEventOpenAfter, 0, 0, &book, kFileKindWorksheet), 0);
  EXPECT_NE(DisplayLoadingState() & 0x02, 0) << "busy while the file is read";
  EXPECT_EQ(SheetDisplayRecord(0), nullptr);
  // The after phase ends the busy state even when the read failed; otherwise the display would
  // stay marked as loading. Only bit 0x02 is tested, as the state word may hold other bits.
  EXPECT_EQ(ViewEventListener(kViewEventOpenAfter, 1, 9, &book, kFileKindWorksheet), 0);
  EXPECT_EQ(DisplayLoadingState() & 0x02, 0);
  EXPECT_EQ(SheetDisplayRecord(0), nullptr) << "failed, and no file came in";
  EXPECT_EQ(ViewEventListener(kViewEventOpenAfter, 1, 9, &book, kFileKindWorksheet), 0);
  EXPECT_EQ(SheetDisplayRecord(0), nullptr) << "a failure without a before phase";
  // This event goes through the same two phases, and with status 0 the after phase makes the
  // records, even though earlier reads failed.
  EXPECT_EQ(ViewEventListener(kViewEventOpenBefore, 0, 0, &book, kFileKindWorksheet), 0);
  EXPECT_EQ(ViewEventListener(kViewEventOpenBefore, 1, 0, &book, kFileKindWorksheet), 0);
  EXPECT_NE(SheetDisplayRecord(0), nullptr);
  EXPECT_STREQ(DisplayFormatFileName(), "C:\\BOOK.WK1") << "a worksheet keeps its name";
}

// ------------------------------------------------------------ drawn objects over the cells

std::vector<const DrawObject*> g_painted;
int g_hidden = 99;   // the kind the drawing layer's test calls not visible
int g_points = 2;    // the points of a line object

TEST_F(Records, TheRedrawPassDrawsTheVisibleObjectsInItsArea) {
  ASSERT_EQ(SheetDisplayBlocksCreate(0, 1, nullptr), 0);
  SheetDisplayRec* r = SheetDisplayRecord(0);
  CurrentDisplayRecordSet(r);
  // The box is written straight into the object, so the pass has coordinates to test against the
  // area without any cell anchors being worked out.
  auto at = [&](uint8_t kind, int16_t l, int16_t t, int16_t rt, int16_t b) {
    DrawObject* o = object(kind, 1, 0);
    const int16_t box[4] = {l, t, rt, b};
    std::memcpy(o->box, box, sizeof box);
    return o;
  };
  DrawObject* inside = at(3, 10, 10, 50, 40);
  DrawObject* outside = at(3, 300, 300, 340, 330);
  DrawObject* hidden = at(99, 12, 12, 20, 20);
  DrawObject* turned = at(3, 60, 45, 20, 5);   // corners in any order
  const RECT area{0, 0, 100, 100};
  // Visible and draw are both needed before anything is painted, and the result counts the painted
  // objects. The last case selects the hidden object too, yet only the inside one is drawn:
  // selection narrows the visible objects and does not add to them.
  struct Case {
    uint16_t flags;
    std::vector<const DrawObject*> drawn;
  } cases[] = {
      {kRedrawVisible | kRedrawDraw, {inside, turned}},   // in the order they were made
      {kRedrawVisible, {}},
      {kRedrawDraw, {}},
      {kRedrawVisible | kRedrawDraw | kRedrawSelectedOnly, {inside}},
  };
  inside->flags |= kDrawSelected;
  hidden->flags |= kDrawSelected;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    g_painted.clear();
    EXPECT_EQ(ObjectsRedrawPass(r, &area, c.flags), int(c.drawn.size()));
    EXPECT_EQ(g_painted, c.drawn);
  }
  // The pass keeps its area, so it can still be read after the call returns.
  EXPECT_EQ(ObjectAreaGet().right, 100);
  g_painted.clear();
  r->flags |= kDisplayObjectsHidden;
  EXPECT_EQ(ObjectsRedrawPass(r, &area, kRedrawVisible | kRedrawDraw), 0) << "the sheet hides its objects";
  r->flags = 0;
  EXPECT_EQ(ObjectsRedrawPass(nullptr, &area, kRedrawVisible | kRedrawDraw), 0);
  EXPECT_EQ(ObjectsRedrawPass(r, nullptr, kRedrawVisible | kRedrawDraw), 3) << "no area: every visible one";
  (void)outside;
}

// An object cuts its outline out of the clip only if it would cover what lies behind it. A fill
// byte of 0, a map, kind 11, a line of fewer than two points or an invisible object leaves the
// region untouched and answers 0.
TEST_F(Records, AnObjectsAreaLeavesTheClip) {
  ASSERT_EQ(SheetDisplayBlocksCreate(0, 1, nullptr), 0);
  SheetDisplayRec* r = SheetDisplayRecord(0);
  CurrentDisplayRecordSet(r);
  auto covered = [](HRGN clip, int x, int y) { return PtInRegion(clip, x, y) == 0; };
  struct Case {
    const char* what;
    uint8_t kind, subKind, fill;
    int points;
    bool cuts;
  } cases[] = {
      {"a filled box", 3, 1, 2, 2, true},
      {"unfilled", 3, 1, 0, 2, false},
      {"a map", kDrawMap, 1, 2, 2, false},
      {"kind 11", 11, 1, 2, 2, false},
      {"a line of two points", kDrawLine, 1, 2, 2, true},
      {"a line of one point", kDrawLine, 1, 2, 1, false},
      {"not visible", 99, 1, 2, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DrawObject* o = object(c.kind, c.subKind, 0);
    const int16_t box[4] = {10, 10, 30, 20};
    std::memcpy(o->box, box, sizeof box);
    o->attrs[kDrawAttrFill] = c.fill;
    g_points = c.points;
    HRGN clip = CreateRectRgn(0, 0, 100, 100);
    EXPECT_EQ(ObjectRegionExclude(o, clip, 0), c.cuts ? 1 : 0);
    // (15, 15) lies inside the box 10, 10, 30, 20 and (50, 50) outside it, so the pair shows both
    // that the cut happens and that it goes no further than the box.
    EXPECT_EQ(covered(clip, 15, 15), c.cuts);
    EXPECT_FALSE(covered(clip, 50, 50));
    DeleteObject(clip);
  }
  g_points = 2;
  // A group takes out each of its members.
  DrawObject* group = DrawObjectAlloc(sizeof(DrawObject) + sizeof(DrawGroupTail));
  group->kind = kDrawGroup;
  uint16_t id = 9;
  std::memcpy(&DrawGroupTailOf(group)->groupId, &id, sizeof id);
  DrawObjectLink(group, 0, 0);
  DrawObject a{}, b{};
  for (DrawObject* m : {&a, &b}) {
    m->kind = 3;
    m->attrs[kDrawAttrFill] = 2;
  }
  const int16_t boxA[4] = {0, 0, 10, 10}, boxB[4] = {60, 60, 70, 70};
  std::memcpy(a.box, boxA, sizeof boxA);
  std::memcpy(b.box, boxB, sizeof boxB);
  // The members are chained through next, and both have to be cut: (5, 5) and (65, 65) leave the
  // clip, while (40, 40) between them stays. The result is 1 for two members, so it is a yes or no
  // and not a count.
  a.next = &b;
  DrawGroupRec g{};
  g.id = 9;
  g.members = &a;
  r->groups = &g;
  HRGN clip = CreateRectRgn(0, 0, 100, 100);
  EXPECT_EQ(ObjectRegionExclude(group, clip, 0), 1);
  EXPECT_TRUE(covered(clip, 5, 5));
  EXPECT_TRUE(covered(clip, 65, 65));
  EXPECT_FALSE(covered(clip, 40, 40));
  DeleteObject(clip);
  r->groups = nullptr;
  EXPECT_EQ(ObjectRegionExclude(nullptr, 0, 0), 0);
}

// Erasing a worksheet erases its format side files, only under its own name
// and only when the format layer matched it before.
TEST(EraseEvent, SideFilesUnderTheErasedName) {
  std::string dir = std::string(VLX_TEST_TMP) + "/erase";
  std::string cmd = "mkdir -p '" + dir + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  char dos[260] = "";
  ASSERT_EQ(DosPathFromHost(dir.c_str(), dos, sizeof dos), 0);
  // Opening for writing creates an empty file or empties one left by an earlier run, so each run
  // starts from the same four files.
  auto make = [&](const char* name) {
    std::FILE* f = std::fopen((dir + "/" + name).c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
  };
  auto exists = [&](const char* name) {
    std::FILE* f = std::fopen((dir + "/" + name).c_str(), "rb");
    if (f) std::fclose(f);
    return f != nullptr;
  };
  make("BOOK.FM3");
  make("OTHER.FM3");
  make("OLD.FMT");
  make("OLD.ALL");
  PathObj book = pathOf((std::string(dos) + "\\BOOK.VW3").c_str());
  PathObj old = pathOf((std::string(dos) + "\\OLD.VW1").c_str());
  // Without the before phase's match nothing goes.
  EXPECT_EQ(ViewEventListener(kViewEventErase, 1, 0, &book, 0), 0);
  EXPECT_TRUE(exists("BOOK.FM3"));
  // The before phase records the match and the after phase with status 0 does the erasing.
  // BOOK.VW3 leads to BOOK.FM3, while OTHER.FM3 in the same directory stays.
  EXPECT_EQ(ViewEventListener(kViewEventErase, 0, 0, &book, 0), 0);
  EXPECT_EQ(ViewEventListener(kViewEventErase, 1, 0, &book, 0), 0);
  EXPECT_FALSE(exists("BOOK.FM3"));
  EXPECT_TRUE(exists("OTHER.FM3"));
  // A failed erase (a non-zero status) and a kind word other than 0 keep
  // the side files.
  EXPECT_EQ(ViewEventListener(kViewEventErase, 0, 0, &old, 0), 0);
  EXPECT_EQ(ViewEventListener(kViewEventErase, 1, 9350, &old, 0), 0);
  EXPECT_EQ(ViewEventListener(kViewEventErase, 0, 0, &old, 1), 0);
  EXPECT_EQ(ViewEventListener(kViewEventErase, 1, 0, &old, 1), 0);
  EXPECT_TRUE(exists("OLD.FMT"));
  // A full pair with status 0 and word 0 comes last as the control: it shows that OLD.FMT survived
  // because of the status and the word, not because the path failed to match. A .VW1 name takes
  // both .FMT and .ALL with it.
  EXPECT_EQ(ViewEventListener(kViewEventErase, 0, 0, &old, 0), 0);
  EXPECT_EQ(ViewEventListener(kViewEventErase, 1, 0, &old, 0), 0);
  EXPECT_FALSE(exists("OLD.FMT"));
  EXPECT_FALSE(exists("OLD.ALL"));
}

}  // namespace

// The drawing layer as these tests see it: objects of every kind but one
// show, each is painted into a log, and its outline is its box (a closed
// five-point rectangle).
int DrawObjectVisible(const DrawObject* o) { return o->kind != g_hidden ? 1 : 0; }
void DrawObjectPaint(int, DrawObject* o) { g_painted.push_back(o); }
int DrawObjectPointCount(const DrawObject*) { return g_points; }
// Writes all five points or none: with room for fewer it answers 0 and leaves the buffer alone. A
// box 10, 10, 30, 20 gives (10,10), (30,10), (30,20), (10,20) and (10,10) again.
int DrawObjectOutline(const DrawObject* o, POINT* p, int max) {
  if (max < 5) return 0;
  int16_t b[4];
  std::memcpy(b, o->box, sizeof b);
  const POINT pts[5] = {{b[0], b[1]}, {b[2], b[1]}, {b[2], b[3]}, {b[0], b[3]}, {b[0], b[1]}};
  std::memcpy(p, pts, sizeof pts);
  return 5;
}
