// The settings cache: the prepared copy of the settings file and its lookups.
#include "settings.h"

#include <cstring>

#include <win/kernel.h>

#include "mbcs.h"
#include "settings_internal.h"

namespace {

char g_path[kSettingsPathMax] = "";
HGLOBAL g_copy = 0;
uint16_t g_size = 0;
uint16_t g_lines = 0;

constexpr int kNameCopyMax = 511;

bool isBlank(char c) { return c == ' '; }

// The blanks before a value: spaces, and characters of 128 or more that the
// character services class as blank. The copy ends in a NUL byte, so reading
// one double-byte character at the line's end stays inside it.
const char* skipValueBlanks(const char* p, const char* end) {
  while (p < end) {
    if (*p == ' ') {
      ++p;
      continue;
    }
    if (static_cast<uint8_t>(*p) < 128) break;
    const char* c = p;
    MbcsChar code = CharReadNext(&c);
    if (c > end || CharClassTest(code, 4) == 0) break;
    p = c;
  }
  return p;
}

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Copies a section or key name upper-cased; false when it does not fit (no
// line can then match it).
bool upperCopy(const char* s, char* out, int size) {
  int i = 0;
  for (; s[i] != 0 && i < size - 1; ++i) out[i] = upper(s[i]);
  out[i] = '\0';
  return s[i] == 0;
}

// Prepares the copy: carriage returns become line ends, names before '='
// become upper case. The block has one more byte than the file, always 0.
void prepare(char* p, uint16_t size) {
  uint16_t lines = 0;
  bool beforeEq = true;
  for (uint16_t i = 0; i < size; ++i) {
    char c = p[i];
    if (c == '\r') {
      p[i] = '\0';
      ++lines;
      beforeEq = true;
    } else if (c == '=') {
      beforeEq = false;
    } else if (c == '\0') {
      beforeEq = true;
    } else if (beforeEq) {
      p[i] = upper(c);
    }
  }
  p[size] = '\0';
  g_lines = lines;
}

// Walks the lines of the copy: start of line i and its length.
struct LineWalk {
  const char* p;
  const char* end;
  int left;

  bool next(const char** line, int* len) {
    if (left <= 0 || p >= end) return false;
    --left;
    if (*p == '\n') ++p;
    const char* s = p;
    while (p < end && *p != 0) ++p;
    *line = s;
    *len = static_cast<int>(p - s);
    if (p < end) ++p;
    return true;
  }
};

// The name of a key line (before '=', trailing blanks dropped); false for a
// line without '='.
bool keyOf(const char* line, int len, int* nameLen, const char** value) {
  const char* eq = static_cast<const char*>(std::memchr(line, '=', size_t(len)));
  if (eq == nullptr) return false;
  int n = static_cast<int>(eq - line);
  while (n > 0 && isBlank(line[n - 1])) --n;
  *nameLen = n;
  *value = eq + 1;
  return true;
}

// Finds the section; leaves the walk on the line after its heading.
bool findSection(LineWalk& w, const char* section) {
  size_t n = std::strlen(section);
  const char* line;
  int len;
  while (w.next(&line, &len)) {
    if (len >= int(n) + 2 && line[0] == '[' && std::memcmp(line + 1, section, n) == 0 &&
        line[n + 1] == ']')
      return true;
  }
  return false;
}

// Calls f(name, nameLen, value, valueEnd) for each key line of the section
// until it answers true. Answers false when the section is missing.
template <class F>
bool forEachKey(const char* section, F f) {
  const char* base = CacheLock();
  if (base == nullptr) return false;
  LineWalk w = {base, base + g_size, g_lines};
  bool found = findSection(w, section);
  if (found) {
    const char* line;
    int len;
    while (w.next(&line, &len)) {
      if (len > 0 && line[0] == '[') break;
      if (len == 0 || line[0] == ';') continue;
      int nameLen;
      const char* value;
      if (!keyOf(line, len, &nameLen, &value)) continue;
      if (f(line, nameLen, value, line + len)) break;
    }
  }
  CacheUnlock();
  return found;
}

int copyOut(const char* s, size_t n, char* buf, int size) {
  if (size < 1) return 0;
  if (n > size_t(size - 1)) n = size_t(size - 1);
  std::memmove(buf, s, n);
  buf[n] = '\0';
  return static_cast<int>(n);
}

// Key list of a section: names, each terminated, and a final NUL.
int keyList(const char* section, char* buf, int size) {
  if (size < 2) return 0;
  int at = 0;
  bool cut = false;
  bool found = forEachKey(section, [&](const char* name, int n, const char*, const char*) {
    if (at + n + 1 > size - 1) {
      int room = size - 2 - at;
      if (room > 0) {
        std::memcpy(buf + at, name, size_t(room));
        at += room;
      }
      cut = true;
      return true;
    }
    std::memcpy(buf + at, name, size_t(n));
    at += n;
    buf[at++] = '\0';
    return false;
  });
  if (!found) return 0;
  if (cut) {
    buf[size - 2] = '\0';
    buf[size - 1] = '\0';
    return size;
  }
  buf[at] = '\0';
  return at + 1;
}

}  // namespace

char* SettingsFilePath() { return g_path; }

void SettingsFilePathSet(const char* path) {
  copyOut(path, std::strlen(path), g_path, kSettingsPathMax);
  IniCacheFree();
}

int CacheAdopt(HGLOBAL h, uint16_t size) {
  auto* p = static_cast<char*>(GlobalLock(h));
  if (p == nullptr) {
    GlobalFree(h);
    return 0;
  }
  g_size = size;
  prepare(p, size);
  GlobalUnlock(h);
  g_copy = h;
  return 1;
}

int IniCacheFromBytes(const void* bytes, uint32_t size) {
  IniCacheFree();
  if (size >= kIniFileMax) return 0;
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, size + 1);
  if (h == 0) return 0;
  void* p = GlobalLock(h);
  if (p != nullptr && size != 0) std::memcpy(p, bytes, size);
  GlobalUnlock(h);
  return CacheAdopt(h, static_cast<uint16_t>(size));
}

