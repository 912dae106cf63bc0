// Z5WDCRIT: the criteria library's module, its entries bound by ordinal.
#include <dqa/z5wdcrit.h>
#include <win/kernel.h>

// Callers bind by number, so an entry must keep its ordinal. The gaps, such as 4, 6 and 8 to 10,
// must not be closed by renumbering, or callers would reach the wrong function.
WINLAYER_EXPORTS_BEGIN
  WINLAYER_EXPORT(1, CritGridCreate)
  WINLAYER_EXPORT(2, CritGridDestroy)
  WINLAYER_EXPORT(3, CritGridAddColumn)
  WINLAYER_EXPORT(5, CritGridAddRow)
  WINLAYER_EXPORT(7, CritGridSize)
  WINLAYER_EXPORT(11, CritCellStore)
  WINLAYER_EXPORT(12, CritCellPresent)
  WINLAYER_EXPORT(13, CritCellRead)
  WINLAYER_EXPORT(14, CritCellReadSized)
  WINLAYER_EXPORT(15, CritCellReadStored)
  WINLAYER_EXPORT(46, CritStart)
  WINLAYER_EXPORT(47, CritEnd)
  WINLAYER_EXPORT(48, CritHeapCreate)
  WINLAYER_EXPORT(49, CritHeapClose)
  WINLAYER_EXPORT(50, CritHeapAlloc)
  WINLAYER_EXPORT(52, CritHeapFree)
WINLAYER_EXPORTS_END
