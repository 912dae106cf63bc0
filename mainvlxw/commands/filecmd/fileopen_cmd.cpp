// The open side of the file commands: a file name and the user's choices
// become the open, import or load of the file layer; failures are shown
// with the file's name, and each successful open is recorded as macro
// text and put on the recent-files list.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "error.h"
#include "events.h"
#include "filecmd_internal.h"
#include "filedlg.h"
#include "filehandle.h"
#include "mbcs.h"
#include <strings.h>
#include "fileopen.h"
#include "filesave.h"
#include "openfile.h"
#include "pathobj.h"
#include "slots.h"
#include "queryui.h"
#include "recalc.h"
#include "ritext.h"
#include "undo.h"
#include "view.h"
#include "menus.h"
#include "wincontext.h"
#include "wkscipher.h"
#include "wksread.h"
#include "chartui.h"
#include <win/user.h>
#include "workdir.h"

namespace {

constexpr uint16_t kKeywordOpen = 3891, kKeywordOpenTable = 3893, kKeywordImportInto = 3895;
constexpr uint16_t kTextReserve = 7169, kTextNoReserve = 7168, kTextBefore = 7174, kTextAfter = 7175;
constexpr uint16_t kTextTypeBase = 7176, kTextTypeDelimited = 7182;
constexpr uint16_t kTextUntitledPrefix = 3408, kTextSideExt = 3330, kTextUntitled = 3353;
constexpr uint16_t kTextNumberedName = 11369;
constexpr uint16_t kEventOpenName = 672;
constexpr uint16_t kOpenKindDescribed = 1, kOpenKindImport = 2, kOpenKindTable = 19, kOpenKindTableToo = 20;
constexpr uint16_t kFileTypeWorksheet = 9;
constexpr uint16_t kWarnings[] = {9266, 9270, 9271, 9277, 9387, 9419};
constexpr uint16_t kMsgOpenWarning = 9270, kMsgNoCurrentClose = 9387;
constexpr int kGroupwareListMax = 32768;

bool g_interactiveStart = false;
// Background recalculation as it was when the open command started.
uint16_t g_backgroundAtStart = 0;

bool Warning(int r) {
  for (uint16_t w : kWarnings)
    if (r == w) return true;
  return false;
}

const FileOpenPair& PairOf(uint16_t variant) { return g_fileOpenPairs[variant == 0 ? 0 : variant == 2 ? 1 : 2]; }

int FileImportCommand(uint16_t variant, const char* name, uint16_t fileType, uint16_t mode) {
  (void)mode;
  FileIoStateReset();
  if (!ImportIntoCurrentFile) {
    char fresh[kFileNameBytes];
    int r = FileNameNewDefault(fresh);
    if (r == 0) r = variant == 0 ? FileNew(fresh) : FileNewAfter(fresh);
    if (r != 0) return r;
  }
  int r;
  if (fileType == 1) r = FileImportNumbers(name);
  else if (fileType == 8 || fileType > 9) r = FileImportLines(name);
  else r = TextImportRun(name);
  if (r == 0) RangeTextBaseSet();
  return r;
}

int FileLoadDirect(const char* password, const char* name, uint16_t variant, uint16_t mode) {
  if (mode != kFileCmdAfterDialog) {
    char copy[kFileNameBytes];
    if (!FileNameCopy(copy, name)) return kMsgNoMemoryFile;
    for (char* c = copy; *c; ++c) *c = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
    char windows[kFileNameBytes];
    TextMbcsToAnsi(copy, windows, sizeof windows);
    const int r = FileNameCheckOnDisk(windows, 0);
    if (r != 0) return r;
  }
  FileIoStateReset();
  int r;
  if (variant == 0) r = FileOpenDescribedBefore(name, password);
  else if (variant == 2) r = FileRetrieveDescribed(name, password);
  else r = FileOpenDescribedAfter(name, password);
  // The file came in, but its read left a failure behind: the command ends
  // with it, unrecorded.
  if (r == 0 && g_wksRead.pendingFailure != 0) return g_wksRead.pendingFailure;
  if (r == 0) RangeTextBaseSet();
  return r;
}

int FileWorksheetOpen(uint16_t variant, const char* name, const char* password, uint16_t reservation, uint16_t mode) {
  const FileOpenPair& pair = PairOf(variant);
  FileIoStateReset();
  const std::string copy = name;
  int r = RaiseEvent(kEventOpenName, copy.c_str());
  if (r != 0) return r;
  (void)mode;
  const int probe = pair.probe(copy.c_str());
  bool load = false;
  if (probe == 0) {
    load = true;
  } else if (probe == 2) {
    if (FilePasswordAbsentCode() == 0) {
      const int v = PasswordVerify(password != nullptr ? password : "");
      if (v != 0) r = v;
    }
    if (r == 0) {
      const int free = FileReservationFreeCode();
      load = free == 0 || (free == 2 && reservation == 1);
    }
  } else {
    r = probe;
  }
  bool loaded = false;
  if (load) {
    r = pair.load(copy.c_str(), password);
    loaded = true;
    if (r == 0) RangeTextBaseSet();
  }
  if ((probe == 2 || loaded) && r != kMsgNoCurrentClose) {
    const int closed = FileOpenCurrentClose();
    if (static_cast<uint16_t>(closed) > static_cast<uint16_t>(r)) r = closed;
  }
  return r;
}

uint16_t TypeText(uint16_t fileType) {
  if (fileType <= 5) return static_cast<uint16_t>(kTextTypeBase + fileType);
  if (fileType == 6 || fileType == 7) return kTextTypeDelimited;
  return kTextTypeBase;
}

void RecordOpen(uint16_t openKind, const char* name, uint16_t reservation, uint16_t variant, uint16_t fileType) {
  char text[kFileNameBytes * 2];
  FileNameForRecord(openKind, text, name);
  if (!ImportIntoCurrentFile) RecentFileAdd(text);
  char quoted[kFileNameBytes * 4];
  if (MacroQuoteText(text, quoted, sizeof quoted) != 0) return;
  CommandStateWords* engine = CommandEngineState();
  const uint16_t flags = engine->recorderFlags;
  if (g_interactiveStart) engine->recorderFlags |= 0x10;
  // The opened file's recalculation must not start under the recording.
  const uint16_t background = g_recalcBackground;
  g_recalcBackground = g_backgroundAtStart;
  const uint16_t reserve = reservation == 1 ? kTextReserve : kTextNoReserve;
  const uint16_t where = variant == 0 ? kTextBefore : kTextAfter;
  if (openKind != kOpenKindImport) {
    if (!ImportIntoCurrentFile) RecordMacro("{%m \"%s\";;\"%i\";\"%i\"}", 0, kKeywordOpen, quoted, reserve, where);
  } else {
    const uint16_t charSet = TextImportCharSetTextId();
    char separatorQuoted[40] = "";
    if (fileType == 7) {
      const char* separator = nullptr;
      TextImportTypeAndSeparator(&separator);
      MacroQuoteText(separator != nullptr ? separator : "", separatorQuoted, sizeof separatorQuoted);
    }
    if (!ImportIntoCurrentFile) {
      if (fileType != 7)
        RecordMacro("{%m \"%s\";;\"%i\";\"%i\";\"%i\";\"%i\"}", 0, kKeywordOpen, quoted, reserve, where,
                    TypeText(fileType), charSet);
      else
        RecordMacro("{%m \"%s\";;\"%i\";\"%i\";\"%s\";\"%i\"}", 0, kKeywordOpen, quoted, reserve, where,
                    separatorQuoted, charSet);
    } else if (fileType != 7) {
      RecordMacro("{%m \"%i\";\"%s\";\"%i\"}", 0, kKeywordImportInto, TypeText(fileType), quoted, charSet);
    } else {
      RecordMacro("{%m \"%s\";\"%s\";\"%i\"}", 0, kKeywordImportInto, quoted, separatorQuoted, charSet);
    }
  }
  engine->recorderFlags = flags;
  g_recalcBackground = background;
}

bool QuietMode(uint16_t mode) { return mode == kFileCmdReturn || mode == kFileCmdQuiet; }

}  // namespace

