// The set-up the worksheet-file benchmarks share: the Windows layer run
// headless, one open file, and a full sheet of numbers, labels and
// formulas to save and read.
#pragma once

#include <cstdint>

namespace benchsheet {

constexpr unsigned kColumns = 256;
constexpr unsigned kRows = 8192;

// Runs the Windows layer headless, with the build's program folder and its
// drives under home. Variables already set are left as they are.
void UseHeadlessLayer(const char* home);

// Empties the cell store and forgets the formula chain (its bodies lived in
// the store).
void ClearSheet();

// Clears the store, then fills sheet A, kColumns by kRows: every 16th cell
// from column C a formula, every 8th a label "'row <r>", the rest numbers
// (whole ones below 1,000 on every 4th cell, sevenths elsewhere).
void FillMixedSheet();

// The one-time start: arithmetic, value stack, cell store, cell writers and
// an open-file list holding one new file. Returns that file's id (the
// current file); a failed step shows only in what the later calls report.
int16_t OpenOneFile();

}  // namespace benchsheet
