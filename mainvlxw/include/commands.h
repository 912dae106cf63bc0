// Services of the sheet and data commands that the window layer, the
// dialog manager and the window contexts call (the dialog classes and the
// dialog-to-command path).
#pragma once

#include <win/wintypes.h>

#include <array>
#include <cstdint>

#include "sortengine.h"

// RangeRefResize: moves the end cell of a range reference (a descriptor in
// place, a range record or a range name's record) by rows and columns
// (negative counts shrink it); 9330 when the end would pass row 8,191 or
// column 255 or come before the start, 9313 for a reference of another
// kind. Nothing changes on failure.
int RangeRefResize(void* reference, int rows, int columns);
// RangesOverlap: 1 when two worksheet ranges (descriptors) overlap.
int RangesOverlap(const void* a, const void* b);

// The open command dialog's records and a saved dialog-state record (a
// 32-bit address at its byte 2) passed through the structural edit in
// force; 0 when they survive.
int CommandDialogRecordsCheck();
int DialogStateRecordCheck(uint8_t* record);

struct DlgControl;

// DlgTriggerFire: queues the actions of the control's trigger entries for
// the event and counts them in the dialog header.
void DlgTriggerFire(DlgControl* control, uint16_t event);
// TriggerQueueRun: runs the queued trigger actions of the current dialog.
void TriggerQueueRun();
// DialogClassProcOf: the procedure of a dialog-manager class the sheet
// commands supply (the action elements), null for the others.
using DlgClassProcOfCommands = int32_t (*)(DlgControl*, HWND, uint16_t, uint16_t, uint16_t, LPARAM);
DlgClassProcOfCommands DialogClassProcOf(int classNumber);
// DialogCommandPathRun: makes the command definition at `offset` of block
// `blockId` current and runs it; 0 when it runs, a positive value when
// nothing was run, a negative error code.
int16_t DialogCommandPathRun(uint16_t blockId, uint16_t offset, HINSTANCE module);
// DialogNestedDefinitionsDrop: forgets the nested definitions that the
// dialog commands keep.
void DialogNestedDefinitionsDrop();
// The dialog-open flag: set while modeless dialogs are open.
void DialogOpenFlagSet(uint16_t value);
uint16_t DialogOpenFlag();
// The macro-driven-dialog word: set while a macro command feeds a dialog.
uint16_t MacroDrivenDialogWord();
struct ZCO_TOOLINST;
struct DlgHeader;
// SheetContextHandler: the context procedure of the worksheet context (401).
// p1 is the command id or number of the message; a message whose first
// parameter is a pointer (2, 7, 17-20, 28) carries it in lParam, since the
// second parameter of those messages is unused. Message 32 answers the
// template text as a far reference (FarRefOf), 0 never being a text.
int32_t SheetContextHandler(ZCO_TOOLINST* instance, uint16_t message, uint32_t p1, LPARAM p2);
// CommandCachedBlocksRelease: frees the two blocks the command layer keeps
// between commands.
void CommandCachedBlocksRelease();
// CommandInputModeActive: an input mode of the command dialogs is active
// (the mode indicator is then left as it is).
int CommandInputModeActive();

// ---------------------------------------------------------------- messages and macro errors
// How a message number reaches the user or a running macro's error branch.

#include "command.h"   // CellAddr, kNoAddress, and HelpTopicOfMessage / MacroErrorRoute of this layer

constexpr int kHelpTopicEntries = 533;
extern const std::array<uint16_t, kHelpTopicEntries> HelpTopicTable;

// The error state that the message routines share with the macro commands
// (MacroKeyHandler: macro.h).
struct MacroErrorState {
  uint16_t stateWord;       // low byte: state bits; high byte: display flags
  uint16_t errorFlags;
  uint16_t lastMessage;     // 0 when none
  int16_t macroError;       // for an add-in's macro run: -1 without a number, 0 none
  CellAddr errorBranch;     // kNoAddress when none
  CellAddr errorCell;       // kNoAddress when none
  MacroKeyHandler savedKeyHandler;  // the reader's key handler, kept while a message waits for its key
  char* textCopy;           // the shown message's text while it waits
};
extern MacroErrorState g_macroErrors;
// State bits (low byte of the state word).
constexpr uint16_t kMacStateBreakStops = 0x0001, kMacStateHooksOff = 0x0010, kMacStateChartView = 0x0080;
// Display flags (high byte).
constexpr uint16_t kMacDispMessageWaits = 0x0100, kMacDispWaitsUser = 0x4000;
// Error flags.
constexpr uint16_t kMacErrStopOnAck = 0x0001, kMacErrWaitedUser = 0x0002, kMacErrCellWritten = 0x0004,
                   kMacErrMenuEquivalent = 0x0080, kMacErrAddinTrap = 0x0280;
