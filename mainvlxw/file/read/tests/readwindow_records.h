// The view's records that a read hands over, kept by the test doubles for
// the tests to look at: the latest of each kind per pane table.
#pragma once

#include <cstdint>

struct ReadWindowRecords {
  uint8_t position[2][16];
  uint8_t defaultWidth[2];
  uint8_t widths[2][4 + 512];
  uint16_t widthsLength[2];
  uint8_t hidden[2][4 + 256];
  uint16_t hiddenLength[2];
};
extern ReadWindowRecords g_readWindowRecords;
