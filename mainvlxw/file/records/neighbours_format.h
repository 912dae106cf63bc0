// Stand-ins for the engine's format layer (neighbours_format.cpp).
#pragma once

#include <cstdint>

#include "wksrecord.h"

// StylesWrite: the file's sheet names, style and format sub-records, chart
// settings and remaining sub-records as records of the type.
int StylesWrite(int16_t file, uint16_t type, FileHandleRec* handle, WksRecordWriter writer, uint16_t limit);
void FormatUseMarksClear(int16_t file);
void FormatWorkSheetSelect(int sheet);
void FontMarksClear();
// SaveFormatsMark: marks the styles in use (of the saved range only, or of
// every attribute row) and the sheets' defaults and fonts.
void SaveFormatsMark(int16_t file, bool rangeOnly, bool everyRow);
int FileFirstSheetOf(int16_t file);
int FileLastSheetOf(int16_t file);
