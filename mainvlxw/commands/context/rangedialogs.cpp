// The commands of the Range > Transpose and Range > Name dialogs: the typed
// ranges read against the current sheet, then the worksheet command. A
// refusal is shown and keeps the dialog open, so that nothing typed is lost.
#include <cstring>

#include "addinhost.h"
#include "commands.h"
#include "dlgmgr.h"
#include "error.h"
#include "rangecmds.h"
#include "rangedesc.h"
#include "view.h"

namespace {

constexpr int kFieldBytes = 513;
constexpr int kAnswerShown = 1;

int Shown(int message) {
  ShowErrorWithText(static_cast<uint16_t>(message), nullptr, 0);
  return kAnswerShown;
}

int Answer(int e) { return e > 0 ? Shown(e) : 0; }

// The field's text; false when the control is missing.
bool FieldText(DlgCommandArgs* args, int n, char* out) {
  out[0] = '\0';
  return DlgArgText(args, n, out, kFieldBytes) >= 0;
}

int RangeField(DlgCommandArgs* args, int n, RangeDesc* out) {
  char text[kFieldBytes];
  if (!FieldText(args, n, text)) return 0;
  return AddinTextToValue(text, CurrentSheet(), out);
}

}  // namespace

int TransposeDialogApply(DlgCommandArgs* args) {
  RangeDesc source{}, target{};
  if (const int e = RangeField(args, 0, &source)) return Shown(e);
  if (const int e = RangeField(args, 1, &target)) return Shown(e);
  TransposeRangesFlat(&source, &target);
  return Answer(RangeTransposeCmd(&source, &target));
}

int RangeNameDialogCreate(DlgCommandArgs* args) {
  char name[kFieldBytes];
  if (!FieldText(args, 0, name)) return 0;
  RangeDesc range{};
  if (const int e = RangeField(args, 1, &range)) return Shown(e);
  return Answer(RangeNameCreateCmd(name, &range));
}

int RangeNameDialogDelete(DlgCommandArgs* args) {
  char name[kFieldBytes];
  if (!FieldText(args, 0, name)) return 0;
  return Answer(RangeNameUnlinkCmd(name));
}
