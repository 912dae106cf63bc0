// What-if tables: a series of values substituted into one, two or three
// input cells, the sheet recalculated for each, and the results of one or
// more formulas written into a grid as constants. The arguments of each
// kind are node arguments (hidden names of the file) and the file keeps the
// kind of the last table run, so that the table can be run again.
#pragma once

#include <cstdint>

#include "celltypes.h"

// The node argument names: kind 1 "DT0" table, "DT1" input; kind 2 "DT2"
// table (its top-left cell is the formula), "DT3", "DT4" inputs; kind 3
// "DT5" table through sheets, "DT6" formula, "DT7" to "DT9" inputs.
inline constexpr char kWhatIfArgNames[10][5] = {"\x19" "DT0", "\x19" "DT1", "\x19" "DT2", "\x19" "DT3",
                                                "\x19" "DT4", "\x19" "DT5", "\x19" "DT6", "\x19" "DT7",
                                                "\x19" "DT8", "\x19" "DT9"};

// Events raised around the commands and the reset.
constexpr uint16_t kEventWhatIfTable1 = 241;
constexpr uint16_t kEventWhatIfTable2 = 513;
constexpr uint16_t kEventWhatIfTable3 = 248;
constexpr uint16_t kEventWhatIfReset = 216;

// Table kinds of a file.
constexpr int16_t kWhatIfKindNone = 0;
constexpr int16_t kWhatIfKindOne = 1;
constexpr int16_t kWhatIfKindTwo = 2;
constexpr int16_t kWhatIfKindThree = 3;
constexpr int16_t kWhatIfKindLabeled = 4;

constexpr int kMsgWhatIfNotPlain = 9299;  // an argument that is not a plain range
constexpr uint16_t kTextLabelFillDefault = 10869;

// WhatIfInputSet: the value cell's value into the input cell, stored only
// when it changes. WhatIfResultStore: the formula cell's value (a blank
// as 0) into the result cell as a constant. 0 or a message.
int WhatIfInputSet(CellAddr value, CellAddr input);
int WhatIfResultStore(CellAddr result, CellAddr formula);

// The tables proper: 0, -1 (a table smaller than two by two), 9299 or the
// first failure. The input cells get their own contents back in every case.
int WhatIfTable1(const void* table, const void* input);
// input3 null: two variables on the table's first sheet.
int WhatIfTableN(const void* table, const void* input1, const void* input2, const void* input3,
                 const void* formula);

// The commands: the event's hooks around the table; -1 when a value is
// missing.
int WhatIfTable1Command(const void* table, const void* input);
int WhatIfTable2Command(const void* table, const void* input1, const void* input2);
int WhatIfTable3Command(const void* table, const void* formula, const void* input1, const void* input2,
                        const void* input3);

// The settings (host services 754-759): present values become the node
// arguments; with run, the command runs with the node values. The gets
// answer each node's value, null when unset.
int WhatIfTable1Set(const void* table, const void* input, bool run);
int WhatIfTable2Set(const void* table, const void* input1, const void* input2, bool run);
int WhatIfTable3Set(const void* table, const void* formula, const void* input1, const void* input2,
                    const void* input3, bool run);
int WhatIfTable1Get(const void** table, const void** input);
int WhatIfTable2Get(const void** table, const void** input1, const void** input2);
int WhatIfTable3Get(const void** table, const void** formula, const void** input1, const void** input2,
                    const void** input3);

// WhatIfReset (host service 576): inside event 216's hooks, the label fill
// character back to its default, the table kind 0, every table node's
// argument cleared and every labeled input name undefined.
int WhatIfReset();
// WhatIfRun (command.h, host service 1006) repeats the last table by the
// current file's kind; -1 for none.

// WhatIfServicesRegister: the services above into the host's table.
void WhatIfServicesRegister();
