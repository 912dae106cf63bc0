// The indicator words and the deferred message request, shared by the
// working-sheet layer that sets them and the status hook that tells them.
#pragma once

#include <cstdint>

struct Indicators {
  uint16_t word = 0;
  uint16_t shown = 0;      // as last told
  uint16_t forced = 0;
  uint16_t changed = 0;
  uint16_t text = 0;       // the first indicator text selection
  uint16_t refresh = 0;    // the indicators are recomputed at the next commit
};
extern Indicators g_ind;

struct Deferred {
  uint16_t request = 0;    // 0 none, 1 the kept text, else a message number
  uint16_t shown = 0;      // 2: the kept text was shown
  const char* text = nullptr;
  bool extra = false;
  bool inside = false;
};
extern Deferred g_deferred;

// The status bar told at once of cleared indicator bits.
void IndicatorsTellCleared(uint16_t bits);
