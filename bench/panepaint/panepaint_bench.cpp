// What a repaint of a worksheet pane costs: every cell of a 25-column by
// 60-row pane of labels, numbers in several formats and styled cells drawn
// through the direct device table, and the one-row scroll that moves the
// picture and paints the uncovered row.
#include <benchmark/benchmark.h>
#include <win/user.h>

#include <cstdlib>
#include <cstring>

#include "attrstore.h"
#include "cellwrite.h"
#include "devops.h"
#include "drawxform.h"
#include "openfile.h"
#include "panepaint.h"
#include "rangedesc.h"
#include "redisplay.h"
#include "shell_fixture.h"
#include "valstack.h"
#include "view.h"

void WiringInstall();

namespace {

constexpr int kColumns = 25, kRows = 60;

bool Start() {
  static bool started = false;
  if (started) return CurrentWorksheetWindow() != nullptr;
  started = true;
  // The program's resources lie in its own folder, not the benchmark's; a
  // desktop of its own keeps a test run beside it from taking its windows.
  setenv("WINLAYER_HEADLESS", "1", 0);
  setenv("WINLAYER_PROGRAM_DIR", VLX_BIN_DIR, 0);
  setenv("WINLAYER_DESKTOP", "panepaint-bench", 0);
  // Its settings file is written into a home of its own.
  setenv("WINLAYER_HOME", VLX_BIN_DIR "/../benchtmp/panepaint", 0);
  WiringInstall();
  ShellTestPrepare();
  if (ShellTestStart("-q") != -1 || !CurrentWorksheetWindow()) return false;
  if (!FileIdExists(0)) {
    FileOpenDesc d;
    std::memset(&d, 0, sizeof d);
    FileHandleSetClosed(&d.reserveHandle);
    if (FileRecordCreate(&d, 1) != 0) return false;
  }
  if (!SheetFormatTable(0)) StyleTableAttach(0);
  WindowRec* w = CurrentWorksheetWindow();
  MoveWindow(w->window, 0, 0, 900, 700, TRUE);
  // Narrow columns and a small zoom put 25 columns and 60 rows in the pane.
  SheetViewPos* p = SheetPositionSelect(0, 0);
  for (int c = 0; c < 256; ++c) p->widths[c] = 3;
  if (WorksheetViewRecord* v = WindowSheetView(w)) v->options.zoom = 50;
  StyleRecord keep{}, shaded{};
  shaded.b[3] = 50;
  shaded.b[4] = 0x01;
  shaded.b[10] = 0x11;
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kColumns; ++c) {
      const CellAddr a = MakeCellAddr(unsigned(c), 0, unsigned(r));
      switch ((r + c) % 4) {
        case 0:
          CellPutLabel(a, "label", '\'');
          break;
        case 1: {
          double v = r * 100.0 + c;
          VsPushFloat8(&v);
          CellPutStackNumber(a);
          break;
        }
        case 2: {
          double v = -(r + c) / 7.0;
          VsPushFloat8(&v);
          CellPutStackNumber(a);
          RangeDesc d{kRangeDescType, 0, a, a};
          RangeChangeAttrs(&d, 0x37F, 0x22);
          break;
        }
        default: {
          RangeDesc d{kRangeDescType, 0, a, a};
          RangeApplyStyle(&d, keep, shaded);
          CellPutLabel(a, "x", '^');
          break;
        }
      }
    }
  return true;
}

void SelectArea(WindowRec* w) {
  HDC dc = w->children->areaDc ? w->children->areaDc : GetDC(w->children->area);
  RECT rc;
  GetClientRect(w->children->area, &rc);
  DeviceSelect(dc, kModePane);
  WindowSizeSet(int16_t(rc.right), int16_t(rc.bottom));
  DeviceOpsInstall(false, false);
  Ops().graphicsInit(int16_t(rc.right), int16_t(rc.bottom), 0);
}

void BM_PaneFullRepaint(benchmark::State& state) {
  if (!Start()) {
    state.SkipWithError("the program did not start");
    return;
  }
  WindowRec* w = CurrentWorksheetWindow();
  SelectArea(w);
  uint16_t flags = 0;
  for (auto _ : state) {
    ViewRedrawMark();
    benchmark::DoNotOptimize(PanePaint(0, &flags));
  }
}
BENCHMARK(BM_PaneFullRepaint)->Unit(benchmark::kMicrosecond);

void BM_PaneOneRowScroll(benchmark::State& state) {
  if (!Start()) {
    state.SkipWithError("the program did not start");
    return;
  }
  WindowRec* w = CurrentWorksheetWindow();
  SelectArea(w);
  uint16_t flags = 0;
  ViewRedrawMark();
  PanePaint(0, &flags);
  DisplayStateBytes()[1] = uint8_t(DisplayStateBytes()[1] & ~kState1Redraw);
  SheetViewPos* p = SheetPositionSelect(0, 0);
  for (auto _ : state) {
    w->updateLeft = -1;
    p->topRow = uint16_t(p->topRow == 0 ? 1 : 0);
    benchmark::DoNotOptimize(PanePaint(0, &flags));
  }
  p->topRow = 0;
}
BENCHMARK(BM_PaneOneRowScroll)->Unit(benchmark::kMicrosecond);

}  // namespace
