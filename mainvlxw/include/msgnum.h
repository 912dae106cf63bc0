// Message numbers of the core services. A routine answers 0 or one of these;
// the texts live in the resource text file under the same numbers.
#pragma once

#include <cstdint>

namespace msg {

constexpr uint16_t kHookErrorHeading = 4379;   // heading line of a hook error list
constexpr uint16_t kOutOfMemory = 9218;
constexpr uint16_t kLibraryMissing = 9222;     // library or one of its entries
constexpr uint16_t kCannotStart = 9240;        // handle count, Bento start
constexpr uint16_t kSettingsWriteFailed = 9242;
constexpr uint16_t kNoDirectory = 9304;
constexpr uint16_t kResourceModule = 9343;
constexpr uint16_t kUndoContainerOpen = 9448;  // undo cannot be turned on now
constexpr uint16_t kUndoVetoed = 9449;         // an add-in answered event 7 with 1
constexpr uint16_t kPlainNotice = 9469;        // shown in the plain message box
constexpr uint16_t kUndoOff = 9491;            // nothing recorded; counts as success
constexpr uint16_t kAddinDriverRecord = 9730;
constexpr uint16_t kAddinsOff = 9736;
constexpr uint16_t kCallsTooDeep = 9900;       // add-in calls nested past the frame stack
constexpr uint16_t kOleServer = 9997;
constexpr uint16_t kManyHookErrors = 11008;
constexpr uint16_t kProgramTitle = 11520;
constexpr uint16_t kNoticeCaption = 11522;

// Pseudo message of MessageText: the pending extra error text.
constexpr int kExtraText = -2;

}  // namespace msg
