// Saving worksheet files, new files, closing and the session reset, and the
// reservation, seal and erase services of the current file.
//
// Every entry answers 0 or a message number. A save never writes over the
// file it replaces: the new contents go into a sibling that takes the
// file's name only once it is whole (fileops.h), so a failure, a full disk
// or a killed program leaves the old file as it was.
#pragma once

#include <cstdint>
#include "msgnum.h"

#include "filehandle.h"
#include "pathobj.h"
#include "rangedesc.h"

// Save modes (handed to the hooks of event 384).
enum SaveMode : uint16_t {
  kSaveModePlain = 0,
  kSaveModeReplace = 1,
  kSaveModeBackup = 2,
  kSaveModeAuto = 3,
};

// Events of saving, new files and closing.
enum : uint16_t {
  kEventFileErase = 24,
  kEventFileNewAfter = 26,
  kEventFileNew = 27,
  kEventExtractFormulas = 40,
  kEventExtractValues = 41,
  kEventSessionReset = 160,
  kEventFileClose = 368,
  kEventFileSave = 384,
  kEventFileSaveSu4 = 385,
  kEventDescribedSave = 705,
  kEventDescribedStep = 736,
};

// Messages.
constexpr uint16_t kMsgMemoryFull = msg::kOutOfMemory;
constexpr uint16_t kMsgNoSuchFile = 9238;
constexpr uint16_t kMsgChangedUnreserved = 9241;
constexpr uint16_t kMsgEraseRefused = 9289;
constexpr uint16_t kMsgFileOpenHere = 9350;
constexpr uint16_t kMsgWrongPassword = 9351;
constexpr uint16_t kMsgSealed = 9361;
constexpr uint16_t kMsgReservationHeld = 9379;
constexpr uint16_t kMsgNotReservedHere = 9382;
constexpr uint16_t kMsgOlderKindRefused = 9405;
constexpr uint16_t kMsgChangedOnDisk = 9436;
constexpr uint16_t kMsgWindowLimit = 9498;
constexpr uint16_t kMsgSheetLimit = 9499;
constexpr uint16_t kMsgBadHandle = 9510;
constexpr uint16_t kMsgNoNameToReserve = 9511;
constexpr uint16_t kMsgNamingCancelled = 9512;
constexpr uint16_t kMsgExtractNotRange = 9531;
constexpr uint16_t kMsgFileExists = 9533;
constexpr uint16_t kMsgNoNumberedName = 11367;
constexpr uint16_t kMsgTypeNotSaved = 11370;

// The untitled name: text 3353 stands for the file without a name.
constexpr uint16_t kTextUntitledName = 3353;
constexpr uint16_t kTextBackupExt = 3354;

// ---------------------------------------------------------------------------
// Saving
// ---------------------------------------------------------------------------
// The per-session save flags.
struct FileSaveFlags {
  uint16_t saving;          // a save is running
  uint16_t described;       // FileSaveDescribed's save
  uint16_t autoSave;        // a save in mode 3
  uint16_t saveAll;         // the next save runs over every open file
  uint16_t saveAllMode;
  uint16_t takenOver;       // a hook performed a described operation itself
  uint16_t numberedName;    // a save-all run gave an untitled file its name
  uint16_t extractValues;   // 1 the extract keeps values, 0 formulas
  uint16_t formatsInFile;   // the file's format data lives in its container
  uint16_t autoSaveDue;     // an automatic save is due now
  uint16_t autoSaveOn;      // automatic saving is on
  char saveAllStatus[42];
};
extern FileSaveFlags g_fileSaveState;

// The host services.
int FileSave();                                           // 167
int FileSaveReplace();                                    // 980
int FileSaveBackup();                                     // 168
// FileSaveDescribed: a described save of kind 4098; the description text
// (519 bytes at most) becomes the file's open description (553).
int FileSaveDescribed(const char* description, const char* second);
int FileAutoSaveRun();
// The interval of automatic saving in minutes: AutoSaveIntervalSet answers
// 1, or 0 for 0 and 100 minutes and above (nothing changes then); with the
// write flag the interval is kept in the settings.
int AutoSaveIntervalSet(uint16_t minutes, int write);
uint16_t AutoSaveIntervalGet();
// AutoSaveFlagSet / AutoSaveFlagClear: automatic saving switched on or off,
// the countdown left as it is; with the write flag "auto_save" is kept in
// the settings as "Y" or "N" and the answer is the settings write's (1
// written), else the value given (AutoSaveFlagClear: 0). Long operations
// switch it off and on again without writing.
int AutoSaveFlagSet(int value, int write);
int AutoSaveFlagClear(int write);
int FileExtractFormulas(const RangeDesc* range);          // 970
int FileExtractFormulasReplace(const RangeDesc* range);   // 972
int FileExtractFormulasBackup(const RangeDesc* range);    // 971
int FileExtractValues(const RangeDesc* range);            // 973
int FileExtractValuesReplace(const RangeDesc* range);     // 974
int FileExtractValuesBackup(const RangeDesc* range);      // 975

