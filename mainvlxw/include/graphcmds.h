// The graph commands of the formatting menus: graphs placed into sheet
// ranges. A graph is a named display object (namedobj.h) shown by a chart
// object over its range; these commands add, move, re-range, remove, zoom,
// show or hide, synchronise, make opaque, edit and go to graphs, view a
// picture file over the whole window, and find a graph from a range or a
// cell. Also here: the classic prompts of the graph-edit menu (a prompt
// line, a list of numbers, the 224-colour chooser) and the support the chart
// engine uses when it draws on the classic character screen.
//
// The menu routines take the item's argument and answer 0 when the command
// ran or was refused, -2 when a prompt was cancelled (the menu shows again).
#pragma once

#include <cstdint>

#include "namedobj.h"
#include "panelmenu.h"
#include "rangedesc.h"

// Formatting texts.
constexpr uint16_t kTextGraphsDisplay = 3843, kTextGraphsOpaque = 3844, kTextGraphsSync = 3845,
                   kTextGraphGoto = 3846, kTextGraphCurrentName = 3847, kTextGraphBlankName = 3848,
                   kTextGraphMove = 3849, kTextGraphsRemove = 3850, kTextGraphRange = 3851,
                   kTextGraphZoom = 3852, kTextGraphFile = 3853, kTextGraphNamedChart = 3854,
                   kTextGraphRangeAsk = 3855, kTextGraphMoveTo = 3856, kTextGraphEdit = 3857,
                   kTextGraphPictureBase = 3863, kTextClassicGraphTitle = 3451;
// Messages.
constexpr uint16_t kMsgGraphNotMade = 4356, kMsgGraphNoFreeName = 4388, kMsgGraphFileNameLong = 4412,
                   kMsgGraphPastSheet = 9623;

// Graph types of GraphAdd beyond those of namedobj.h: pasted pictures.
constexpr uint16_t kGraphPastedMetafile = 5, kGraphPastedBitmap = 6, kGraphPastedDib = 7;
// Picture-file names: at most this many characters.
constexpr int kGraphFileNameMax = 65;
// The source text a graph keeps.
constexpr int kGraphSourceBytes = 66;

// The named object's flag bits these commands change (the one that hides
// a graph's contents is chartframe.h's).
constexpr uint8_t kGraphFlagSyncOff = 0x01;     // not refreshed with its source
constexpr uint8_t kGraphFlagOpaque = 0x80;
constexpr uint32_t kGraphDisplayHide = 1024;

// GraphFindByRange: the graph whose range is the range (or, for one cell,
// the last one that holds the cell); with a null range the next graph after
// the last one found that lies wholly inside the range searched before.
// Without keep the range searched is forgotten afterwards.
NamedDisplayObject* GraphFindByRange(const RangeBounds* range, int keep);
// GraphFindAtCell: the first graph after `start` (null: from the first)
// whose range holds the cell of the working sheet.
NamedDisplayObject* GraphFindAtCell(int column, int row, NamedDisplayObject* start);
// GraphRangeOf: the cells under a placed graph (its top-level object's);
// false for a graph not placed.
bool GraphRangeOf(const NamedDisplayObject* graph, RangeBounds* out);

// GraphSourceAsk: the name and source text of a new graph of the type
// asked for; 0, or -2 when a prompt was cancelled.
int GraphSourceAsk(uint16_t type, char* name, int nameSize, char* source, int sourceSize);
// GraphAddOnRange: a graph of the type with the name and source placed on
// the range; 0, 4356 or 4388 (shown).
int GraphAddOnRange(uint16_t type, const char* source, const RangeBounds* range, NamedDisplayObject** made);

// The commands of the graph menu.
int GraphAdd(uint32_t type);
int GraphMove(uint32_t);
int GraphRangeSet(uint32_t);
int GraphRemove(uint32_t);
int GraphZoom(uint32_t);
int GraphViewFile(uint32_t type);   // kGraphPictureFile: a PIC file, else a CGM file
int GraphDisplaySet(uint32_t value);
int GraphSyncSet(uint32_t bits);
int GraphOpaqueSet(uint32_t value);
int GraphEditMenu(uint32_t);
int GraphGoto(uint32_t);
// GraphMenuRun: the graph menu of the control panel.
int GraphMenuRun();
// GraphReplaceTarget: the graph the graph-edit menu works on (null none).
NamedDisplayObject* GraphReplaceTarget();

// The window taken over by zoom and the picture-file view: the worksheet
// window paints what they draw until a key is pressed. 1 while taken.
int GraphWindowTaken();

// ------------------------------------------------------------ classic prompts
// PanelPromptShow: the prompt text (a formatting text) on the panel's second
// line, the panel cleared below it.
void PanelPromptShow(uint16_t text);
// PanelNumberListRead: digits, commas and semicolons typed after the prompt
// (at most 10); answers the key that ended it (11 Enter or space, 12 Esc).
// The list typed stays readable in PanelNumberListText.
uint32_t PanelNumberListRead(uint16_t text);
const char* PanelNumberListText();
constexpr int kPanelNumberListMax = 10;
// ColourPaletteChoose: the 16 by 14 grid of the colours 0-223 over the
// classic window; the colour chosen (-1 for no colour), or -2 when Esc left
// it.
int ColourPaletteChoose(int initial);
constexpr int kPaletteColumns = 16, kPaletteRows = 14, kPaletteColours = 224;
// The chooser's cursor cell while it runs (for its painting and tests).
int ColourPaletteCursor();

// ------------------------------------------------------------ the classic screen
// The chart engine drawing into the classic character screen: begin makes
// (once) the screen's named display object and puts the screen's window
// routines in; end gives them back. The area is the screen's character
// cells; the painter is scaled 100/1000 across and 100/72 down for the
// drawing and restored after it.
int ClassicGraphScreenBegin(int mode);
int ClassicGraphScreenEnd(int mode);
NamedDisplayObject* ClassicGraphScreenObject();
// ClassicGraphAreaSize: the output area (0 to width - 1, 0 to height - 1 in
// character cells).
void ClassicGraphAreaSize(int16_t* x0, int16_t* x1, int16_t* y0, int16_t* y1);
// ClassicGraphTextFit: -1 when the text (at most 512 bytes) does not fit
// the area's cell in the font given; else its width in the low word and its
// height in the high word, each ScaleRound(size, 4096, cell size) x 16.
int32_t ClassicGraphTextFit(const char* text, int textWidth, int textHeight);
