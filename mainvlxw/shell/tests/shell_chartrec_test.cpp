// The chart record services: a file's default chart record and its reset,
// the current chart and print settings of the current file, the chart
// window's redraw and output tasks, and the draw-command stream.
#include <gtest/gtest.h>

#include <win/dos.h>
#include <win/kernel.h>
#include <win/user.h>

#include <cstring>
#include <string>
#include <vector>

#include "cellmetrics.h"
#include "chartset.h"
#include "chartsvc.h"
#include "dispdefaults.h"
#include "dispsvc.h"
#include "fmtfont.h"
#include "fmtstate.h"
#include "namedobj.h"
#include "objplace.h"
#include "openfile.h"
#include "pool.h"
#include "printjob.h"
#include "printset.h"
#include "ritext.h"
#include "sheetdisp.h"
#include "settings.h"
#include "shell.h"
#include "undo.h"
#include "view.h"

// The chart layer as these tests see it: these replace its stand-ins in
// this program only.
namespace {
int g_viewObject = 0;
int g_released = 0;
int g_redraws = 0;
ChartWindowRecord g_openWindow;
bool g_windowOpen = false;
std::vector<std::vector<uint8_t>> g_pumped;
int g_pumpsLeft = 0;
}  // namespace

// The named charts of every file: these records.
std::vector<const ChartSettings*> g_namedCharts;
int NamedChartsWalk(int16_t, int (*fn)(const ChartSettings* c)) {
  for (const ChartSettings* c : g_namedCharts)
    if (int r = fn(c)) return r;
  return 0;
}

int ChartViewObject() { return g_viewObject; }
void ChartOutputRelease(void*) { ++g_released; }
ChartWindowRecord* ChartOpenWindow() { return g_windowOpen ? &g_openWindow : nullptr; }
void ChartWindowRedraw(int, int) {
  ++g_redraws;
  g_openWindow.flags &= uint8_t(~kChartWindowRedraw);
}
int DisplayDriverLoaded() { return 1; }
int DisplayDriverOperation(uint16_t op, void* data) {
  if (op == kDisplayOpPump && data != nullptr) {
    const auto* b = static_cast<const uint8_t*>(data);
    g_pumped.emplace_back(b, b + 16);
  }
  if (op == kDisplayOpPump && g_pumpsLeft > 0) return g_pumpsLeft--;
  return 0;
}

// The named display objects told to refresh, with their flags.
std::vector<std::pair<NamedDisplayObject*, int>> g_refreshed;
void ChartObjectRefresh(NamedDisplayObject* record, int flags) { g_refreshed.emplace_back(record, flags); }

// The drawing layer and the print layer around a printed block's objects:
// what they were asked, in order.
std::vector<std::string> g_printed;
int g_visible = 1;
int DrawObjectVisible(const DrawObject*) { return g_visible; }
void DrawObjectPaint(int flags, DrawObject*) { g_printed.push_back("paint " + std::to_string(flags)); }
void ObjectLayerBlockSet(int firstRow, int firstColumn, int rows, int columns) {
  g_printed.push_back("block " + std::to_string(firstRow) + " " + std::to_string(firstColumn) + " " +
                      std::to_string(rows) + " " + std::to_string(columns));
}

namespace {

class ChartRecords : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(MemoryInit(), 0);
    ASSERT_EQ(UndoInit(), 0);
    g_viewObject = g_released = g_redraws = g_pumpsLeft = 0;
    g_windowOpen = false;
    g_pumped.clear();
    g_namedCharts.clear();
    std::memset(&g_openWindow, 0, sizeof g_openWindow);
    ASSERT_EQ(FileListReset(0), 0);   // file 0, with its records
    // Tasks 6 and 7 are requested by a message to the scheduler's window.
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.hInstance = KernelProgramInstance();
    wc.lpszClassName = "ChartRecTestFrame";
    RegisterClass(&wc);
    frame_ = CreateWindow("ChartRecTestFrame", "t", WS_OVERLAPPED, 0, 0, 10, 10, 0, 0, KernelProgramInstance(), nullptr);
    ASSERT_NE(frame_, 0);
    SchedulerWindowSet(frame_);
    std::memset(TaskTable.flags, 0, sizeof TaskTable.flags);
  }
  void TearDown() override {
    SchedulerWindowSet(0);
    MSG msg;
    while (PeekMessage(&msg, frame_, 0, 0, PM_REMOVE)) {
    }
    DestroyWindow(frame_);
    FileCloseAll(0);
    UndoShutdown();
    CurrentChartRecord = nullptr;
    CurrentPrintSettingsSet(nullptr);
    PoolsTeardown();
  }
  HWND frame_ = 0;
  static bool Requested(uint16_t task) { return (TaskTable.flags[task] & (kTaskPosted | kTaskPending)) != 0; }
};

