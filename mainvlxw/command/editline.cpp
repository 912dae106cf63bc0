// The control panel's edit line: the edit field record that cell entry and
// the prompts share, followed by the shared edit buffer.
#include "cellentry_deps.h"
#include "editfield.h"

namespace {
constexpr uint16_t kModeEdit = 6;
EditField g_panel{};
int Length() { return g_panel.length ? g_panel.length - 1 : 0; }
}  // namespace

EditField* PanelEditField() { return &g_panel; }
char* SharedEditBuffer() { return g_panel.text; }
uint16_t EditFieldFlags() { return g_panel.flags; }
void EditFieldFlagsSet(uint16_t flags) { g_panel.flags = flags; }

void EditFieldEditAt(uint16_t offset) {
  g_panel.flags |= kEfTyping | kEfEditMode;
  g_panel.cursor = static_cast<uint16_t>(offset <= Length() ? offset : Length());
  ModeIndicatorSet(kModeEdit);
}
