// Doubles of the chart services that the range layer calls by name and
// whose owner is not built yet: a slot is cleared by undefining its hidden
// name, a setting and a text are stored (the setting journaled). The
// watches, the notification and the journal's operation lists stay the
// stand-ins'.
#include <cstring>

#include "chartcurrent.h"
#include "chartjournal.h"
#include "chartops.h"
#include "chartset.h"
#include "nameitem.h"
#include "slots.h"
#include "undo.h"

int ChartSlotClear(int slot) {
  NameItemData* item = ChartRangeLookup(slot);
  return item ? NameItemUndefine(item) : 0;
}

int ChartSlotClearJournaled(int slot) {
  ChartPendingRegisters().slot = uint16_t(slot);
  return ChartSlotClear(slot);
}

int ChartSettingSetTo(int n, uint8_t v) {
  ChartSettings* c = CurrentChartRecord;
  if (!c || n < 0 || n >= kChartImageBytes) return 0;
  const int r = UndoSaveFar(&c->image[n], 1);
  if (r != 0 && r != 9491) return r;
  c->image[n] = v;
  return 0;
}

int ChartTextSet(const char* text) {
  ChartSettings* c = CurrentChartRecord;
  const int n = ChartPendingRegisters().slot;
  if (!c || n >= kChartTextCount) return 0;
  char* copy = nullptr;
  if (text && *text) {
    const size_t len = std::strlen(text) + 1;
    copy = static_cast<char*>(MemAlloc(uint16_t(len)));
    if (!copy) return 9218;
    std::memcpy(copy, text, len);
  }
  if (char* old = ChartTextGet(c, n)) MemFree(old, uint16_t(std::strlen(old) + 1));
  ChartTextStore(c, n, copy);
  return 0;
}
