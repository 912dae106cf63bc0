// Stand-ins for the engine's format layer until it lands: no style or
// format sub-records of its own; the sheet names and chart settings of
// this layer are written in the order the format layer calls them.
#include "neighbours_format.h"

#include "openfile.h"
#include "wksformat.h"

int StylesWrite(int16_t file, uint16_t, FileHandleRec* handle, WksRecordWriter writer, uint16_t) {
  if (int e = SheetNamesWrite(handle)) return e;
  return ChartSettingsRecordsWrite(file, handle, writer);
}
void FormatUseMarksClear(int16_t) {}
void FormatWorkSheetSelect(int) {}
void FontMarksClear() {}
void SaveFormatsMark(int16_t, bool, bool) {}
int FileFirstSheetOf(int16_t file) { return FileFirstSheet(file); }
int FileLastSheetOf(int16_t file) { return FileLastSheet(file); }
