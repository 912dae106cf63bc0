// The save side of the file commands: save and save as by file type,
// extract of a range into a file of its own, the Save As dialog and its
// buttons, and saving and closing files. Each success is recorded as macro
// text.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <vector>

#include <win/user.h>

#include "selection.h"
#include "addinhost.h"
#include "docinfo.h"
#include "dlgmgr.h"
#include "error.h"
#include "exchange.h"
#include "filecmd_internal.h"
#include "filedlg.h"
#include "filehandle.h"
#include "fileopen.h"
#include "fileops.h"
#include "filesave.h"
#include "mbcs.h"
#include "openfile.h"
#include "pathobj.h"
#include "slots.h"
#include "queryui.h"
#include "rangedesc.h"
#include "ritext.h"
#include "view.h"
#include "menus.h"
#include "wincontext.h"
#include "wkscipher.h"
#include "wksread.h"
#include "wkssave.h"
#include "workdir.h"

namespace {

// The name a save goes to: the file layer keeps the file's own path unless
// it is told the new one (the keyword suffixes are not part of the name).
int SaveTargetSet(const char* name) {
  // A name that does not parse returns its code before the target is touched; callers run this
  // only after the save kind is set and before the writer.
  PathObj path{};
  if (int r = PathFromText(&path, name)) return r;
  FileSaveTargetSet(&path);
  return 0;
}

// The keyword numbers go to the %m of RecordMacro. The text numbers go to its %i or through
// TextById into names and command text.
constexpr uint16_t kKeywordSave = 3892, kKeywordExtract = 3894, kKeywordClose = 4012;
constexpr uint16_t kTextChoiceNone = 7396, kTextChoiceSome = 7397;
constexpr uint16_t kTextValues = 7540, kTextFormulas = 7539;
constexpr uint16_t kTextPasswordKeyword = 3372, kTextReserveKeyword = 3369;
constexpr int kUndoNotRecordedSave = 9491;   // undo off: the change stands unrecorded
constexpr uint16_t kTextPrintBegin = 12557, kTextPrintTo = 12558, kTextPrintToReplace = 12559, kTextPrintEnd = 12560;
constexpr uint16_t kTypeWorksheetSave = 1, kTypeTextByPrint = 2, kTypeTable = 19, kTypeTableToo = 20;
constexpr uint16_t kMsgNoParse = 11365, kMsgTableSame = 11370, kMsgExportRefused = 11354;
constexpr uint16_t kMsgCancelledFile = 100;

// Gives the text number that stands for a file type in the recorded save. A type without a case of
// its own is recorded as 7402, so 1 gives 7406 but 3 gives 7402.
uint16_t SaveTypeText(uint16_t type) {
  switch (type) {
    case 1: return 7406;
    case 2: return 7403;
    case 4: return 7408;
    case 8: return 7400;
    case 9: return 7401;
    case 17: return 7407;
    case 19: return 7405;
    case 20: return 7404;
    default: return 7402;
  }
}

// In these two modes SaveFail leaves g_saveFailureShown alone, and callers pass a real message
// number where the other modes pass -1.
bool Quiet(uint16_t mode) { return mode == kFileCmdReturn || mode == kFileCmdQuiet; }

// The buffer is emptied first, so a caller that ignores the answer, as FileSaveAsCommand does,
// still holds a valid empty string when the file has no name.
bool CurrentName(char* out) {
  PathObj path;
  out[0] = 0;
  if (FileGetNameText(CurrentFile(), &path) == 0) return false;
  return FileNameCopy(out, path.text);
}

// Case is ignored because some targets have been through Upper while the file's own name comes as
// it is stored.
bool SameName(const char* a, const char* b) { return strcasecmp(a, b) == 0; }

// The cast matters: toupper is defined only for unsigned char values and EOF, and a plain char
// above 127 can be negative.
void Upper(char* s) {
  for (; *s; ++s) *s = static_cast<char>(std::toupper(static_cast<unsigned char>(*s)));
}

// False means that the name and text together would leave no room for the terminator, and the name
// is then unchanged. A text that cannot be found counts as success and adds nothing.
bool Append(char* name, uint16_t textId) {
  const char* t = TextById(textId);
  if (t == nullptr) return true;
  if (std::strlen(name) + std::strlen(t) >= kFileNameBytes) return false;
  std::strcat(name, t);
  return true;
}

// Whether a save goes ahead under the file's own name without asking.
bool SavesSilently(const char* name) {
  // False for a name that does not parse or has no file on disk, so a file never saved leads to
  // the dialog. FileSaveForClose tests for the missing file itself, because there a new name may
  // be saved without asking.
  PathObj path;
  if (PathFromText(&path, name) != 0) return false;
  const bool exists = FileKindExists(&path, 1) != 0;
  if (!exists) return false;
  // A default name whose file tests as empty is not taken as the user's own choice of name, so it
  // is asked about.
  if (PathIsDefaultName(&path) && FileEmptyTest(name) != 0) return false;
  return !FileNameIsUntitled(name);
}

// Set when a save routine showed its failure (the shown failure answers
// 0): the command is then not recorded as a save that was made.
bool g_saveFailureShown = false;

// Every save routine sends its result through here, zero included. The codes 2 and -1 do not set
// the flag, nor does anything in a quiet mode; FileSaveAsCommand clears the flag before it picks a
// routine and reads it afterwards.
int SaveFail(int n, uint16_t mode, const char* name) {
  if (n != 0 && !Quiet(mode) && n != 2 && n != -1) g_saveFailureShown = true;
  return FileCommandFail(n, mode, name, -28);
}

// A password given with the save becomes the file's own: the writer takes
// the file's password state, not the cipher state, so a password only set
// as the current one was dropped and the file written open while the user
// was told it was saved with a password. The cipher state keeps nothing.
int PasswordGivenTake(const char* password, uint16_t passwordFlag) {
  // Without the flag, or with an empty password, the file's password state stays as it is and the
  // save goes on.
  if (passwordFlag != 1 || password == nullptr || password[0] == 0) return 0;
  PasswordSet(password);
  const int e = FileSetPasswordState(CurrentFile());
  WksPasswordClear();
  // With undo off the new password state still holds, so that code counts as success and does not
  // stop the save.
  return e == kUndoNotRecordedSave ? 0 : e;
}

// Saves the current file in the worksheet format. Choice 1 replaces an existing file through the
// save kind, the target and FileSaveReplace; any other choice goes to FileSaveDescribed.
int FileWorksheetSave(uint16_t choice, const char* name, const char* password, uint16_t passwordFlag, uint16_t mode) {
  char target[kFileNameBytes];
  if (!FileNameCopy(target, name)) return SaveFail(Quiet(mode) ? kMsgNoMemoryFile : -1, mode, name);
  // After the dialog the caller's choice stands. In the other modes it is worked out here from
  // what is on disk, and the value passed in is overwritten.
  if (mode != kFileCmdAfterDialog) {
    Upper(target);
    char windows[kFileNameBytes];
    TextMbcsToAnsi(target, windows, sizeof windows);
    int r = FileNameCheckOnDisk(windows, 1);
    char own[kFileNameBytes];
    const bool isOwn = CurrentName(own) && SameName(own, target);
    // An existing file is replaced without a question only when it is the current file's own. With
    // BOOK open, saving to "book" becomes choice 1, while saving to another existing file ends in
    // kMsgFileExistsFile.
    if (r == kMsgFileExistsFile && isOwn) {
      r = 0;
      choice = 1;
    } else {
      choice = 2;
      if (r != 0) return SaveFail(r, mode, target);
    }
  }
  // Cleared here so that a failure found after the write belongs to this save and not to an
  // earlier one; FileSaveAsCommand looks at the same field once this returns.
  g_wksRead.pendingFailure = 0;
  // This must come before either writer, since the writer takes the password state that the file
  // has at that moment.
  if (int e = PasswordGivenTake(password, passwordFlag)) return SaveFail(e, mode, target);
  int r;
  if (choice == 1) {
    // Replacing needs a file to replace: 0 here means that there is none under this name, and the
    // save ends with kMsgNoSuchFileFile.
    const int c = FileCheckNameForOpen(target);
    if (c == 0) r = kMsgNoSuchFileFile;
    else {
      r = FileSaveKindSet(target, 1);
      if (r == 0) r = SaveTargetSet(target);
      if (r == 0) r = FileSaveReplace();
    }
  } else {
    r = FileSaveDescribed(target, password != nullptr ? password : "");
  }
  if (r == 0 && g_wksRead.pendingFailure != 0) {
    // A failure the reading left behind is the command's, reported as the
    // save's own internal error where failures are shown.
    if (Quiet(mode)) return g_wksRead.pendingFailure;
    SetError(-28);
    return -28;
  }
  return SaveFail(r, mode, target);
}

// Saves in a format other than the worksheet's. The choice selects the writer: 0 keeps a backup, 1
// replaces, anything else is the plain FileSave.
int FileTranslatorSave(uint16_t choice, const char* name, const char* password, uint16_t passwordFlag, uint16_t type,
                       uint16_t mode) {
  int (*save)() = choice == 0 ? FileSaveBackup : choice == 1 ? FileSaveReplace : FileSave;
  FileIoStateReset();
  char target[kFileNameBytes];
  if (!FileNameCopy(target, name)) return SaveFail(kMsgNoMemoryFile, mode, name);
  const int c = FileCheckNameForOpen(target);
  if (c == 0) {
    // With no file of that name there is nothing to back up or replace, so the choice is overruled
    // by the plain save.
    save = FileSave;
  } else if (c == 2) {
    char own[kFileNameBytes];
    if (mode != kFileCmdAfterDialog && CurrentName(own) && SameName(own, target)) FileGetPasswordState(CurrentFile());
  } else {
    return SaveFail(c, mode, target);
  }
  // Two names are needed from here on: target receives a keyword suffix for FileSaveKindSet, while
  // plain remains the path that SaveTargetSet hands to the file layer.
  char plain[kFileNameBytes];
  std::memcpy(plain, target, sizeof plain);
  // A password given with this save decides the suffix first. Otherwise a file that already has a
  // password state gets the other keyword, and a file with none keeps the bare name.
  const bool suffixed = passwordFlag == 1 ? Append(target, kTextPasswordKeyword)
                                          : (FileGetPasswordState(CurrentFile()) != 0 ? Append(target, kTextReserveKeyword)
                                                                                      : true);
  if (!suffixed) return SaveFail(9333, mode, name);
  // Kind, target, password, then the write: the first step that fails skips the rest, so nothing
  // is written under a half-set state.
  int r = FileSaveKindSet(target, type);
  if (r == 0) r = SaveTargetSet(plain);
  if (r == 0) r = PasswordGivenTake(password, passwordFlag);
  if (r == 0) r = save();
  return SaveFail(r, mode, name);
}

// Works on a local copy because the value block takes a writable pointer. Its size counts the
// terminator, so a five-letter name is sent as 6; a missing control is passed over.
void SetControlText(DlgCommandArgs* args, int n, const char* text) {
  DlgControl* c = DlgArgControl(args, n);
  if (c == nullptr) return;
  char copy[kFileNameBytes];
  FileNameCopy(copy, text);
  DlgValueBlock value = {0, 0, copy, static_cast<uint16_t>(std::strlen(copy) + 1)};
  DlgSend(c, args->dialog != nullptr ? args->dialog->window : 0, 2080, 0, 0, reinterpret_cast<LPARAM>(&value));
}

// Null arguments or a missing dialog give 0, so commands that run without a dialog, such as
// FileCloseCurrent by way of FileSaveForClose, can use the same path.
HWND ArgsOwner(const DlgCommandArgs* args) {
  return args != nullptr && args->dialog != nullptr ? args->dialog->window : 0;
}

// UpdateWindow paints at once instead of waiting for the message loop, so the area that a closed
// dialog covered is redrawn before a long save. With most at 3 it reaches the window, its parent
// and its grandparent.
void RepaintChain(HWND window, int most) {
  for (int i = 0; i < most && window != 0; ++i) {
    UpdateWindow(window);
    window = GetParent(window);
  }
}

// The first record lies on the caller's stack and must not be freed, so the walk starts at its
// next. Each link is read before its record is released, and the head's link is cleared so that no
// freed record stays reachable.
void FreeChained(FileDialogResult* result) {
  FileDialogResult* r = result->next;
  while (r != nullptr) {
    FileDialogResult* next = r->next;
    MemFree(r, sizeof(FileDialogResult));
    r = next;
  }
  result->next = nullptr;
}

}  // namespace

