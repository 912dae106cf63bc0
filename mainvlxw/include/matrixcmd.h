// Matrix multiply and invert: the product of two ranges, and the inverse of
// a square range, written into the worksheet from an output range's start
// cell. Both work sheet by sheet on ranges through sheets (sheet s of the
// inputs gives sheet s of the result). The arguments are node arguments
// (hidden names of the current file). The arithmetic is the engine's matrix
// core (matrixcore.h), on 10-byte reals.
#pragma once

#include <cstdint>

inline constexpr char kMatrixArgNames[5][5] = {"\x19" "DM0", "\x19" "DM1", "\x19" "DM2", "\x19" "DM3",
                                               "\x19" "DM4"};
// Which node holds what: multiply A, B and output; invert A and output.
constexpr int kMatrixMulA = 0, kMatrixMulB = 1, kMatrixMulOut = 2, kMatrixInvA = 3, kMatrixInvOut = 4;

constexpr uint16_t kEventMatrixMultiply = 512;
constexpr uint16_t kEventMatrixInvert = 240;

constexpr int kMsgMatrixNotNumber = 9234;    // a cell of an input is not a number
constexpr int kMsgMatrixNoConform = 9235;    // inner dimensions or sheet counts differ
constexpr int kMsgMatrixTooLarge = 9239;     // the product has more than 6553 cells a sheet
constexpr int kMsgMatrixSingular = 9245;
constexpr int kMsgMatrixInvertLarge = 9246;  // more than 80 rows to invert
constexpr int kMsgMatrixNotSquare = 9416;
constexpr int kMsgResultOffSheet = 9474;     // the result block passes the sheet's or the file's edge

constexpr long kMatrixProductCellsMax = 6553;
constexpr int kMatrixInvertMax = 80;

// The two modes of the routines: the command, with its checks, protection
// and undo; and the internal one, for callers that hand a target of the
// result's shape and want none of that.
constexpr int kMatrixModeInternal = 0;
constexpr int kMatrixModeCommand = 1;

// RangeAllNumbers: every cell of the range, empty ones included, holds a
// number (a blank, label, ERR or NA fails).
bool RangeAllNumbers(const void* range);

// MatrixArgCheck: 0 for a plain range; 9484 for a name holding a value; for
// other arguments 0 when their cells can be walked, else why not.
int MatrixArgCheck(const void* value);
// MatrixMultiplyCheck: both arguments pass MatrixArgCheck; 9239 when the
// product has more than 6553 cells; 9235 when A's columns are not B's rows
// or their sheet counts differ. MatrixInvertCheck: 9416 not square, 9246
// larger than 80 x 80.
int MatrixMultiplyCheck(const void* a, const void* b);
int MatrixInvertCheck(const void* a);

// MatrixMultiply / MatrixInvert: 0 or a message. In command mode the
// output must be a plain range (9313), the result block (from its start
// cell, the result's shape, through A's sheets) must lie on the worksheet
// and within the start sheet's file (9474), the inputs must hold numbers
// only (9234), and the block is checked for protection and changed under
// undo. Each sheet's inputs are read whole before its result is written, so
// a block over its own inputs gets the result of the inputs as they were.
// A failure on a later sheet leaves the earlier sheets' results.
int MatrixMultiply(const void* a, const void* b, const void* target, int mode);
int MatrixInvert(const void* a, const void* target, int mode);

// The commands: RecalcNow, then the routine between the before and after
// hooks of events 512 and 240 (a before-hook's 1 is success, another
// answer is returned).
int MatrixMultiplyCommand(const void* a, const void* b, const void* output);
int MatrixInvertCommand(const void* a, const void* output);

// The settings services: MatrixMultiplySet (751) stores a present A and B,
// checks the pair, then stores a present output; with run, the command over
// the node values. MatrixInvertSet (750) likewise. The gets (764, 763) give
// the node values (null when unset); the resets (249, 248) clear them.
int MatrixMultiplySet(const void* a, const void* b, const void* output, bool run);
int MatrixMultiplyGet(const void** a, const void** b, const void** output);
int MatrixMultiplyReset();
int MatrixInvertSet(const void* a, const void* output, bool run);
int MatrixInvertGet(const void** a, const void** output);
int MatrixInvertReset();

void MatrixServicesRegister();
