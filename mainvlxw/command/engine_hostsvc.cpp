// The command engine's routines that add-ins reach by number: the keyboard
// layer, the message slots, the prompts and prompt requests.
#include "cmdstack.h"
#include "command.h"
#include "hostgate.h"
#include "hs_command.h"
#include "keyboard.h"
#include "prompt.h"

namespace {

// The three read modes are services of their own without an argument.
void keyReadModeEsc() { KeyReadModeSet(1); }
void keyReadModeKeyboard() { KeyReadModeSet(-1); }
void keyReadModeNormal() { KeyReadModeSet(0); }
// Service 1071 is the message by id (the sheet commands have a MessageShow
// of their own with a stop flag).
void messageShow(uint16_t id) { MessageShow(id); }

}  // namespace

void CommandServicesRegister() {
  const HostServiceRow services[] = {
      {hs::kKeyFlush, HostService<&KeyFlush>},
      {hs::kKeyReadModeEsc, HostService<&keyReadModeEsc>},
      {hs::kKeyReadModeKeyboard, HostService<&keyReadModeKeyboard>},
      {hs::kKeyReadModeNormal, HostService<&keyReadModeNormal>},
      {hs::kModeIsReady, HostService<&ModeIsReady>},
      {hs::kLockStateAddress, HostService<&LockStateAddress>},
      {hs::kKeyMessageToText, HostService<&KeyMessageToText>},
      {hs::kCommandRunFromRequest, HostService<&CommandRunFromRequest>},
      {hs::kNextKeyPeek, HostService<&NextKeyPeek>},
      {hs::kPromptArgDiscard, HostService<&PromptArgDiscard>},
      {hs::kMessageContextSetId, HostService<&MessageContextSetId>},
      {hs::kMessageEnd, HostService<&MessageEnd>},
      {hs::kMessageSlotSetFar, HostService<&MessageSlotSetFar>},
      {hs::kMessageSlotClear, HostService<&MessageSlotClear>},
      {hs::kMessageExtraTextSet, HostService<&MessageExtraTextSet>},
      {hs::kEngineBreakState, HostService<&EngineBreakState>},
      {hs::kMessageContextSetList, HostService<&MessageContextSetList>},
      {hs::kPromptRecordEditText, HostService<&PromptRecordEditText>},
      {hs::kPromptRecordKey, HostService<&PromptRecordKey>},
      {hs::kMessageShow, HostService<&messageShow>},
      {hs::kMessageSlotSetText, HostService<&MessageSlotSetText>},
      {hs::kMessageSlotSetId, HostService<&MessageSlotSetId>},
      {hs::kEngineErrorCurrent, HostService<&EngineErrorCurrent>},
      {hs::kListStateBits, HostService<&ListStateBits>},
      {hs::kPromptRecordOpening, HostService<&PromptRecordOpening>},
      {hs::kListPromptOnNamedList, HostService<&ListPromptOnNamedList>},
      {hs::kFilePromptOtherKind, HostService<&FilePromptOtherKind>},
      {hs::kListCurrentItem, HostService<&ListCurrentItem>},
  };
  HostServicesRegister(services);
}
