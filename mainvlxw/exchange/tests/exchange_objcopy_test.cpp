// Copying an embedded object of the tools manager: the job has the tools
// manager put it on the clipboard, with undo off; the copy mark keeps it,
// a cut deletes the selection, and the paste that follows asks for the
// object again.
#include <win/dialogs.h>
#include <win/kernel.h>

#include <cstring>
#include <vector>

#include "addinhost.h"
#include "cellwrite.h"
#include "chartpaste.h"
#include "chartui.h"
#include "drawobj.h"
#include "objlist.h"
#include "sheetdisp.h"
#include "view.h"
#include "exchange_fixture.h"
#include "shell.h"
#include "toolsbind.h"
#include "toolsfake_install.h"
#include "undo.h"

// The tools manager of this test: whether it copies the object.
static int g_copies = 1;
struct ToolsCopy {
  uint32_t object;
  uint16_t undoState;
};
static std::vector<ToolsCopy> g_toolsCopies;

// The tests' tools manager, in the program directory of the test: the
// binding opens the clipboard for it and it puts the object there.
static void ToolsCopyWatch(ToolsFakeControl* fake) {
  fake->onCall = [fake](const std::string& entry, void* object) {
    if (entry != "OBTKCOPYTOCLIPBOARD") return;
    g_toolsCopies.push_back({uint32_t(reinterpret_cast<uintptr_t>(object)), UndoState()});
    if (!g_copies) {
      fake->refuse.insert(entry);
      return;
    }
    fake->refuse.erase(entry);
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 4);
    std::memcpy(GlobalLock(h), "obj", 4);
    GlobalUnlock(h);
    SetClipboardData(kCfText, h);
  };
}

