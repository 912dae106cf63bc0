// The command stack: one entry per active menu or prompt, level 0 the
// ready root. A command node takes its arguments from the latest entries of
// its argument nodes; popping releases what each entry owns.
#include "cmdstack.h"

#include "argref.h"

#include <win/user.h>

#include <cstring>

#include "editfield.h"
#include "engine_internal.h"
#include "prompt.h"
#include "viewkeys.h"

namespace {

struct Stack {
  CmdStackEntry entries[kCmdStackLevels];
  int count;
  int levelOfKind[kCmdKinds];
  int rangePrompts;
};
Stack s;

// The six cell-entry and editing nodes: the two cell-entry nodes and the
// four edit-line nodes, by their named roles.
constexpr int kSpecialRoles[] = {kNodeCellEntry, kNodeCellEntry2, kNodeEditLine1, kNodeEditLine2,
                                 kNodeEditLine3, kNodeEditLine4};

bool IsSpecialNode(uint16_t node) {
  if (node == 0) return false;
  for (int role : kSpecialRoles)
    if (CmdNamed(role) == node) return true;
  return false;
}

bool IsPromptKind(uint8_t kind) { return kind >= kCmdTextPrompt && kind <= kCmdKeyPrompt; }

void ReleaseText(char* p) {
  if (p != nullptr && p != SharedEditBuffer()) delete[] p;
}

bool HasPanelLine(const CmdStackEntry& e) {
  const uint8_t kind = e.flags & kCmdKindMask;
  if (!IsPromptKind(kind)) return false;
  return (e.flags & kNodePromptFar) || ((e.flags & kNodePromptText) && e.promptText != 2);
}

void PushPromptLine(const CmdStackEntry& e) {
  if (e.flags & kNodePromptFar)
    PanelLinePush(kPanelLineFarText, 0, e.promptString, e.promptLine, e.promptColumn, e.promptWidth,
                  e.specialParent & 1, static_cast<uint8_t>(e.flags & kCmdKindMask));
  else
    PanelLinePush(kPanelLineTextId, e.promptText, nullptr, e.promptLine, e.promptColumn, e.promptWidth,
                  e.specialParent & 1, static_cast<uint8_t>(e.flags & kCmdKindMask));
}

// The prompt lines of the levels below, from level 0 up. A menu's text id
// names its items: a menu level has no prompt line.
void ShowPromptLines(int below) {
  for (int i = 0; i < below; ++i)
    if (HasPanelLine(s.entries[i])) PushPromptLine(s.entries[i]);
}

// A menu takes the panel's lines: the prompt lines below it close until it
// is popped (ShowPromptLines shows them again).
void ClosePromptLines(int below) {
  for (int i = below - 1; i >= 0; --i)
    if (HasPanelLine(s.entries[i])) PanelLinePop();
}

void PopOne() {
  CmdStackEntry& e = s.entries[--s.count];
  const uint8_t kind = e.flags & kCmdKindMask;
  if (e.extraBlock != nullptr && e.argText != nullptr && e.argText != SharedEditBuffer())
    SecureWipe(e.argText, std::strlen(e.argText));  // a password level's answer
  delete[] e.extraBlock;
  ReleaseText(e.argText);
  e.extraBlock = nullptr;
  e.argText = nullptr;
  switch (kind) {
    case kCmdMenu: ShowPromptLines(s.count); break;
    case kCmdRangeListPrompt: CmdArgRelease(e.node); [[fallthrough]];
    case kCmdRangePrompt:
      // The level's use of its answer's reference ends with it.
      if (e.value.ref) RefRetain(e.value.ref, 0);
      e.value.ref = nullptr;
      break;
    case kCmdCollected: CmdTreeFlagsSet(e.node, e.value.collected.flags); break;
    default: break;
  }
  if (HasPanelLine(e)) PanelLinePop();
  for (int k = 0; k < kCmdKinds; ++k)
    if (s.levelOfKind[k] >= s.count) s.levelOfKind[k] = -1;
}

}  // namespace

