// Shared between the settings sources; not for other subsystems.
#pragma once

#include <cstdint>

#include <win/kernel.h>

// Files of this size or more are refused: the copy keeps a 16-bit size.
constexpr uint32_t kIniFileMax = 0xFFFF;

// CacheAdopt: makes the moveable block h (size + 1 bytes, the file's bytes
// first) the copy and prepares its lines. 1, or 0 (h freed) when it cannot
// be locked.
int CacheAdopt(HGLOBAL h, uint16_t size);

// CacheLock: the locked copy, loading it when there is none; null when it
// cannot be had. Every successful lock is paired with CacheUnlock.
const char* CacheLock();
void CacheUnlock();
// IniLookup: the raw value of key (blanks after '=' skipped) into out; false
// when missing or blank.
bool IniLookup(const char* section, const char* key, char* out, int size, int* len);
// Conversions of DEFAULT_DIR between the Windows and the program's character
// set, in place within the buffer; answer the new length.
int SettingsAnsiToMbcs(char* buf, int size);
int SettingsMbcsToAnsi(const char* src, char* buf, int size);
