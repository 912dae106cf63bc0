// The print settings record of a file and its undoable setters.
#include "printset.h"

#include <cstring>

#include "changemap.h"
#include "chartsvc.h"
#include "msgnum.h"
#include "openfile.h"
#include "printmenu.h"
#include "settings.h"
#include "slots.h"
#include "undo.h"
#include "view.h"

namespace {
constexpr uint8_t kDefaultOptions[kPrintOptionCount] = {0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1};
constexpr uint16_t kPageWord4 = 66, kPageWord5 = 76;
constexpr uint8_t kTagPrintRecord = 61;
constexpr uint16_t kMarkFirstSheet = 0, kMarkCurrentSheet = 1, kMarkNothing = 2;
constexpr uint16_t kTextBlockMax = 0xFFFE;

constexpr PrintDefaults kBuiltInDefaults = {4, 76, 2, 2, 66, 0, 0, 0};

PrintSettings* g_current = nullptr;
PrintDefaults g_defaults = kBuiltInDefaults;
PrintWorking g_working = {};

bool Recorded(int r) { return r == 0 || r == msg::kUndoOff; }

char* TextOf(FarPtr f) { return static_cast<char*>(PoolNear(f)); }

// The text fields sit in packed records (and those in pool blocks), so they
// are read and written by copy, never through an aligned load.
FarPtr FieldGet(const FarPtr* field) {
  FarPtr f;
  std::memcpy(&f, field, sizeof f);
  return f;
}
void FieldPut(FarPtr* field, FarPtr f) { std::memcpy(field, &f, sizeof f); }

// The replay applies to the record of the file that was current when the
// change was made: its entry is replayed first.
PrintSettings* ReplayTarget() {
  if (auto* p = static_cast<PrintSettings*>(FileGetPrintSettings(CurrentSettingsFile()))) return p;
  return g_current;
}

// A text field restored: the text in the field now goes unless it is the
// one coming back.
void TextRestore(FarPtr* field, FarPtr old) {
  if (FieldGet(field) != old) StrFree(TextOf(FieldGet(field)));
  FieldPut(field, old);
}

// One setter's common part: the mark, the undo record, then the store.
template <typename Record, typename Store>
int Setter(const Record& undo, Store store) {
  SettingsMarkChanged();
  if (g_current == nullptr) return 0;
  const int r = PrintUndoSave(&undo, sizeof undo);
  if (r != 0) return r;
  store(*g_current);
  return 0;
}
}  // namespace

PrintWorking& PrintWorkingValues() { return g_working; }
PrintSettings* CurrentPrintSettings() { return g_current; }
void CurrentPrintSettingsSet(PrintSettings* record) { g_current = record; }
PrintDefaults* PrintDefaultsAddress() { return &g_defaults; }

void PrintSettingsForget() {
  g_current = nullptr;
  g_defaults = kBuiltInDefaults;
  g_working = {};
}

char* PrintTextOf(const PrintSettings* p, int n) {
  if (p == nullptr || n < 0 || n >= kPrintTextCount) return nullptr;
  return TextOf(p->texts[n]);
}

void SettingsMarkChanged() {
  switch (g_working.markMode) {
    case kMarkCurrentSheet: SheetMarkChanged(CurrentSheet()); break;
    case kMarkFirstSheet: SheetMarkChanged(FileFirstSheet(CurrentSettingsFile())); break;
    default: break;
  }
}

int UndoSaveCurrentFile() {
  // The program keeps no near data area for the journal: the word is
  // recorded by its address.
  const int r = UndoSaveFar(CurrentSettingsFileAddress(), sizeof(int16_t));
  return Recorded(r) ? 0 : r;
}

int PrintUndoSave(const void* record, uint16_t size) {
  int r = UndoSaveBlock(kUndoKindPrintSettings, record, size);
  if (!Recorded(r)) return r;
  return UndoSaveCurrentFile();
}

int PrintPageLengthSetUndo() {
  if (g_current == nullptr) return Setter(PrintUndoLength{}, [](PrintSettings&) {});
  const uint16_t v = g_working.pending;
  return Setter(PrintUndoLength{kPrintUndoLength, g_current->pageLength}, [v](PrintSettings& p) { p.pageLength = v; });
}

int PrintMarginSetUndo() {
  const uint16_t n = g_working.fieldIndex, v = g_working.pending;
  // Only the six page words are margins and page values.
  if (n >= kPrintPageWordCount) return 0;
  if (g_current == nullptr) return Setter(PrintUndoWord{}, [](PrintSettings&) {});
  return Setter(PrintUndoWord{kPrintUndoMargin, uint8_t(n), g_current->pageWords[n]},
                [n, v](PrintSettings& p) { p.pageWords[n] = v; });
}