uint16_t ImportIntoCurrentFile = 0;
FileDialogRunner g_fileCommandDialog = FileDialogRun;
FileOpenPair g_fileOpenPairs[3] = {
    {FileProbeByName, FileOpenBefore}, {FileOpenByName, FileRetrieve}, {FileProbeByName, FileOpenAfter}};

const char* FileNamePart(const char* path) {
  const char* part = path;
  for (const char* c = path; *c; ++c)
    if (*c == '\\' || *c == '/' || *c == ':') part = c + 1;
  return part;
}

bool FileNameCopy(char* out, const char* name) {
  const size_t n = name != nullptr ? std::strlen(name) : 0;
  if (n >= kFileNameBytes) {
    out[0] = 0;
    return false;
  }
  std::memcpy(out, name != nullptr ? name : "", n + 1);
  return true;
}

bool FileNameHasExtension(const char* name) { return std::strchr(FileNamePart(name), '.') != nullptr; }

int FileCommandFail(int n, uint16_t mode, const char* name, int16_t internal) {
  if (n == 0 || QuietMode(mode)) return n;
  if (n == 2 || n == -1) {
    SetError(internal);
    return internal;
  }
  if (mode == kFileCmdAfterDialog && FileMultiOpenFlag && n != kMsgWindowLimitFile && n > 0) {
    // Each failing file of a multiple selection is named after its message.
    char text[kFailTextBytes + 1];
    std::memset(text, 0, sizeof text);
    MessageText(n, text, kFailMessageBytes);
    std::strncat(text, " - ", sizeof text - std::strlen(text) - 1);
    std::strncat(text, FileNamePart(name != nullptr ? name : ""), sizeof text - std::strlen(text) - 1);
    ShowErrorWithText(static_cast<uint16_t>(n), text, kFailTextBytes);
    return 0;
  }
  ShowErrorWithText(static_cast<uint16_t>(n), nullptr, 0);
  return 0;
}

