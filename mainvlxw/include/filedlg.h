// File dialogs: every file name the user picks in a dialog comes through
// here. The request record one dialog run works on, the result record the
// file commands receive, the dialog kinds and the file types with their
// extensions, the completion of a typed name by its type, and the checks of
// a chosen name that the file commands also make outside the dialog.
//
// Texts are NUL-ended within their fields; a name longer than its field is
// refused with a message, never cut into a different name.
#pragma once

#include <cstdint>

#include <win/wintypes.h>

#include "dlgcolour.h"

constexpr int kDlgNameBytes = 157;
constexpr int kDlgPasswordBytes = 46;
constexpr int kDlgRangeBytes = 513;
constexpr int kDlgDescriptionBytes = 257;
constexpr int kDlgFilterBytes = 350;
constexpr int kDlgTitleBytes = 128;
constexpr int kDlgSizeUnitBytes = 20;
constexpr int kDlgPerNameRecords = 33;
constexpr int kDlgTypeListEntries = 12;

// Dialog kinds.
enum FileDialogKind : uint16_t {
  kDlgOpen = 1,
  kDlgOpenToo = 2,
  kDlgBrowse = 3,
  kDlgBrowseAddin = 4,
  kDlgBrowseTemplate = 5,
  kDlgSaveAs = 6,
  kDlgSaveAsToo = 7,
  kDlgBrowseToo = 8,
  kDlgSaveAsPath = 9,
};

// File types (the type box's kinds, or what an extension implies).
enum FileDialogType : uint16_t {
  kTypeAll = 0,
  kTypeSharedStore = 1,
  kTypeText = 2,
  kTypePicture = 5,
  kTypePictureToo = 6,
  kTypeWorksheet = 7,
  kTypeWorksheetPlain = 8,
  kTypeWorksheetOlder = 9,
  kTypeTemplate = 18,
  kTypeDatabase = 19,
  kTypeDatabaseToo = 20,
};

// Answers.
constexpr int kDlgCancelled = 100;
// An option dialog run over a file dialog that the user cancelled.
constexpr int kDlgOptionsCancelled = 300;
constexpr uint16_t kMsgDialogFailed = 9410;
constexpr uint16_t kMsgCheckRefused = 9406;

#pragma pack(push, 1)
struct FileDialogResult {
  char name[kDlgNameBytes];
  char password[kDlgPasswordBytes];
  char range[kDlgRangeBytes];
  uint16_t fileType;
  uint16_t openVariant;
  uint16_t importType;          // 9 at the start of every run
  int16_t charSet;              // -16 at the start of every run
  uint16_t saveChoice;
  uint16_t savePasswordGiven;
  uint16_t openPasswordGiven;
  uint16_t reservationChoice;
  uint16_t selectionCount;
  char description[kDlgDescriptionBytes];
  FileDialogResult* next;       // the next selected file's record
};

// The shared-store browsing state of a run (kept for the store's dialog).
struct FileDialogStoreState {
  void* savedProcs[4];
  char storePath[kDlgNameBytes];
  char storeExt[8];
  char storePattern[16];
  uint16_t modeWords[4];
  uint16_t cursor, font, bitmap;
  int16_t sizes[4];
  void* entries[6];
  char dataDir[kDlgNameBytes];
  char prefix[kDlgNameBytes];
  uint16_t prefixLength;
};

struct FileDialogRequest {
  char password[kDlgPasswordBytes];
  uint16_t saveChoice;          // 9 at start
  uint16_t importType;          // 9
  int16_t charSet;              // -16
  uint16_t fileType;            // 7
  uint16_t savePasswordGiven;
  uint16_t openPasswordGiven;
  uint16_t reservationChoice;
  uint16_t extractValues;       // 9 at start; 1 values, 0 formulas
  char chosenName[kDlgNameBytes];
  uint16_t worksheetContext;
  uint16_t newPlatform;         // 3.10 or later
  uint16_t kind;
  uint16_t saveDialog;          // 1 for kinds above 5
  uint16_t helpTopic;
  uint16_t dialogWindow;        // set by the hook
  uint16_t module;              // of the templates
  char filter[kDlgFilterBytes];
  char title[kDlgTitleBytes];
  uint16_t sharedStoreOn;
  uint16_t intoCurrentFile;
  uint16_t rangeWanted;
  char rangeText[kDlgRangeBytes];
  uint16_t closedByCommand;
  uint16_t okMessage;           // "commdlg_FileNameOK"
  char sizeUnit[kDlgSizeUnitBytes];
  uint16_t selectionCount;
  uint16_t nameBufferSmall;
  uint16_t nameBufferEnlarged;
  uint32_t savedNameBufferSize;
  char* savedNameBuffer;
  FileDialogResult* perName[kDlgPerNameRecords];
  FileDialogStoreState store;
  uint16_t typeList[kDlgTypeListEntries];
  int16_t defaultTypeIndex;
  char* descriptionTarget;      // the caller's result description
};
#pragma pack(pop)
// The result record's fields as the file commands read them (pointers are
// native; the texts and words keep their widths and order).
static_assert(sizeof(FileDialogResult) ==
              kDlgNameBytes + kDlgPasswordBytes + kDlgRangeBytes + 9 * 2 + kDlgDescriptionBytes + sizeof(void*));
