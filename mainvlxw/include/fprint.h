// The formula printer: compiled formula code back into formula text.
#pragma once

#include <cstdint>

#include "celltypes.h"

// What the caller fills before printing.
struct FormulaPrintState {
  char* cursor;              // advanced as text is written
  int16_t room;              // bytes that may be written, terminator included
  const uint8_t* code;
  uint16_t codeLength;       // stored length, a trailing note included
  const uint8_t** endOut;    // gets the address after the end code; null: print the note
  CellAddr home;             // the formula's cell (decides which sheet parts show)
};

// A writer of references printed as names: (name or record, cursor, limit)
// -> bytes written.
using NamedRefWriter = int (*)(const void* record, char** cursor, const char* limit);

constexpr uint16_t kPrintForceNames = 0x80;

// FormulaDecompile: prints the code at the state's cursor; answers the bytes
// written + 1 (the terminator is always written). A stack overflow inside
// (more than 100 pending texts) ends the printing early with what was
// written so far.
int FormulaDecompile(FormulaPrintState* state, uint16_t refMode, NamedRefWriter writer, uint16_t flags);
// FormulaTextPrint: the same for code and state given by the caller, with
// the display options (0x80) and no named-reference writer.
int FormulaTextPrint(FormulaPrintState* state);
// FormulaCellTextPrint (host service 893): the code of a formula cell body
// into a buffer of `size` bytes; answers the bytes written + 1.
int FormulaCellTextPrint(const FormulaCellHeader* body, char* buffer, int size);
