// The printer record's first set-up from the settings: the remembered
// default printer, if it is still installed, and the page it prints on.
#include <cstring>
#include <new>
#include <vector>

#include "error.h"
#include "printer.h"
#include "printjob.h"
#include "settings.h"

namespace {

// Fills an empty printer record from the remembered default and derives the page settings from
// that printer. PrinterSetupDefault checks the stored name against the installed list before
// selecting it, then reads the page from the device mode or an information context.
// PrinterListFind runs this set-up on demand when no driver is loaded.
constexpr int kNameBuffer = 80;
constexpr int kListStep = 512;
constexpr int kListLimit = 65536;
constexpr uint16_t kMsgNoPrinter = 9615;
constexpr uint16_t kHelpNoPrinter = 7962;

// The name without its port part: cut at the second-last blank.
void cutPortPart(char* name) {
  // "Printer A on LPT1:" becomes "Printer A"; a name with fewer than two blanks stays whole.
  char* last = nullptr;
  char* secondLast = nullptr;
  for (char* p = name; *p; ++p)
    if (*p == ' ') {
      secondLast = last;
      last = p;
    }
  if (secondLast) *secondLast = 0;
}

// The installed printers, in a buffer grown in 512-byte steps until the
// list no longer grows with it.
bool printerListRead(std::vector<char>& list) {
  int previous = -1;
  for (int size = kListStep;; size += kListStep) {
    try {
      // The extra zero byte ends the list even if the buffer is filled completely.
      list.assign(size_t(size) + 1, 0);
    } catch (const std::bad_alloc&) {
      list.clear();
      return false;
    }
    const int r = PrinterListGet(list.data(), size);
    if (r <= 0) {
      list.assign(1, 0);
      return true;
    }
    // The same result for two sizes means the larger buffer brought nothing new.
    if (r == previous || size >= kListLimit) return true;
    previous = r;
  }
}

}  // namespace

int PrinterSetupDefault(PrinterRecord* printer) {
  if (!printer) return 0;
  if (!printer->printerText[0]) {
    char name[kNameBuffer] = "";
    const int r = IniGetString("Printer", "DefaultPrt", "", name, sizeof name);
    if (r != 0 && r != 14 && name[0]) {
      char cut[kNameBuffer];
      std::memcpy(cut, name, sizeof cut);
      cutPortPart(cut);
      std::vector<char> list;
      if (!printerListRead(list)) return 1;
      bool found = false;
      for (const char* s = list.data(); s < list.data() + list.size() && *s; s += std::strlen(s) + 1) {
        char entry[kPrinterSpecSize];
        std::strncpy(entry, s, sizeof entry - 1);
        entry[sizeof entry - 1] = 0;
        // Entries are compared both whole and without their port part, since the list may hold
        // either form.
        if (!std::strcmp(entry, cut)) found = true;
        cutPortPart(entry);
        if (!std::strcmp(entry, cut)) found = true;
        if (found) break;
      }
      // A missing printer still returns 1; 0 is kept for a null record or a failed information
      // context.
      if (!found) return 1;
      if (PrinterSelect(name) < 0) return 1;
    } else {
      return 1;
    }
  }
  if (!printer->printerText[0] || printer->setupKind == kSetupNone) return 1;
  PageSettings* page = CurrentPageSettings();
  if (!page) return 1;
  if (printer->setupKind == kSetupExtDeviceMode) {
    if (printer->devMode) PaperMatch(printer->devMode, page);
    PageFromDevMode(page);
    return 1;
  }
  HDC ic = PrinterInfoContext(page);
  if (!ic) {
    ShowErrorWithHelp(kMsgNoPrinter, nullptr, 0, kHelpNoPrinter);
    return 0;
  }
  PageFromOldDriver(ic, page);
  return 1;
}

int PrinterListFind(uint32_t attribute, void* out) {
  if (!out) return -1;
  const int ready = PrinterListPrepare();
  if (ready < 0) {
    // With negative readiness the call succeeds and reports index -1 in two bytes, even when the
    // printer text was asked for.
    const int16_t none = -1;
    std::memcpy(out, &none, sizeof none);
    return 0;
  }
  if (ready == 0) return -1;
  PrinterRecord& r = Printer();
  if (attribute == kAttrPrinterSpec) {
    if (!PrinterDriverModule()) PrinterSetupDefault(&r);
    // The caller's buffer must hold the whole printerText here, but just two bytes for the index.
    std::memcpy(out, r.printerText, sizeof r.printerText);
    return 0;
  }
  const int16_t index = int16_t(PrinterListIndexOf(r.printerText));
  std::memcpy(out, &index, sizeof index);
  return 0;
}
