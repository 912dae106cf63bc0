// Keys typed into the worksheet as macro text: repeated movement keys
// become one item with a count, a withdrawn key is taken back, and the
// answer of a password prompt is never written.
#include <cstdio>
#include <cstring>
#include <string>

#include "command.h"
#include "editfield.h"
#include "keyboard.h"
#include "macro.h"
#include "macronames.h"
#include "mbcs.h"
#include "recorder.h"
#include "recorder_internal.h"
#include "redisplay.h"

namespace {

constexpr uint32_t kKeyPrintable = 6213;
constexpr int kKeyTextMax = 40;

// The last answer of a password prompt, kept only to keep it out of the
// Transcript; wiped as soon as the user goes on.
char g_secret[kEditFieldMaxText + 1];

void SecretWipe() {
  volatile char* p = g_secret;
  for (size_t i = 0; i < sizeof g_secret; ++i) p[i] = 0;
}

bool Printable(uint32_t key) { return (key >= 32 && key < key::kFirstSpecial) || key == kKeyPrintable; }

uint32_t Recorded(uint32_t key) {
  if (key == key::kPageLeft) return 6289;
  if (key == key::kPageRight) return 6288;
  return key;
}

// The key's text in the Windows set; empty when it has none.
std::string KeyText(uint32_t key, int count) {
  char text[kKeyTextMax * 3 + 1];
  if (KeyToMacroText(text, key, count, 0) == 0) return {};
  char ansi[kKeyTextMax * 3 + 1];
  TextMbcsToAnsi(text, ansi, sizeof ansi);
  ansi[kKeyTextMax] = 0;
  return ansi;
}

// Takes the last item back; true when it had started a line of its own.
bool ItemTakeBack(TranscriptRecord* r) {
  const bool ownLine = r->itemStart >= 0 && r->itemStart + 1 < r->length && r->text[r->itemStart] == '\r';
  RecordItemRemove(r);
  return ownLine;
}

void AppendKeyText(TranscriptRecord* r, const std::string& text, bool newLine) {
  if (text.empty()) return;
  if (TranscriptAppendLine(newLine ? kLineNew : kLineContinue, text.c_str(), r) != 0) RecordMergeReset();
}

}  // namespace

void RecorderSecretKeep(const char* answer) {
  SecretWipe();
  if (answer == nullptr) return;
  std::strncpy(g_secret, answer, sizeof g_secret - 1);
}

bool PasswordAnswerIs(const char* text) {
  if (text == nullptr || *text == 0) return false;
  if (EditFieldPassword() && std::strcmp(PanelEditField()->text, text) == 0) return true;
  return g_secret[0] != 0 && std::strcmp(g_secret, text) == 0;
}

int KeyToMacroText(char* buffer, uint32_t key, int count, int allForms) {
  buffer[0] = 0;
  if (key == key::kEnter) {
    std::strcpy(buffer, "~");
    return 1;
  }
  // The text is cut to what one recorded item holds.
  const int times = count < 1 ? 1 : count;
  if (Printable(key) && key < 256) {
    const char one[2] = {static_cast<char>(key), 0};
    char escaped[8];
    const int n = MacroTextEscape(one, escaped);
    if (n <= 0) return 0;
    int used = 0;
    for (int i = 0; i < times && used + n <= kKeyTextMax; ++i, used += n) std::memcpy(buffer + used, escaped, static_cast<size_t>(n));
    buffer[used] = 0;
    return used;
  }
  // Ctrl+letter runs the macro of the letter: "{\A}" once per repeat.
  if (key >= kKeyCtrlLetterA && key <= kKeyCtrlLetterZ) {
    int used = 0;
    for (int i = 0; i < times && used + 4 <= kKeyTextMax; ++i, used += 4) {
      buffer[used] = '{';
      CtrlLetterMacroText(key, buffer + used + 1);
      buffer[used + 3] = '}';
    }
    buffer[used] = 0;
    return used;
  }
  const char* name = MacroKeyName(key, allForms);
  if (name == nullptr || std::strlen(name) > kKeyTextMax - 8) return 0;
  std::string text = "{" + std::string(name);
  if (count > 1) text += " " + std::to_string(count & 0x7FFF);
  text += "}";
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return static_cast<int>(text.size());
}