namespace {

// The drawing layer's delete (layer command 307) is seen by a selected line
// on the current sheet: it is there until the selection is deleted.
void LinePlace() {
  SheetDisplayRec* d = SheetDisplayRecord(CurrentSheet());
  ASSERT_NE(d, nullptr);
  CurrentDisplayRecordSet(d);
  DrawObject* o = DrawObjectAlloc(uint16_t(sizeof(DrawObject) + 16));
  ASSERT_NE(o, nullptr);
  o->kind = kDrawLine;
  DrawObjectLink(o, kDrawSelected, 0);
}
// A selected embedded object of the current sheet showing the tools
// manager's instance 77 (an add-in's when asked).
constexpr uint32_t kInstance = 77;
void EmbedPlace(bool addin) {
  SheetDisplayRec* d = SheetDisplayRecord(CurrentSheet());
  ASSERT_NE(d, nullptr);
  CurrentDisplayRecordSet(d);
  DrawObject* o = DrawObjectAlloc(uint16_t(sizeof(DrawObject) + 24));
  ASSERT_NE(o, nullptr);
  o->kind = kDrawEmbedded;
  o->subKind = addin ? 0x91 : 0x11;
  std::memcpy(o + 1, &kInstance, sizeof kInstance);
  DrawObjectLink(o, kDrawSelected, 0);
}
// The embedded objects taken off the sheet (their instances with them).
void EmbedRemove() {
  SheetDisplayRec* d = SheetDisplayRecord(CurrentSheet());
  for (DrawObject* o = d->objects; o != nullptr;) {
    DrawObject* next = o->next;
    if (o->kind == kDrawEmbedded) DrawObjectRemove(d, o);
    o = next;
  }
}
int SheetObjects() {
  int n = 0;
  SheetDisplayRec* d = SheetDisplayRecord(CurrentSheet());
  for (DrawObject* o = d != nullptr ? d->objects : nullptr; o != nullptr; o = o->next) ++n;
  return n;
}
void LinesClear() {
  while (SheetObjects() > 0) DrawObjectRemove(SheetDisplayRecord(CurrentSheet()), SheetDisplayRecord(CurrentSheet())->objects);
}

class ObjectCopy : public ExchangeProgram {
 protected:
  void SetUp() override {
    ExchangeProgram::SetUp();
    g_copies = 1;
    g_toolsCopies.clear();
    ToolsFakeControl* fake = tools_.Install(std::string(VLX_TEST_TMP) + "/" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    ASSERT_NE(fake, nullptr);
    ToolsCopyWatch(fake);
    ASSERT_EQ(ToolsManagerLoad(), 1);
    LinePlace();
  }
  void TearDown() override {
    LinesClear();
    ToolsShutdown();
    ExchangeProgram::TearDown();
    tools_.Restore();
  }
  ToolsFakeInstall tools_;
};

TEST_F(ObjectCopy, TheToolsManagerCopiesTheObjectWithUndoOffAndTheMarkKeepsIt) {
  EmbedPlace(true);
  const RangeDesc r = Range(Cell(1, 1), Cell(2, 2));
  ASSERT_EQ(ObjectCopyQueue(1, &r, nullptr, 0, 0, 0), 0);
  ASSERT_FALSE(ExchangeJobsEmpty());
  const ExchangeJob* job = ExchangeJobHead();
  EXPECT_EQ(job->options & (kOptToolsObject | kOptObjectAction), kOptToolsObject | kOptObjectAction);
  EXPECT_EQ(job->kindMask, 0u);  // no data kinds: the tools manager renders
  EXPECT_TRUE(g_toolsCopies.empty());
  RunJobs();
  ASSERT_EQ(g_toolsCopies.size(), 1u);
  EXPECT_EQ(g_toolsCopies[0].object, 77u);
  EXPECT_EQ(g_toolsCopies[0].undoState, kUndoOff);
  EXPECT_NE(UndoState(), kUndoOff);
  EXPECT_EQ(CopyMarkRecord()->copyMode, 1);
  EXPECT_TRUE(ClipMarkActive());
  EXPECT_EQ(SheetObjects(), 2);  // a copy deletes nothing

  // The paste that follows asks for the embedded object, as the program's
  // own add-in object.
  ClipRequest q{};
  q.mode = 1;
  q.options = 31;
  q.clearFlags = 7;
  q.range = Range(Cell(5, 5), Cell(5, 5));
  ASSERT_EQ(ClipRequestQueue(&q), 0);
  ASSERT_FALSE(ExchangeJobsEmpty());
  EXPECT_EQ(ExchangeJobHead()->options & (kPasteObject | kPasteOwnObject), kPasteObject | kPasteOwnObject);
  ExchangeJobsClear();
}

TEST_F(ObjectCopy, ACutDeletesTheSelectionAndAFailedCopyGives9546) {
  EmbedPlace(false);
  const RangeDesc r = Range(Cell(1, 1), Cell(1, 1));
  ASSERT_EQ(ObjectCopyQueue(1, &r, nullptr, kClearSelectedObjects, 0, 0), 0);
  ASSERT_FALSE(ExchangeJobsEmpty());
  EXPECT_EQ(ExchangeJobHead()->options & kOptObjectAction, 0);  // not an add-in's object
  EXPECT_EQ(CopyJobRun(ExchangeJobHead()), 0);
  EXPECT_EQ(SheetObjects(), 0);
  ExchangeJobsClear();

  g_copies = 0;
  LinePlace();
  EmbedPlace(false);
  ASSERT_EQ(ObjectCopyQueue(1, &r, nullptr, kClearSelectedObjects, 0, 0), 0);
  EXPECT_EQ(CopyJobRun(ExchangeJobHead()), 9546);
  EXPECT_EQ(SheetObjects(), 2);  // nothing copied, nothing deleted
  ExchangeJobsClear();

  // Without an embedded object the copy takes the drawing's data kinds.
  EmbedRemove();
  ASSERT_EQ(ObjectCopyQueue(1, &r, nullptr, 0, 0, 0), 0);
  EXPECT_EQ(ExchangeJobHead()->options & kOptToolsObject, 0);
  EXPECT_NE(ExchangeJobHead()->kindMask, 0u);
  ExchangeJobsClear();
}

// Clearing by flag 8 deletes the selected drawn objects, whatever else the
// flags clear.
TEST_F(ObjectCopy, ClearingTheSelectedObjectsIsTheDrawingLayersDelete) {
  PutLabel(Cell(0, 0), "kept");
  const RangeDesc r = Range(Cell(0, 0), Cell(0, 0));
  ASSERT_EQ(RangeClearByFlags(&r, kClearSelectedObjects), 0);
  EXPECT_EQ(SheetObjects(), 0);
  EXPECT_NE(CellContentClass(Cell(0, 0)), 0);  // the cells stay
  LinePlace();
  ASSERT_EQ(RangeClearByFlags(&r, kClearContents), 0);
  EXPECT_EQ(SheetObjects(), 1);
}

}  // namespace
