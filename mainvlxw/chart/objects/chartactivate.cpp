// A chart object opened in place: it keeps its own drawing state between
// the calls that open and close it, its chart is made current while it is
// open (its file's default chart again after), and its frame is open for
// editing when the chart may be edited there.
#include <algorithm>
#include <cstring>

#include "chartset.h"
#include "displayer.h"
#include "drawxform.h"
#include "fmtstate.h"
#include "frameedit.h"
#include "inplace.h"
#include "namedobj.h"
#include "objname.h"
#include "objects_internal.h"
#include "objplace.h"
#include "openfile.h"

namespace {

constexpr uint16_t kMsgNoMemory = 9218;
constexpr int kChartRowsMax = 1000, kChartColumnsMax = 100;
constexpr uint8_t kNamedFlagNoFrame = 0x80;

DrawObject* g_openChart = nullptr;
bool g_frameOpen = false;
ChartSettings* g_editedChart = nullptr;
ChartSettings* g_defaultChart = nullptr;

DrawingStateBlock* EditStateOf(DrawObject* chart) {
  if (chart->recordSize < sizeof(DrawObject) + sizeof(DrawChartTail)) return nullptr;
  DrawingStateBlock* b;
  std::memcpy(&b, &DrawChartTailOf(chart)->editState, sizeof b);
  return b;
}

// Whether the chart's frame may be opened for editing: an unlocked, unturned
// chart of its own file that hangs from its start cell or spans few cells.
bool FrameEditable(DrawObject* chart) {
  NamedDisplayObject* n = drawobj::ChartShownBy(chart);
  if (n == nullptr || (chart->flags & kDrawLocked) || drawobj::ObjectRotated(chart)) return false;
  if ((n->flags & kNamedFlagNoFrame) || ChartSourceIsForeign(n)) return false;
  if ((chart->placement.mode & kPlaceModeMask) == kPlaceHang) return true;
  const int rows = int(chart->placement.endRow) - int(chart->placement.startRow);
  const int columns = int(chart->placement.endColumn) - int(chart->placement.startColumn);
  return rows <= kChartRowsMax && columns <= kChartColumnsMax;
}

// No chart is open any more: its file's default chart is current again.
void OpenChartEnd() {
  g_openChart = nullptr;
  g_frameOpen = false;
  EditedChartRestore();
  EditedChartForget();
}

}  // namespace

DrawObject* OpenChartObject() {
  // A chart that went with its sheet is no longer open.
  if (g_openChart != nullptr && !drawobj::ObjectStillListed(g_openChart)) OpenChartEnd();
  return g_openChart;
}
int ChartFrameOpened() { return g_openChart != nullptr && g_frameOpen ? 1 : 0; }
int ActiveChartObjectTest() { return OpenChartObject() != nullptr ? 1 : 0; }

void EditedChartRemember(ChartSettings* chart) {
  g_editedChart = chart;
  g_defaultChart = chart != nullptr ? static_cast<ChartSettings*>(FileGetChartList(chart->ownerFile)) : nullptr;
}

void EditedChartSelect(NamedDisplayObject* object) {
  if (g_editedChart == nullptr || object == nullptr || ChartSourceIsForeign(object)) return;
  CurrentChartRecord = g_editedChart;
}

void EditedChartRestore() {
  if (g_defaultChart != nullptr) CurrentChartRecord = g_defaultChart;
}

void EditedChartForget() { g_editedChart = g_defaultChart = nullptr; }

int EditedChartFile() {
  DrawObject* chart = OpenChartObject();
  if (chart == nullptr) return -1;
  if (g_editedChart != nullptr) return g_editedChart->ownerFile;
  NamedDisplayObject* n = drawobj::ChartShownBy(chart);
  return n != nullptr ? n->ownerFile : -1;
}

int EditedChartSource(char* out, int size) {
  DrawObject* chart = OpenChartObject();
  NamedDisplayObject* n = chart != nullptr ? drawobj::ChartShownBy(chart) : nullptr;
  if (n == nullptr || out == nullptr || size <= 0) return -1;
  const size_t length = strnlen(n->source, sizeof n->source);
  const size_t taken = std::min(length, size_t(size - 1));
  std::memcpy(out, n->source, taken);
  out[taken] = '\0';
  return 0;
}

int ChartObjectActivate(DrawObject* chart, int type) {
  if (chart == nullptr || chart->kind != kDrawChart) return 0;
  DrawingStateBlock* state = EditStateOf(chart);
  DrawingStatePush();
  if (state != nullptr) DrawingStateLoad(state);
  int result = 0;
  if (type == kActivateSelect || type == kActivateOpen) {
    g_openChart = chart;
    NamedDisplayObject* n = drawobj::ChartShownBy(chart);
    EditedChartRemember(n != nullptr ? ObjectLinkTarget(n) : nullptr);
    EditedChartSelect(n);
    g_frameOpen = type == kActivateOpen && FrameEditable(chart);
    result = 1;
  } else if (type == kActivateClose && g_openChart == chart) {
    OpenChartEnd();
  }
  if (state != nullptr) DrawingStateSave(state);
  return DrawingStatePop(result);
}

int ChartEditStateAlloc(DrawObject* chart) {
  if (chart == nullptr || chart->kind != kDrawChart) return 0;
  if (chart->recordSize < sizeof(DrawObject) + sizeof(DrawChartTail)) return 0;
  auto* block = static_cast<DrawingStateBlock*>(FmtAllocJournaled(uint16_t(sizeof(DrawingStateBlock))));
  if (block == nullptr) {
    PaneRepaintRequest(kMsgNoMemory);
    return -1;
  }
  DrawingStateSave(block);
  FmtSetPtrJournaled(reinterpret_cast<void**>(&DrawChartTailOf(chart)->editState), block);
  return 0;
}

int ChartEditStateFree(DrawObject* chart) {
  if (chart == nullptr || chart->kind != kDrawChart) return 0;
  if (chart == g_openChart) ChartObjectActivate(chart, kActivateClose);
  if (DrawingStateBlock* block = EditStateOf(chart)) {
    FmtSetPtrJournaled(reinterpret_cast<void**>(&DrawChartTailOf(chart)->editState), nullptr);
    FmtBlockRelease(block);
  }
  return 0;
}