void IniCacheFree() {
  if (g_copy != 0) GlobalFree(g_copy);
  g_copy = 0;
  g_size = 0;
  g_lines = 0;
}

int IniCacheLines() { return g_copy != 0 ? g_lines : 0; }

const char* CacheLock() {
  if (g_copy == 0 && IniLoad() == 0) return nullptr;
  auto* p = static_cast<const char*>(GlobalLock(g_copy));
  if (p == nullptr && IniLoad() != 0) p = static_cast<const char*>(GlobalLock(g_copy));
  return p;
}

void CacheUnlock() {
  if (g_copy != 0) GlobalUnlock(g_copy);
}

bool IniLookup(const char* section, const char* key, char* out, int size, int* len) {
  char sec[kNameCopyMax + 1];
  char k[kNameCopyMax + 1];
  if (!upperCopy(section, sec, sizeof sec) || !upperCopy(key, k, sizeof k)) return false;
  size_t kn = std::strlen(k);
  bool hit = false;
  forEachKey(sec, [&](const char* name, int n, const char* value, const char* end) {
    if (size_t(n) != kn || std::memcmp(name, k, kn) != 0) return false;
    value = skipValueBlanks(value, end);
    if (value < end) {
      *len = copyOut(value, size_t(end - value), out, size);
      hit = true;
    }
    return true;
  });
  return hit;
}

int IniGetString(const char* section, const char* key, const char* dflt, char* buf, int size) {
  if (size < 1 || section == nullptr) return 0;
  if (key == nullptr) {
    char sec[kNameCopyMax + 1];
    if (!upperCopy(section, sec, sizeof sec)) return 0;
    return keyList(sec, buf, size);
  }
  int len = 0;
  if (!IniLookup(section, key, buf, size, &len))
    len = copyOut(dflt != nullptr ? dflt : "", dflt != nullptr ? std::strlen(dflt) : 0, buf, size);
  char k[kNameCopyMax + 1];
  upperCopy(key, k, sizeof k);
  if (std::strcmp(k, "CURRENCY_STRING") == 0 && buf[0] == '"') {
    const char* close = std::strchr(buf + 1, '"');
    if (close != nullptr) len = copyOut(buf + 1, size_t(close - buf - 1), buf, size);
  }
  if (std::strcmp(k, "DEFAULT_DIR") == 0) len = SettingsAnsiToMbcs(buf, size);
  return len;
}

int16_t IniGetInt(const char* section, const char* key, int16_t dflt) {
  char v[kIniValueMax + 1];
  int len = 0;
  if (section == nullptr || key == nullptr || !IniLookup(section, key, v, sizeof v, &len)) return dflt;
  const char* p = v;
  bool neg = false;
  if (*p == '+' || *p == '-') neg = *p++ == '-';
  uint16_t n = 0;
  for (; *p >= '0' && *p <= '9'; ++p) n = static_cast<uint16_t>(n * 10 + (*p - '0'));
  return static_cast<int16_t>(neg ? static_cast<uint16_t>(0u - n) : n);
}