int PrintOptionSetUndo(int n, uint8_t value) {
  if (n < 0 || n >= kPrintOptionCount) return 0;
  if (g_current == nullptr) return Setter(PrintUndoOption{}, [](PrintSettings&) {});
  return Setter(PrintUndoOption{kPrintUndoOption, uint8_t(n), g_current->options[n]},
                [n, value](PrintSettings& p) { p.options[n] = value; });
}

int PrintOption4Set() { return PrintOptionSetUndo(4, uint8_t(g_working.selector)); }
int PrintOption3Set() { return PrintOptionSetUndo(3, g_working.selector == 0 ? 1 : 0); }

int PrintTextUndo(int n) {
  if (g_current == nullptr || n < 0 || n >= kPrintTextCount) return 0;
  const PrintUndoText u{kPrintUndoText, uint8_t(n), g_current->texts[n]};
  return PrintUndoSave(&u, sizeof u);
}

int SetupStringValid(const char* text) {
  if (text == nullptr) return 1;
  for (const char* p = std::strchr(text, '\\'); p != nullptr; p = std::strchr(p + 1, '\\')) {
    for (int k = 1; k <= 3; ++k)
      if (p[k] < '0' || p[k] > '9') return 0;
  }
  return 1;
}

int SetupStringCheckUndo(const char* text, int where) {
  if (!SetupStringValid(text)) return kMsgSetupStringBad;
  if (where == 1 && g_current == nullptr) return 0;
  const PrintUndoText u{kPrintUndoSetup, uint8_t(where == 1 ? 1 : 0),
                        where == 1 ? g_current->texts[kPrintTextSetup] : g_defaults.setup};
  return PrintUndoSave(&u, sizeof u);
}

int StrFieldSet(FarPtr* field, const char* text) {
  char* copy = nullptr;
  if (text != nullptr && *text != 0) {
    if (std::strlen(text) >= kTextBlockMax) return msg::kOutOfMemory;
    copy = SlotDupBlock(text, kSlotTextField);
    if (copy == nullptr) return msg::kOutOfMemory;
  }
  StrFree(TextOf(FieldGet(field)));
  FieldPut(field, PoolFarOf(copy));
  return 0;
}

void StrFieldFree(FarPtr* field) {
  StrFree(TextOf(FieldGet(field)));
  FieldPut(field, 0);
}

int StrFieldClear(FarPtr* field) {
  char* text = TextOf(FieldGet(field));
  if (text == nullptr) return 0;
  const int r = UndoDeferFree(text, uint16_t(std::strlen(text) + 1));
  if (r == 0) FieldPut(field, 0);
  return r;
}

int PrintTextSet(const char* text) {
  if (g_working.selector >= kPrintTextSetup) {
    SettingsMarkChanged();
    if (g_current == nullptr) return SetupStringValid(text) ? 0 : kMsgSetupStringBad;
    if (!SetupStringValid(text)) return kMsgSetupStringBad;
    // The copy is made first, so that a text that cannot be copied leaves
    // the old one in place and nothing recorded.
    FarPtr copy = 0;
    if (int r = StrFieldSet(&copy, text)) return r;
    int r = SetupStringCheckUndo(text, 1);
    if (r == 0) r = StrFieldClear(&g_current->texts[kPrintTextSetup]);
    if (r != 0) {
      StrFieldFree(&copy);
      return r;
    }
    g_current->texts[kPrintTextSetup] = copy;
    return 0;
  }
  const int n = g_working.selector;
  if (g_current == nullptr) return 0;
  if (int r = PrintTextUndo(n)) return r;
  // The page texts' hidden names: the header and footer slots of the file's
  // own settings.
  const char hidden[6] = {char(25), char(1), 'R', char(78 + n), 'P', 0};
  return PrintPageTextSet(text, hidden, &g_current->texts[n]);
}

uint16_t PrintFieldIndexSelect() {
  g_working.fieldIndex = uint16_t(5 + (g_working.selector & 3));
  return g_working.fieldIndex;
}