int FileNameIsUntitled(const char* name) {
  if (name == nullptr) return 0;
  const char* last = std::strrchr(name, '\\');
  const char* part = last != nullptr ? last + 1 : name;
  const char* prefix = TextById(kTextUntitledPrefix);
  if (prefix == nullptr || std::strlen(prefix) < 4 || std::strlen(part) < 4) return 0;
  for (int i = 0; i < 4; ++i)
    if (std::toupper(static_cast<unsigned char>(part[i])) != std::toupper(static_cast<unsigned char>(prefix[i])))
      return 0;
  return 1;
}

int FileEmptyTest(const char* name) {
  PathObj path;
  FileStatRec stat{};
  if (PathFromText(&path, name) != 0 || PathStatInfo(&stat, &path) != 0) return 1;
  uint32_t size = 0;
  std::memcpy(&size, &stat.size, sizeof size);
  const char* side = TextById(kTextSideExt);
  char ext[8] = "";
  PathGetPart(ext, &path, kPartExt);
  const char* e = ext[0] == '.' ? ext + 1 : ext;
  if (size == 0 && side != nullptr && strcasecmp(e, side) == 0) {
    char companion[kFileNameBytes];
    if (FileNameCopy(companion, name) && PathExtensionReplace(companion, "FM3") == 0) {
      PathObj cp;
      FileStatRec cs{};
      if (PathFromText(&cp, companion) != 0 || PathStatInfo(&cs, &cp) != 0) return 1;
      std::memcpy(&size, &cs.size, sizeof size);
    }
  }
  return size == 0 ? 1 : 0;
}

int GroupwareListHas(const char* list, int size, const char* name) {
  if (list == nullptr || name == nullptr || size <= 0) return 0;
  int at = 0;
  while (at < size) {
    // A list whose last name lacks its terminator still ends at its size.
    int end = at;
    while (end < size && list[end] != 0) ++end;
    const int len = end - at;
    if (len > 0 && static_cast<size_t>(len) == std::strlen(name) && strncasecmp(list + at, name, len) == 0) return 1;
    at = end + 1;
  }
  return 0;
}

