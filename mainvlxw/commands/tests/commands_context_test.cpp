// The worksheet context's handler: the messages it serves, the zoom steps,
// the commands that pass on, and the dialog block's bounds.
#include <gtest/gtest.h>

#include <cstring>

#include "addinmgr.h"
#include "commands.h"
#include "commands_fakes.h"
#include "defblock.h"
#include "dlgmgr.h"
#include "error.h"
#include "fmtfont.h"
#include "fmtstate.h"
#include "msgnum.h"
#include "ritext.h"
#include "view.h"
#include "viewrec.h"

namespace {

// A worksheet window without child windows: the zoom option lands in its
// view record.
WorksheetViewRecord g_view{};
WindowRec g_window{};
// The window's options are read through the attribute query, which answers
// only while a format set with fonts is current.
FormatSet g_set{};
FontTableEntry g_font{};

class SheetContext : public ::testing::Test {
 protected:
  void SetUp() override {
    FakesReset();
    g_view = WorksheetViewRecord{};
    g_window = WindowRec{};
    g_window.kind = kWindowWorksheet;
    g_window.view = &g_view;
    CurrentWindowSet(&g_window);
    g_set = FormatSet{};
    g_set.fontTable = &g_font;
    kept_ = CurrentFormatSet;
    CurrentFormatSet = &g_set;
  }
  void TearDown() override { CurrentFormatSet = kept_; }
  FormatSet* kept_ = nullptr;
  uint16_t Zoom() const { return g_view.options.zoom; }
  int32_t Send(uint16_t message, uint32_t p1, LPARAM p2 = 0) { return SheetContextHandler(nullptr, message, p1, p2); }
};

TEST_F(SheetContext, ZoomStepsStopShortOfTheLimits) {
  struct Case {
    uint16_t id;
    int16_t from;
    bool changes;
    int16_t to;
  };
  const Case cases[] = {
      {1698, 391, false, 0}, {1698, 390, true, 400}, {1698, 100, true, 110},
      {1699, 35, true, 25},  {1699, 34, false, 0},   {1699, 100, true, 90},
  };
  for (const Case& c : cases) {
    FakesReset();
    g_view.options.zoom = static_cast<uint16_t>(c.from);
    EXPECT_EQ(Send(1, c.id), 0) << c.id << " from " << c.from;
    EXPECT_EQ(Zoom(), c.changes ? c.to : c.from) << c.id << " from " << c.from;
    EXPECT_TRUE(Fakes.defaultCalls.empty());
  }
}

TEST_F(SheetContext, DefaultZoomTakesTheDefaultOption) {
  g_view.options.zoom = 250;
  g_view.options.zoomCopy = 120;
  EXPECT_EQ(Send(1, 1700), 0);
  EXPECT_EQ(Zoom(), 120);
}

TEST_F(SheetContext, MessagesAndIdsItDoesNotServeGoToTheDefaultHandler) {
  struct Case {
    uint16_t message;
    uint32_t p1;
    LPARAM p2;
  };
  const Case cases[] = {
      {1, 1502, 0},   // not a plain command
      {1, 9999, 0},
      {3, 9999, 0},   // not a dialog command
      {3, 1502, 0},
      {5, 12, 0},     // not a message of this context
      {11, 1693, 0},
      {32, 3408, 0},  // a template text asked with p2 other than 1
      {32, 3408, 2},
      {32, 1, 1},     // no such text
      {13, 0, 0},     // control notifications always pass on
  };
  for (const Case& c : cases) {
    FakesReset();
    EXPECT_EQ(Send(c.message, c.p1, c.p2), 77) << c.message << "/" << c.p1;
    ASSERT_EQ(Fakes.defaultCalls.size(), 1u) << c.message << "/" << c.p1;
    EXPECT_EQ(Fakes.defaultCalls[0], (uint32_t{c.message} << 16) | (c.p1 & 0xFFFF));
  }
}

TEST_F(SheetContext, QueryAnswersOneWithoutTheDefaultHandler) {
  EXPECT_EQ(Send(27, 0), 1);
  EXPECT_TRUE(Fakes.defaultCalls.empty());
}

TEST_F(SheetContext, TemplateTextIsAnsweredByReference) {
  TextsLoad();
  const int32_t answer = Send(32, 3408, 1);
  ASSERT_NE(answer, 0);
  EXPECT_TRUE(Fakes.defaultCalls.empty());
  EXPECT_EQ(FarRefNear(static_cast<FarRef>(answer)), TextById(3408));
}

TEST_F(SheetContext, MapFromTheSelectionOnlyForItsOwnArgument) {
  ToolDescriptor* maps = ToolByName("Maps");
  maps->state = kToolNeverTried;
  EXPECT_EQ(Send(1, 1808, 751), 0);
  EXPECT_EQ(maps->state, kToolNeverTried) << "the tool was not tried";
  EXPECT_TRUE(Fakes.defaultCalls.empty());
}

// The tools' libraries are not installed here: each command tries its
// row's tool, and the add-in manager shows its own message (answer 3),
// which is no error of the command.
TEST_F(SheetContext, ToolCommandsInvokeTheirRowsTool) {
  TextsLoad();
  struct Case {
    uint16_t id;
    const char* tool;
  };
  const Case cases[] = {{1608, "Solver"}, {1609, "Backsolver"}, {1641, "Spell"}, {1642, "Auditor"}};
  for (const Case& c : cases) {
    FakesReset();
    ToolDescriptor* t = ToolByName(c.tool);
    t->state = kToolNeverTried;
    AddinDriver()->messageNumber = 0;
    EXPECT_EQ(Send(1, c.id), 0) << c.id;
    EXPECT_EQ(t->state, kToolFailed) << c.id;
    EXPECT_EQ(AddinDriver()->messageNumber, kAddinToolMissing) << c.id;
  }
}

TEST_F(SheetContext, AToolAnswerAboveThreeIsSetAsTheError) {
  TextsLoad();
  // Attached through the add-in interface; these tests run without the
  // add-in message file, so the interface library cannot open its driver.
  ToolDescriptor* vm = ToolByName("Version Manager");
  vm->state = kToolInterface;
  AddinRecord* record = AddinRecordNew("Q7WSS.DLL");
  ASSERT_NE(record, nullptr);
  record->flags |= kAddinInterface;
  AddinRecordLink(record);
  vm->addinRecord = record;
  EXPECT_EQ(Send(1, 1697), kErrorInRecord);
  EXPECT_EQ(ErrorRecord()->message, kDriverTextsMissing);
}

TEST_F(SheetContext, DeferredMapStartsAfterTheDialogOnce) {
  TextsLoad();
  ToolDescriptor* maps = ToolByName("Maps");
  maps->state = kToolNeverTried;
  EXPECT_EQ(Send(3, 1808), 0);
  EXPECT_EQ(maps->state, kToolNeverTried);
  EXPECT_EQ(Send(14, 0), 0);
  EXPECT_EQ(maps->state, kToolFailed) << "tried once its dialog is done";
  maps->state = kToolNeverTried;
  EXPECT_EQ(Send(14, 0), 0);
  EXPECT_EQ(maps->state, kToolNeverTried) << "and not again";
}

TEST_F(SheetContext, IconAndKeyCommandsOutsideTheirRangeDoNothing) {
  EXPECT_EQ(Send(33, 1500), 0);
  EXPECT_EQ(Send(33, 1533), 0);
  EXPECT_TRUE(Fakes.defaultCalls.empty());
  EXPECT_EQ(SourcesInstalled(), 0);
}

TEST_F(SheetContext, KeyPairIconPushesItsTextWithoutRecordingIt) {
  EXPECT_EQ(Send(33, 1501), 0);
  EXPECT_EQ(SourcesInstalled(), 1);
  ASSERT_NE(InstalledSource(), nullptr);
  EXPECT_STREQ(InstalledSource()->text(0), "{{}{<3606>}{<3612>}");
  EXPECT_TRUE(Fakes.transcript.empty());
  InstalledSource()->completion(kSourceFinished);
  EXPECT_EQ(GlueUserLevel(), -1);
}

TEST_F(SheetContext, TileAndCascadeRecordUnlessTheFrameIsEmbedded) {
  EXPECT_EQ(Send(1, 1503), 0);
  EXPECT_EQ(Send(1, 1504), 0);
  ASSERT_EQ(Fakes.recorded.size(), 2u);
  EXPECT_EQ(Fakes.recorded[0], "{<3998> \"#7524\"}");
  EXPECT_EQ(Fakes.recorded[1], "{<3998> \"#7523\"}");
}

TEST_F(SheetContext, HelpGoesToTheDefaultHandlerWithItsTopic) {
  EXPECT_EQ(Send(1, 1501, 4242), 77);
  ASSERT_EQ(Fakes.defaultCalls.size(), 1u);
  EXPECT_EQ(Fakes.defaultCalls[0], (8u << 16) | 4242);
}

// A dialog command that reads a control past the block's count fails
// instead of reading past the array.
TEST_F(SheetContext, ControlsPastTheBlockAreNeverRead) {
  DlgCommandArgs args{nullptr, 0, nullptr};
  char buffer[16];
  EXPECT_EQ(DlgArgText(&args, 0, buffer, sizeof buffer), -1);
  EXPECT_EQ(DlgArgControl(&args, 0), nullptr);
  EXPECT_EQ(Send(3, 1604, reinterpret_cast<LPARAM>(&args)), 0);
  EXPECT_EQ(Send(3, 1765, reinterpret_cast<LPARAM>(&args)), 9218);
  EXPECT_TRUE(Fakes.recorded.empty());
  EXPECT_EQ(SourcesInstalled(), 0);
}

}  // namespace
