// What the print settings sheet asks of the display layer: the panel's
// redraw mark, the display's changed mark and rebuild, whether redisplay is
// allowed, the sheet's selected range and the settings texts.
#pragma once
#include <cstdint>

#include "celltypes.h"
#include "rangedesc.h"

// ScratchByteMark: marks the first byte of the shared scratch key record
// with 255 (no key) and answers its address; the print settings sheet is
// drawn again only while that byte is not 0.
uint8_t* ScratchByteMark();
// DisplayChangedMark: the next redisplay rebuilds the panes.
void DisplayChangedMark();
int DisplayChangedGet();
void DisplayRebuildIfDirty();
// RedisplayAllowed: 1 unless redisplay is suspended.
int RedisplayAllowed();
void RedisplayHooksDefault();
// The panel redraw hook: the routine the redisplay runs for the control
// panel. By default it is the display layer's own panel painter
// (SheetPainterDefault, the panel slot's default routine); a drawer set here
// (the print settings sheet's) is run through a forwarder in that slot
// instead. PanelRedrawHookSet(null) puts the default painter back. 0, or the
// slot's refusal (9486 while the panel is taken).
using PanelDrawer = void (*)();
int PanelRedrawHookSet(PanelDrawer drawer);
// PanelRedrawHookDrawer: the drawer in force, null while the default painter
// holds the hook.
PanelDrawer PanelRedrawHookDrawer();
// SettingsTextGet: the settings texts of indexes 0 and 1 (none).
const char* SettingsTextGet(int index);
// SelectionBoundsGet: the working sheet's selected range (all ones when no
// range is selected); SelectionPackedGet its two corners.
RangeBounds SelectionBoundsGet();
void SelectionPackedGet(CellAddr* start, CellAddr* end);