int KeyNameText(int size, char* buffer, uint32_t key) {
  if (buffer == nullptr || size < 1) return 0;
  buffer[0] = 0;
  char text[kKeyTextMax + 1];
  const int n = KeyToMacroText(text, key, 1, 0);
  // Half a key's text would be another text: it is given whole or not at all.
  if (n <= 0 || n >= size) return 0;
  std::memcpy(buffer, text, static_cast<size_t>(n) + 1);
  return n;
}

void RecordKeys(const uint32_t* keys, int newLine) {
  if (keys == nullptr || !RecordingAllowed() || EditFieldPassword()) return;
  TranscriptRecord* r = TranscriptRecordGet();
  if (r == nullptr) return;
  SecretWipe();
  std::string gathered;
  bool lineOwn = newLine != 0;
  bool slash = false;
  for (; *keys != 0; ++keys) {
    const uint32_t key = Recorded(*keys);
    // Enter is written as "~" whatever its count: every Enter is its own.
    const bool repeat = key == r->lastKey && !Printable(key) && !(key >= kKeyCtrlLetterA && key <= kKeyCtrlLetterZ) &&
                        key != key::kEnter && r->keyCount > 0;
    if (repeat) {
      if (!gathered.empty()) {
        AppendKeyText(r, gathered, lineOwn);
        gathered.clear();
        lineOwn = false;
      }
      ++r->keyCount;
      const bool ownLine = ItemTakeBack(r);
      const std::string text = KeyText(key, r->keyCount);
      if (text.empty()) return RecordMergeReset();
      AppendKeyText(r, text, ownLine);
      continue;
    }
    r->keyCount = 1;
    r->lastKey = key;
    r->lastKeyword = 0;
    const std::string text = KeyText(key, 1);
    if (text.empty()) {
      RecordMergeReset();
      continue;
    }
    gathered += text;
    slash = (key == '/' || key == ':') && ClassicWindowState();
  }
  if (!gathered.empty()) AppendKeyText(r, gathered, lineOwn);
  // The command that follows the classic menu's key stays on its line.
  if (slash) r->lineState = kLineJoinNext;
}

void RecordKeyUndo() {
  TranscriptRecord* r = TranscriptRecordIfAny();
  if (r == nullptr || r->keyCount == 0) return;
  const int at = r->itemStart;
  if (at >= 2 && at < r->length && (r->text[at] == '/' || r->text[at] == ':') && r->text[at - 2] == '\r' &&
      r->text[at - 1] == '\n')
    r->itemStart = static_cast<int16_t>(at - 2);
  const bool ownLine = ItemTakeBack(r);
  if (r->keyCount < 2) return RecordMergeReset();
  --r->keyCount;
  const std::string text = KeyText(r->lastKey, r->keyCount);
  if (text.empty()) return RecordMergeReset();
  AppendKeyText(r, text, ownLine);
}

// A prompt's text as its typed keys would have been recorded: escaped,
// multi-byte characters whole, on the current line.
void RecordEditText(const char* text) {
  if (text == nullptr || *text == 0 || !RecordingAllowed() || EditFieldPassword() || PasswordAnswerIs(text)) return;
  TranscriptRecord* r = TranscriptRecordGet();
  if (r == nullptr) return;
  const size_t n = ::strnlen(text, kEditFieldMaxText);
  const std::string cut(text, n);
  std::string escaped(n * 3 + 1, '\0');
  escaped.resize(static_cast<size_t>(MacroTextEscape(cut.c_str(), escaped.data())));
  std::string ansi(escaped.size() + 1, '\0');
  TextMbcsToAnsi(escaped.c_str(), ansi.data(), static_cast<int>(ansi.size()));
  ansi.resize(std::strlen(ansi.c_str()));
  r->keyCount = 0;
  r->lastKey = 0;
  r->lastKeyword = 0;
  AppendKeyText(r, ansi, false);
}

// The engine's, the cell entry's and the prompts' one key.
void RecordMacroKey(uint16_t key) {
  const uint32_t keys[2] = {key, 0};
  RecordKeys(keys, 0);
}
