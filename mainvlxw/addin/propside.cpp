/*
 * Thin forwarders to the directory and control-panel layers that turn missing text into empty text
 * and flag bits into 0 or 1, so callers need none of those layers' headers.
 */
#include "propside.h"

#include <cstring>

#include "displayer.h"
#include "panel.h"
#include "workdir.h"

void PropDirDefault(char* out, size_t size) {
  if (out == nullptr || size == 0) return;
  char text[kDirSlotBytes + 1] = {};
  DirGetDefault(text);
  text[kDirSlotBytes] = '\0';
  // One byte is kept for the terminator: a size of 4 passes at most 3 characters.
  const size_t n = strnlen(text, size - 1);
  std::memcpy(out, text, n);
  out[n] = '\0';
}

const char* PropDirWorking() {
  const char* t = WorkingDirText();
  return t != nullptr ? t : "";
}

int PropDirSet(const char* text) {
  if (text == nullptr || *text == '\0') {
    const char* startup = StartupDirText();
    return DirSet(startup != nullptr ? startup : "", 'M');
  }
  return DirSet(text, 'M');
}

int PropPanelShown() { return (PanelFlags() & kPanelShown) != 0 ? 1 : 0; }

void PropPanelShow(int show) { ControlPanelShow(show != 0 ? 1 : 0); }