TEST_F(ChartRecords, EachFileHasADefaultChartRecordMadeCurrent) {
  auto* c = static_cast<ChartSettings*>(FileGetChartList(0));
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c, CurrentChartRecord);
  EXPECT_EQ(c->index, kChartIndexDefault);
  EXPECT_EQ(c->ownerFile, 0);
  EXPECT_EQ(ChartImageWord(*c, 275), 1);
  EXPECT_EQ(c->image[43], 1);
  EXPECT_EQ(CurrentSettingsFile(), 0);
  EXPECT_EQ(CurrentPrintSettings(), FileGetPrintSettings(0));
  EXPECT_NE(CurrentPrintSettings(), nullptr);
}

TEST_F(ChartRecords, AResetKeepsTheIdentityAndDefaultsEveryOtherByte) {
  ChartSettings rec;
  std::memset(static_cast<void*>(&rec), 0xA5, sizeof rec);
  rec.index = 9;
  rec.ownerFile = 4;
  rec.watchCount = 3;
  rec.watches = nullptr;
  rec.image[283] = 0x21;
  rec.image[284] = 0x43;
  GraphRecordReset(&rec);
  uint8_t want[kChartImageBytes] = {};
  for (int b = 43; b <= 48; ++b) want[b] = 1;
  const uint8_t placement[7] = {1, 2, 4, 1, 16, 16, 16};
  std::memcpy(want + 71, placement, sizeof placement);
  for (int pos : {263, 267, 271}) want[pos] = 113;
  want[275] = want[295] = want[297] = 1;
  want[277] = want[279] = want[281] = 14;
  want[283] = 0x21;
  want[284] = 0x43;
  for (int i = 0; i < kChartImageBytes; ++i) ASSERT_EQ(rec.image[i], want[i]) << "byte " << i;
  EXPECT_EQ(rec.index, 9);
  EXPECT_EQ(rec.ownerFile, 4);
  EXPECT_EQ(rec.watchCount, 3);
  // Everything after the identity is zero.
  const auto* tail = reinterpret_cast<const uint8_t*>(&rec.seriesCount);
  const auto* end = reinterpret_cast<const uint8_t*>(&rec) + sizeof rec;
  for (const uint8_t* p = tail; p < end; ++p) ASSERT_EQ(*p, 0) << "byte " << (p - reinterpret_cast<uint8_t*>(&rec));
}

TEST_F(ChartRecords, AnOutputRequestWithAChartViewRequestsNothing) {
  g_windowOpen = true;
  ChartWindowMark();   // the open window becomes the tasks' record
  g_openWindow.picture = reinterpret_cast<uint8_t*>(&g_openWindow);
  g_openWindow.pictureWord = 7;
  std::memset(TaskTable.flags, 0, sizeof TaskTable.flags);

  g_viewObject = 1;
  EXPECT_NE(ChartOutputRequest(), 0);
  EXPECT_FALSE(Requested(kTaskChartFlush));
  EXPECT_EQ(g_released, 0);
  EXPECT_TRUE(g_openWindow.picture != nullptr);

  g_viewObject = 0;
  EXPECT_EQ(ChartOutputRequest(), 0);
  EXPECT_TRUE(Requested(kTaskChartFlush));
  EXPECT_EQ(g_released, 1);
  EXPECT_TRUE(g_openWindow.picture == nullptr);
  EXPECT_EQ(+g_openWindow.pictureWord, 0u);
}