// FileSaveTargetSet: the path the next save of the current file goes to
// (a save under a new name); without it a save keeps the file's own path.
// Used once: every save entry forgets it. Null forgets it now.
void FileSaveTargetSet(const PathObj* path);
// The target of the next extract (set by the extract command).
extern PathObj g_fileExtractTarget;

// FileSaveCurrent: one file, or the save-all run when its flag is set.
int FileSaveCurrent(uint16_t mode);
// FileSaveOne: one file of a save-all run; 0 to go on.
int FileSaveOne(int16_t id);
// FileSaveDocument: the common body for the file of CurrentFilePath's
// target (g_wksSave.fileId and CurrentFilePath set by the fronts).
int FileSaveDocument(uint16_t mode);
// FileSavedRecordUpdate: the open-file record after a save.
int FileSavedRecordUpdate(int16_t id, int adoptPath, const PathObj* path);

// The file and target the next FileSaveDocument works on.
struct FileSaveTarget {
  int16_t file;             // id of the file being saved
  PathObj path;             // where it goes
  uint16_t kind;            // 0 undecided, 4096, 4098, older kind
  char* description;        // the described save's 519-byte block, or null
  uint16_t pathGiven;       // FileSaveTargetSet was called
};
extern FileSaveTarget g_fileSaveNext;

// AutoSaveAskName: the automatic save's name dialog for an untitled file;
// 0 and the name in path, or 9512 when the user cancelled.
int AutoSaveAskName(int16_t id, PathObj* path);
// The older-kind writer; 0 or a message.
int OlderKindWrite(FileHandleRec* handle);
// The outside spreadsheet translator's write entry; 0 or a message.
int TranslatorFileWrite(const PathObj* path, uint16_t mode);

// ---------------------------------------------------------------------------
// New files, closing, the session reset
// ---------------------------------------------------------------------------
int FileNew(const char* name);                            // 957
int FileNewAfter(const char* name);                       // 958
// FileNameNumbered: the first free name "FILE0001".."FILE9999" in the
// default directory with the extension, its whole text into out (157
// bytes). When all 9999 exist out is left unchanged and the answer is
// 11367, so that no caller goes on with a stale or existing name.
int FileNameNumbered(char* out, const char* ext);         // 1082
int FileNameNewDefault(char* out);
int FilePasswordAbsentCode();                             // 160
int FileReservationFreeCode();                            // 161
int SessionReset();                                       // 100
int FileCloseRange(const RangeDesc* range);               // 941
// FileCloseNameResolve: the open file of the name becomes g_fileToClose.
int FileCloseNameResolve(const char* name);               // 942
extern int16_t g_fileToClose;
int FileWhatIfDefaults(int16_t id);
int DataStateReset();
// FileOpenIdByPath: 1 and the id when an open file has the path, else 0
// and -1.
int FileOpenIdByPath(const PathObj* path, int16_t* id);

// ---------------------------------------------------------------------------
// Reservation, seal and erase (the current file of the reading state)
// ---------------------------------------------------------------------------
int FileReserveTypeSet();                                 // 156
int FileReserveTypeClear();                               // 155
int FileReservationGet();                                 // 157
int FileReservationRelease();                             // 158
int FileSealWithPassword(const char* password);           // 977
int FileSealSet(const char* password);                    // 979
int FileUnsealWithPassword(const char* password);         // 978
int FileEraseOnDisk(const char* name);                    // 967
// FileEraseKindSet: the erase kind (0-3) from the control panel's chosen
// item; g_fileEraseKind is kept for FileEraseOnDisk.
void FileEraseKindSet();
extern uint16_t g_fileEraseKind;