int CmdStackCount() { return s.count; }
int CmdStackLevel() { return s.count - 1; }
CmdStackEntry* CmdStackAt(int level) { return level >= 0 && level < s.count ? &s.entries[level] : nullptr; }
CmdStackEntry* CmdStackTop() { return CmdStackAt(s.count - 1); }
int CmdStackLevelOfKind(uint8_t kind) { return kind < kCmdKinds ? s.levelOfKind[kind] : -1; }
int CmdStackRangePrompts() { return s.rangePrompts; }
bool CmdStackIsSpecial(int level) {
  const CmdStackEntry* e = CmdStackAt(level);
  return e != nullptr && (e->specialParent & 1);
}

CmdStackEntry* CmdStackFind(uint16_t node) {
  for (int i = s.count - 1; i >= 0; --i)
    if (s.entries[i].node == node) return &s.entries[i];
  return nullptr;
}

void CmdStackArgTextSet(CmdStackEntry* e, char* text) {
  if (e->argText != text) ReleaseText(e->argText);
  e->argText = text;
}

void CmdStackReset() {
  while (s.count > 0) PopOne();
  for (int& l : s.levelOfKind) l = -1;
  s.rangePrompts = 0;
}

int CmdStackPush(const CmdNode* c) {
  for (int i = 0; i < s.count; ++i) {
    if (s.entries[i].node == c->offset) {
      CmdStackPopTo(1, c->offset);
      return 1;
    }
  }
  if (s.count >= kCmdStackLevels) {
    // Deeper than the stack: refused, nothing changes.
    MessageBeep(0);
    return -1;
  }
  const uint8_t kind = CmdKind(*c);
  CmdStackEntry& e = s.entries[s.count];
  e = CmdStackEntry{};
  e.node = c->offset;
  e.flags = c->flags;
  e.promptText = c->promptText;
  e.promptColumn = c->promptColumn;
  e.promptLine = c->promptLine;
  e.promptWidth = c->promptWidth;
  if (c->offset == kCmdRequestNode) e.promptString = RequestPromptText();
  e.specialParent = IsSpecialNode(c->offset) ? 1 : 0;
  if (kind == kCmdMenu) {
    e.value.menu.item = 0;
    e.value.menu.keyRoutine = nullptr;
    ClosePromptLines(s.count);
  } else if (IsPromptKind(kind)) {
    if (kind == kCmdRangePrompt) ++s.rangePrompts;
    if (HasPanelLine(e)) PushPromptLine(e);
  }
  if (kind < kCmdKinds) s.levelOfKind[kind] = s.count;
  ++s.count;
  return 0;
}

int CmdStackPopTo(int keep, uint16_t node) {
  int d = -1;
  for (int i = 0; i < s.count; ++i) {
    if (s.entries[i].node == node) {
      d = i;
      break;
    }
  }
  if (d < 0) return 0;
  const int newCount = keep ? d + 1 : d;
  while (s.count > newCount) PopOne();
  if (s.count == 0) s.rangePrompts = 0;
  if (const CmdStackEntry* top = CmdStackTop(); top && IsPromptKind(top->flags & kCmdKindMask))
    PanelLineRecordSet(top->argText ? top->argText : SharedEditBuffer(), 0, -1);
  return 1;
}

int CmdStackPop(uint16_t node) { return CmdStackPopTo(1, node); }

void CmdStackMarkCollected(uint16_t node, uint16_t savedFlags, CollectRoutine routine) {
  if (s.count >= kCmdStackLevels) {
    MessageBeep(0);
    return;
  }
  CmdStackEntry& e = s.entries[s.count];
  e = CmdStackEntry{};
  e.node = node;
  e.flags = kCmdCollected;
  e.value.collected.flags = savedFlags;
  e.value.collected.routine = routine;
  s.levelOfKind[kCmdCollected] = s.count;
  ++s.count;
}
