// Services of the data exchange layer that the window layer calls.
#pragma once

#include <cstdint>

// The drop-type menu's answer word (the choice of a drop onto a sheet).
void DropMenuAnswerSet(uint16_t choice);
// The one-shot suppression of a file's automatic macro, set before the
// exchange layer has a file read: answers whether it was set and clears it.
int AutoMacroSuppressTake();

// The exchange sink record of the clipboard code: the recorded drawing
// stream appends at bytes used and reads back from it.
struct ExchangeSinkRecord {
  uint32_t used;
  uint32_t capacity;
  uint32_t clipboard;  // the clipboard code's own field
  uint8_t* data;
  uint16_t block;      // the exchange block's handle
};
// ExchangeBlockGrow: resizes the current exchange block to newSize bytes;
// its data address, or null when the handle is not the current exchange
// block or the block cannot grow.
void* ExchangeBlockGrow(uint16_t block, uint32_t newSize);
