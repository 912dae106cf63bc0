// The chart record services: a file's default chart record, the current
// chart and print settings of the current file, the chart window's redraw
// and output tasks, the draw-command stream and the chart start-up.
#include "chartsvc.h"
#include "namedobj.h"
#include "objplace.h"

#include <cstring>

#include "chartjournal.h"
#include "chartset.h"
#include "dispdefaults.h"
#include "events.h"
#include "fonttable.h"
#include "mbcs.h"
#include "msgnum.h"
#include "openfile.h"
#include "printset.h"
#include "ritext.h"
#include "settings.h"
#include "shell.h"
#include "slots.h"
#include "undo.h"
#include "view.h"

namespace {
constexpr int kChartRangeIds = 23;
constexpr int kStartTextBytes = 7;
constexpr int kOutputRecordBytes = 22;
constexpr uint8_t kTagChartEngine = 2;
constexpr int kEngineClearedByte = 32;
constexpr uint8_t kDrawFlagBit = 0x08;

int16_t g_currentSettingsFile = -1;
ChartWindowRecord g_startRecord;            // the chart window record until a window is open
ChartWindowRecord* g_windowRecord = nullptr;
uint8_t g_outputRecord[kOutputRecordBytes];  // given to the display driver at start-up
uint8_t g_chartOptions[2] = {0, 1};
uint16_t g_refreshGuard = 0;
ChartDefaults g_defaults = {};
char g_startText[kStartTextBytes + 1] = {};
char g_contextName[16] = {};
ChartSettings* g_contextRecord = nullptr;
uint8_t* g_drawAt = nullptr;

void PutWord(uint8_t* p, int16_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(uint16_t(v) >> 8);
}
}  // namespace

void ChartRecordsForget() {
  CurrentChartRecord = nullptr;
  g_currentSettingsFile = -1;
  std::memset(&g_startRecord, 0, sizeof g_startRecord);
  g_windowRecord = nullptr;
  std::memset(g_outputRecord, 0, sizeof g_outputRecord);
  g_chartOptions[0] = 0;
  g_chartOptions[1] = 1;
  g_refreshGuard = 0;
  g_defaults = {};
  std::memset(g_startText, 0, sizeof g_startText);
  std::memset(g_contextName, 0, sizeof g_contextName);
  g_contextRecord = nullptr;
  g_drawAt = nullptr;
}

int16_t CurrentSettingsFile() { return g_currentSettingsFile; }
int16_t* CurrentSettingsFileAddress() { return &g_currentSettingsFile; }

int GraphRecordCreate(int16_t file) {
  auto* c = static_cast<ChartSettings*>(SlotAlloc(kTagMemAlloc, uint16_t(sizeof(ChartSettings)), kSlotChartState));
  if (c == nullptr) return msg::kOutOfMemory;
  std::memset(static_cast<void*>(c), 0, sizeof *c);
  c->index = kChartIndexDefault;
  c->ownerFile = file;
  GraphRecordReset(c);
  CurrentChartRecord = c;
  const int r = FileChartRecordAttach(file, c);
  GraphSetCurrentFile(file);
  return r;
}

PrintSettings* GraphSetCurrentFile(int16_t file) {
  ChartOutputRequest();
  CurrentChartRecord = static_cast<ChartSettings*>(FileGetChartList(file));
  if (CurrentChartRecord != nullptr && ChartOpenWindow() != nullptr) GraphRefreshRequest();
  if (g_windowRecord != nullptr) g_windowRecord->settings = CurrentChartRecord;
  auto* print = static_cast<PrintSettings*>(FileGetPrintSettings(file));
  CurrentPrintSettingsSet(print);
  g_currentSettingsFile = file;
  return print;
}

void GraphRefreshRequest() {
  RaiseEvent(kEventChartRefresh);
  ChartObjectsRefreshBySource(kGraphCurrentChart, CurrentFile(), nullptr, kRefreshRedraw | kRefreshElements);
  if (ChartOpenWindow() == nullptr) return;
  if (ChartRangesNeedRedraw()) ChartWindowMark();
  else ChartOutputRequest();
}

int ChartFontsMark(const ChartSettings* c) {
  if (c == nullptr) return 0;
  if (c->fontSlots != nullptr)
    for (int i = 0; i < kChartFontSlotCount; ++i) FontMarkUsed(c->fontSlots->font[i]);
  for (int id = 0; id < kChartRangeIds; ++id)
    for (uint16_t i = 0; c->series != nullptr && i < c->seriesCount; ++i)
      if (c->series[i].series == id) FontMarkUsed(c->series[i].labelFont);
  return 0;
}

int FileChartFontsMark(int16_t file) {
  const int r = ChartFontsMark(static_cast<const ChartSettings*>(FileGetChartList(file)));
  if (r != 0) return r;
  return NamedChartsWalk(file, ChartFontsMark);
}

void ChartContextSave() {
  g_contextName[0] = 0;
  g_contextRecord = nullptr;
  ChartSettings* c = CurrentChartRecord;
  if (c != nullptr && c->index != kChartIndexDefault) {
    if (const char* name = NamedChartName(c)) {
      std::strncpy(g_contextName, name, sizeof g_contextName - 1);
      g_contextName[sizeof g_contextName - 1] = 0;
      return;
    }
  }
  g_contextRecord = c;
}

const char* ChartContextName() { return g_contextName; }
ChartSettings* ChartContextRecord() { return g_contextRecord; }

void ChartWindowMark() {
  if (g_refreshGuard != 0) return;
  g_windowRecord = ChartOpenWindow();
  if (g_windowRecord == nullptr) return;
  g_windowRecord->flags |= kChartWindowRedraw;
  ScheduleTask(kTaskChartRefresh);
}