// The common path of all saves: settle the name, complete it and its type, settle the choice for
// an existing file, run the routine for the type, then record the result. The dialog commands and
// FileSaveForClose come in here too.
int FileSaveAsCommand(const char* name, uint16_t fileType, const char* password, uint16_t reservation,
                      uint16_t passwordFlag, uint16_t mode, const char* range) {
  char target[kFileNameBytes] = "";
  char typedPassword[kDlgPasswordBytes] = "";
  // The password is kept no longer than the command runs.
  struct WipeTyped {
    char* p;
    ~WipeTyped() { explicit_bzero(p, kDlgPasswordBytes); }
  } wipeTyped{typedPassword};
  if (password != nullptr) FileNameCopy(typedPassword, password);
  bool fromCurrent = false;
  // Only this mode may come without a name. The file's own name is used if it can be saved
  // silently; otherwise the dialog supplies name, choice and password.
  if (mode == kFileCmdReturn && name == nullptr) {
    char own[kFileNameBytes];
    CurrentName(own);
    if (SavesSilently(own)) {
      FileNameCopy(target, own);
      fromCurrent = true;
    } else {
      FileDialogResult result;
      std::memset(&result, 0, sizeof result);
      const int d = g_fileCommandDialog(&result, kDlgSaveAs, 0);
      FreeChained(&result);
      // A dialog that failed is reported to the caller; any other nonzero answer ends the command
      // with 0 and nothing saved.
      if (d == kMsgDialogFailedFile) return d;
      if (d != 0) return 0;
      if (result.description[0] != 0) DocInfoSetText(CurrentFile(), kDocFieldComments, result.description);
      FileNameCopy(target, result.name);
      // What the dialog's save options chose for an existing file.
      reservation = result.saveChoice;
      FileNameCopy(typedPassword, result.password);
      // The dialog's copy is wiped as soon as it has been taken over; typedPassword is wiped by
      // wipeTyped on every way out.
      explicit_bzero(result.password, sizeof result.password);
      passwordFlag = result.savePasswordGiven;
    }
  } else if (!FileNameCopy(target, name)) {
    return FileCommandFail(Quiet(mode) ? kMsgNoMemoryFile : -1, mode, name, -28);
  }
  // In the mode after the dialog the name and type are used as passed, without completion.
  if (mode == kFileCmdReturn || mode == kFileCmdInteractive || mode == kFileCmdQuiet) {
    char completed[kFileNameBytes];
    uint16_t type = fileType;
    const int r = FileDialogNameComplete(target, fileType, completed, &type, 1);
    if (r != 0) return FileCommandFail(r, mode, target, -28);
    FileNameCopy(target, completed);
    // A worksheet save whose name the completion finds to be a worksheet's
    // stays the worksheet save; any other type the name implies wins.
    const bool worksheetName = type == kTypeWorksheet || type == kTypeWorksheetPlain || type == kTypeWorksheetOlder;
    if (!(fileType == kTypeWorksheetSave && worksheetName)) fileType = type;
  }
  // In this mode a choice of 9 for another format is settled by the options dialog. Leaving that
  // dialog with a nonzero answer ends the command with 0 before anything is written. The file's
  // own silently saved name is not asked about.
  if (mode == kFileCmdReturn && reservation == 9 && fileType != kTypeWorksheetSave && !fromCurrent) {
    FileDialogRequest asked{};
    asked.fileType = fileType;
    if (FileSaveOptionsDialog(target, 1, &asked) != 0) return 0;
    reservation = asked.saveChoice;
  }
  // A table export without a range depends on the file's command word, and FileDatabaseExport
  // refuses it when the word is 0. Saving in another format resets the word, so the two table
  // types must skip this.
  if (fileType != kTypeTable && fileType != kTypeTableToo) {
    DbTableRecordsRefresh(CurrentFile(), 0);
    FileSetCommandWord(CurrentFile(), 0);
  }
  // The save routines take null as no password, so an empty buffer is turned into null.
  const char* pw = typedPassword[0] != 0 ? typedPassword : nullptr;
  g_saveFailureShown = false;
  int r;
  if (fileType == kTypeTextByPrint) r = FileSaveTextByPrint(reservation, target, pw, passwordFlag, mode, range);
  else if (fileType == kTypeTable || fileType == kTypeTableToo) r = FileDatabaseExport(reservation, target, mode, range, fileType);
  else if (fileType == kTypeWorksheetSave) {
    r = FileWorksheetSave(reservation, target, pw, passwordFlag, mode);
    // A failure left by the reading ends the command here, before the recent file list and the
    // macro record can show it as a save that was made.
    if (g_wksRead.pendingFailure != 0) return r;
  }
  else r = FileTranslatorSave(reservation, target, pw, passwordFlag, fileType, mode);
  // A quiet save under an untitled name is left out of both the recent files and the macro.
  if (mode == kFileCmdQuiet && FileNameIsUntitled(target)) return r;
  if (g_saveFailureShown) return r;
  // kMsgSavedNoDocInfo counts as a save that was made, so it is recorded, but the code still goes
  // back to the caller.
  if (r == 0 || r == kMsgSavedNoDocInfo) {
    char text[kFileNameBytes];
    FileNameForRecord(0, text, target);
    RecentFileAdd(text);
    char quoted[kFileNameBytes * 2];
    // Quoting may lengthen the text, hence the doubled buffer. If it fails, only the record is
    // missing; the save and its result stand.
    if (MacroQuoteText(text, quoted, sizeof quoted) == 0) {
      const uint16_t choice = reservation == 0 ? kTextChoiceNone : kTextChoiceSome;
      // A table written from a range is recorded with the extract keyword and its range; without a
      // range it is recorded as a plain save.
      if ((fileType == kTypeTable || fileType == kTypeTableToo) && range != nullptr && range[0] != 0) {
        char rangeQuoted[kDlgRangeBytes * 2];
        if (MacroQuoteText(range, rangeQuoted, sizeof rangeQuoted) == 0)
          RecordMacro("{%m \"%s\";\"%i\";;\"%i\";\"%s\";}", 0, kKeywordExtract, quoted, SaveTypeText(fileType), choice,
                      rangeQuoted);
      } else {
        RecordMacro("{%m \"%s\";\"%i\";;\"%i\"}", 0, kKeywordSave, quoted, SaveTypeText(fileType), choice);
      }
    }
  }
  return r;
}

