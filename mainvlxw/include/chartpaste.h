// What the drawing and chart layer does for a chart or an embedded object
// pasted from the clipboard.
#pragma once

#include <cstdint>

struct RangeDesc;

// ChartFindByName: the graph id of the file's chart of that name, 0 when
// none (range and kind may be null).
int ChartFindByName(const char* name, int16_t file, RangeDesc* range, uint8_t* kind);
// ChartServeFlags: the flag word of the file's chart of that name; flag 8
// (kChartNotServed) means it cannot be served to other programs.
constexpr uint16_t kChartNotServed = 8;
uint16_t ChartServeFlags(const char* name, int16_t file);
// The chart paste: begun for the target file, fed the chart's settings
// records (types 10, 17, 18, 27 and the names list 183, their chart ids
// already those of the target), the chart's picture placed over a range,
// ended. 0 or a message number.
int ChartPasteBegin(int16_t file);
int ChartPasteRecordStore(uint16_t type, const uint8_t* data, uint16_t length);
int ChartPicturePlace(const RangeDesc* range);
void ChartPasteEnd();
// EmbedObjectPlace: places an embedded object over a range; with the
// key flag the key becomes the new object's name. 1, or 0 on failure.
int EmbedObjectPlace(uint32_t object, const RangeDesc* dest, int useKey, const char* key, uint16_t type,
                     int placement);
// SelectedEmbedObjectFind: the tools-manager handle of the first selected
// embedded object of the current sheet whose kind the mask takes (bit 0
// embedded, bit 1 linked; bit 8: a hidden or locked one counts as none), 0
// when none; *exact is 1 for an embedded one. EmbedObjectAction: the
// drawing layer's answer to an action on the object holding the handle
// (action 7: the object is an add-in's).
uint32_t SelectedEmbedObjectFind(int refresh, uint16_t kindMask, int* exact);
int EmbedObjectAction(uint16_t action, uint32_t handle);
