// Stand-ins for the chart layer: no named charts and no chart records until
// it exists, or the ones a test hands over.
#include "filerec_neighbours.h"

// Given by tests; the chart layer's own accessors replace these.
const ChartSettings* g_standInCurrentChart = nullptr;
NameDict* g_standInNamedCharts = nullptr;

FILEREC_STANDIN int ChartNamedWrite(FileHandleRec*, WksRecordWriter) { return 0; }
FILEREC_STANDIN int ChartSettingsWrite(FileHandleRec*, WksRecordWriter) { return 0; }
FILEREC_STANDIN int ChartsPrepareSave(int16_t) { return 0; }
FILEREC_STANDIN const ChartSettings* ChartSettingsRecordAt(int16_t) { return g_standInCurrentChart; }
FILEREC_STANDIN NameDict* NamedChartDictionary() { return g_standInNamedCharts; }
