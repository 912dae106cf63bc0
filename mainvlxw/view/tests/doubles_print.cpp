// Test doubles of services whose owners sit above this library: its own
// tests link without them. The program links the owners.
#include <win/gdi.h>
#include "printdev.h"
#include "standin.h"
#include "fmtside.h"
#include "preview.h"
#include "printjob.h"

VLX_TEST_DOUBLE void PageBreakLinesDraw(int, int) {}
// No page is laid out: no break is known.
VLX_TEST_DOUBLE PageBreak* RowBreakList() { return nullptr; }
VLX_TEST_DOUBLE PageBreak* ColumnBreakList() { return nullptr; }
// No print preview owns the screen.
VLX_TEST_DOUBLE PreviewRecord* PreviewRecordGet() { return nullptr; }
// No side file is read: the files the tests open have no formats beside them.
VLX_TEST_DOUBLE int FormatSideFileLoad(int, int) { return 0; }
// Without the formatting module no attribute is laid on a range, and no
// column is fitted.
VLX_TEST_DOUBLE int RangeFormatApply(uint32_t, const RangeDesc*) { return 1; }
#include "view.h"
VLX_TEST_DOUBLE int RangeColWidthFit(const RangeDesc*) { return 0; }
#include "fmtrange.h"
VLX_TEST_DOUBLE int RangeFitRowHeights(const RangeDesc*) { return 0; }
VLX_TEST_DOUBLE uint32_t FmtAttrCommandInProgress() { return kFmtAttrNone; }