// Writes no file itself: it builds the text of a print command and pushes it as input. The answer
// 0 therefore means that the command was handed over, not that the printing succeeded.
int FileSaveTextByPrint(uint16_t reservation, const char* name, const char* password, uint16_t passwordFlag,
                        uint16_t mode, const char* range) {
  (void)password;
  (void)passwordFlag;
  (void)mode;
  char windows[129];
  TextMbcsToAnsi(name, windows, sizeof windows);
  char quoted[sizeof windows * 2];
  char area[kDlgRangeBytes] = "";
  // Without a range the used area of the current sheet is printed.
  if (range != nullptr && range[0] != 0) FileNameCopy(area, range);
  else UsedAreaText(CurrentSheet(), area, sizeof area);
  char areaQuoted[kDlgRangeBytes * 2];
  // Name and area both go inside quoted arguments, in the command text and in the macro, so both
  // must be quoted before either text is built.
  if (MacroQuoteText(windows, quoted, sizeof quoted) != 0 || MacroQuoteText(area, areaQuoted, sizeof areaQuoted) != 0)
    return kMsgNoMemoryFile;
  auto text = [](uint16_t id) {
    const char* t = TextById(id);
    return t != nullptr ? t : "";
  };
  std::vector<char> line;
  for (const char* part : {text(kTextPrintBegin), static_cast<const char*>(quoted),
                           text(reservation > 1 ? kTextPrintToReplace : kTextPrintTo),
                           static_cast<const char*>(areaQuoted), text(kTextPrintEnd)})
    line.insert(line.end(), part, part + std::strlen(part));
  line.push_back(0);
  // The block's size is passed as 16 bits. The limit keeps the cast from wrapping, as 65537 would
  // turn into 1 and the copy would run past the block.
  if (line.size() + 1 > 0xFFF0) return kMsgNoMemoryFile;
  char* block = static_cast<char*>(DlgBlockAlloc(static_cast<uint16_t>(line.size() + 1)));
  if (block == nullptr) return kMsgNoMemoryFile;
  std::memcpy(block, line.data(), line.size());
  // The line already ends in a zero, so the block ends in two; the extra byte was counted in the
  // allocation.
  block[line.size()] = 0;
  RecordMacro("{%m \"%s\";\"%i\";;\"%i\";\"%s\";\"%i\"}", 0, kKeywordExtract, quoted, 7403,
              reservation == 0 ? kTextChoiceNone : kTextChoiceSome, areaQuoted, kTextValues);
  const int before = GlueUserLevel();
  InputModePush(block, 0, nullptr, nullptr);
  // A level that has not risen means that the push did not take the block, so it is freed here.
  // Otherwise it belongs to the pushed input and must not be touched.
  if (GlueUserLevel() == before) DlgBlockFree(block);
  return 0;
}

