// The graph commands' steps. Each works on the pending registers of the
// chart journal (chartjournal.h): the choice c (the menu item chosen, or a
// host service's argument), the selector g (axis, text group or series),
// the setting number n, the value v, the pending word and real. A choice
// step ends in one setting operation; a selection step only fills
// registers for the step that follows.
#pragma once

#include <cstdint>

// Messages and answers of the picture-file check.
constexpr uint16_t kMsgPictureIsOpenFile = 9419;
constexpr int kPictureFileExists = 2;   // the caller asks whether to replace it
constexpr int kChartTextDefaultBuffer = 512;

// Choice steps (host services 282-296).
int ChartTypeChoiceSet();        // choices 0-6: types 0, 1, 2, 3, 4, 5, 7
int ChartSetByte62();
int ChartSetByte65();
int ChartSetByte64();
int ChartSetByte26();
int ChartGridChoiceSet();        // horizontal, vertical, both, none
int ChartGridAxisChoiceSet();
int ChartAxisScaleModeSet();
int ChartAxisChoice34Set();
int ChartAxisSwitch37Set();
int ChartAxisSwitch31Set();
int ChartAxisSwitch40Set();
int ChartTextColourSet();        // choice 8 hides the group's texts
int ChartTextFaceSet();
int ChartTextSizeSet();

// Selection steps (host services 298, 303-312).
int ChartSelectSeriesColour();
int ChartSelectAxis();
int ChartSelectAxisLimit();
int ChartSelectAxisOrWord();
int ChartSelectSeries();
int ChartSelectValue12();
int ChartSelectRangeSlot();
int ChartSelectSeriesHatch();
int ChartSelectText6();
int ChartSelectWord();
int ChartSetAssignMode();
int ChartSelectLabelSlot();

// ChartSlotArgument: the pending slot's range becomes the command's range
// argument when the slot has one; else the argument stays as given.
int ChartSlotArgument();

// ChartTextDefault: text n as shown (a literal as it is, a reference as a
// backslash and its text) into the buffer; n becomes the pending slot.
int ChartTextDefault(int n, char* out, int size);

// Picture files.
int ChartPictureFormatStep();
// ChartPictureFileCheck: 0 when the file can be made (nothing is left
// behind), 2 when it exists, 9419 when it is an open worksheet file, else
// the file system's message.
int ChartPictureFileCheck(const char* name, const char* extension);
const char* ChartPictureExtension();
uint16_t ChartPictureExportSwitch();
uint16_t ChartPictureFormat();
uint16_t& ChartPictureModeWord();

// ChartGraphRegister: the host services of the steps; run at start-up.
void ChartGraphRegister();
void ChartGraphForget();
