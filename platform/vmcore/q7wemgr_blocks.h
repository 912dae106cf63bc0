// The command blocks of Q7WEMGR (see vmcore/q7wemgr.h).
#pragma once
#include <vmcore/q7wemgr.h>

namespace emblocks {

CommandControlBlock* NewBlock(WORD code);
void ReleaseBlock(CommandControlBlock* block);
WORD SetArg(CcbSlot* slot, WORD type, const void* data, WORD size, WORD);
void ClearArg(CcbSlot* slot);
DWORD QueryBlock(const CommandControlBlock* block, WORD query, WORD slot);
void ReleaseAll();

}  // namespace emblocks
