// The command engine's, the macro reader's and the recorder's host services
// in the started program: each number's slot holds its routine, and calls
// through the gate reach the recorder as a direct call would.
#include <cstring>
#include <string>

#include "cmdstack.h"
#include "editfield.h"
#include "command.h"
#include "hostgate.h"
#include "hs_command.h"
#include "hs_macro.h"
#include "hs_recorder.h"
#include "keyboard.h"
#include "macro.h"
#include "prompt.h"
#include "recorder.h"
#include "recorder_fixture.h"

namespace {

constexpr uint16_t kKwA = 3900;

HostResult Gate(int16_t n) { return HostServiceGate(n, 0, nullptr); }

}  // namespace

TEST_F(RecorderTest, EveryServiceNumberOfTheEngineTheReaderAndTheRecorderHasItsRoutine) {
  const struct {
    uint16_t number;
    HostServiceRoutine routine;   // null: a routine of its own, only present
  } slots[] = {
      {hs::kKeyFlush, HostService<&KeyFlush>},
      {hs::kKeyReadModeEsc, nullptr},
      {hs::kKeyReadModeKeyboard, nullptr},
      {hs::kKeyReadModeNormal, nullptr},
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
      {hs::kMessageShow, nullptr},
      {hs::kMessageSlotSetText, HostService<&MessageSlotSetText>},
      {hs::kMessageSlotSetId, HostService<&MessageSlotSetId>},
      {hs::kEngineErrorCurrent, HostService<&EngineErrorCurrent>},
      {hs::kListStateBits, HostService<&ListStateBits>},
      {hs::kPromptRecordOpening, HostService<&PromptRecordOpening>},
      {hs::kListPromptOnNamedList, HostService<&ListPromptOnNamedList>},
      {hs::kFilePromptOtherKind, HostService<&FilePromptOtherKind>},
      {hs::kListCurrentItem, HostService<&ListCurrentItem>},
      {hs::kMacroSourceInstall, HostService<&MacroSourceInstall>},
      {hs::kMacroRunAtCell, HostService<&MacroRunAtCell>},
      {hs::kMacroRunAtAddress, HostService<&MacroRunAtAddress>},
      {hs::kMacroTrapQuery, HostService<&MacroTrapQuery>},
      {hs::kMacroArgTextGet, HostService<&MacroArgTextGet>},
      {hs::kMacroSuspend, HostService<&MacroSuspend>},
      {hs::kMacroResume, HostService<&MacroResume>},
      {hs::kTranscriptTextInsert, HostService<&TranscriptTextInsert>},
      {hs::kRecordKeywordText, HostService<&RecordKeywordText>},
      {hs::kRecordingHold, HostService<&RecordingHold>},
      {hs::kRecordingRelease, HostService<&RecordingRelease>},
  };
  for (const auto& s : slots) {
    SCOPED_TRACE(s.number);
    const void* slot = HostSlotGet(static_cast<int16_t>(s.number));
    ASSERT_NE(slot, nullptr);
    if (s.routine != nullptr) {
      EXPECT_EQ(slot, reinterpret_cast<const void*>(s.routine));
    }
  }
}

TEST_F(RecorderTest, TheRecordersServicesThroughTheGate) {
  // 679: a line of its own.
  EXPECT_EQ(HostCall(HostServiceGate, hs::kTranscriptTextInsert, "{BEEP}"), 0u);
  EXPECT_EQ(Text(), "{BEEP}");
  // 686: the keyword's text with what follows it, merged with the same one.
  HostCall(HostServiceGate, hs::kRecordKeywordText, 1, " \"one\"}", kKwA);
  HostCall(HostServiceGate, hs::kRecordKeywordText, 1, " \"two\"}", kKwA);
  const std::string after = Text();
  EXPECT_NE(after.find("two"), std::string::npos) << after;
  EXPECT_EQ(after.find("one"), std::string::npos) << after;
  // 1196 holds the recording, 1197 lets it go on.
  Gate(hs::kRecordingHold);
  EXPECT_EQ(CommandEngineState()->recorderFlags & kRecHeld, kRecHeld);
  HostCall(HostServiceGate, hs::kTranscriptTextInsert, "{HELD}");
  RecordMacro("{%m}", 0, kKwA);
  EXPECT_EQ(Text(), after);
  Gate(hs::kRecordingRelease);
  EXPECT_EQ(CommandEngineState()->recorderFlags, 0);
  RecordMacro("{%m}", 0, kKwA);
  EXPECT_EQ(Text(), after + "\r\n{" + T(kKwA) + "}");
}

TEST_F(RecorderTest, APromptsEditTextIsRecordedAsTypedTextEscaped) {
  // The engine's edit field holds what the user typed at a prompt; 1058
  // writes it on the current line as the keys would have been.
  for (char c : std::string("/fs")) RecordMacroKey(static_cast<uint16_t>(c));
  EditFieldBegin(kEfTyping, 80, "a{b}c~");
  EXPECT_EQ(Gate(hs::kPromptRecordEditText), 1u);
  EXPECT_EQ(Text(), "/fsa{{}b{}}c{~}");
  // A password prompt's text is never written.
  EditFieldPasswordSet(1);
  EXPECT_EQ(Gate(hs::kPromptRecordEditText), 0u);
  RecordEditText(PanelEditField()->text);
  EXPECT_EQ(Text(), "/fsa{{}b{}}c{~}");
  EditFieldPasswordSet(0);
  EditFieldReset(0);
}