// Exports database records as a table, either from a given range or, without one, from the table
// that the file's command word stands for.
int FileDatabaseExport(uint16_t reservation, const char* name, uint16_t mode, const char* range, uint16_t fileType) {
  // In the quiet modes choice 0 is turned into 1, which gives export kind 2 below when there is a
  // range.
  if (Quiet(mode) && reservation == 0) reservation = 1;
  char target[kFileNameBytes];
  if (!FileNameCopy(target, name)) return Quiet(mode) ? kMsgNoParse : SaveFail(kMsgNoParse, mode, name);
  Upper(target);
  char dir[kFileNameBytes] = "";
  DirGetDefault(dir);
  PathObj path;
  // The default directory completes the name, so the comparison with the file's own name below is
  // made on a full path.
  if (PathSetParts(&path, target, dir, nullptr) != 0) return Quiet(mode) ? kMsgNoParse : SaveFail(kMsgNoParse, mode, target);
  FileNameCopy(target, path.text);
  const bool noRange = range == nullptr || range[0] == 0;
  int r = 0;
  // Without a range there must be a command word, and the target must not be the current file
  // itself; either case ends in kMsgTableSame.
  if (noRange) {
    char own[kFileNameBytes];
    if (FileGetCommandWord(CurrentFile()) == 0 || (CurrentName(own) && SameName(own, target))) r = kMsgTableSame;
  }
  if (r == 0) {
    // No range gives kind 0 whatever the choice is. With a range, choice 1 gives kind 2 and any
    // other choice gives kind 1.
    const uint16_t exportKind = noRange ? 0 : reservation == 1 ? 2 : 1;
    r = QueryTableExport(fileType, exportKind, noRange ? nullptr : range, target);
    if (r == 0) FileSetChanged(CurrentFile(), 0);
  }
  // These results go back without SaveFail, so the code 3 and a refused export are not noted as
  // failures already shown.
  if (r == 0 || Quiet(mode) || r == 3 || r == kMsgExportRefused) return r;
  return SaveFail(r, mode, target);
}