TEST_F(ChartRecords, TheRefreshGuardStopsTheWindowMark) {
  g_windowOpen = true;
  ChartRefreshGuard() = 1;
  ChartWindowMark();
  EXPECT_EQ(g_openWindow.flags & kChartWindowRedraw, 0);
  EXPECT_FALSE(Requested(kTaskChartRefresh));
  ChartRefreshGuard() = 0;
  ChartWindowMark();
  EXPECT_EQ(g_openWindow.flags & kChartWindowRedraw, kChartWindowRedraw);
  EXPECT_TRUE(Requested(kTaskChartRefresh));
  // The task redraws the window and asks once more; then there is nothing
  // left to do.
  std::memset(TaskTable.flags, 0, sizeof TaskTable.flags);
  EXPECT_EQ(ChartRefreshTask(), 0);
  EXPECT_EQ(g_redraws, 1);
  EXPECT_EQ(g_openWindow.flags & kChartWindowRedraw, 0);
  std::memset(TaskTable.flags, 0, sizeof TaskTable.flags);
  EXPECT_EQ(ChartRefreshTask(), 0);
  EXPECT_EQ(g_redraws, 1);
  EXPECT_FALSE(Requested(kTaskChartRefresh));
}

TEST_F(ChartRecords, TheFlushTaskEndsAndPumpsTheOutput) {
  g_windowOpen = true;
  ChartWindowMark();
  g_openWindow.completion = kChartOutputBusy;
  g_pumpsLeft = 2;
  EXPECT_EQ(ChartOutputFlushTask(), 0);
  EXPECT_EQ(g_pumped.size(), 0u);   // the window's handle is null: nothing captured
  EXPECT_EQ(g_pumpsLeft, 0);
  EXPECT_EQ(g_openWindow.completion & kChartOutputBusy, 0);
}

TEST_F(ChartRecords, DrawCommandsAreTenByteRecords) {
  uint8_t stream[24];
  std::memset(stream, 0xEE, sizeof stream);
  DrawStreamSet(stream);
  DrawCmdEmit(0x21, 1, -2, 0x1234, 300, 0x40);
  EXPECT_EQ(DrawStreamPosition(), stream + 10);
  const std::vector<uint8_t> want = {0x21, 0x48, 1, 0, 0xFE, 0xFF, 0x34, 0x12, 0x2C, 0x01, 0xEE};
  EXPECT_EQ(std::vector<uint8_t>(stream, stream + 11), want);
  // The closing stream goes to the driver until it has taken it.
  g_pumpsLeft = 1;
  DrawStreamClose();
  EXPECT_EQ(DrawStreamPosition(), stream + 10);
  ASSERT_EQ(g_pumped.size(), 2u);
  const std::vector<uint8_t> close = {134, 161, 0, 143, 160 | 8, 0, 0, 0, 0, 0xFE, 0xFF, 0xFE, 0xFF, 127, 160, 0};
  EXPECT_EQ(g_pumped[0], close);
}

TEST_F(ChartRecords, StartupReadsTheChartDefaults) {
  const char ini[] = "[chart]\r\ntype=NoSuchType\r\nsubtype=3\r\nXMajorGrid=1\r\nYMinorGrid=3\r\n2YMinorGrid=2\r\n";
  ASSERT_EQ(IniCacheFromBytes(ini, sizeof ini - 1), 1);
  ASSERT_EQ(ChartStartup(), 0);
  const ChartDefaults& d = ChartDefaultsCurrent();
  EXPECT_EQ(d.type, 0);
  EXPECT_EQ(d.subtype, 3);
  EXPECT_EQ(std::vector<uint8_t>(d.grid, d.grid + 6), (std::vector<uint8_t>{1, 0, 0, 1, 0, 0}));
  ASSERT_NE(ChartWindowRecordCurrent(), nullptr);
  EXPECT_EQ(ChartOptionsAddress()[1], 1);
  const char ini2[] = "[chart]\r\nsubtype=6\r\n";
  ASSERT_EQ(IniCacheFromBytes(ini2, sizeof ini2 - 1), 1);
  ChartDefaultsRead();
  EXPECT_EQ(ChartDefaultsCurrent().subtype, 0);
  IniCacheFree();
}

