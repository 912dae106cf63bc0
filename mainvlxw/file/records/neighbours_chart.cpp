// Stand-ins for the chart layer: no named charts, no chart settings records
// until it exists.
#include "filerec_neighbours.h"

FILEREC_STANDIN int ChartNamedWrite(FileHandleRec*, WksRecordWriter) { return 0; }
FILEREC_STANDIN int ChartSettingsWrite(FileHandleRec*, WksRecordWriter) { return 0; }
FILEREC_STANDIN int ChartsPrepareSave(int16_t) { return 0; }
FILEREC_STANDIN const uint8_t* ChartSettingsRecordAt(int16_t, int) { return nullptr; }