// Writes a range of the current file into a file of its own, as values or as formulas. The range
// and the target are checked before a writer runs.
int FileExtractCommand(const char* name, uint16_t passwordFlag, const char* password, uint16_t valuesFlag,
                       const char* range, uint16_t existingChoice, uint16_t fileType, uint16_t mode) {
  if (mode != kFileCmdReturn) WaitIndicatorShow(1);
  // Every return after this point goes through finish, because the wait indicator raised above
  // must be lowered again on failure too.
  auto finish = [&](int r) {
    if (mode != kFileCmdReturn) WaitIndicatorShow(0);
    return FileCommandFail(r, mode, name, -28);
  };
  char target[kFileNameBytes];
  if (!FileNameCopy(target, name)) return finish(Quiet(mode) ? kMsgNoMemoryFile : -1);
  if (mode == kFileCmdReturn) {
    char completed[kFileNameBytes];
    uint16_t type = fileType;
    const int r = FileDialogNameComplete(target, fileType, completed, &type, 1);
    if (r != 0) return finish(r);
    FileNameCopy(target, completed);
    fileType = type;
  }
  RangeDesc area;
  // The range comes from the text if there is one, then from the first selected range, and last
  // from the single cell under the pointer.
  if (range != nullptr && range[0] != 0) {
    const int r = AddinTextToValue(range, CurrentSheet(), &area);
    if (r != 0) return finish(r);
  } else if (!SelectionFirstRange(&area)) {
    MakeRangeDesc(&area, CellPointerAddress(), CellPointerAddress());
  }
  int (*writer)(const RangeDesc*);
  // Two questions select one of six writers: whether values or formulas are wanted, and whether an
  // existing file is backed up (0), replaced (1) or not expected (anything else).
  if (existingChoice == 0) writer = valuesFlag ? FileExtractValuesBackup : FileExtractFormulasBackup;
  else if (existingChoice == 1) writer = valuesFlag ? FileExtractValuesReplace : FileExtractFormulasReplace;
  else writer = valuesFlag ? FileExtractValues : FileExtractFormulas;
  FileIoStateReset();
  if (CurrentFileSealed()) return finish(kMsgSealedFile);
  // 0 means a new file and 2 an existing one; other codes are failures. An existing file is
  // accepted only with choice 0 or 1.
  const int c = FileCheckNameForOpen(target);
  if (c != 0 && c != 2) return finish(c);
  if (c == 2 && existingChoice != 0 && existingChoice != 1) return finish(kMsgFileExistsFile);
  // The keyword goes on a copy, since target is still needed without it for the macro record.
  char kindName[kFileNameBytes];
  FileNameCopy(kindName, target);
  if (passwordFlag == 1 && !Append(kindName, kTextPasswordKeyword)) return finish(9333);
  int r = FileSaveKindSet(kindName, fileType);
  if (r != 0) return finish(r);
  // Set only after the kind has been accepted and directly before the writer, so a refused kind
  // leaves the current password alone.
  if (passwordFlag == 1 && password != nullptr) PasswordSet(password);
  r = writer(&area);
  if (!(mode == kFileCmdQuiet && FileNameIsUntitled(target))) {
    char windows[kFileNameBytes];
    TextMbcsToAnsi(target, windows, sizeof windows);
    char quoted[kFileNameBytes * 2];
    if (MacroQuoteText(windows, quoted, sizeof quoted) == 0)
      RecordMacro("{%m \"%s\";\"%i\";;\"%i\";\"%r\";\"%i\"}", 0, kKeywordExtract, quoted,
                  fileType == 8 ? 7400 : fileType == 9 ? 7401 : 7402,
                  existingChoice == 0 ? kTextChoiceNone : kTextChoiceSome, &area,
                  valuesFlag == 0 ? kTextFormulas : kTextValues);
  }
  return finish(r);
}

