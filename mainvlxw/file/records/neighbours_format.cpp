// Stand-ins for the engine's format layer until it lands: no style or
// format sub-records of its own; the sheet names and chart settings of
// this layer are written in the order the format layer calls them.
#include "neighbours_format.h"
#include "filerec_neighbours.h"

#include "openfile.h"
#include "wksformat.h"

FILEREC_STANDIN int StylesWrite(int16_t file, uint16_t, FileHandleRec* handle, WksRecordWriter writer, uint16_t) {
  if (int e = SheetNamesWrite(handle)) return e;
  return ChartSettingsRecordsWrite(file, handle, writer);
}
FILEREC_STANDIN void FormatUseMarksClear(int16_t) {}
FILEREC_STANDIN void FormatWorkSheetSelect(int) {}
FILEREC_STANDIN void FontMarksClear() {}
FILEREC_STANDIN void SaveFormatsMark(int16_t, bool, bool) {}
FILEREC_STANDIN int FileFirstSheetOf(int16_t file) { return FileFirstSheet(file); }
FILEREC_STANDIN int FileLastSheetOf(int16_t file) { return FileLastSheet(file); }
