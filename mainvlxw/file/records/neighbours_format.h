// Stand-ins for the engine's format layer (neighbours_format.cpp).
#pragma once

#include <cstdint>

#include "wksrecord.h"

void FormatWorkSheetSelect(int sheet);
void FontMarksClear();
int FileFirstSheetOf(int16_t file);
int FileLastSheetOf(int16_t file);