int PrintSettingsApply() {
  const uint16_t mode = g_working.markMode, selector = g_working.selector, field = g_working.fieldIndex;
  g_working.markMode = kMarkNothing;
  int r = 0;
  g_working.pending = g_defaults.pageLength;
  r = PrintPageLengthSetUndo();
  if (r == 0) {
    g_working.selector = g_defaults.option4;
    r = PrintOption4Set();
  }
  if (r == 0) {
    g_working.selector = g_defaults.option3Switch == 0 ? 1 : 0;
    r = PrintOption3Set();
  }
  const uint16_t margins[4] = {g_defaults.left, g_defaults.right, g_defaults.top, g_defaults.bottom};
  for (uint16_t i = 0; i < 4 && r == 0; ++i) {
    g_working.fieldIndex = i;
    g_working.pending = margins[i];
    r = PrintMarginSetUndo();
  }
  if (r == 0) r = UndoSaveCurrentFile();
  if (r == 0) {
    g_working.selector = kPrintTextSetup;
    r = PrintTextSet(TextOf(g_defaults.setup));
  }
  g_working.selector = selector;
  g_working.fieldIndex = field;
  g_working.markMode = mode;
  return r;
}

int PrintRecordCreate(int16_t file) {
  auto* p = static_cast<PrintSettings*>(SlotAlloc(kTagPrintRecord, sizeof(PrintSettings), kSlotPrintRecord));
  if (p == nullptr) return msg::kOutOfMemory;
  std::memset(p, 0, sizeof *p);
  p->made = 1;
  std::memcpy(p->options, kDefaultOptions, sizeof kDefaultOptions);
  p->pageWords[4] = kPageWord4;
  p->pageWords[5] = kPageWord5;
  const int r = FilePrintRecordAttach(file, p);
  GraphSetCurrentFile(file);
  if (r != 0) return r;
  return PrintSettingsApply();
}

int PrintSettingsUndoReplay(void* data, uint16_t size) {
  PrintSettings* p = ReplayTarget();
  // The change is undone in the file it was made in, and that file's
  // settings become current again: otherwise the next setter would change
  // one file's record while its undo entry names the other file.
  if (p != nullptr && p != g_current) GraphSetCurrentFile(CurrentSettingsFile());
  const auto* b = static_cast<const uint8_t*>(data);
  if (size < 1) return 0;
  switch (b[0]) {
    case kPrintUndoOption: {
      PrintUndoOption u;
      if (size < sizeof u || p == nullptr) return 0;
      std::memcpy(&u, data, sizeof u);
      if (u.index < kPrintOptionCount) p->options[u.index] = u.old;
      return 0;
    }
    case kPrintUndoMargin:
    case kPrintUndoPageWord: {
      PrintUndoWord u;
      if (size < sizeof u || p == nullptr) return 0;
      std::memcpy(&u, data, sizeof u);
      if (u.index < kPrintPageWordCount) p->pageWords[u.index] = u.old;
      return 0;
    }
    case kPrintUndoLength: {
      PrintUndoLength u;
      if (size < sizeof u || p == nullptr) return 0;
      std::memcpy(&u, data, sizeof u);
      p->pageLength = u.old;
      return 0;
    }
    case kPrintUndoSetup:
    case kPrintUndoText: {
      PrintUndoText u;
      if (size < sizeof u) return 0;
      std::memcpy(&u, data, sizeof u);
      if (b[0] == kPrintUndoSetup && u.which == 0) {
        TextRestore(&g_defaults.setup, u.old);
        return 0;
      }
      const int n = b[0] == kPrintUndoSetup ? kPrintTextSetup : u.which;
      if (p != nullptr && n < kPrintTextCount) TextRestore(&p->texts[n], u.old);
      return 0;
    }
    default: return 0;
  }
}

int PrintSettingsInit() {
  auto setting = [](const char* key, uint16_t dflt) {
    const int i = ConfigKeyIndex(key);
    return i < 0 ? dflt : uint16_t(ConfigInt(i));
  };
  g_defaults.left = setting("LEFT_MARGIN", 4);
  g_defaults.right = setting("RIGHT_MARGIN", 76);
  g_defaults.top = setting("TOP_MARGIN", 2);
  g_defaults.bottom = setting("BOTTOM_MARGIN", 2);
  g_defaults.pageLength = setting("PAGE_LENGTH", 66);
  // A set-up text read from the settings file is checked as one typed in:
  // a bad escape would reach the printer as it stands.
  const char* setup = ConfigText(ConfigKeyIndex("SETUP_STRING"));
  if (setup != nullptr && *setup != 0 && SetupStringValid(setup) && g_defaults.setup == 0) {
    if (StrFieldSet(&g_defaults.setup, setup) != 0) return msg::kOutOfMemory;
  }
  UndoTypeHandlerSet(kUndoKindPrintSettings, PrintSettingsUndoReplay);
  return PrintSettingsApply();
}
