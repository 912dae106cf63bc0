// The control panel's edit line: the edit field record that cell entry and
// the prompts share, followed by the shared edit buffer.
#include "cellentry_deps.h"
#include "editfield.h"

namespace {
constexpr uint16_t kModeEdit = 6;
EditField g_panel{};
uint16_t g_nodeHelp = 0xFFFF;  // none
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

// The help topic the current node (or the cell entry) announced.
void HelpContextSet(uint16_t topic) { g_nodeHelp = topic; }
uint16_t HelpContextNode() { return g_nodeHelp; }
void PromptHelpWordSet(uint16_t topic) { HelpContextSet(topic); }