static_assert(sizeof(FileDialogRequest) ==
              kDlgPasswordBytes + 8 * 2 + kDlgNameBytes + 7 * 2 + kDlgFilterBytes + kDlgTitleBytes + 3 * 2 +
                  kDlgRangeBytes + 2 * 2 + kDlgSizeUnitBytes + 3 * 2 + 4 + sizeof(char*) +
                  kDlgPerNameRecords * sizeof(void*) + sizeof(FileDialogStoreState) +
                  kDlgTypeListEntries * 2 + 2 + sizeof(char*));

// The running request (null between runs), reached by the hook and the
// option dialogs.
extern FileDialogRequest* g_fileDialogCurrent;
// 1 while the names of a multiple selection are validated and opened.
extern uint16_t FileMultiOpenFlag;

// FileDialogRun: 0 when a name was chosen, 100 when the user cancelled or
// the hook ran the choice itself, 9410 when the common dialog failed
// (shown), 9218 when the request could not be had (shown).
int FileDialogRun(FileDialogResult* result, uint16_t kind, HWND owner);
// FileDialogSetup: the request for the kind; the three buffers (157 bytes
// each) take the first name, the name-only text and the starting directory.
// givenPath: kind 9's path (may be null otherwise).
void FileDialogSetup(FileDialogRequest* request, uint16_t kind, char* name, char* nameOnly, char* directory,
                     const char* givenPath);
// FileDialogError: 9410 (shown) for a failure of the common dialog, 100
// for a cancel.
int FileDialogError();
// FileDialogTypeList: the kind's type list and default index.
void FileDialogTypeList(uint16_t kind, uint16_t sharedStoreOn, uint16_t out[kDlgTypeListEntries],
                        int16_t* defaultIndex);
// FileDialogFilterSplit: every occurrence of the filter's last character
// becomes a terminator; the length of the list.
int FileDialogFilterSplit(char* filter, int size);
// FileDialogDirRemember: the chosen name's directory into the kind's
// remembered directory.
void FileDialogDirRemember(uint16_t kind, const char* name);
// The remembered directories.
extern char FileDialogDirText[kDlgNameBytes];
extern char TemplateDirText[kDlgNameBytes];
extern char AddinDirText[kDlgNameBytes];