constexpr int kMessageTextBytes = 512;
constexpr int kMacroSuffixRoom = 48;
constexpr uint16_t kKeyCancel = 6160;

// ErrorMessageTextBuild: the pending error's text into a 512-byte buffer.
int ErrorMessageTextBuild(char* buffer);
// MessageShow: 0 for message 0, else 1 after routing it.
int MessageShow(uint16_t message, int stopFlag);
// MessageRoute: 1 when the message went to the command engine or the
// macro's error branch, 0 when it was shown on the message line.
int MessageRoute(const char* extra, uint16_t message, int stopFlag);
void MessageLineShow(uint16_t message, int stopFlag, const char* extra);
// EngineReadyWithPrompt: the command engine at its ready state after a
// message is shown, the prompt state (its command stack) as it is.
void EngineReadyWithPrompt();
void MessageTextCompose(uint16_t message, int size, char* buffer, const char* extra);
// MessageAcknowledgeKey: the key handler while a message waits; the key it
// hands on, 0 when the key is consumed.
uint32_t MessageAcknowledgeKey(uint32_t key);
int MacroErrorTrapActive();
int MacroErrorText(uint16_t message, char* buffer);
void MacroErrorBranch(uint16_t message, const char* extra);
int MacroErrorTake();
void MacroErrorClear();
// What the macro reader asks of the sheet commands: the single-step gate
// (non-zero when the user grants the next step), the close of the
// form-input command, the store of the value on top of the stack into a
// cell (9284 protected), and the keyword handlers (macrokw.h); the names
// and word groups of macro text are in macronames.h.
int MacroStepGate();
int MacroFormClose();
int MacroCellStoreTop(CellAddr cell);
// MacroCellWrittenFlag: 1 once a macro command has stored into a cell.
int MacroCellWrittenFlag();

// ---------------------------------------------------------------- glue input and cell entry
// Texts are blocks of NUL-ended lines ending with an empty line, from the
// dialog heap; the glue frees a block when its source ends unless the
// caller keeps it.

constexpr int kSheetGlueLevels = 10;
constexpr int kUserGlueLevels = 10;
using GlueNameCallback = const char* (*)();
using GlueEndCallback = void (*)();

int GlueSheetTextRun(char* text);
void InputModePush(char* text, int keepMode, GlueNameCallback name, GlueEndCallback end);
void InputModePushKept(char* text);
int GlueSheetLevel();
int GlueUserLevel();
// EditLineEntry: message 7's block (editline.h) into the pointer cell; its
// result word gets where a formula's error lies.
struct EditLineEntryBlock;
int EditLineEntry(EditLineEntryBlock* block);
void SheetCommandStart(int16_t command);
void GlueMacroRun(char* text);
int ViewOptionMacroRun(uint16_t id);
int OptionSetMacroRun();
int AlignMacroRun(uint16_t id);
struct DlgCommandArgs;
int FormatChoiceMacroRun(int mode, DlgCommandArgs* args);
int ChoiceMacroRun(DlgCommandArgs* args);
int KeyPairMacroRun();
int MacroCommandLineRun(DlgCommandArgs* args);
int MacroStepToggle();
int MacroModeWindowToggle();
// Key-loop routines.
uint16_t PointerCellProtected();
void PointerCellContents(char* buffer);
int MbTextCharsBytes(const char* text, int n);
void MbTextSlice(const char* text, int skip, int take, char* out, int max);
void MbTextToBytes(const char* text, char* out, int max);
// PointerRangeParse: a range text relative to the pointer cell's sheet;
// 0 and both corners, else the parse's answer and both corners kNoAddress.
int PointerRangeParse(const char* text, CellAddr* start, CellAddr* end);
// The record of KeyCodeToAnsi: the buffer's size, the buffer, the key code.
struct KeyCodeText {
  uint16_t size;
  char* buffer;
  uint32_t key;
};
// KeyCodeToAnsi: the key code's character in the Windows set; its length.
int KeyCodeToAnsi(KeyCodeText* record);
// DriverContextValue: the character-set driver's table for the frame's
// conversion context (the far value the dialog layer keeps becomes a
// pointer); TextToNativeCall converts a text with it (TextNativeToMbcs);
// 1 when complete, 0 when dest was too small.
const void* DriverContextValue();
int TextToNativeCall(const char* source, char* dest, uint16_t size);
// HostServiceText: the first character's code of a text, asked through the
// service gate as an add-in asks it; 0 for no text or a full gate.
uint32_t HostServiceText(const char* text);
// GateRefTextParse: a reference text parsed relative to the current sheet
// through the service gate, as an add-in would; the parsed reference, or
// null when the parse fails.
struct NameItemData;
NameItemData* GateRefTextParse(const char* text);
// ModalStateSet: the modal-dialog state word, told to the command engine.
void ModalStateSet(uint16_t value);
uint16_t ModalState();
// PropertyTextRun: a typed macro command line run as MacroCommandLineRun does.
int PropertyTextRun(const char* text);
void PromptWindowClose(HWND window);
// PointerGoToText: the cell pointer to a range or name given as text; 0 or
// a message.
int PointerGoToText(const char* text);

