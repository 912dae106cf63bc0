// The graph records of the older single-sheet kind (1030): type 45 holds
// the file's current graph and type 46 one named graph (its 16-byte name,
// then the same block). The block keeps what the older kind knew of a
// chart; the rest of a chart's settings has no place in it, and writing
// such a chart sets the older-kind warning (9539) of the save.
#pragma once

#include <cstdint>

#include "chartnamed.h"
#include "chartrec.h"

constexpr uint16_t kOlderRecCurrentGraph = 45;
constexpr uint16_t kOlderRecNamedGraph = 46;
constexpr int kOlderGraphBlockBytes = 443;
constexpr int kOlderGraphNameBytes = 16;
constexpr int kOlderNamedGraphBytes = kOlderGraphNameBytes + kOlderGraphBlockBytes;

// OlderGraphBuild: the block of a chart; 0, or 9539 when the chart uses
// settings that the block cannot hold (the block is built all the same).
int OlderGraphBuild(const ChartSettings* chart, uint8_t out[kOlderGraphBlockBytes]);
// OlderTitleFromRange: a text item that the chart takes from a cell or a
// range, as the older kind keeps it: a backslash and the address relative to
// the first cell saved; empty for a range on another sheet than the one
// saved. The field's room includes the terminator.
void OlderTitleFromRange(const ChartSettings* chart, int textItem, char* out, int room);

// The writers of the older-kind save (0 or the record writer's message).
int OlderCurrentGraphWrite(FileHandleRec* handle, WksRecordWriter writer);
int OlderNamedGraphsWrite(uint16_t type, FileHandleRec* handle, WksRecordWriter writer);

// The readers of types 45 and 46: 0 or a message number (9236 for a record
// too short for its block).
int OlderGraphReadCurrent(const uint8_t* block, uint16_t length);
int OlderGraphReadNamed(const uint8_t* data, uint16_t length);
// OlderGraphApply: a chart's settings filled from a block; length 443 for
// type 45, 459 for type 46 (the name read already).
int OlderGraphApply(uint16_t length, ChartSettings* chart, const uint8_t* block);
