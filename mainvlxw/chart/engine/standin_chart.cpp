// Stand-ins for the chart steps of the layout, axes and series plotting
// modules until they are built: each step lays out and draws nothing.
#include "chartengine.h"
#include "standin.h"

VLX_STANDIN(chart) int ValueAxisTitlesStep() { return 0; }
VLX_STANDIN(chart) int SecondAxisTitlesStep() { return 0; }
VLX_STANDIN(chart) int ValueAxesStep() { return 0; }
VLX_STANDIN(chart) int TitleStep() { return 0; }
VLX_STANDIN(chart) int SubtitleStep() { return 0; }
VLX_STANDIN(chart) int SecondCaptionStep() { return 0; }
VLX_STANDIN(chart) int CaptionStep() { return 0; }
VLX_STANDIN(chart) int LegendStep() { return 0; }
VLX_STANDIN(chart) int XValueAxisStep() { return 0; }
VLX_STANDIN(chart) int CategoryAxisTitlesStep() { return 0; }
VLX_STANDIN(chart) int CategoryLabelsStep() { return 0; }
VLX_STANDIN(chart) int PlotAreaStep() { return 0; }
VLX_STANDIN(chart) int CategoryPlotStep() { return 0; }
VLX_STANDIN(chart) int MixedPlotStep() { return 0; }
VLX_STANDIN(chart) int PieChartStep() { return 0; }
VLX_STANDIN(chart) int RadarChartStep() { return 0; }
VLX_STANDIN(chart) int PlotEdgesKeepStep() { return 0; }
VLX_STANDIN(chart) int LegendSecondPassStep() { return 0; }
VLX_STANDIN(chart) int ChartCategoryAxisDraw() { return 0; }
