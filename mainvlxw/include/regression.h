// The regression command: an ordinary least-squares fit of one dependent
// column on up to 75 independent columns, with the constant computed or
// forced to zero, written as a block of labelled statistics from the output
// range's start cell (c0, r0):
//
//   row r0      the heading at c0 + 1
//   rows +1..+5 labels at c0, values at c0 + 3: the constant, the standard
//               error of the Y estimate, R squared, the number of
//               observations, the degrees of freedom
//   row r0 + 7  label at c0, the coefficients from c0 + 2 on
//   row r0 + 8  label at c0, their standard errors from c0 + 2 on
//
// The three ranges are node arguments (hidden names of the current file);
// the choice of the constant is a setting of the file (saved as record 11).
#pragma once

#include <cstdint>

inline constexpr char kRegressionArgNames[3][5] = {"\x19" "DR0", "\x19" "DR1", "\x19" "DR2"};
constexpr int kRegressionX = 0, kRegressionY = 1, kRegressionOut = 2;

constexpr uint16_t kEventRegression = 219;
constexpr uint16_t kEventRegressionReset = 220;

constexpr int kMsgRegressionX = 9340;       // X missing, on several sheets or not all numbers
constexpr int kMsgRegressionY = 9341;       // Y missing, on several sheets, misshapen or not all numbers
constexpr int kMsgRegressionOut = 9342;     // output missing, on several sheets or too small
constexpr int kMsgRegressionTooMany = 9441; // more than 75 independent variables
constexpr int kMsgRegressionNoDf = 9348;    // no degrees of freedom left

constexpr int kRegressionVariablesMax = 75;

// The intercept setting of a file.
constexpr uint16_t kInterceptComputed = 0;
constexpr uint16_t kInterceptZero = 1;

// The labels of the block, in their order: heading, constant, standard
// error of Y, R squared, observations, degrees of freedom, coefficients,
// their standard errors.
constexpr uint16_t kTextRegressionFirst = 6419;

// RegressionSet (host service 753): present X, Y and output become the node
// arguments in that order (a failed store answers 9340, 9341 or 9342); an
// intercept option of 0 computes the constant, 1 forces it to zero, others
// leave the setting; with run, the command. 0 or a message.
int RegressionSet(const void* x, const void* y, const void* output, uint16_t intercept, bool run);
// RegressionGet (785): the node values (null when unset) and the current
// file's intercept setting, which is also the answer.
int RegressionGet(const void** x, const void** y, const void** output, uint16_t* intercept);
// The current file's intercept setting, under undo.
int RegressionInterceptCompute();
int RegressionInterceptZero();
// RegressionClear: the three node arguments cleared and the constant
// computed again. RegressionResetCommand (247): the clear between the
// hooks of event 220.
int RegressionClear();
int RegressionResetCommand();
// RegressionCommand: RegressionStart between the hooks of event 219.
// RegressionStart: the checks, then the fit and its block. Nothing is
// written when a check fails, when no degree of freedom is left or when the
// cross-product matrix is singular (9245); a failing store ends the block
// with its message, the cells written so far staying.
int RegressionCommand();
int RegressionStart();

void RegressionServicesRegister();