// The texts spliced into macro text: every '"' doubled, cut to size bytes
// with its terminator; 0, or -1 when it would not fit.
int MacroQuoteText(const char* text, char* out, int size);

// ---------------------------------------------------------------- dialog commands

// The block with which a dialog command reaches the handler (message 3).
struct DlgCommandArgs {
  DlgHeader* dialog;        // its first word is the dialog's window, its second the dialog number
  uint16_t count;
  DlgControl** controls;    // in the order of the dialog's command entry
};
// DlgArgControl: control n of the block, null past its count.
DlgControl* DlgArgControl(const DlgCommandArgs* args, int n);
// DlgArgText: control n's text (2041) into the buffer; -1 past the count.
int DlgArgText(const DlgCommandArgs* args, int n, char* buffer, int size);
// DlgArgLiteral: entry n of a command entry that lists a number in place of
// a control: the number its pointer carries (as a far pointer of segment 0
// carries its offset); -1 past the count.
int DlgArgLiteral(const DlgCommandArgs* args, int n);

// ---------------------------------------------------------------- dialog apply routines
// Routines of the other dialog, template, pointing and fill commands that
// the worksheet context's handler runs: 0 or a message number (least forms
// in commands/standin_commands.cpp until they are built).
int SearchDialogApply(DlgCommandArgs* args, uint16_t id);   // Find (1618) and Replace (1619)
// The regression and matrix dialogs' OK and Reset: a failure is shown and
// answers 1, so that the dialog stays.
int RegressionDialogApply(DlgCommandArgs* args);   // 1826
int RegressionDialogReset(DlgCommandArgs* args);   // 1827
int MatrixDialogApply(DlgCommandArgs* args);       // 1828
int MatrixDialogReset(DlgCommandArgs* args);       // 1829
// The parse dialog's Reset.
int ParseDialogReset(DlgCommandArgs* args);        // 1831
int LinkTextBuild(DlgCommandArgs* args);   // file-qualified reference for a pointing dialog
int RangeEntryCheck(DlgCommandArgs* args);   // checks a typed reference and shows the verdict
int FunctionListEdit(DlgCommandArgs* args);   // the @function and macro-keyword list editor
int DisplaySettingsApply(DlgCommandArgs* args);   // nine display colour settings
int DialogObjectTest(DlgCommandArgs* args);   // dialog object state test
int AddinAttachCommand(DlgCommandArgs* args);   // attaches an add-in by name
int ContextTextCommand(DlgCommandArgs* args);   // control 0's text to the context's command list
int ListItemFind(DlgCommandArgs* args);   // a typed item in a chained value list
int RecentFilesCountSet(DlgCommandArgs* args);   // number of recent files
int GoToTextCommand(DlgCommandArgs* args);   // goes to a typed range or name
int RangeDialogApply(DlgCommandArgs* args, uint16_t id);   // fit column widths (1695) or redraw (1696)
int DrawItemListApply(DlgCommandArgs* args);   // item list of the selected drawn objects
// ItemLinesBuild: a typed text as the list of lines a drawn list keeps:
// line ends (carriage returns and line feeds) at the start dropped, a run of
// them inside the text dropped too and replaced by one NUL when it holds a
// carriage return, the list ended by two NULs; its length, or -1 when it
// does not fit the size.
int ItemLinesBuild(const char* text, char* out, int size);
int RangeSelectionTest(DlgCommandArgs* args);   // one-cell range test
int QueryRangeDialogApply(DlgCommandArgs* args);   // query range command from a list choice
int NumberFormatDialogApply(DlgCommandArgs* args, uint16_t id);   // number format apply (1731) and reset (1732)
int NumberFormatDialogShow(DlgCommandArgs* args);   // the number-format dialog shows the cell pointer's format (1835)
int ProtectRangeApply(DlgCommandArgs* args, uint16_t id);   // protect (1733) and unprotect (1734)
int ColumnWidthDialogApply(DlgCommandArgs* args, uint16_t id);   // column width set (1735) and reset (1736)
int ColumnWidthDialogShow(DlgCommandArgs* args);   // the column-width dialog shows the columns' width (1836)
int InsertDeleteApply(DlgCommandArgs* args, uint16_t id);   // insert (1737) or delete (1738)
int UnitPrefixSplit(DlgCommandArgs* args);   // unit prefix split
int UnitPrefixJoin(DlgCommandArgs* args);   // unit prefix join
int FillUnitChange(DlgCommandArgs* args);   // fill dialog unit change
int ZoomValueApply(DlgCommandArgs* args);   // zoom value
int PageHeaderFooterApply(DlgCommandArgs* args);   // page header and footer
int PrefixCharInsert(DlgCommandArgs* args);   // prefix character
int ControlsEnable(DlgCommandArgs* args);   // control enabling
int EditLimitsSet(DlgCommandArgs* args);   // edit limits
int DialogPlace(DlgCommandArgs* args);   // places a dialog window and sets its caption
int NamedStyleDialogApply(DlgCommandArgs* args, uint16_t id);   // named style define (1749) and clear (1750)
int FileSealApply(DlgCommandArgs* args, uint16_t id);   // seal (1754) and unseal (1755)
int PendingCommandFinish(DlgCommandArgs* args);   // finishes a pending interactive command
int UserAliasSet(DlgCommandArgs* args);   // the user's alias name
int FileGoToRange(DlgCommandArgs* args);   // goes to the file of a typed range
int LinkDialogCheck(DlgCommandArgs* args);   // checks the fields of the link dialog
int PageMarginApply(DlgCommandArgs* args);   // page margin from a text
int PrintChecksApply(DlgCommandArgs* args);   // three print check boxes
int SheetNameApply(DlgCommandArgs* args);   // sheet name block value from a list
int SortDialogApply(DlgCommandArgs* args);   // sort dialog
// The fill and what-if dialogs' OK: the settings from the controls, then
// the command; a failure is shown and answers 1, so that the dialog stays.
int FillDialogApply(DlgCommandArgs* args);     // 1824
int WhatIfDialogApply(DlgCommandArgs* args);   // 1825
// The Range > Transpose and Range > Name dialogs' OK (and Delete): the
// fields' ranges and name, then the command; answers as the fill dialog.
int TransposeDialogApply(DlgCommandArgs* args);    // 1832
int RangeNameDialogCreate(DlgCommandArgs* args);   // 1833
int RangeNameDialogDelete(DlgCommandArgs* args);   // 1834
int TemplateUse(DlgCommandArgs* args);   // use a template directory
int TemplateDescribe(DlgCommandArgs* args);   // template description fields
int TemplatePick(DlgCommandArgs* args);   // template list selection to path
int TemplateListShow(DlgCommandArgs* args, uint16_t id);   // template list fill (1793, 1794)
// TemplateListSelect: the list's item of the template at the path (none
// for an empty path, or when no item names it) becomes its selection.
void TemplateListSelect(DlgControl* list, HWND window, const char* path);
int FormatFlagField(DlgCommandArgs* args, uint16_t id);   // number-format list shown flag get (1785) and set (1786)
int PrintTitlesApply(DlgCommandArgs* args);   // print titles (1787)
int PrintOrderApply(DlgCommandArgs* args);   // print order (1788)
int CurrencyDigitsShow(DlgCommandArgs* args);   // currency decimal places (1789)
int ViewDefaultsApply(DlgCommandArgs* args);   // view defaults (1790)
int StyleDefaultsApply(DlgCommandArgs* args);   // style defaults (1791)
int ChartFromRange(DlgCommandArgs* args);   // chart from a range (1797)
int DirectoryChoiceApply(DlgCommandArgs* args);   // directory choice (1798)
int CurrencySymbolApply(DlgCommandArgs* args);   // currency symbol (1799)
int CurrencyListPropertySet(DlgCommandArgs* args);   // currency list property (1800)
int DocInfoApply(DlgCommandArgs* args);   // document information store (1795)
int DocInfoShow(DlgCommandArgs* args);   // document information show (1796)
int PointInputFinish(DlgCommandArgs* args);   // ends a pointing input with control 0's text
int SelectModeEnter();   // row-and-column selection mode
int WindowChainActivate();   // brings the frame's kept window to the front
// Tool rows of the tool table, and the Maps tool deferred to message 14.
enum ToolRow : uint16_t { kToolSolver = 0, kToolBacksolver = 1, kToolTutorial = 2, kToolSpell = 3, kToolAuditor = 4,
  kToolVersionManager = 5, kToolMaps = 6, kToolPantheonMenus = 7 };