// The settings file names the type by its text, in any case; the index is
// the type code the chart records keep.
TEST_F(ChartRecords, TheDefaultTypeIsNamedByItsText) {
  char dos[260];
  ASSERT_EQ(DosPathFromHost(VLX_BIN_DIR, dos, sizeof dos), 0);
  TextFileProgramDirSet(dos);
  ASSERT_EQ(LoadMainTextFile("Z5WTXT1.RI"), kRiLoaded);
  struct Case {
    const char* type;
    int want;
  };
  const Case cases[] = {
      {"Line", 0}, {"BAR", 1}, {"xy", 2}, {"Stacked-Bar", 3}, {"pie", 4}, {"HLCO", 5},
      {"joined-bar", 6}, {"Mixed", 7}, {"RADAR", 8}, {"HLCO-Boxes", 10}, {"Type-21", 21},
      {"Stacked", 0}, {"Bar ", 0}, {"", 0},
  };
  for (const Case& c : cases) {
    const std::string ini = std::string("[chart]\r\ntype=") + c.type + "\r\n";
    ASSERT_EQ(IniCacheFromBytes(ini.data(), int(ini.size())), 1);
    ChartDefaultsRead();
    EXPECT_EQ(ChartDefaultsCurrent().type, c.want) << c.type;
  }
  // Every code has its own name, so writing a type back and reading it again
  // gives the same code.
  for (int i = 0; i < kChartTypeNames; ++i) {
    char name[64] = {};
    ASSERT_GT(MessageText(kMsgChartTypeFirst + i, name, sizeof name), 0) << i;
    const std::string ini = std::string("[chart]\r\ntype=") + name + "\r\n";
    ASSERT_EQ(IniCacheFromBytes(ini.data(), int(ini.size())), 1);
    ChartDefaultsRead();
    EXPECT_EQ(ChartDefaultsCurrent().type, i) << name;
  }
  IniCacheFree();
  TextFileFreeCurrent();
}

// The fonts a file's charts use are marked in the current format set: the
// default record's and every named chart's, their font slots and the data
// label fonts of their series 0-22.
TEST_F(ChartRecords, TheFontsOfAFilesChartsAreMarkedUsed) {
  static FontDescription desc;
  static FontTableEntry fonts[64];
  for (FontTableEntry& f : fonts) f = {&desc, 0};
  FormatSet set{};
  set.fontTable = fonts;
  set.fontCapacity = 64;
  FormatSet* saved = CurrentFormatSet;
  CurrentFormatSet = &set;
  auto* defaults = static_cast<ChartSettings*>(FileGetChartList(0));
  ASSERT_NE(defaults, nullptr);
  ASSERT_EQ(static_cast<ChartFontSlots*>(defaults->fontSlots), nullptr);  // the default record has no font array
  ChartFontSlots slots{};
  for (int i = 0; i < kChartFontSlotCount; ++i) slots.font[i] = uint16_t(i == 0 ? 40 : 1);
  ChartSeriesEntry series[2]{};
  series[0].series = 3;
  series[0].labelFont = 41;
  series[1].series = 23;   // no range of the chart: not marked
  series[1].labelFont = 42;
  ChartSettings named{};
  named.fontSlots = &slots;
  named.series = series;
  named.seriesCount = 2;
  g_namedCharts = {&named};
  EXPECT_EQ(FileChartFontsMark(0), 0);
  for (int n : {1, 40, 41}) EXPECT_TRUE(fonts[n].flags & kFontEntryUsed) << n;
  for (int n : {0, 2, 39, 42}) EXPECT_FALSE(fonts[n].flags & kFontEntryUsed) << n;
  // A record without fonts or series marks nothing, and null is no record.
  for (FontTableEntry& f : fonts) f.flags = 0;
  ChartSettings bare{};
  EXPECT_EQ(ChartFontsMark(&bare), 0);
  EXPECT_EQ(ChartFontsMark(nullptr), 0);
  for (const FontTableEntry& f : fonts) EXPECT_EQ(f.flags, 0);
  g_namedCharts.clear();
  CurrentFormatSet = saved;
}

