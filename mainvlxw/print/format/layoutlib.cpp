// Layout libraries: a file's page layout (and its fonts) saved to a library
// file and retrieved from one; and the question whether a file is replaced.
#include "layoutlib.h"

#include <cstdio>
#include <cstring>

#include "allfile.h"
#include "dispsvc.h"
#include "error.h"
#include "fmtfont.h"
#include "fmtmenu.h"
#include "fmtstate.h"
#include "fmtstream.h"
#include "fmtutil.h"
#include "panelmenu.h"
#include "sidefile.h"
#include "workdir.h"

namespace {

constexpr uint16_t kTextLayoutDefault = 3433;
constexpr uint16_t kTextReplaceCancel = 3690, kTextReplace = 3692;

void showMessage(uint16_t message) {
  SetError(int16_t(message));
  ReportError();
}

const char* text(uint16_t n) {
  const char* t = FormatTextById(n);
  return t ? t : "";
}

}  // namespace

// Opening the name for reading is the test for an existing file; a null name or a failed open
// answers 0 without asking. The handle is closed before the menu runs, so it is not held while the
// user decides.
int FileReplaceConfirm(const char* name) {
  const int h = name ? DosFileOpen(name, kFmtOpenRead) : -1;
  if (h < 0) return 0;
  DosFileClose(h);
  // Each item answers its argument: leave the command, or replace.
  const PanelMenuItem items[] = {
      {text(kTextReplaceCancel), text(uint16_t(kTextReplaceCancel + 1)), nullptr, uint32_t(uint16_t(kFmtMenuLeave))},
      {text(kTextReplace), text(uint16_t(kTextReplace + 1)), nullptr, 0},
      {nullptr, nullptr, nullptr, 0}};
  // The second item's argument is 0, so 0 means replace. Every other result, whether the first
  // item's argument or another code from the menu, becomes kFmtMenuLeave, and callers test for
  // that one value.
  const int r = PanelMenuRun(items);
  return r == 0 ? 0 : kFmtMenuLeave;
}

// The direction comes from kind, where 2 means retrieve; retrieveFlag picks fonts or layout and
// the default name that goes with it. With how at 0 the default file is written without a prompt
// or a replace question.
int LayoutLibrarySave(int retrieveFlag, int how, int kind) {
  if (!CurrentFormatSet) return 0;
  const bool retrieve = kind == 2;
  char path[kFontFilePathMax] = "";
  for (;;) {
    bool asked = false;
    if (how == 0) {
      DirGetDefault(path);
      PathAddSeparator(path, sizeof path);
      WysStrCat(path, text(uint16_t(kTextLayoutDefault - (retrieveFlag ? 1 : 0))), sizeof path);
    } else {
      FontFilePrompt request{};
      request.kind = kFilePromptKind;
      request.promptKind = retrieve ? kFontPromptRetrieve : kFontPromptSave;
      request.textNumber = retrieve ? kFontPromptTextRetrieve : kFontPromptTextSave;
      if (FormatPromptRequest(reinterpret_cast<uint8_t*>(&request)) != 0) return kFmtMenuAgain;
      request.answer[sizeof request.answer - 1] = 0;
      std::memcpy(path, request.answer, sizeof path);
      asked = true;
      if (retrieve) {
        if (FormatFileOpen(path, kFmtOpenRead)) {
          showMessage(kMsgLayoutNotRead);
          return kMsgLayoutNotRead;
        }
        // The layout is taken whole, its options as they were kept.
        const int r = FormatSideFileRead(kSideGroupPage);
        // The file is closed before the result is tested, so a failed read does not leave it open.
        FormatFileClose(0);
        if (r) {
          showMessage(kMsgLayoutNotRead);
          return kMsgLayoutNotRead;
        }
        FontCacheReset();
        DisplayRefreshRequest();
        return 0;
      }
      const int replace = FileReplaceConfirm(path);
      if (replace == kFmtMenuLeave) return kFmtMenuLeave;
      if (replace != 0) continue;
    }
    // A prompted save with retrieveFlag 0 gives kLayoutLayout | kLayoutPrintRange; the default
    // save leaves the print range bit out.
    const int mode = (retrieveFlag ? kLayoutFonts : kLayoutLayout) | (asked ? kLayoutPrintRange : 0);
    if (LayoutFileWrite(path, mode)) {
      showMessage(kMsgLayoutNotWritten);
      return kMsgLayoutNotWritten;
    }
    return 0;
  }
}