int GroupwareTempFileTest(const char* name) {
  if (name == nullptr) return 0;
  const char* part = FileNamePart(name);
  if (*part != '~') return 0;
  // The groupware's list of its temporary attachment files: outside bytes,
  // read up to a cap and never trusted to end in a terminator.
  char dir[kFileNameBytes] = "";
  DirGetDefault(dir);
  PathObj path;
  if (PathSetParts(&path, "~MUREXTP.REG", dir, nullptr) != 0) return 0;
  FileHandleRec handle;
  if (FileOpenRead(&path, &handle, 0) != 0) return 0;
  std::string bytes(kGroupwareListMax, '\0');
  uint32_t have = 0;
  while (have < bytes.size()) {
    uint16_t got = 0;
    const uint32_t want = std::min<uint32_t>(static_cast<uint32_t>(bytes.size()) - have, 4096);
    if (FileRead(FileHandleValue(&handle), bytes.data() + have, static_cast<uint16_t>(want), &got) != 0 || got == 0)
      break;
    have += got;
  }
  FileHandleClose(&handle);
  return GroupwareListHas(bytes.data(), static_cast<int>(have), part);
}

void FileNameForRecord(uint16_t openKind, char* buffer, const char* name) {
  buffer[0] = 0;
  if (openKind == kOpenKindDescribed) {
    const char* param = FileGetOpenParam(CurrentFile());
    FileNameCopy(buffer, param != nullptr ? param : "");
    return;
  }
  if (openKind == kOpenKindImport || openKind == kOpenKindTable || openKind == kOpenKindTableToo) {
    PathObj path;
    char dir[kFileNameBytes] = "";
    DirGetDefault(dir);
    if (PathMergeParts(&path, name, dir, nullptr) == 0) FileNameCopy(buffer, path.text);
    else FileNameCopy(buffer, name);
    return;
  }
  PathObj current;
  char dir[kFileNameBytes] = "";
  if (FileGetNameText(CurrentFile(), &current) != 0) PathGetDirText(dir, &current, 1);
  // Without a directory of the current file the name is kept whole, so that
  // the recorded command does not lose where the file is.
  if (dir[0] == 0) FileNameCopy(buffer, name);
  else std::snprintf(buffer, kFileNameBytes, "%s%s", dir, FileNamePart(name));
}

