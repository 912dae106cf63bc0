// Shared between the files of the command engine.
#pragma once

#include <cstdint>

#include "command.h"

int CmdRoutineCall(uint32_t index, const CmdCall& call);
// CmdPayloadRoutineCall: the routine of a 4-byte payload field (its index
// + 1; 0 none) with the call's values: 1 and *result when there is one,
// else 0.
int CmdPayloadRoutineCall(const uint8_t* field, const CmdCall& call, int* result);
// The flags word of a node in the image (0xFFFF outside it), and its patch.
uint16_t CmdTreeFlags(uint16_t node);
void CmdTreeFlagsSet(uint16_t node, uint16_t flags);
// The key the last key dispatch read.
uint32_t EngineLastKey();
void EngineKeysReset();
// The break state (Ctrl+Break, or a macro's error unwinding the stack).
void EngineBreakStateSet(uint8_t state);
// The message shown last was raised while a macro ran: acknowledging it
// turns the break state on.
void MessageRaisedUnderMacroSet(bool raised);
// The decode cache of a kind (prompt requests fill it as if a node had
// been entered).
CmdNode* EngineCache(uint8_t kind);
