// The host services of the working sheet, the status indicators, the tones
// and the display options (the key-mode words go with the display's
// services: their header cannot share a unit with the cell metrics').
#include "hostgate.h"

#include "cellmetrics.h"
#include "displayer.h"
#include "dispwork.h"
#include "hs_interface.h"
#include "view.h"

namespace {

// The callers pass a 16-bit word for a sheet or a row.
int16_t WorkSheetSelectService(int16_t sheet) { return static_cast<int16_t>(WorkSheetSelect(sheet)); }
int16_t WorkRowHeightService(uint16_t row) { return WorkRowHeightGet(row); }
// Add-ins pass the cell as column and row words, the attribute word and the
// change as 32-bit words and the two 14-byte records to fill.
uint32_t CellFontIdService(uint16_t column, uint16_t row) { return CellFontIdGet(column, row); }
int16_t CellStyleFromPackedService(uint32_t value, uint32_t change, StyleRecord* data, StyleRecord* keep) {
  return static_cast<int16_t>(CellStyleFromPacked(value, change, data, keep));
}
int16_t DisplayOptionService(const void* value, uint16_t objectIndex, uint16_t property) {
  return static_cast<int16_t>(DisplayOptionSet(value, objectIndex, property));
}

}  // namespace

void WorkServicesRegister() {
  static const HostServiceRow services[] = {
      {hs::kIndicatorWordGet, HostService<&IndicatorWordGet>},
      {hs::kToneSwitchGet, HostService<&ToneSwitchGet>},
      {hs::kDisplayNothing, HostService<&DisplayServiceNothing>},
      {hs::kWorkRowHeightGet, HostService<&WorkRowHeightService>},
      {hs::kWorkSheetSelect, HostService<&WorkSheetSelectService>},
      {hs::kDisplayOptionSet, HostService<&DisplayOptionService>},
      {hs::kCellFontIdGet, HostService<&CellFontIdService>},
      {hs::kCellStyleFromPacked, HostService<&CellStyleFromPackedService>},
  };
  HostServicesRegister(services);
}
