// Stand-ins for the chart layer: no named charts and no chart records until
// it exists, or the ones a test hands over.
#include "filerec_neighbours.h"
#include "standin.h"

// Given by tests; the chart layer's own accessors replace these.
const ChartSettings* g_standInCurrentChart = nullptr;
NameDict* g_standInNamedCharts = nullptr;

VLX_STANDIN(chart) int ChartNamedWrite(FileHandleRec*, WksRecordWriter) { return 0; }
VLX_STANDIN(chart) int ChartSettingsWrite(FileHandleRec*, WksRecordWriter) { return 0; }
VLX_STANDIN(chart) int ChartsPrepareSave(int16_t) { return 0; }
VLX_STANDIN(chart) const ChartSettings* ChartSettingsRecordAt(int16_t) { return g_standInCurrentChart; }
VLX_STANDIN(chart) NameDict* NamedChartDictionary() { return g_standInNamedCharts; }
