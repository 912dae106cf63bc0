// File-error classes: the small internal classes (0-37) that file failures
// travel as, and their message numbers.
#pragma once

#include <cstdint>

namespace fc {
constexpr uint16_t kShortRead = 1;       // end of file; maps to no message
constexpr uint16_t kBadName = 4;         // not convertible to the native set, or a parse failed
constexpr uint16_t kReadFailed = 8;
constexpr uint16_t kSeekFailed = 9;
constexpr uint16_t kNotFound = 20;
constexpr uint16_t kDirIsFile = 21;
constexpr uint16_t kShortWrite = 27;
constexpr uint16_t kFewHandles = 29;
constexpr uint16_t kNoMemory = 30;
constexpr uint16_t kBadDriveForm = 31;
constexpr uint16_t kLockFailed = 33;
constexpr uint16_t kBadDriveLetter = 34;
constexpr uint16_t kCancelled = 36;
}  // namespace fc

// OsErrorClassify: the class of an error number of the call layer.
uint16_t OsErrorClassify(uint16_t error);
// OsErrorToMessage: the message number of a class (0 for classes 0 and 1).
uint16_t OsErrorToMessage(uint16_t errorClass);
