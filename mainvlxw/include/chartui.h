// Services of the chart and drawing layer that the window contexts call.
#pragma once

#include "wincontext.h"

// The context procedure shared by the chart, drawing and data query
// contexts.
int32_t ChartDrawContextProc(ZCO_TOOLINST* instance, uint16_t message, uint32_t wParam, LPARAM lParam);
// The selection state of the current sheet (what kinds of objects are
// selected) and the current document's kind byte.
uint32_t SelectionStateGet();
uint8_t CurrentDocumentKind();
