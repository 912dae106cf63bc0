// The drivers' dialogs: the set-up of a device mode (paper, orientation,
// copies, source) and the output file name that "FILE:" asks for.
#include <win/dialogs.h>
#include <win/resource.h>
#include <win/kernel.h>
#include <win/user.h>

#include <cstdlib>
#include <cstring>

#include "driver.h"
#include "printer_ids.h"

namespace prndrv {
namespace {

// The dialogs are modal and one at a time: their state is the running one's.
struct SetupState {
  const Personality* p;
  const char* device;
  const char* port;
  // Points to the working copy in SetupDialog, not to the caller's block.
  DEVMODE* dm;
} g_setup;

// Where FileProc puts the accepted name: a local string of AskFileName, set only while its dialog
// runs.
std::string* g_fileName = nullptr;

// A null or dead window handle is replaced by the active window of the program.
HWND ownerOf(HWND owner) { return owner && IsWindow(owner) ? owner : GetActiveWindow(); }

// SetupProc turns the selected row back into an item by its index, so rows must stay in the order
// they were added; a sorting combo box would break that. If current is not among the items,
// nothing is selected here.
void comboFill(HWND dlg, int id, const std::vector<std::pair<int16_t, std::string>>& items, int16_t current) {
  for (size_t i = 0; i < items.size(); ++i) {
    SendDlgItemMessage(dlg, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(items[i].second.c_str()));
    if (items[i].first == current) SendDlgItemMessage(dlg, id, CB_SETCURSEL, WPARAM(i), 0);
  }
}

// Called once to fill the box and again on OK to read it. Both lists match because the working
// block, which decides on the user entry, does not change in between.
std::vector<std::pair<int16_t, std::string>> paperItems(const SetupState& s) {
  std::vector<std::pair<int16_t, std::string>> v;
  for (const Paper& paper : Papers())
    // A user size is offered only when the block already holds one: the
    // dialog has no fields for its measures.
    if (paper.number != DMPAPER_USER || s.dm->dmPaperSize == DMPAPER_USER)
      v.emplace_back(paper.number, Text(*s.p, paper.nameId));
  return v;
}

std::vector<std::pair<int16_t, std::string>> binItems(const SetupState& s) {
  std::vector<std::pair<int16_t, std::string>> v;
  for (const Bin& b : s.p->bins) v.emplace_back(b.number, Text(*s.p, b.nameId));
  return v;
}

BOOL SetupProc(HWND dlg, UINT msg, WPARAM wp, LPARAM) {
  SetupState& s = g_setup;
  switch (msg) {
    case WM_INITDIALOG: {
      std::string title = s.device ? s.device : "";
      if (s.port && *s.port) title += Text(*s.p, IDS_SETUP_ON) + s.port;
      SetDlgItemText(dlg, IDC_DEVICE, title.c_str());
      comboFill(dlg, IDC_PAPER, paperItems(s), s.dm->dmPaperSize);
      comboFill(dlg, IDC_SOURCE, binItems(s), s.dm->dmDefaultSource);
      CheckRadioButton(dlg, IDC_PORTRAIT, IDC_LANDSCAPE,
                       s.dm->dmOrientation == DMORIENT_LANDSCAPE ? IDC_LANDSCAPE : IDC_PORTRAIT);
      SetDlgItemInt(dlg, IDC_COPIES, UINT(s.dm->dmCopies), FALSE);
      return TRUE;
    }
    case WM_COMMAND:
      if (wp == IDOK) {
        BOOL ok = FALSE;
        // Read as an unsigned number, so an empty field, letters or a minus sign leave ok false
        // and the dialog stays open.
        const UINT copies = GetDlgItemInt(dlg, IDC_COPIES, &ok, FALSE);
        if (!ok || copies < 1 || copies > UINT(s.p->maxCopies)) {
          // Asked again: a number the device cannot make is not taken.
          MessageBeep(0);
          SetFocus(GetDlgItem(dlg, IDC_COPIES));
          return TRUE;
        }
        // Starting from the working block keeps what the dialog does not show, such as scale and
        // resolution.
        DEVMODE d = *s.dm;
        d.dmCopies = int16_t(copies);
        d.dmOrientation = IsDlgButtonChecked(dlg, IDC_LANDSCAPE) ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
        const LRESULT paper = SendDlgItemMessage(dlg, IDC_PAPER, CB_GETCURSEL, 0, 0);
        const auto papers = paperItems(s);
        // With no row selected the index is negative, and the paper stays as it was.
        if (paper >= 0 && size_t(paper) < papers.size()) {
          d.dmPaperSize = papers[size_t(paper)].first;
          // DevModeMerge takes a nonzero length or width as a user size, so measures left over
          // here would override the listed paper just chosen.
          if (d.dmPaperSize != DMPAPER_USER) d.dmPaperLength = d.dmPaperWidth = 0;
        }
        const LRESULT bin = SendDlgItemMessage(dlg, IDC_SOURCE, CB_GETCURSEL, 0, 0);
        const auto bins = binItems(s);
        if (bin >= 0 && size_t(bin) < bins.size()) d.dmDefaultSource = bins[size_t(bin)].first;
        // The choices go through the checks every block from outside meets.
        DEVMODE merged = *s.dm;
        // On a refusal the dialog stays open and the working block is unchanged, so the user can
        // choose again.
        if (!DevModeMerge(*s.p, &d, sizeof d, merged)) {
          MessageBeep(0);
          return TRUE;
        }
        *s.dm = merged;
        EndDialog(dlg, IDOK);
        return TRUE;
      }
      if (wp == IDCANCEL) {
        EndDialog(dlg, IDCANCEL);
        return TRUE;
      }
      return FALSE;
    default:
      return FALSE;
  }
}

BOOL FileProc(HWND dlg, UINT msg, WPARAM wp, LPARAM) {
  switch (msg) {
    case WM_INITDIALOG:
      // The limit stays below the 160 bytes of the buffer that reads the name, with room for the
      // closing zero.
      SendDlgItemMessage(dlg, IDC_FILENAME, EM_LIMITTEXT, 156, 0);
      return TRUE;
    case WM_COMMAND:
      if (wp == IDOK) {
        char name[160] = "";
        GetDlgItemText(dlg, IDC_FILENAME, name, sizeof name);
        // Spaces at both ends are dropped and inner ones kept: " a b.prn " becomes "a b.prn". A
        // name of spaces alone is refused like an empty one.
        std::string n = name;
        while (!n.empty() && n.back() == ' ') n.pop_back();
        while (!n.empty() && n.front() == ' ') n.erase(n.begin());
        if (n.empty()) {
          MessageBeep(0);
          return TRUE;
        }
        if (g_fileName) *g_fileName = n;
        EndDialog(dlg, IDOK);
        return TRUE;
      }
      if (wp == IDCANCEL) {
        EndDialog(dlg, IDCANCEL);
        return TRUE;
      }
      return FALSE;
    default:
      return FALSE;
  }
}

}  // namespace

// dm changes only on IDOK. The answer is IDOK, IDCANCEL or -1, the last also when the module is
// not loaded or the dialog could not be shown.
int SetupDialog(const Personality& p, HWND owner, const char* device, const char* port, DEVMODE& dm) {
  HMODULE m = GetModuleHandle(p.module);
  if (!m) return -1;
  DEVMODE work = dm;
  // The previous state is put back afterwards, so a set-up dialog that was already running finds
  // its own pointers again.
  const SetupState outer = g_setup;
  g_setup = SetupState{&p, device, port, &work};
  const int r = DialogBoxParam(m, MAKEINTRESOURCE(IDD_SETUP), ownerOf(owner), SetupProc, 0);
  g_setup = outer;
  if (r == IDOK) dm = work;
  return r == IDOK || r == IDCANCEL ? r : -1;
}

// An empty result means that no name was given: the dialog was cancelled or could not run.
// FileProc accepts no empty name, so the two cannot be confused.
std::string AskFileName(const Personality& p) {
  HMODULE m = GetModuleHandle(p.module);
  if (!m) return "";
  std::string name;
  std::string* outer = g_fileName;
  g_fileName = &name;
  const int r = DialogBoxParam(m, MAKEINTRESOURCE(IDD_PRINTFILE), ownerOf(0), FileProc, 0);
  // Restored before name goes out of use, so g_fileName never keeps pointing to a string that has
  // ended.
  g_fileName = outer;
  return r == IDOK ? name : "";
}

}  // namespace prndrv
