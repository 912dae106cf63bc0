// The format data of a saved file, in the order its reader expects.
#include "attrstore.h"
#include "wksformat.h"

int FormatDataWrite(int16_t file, FileHandleRec* handle, FormatRecordWriter writer) {
  if (int e = SheetNamesWrite(handle)) return e;
  if (int e = FontRecordsWrite(file, handle, writer)) return e;
  if (int e = StylePagesWrite(file, handle, writer)) return e;
  if (int e = NamedStylesWrite(file, handle, writer)) return e;
  if (int e = ChartSettingsRecordsWrite(file, handle, writer)) return e;
  return FormatKeptRecordsWrite(file, handle, writer);
}
