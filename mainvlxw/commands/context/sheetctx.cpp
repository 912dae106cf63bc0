// The worksheet context's message handler: every menu command, icon, key
// command and dialog button of the worksheet window arrives here as a
// context message with a command id. What it does not handle goes to the
// default context handler unchanged.
#include <cstdio>
#include <cstring>
#include <vector>

#include <win/dialogs.h>
#include <win/kernel.h>
#include <win/user.h>

#include "selection.h"
#include "addinhost.h"
#include "addinprop.h"
#include "cellentry.h"
#include "cellwrite.h"
#include "defblock.h"
#include "editfield.h"
#include "chartui.h"
#include "drawtool.h"
#include "command.h"
#include "commands.h"
#include "fillexample.h"
#include "dlgmgr.h"
#include "editcmds.h"
#include "editline.h"
#include "error.h"
#include "exchange.h"
#include "keyboard.h"
#include "filesave.h"
#include "openfile.h"
#include "pathobj.h"
#include "printer.h"
#include "printjob.h"
#include "printmenu.h"
#include "queryui.h"
#include "crosstab.h"
#include "dlgitems.h"
#include "rangedesc.h"
#include "ritext.h"
#include "runloop.h"
#include "settings.h"
#include "sheetdisp.h"
#include "shell.h"
#include "undo.h"
#include "view.h"
#include "viewkeys.h"
#include "viewstate.h"
#include "menus.h"
#include "msgnum.h"
#include "wincontext.h"
#include "windowcmds.h"
#include "wksread.h"

