// Combining a file into the current one: the source named, completed and
// asked for its password when it has one, then copied, added or
// subtracted at the cell pointer, whole or a range of it; a database table
// or a picture goes into the sheet its own way.
#include <cstring>

#include "combine.h"
#include "commands.h"
#include "filedlg.h"
#include "filehandle.h"
#include "fileopen.h"
#include "macro.h"
#include "wkscipher.h"
#include "wksread.h"

namespace {

constexpr uint16_t kMsgMissingName = 9297, kMsgNameTooLong = 9333;
constexpr size_t kNameMost = 156, kPasswordMost = 15;
constexpr int kPasswordNeeded = 2;
// The combine modes of the command: 1 copies, 0 adds, 2 subtracts.
constexpr int kModeCopy = 1, kModeAdd = 0, kModeSubtract = 2;

int PasswordAsked(const char* name, char* password) {
  FileDialogRequest asked{};
  MacroSuspend();
  const int refused = FilePasswordDialog(name, 1, 1, &asked);
  MacroResume();
  if (refused == 0) std::memcpy(password, asked.password, sizeof asked.password);
  FileOptionsRecordClear(&asked);
  return refused;
}

}  // namespace

int FileCombineCommand(int mode, const char* name, const char* password, const char* rangeText) {
  if (name == nullptr || name[0] == 0) return kMsgMissingName;
  if (std::strlen(name) > kNameMost || (password != nullptr && std::strlen(password) > kPasswordMost))
    return kMsgNameTooLong;
  char full[kDlgNameBytes] = "";
  uint16_t kind = kTypeAll;
  if (int e = FileDialogNameComplete(name, kTypeAll, full, &kind, 1)) return e;
  if (kind == kTypeDatabase || kind == kTypeDatabaseToo) return FileOpenDatabaseTable(full, kind, 1, kFileCmdReturn);
  if (kind == kTypePicture || kind == kTypePictureToo) return FilePictureImport(full, kind, kFileCmdReturn);
  FileIoStateReset();
  const int opened = CombineOpenSource(full);
  if (opened == kPasswordNeeded) {
    char asked[kDlgPasswordBytes] = "";
    if (password == nullptr || password[0] == 0) {
      // The user who refuses the password dialog has left the command.
      if (PasswordAsked(full, asked) != 0) return 0;
      password = asked;
    }
    const int e = FileCheckPassword(password);
    explicit_bzero(asked, sizeof asked);
    if (e != 0) return e;
  } else if (opened != 0) {
    return opened;
  }
  const bool range = rangeText != nullptr && rangeText[0] != 0;
  switch (mode) {
    case kModeCopy: return range ? CombineCopyRange(full, rangeText) : CombineCopyFile(full);
    case kModeAdd: return range ? CombineAddRange(full, rangeText) : CombineAddFile(full);
    case kModeSubtract: return range ? CombineKind3Range(full, rangeText) : CombineKind3File(full);
    default:
      // No combine of that mode: the source opened for it is let go.
      if (!FileHandleIsClosed(&CurrentFileHandle)) FileHandleClose(&CurrentFileHandle);
      return 0;
  }
}

int FileCombineChosen() { return FileCombineCommand(kModeCopy, DialogNameText, nullptr, nullptr); }