// Opens the dialog and saves what it returns. A cancelled or failed dialog is answered with 0; its
// other codes go back to the caller.
int FileSaveAsDialogCommand(uint16_t kind, DlgCommandArgs* args) {
  FileDialogResult result;
  std::memset(&result, 0, sizeof result);
  const int d = g_fileCommandDialog(&result, kind, ArgsOwner(args));
  FreeChained(&result);
  if (d != 0) return d == kMsgCancelledFile || d == kMsgDialogFailedFile ? 0 : d;
  WaitIndicatorShow(1);
  if (result.description[0] != 0) DocInfoSetText(CurrentFile(), kDocFieldComments, result.description);
  const int r = FileSaveAsCommand(result.name, result.fileType, result.password, result.saveChoice,
                                  result.savePasswordGiven, kFileCmdAfterDialog, result.range);
  // FileSaveAsCommand wipes only its own copy, so the dialog's result has to be wiped here as
  // well.
  explicit_bzero(result.password, sizeof result.password);
  WaitIndicatorShow(0);
  return r;
}

// The button form of Save As: it saves, then puts the chosen name into the calling dialog's first
// control. Any nonzero dialog answer returns the focus to the owner and gives 0.
int FileBrowseSaveAs(uint16_t kind, DlgCommandArgs* args) {
  const HWND owner = ArgsOwner(args);
  FileDialogResult result;
  std::memset(&result, 0, sizeof result);
  const int d = g_fileCommandDialog(&result, kind, owner);
  FreeChained(&result);
  if (d != 0) {
    if (owner != 0) SetFocus(owner);
    return 0;
  }
  RepaintChain(owner, 3);
  int r = FileSaveAsCommand(result.name, result.fileType, result.password, result.saveChoice,
                            result.savePasswordGiven, kFileCmdAfterDialog, result.range);
  explicit_bzero(result.password, sizeof result.password);
  SetControlText(args, 0, result.name);
  // The file has been written in this case, so the calling dialog is told of plain success.
  if (r == kMsgSavedNoDocInfo) r = 0;
  return r;
}