int FileOpenCommand(const char* name, const char* password, uint16_t reservation, uint16_t variant,
                    uint16_t fileType, uint16_t openKind, uint16_t mode) {
  char full[kFileNameBytes];
  if (!FileNameCopy(full, name)) return FileCommandFail(kMsgNoMemoryFile, mode, name, -27);
  g_backgroundAtStart = g_recalcBackground;
  const uint16_t givenKind = openKind;
  uint16_t kind = openKind;
  char typed[kDlgPasswordBytes] = "";
  // The password is kept no longer than the command runs.
  struct WipeTyped {
    char* p;
    ~WipeTyped() { explicit_bzero(p, kDlgPasswordBytes); }
  } wipeTyped{typed};
  if (password != nullptr) FileNameCopy(typed, password);
  int r = 0;
  if (mode == kFileCmdReturn || mode == kFileCmdInteractive || mode == kFileCmdQuiet) {
    char completed[kFileNameBytes];
    uint16_t implied = kind;
    r = FileDialogNameComplete(full, kind, completed, &implied, 1);
    if (r != 0) {
      ImportIntoCurrentFile = 0;
      return FileCommandFail(r, mode, full, -27);
    }
    std::memcpy(full, completed, sizeof full);
    full[kFileNameBytes - 1] = 0;
    kind = implied;
  }
  if (fileType != kFileTypeWorksheet) kind = kOpenKindImport;
  bool done = false;
  if (kind == kOpenKindImport) {
    r = FileImportCommand(variant, full, fileType, mode);
    done = true;
  } else if (kind == kOpenKindTable || kind == kOpenKindTableToo) {
    if (ImportIntoCurrentFile) {
      r = FileOpenDatabaseTable(full, kind, 1, mode);
    } else {
      if (mode != kFileCmdAfterDialog) r = FileOpenNameCheck(full, 0, QuietMode(mode));
      if (r == 0) r = FileOpenDatabaseTable(full, kind, 0, mode);
    }
    done = true;
  } else if (kind == kOpenKindDescribed) {
    r = FileLoadDirect(typed[0] ? typed : nullptr, full, variant, mode);
    done = true;
  }
  if (!done) {
    if (mode != kFileCmdAfterDialog) r = FileOpenNameCheck(full, 0, QuietMode(mode));
    if (r != 0) {
      ImportIntoCurrentFile = 0;
      return FileCommandFail(r, mode, full, -27);
    }
    if (mode == kFileCmdReturn && GroupwareTempFileTest(full)) {
      ImportIntoCurrentFile = 0;
      return FileNewFromTemplate(full, nullptr, kPlaceBefore);
    }
    if ((mode == kFileCmdReturn || mode == kFileCmdInteractive)) {
      // The option dialogs answer in a record of their own, wiped once the
      // password it may hold has been taken.
      FileDialogRequest asked{};
      struct Wipe {
        FileDialogRequest* r;
        ~Wipe() { FileOptionsRecordClear(r); }
      } wipe{&asked};
      if (typed[0] == 0) {
        if (FilePasswordDialog(full, 1, 1, &asked) != 0) {
          ImportIntoCurrentFile = 0;
          return 0;
        }
        if (asked.password[0] != 0) FileNameCopy(typed, asked.password);
      }
      if (reservation == 9) {
        if (FileReserveDialog(full, 1, 1, &asked) != 0) {
          ImportIntoCurrentFile = 0;
          return 0;
        }
        reservation = asked.reservationChoice;
      }
    }
    r = FileWorksheetOpen(variant, full, typed[0] ? typed : nullptr, reservation, mode);
    if (r == kMsgNotWorksheet && (mode == kFileCmdReturn || mode == kFileCmdInteractive) &&
        !FileNameHasExtension(full)) {
      r = FileImportCommand(variant, full, fileType, mode);
      kind = kOpenKindImport;
    }
  }
  const bool untitledQuiet = QuietMode(mode) && FileNameIsUntitled(full);
  if (!untitledQuiet && (r == 0 || Warning(r)) && kind != kOpenKindTable && kind != kOpenKindTableToo)
    RecordOpen(kind, full, reservation, variant, fileType);
  if (mode == kFileCmdInteractive) UndoBeginCommand();
  if (r == kMsgOpenWarning && mode == kFileCmdReturn && (givenKind == 4 || givenKind == 17)) r = 0;
  ImportIntoCurrentFile = 0;
  return FileCommandFail(r, mode, full, -27);
}

int FileOpenDialogCommand(DlgCommandArgs* args, uint16_t kind) {
  const HWND owner = args != nullptr && args->dialog != nullptr ? args->dialog->window : 0;
  g_interactiveStart = InteractiveStepTest() != 0;
  FileDialogResult result;
  std::memset(&result, 0, sizeof result);
  int r = g_fileCommandDialog(&result, kind, owner);
  FrameRecord* frame = FrameRec();
  const HWND repaint = owner != 0 ? owner : (frame != nullptr ? frame->frame : 0);
  if (repaint != 0) UpdateWindow(repaint);
  if (r == 0) {
    WaitIndicatorShow(1);
    FileMultiOpenFlag = result.selectionCount > 1 ? 1 : 0;
    // Several files come as the chain after the head, one record each (the
    // file layer's blocks, freed after each open); one file is the head.
    FileDialogResult* record = FileMultiOpenFlag ? result.next : &result;
    result.next = FileMultiOpenFlag ? nullptr : result.next;
    bool first = true;
    while (record != nullptr) {
      r = FileOpenCommand(record->name, record->password, record->reservationChoice, record->openVariant,
                          record->importType, record->fileType, kFileCmdAfterDialog);
      FileDialogResult* next = record != &result ? record->next : nullptr;
      if (record != &result) MemFree(record, sizeof(FileDialogResult));
      record = next;
      if (first && FileMultiOpenFlag) {
        SheetRedrawRequest();
        first = false;
      }
    }
    WaitIndicatorShow(0);
  }
  FileMultiOpenFlag = 0;
  g_interactiveStart = false;
  return r;
}

