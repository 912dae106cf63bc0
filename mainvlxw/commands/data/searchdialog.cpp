// The Find (1618) and Replace (1619) dialogs' command: the range (the whole
// current file when its box is checked), the search text, what is searched
// and, for Replace, the replacement and whether every match is replaced.
// The range is read only for the first find of the dialog; the find-again
// flag of the dialog's flag word then says the search goes on from its
// last match.
#include <cstring>

#include "celladdr.h"
#include "commands.h"
#include "dlgmgr.h"
#include "openfile.h"
#include "search.h"
#include "view.h"

namespace {

constexpr uint16_t kCmdReplace = 1619;
constexpr uint16_t kDlgGetCheck = 1024;
constexpr int kWholeFileBox = 0, kRangeField = 1, kSearchField = 2, kFormulasBox = 3, kLabelsBox = 4,
              kReplacementField = 5, kReplaceAllBox = 6;
// The dialog's flag word: bit 0 keeps the range already given (find
// again); bit 4 says a range was given for this search.
constexpr uint16_t kFlagFindAgain = 0x01, kFlagRangeGiven = 0x10;

bool Checked(DlgCommandArgs* args, int n) {
  DlgControl* c = DlgArgControl(args, n);
  if (c == nullptr) return false;
  const HWND owner = args->dialog != nullptr ? args->dialog->window : 0;
  return DlgSend(c, owner, kDlgGetCheck, 0, 0, 0) != 0;
}

// The whole current file as range text, from its first to its last sheet.
void WholeFileText(char* out, int room) {
  const int16_t file = CurrentFile();
  RangeDesc d;
  MakeRangeDesc(&d, MakeCellAddr(0, unsigned(FileFirstSheet(file)), 0),
                MakeCellAddr(kColumnCount - 1, unsigned(FileLastSheet(file)), kRowCount - 1));
  char* cursor = out;
  RangeDescToText(&d, uint16_t(CellAddrSheet(CellPointerAddress())), &cursor, out + room - 1, 1);
  *cursor = 0;
}

}  // namespace

int SearchDialogApply(DlgCommandArgs* args, uint16_t id) {
  if (args == nullptr) return 0;
  const bool replace = id == kCmdReplace;
  uint16_t flags = args->dialog != nullptr ? args->dialog->flagWord : 0;
  char range[kSearchTextBuffer] = "";
  const char* rangeText = nullptr;
  if (!(flags & kFlagFindAgain)) {
    if (Checked(args, kWholeFileBox))
      WholeFileText(range, sizeof range);
    else
      DlgArgText(args, kRangeField, range, sizeof range);
    rangeText = range;
    flags |= kFlagRangeGiven;
  }
  char search[kSearchTextBuffer] = "";
  DlgArgText(args, kSearchField, search, sizeof search);
  uint16_t formulas = Checked(args, kFormulasBox), labels = Checked(args, kLabelsBox);
  if (!formulas && !labels) formulas = labels = 1;
  char replacement[kSearchTextBuffer] = "";
  uint16_t all = 0;
  if (replace) {
    DlgArgText(args, kReplacementField, replacement, sizeof replacement);
    all = Checked(args, kReplaceAllBox);
  }
  int r = SearchReplaceRun(rangeText, search, replace ? replacement : nullptr, formulas, labels, replace, all);
  // The end of the matches keeps the dialog finding again; another failure
  // makes the next find start over.
  if (r == kSearchRunNoMore) {
    r = kSearchRunFailed;
  } else if (r == kSearchRunFailed) {
    flags = uint16_t(flags & ~kFlagRangeGiven);
  } else {
    SelectionListClear();
  }
  if (args->dialog != nullptr) args->dialog->flagWord = flags;
  return r;
}
