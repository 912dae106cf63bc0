// The settings file itself: reading it whole into the copy, and writing
// values through the profile service.
#include <cstdio>
#include <cstring>

#include <win/dos.h>
#include <win/kernel.h>

#include "mbcs.h"
#include "settings.h"
#include "settings_internal.h"

// Keeps one in-memory copy of the settings file in step with the file on disk. IniLoad reads the
// file whole and hands the block to CacheAdopt, while both writers drop the copy before they go
// through the profile service, so a later load reads the new values. DEFAULT_DIR is converted to
// the Windows character set on its way out.
int IniLoad() {
  IniCacheFree();
  HFILE f = _lopen(SettingsFilePath(), OF_READ | OF_SHARE_DENY_NONE);
  if (f == HFILE_ERROR) return 0;
  int ok = 0;
  LONG size = _llseek(f, 0, 2);
  if (size >= 0 && uint32_t(size) < kIniFileMax && _llseek(f, 0, 0) == 0) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, DWORD(size) + 1);
    void* p = h != 0 ? GlobalLock(h) : nullptr;
    if (p != nullptr) {
      // An empty file skips the read: got is 0, equals size, and the one-byte block is still
      // adopted.
      UINT got = size != 0 ? _lread(f, p, UINT(size)) : 0;
      GlobalUnlock(h);
      if (got == UINT(size)) {
        ok = CacheAdopt(h, uint16_t(size));
        // CacheAdopt owns the block now, even when it answers 0, so clearing h prevents a second
        // free below.
        h = 0;
      }
    }
    if (h != 0) GlobalFree(h);
  }
  _lclose(f);
  return ok;
}

int IniPutString(const char* section, const char* key, const char* value) {
  IniCacheFree();
  char text[kIniValueMax + 3];
  const char* v = value != nullptr ? value : "";
  if (key != nullptr && std::strcmp(key, "CURRENCY_STRING") == 0) {
    std::snprintf(text, sizeof text, "\"%.*s\"", kIniValueMax, v);
  } else if (key != nullptr && std::strcmp(key, "DEFAULT_DIR") == 0) {
    SettingsMbcsToAnsi(v, text, kSettingsPathMax);
  } else {
    std::snprintf(text, sizeof text, "%.*s", kIniValueMax, v);
  }
  // A null key passes a null value too, which removes the whole section; a null value with a key
  // only stores an empty text.
  return WritePrivateProfileString(section, key, key != nullptr ? text : nullptr, SettingsFilePath()) ? 1 : 0;
}

int IniPutInt(const char* section, const char* key, uint16_t value) {
  IniCacheFree();
  char text[8];
  std::snprintf(text, sizeof text, "%u", unsigned(value));
  return WritePrivateProfileString(section, key, text, SettingsFilePath()) ? 1 : 0;
}

int SettingsAnsiToMbcs(char* buf, int size) {
  // buf is both source and destination, so the conversion reads from this copy.
  char tmp[kSettingsPathMax];
  size_t n = std::strlen(buf);
  if (n >= sizeof tmp) n = sizeof tmp - 1;
  std::memcpy(tmp, buf, n);
  tmp[n] = '\0';
  int room = size < kSettingsPathMax ? size : kSettingsPathMax;
  TextAnsiToMbcs(tmp, buf, uint16_t(room));
  return int(std::strlen(buf));
}

int SettingsMbcsToAnsi(const char* src, char* buf, int size) {
  TextMbcsToAnsi(src, buf, uint16_t(size));
  return int(std::strlen(buf));
}
