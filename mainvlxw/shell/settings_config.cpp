// The [config] table: 36 keys, their defaults and the settings behind them.
#include <array>
#include <cstdio>
#include <cstring>
#include <utility>

#include "msgnum.h"
#include "settings.h"
#include "settings_internal.h"
#include "undo.h"

namespace {

// A maxLength of 0 marks an integer key; any other value is the longest text in bytes, without its
// NUL.
constexpr uint16_t kInt = 0;

// Positions matter: the enum below, g_int, g_text and g_accessor all use the same index. The table
// is writable because ConfigDefaultsFromCountry replaces some defaults.
ConfigKey g_table[kConfigKeys] = {
    {"DEFAULT_DIR", "", 157},       {"READ_EXTENSION", "VW*", 3},   {"WRITE_EXTENSION", "VW4", 3},
    {"SETUP_STRING", "", 513},      {"CURRENCY_STRING", "", 18},    {"DATE", "0", kInt},
    {"CLOCK", "0", kInt},           {"TIME_DATE", "0", kInt},       {"TIME", "0", kInt},
    {"PUNCTUATION", "0", kInt},     {"CURRENCY_PLACE", "0", kInt},  {"NEGATIVE", "0", kInt},
    {"RELEASE2", "0", kInt},        {"TRANSLATION", "0", kInt},     {"BEEP", "1", kInt},
    {"FILELINKREFRESH", "1", kInt}, {"SKIP_WELCOME", "0", kInt},    {"SKIP_GLINTMASTERS", "0", kInt},
    {"TEMPLATE_DIRECTORY", "", 157}, {"AUTOMATIC_GRAPH", "0", kInt}, {"LEFT_MARGIN", "4", kInt},
    {"RIGHT_MARGIN", "76", kInt},   {"BOTTOM_MARGIN", "2", kInt},   {"TOP_MARGIN", "2", kInt},
    {"PAGE_LENGTH", "66", kInt},    {"WAIT_FLAG", "0", kInt},       {"AUTO_LINEFEED", "0", kInt},
    {"UNDO", "1", kInt},            {"AUTOEXEC", "0", kInt},        {"INTERVAL", "1", kInt},
    {"AUTO_FORMAT", "1", kInt},     {"DRAGDROP", "1", kInt},        {"DRAGDROPPROMPT", "1", kInt},
    {"CURRENCY_DEFAULT", "0", kInt}, {"CURRENCY_DISPLAY", "1", kInt}, {"ENTER_BEHAVIOR", "0", kInt},
};

enum : int {
  kDefaultDir = 0, kReadExt = 1, kWriteExt = 2, kSetup = 3, kCurrency = 4, kDate = 5, kTime = 8,
  kPunctuation = 9, kCurrencyPlace = 10, kNegative = 11, kTemplateDir = 18, kWaitFlag = 25,
  kAutoLinefeed = 26, kUndo = 27, kAutoexec = 28,
};

// The built-in store: the value of every integer key and the text of every
// text key, until the subsystem that owns the setting installs its accessor.
int g_int[kConfigKeys];
// Sized for the longest text key, SETUP_STRING, with 513 bytes and a NUL.
char g_text[kConfigKeys][514];
int16_t g_autoexec = 0;   // a file's automatic macro runs only when the user asks for it

// An accessor receives only a mode and a value, so each key gets its own instance with the index
// built in. Mode 1 stores an integer. For a text key the answer is the address of its buffer,
// which ConfigLoadSave fills itself.
template <int I>
intptr_t builtIn(int mode, intptr_t value) {
  if (g_table[I].maxLength != kInt) return reinterpret_cast<intptr_t>(g_text[I]);
  if (mode == 1) g_int[I] = static_cast<int16_t>(value);
  return g_int[I];
}

// Keeps nothing and answers 0. If the file says WAIT_FLAG=1, ConfigSave sees 0 against 1 and
// writes 0.
intptr_t noSetting(int, intptr_t) { return 0; }

intptr_t negative(int mode, intptr_t value) {
  if (mode == 1) g_int[kNegative] = value != 0 ? 1 : 0;
  return g_int[kNegative];
}

// The state lives in the undo module, not in g_int.
intptr_t undoKey(int mode, intptr_t value) {
  if (mode == 1) UndoClear(value != 0 ? 1 : 0);
  return UndoIsEnabled();
}

// Loading sets the flag directly, without the undo record that autoexecRecord makes.
intptr_t autoexecKey(int mode, intptr_t value) {
  if (mode == 1) g_autoexec = value != 0 ? 1 : 0;
  return g_autoexec;
}

template <int... I>
constexpr auto builtIns(std::integer_sequence<int, I...>) {
  return std::array<ConfigAccessor, sizeof...(I)>{&builtIn<I>...};
}

ConfigAccessor builtInFor(int i) {
  static const auto table = builtIns(std::make_integer_sequence<int, kConfigKeys>{});
  switch (i) {
    case kNegative: return negative;
    case kWaitFlag:
    case kAutoLinefeed: return noSetting;
    case kUndo: return undoKey;
    case kAutoexec: return autoexecKey;
    default: return table[size_t(i)];
  }
}

ConfigAccessor g_accessor[kConfigKeys];

ConfigAccessor accessor(int i) { return g_accessor[i] != nullptr ? g_accessor[i] : builtInFor(i); }

// The mask keeps v within 16 bits at each digit, so long input wraps instead of overflowing int:
// "70000" gives 4464. Reading stops at the first character that is not a digit.
int16_t readInt(const char* s) {
  bool neg = *s == '-';
  if (*s == '+' || *s == '-') ++s;
  int v = 0;
  for (; *s >= '0' && *s <= '9'; ++s) v = (v * 10 + (*s - '0')) & 0xFFFF;
  return static_cast<int16_t>(neg ? -v : v);
}

int undoReplayAutoexec(void* data, uint16_t size) {
  if (size >= 2) std::memcpy(&g_autoexec, data, 2);
  return 0;
}

int autoexecRecord(int16_t value) {
  // The block must be saved before the assignment, while g_autoexec still holds the old value.
  // With undo off the change goes ahead unrecorded; any other error leaves the flag as it was.
  int r = UndoSaveBlock(kUndoKindAutoexec, &g_autoexec, sizeof g_autoexec);
  if (r != 0 && r != msg::kUndoOff) return r;
  g_autoexec = value;
  return 0;
}

}  // namespace

