// The host services of the formatting module's range services, put into
// the host-service table at start-up.
#include "fmtrange.h"
#include "fmtsheet.h"
#include "hostgate.h"
#include "hs_format.h"

// ---------------------------------------------------------------- host services

void FormatRangeServicesRegister() {
  static const HostServiceRow services[] = {
      {hs::kRowSetAttrBits, HostService<&RowSetAttrBits>},
      {hs::kSheetMarkFormatChanged, HostService<&SheetMarkFormatChanged>},
      {hs::kFmtAttrCommandCurrent, HostService<&FmtAttrCommandCurrent>},
      {hs::kRangeSetAttrFlags, HostService<&RangeSetAttrFlags>},
      {hs::kRangeFitColumnWidths, HostService<&RangeFitColumnWidths>},
      {hs::kRangeFitRowHeights, HostService<&RangeFitRowHeights>},
      {hs::kRangeSelectText, HostService<&RangeSelectText>},
  };
  HostServicesRegister(services);
}
