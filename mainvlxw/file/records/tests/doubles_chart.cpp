// Test doubles of the chart layer, whose owner sits above this library: its
// own tests link without it. The chart writers write nothing; the default
// chart and the named charts are the ones a test hands over.
#include "chartnamed.h"
#include "filerec_neighbours.h"
#include "standin.h"

const ChartSettings* g_standInCurrentChart = nullptr;
NameDict* g_standInNamedCharts = nullptr;

VLX_TEST_DOUBLE int ChartNamedWrite(FileHandleRec*, WksRecordWriter) { return 0; }
VLX_TEST_DOUBLE int ChartSettingsWrite(FileHandleRec*, WksRecordWriter) { return 0; }
VLX_TEST_DOUBLE ChartSettings* ChartSettingsRecordAt(int16_t) { return const_cast<ChartSettings*>(g_standInCurrentChart); }
VLX_TEST_DOUBLE NameDict* NamedChartDictionary() { return g_standInNamedCharts; }
// The older kind's graph records and print records: none.
VLX_TEST_DOUBLE int OlderCurrentGraphWrite(FileHandleRec*, WksRecordWriter) { return 0; }
VLX_TEST_DOUBLE int OlderNamedGraphsWrite(uint16_t, FileHandleRec*, WksRecordWriter) { return 0; }
VLX_TEST_DOUBLE int PrintOlderExport() { return 0; }