// FileDialogNameComplete: 0; the completed name (157 bytes) and its type.
// Callers outside the dialog pass outside 1. A name of 157 bytes or more
// answers 9333 with an empty out name.
int FileDialogNameComplete(const char* name, uint16_t type, char* outName, uint16_t* outType, int outside);
// FileTypeExtension: the extension text id a name of the type gets (0:
// none).
uint16_t FileTypeExtension(uint16_t type);
int FileExistsCheck(const char* name, int quiet);
int FileOpenNameCheck(const char* name, int saveFlag, int quiet);
int FileNameUncCheck(const char* name);
int FileNameCheckOnDisk(const char* name, int saveFlag);
// FileNameProbeAnswer: the answer of FileNameCheckOnDisk for a probe's
// error code.
int FileNameProbeAnswer(uint16_t code, int saveFlag);
int FileOpenVariantDefault();
// PathExtensionReplace: the extension of the last path element replaced,
// or a dot and the extension appended; name holds 157 bytes. 0, or 9333
// when the result would not fit (the name is left as it was).
int PathExtensionReplace(char* name, const char* ext);
// PathAppendName: 0 when the directory is null or empty, else 1 with a
// backslash (unless it ends in one) and the name appended within size
// bytes; 0 and nothing appended when it would not fit.
int PathAppendName(char* directory, const char* name, int size);
void FileDialogMessage(uint16_t message, const char* text, int length, HWND extra, int keep, const char* name);
// FileDialogHook: the hook procedure of every file dialog run. On the
// dialog's OK message it takes the selection: each name completed, checked
// (FileDialogValidate) and, for several names, given a result record of
// its own in the request (at most 33); a refused name refuses them all and
// keeps the dialog open.
UINT FileDialogHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// FileDialogValidate: 0 to accept the name (program character set), 1 to
// refuse it (the reason shown, the focus back on the dialog).
int FileDialogValidate(const char* name);
// FileDialogCommand: the hook's answer to a command of its dialog.
int FileDialogCommand(int id, HWND control, uint16_t notification);
// FileDialogCurrentType: the type list entry of the type box's selection;
// FileDialogTypeIndex: the first index whose entry is the type, else 0.
uint16_t FileDialogCurrentType();
int FileDialogTypeIndex(uint16_t type);
// FileDialogControlsEnable: which of the dialog's buttons and boxes are
// usable for the type in this kind of dialog. FileDialogTypeChanged: the
// type box's choice changed (0). FileDialogExtensionSwap: a save dialog's
// name takes the extension of the chosen type.
void FileDialogControlsEnable(uint16_t type);
int FileDialogTypeChanged();
void FileDialogExtensionSwap();
// The name the option dialogs and the commands run from a file dialog show
// or use; emptied when a dialog starts.
extern char DialogNameText[kDlgNameBytes];
// The rest of the hook's work, run by it and open to the option dialogs.
// FileSaveDialogInit: the save dialogs (kinds 6, 7, 9) start with what
// the property service says of the current file: its type, range,
// description and password check. FileListSelectionPath: the path of the
// one file selected in the file list (0), else -1. FileInfoLine: a file's
// date and time, its size and the size unit, as the information line
// shows them (at most size bytes). FileDialogShowInfo / ShowDescription /
// ShowTitle: the information line, the description and (browse dialog)
// the title of the selected file. FileDialogPressOk: OK is pressed as if by
// the space bar. FileDialogIntoCurrent: the name goes into the current file
// (a picture imported, anything else through the current context's
// command 711) and the dialog ends as cancelled; 1.
struct PathObj;
struct FileStatRec;
void FileSaveDialogInit();
int FileListSelectionPath(PathObj* out);
void FileInfoLine(const FileStatRec* info, char* out, int size);
void FileDialogShowInfo();
void FileDialogShowDescription();
void FileDialogShowTitle();
void FileDialogPressOk();
int FileDialogIntoCurrent(const char* name);
// FileDialogRangeCheck: the range box's text (into the request's range
// text) must name a range of this file: 0, 9531 (another file's range or a
// value), 9323 (no plain range); a refusal is shown. FileDialogExtractRange:
// the checked range of a save dialog: a text or database table takes it
// along (0); any other type asks the extract options first (300 when they
// are cancelled), is extracted at once (the file commands' extract with
// mode 9) and the dialog ends as cancelled (1).
int FileDialogRangeCheck();
int FileDialogExtractRange(const char* name);
// ExtractOptionsAsk: the extract options dialog (template 714 of the
// request's module, over its file dialog): OK stores the request's extract
// values word (1 values only, 0 formulas kept) and answers 0; anything
// else 300. ExtractOptionsDlgProc is its procedure.
int ExtractOptionsAsk(FileDialogRequest* request);
BOOL ExtractOptionsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// TemplateListFill: a list source of the dialog manager: one item appended
// per template file of the template directory (the dialog's remembered
// one, else the working directory), holding the file's title (document
// information field 1, or the resource module's default title), exactly
// 100 blanks, then its lower-cased name; cut to the list's item size.
// Nothing while the template list is switched off. 0, or 9218 when a work
// buffer or an item cannot be had (the items made so far stay).
struct ChainList;
int TemplateListFill(ChainList* list);
// TemplateListItem: one item of the template list: the title, exactly 100
// blanks, the name, cut to the item's size (terminator included).
constexpr int kTemplateTitleGap = 100;
void TemplateListItem(char* item, uint16_t size, const char* title, const char* name);