namespace {

// Context messages served here.
enum : uint16_t {
  kMsgRunCommand = 1, kMsgRunMacroText = 2, kMsgDialogCommand = 3, kMsgItemSkip = 4, kMsgEditLine = 7,
  kMsgMenuPopup = 9, kMsgControlNote = 13, kMsgAfterDialog = 14, kMsgRunMacroText17 = 17, kMsgRunMacroText18 = 18,
  kMsgUserInput19 = 19, kMsgUserInput20 = 20, kMsgQuery = 27, kMsgUserInputSet = 28, kMsgTemplateText = 32,
  kMsgIconKey = 33, kMsgRunAt = 34,
};
static_assert(kCtxCommand == 11, "a command id the menus deliver");
constexpr uint16_t kYes = 1, kNo = 2;
constexpr uint16_t kZoomOption = 619, kZoomDefault = 620, kDesignatorZoom = 0x5800;
constexpr uint16_t kDesignatorSelection = 0x6800, kPropertyChartable = 1163;
constexpr int16_t kZoomInLimit = 390, kZoomOutLimit = 35, kZoomStep = 10;
constexpr uint16_t kKeywordWindows = 3998;
constexpr uint16_t kMsgMailMissing = 9590, kMsgSealed = 9361;
constexpr uint16_t kDialogClassQuery = 40;
constexpr uint16_t kFrameEmbedded = 4;

bool g_deferredMap = false;

// Commands that cannot be undone settle a journal an earlier command left
// pending.
void UndoSettle() {
  if (UndoState() == 3) UndoJournalHead();
}

// A tool's answer: 0-3 success, larger a message set in the error record.
int32_t ToolResult(int answer) {
  if (answer > 3) {
    SetErrorMessage(static_cast<uint16_t>(answer), nullptr);
    return kErrorInRecord;
  }
  return 0;
}

int32_t SetAsError(int answer) {
  if (answer == 0) return 0;
  SetErrorMessage(static_cast<uint16_t>(answer), nullptr);
  return kErrorInRecord;
}

int32_t YesNo(int ok) { return ok ? kYes : kNo; }

int16_t FrameOption(uint16_t option, uint16_t designator) {
  int16_t value = 0;
  uint16_t mode = FrameModeWord();
  if (PropertyGet(option, designator, &value, sizeof value, mode, kPropContextSheet) != 0) return 0;
  return value;
}

int32_t Zoom(int direction) {
  int16_t value = FrameOption(kZoomOption, kDesignatorZoom);
  if (direction > 0 && value <= kZoomInLimit) value = static_cast<int16_t>(value + kZoomStep);
  else if (direction < 0 && value >= kZoomOutLimit) value = static_cast<int16_t>(value - kZoomStep);
  else if (direction == 0) value = FrameOption(kZoomDefault, kDesignatorZoom);
  else return 0;
  return DisplayOptionSet(&value, 0, kZoomOption);
}

void WindowsArrange(UINT message, uint16_t text) {
  UndoSettle();
  FrameRecord* f = FrameRec();
  if (f != nullptr && f->mdiClient != 0) SendMessage(f->mdiClient, message, 0, 0);
  if (FrameModeWord() != kFrameEmbedded) RecordMacro("{%m \"%i\"}", 1, kKeywordWindows, text);
}

// Whether the first selected range (or the pointer cell) is one cell.
bool SelectionOneCell(bool* empty) {
  RangeDesc r;
  if (!SelectionFirstRange(&r)) {
    *empty = CellContentClass(CellPointerAddress()) == 0;
    return true;
  }
  const CellAddr start = r.start, end = r.end;
  const bool one = start == end;
  *empty = one && CellContentClass(start) == 0;
  return one;
}

int32_t ChartFromSelection() {
  if (FrameOption(kPropertyChartable, kDesignatorSelection) == 0) return 0;
  CommandEngineState()->recorderFlags |= 2;
  // The worksheet context has no command 601 of its own: with one cell the
  // chart tool takes the data around the cell pointer.
  DrawToolCommand(111);
  return 0;
}

int32_t MapFromSelection(uint32_t p2) {
  if (p2 != 752) return 0;
  if (FrameOption(kPropertyChartable, kDesignatorSelection) != 0) CommandEngineState()->recorderFlags |= 2;
  bool empty = false;
  if (SelectionOneCell(&empty) && empty) {
    CurrentContextCommand(752);
    return 0;
  }
  return ToolResult(ToolInvoke(ToolTableRecord(kToolMaps)));
}

int32_t PantheonAssistant(uint32_t p2) {
  static const char* const kAtoms[] = {"PantFormDlg", "PantRptDlg", "PantCtabDlg", "PantLblDlg"};
  if (p2 >= 756 && p2 <= 759) GlobalAddAtom(kAtoms[p2 - 756]);
  return ToolResult(AddinAttach(ToolTableRecord(kToolPantheonMenus), ProgramDirText));
}

constexpr uint16_t kDrawTools[] = {100, 101, 105, 107, 108, 110, 109, 102, 103, 116, 115};
struct LayerCommand {
  uint16_t id, command, value;
};
// The File menu's own commands. A macro names them by keyword (new file,
// save, close); until menu items can play macro text they run here as
// internal commands, with no arguments given. Their failures are set in the
// error record, so the run loop that ran the menu's definition shows them.
constexpr uint16_t kCmdFileNew = 1811, kCmdFileClose = 1812, kCmdFileSave = 1813, kCmdExit = 1814;
constexpr uint16_t kSaveWorksheet = 1, kReservationAsk = 9;

int32_t NewFileCommand() {
  FileIoStateReset();
  char name[sizeof(PathObj::text)] = "";
  if (int r = FileNameNewDefault(name)) return SetAsError(r);
  return SetAsError(FileNew(name));
}

// File > Close asks before a changed file goes: Yes saves it (under its own
// name, or through the Save As dialog when it has none) and closes it, No
// closes it without saving, Cancel keeps it open. Nothing is written until
// the user has answered. An embedded document only updates its container,
// so it is closed without the question.
constexpr int kTextSaveChangesQuestion = 11528, kTextUntitledFile = 3353, kCloseNameBytes = 157;

int32_t FileCloseCommand() {
  const int16_t current = CurrentFile();
  if (FileIsChanged(current) == 0 || FileIsEmbeddedDoc(current)) {
    FileCloseCurrent();
    return 0;
  }
  char name[kCloseNameBytes] = "";
  if (FileNameText(current, kPartNameExt, 0, name, sizeof name) <= 0) MessageText(kTextUntitledFile, name, sizeof name);
  char format[256] = "", question[256 + kCloseNameBytes], title[129] = "";
  MessageText(kTextSaveChangesQuestion, format, sizeof format);
  // The format is a resource text: the name goes in its first "%s" by hand.
  const char* at = std::strstr(format, "%s");
  if (at != nullptr)
    std::snprintf(question, sizeof question, "%.*s%s%s", static_cast<int>(at - format), format, name, at + 2);
  else
    std::snprintf(question, sizeof question, "%s", format);
  MessageText(msg::kProgramTitle, title, sizeof title);
  FrameRecord* f = FrameRec();
  const HWND owner = f != nullptr ? f->frame : 0;
  switch (ShellMessageBox(owner, question, title, MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDYES: FileCloseCurrent(); break;
    case IDNO: FileClose(current, nullptr); break;
    default: break;
  }
  return 0;
}

// A plain Save: the current file under its own name, or through the Save As
// dialog when it has none yet.
int32_t SaveFileCommand() {
  return SetAsError(FileSaveAsCommand(nullptr, kSaveWorksheet, nullptr, kReservationAsk, 0, kFileCmdReturn, nullptr));
}

// Exit goes the way of the frame's own Close, so that the same questions
// are asked and the orderly exit runs once the command is over.
int32_t ExitCommand() {
  FrameRecord* f = FrameRec();
  if (f != nullptr && f->frame != 0) PostMessage(f->frame, WM_CLOSE, 0, 0);
  return 0;
}

// File > Print and Print Preview: the print settings sheet with its menu,
// and the preview, until the print dialogs take their place.
constexpr uint16_t kCmdFilePrint = 1821, kCmdFilePreview = 1822;
// The Edit menu's Cut and Copy: the selection (or the cell pointer, or
// the drawn objects selected) goes to the clipboard through a queued copy
// job, as the copy command with its mode argument does it; a cut clears
// what it took once the copy is made.
constexpr uint16_t kCmdEditCut = 1815, kCmdEditCopy = 1816, kCmdEditPaste = 1817;
constexpr int32_t kCopyCodeCopy = 0, kCopyCodeCut = 1;
// Edit > Paste takes contents, formats and styles (a cut's source is
// cleared of them); a sealed file takes contents alone.
constexpr uint16_t kPasteLowAll = 31, kPasteHighAll = 7, kPasteLowSealed = 9, kPasteHighSealed = 1;

int32_t ClipboardCommand(int32_t code) {
  UndoSettle();
  EditCommandArgs args;
  args.numberGiven = true;
  args.number = code;
  return SetAsError(CopyCutCommand(kKwCopyMode, &args));
}

int32_t MenuPasteCommand() {
  UndoSettle();
  RangeDesc target;
  const int fellBack = PasteTargetFromSelection(kPasteModeSpecial, &target);
  const bool sealed = FileGetSealFlag(FileBySheet(int(CellAddrSheet(target.start)))) != 0;
  return SetAsError(PasteOperation(&target, kPasteModeSpecial, sealed ? kPasteHighSealed : kPasteHighAll,
                                   sealed ? kPasteLowSealed : kPasteLowAll, fellBack ? 0 : 1, nullptr, nullptr, 0));
}

// Edit > Clear: the contents of every range of the selection (or of the
// cell pointer's cell) go through queued clear jobs, as a cut's clearing
// does; formats and styles stay. A protected or sealed range refuses the
// whole command before anything is cleared.
constexpr uint16_t kCmdEditClear = 1850;
int32_t ClearCommand() {
  UndoSettle();
  std::vector<RangeDesc> ranges(1);
  if (PasteTargetFromSelection(kPasteModePlain, &ranges[0]) == 0) {
    ranges.clear();
    uint16_t cursor = 0;
    RangeDesc r;
    for (int start = 1; SelectionRangeNext(start, &cursor, &r); start = 0) ranges.push_back(r);
  }
  for (const RangeDesc& r : ranges)
    if (int e = ClearFlagsCheck(kClearContents, &r)) return SetAsError(e);
  for (const RangeDesc& r : ranges)
    if (int e = ClearJobQueue(&r, kClearContents, 0)) return SetAsError(e);
  return 0;
}

// Edit > Go To and F5: the engine's go-to prompt in the control panel. The
// characters typed ahead of it (F5 and a few characters before the
// command's turn) were kept for the command: the prompt takes them first,
// then the keys typed after them.
constexpr uint16_t kCmdGoTo = 1823;
constexpr int kKeysKeptMost = 64;

int32_t GoToCommand() {
  UndoSettle();
  char typed[256] = "";
  if (DlgReplayRecord* r = DlgReplayGet(); r != nullptr && r->text != nullptr) {
    std::strncpy(typed, r->text + r->counter, sizeof typed - 1);
    DlgReplaySet(nullptr);
  }
  const uint16_t prompt = CmdNamed(kNodeGoToPrompt);
  if (prompt == 0) return 0;
  EditFieldReset(1);
  EngineNodeSet(prompt);
  // The prompt and the address typed after it stand in the panel's prompt
  // lines, which the character window shows: reached from the menu or F5
  // the window is not up, and it is shown until the engine is back at
  // ready.
  ClassicWindowShow(1);
  if (typed[0] == 0) return 0;
  uint32_t after[kKeysKeptMost];
  int n = 0;
  for (uint32_t k; n < kKeysKeptMost && (k = NextKeyTake()) != 0;) after[n++] = k;
  for (const char* p = typed; *p != 0; ++p) KeyPass(static_cast<uint8_t>(*p), 0);
  for (int i = 0; i < n; ++i) KeyPass(after[i], 0);
  return 0;
}

// The file dialog's button that takes the chosen file into the current
// file: the file is copied whole at the cell pointer.
constexpr uint16_t kCmdCombineChosen = 1851;
int32_t CombineChosenCommand() {
  UndoBeginCommand();
  return SetAsError(FileCombineChosen());
}

// The Window menu's pane commands on the current worksheet window. One
// that is not possible now (a split of a split window, the pointer on the
// top row) sounds the error tone and changes nothing.
constexpr uint16_t kCmdSplitTop = 1840, kCmdSplitSide = 1841, kCmdPerspective = 1842, kCmdOnePane = 1843,
                   kCmdPaneZoom = 1844, kCmdPaneSync = 1845;

int32_t WindowMenuCommand(uint16_t id) {
  UndoBeginCommand();
  int r = 0;
  switch (id) {
    case kCmdSplitTop: r = WindowSplitHorizontal(); break;
    case kCmdSplitSide: r = WindowSplitVertical(); break;
    case kCmdPerspective: r = WindowPerspective(); break;
    case kCmdOnePane: r = WindowSplitClear(); break;
    case kCmdPaneZoom: r = PaneZoomToggle(); break;
    default: r = PaneSyncFlagGet() ? PaneSyncClear() : PaneSyncSet(); break;
  }
  if (r < 0) {
    ErrorBeep();
    return 0;
  }
  return SetAsError(r);
}

constexpr LayerCommand kLayerCommands[] = {{1672, 300, 1}, {1673, 300, 0}, {1674, 301, 1}, {1675, 301, 0},
                                           {1676, 302, 0}, {1677, 304, 1}, {1678, 305, 1}, {1682, 304, 0},
                                           {1683, 305, 0}};

// Answers true when the id is one of the plain commands.
bool PlainCommand(ZCO_TOOLINST* instance, uint16_t id, uint32_t p2, int32_t* result) {
  *result = 0;
  if (id >= 1661 && id <= 1671) {
    DrawToolCommand(kDrawTools[id - 1661]);
    return true;
  }
  for (const LayerCommand& l : kLayerCommands)
    if (l.id == id) {
      DrawLayerCommand(l.command, l.value);
      return true;
    }
  switch (id) {
    case 1501: *result = DefaultContextHandler(instance, kCtxHelp, p2, 0); return true;
    case 1503: WindowsArrange(WM_MDITILE, 7524); return true;
    case 1504: WindowsArrange(WM_MDICASCADE, 7523); return true;
    case 1505:
      // Undo is possible (UndoAvailable answers 0) and the engine is neither
      // ready nor running a command (the menu's command runs here, not at
      // the engine's ready).
      if (UndoAvailable() == 0 && ReadyOrRunningTest() == 0) *result = UndoExecute();
      return true;
    case 1605:
      UndoSettle();
      TranscriptShow(TranscriptShown() ? 0 : 5);
      return true;
    case 1606:
      UndoSettle();
      if (RecorderFlagsGet() & 1) RecorderResume();
      else RecorderPause();
      return true;
    case 1608: *result = ToolResult(ToolInvoke(ToolTableRecord(kToolSolver))); return true;
    case 1609: *result = ToolResult(ToolInvoke(ToolTableRecord(kToolBacksolver))); return true;
    case 1612: *result = ToolResult(ToolInvoke(ToolTableRecord(kToolTutorial))); return true;
    case 1637: UndoSettle(); IconPaletteCommand(); return true;
    case 1640: {
      const int r = QueryMenuCommand(p2);
      if (r != 0) {
        SetErrorMessage(static_cast<uint16_t>(r), nullptr);
        ReportError();
      }
      return true;
    }
    case 1641: *result = ToolResult(ToolInvoke(ToolTableRecord(kToolSpell))); return true;
    case 1642: *result = ToolResult(ToolInvoke(ToolTableRecord(kToolAuditor))); return true;
    case 1660: *result = ChartFromSelection(); return true;
    case 1693: *result = FileOpenDialogCommand(nullptr, 1); return true;
    case 1694: *result = FileSaveAsDialogCommand(6); return true;
    case 1697: *result = ToolResult(ToolInvoke(ToolTableRecord(kToolVersionManager))); return true;
    case 1698: *result = Zoom(1); return true;
    case 1699: *result = Zoom(-1); return true;
    case 1700: *result = Zoom(0); return true;
    case 1701: UndoSettle(); *result = MacroStepToggle(); return true;
    case 1702: UndoSettle(); *result = MacroModeWindowToggle(); return true;
    case 1705: *result = SetAsError(FillByExampleCommand(nullptr)); return true;
    case 1718: *result = FileSaveAsDialogCommand(7); return true;
    case 1751: case 1752: case 1753: case 1756: *result = ViewOptionMacroRun(id); return true;
    case 1757: *result = RecentFileOpen(static_cast<uint16_t>(p2)); return true;
    case 1768: PointingFlagToggle(2); return true;
    case 1775: *result = SelectModeEnter(); return true;
    // The print menu and the job answer how they ended (printed, to a file,
    // nothing to show) and show their own messages: no error is left.
    case kCmdFilePrint: PrintSheetRequest(1, 0); *result = 0; return true;
    case kCmdEditCut: *result = ClipboardCommand(kCopyCodeCut); return true;
    case kCmdEditCopy: *result = ClipboardCommand(kCopyCodeCopy); return true;
    case kCmdEditPaste: *result = MenuPasteCommand(); return true;
    case kCmdEditClear: *result = ClearCommand(); return true;
    case kCmdFilePreview: PrintPreviewCommand(); *result = 0; return true;
    case 1801: *result = WindowChainActivate(); return true;
    case 1804: *result = PantheonAssistant(p2); return true;
    case 1808: *result = MapFromSelection(p2); return true;
    case kCmdFileNew: *result = NewFileCommand(); return true;
    case kCmdFileClose: *result = FileCloseCommand(); return true;
    case kCmdFileSave: *result = SaveFileCommand(); return true;
    case kCmdExit: *result = ExitCommand(); return true;
    case kCmdGoTo: *result = GoToCommand(); return true;
    case kCmdCombineChosen: *result = CombineChosenCommand(); return true;
    case kCmdSplitTop: case kCmdSplitSide: case kCmdPerspective: case kCmdOnePane: case kCmdPaneZoom:
    case kCmdPaneSync: *result = WindowMenuCommand(id); return true;
    default: return false;
  }
}

HWND g_keptContainer = 0;

void KeptContainerToFront() {
  if (g_keptContainer != 0) BringWindowToTop(g_keptContainer);
  g_keptContainer = 0;
}

int32_t Control0TextsApply(DlgCommandArgs* args) {
  char texts[3][514];
  for (int i = 0; i < 3; ++i)
    if (DlgArgText(args, i, texts[i], sizeof texts[i]) < 0) return kErrorInRecord;
  return DialogTextsApply(texts[0], texts[1], texts[2]);
}

int32_t WindowStateSave(DlgCommandArgs* args) {
  (void)args;
  if (!FileIsEmbeddedDoc(CurrentFile())) {
    FrameRecord* f = FrameRec();
    const bool maximised = f != nullptr && f->frame != 0 && IsZoomed(f->frame);
    IniPutString("START UP", "Maximized", maximised ? "1" : "0");
  }
  RangeListFree(DialogKeptSelection());
  return 0;
}

int32_t DialogWindowShow(DlgCommandArgs* args, bool show) {
  if (args == nullptr || args->dialog == nullptr) return 0;
  ShowWindow(args->dialog->window, show ? SW_SHOW : SW_HIDE);
  FrameRecord* f = FrameRec();
  if (f != nullptr && f->frame != 0) UpdateWindow(f->frame);
  return 0;
}

// Answers true when the id is one of the dialog commands.
bool DialogCommand(uint16_t id, DlgCommandArgs* args, int32_t* result) {
  *result = 0;
  if ((id >= 1686 && id <= 1692) || id == 1635 || id == 1638 || id == 1639 || id == 1654 || id == 1655 ||
      id == 1706) {
    *result = QueryDialogStep(args, id);
    return true;
  }
  if (id >= 1707 && id <= 1717) {
    *result = SetAsError(CrosstabDialogCommand(args, id));
    return true;
  }
  if (id >= 1723 && id <= 1726) {
    *result = SelectorDialogCommand(args, id);
    return true;
  }
  switch (id) {
    case 1506:
      if (args != nullptr && args->count > 0 && DlgArgControl(args, 0) != nullptr) {
        EmbeddedDocsClose(CurrentFile(), 1);
        KeptContainerToFront();
      } else {
        EmbeddedDocsUpdate(CurrentFile());
      }
      return true;
    case 1507: EmbeddedDocsUpdate(-1); return true;
    case 1599: *result = PrintSetupStep(args); return true;
    case 1604: *result = MacroCommandLineRun(args); return true;
    case 1607: *result = LinkTextBuild(args); return true;
    case 1610: *result = RangeEntryCheck(args); return true;
    case 1611: RecentFilesRefresh(1); return true;
    case 1612: *result = YesNo(ToolInvoke(ToolTableRecord(kToolTutorial)) <= 3); return true;
    case 1618: case 1619: *result = SearchDialogApply(args, id); return true;
    case 1826: *result = RegressionDialogApply(args); return true;
    case 1827: *result = RegressionDialogReset(args); return true;
    case 1828: *result = MatrixDialogApply(args); return true;
    case 1829: *result = MatrixDialogReset(args); return true;
    case 1831: *result = ParseDialogReset(args); return true;
    case 1832: *result = TransposeDialogApply(args); return true;
    case 1833: *result = RangeNameDialogCreate(args); return true;
    case 1834: *result = RangeNameDialogDelete(args); return true;
    case 1620: *result = Control0TextsApply(args); return true;
    case 1621: *result = FunctionListEdit(args); return true;
    case 1624: *result = DisplaySettingsApply(args); return true;
    case 1627: *result = DialogObjectTest(args); return true;
    case 1630: *result = AddinAttachCommand(args); return true;
    case 1631: *result = ContextTextCommand(args); return true;
    case 1632: ContextCommandNotify(nullptr, 16); return true;
    case 1633: *result = ListItemFind(args); return true;
    case 1634: SearchStateReset(); return true;
    case 1645: *result = MailAvailableBit() ? 0 : SetAsError(kMsgMailMissing); return true;
    case 1646: *result = MailAvailable(args); return true;
    case 1647: UndoSettle(); *result = SetAsError(MailSendFile()); return true;
    case 1648: *result = YesNo(DrawSelectionSimple()); return true;
    case 1679: *result = SelectionPropertySet(kPropPlacement, 0, 0); return true;
    case 1680: *result = SelectionPropertySet(kPropPlacement, 1, 0); return true;
    case 1684: *result = RecentFilesCountSet(args); return true;
    case 1685: *result = GoToTextCommand(args); return true;
    case 1693: *result = YesNo(FileOpenDialogCommand(args, 2) == 0); return true;
    case 1695: case 1696: *result = RangeDialogApply(args, id); return true;
    case 1703: *result = DrawItemListApply(args); return true;
    case 1704: *result = PointInputFinish(args); return true;
    case 1719: *result = FileBrowseSaveAs(6, args); return true;
    case 1720: *result = YesNo(FileBrowseFill(4, args) == 0); return true;
    case 1721: *result = YesNo(FileBrowseFill(8, args) == 0); return true;
    case 1722: *result = YesNo(FileBrowseFill(3, args) == 0); return true;
    case 1776: *result = YesNo(FileBrowseFill(5, args) == 0); return true;
    case 1727: *result = RangeSelectionTest(args); return true;
    case 1729: *result = SetAsError(QueryRangeDialogApply(args)); return true;
    case 1730: *result = DrawSelectionKind(CurrentSheet()); return true;
    case 1731: case 1732: *result = NumberFormatDialogApply(args, id); return true;
    case 1835: *result = NumberFormatDialogShow(args); return true;
    case 1733: case 1734: *result = ProtectRangeApply(args, id); return true;
    case 1735: case 1736: *result = ColumnWidthDialogApply(args, id); return true;
    case 1836: *result = ColumnWidthDialogShow(args); return true;
    case 1737: case 1738: *result = InsertDeleteApply(args, id); return true;
    case 1739: *result = UnitPrefixSplit(args); return true;
    case 1740: *result = UnitPrefixJoin(args); return true;
    case 1741: *result = FillUnitChange(args); return true;
    case 1742: *result = FileNameFieldFill(args); return true;
    case 1743: *result = ZoomValueApply(args); return true;
    case 1744: *result = PageHeaderFooterApply(args); return true;
    case 1745: *result = PrefixCharInsert(args); return true;
    case 1746: *result = ControlsEnable(args); return true;
    case 1747: *result = EditLimitsSet(args); return true;
    case 1748: *result = DialogPlace(args); return true;
    case 1749: case 1750: *result = NamedStyleDialogApply(args, id); return true;
    case 1754: case 1755: *result = FileSealApply(args, id); return true;
    case 1758: *result = PendingCommandFinish(args); return true;
    case 1759: *result = UserAliasSet(args); return true;
    case 1760: *result = FilesCloseUnchanged(args); return true;
    case 1761: *result = FileCloseNamed(args); return true;
    case 1762: *result = YesNo(FilesCloseAll(args) != 0); return true;
    case 1763: *result = YesNo(FileSaveNamed(args, 1) != 0); return true;
    case 1764: *result = YesNo(FileSaveNamed(args, 0) != 0); return true;
    case 1765: *result = ChoiceMacroRun(args); return true;
    case 1766: *result = FileGoToRange(args); return true;
    case 1767: *result = LinkDialogCheck(args); return true;
    case 1769: *result = PageMarginApply(args); return true;
    case 1770: *result = PrintChecksApply(args); return true;
    case 1771: UndoSettle(); return true;
    case 1773: *result = SheetNameApply(args); return true;
    case 1774: *result = SortDialogApply(args); return true;
    case 1824: *result = FillDialogApply(args); return true;
    case 1825: *result = WhatIfDialogApply(args); return true;
    case 1777: *result = TemplateUse(args); return true;
    case 1778: *result = TemplateDescribe(args); return true;
    case 1779: *result = TemplatePick(args); return true;
    case 1780: case 1781: *result = SetAsError(MailDialogCommand(args, id)); return true;
    case 1782: *result = SetAsError(RangeRoutingStart()); return true;
    case 1783: *result = YesNo(MailSelectionTest()); return true;
    case 1784: *result = YesNo(MailStateTest()); return true;
    case 1785: case 1786: *result = FormatFlagField(args, id); return true;
    case 1787: *result = PrintTitlesApply(args); return true;
    case 1788: *result = PrintOrderApply(args); return true;
    case 1789: *result = CurrencyDigitsShow(args); return true;
    case 1790: *result = ViewDefaultsApply(args); return true;
    case 1791: *result = StyleDefaultsApply(args); return true;
    case 1797: *result = ChartFromRange(args); return true;
    case 1798: *result = DirectoryChoiceApply(args); return true;
    case 1799: *result = CurrencySymbolApply(args); return true;
    case 1800: *result = CurrencyListPropertySet(args); return true;
    case 1792: IniPutString("config", "masterset_file", ""); return true;
    case 1793: case 1794: *result = TemplateListShow(args, id); return true;
    case 1795: *result = DocInfoApply(args); return true;
    case 1796: *result = DocInfoShow(args); return true;
    case 1802: *result = DialogWindowShow(args, false); return true;
    case 1803: *result = DialogWindowShow(args, true); return true;
    case 1805: *result = WindowStateSave(args); return true;
    case 1806: KeptContainerToFront(); return true;
    case 1807: RangeListFree(DialogKeptSelection()); return true;
    case 1808: g_deferredMap = true; return true;
    case 1809: *result = FormatChoiceMacroRun(2, args); return true;
    case 1810: *result = FormatChoiceMacroRun(1, args); return true;
    default: return false;
  }
}

void IconKeyCommand(uint16_t id) {
  switch (id) {
    case 1501: KeyPairMacroRun(); break;
    case 1502: DrawToolCommand(106); break;
    case 1503: OptionSetMacroRun(); break;
    case 1504: {
      const uint16_t state = uint16_t(SelectionCommandState(CurrentSheet(), 1));
      if (state & 4) {
        DrawLayerCommand(304, (state & 0x8000) ? 0 : 1);
        UndoBeginCommand();
      } else {
        ErrorBeep();
      }
      break;
    }
    case 1505: DrawLayerOption(200); break;
    case 1506: {
      const int command = MenuCommandAvailable(kPopupDrawing, 587);
      if (command != -1) {
        CurrentContextCommand(static_cast<int16_t>(command));
        break;
      }
      ErrorBeep();
      if (CurrentFileSealed()) ShowErrorWithText(kMsgSealed, nullptr, 0);
      else if (CellPointerProtected() != 0) ShowErrorWithText(kMsgProtected, nullptr, 0);
      break;
    }
    case 1507: DrawLayerOption(202); break;
    case 1508: SelectionPropertySet(kPropPlacement, 0, 0); break;
    case 1509: SelectionPropertySet(kPropPlacement, 1, 0); break;
    case 1510: SelectModeEnter(); break;
    case 1511: {
      const uint16_t state = uint16_t(SelectionCommandState(CurrentSheet(), 1));
      DrawLayerCommand(305, (state & 0x4000) ? 0 : 1);
      UndoBeginCommand();
      break;
    }
    case 1512: IconPaletteSwitch(); break;
    case 1513: SelectionStepKey(6274); break;
    case 1514: SelectionStepKey(6295); break;
    case 1515: EngineKeyPost(13); break;
    case 1516: EngineKeyPost(6296); break;
    case 1517: EngineKeyPost(43); break;
    case 1518: EngineKeyPost(45); break;
    case 1519: EngineKeyPost(6284); CurrentContextCommand(532); break;
    case 1520:
      EditLineInsertSet(1);
      CurrentContextCommand(533);
      EngineKeyPost(6285);
      break;
    case 1521: EngineKeyPost(6285); break;
    case 1522: {
      int32_t ignored = 0;
      PlainCommand(nullptr, 1606, 0, &ignored);
      break;
    }
    case 1523: {
      int32_t ignored = 0;
      PlainCommand(nullptr, 1605, 0, &ignored);
      break;
    }
    case 1524: ChartFromSelection(); break;
    case 1525: CurrentContextCommand(FileIsEmbeddedDoc(CurrentFile()) ? 526 : 525); break;
    case 1526: EngineKeyPost(6282); break;
    case 1527: EngineKeyPost(6283); break;
    case 1528: EngineKeyPost(6286); break;
    case 1529: case 1530: case 1531: case 1532: AlignMacroRun(id); break;
    default: return;
  }
}

bool IsKeyCommand(uint16_t id) { return (id >= 1515 && id <= 1521) || (id >= 1526 && id <= 1528); }

int32_t ItemSkip(ZCO_TOOLINST* instance, uint32_t p1, LPARAM p2) {
  DlgHeader* dialog = reinterpret_cast<DlgHeader*>(p2);
  // The item comes as its reference: p1 is 32 bits wide.
  void* item = FarRefNear(p1);
  const uint16_t number = dialog != nullptr ? dialog->dialogNumber : 0;
  switch (number) {
    case 721: case 722: MailDialogItemFill(item, dialog); return 1;
    case 622: case 738: case 739:
      if (CrosstabDialogControlInit(DlgElementAt(dialog, static_cast<const DlgItemRecord*>(item)->control)) != 0)
        return 1;
      break;
    case 674:
      if (DialogInvokingElement(dialog) != nullptr) return 1;
      break;
    default: break;
  }
  return DefaultContextHandler(instance, kMsgItemSkip, p1, p2);
}

// A picked menu item whose command entry holds the cell of a macro (action
// kind bit 15, the macro menus' items): the macro starts there.
bool MenuItemMacroRun(ZCO_TOOLINST* instance, uint16_t id) {
  WindowContext* c = instance != nullptr ? instance->inEffect : nullptr;
  DlgList* entries = c != nullptr ? MenuDefinitionEntries(c->menuDefinition) : nullptr;
  if (entries == nullptr) return false;
  for (DlgListNode* n = entries->first; n != nullptr; n = n->next) {
    const MenuItemDesc& d = reinterpret_cast<const MenuCommandEntry*>(n)->desc;
    if (d.id != id || (d.flags & kDescPopup) || !(d.flags & kDescOwnAction)) continue;
    const auto* block = static_cast<const MenuActionBlock*>(FarRefNear(d.data));
    if (block == nullptr || !(block->flags & kDescActionAddress)) return false;
    if (const int r = MacroStartAt(block->data)) {
      SetErrorMessage(static_cast<uint16_t>(r), nullptr);
      ReportError();
    }
    return true;
  }
  return false;
}

void MenuPopupPrepare(uint32_t popup, LPARAM p2) {
  const uint16_t* record = reinterpret_cast<const uint16_t*>(p2);
  const HMENU menu = record != nullptr ? static_cast<HMENU>(record[1]) : 0;
  switch (popup) {
    case 500: FileMenuPrepare(menu); break;
    case 501: EditMenuPrepare(menu, 0); break;
    case 502: MenuItemPropertyText(menu); break;
    case 503: GraphMenuPrepare(menu); break;
    case 509: EmbeddedUpdateItemText(menu); break;
    case 507: QueryMenuPrepare(reinterpret_cast<void*>(p2)); break;
    default: break;
  }
}

}  // namespace

int32_t SheetContextHandler(ZCO_TOOLINST* instance, uint16_t message, uint32_t p1, LPARAM p2) {
  int32_t result = 0;
  switch (message) {
    case kMsgRunCommand:
      if (PlainCommand(instance, static_cast<uint16_t>(p1), p2 & 0xFFFF, &result)) return result;
      break;
    case kMsgRunMacroText: case kMsgRunMacroText17: case kMsgRunMacroText18:
      return GlueSheetTextRun(reinterpret_cast<char*>(p2));
    case kMsgDialogCommand:
      if (DialogCommand(static_cast<uint16_t>(p1), reinterpret_cast<DlgCommandArgs*>(p2), &result)) return result;
      break;
    case kMsgItemSkip:
      return ItemSkip(instance, p1, p2);
    case kMsgEditLine:
      return EditLineEntry(reinterpret_cast<EditLineEntryBlock*>(p2));
    case kMsgMenuPopup:
      MenuPopupPrepare(p1, p2);
      return 0;
    case kMsgControlNote: {
      WindowContext* c = instance != nullptr ? instance->inEffect : nullptr;
      DlgControl* current = c != nullptr ? c->currentElement : nullptr;
      if (current != nullptr && current->classNumber == kDialogClassQuery)
        QueryControlNotify(reinterpret_cast<DlgControl*>(p2));
      break;
    }
    case kMsgAfterDialog:
      if (g_deferredMap) {
        g_deferredMap = false;
        return ToolResult(ToolInvoke(ToolTableRecord(kToolMaps)));
      }
      return 0;
    case kMsgUserInput19: case kMsgUserInput20:
      InputModePush(reinterpret_cast<char*>(p2), 1, nullptr, nullptr);
      return 0;
    case kMsgUserInputSet:
      InputModePush(reinterpret_cast<char*>(p2), 0, nullptr, nullptr);
      return 0;
    case kMsgQuery:
      return 1;
    case kMsgTemplateText:
      if (p2 == 1) {
        const char* text = TextById(static_cast<uint16_t>(p1));
        if (text != nullptr) return static_cast<int32_t>(FarRefOf(text));
      }
      break;
    case kMsgIconKey: {
      const uint16_t id = static_cast<uint16_t>(p1);
      if (id < 1501 || id > 1532) return 0;
      IconKeyCommand(id);
      if (IsKeyCommand(id)) {
        EngineExitSet(0);
        UpdateTaskRequest();
      }
      ScheduleTask(0);
      return 0;
    }
    case kMsgRunAt:
      SheetCommandStart(static_cast<int16_t>(p1));
      return 0;
    case kCtxCommand:
      if (MenuItemMacroRun(instance, static_cast<uint16_t>(p1))) return 1;
      break;
    default:
      break;
  }
  return DefaultContextHandler(instance, message, p1, p2);
}