ConfigKey* ConfigKeyAt(int i) { return i >= 0 && i < kConfigKeys ? &g_table[i] : nullptr; }

int ConfigKeyIndex(const char* name) {
  for (int i = 0; i < kConfigKeys; ++i)
    if (std::strcmp(g_table[i].name, name) == 0) return i;
  return -1;
}

// Returns the accessor in force until now, which may be the built-in one, so the caller can put it
// back. Passing null restores the built-in. The setting's value is not carried over to the new
// accessor.
ConfigAccessor ConfigAccessorSet(int i, ConfigAccessor a) {
  if (i < 0 || i >= kConfigKeys) return nullptr;
  ConfigAccessor old = accessor(i);
  g_accessor[i] = a;
  return old;
}

// Reads the built-in store only: a key whose accessor keeps its value elsewhere, such as UNDO,
// reads 0 here.
int ConfigInt(int i) { return i >= 0 && i < kConfigKeys ? g_int[i] : 0; }

int TemplateListOff() { return ConfigInt(ConfigKeyIndex("SKIP_GLINTMASTERS")) != 0 ? 1 : 0; }
const char* ConfigText(int i) { return i >= 0 && i < kConfigKeys ? g_text[i] : ""; }

// The record must have at least 11 bytes. Call this before loading, since the defaults count only
// when ConfigLoadSave reads a key that the file lacks.
void ConfigDefaultsFromCountry(const uint8_t* record) {
  const int keys[4] = {kDate, kTime, kPunctuation, kCurrencyPlace};
  const int offsets[4] = {4, 6, 8, 10};
  for (int k = 0; k < 4; ++k) {
    // One digit each; a byte beyond 9 keeps the digit form of the table.
    g_table[keys[k]].dflt[0] = static_cast<char>('0' + record[offsets[k]] % 10);
    g_table[keys[k]].dflt[1] = '\0';
  }
}

// Mode 1 loads: file values or defaults go to the accessors and nothing is written. Mode 2 writes
// every key whose accessor supplies a value. Mode 0 writes only values that differ from what the
// file or default gives. The first failed write ends the loop with 0.
int ConfigLoadSave(int mode) {
  int ok = 1;
  for (int i = 0; i < kConfigKeys && ok != 0; ++i) {
    const ConfigKey& key = g_table[i];
    ConfigAccessor a = accessor(i);
    if (key.maxLength == kInt) {
      int16_t v = IniGetInt("config", key.name, readInt(key.dflt));
      int16_t r = static_cast<int16_t>(a(mode, v));
      // With RIGHT_MARGIN absent, v is the default 76: a current value of 76 writes nothing, while
      // 80 is written.
      if (mode == 2 || (mode != 1 && r != v)) ok = IniPutInt("config", key.name, static_cast<uint16_t>(r));
      continue;
    }
    char buf[514];
    int len = IniGetString("config", key.name, key.dflt, buf, key.maxLength + 1);
    // On loading, p is where the text goes and must have room for len + 1 bytes; otherwise it is
    // the current text. Null skips the key.
    auto* p = reinterpret_cast<char*>(a(mode, len));
    if (mode == 1) {
      if (p != nullptr) std::memcpy(p, buf, size_t(len) + 1);
    } else if (p != nullptr && (mode == 2 || std::strcmp(p, buf) != 0)) {
      ok = IniPutString("config", key.name, p);
    }
  }
  return ok;
}

// Turns the success flag of ConfigLoadSave into a status, where 0 means success.
int ConfigSave() { return ConfigLoadSave(0) != 0 ? 0 : msg::kSettingsWriteFailed; }

int AutoexecFlagSet() { return autoexecRecord(1); }

int AutoexecFlagClear() { return autoexecRecord(0); }

int AutoexecFlagGet() { return g_autoexec; }

void SettingsUndoInit() { UndoTypeHandlerSet(kUndoKindAutoexec, undoReplayAutoexec); }
