// Least forms of the dialog and pointing commands whose
// own routines are not built: each does nothing and answers 0, as the
// command's absence would (no dialog value is applied).
#include "commands.h"
#include "standin.h"

VLX_STANDIN(commands) int LinkTextBuild(DlgCommandArgs*) { return 0; }
VLX_STANDIN(commands) int RangeEntryCheck(DlgCommandArgs*) { return 0; }
VLX_STANDIN(commands) int FunctionListEdit(DlgCommandArgs*) { return 0; }
VLX_STANDIN(commands) int DialogObjectTest(DlgCommandArgs*) { return 0; }
VLX_STANDIN(commands) int ContextTextCommand(DlgCommandArgs*) { return 0; }
VLX_STANDIN(commands) int ListItemFind(DlgCommandArgs*) { return 0; }
VLX_STANDIN(commands) int QueryRangeDialogApply(DlgCommandArgs*) { return 0; }
VLX_STANDIN(commands) int PrefixCharInsert(DlgCommandArgs*) { return 0; }
VLX_STANDIN(commands) int DialogPlace(DlgCommandArgs*) { return 0; }
VLX_STANDIN(commands) int DirectoryChoiceApply(DlgCommandArgs*) { return 0; }
VLX_STANDIN(commands) int PointInputFinish(DlgCommandArgs*) { return 0; }
VLX_STANDIN(commands) int SelectModeEnter() { return 0; }
VLX_STANDIN(commands) int WindowChainActivate() { return 0; }