void MacroChartViewEnd();   // ends a chart view a macro command opened

// ---------------------------------------------------------------- file commands
// The caller mode that ends every file command's arguments.
enum FileCmdMode : uint16_t {
  kFileCmdReturn = 0,       // macro commands and add-ins: failures returned
  kFileCmdInteractive = 1,  // failures shown, undoable
  kFileCmdQuiet = 2,        // no dialogs, failures returned
  kFileCmdAfterDialog = 9,  // the name as it stands, failures shown
};
struct FileDialogResult;

int FileOpenCommand(const char* name, const char* password, uint16_t reservation, uint16_t variant,
                    uint16_t fileType, uint16_t openKind, uint16_t mode);   // host service 681
int FileOpenDialogCommand(DlgCommandArgs* args, uint16_t kind);
int RecentFileOpen(uint16_t commandId);
int FileOpenDatabaseTable(const char* name, uint16_t openKind, int intoSheet, uint16_t mode);
int FilePictureImport(const char* name, uint16_t pictureKind, uint16_t mode);
// FileCombineCommand: a file into the current one at the cell pointer by
// the mode (1 copy, 0 add, 2 subtract; others nothing), whole or the range
// (or range name) of the text; a database table goes into the sheet and a
// picture is imported. Its password, when it needs one and none is given,
// is asked for (refused: 0). 0, 9297 (no name), 9333 (a name longer than
// 156 characters or a password longer than 15) or the combine's message.
int FileCombineCommand(int mode, const char* name, const char* password, const char* rangeText);
// FileCombineChosen: the file the file dialog took into the current file
// (DialogNameText), copied there whole.
int FileCombineChosen();
int FileEmptyTest(const char* name);
int GroupwareTempFileTest(const char* name);
// GroupwareListHas: whether a NUL-separated list of names (the temporary
// attachment list's bytes, `size` of them) holds `name` without regard to case.
int GroupwareListHas(const char* list, int size, const char* name);
void FileNameForRecord(uint16_t openKind, char* buffer, const char* name);
int FileNameIsUntitled(const char* name);
// The import-into-current-file flag of the import commands.
extern uint16_t ImportIntoCurrentFile;

