// The mode indicator's state, shared by its setting and its showing.
#pragma once

#include <cstdint>

#include "redisplay.h"

constexpr uint16_t kDeferModeError = 2, kDeferTargetRun = 4;
constexpr uint16_t kPanelShowsNothing = 255;
constexpr int kModeCursorPoint = 5;

struct ModeState {
  uint16_t current = kModeReady;
  uint16_t shown = kModeReady;
  uint16_t panel = kPanelShowsNothing;   // what the classic panel shows
  uint16_t busy = 0;
  bool cursorRefresh = false;
  uint16_t deferral = 0;
  char* panelText = nullptr;
  bool ownCursor = false;
};
constexpr uint16_t kClassicPanelStyle = 2;
extern ModeState g_m;

bool ModeProgramActive();
void ModeOwnCursorSet(int entry);
void ModeCursorRefresh();
