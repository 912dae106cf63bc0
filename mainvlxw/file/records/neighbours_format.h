// Services of the engine's format layer that the save calls (stand-ins in
// standin_print.cpp).
#pragma once

#include <cstdint>

#include "wksrecord.h"

void FormatWorkSheetSelect(int sheet);
void FontMarksClear();