int FileSaveAsCommand(const char* name, uint16_t fileType, const char* password, uint16_t reservation,
                      uint16_t passwordFlag, uint16_t mode, const char* range);   // host service 682
int FileSaveAsDialogCommand(uint16_t kind, DlgCommandArgs* args = nullptr);
int FileBrowseSaveAs(uint16_t kind, DlgCommandArgs* args);
int FileBrowseFill(uint16_t kind, DlgCommandArgs* args);
int FileNameFieldFill(DlgCommandArgs* args);
int FileSaveNamed(DlgCommandArgs* args, int closeFlag);
int FileSaveForClose(const char* name, int16_t file, DlgCommandArgs* args, int closeFlag);
int FileClose(int16_t file, const char* name);
int FilesCloseUnchanged(DlgCommandArgs* args);
int FileCloseNamed(DlgCommandArgs* args);
int FilesCloseAll(DlgCommandArgs* args);   // the dialog command; not the shutdown step of the file layer
int FileCloseCurrent();
int FileExtractCommand(const char* name, uint16_t passwordFlag, const char* password, uint16_t valuesFlag,
                       const char* range, uint16_t existingChoice, uint16_t fileType, uint16_t mode);   // 693
int FileSaveTextByPrint(uint16_t reservation, const char* name, const char* password, uint16_t passwordFlag,
                        uint16_t mode, const char* range);
int FileDatabaseExport(uint16_t reservation, const char* name, uint16_t mode, const char* range, uint16_t fileType);

// The file dialog the file commands run (a test may put a scripted one in
// its place); by default the file layer's dialog.
using FileDialogRunner = int (*)(FileDialogResult* result, uint16_t kind, HWND owner);
extern FileDialogRunner g_fileCommandDialog;
// The probe and load pair of each open variant: [0] variant 0 (before the
// current file), [1] variant 2 (in its place), [2] any other (after it).
struct FileOpenPair {
  int (*probe)(const char* name);
  int (*load)(const char* name, const char* password);
};
extern FileOpenPair g_fileOpenPairs[3];
// The value block of control messages 2080 and 2081.
// It is the edit control's text record with only the stored text given:
// no shown text, then the stored text and its size.
struct DlgValueBlock {
  char* shown;
  uint16_t shownLength;
  char* buffer;
  uint16_t length;
};
