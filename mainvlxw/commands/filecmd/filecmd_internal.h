// What the open and the save side of the file commands share.
#pragma once

#include <cstdint>
#include "msgnum.h"

#include "commands.h"

constexpr int kFileNameBytes = 157;
constexpr uint16_t kMsgNotWorksheet = 9287;
constexpr uint16_t kMsgWindowLimitFile = 9498;
constexpr uint16_t kMsgDialogFailedFile = 9410;
constexpr uint16_t kMsgSavedNoDocInfo = 9539;
constexpr uint16_t kMsgFileExistsFile = 9533;
constexpr uint16_t kMsgSealedFile = 9361;
constexpr uint16_t kMsgNoMemoryFile = msg::kOutOfMemory;
constexpr uint16_t kMsgNoSuchFileFile = 9238;
constexpr int kFailTextBytes = 513;
constexpr int kFailMessageBytes = 483;

// FileCommandFail: the failure tail of the file commands: modes 0 and 2
// return n; 2 and -1 become `internal` (set); in mode 9 while several files
// are opened the message is shown with the file's name; else shown alone.
int FileCommandFail(int n, uint16_t mode, const char* name, int16_t internal);
// The name and extension of a path's last part.
const char* FileNamePart(const char* path);
// Copies a name into a 157-byte field; false when it does not fit.
bool FileNameCopy(char* out, const char* name);
// Whether the last path part has an extension.
bool FileNameHasExtension(const char* name);