// Only fills in the calling dialog and saves nothing: the name goes to control 0, and control 1,
// if there is one, is set when the reservation was chosen.
int FileBrowseFill(uint16_t kind, DlgCommandArgs* args) {
  FileDialogResult result;
  std::memset(&result, 0, sizeof result);
  const int d = g_fileCommandDialog(&result, kind, ArgsOwner(args));
  FreeChained(&result);
  if (d != 0) return d;
  SetControlText(args, 0, result.name);
  DlgControl* check = DlgArgControl(args, 1);
  if (check != nullptr && result.reservationChoice == 1) DlgSend(check, ArgsOwner(args), 1025, 0, 1, 0);
  return 0;
}

// Takes the path in control 0 and puts its file name alone into control 1. If either control is
// missing, nothing is done.
int FileNameFieldFill(DlgCommandArgs* args) {
  DlgControl* from = DlgArgControl(args, 0);
  if (from == nullptr || DlgArgControl(args, 1) == nullptr) return 0;
  char path[kFileNameBytes] = "";
  DlgValueBlock value = {0, 0, path, sizeof path};
  DlgSend(from, ArgsOwner(args), 2081, 0, 0, reinterpret_cast<LPARAM>(&value));
  // The control may fill the whole buffer, so the last byte is forced to zero before the text is
  // read.
  path[sizeof path - 1] = 0;
  char windows[kFileNameBytes];
  TextMbcsToAnsi(path, windows, sizeof windows);
  SetControlText(args, 1, FileNamePart(windows));
  return 0;
}

// The name decides which file is closed; the id only serves to find the name when none is given. A
// file without a name goes by the untitled name.
int FileClose(int16_t file, const char* name) {
  char target[kFileNameBytes] = "";
  if (name != nullptr) {
    FileNameCopy(target, name);
  } else {
    PathObj path;
    if (FileGetNameText(file, &path) != 0) FileNameCopy(target, path.text);
  }
  if (target[0] == 0) FileNameCopy(target, TextById(kTextUntitledName) != nullptr ? TextById(kTextUntitledName) : "");
  int r = FileCloseNameResolve(target);
  if (r == 0) {
    // The file goes by the run of its sheets.
    const int first = FileFirstSheet(g_fileToClose);
    RangeDesc sheets;
    MakeRangeDesc(&sheets, MakeCellAddr(0, static_cast<unsigned>(first), 0),
                  MakeCellAddr(0, static_cast<unsigned>(first), 0));
    // A negative first sheet means that the file has no sheets to close and is reported as not
    // found.
    r = first >= 0 ? FileCloseRange(&sheets) : kMsgNoSuchFileFile;
  }
  if (r == 0) {
    // The old selection may lie on the sheets just closed, so it is cleared and the base for range
    // texts is set anew.
    SelectionListClear();
    RangeTextBaseSet();
  }
  return r;
}