int RecentFileOpen(uint16_t commandId) {
  const int index = static_cast<int>(commandId) - RecentFilesIdBase();
  const char* name = index >= 0 ? RecentFileEntry(index) : nullptr;
  if (name == nullptr || name[0] == 0) return 0;
  char copy[kFileNameBytes];
  if (!FileNameCopy(copy, name)) return 0;
  WaitIndicatorShow(1);
  const int r = FileOpenCommand(copy, nullptr, 9, static_cast<uint16_t>(FileOpenVariantDefault()), 9, 0,
                                kFileCmdInteractive);
  WaitIndicatorShow(0);
  return r;
}

int FileOpenDatabaseTable(const char* name, uint16_t openKind, int intoSheet, uint16_t mode) {
  char upper[kFileNameBytes];
  if (!FileNameCopy(upper, name)) return FileCommandFail(kMsgNoMemoryFile, mode, name, -27);
  for (char* c = upper; *c; ++c) *c = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
  int r;
  if (intoSheet) {
    r = QueryTableOpen(upper, openKind, 1, nullptr);
    if (r == 0) {
      char quoted[kFileNameBytes * 2];
      if (MacroQuoteText(upper, quoted, sizeof quoted) == 0)
        RecordMacro("{%m ;\"%s\";\"%i\"}", 0, kKeywordOpenTable, quoted, 0);
    }
    return FileCommandFail(r, mode, upper, -27);
  }
  FileCheckNameForOpen(upper);
  char dir[kFileNameBytes] = "";
  PathGetDirText(dir, &CurrentFilePath, 1);
  char numbered[kFileNameBytes];
  r = NumberedNameFind(dir, kTextNumberedName, numbered);
  if (r != 0) return FileCommandFail(r, mode, upper, -27);
  FileIoStateReset();
  const int16_t pointerFile = FileBySheet(CurrentSheet());
  PathObj pointerPath;
  const bool closeAfter = (FileGetNameText(pointerFile, &pointerPath) == 0 || PathIsEmpty(&pointerPath)) &&
                          FileIsChanged(pointerFile) == 0;
  r = FileNew(numbered);
  if (r == 0) {
    FileCheckNameForOpen(upper);
    PathObj path;
    r = PathFromText(&path, numbered);
    if (r == 0) r = FileSetPath(CurrentFile(), &path);
    char title[kFileNameBytes] = "";
    if (r == 0 && (PathGetPart(title, &path, kPartNameExt) == 0 || title[0] == 0)) r = -27;
    if (r == 0) CurrentWindowTitleSet(title, CurrentFile(), 0);
    if (r == 0) r = QueryTableOpen(upper, openKind, 0, path.text);
    if (r == 0) {
      FileSetCommandWord(CurrentFile(), 1);
      RangeTextBaseSet();
      if (closeAfter) {
        const int16_t keep = CurrentFile();
        FileSelect(pointerFile);
        FileClose(pointerFile, TextById(kTextUntitled));
        FileSelect(keep);
      }
    }
  }
  return FileCommandFail(r, mode, upper, -27);
}

int FilePictureImport(const char* name, uint16_t pictureKind, uint16_t mode) {
  if (mode != 0) WaitIndicatorShow(1);
  int r = DrawPictureImport(name, nullptr, pictureKind == 6 ? 2 : 4, 1) == 0 ? 0 : 9236;
  if (mode != 0) WaitIndicatorShow(0);
  if (r == 0) {
    char quoted[kFileNameBytes * 2];
    if (MacroQuoteText(name, quoted, sizeof quoted) == 0)
      RecordMacro("{%m ;\"%s\";\"%i\"}", 0, kKeywordOpenTable, quoted, 0);
  }
  return r;
}
