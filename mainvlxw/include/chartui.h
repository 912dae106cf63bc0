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

// What the menus read of the drawing layer (besides the state of a sheet's
// selection, SelectionCommandState in drawtool.h): the current tool
// record's kind and word 340.
int LayerToolKind();
uint16_t LayerToolWord340();
// Services of the drawing layer that the worksheet context's commands call
// (the selection's state and properties are in drawtool.h): the tool
// command (codes 100-120) and the layer command (300-307), 0 or 1 when the
// layer refused; the selection command (200-202).
int DrawToolCommand(uint16_t code, uint32_t argument = 0);
int DrawLayerCommand(uint16_t code, uint16_t argument);
void DrawLayerOption(uint16_t option);
// ChartToolPlace: the chart tool's new named chart of the selection (or of
// the data around the cell pointer), shown by a chart object beside it; 0,
// or the message of why none was made.
int ChartToolPlace();
// DrawPictureImport: a file imported as a picture into a range (null: none)
// as object kind 2 or 4; 0 when it was imported.
int DrawPictureImport(const char* name, const void* range, uint16_t kind, uint16_t flag);
