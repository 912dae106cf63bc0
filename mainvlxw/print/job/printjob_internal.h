// The state of the page being laid out and of the job producing it, shared by
// the job, the page layout and the cell renderer.
#pragma once
#include <cstdint>

#include "printjob.h"

struct PrintPageState {
  PageSettings job;            // the job's copy of the page settings
  PageNumbering numbering;
  int16_t printableWidth = 0, printableHeight = 0;
  int16_t printScale = 5120;
  int16_t pageCounter = 0;     // the page being produced
  int16_t firstOutputPage = 1; // pages before it are counted, not drawn
  int16_t lastOutputPage = 9999;
  int16_t offsetX = 0;         // horizontal centring
  int16_t bodyTop = 0;
  int16_t frameWidth = 0;      // page units
  int16_t headerLine = 14;     // header line height, points
  int16_t headerBaseline = 11;
  int headerSheet = 0;
  int rangeFirstColumn = 0;    // the range's first column (non-printing rows)
  int rangeIndex = 0;
  int target = kTargetRanges;
  uint16_t options = 0;
  int16_t mode = kJobPrint;
  bool recordingMemory = false;
  bool recordingPicture = false;
  LineStateBlock* lineStates[2] = {nullptr, nullptr};  // title columns, body
  char* headerBuffer = nullptr;                         // 550 bytes
  const char* zeroText = nullptr;
  int16_t textColour = 255;
  int16_t shadowColour = 255;
  int16_t gridColour = 255;
  int16_t status = -1;
};
PrintPageState& PageState();

constexpr int kHeaderBufferSize = 550;
constexpr int kHeaderPartMax = 511;

// Character widths into page units, from the page's left edge of the cells.
int16_t CharsToUnits(int chars);