// Answers 1 when the file was saved, and also closed if closeFlag is set, and 0 when it was not,
// unlike the commands that return message numbers. FilesCloseAll stops on that 0.
int FileSaveForClose(const char* name, int16_t file, DlgCommandArgs* args, int closeFlag) {
  if (args != nullptr) RangeListFree(DialogKeptSelection());
  char target[kFileNameBytes] = "";
  if (name != nullptr) {
    if (!FileNameCopy(target, name)) return 0;
    // A caller that has only a name passes -1. The open file is looked up by path, and if it is
    // not found the id stays -1 and the name serves throughout.
    if (file == -1) {
      PathObj path;
      int16_t id = -1;
      if (PathFromText(&path, target) == 0 && FileFindByPath(&path, &id) == 1) file = id;
    }
  } else {
    PathObj path;
    if (FileGetNameText(file, &path) != 0) FileNameCopy(target, path.text);
  }
  // An embedded document has no file to save to, so its documents are closed and the save is
  // skipped.
  if (file != -1 && FileIsEmbeddedDoc(file)) {
    EmbeddedDocsClose(file, 0);
    if (closeFlag) return FileClose(file, target) == 0 ? 1 : 0;
    return 1;
  }
  PathObj path;
  const bool parsed = PathFromText(&path, target) == 0;
  const bool exists = parsed && FileKindExists(&path, 1) != 0;
  // A name with no file behind it yet is saved without asking, and so is an existing one that
  // SavesSilently accepts. An empty name or an untitled existing file brings up the dialog.
  const bool silent = (!exists && target[0] != 0) || (exists && SavesSilently(target));
  uint16_t mode = kFileCmdInteractive, reservation = 0, passwordFlag = 0, type = 1;
  char password[kDlgPasswordBytes] = "";
  if (!silent) {
    FileDialogResult result;
    std::memset(&result, 0, sizeof result);
    const int d = g_fileCommandDialog(&result, kDlgSaveAs, ArgsOwner(args));
    FreeChained(&result);
    RepaintChain(ArgsOwner(args), 4);
    if (d != 0) return 0;
    FileNameCopy(target, result.name);
    FileNameCopy(password, result.password);
    reservation = result.reservationChoice;
    passwordFlag = result.savePasswordGiven;
    type = result.fileType != 0 ? result.fileType : 1;
    mode = kFileCmdAfterDialog;
  }
  // A name without an extension keeps it so through completion.
  if (!FileNameHasExtension(target) && std::strlen(target) + 1 < kFileNameBytes) std::strcat(target, ".");
  const int r = FileSaveAsCommand(target, type, password[0] ? password : nullptr, reservation, passwordFlag, mode,
                                  nullptr);
  // A file saved without its document information may still be closed; any other code keeps it
  // open.
  if (r != 0 && r != kMsgSavedNoDocInfo) return 0;
  if (!closeFlag) return 1;
  RecordMacro("{%m}", 0, kKeywordClose);
  // Without an id the file is closed by the name it was just saved under; with one, FileClose
  // reads the name from the file, which the save may have changed.
  return FileClose(file, file == -1 ? target : nullptr) == 0 ? 1 : 0;
}

// The ids are gathered before the first close, because closing files changes the list that is
// being walked. Changed files stay open, and a close that fails does not stop the others.
int FilesCloseUnchanged(DlgCommandArgs* args) {
  (void)args;
  RangeListFree(DialogKeptSelection());
  std::vector<int16_t> unchanged;
  FileForEachWithArg(
      [](int16_t id, void* list) {
        if (FileIsChanged(id) == 0) static_cast<std::vector<int16_t>*>(list)->push_back(id);
        return 0;
      },
      &unchanged);
  for (int16_t id : unchanged) FileClose(id, nullptr);
  return 0;
}

// A dialog without a name gives 0. A failed close is shown as an error message and answered with
// kErrorInRecord.
int FileCloseNamed(DlgCommandArgs* args) {
  char name[kFileNameBytes];
  if (DlgArgText(args, 0, name, sizeof name) < 0) return 0;
  RangeListFree(DialogKeptSelection());
  const int r = FileClose(-1, name);
  if (r == 0) return 0;
  SetErrorMessage(static_cast<uint16_t>(r), nullptr);
  return kErrorInRecord;
}

// A changed file goes through FileSaveForClose, where cancelling the dialog keeps it open and
// gives 0; an unchanged one is closed directly.
int FileCloseCurrent() {
  const int16_t current = CurrentFile();
  if (FileIsChanged(current) != 0) return FileSaveForClose(nullptr, current, nullptr, 1);
  return FileClose(current, nullptr) == 0 ? 1 : 0;
}

int FilesCloseAll(DlgCommandArgs*) {
  // Bounded by the files there are: a close that leaves a file behind
  // (the last one is replaced by a new untitled file) ends the run.
  for (int n = FileCount(); n > 0; --n)
    if (FileCloseCurrent() == 0) return 0;
  return 1;
}

// The id -1 makes FileSaveForClose find the open file by the name in the dialog.
int FileSaveNamed(DlgCommandArgs* args, int closeFlag) {
  char name[kFileNameBytes];
  if (DlgArgText(args, 0, name, sizeof name) < 0) return 0;
  return FileSaveForClose(name, -1, args, closeFlag);
}
