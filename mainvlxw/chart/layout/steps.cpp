// The engine's step routines of the layout, the axes and the series
// plotting, kept apart from their bodies so that nothing else here names
// them.
#include "layout_internal.h"

int ValueAxisTitlesStep() { return chartlayout::ValueAxisTitlesRun(); }
int SecondAxisTitlesStep() { return chartlayout::SecondAxisTitlesRun(); }
int ValueAxesStep() { return chartlayout::ValueAxesRun(); }
int TitleStep() { return chartlayout::TitleRun(); }
int SubtitleStep() { return chartlayout::SubtitleRun(); }
int SecondCaptionStep() { return chartlayout::SecondCaptionRun(); }
int CaptionStep() { return chartlayout::CaptionRun(); }
int LegendStep() { return chartlayout::LegendRun(); }
int XValueAxisStep() { return chartlayout::XValueAxisRun(); }
int CategoryAxisTitlesStep() { return chartlayout::CategoryAxisTitlesRun(); }
int CategoryLabelsStep() { return chartlayout::CategoryLabelsRun(); }
int PlotAreaStep() { return chartlayout::PlotAreaRun(); }
int CategoryPlotStep() { return chartlayout::CategoryPlotRun(); }
int MixedPlotStep() { return chartlayout::MixedPlotRun(); }
int PieChartStep() { return chartlayout::PieChartRun(); }
int RadarChartStep() { return chartlayout::RadarChartRun(); }
int PlotEdgesKeepStep() { return chartlayout::PlotEdgesKeepRun(); }
int LegendSecondPassStep() { return chartlayout::LegendSecondPassRun(); }