TEST_F(ChartRecords, ABlocksObjectsArePrintedBetweenThePrintLayersHooks) {
  PrintOutputHooks& hooks = PrintOutputHooksGet();
  const PrintOutputHooks kept = hooks;
  hooks.begin = [] { g_printed.push_back("begin"); };
  hooks.origin = [](int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    g_printed.push_back("origin " + std::to_string(x0) + " " + std::to_string(y0) + " " + std::to_string(x1) + " " +
                        std::to_string(y1));
  };
  hooks.end = [] { g_printed.push_back("end"); };
  ASSERT_EQ(SheetDisplayBlocksCreate(0, 1, nullptr), 0);
  SheetDisplayRec* d = SheetDisplayRecord(0);
  ASSERT_NE(d, nullptr);
  WorkSheetSelect(0);
  // B3..C5: corners from the sheet's first cell, columns in characters,
  // rows in points.
  const std::string origin = "origin " + std::to_string(ColumnSpanChars(0, 1)) + " " +
                             std::to_string(RowSpanHeight(0, 2)) + " " + std::to_string(ColumnSpanChars(0, 3)) + " " +
                             std::to_string(RowSpanHeight(0, 5));
  g_printed.clear();
  SheetObjectsPrint(nullptr, 2, 1, 4, 2, kRedrawVisible | kRedrawDraw);
  EXPECT_TRUE(g_printed.empty());   // a sheet without objects prints none
  alignas(8) static uint8_t object[sizeof(DrawObject) + 8];
  std::memset(object, 0, sizeof object);
  d->objects = reinterpret_cast<DrawObject*>(object);
  const struct {
    uint16_t flags;
    int visible;
    std::vector<std::string> want;
  } cases[] = {
      {kRedrawVisible | kRedrawDraw, 1, {"begin", origin, "block 2 1 3 2", "paint 0", "end"}},
      {kRedrawVisible | kRedrawDraw, 0, {"begin", origin, "block 2 1 3 2", "end"}},   // not over the block
      {kRedrawVisible, 1, {"begin", origin, "block 2 1 3 2", "end"}},                 // not asked to draw
  };
  for (const auto& c : cases) {
    g_printed.clear();
    g_visible = c.visible;
    SheetObjectsPrint(nullptr, 2, 1, 4, 2, c.flags);
    EXPECT_EQ(g_printed, c.want) << (&c - cases);
  }
  d->objects = nullptr;
  g_visible = 1;
  SheetDisplayBlocksDropAll();
  hooks = kept;
}

TEST_F(ChartRecords, AFilesNamedObjectsAreRefreshedFromItsFirstSheet) {
  // The file has no format set of its own here: the one in force stays.
  FormatSet* const saved = CurrentFormatSet;
  static FormatSet own{};
  FormatSet* set = CurrentFormatSet = &own;
  NamedDisplayObject a{}, b{};
  set->ring.next = &a.link, a.link.next = &b.link, b.link.next = &set->ring;
  set->ring.prev = &b.link, b.link.prev = &a.link, a.link.prev = &set->ring;
  g_refreshed.clear();
  const int working = WorkSheetNumber();
  EXPECT_EQ(FileChartObjectsRefresh(0), 0);
  const std::vector<std::pair<NamedDisplayObject*, int>> want = {{&a, kRefreshRedraw | kRefreshElements},
                                                                 {&b, kRefreshRedraw | kRefreshElements}};
  EXPECT_EQ(g_refreshed, want);
  EXPECT_EQ(WorkSheetNumber(), working);   // put back
  CurrentFormatSet = saved;
}

}  // namespace
