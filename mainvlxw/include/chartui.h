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

// What the menus read of the drawing layer: the menu state of a sheet's
// layer (flags 3; the context word low, the extra word high), and the
// current tool record's kind and word 340.
uint32_t LayerMenuStateGet(int sheet, uint16_t flags);
int LayerToolKind();
uint16_t LayerToolWord340();
// Services of the drawing layer that the worksheet context's commands call.
void DrawToolCommand(uint16_t tool);
void DrawLayerCommand(uint16_t command, uint16_t value);
void DrawLayerOption(uint16_t option);
int DrawSelectionAttrApply(uint16_t attribute, uint16_t value);
uint16_t DrawSelectionStateGet(int sheet, int which);
// DrawPictureImport: a file imported as a picture into a range (null: none)
// as object kind 2 or 4; 0 when it was imported.
int DrawPictureImport(const char* name, const void* range, uint16_t kind, uint16_t flag);
