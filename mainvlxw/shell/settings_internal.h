// Shared between the settings sources; not for other subsystems.
#pragma once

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