uint16_t& ChartRefreshGuard() { return g_refreshGuard; }

int ChartOutputRequest() {
  if (ChartViewObject()) return 1;
  ChartOutputDiscard();
  ScheduleTask(kTaskChartFlush);
  return 0;
}

int ChartOutputDiscard() {
  if (g_windowRecord != nullptr && g_windowRecord->picture != nullptr) {
    ChartOutputRelease(g_windowRecord->picture);
    g_windowRecord->picture = nullptr;
    g_windowRecord->pictureWord = 0;
  }
  return 0;
}

// The stream is a plain byte buffer here: a record never needs to be
// carried into another segment.
void DrawCmdEmit(uint8_t opcode, int16_t a, int16_t b, int16_t c, int16_t d, uint8_t flags) {
  if (g_drawAt == nullptr) return;
  g_drawAt[0] = opcode;
  g_drawAt[1] = uint8_t(flags | kDrawFlagBit);
  PutWord(g_drawAt + 2, a);
  PutWord(g_drawAt + 4, b);
  PutWord(g_drawAt + 6, c);
  PutWord(g_drawAt + 8, d);
  g_drawAt += 10;
}

void DrawStreamSet(uint8_t* at) { g_drawAt = at; }
uint8_t* DrawStreamPosition() { return g_drawAt; }

void DrawStreamClose() {
  uint8_t buffer[16] = {134, 161, 0};
  uint8_t* saved = g_drawAt;
  g_drawAt = buffer + 3;
  DrawCmdEmit(143, 0, 0, -2, -2, 160);
  g_drawAt[0] = 127;
  g_drawAt[1] = 160;
  g_drawAt = saved;
  while (DisplayDriverOperation(kDisplayOpPump, buffer) != 0) {
  }
}

uint8_t* ChartOptionsAddress() { return g_chartOptions; }
const ChartDefaults& ChartDefaultsCurrent() { return g_defaults; }
const char* ChartStartText() { return g_startText; }
ChartWindowRecord* ChartWindowRecordCurrent() { return g_windowRecord; }
void ChartWindowRecordSet(ChartWindowRecord* record) { g_windowRecord = record != nullptr ? record : &g_startRecord; }

void ChartDefaultsRead() {
  char type[513];
  IniGetString("chart", "type", "", type, sizeof type);
  g_defaults.type = 0;
  for (int i = 0; i < kChartTypeNames; ++i) {
    char name[64];
    if (MessageText(kMsgChartTypeFirst + i, name, sizeof name) > 0 && StrCompareNoCase(name, type) == 0) {
      g_defaults.type = uint8_t(i);
      break;
    }
  }
  const int16_t subtype = IniGetInt("chart", "subtype", 0);
  g_defaults.subtype = subtype >= 0 && subtype < 6 ? uint8_t(subtype) : 0;
  static const char* const kGrids[6] = {"XMajorGrid", "XMinorGrid", "YMajorGrid",
                                        "YMinorGrid", "2YMajorGrid", "2YMinorGrid"};
  for (int i = 0; i < 6; ++i) g_defaults.grid[i] = uint8_t(IniGetInt("chart", kGrids[i], 0) & 1);
}

int ChartWindowInit() {
  std::memset(&g_startRecord, 0, sizeof g_startRecord);
  g_windowRecord = &g_startRecord;
  std::memset(g_outputRecord, 0, sizeof g_outputRecord);
  DisplayDriverOperation(kDisplayOpChartOutput, g_outputRecord);
  const uint16_t size = ChartEngineStateSize();
  auto* state = static_cast<uint8_t*>(SlotAlloc(kTagChartEngine, size, kSlotChartState));
  if (state == nullptr) return msg::kOutOfMemory;
  if (size > kEngineClearedByte) state[kEngineClearedByte] = 0;
  uint16_t layout[4];
  ChartEngineLayout(layout);
  std::memcpy(g_outputRecord, layout, sizeof layout);
  std::memset(g_outputRecord + sizeof layout, 0, sizeof g_outputRecord - sizeof layout);
  return 0;
}

int ChartStartup() {
  UndoTypeHandlerSet(kUndoKindChartSettings, ChartJournalReplay);
  g_chartOptions[0] = uint8_t(ConfigInt(ConfigKeyIndex("AUTOMATIC_GRAPH")) != 0);
  char text[16] = {};
  MessageText(g_chartOptions[1] ? kMsgChartStartText : kMsgChartStartTextOff, text, sizeof text);
  std::memcpy(g_startText, text, kStartTextBytes);
  g_startText[kStartTextBytes] = 0;
  ChartDefaultsRead();
  return ChartWindowInit();
}

uint16_t ChartRefreshTask() {
  uint16_t& busy = ChartEngineBusyWord();
  const uint16_t was = busy;
  busy = 1;
  int result = 0;
  if (g_windowRecord != nullptr && (g_windowRecord->flags & kChartWindowRedraw)) {
    if (!ChartEngineBusy()) {
      ChartWindowRedraw(0, 1);
      g_windowRecord = ChartOpenWindow();
    }
    result = ScheduleTask(kTaskChartRefresh);
  }
  busy = was;
  return uint16_t(result);
}

uint16_t ChartOutputFlushTask() {
  if (!DisplayDriverLoaded() || g_windowRecord == nullptr) return 0;
  DisplayDriverOperation(kDisplayOpEndOutput, g_windowRecord->output);
  while (DisplayDriverOperation(kDisplayOpPump, g_windowRecord->picture) != 0) {
  }
  g_windowRecord->completion &= uint8_t(~kChartOutputBusy);
  return 0;
}
