// Settings cache and the [config] table.
//
// Reads of the settings file ("VEVO5.INI") go through an in-memory copy of
// the whole file, prepared as Windows reads profile files: lines end at a
// carriage return, section and key names are compared without case, blanks
// around '=' are ignored. Writes go straight to the file through the profile
// service and drop the copy, which the next read loads again.
#pragma once

#include <cstdint>

constexpr int kSettingsPathMax = 157;
constexpr int kIniValueMax = 511;     // longest value written
constexpr int kConfigKeys = 36;

// SettingsFilePath: the settings file's DOS path (157 bytes), set at start-up.
char* SettingsFilePath();
// SettingsFilePathSet: sets the path (cut to 156 bytes) and drops the copy.
void SettingsFilePathSet(const char* path);

// IniLoad: reads the whole file into the copy; 1 when loaded, 0 when the file
// cannot be opened or read, or is 64 KB or more (no copy then exists).
int IniLoad();
// IniCacheFromBytes: makes a copy of the given bytes the cache, as IniLoad
// does with the file's; 1, or 0 (no copy) when too large or memory is short.
int IniCacheFromBytes(const void* bytes, uint32_t size);
// IniCacheFree: drops the copy (a write, or shutdown).
void IniCacheFree();
// IniCacheLines: the copy's line count (carriage returns); 0 without a copy.
int IniCacheLines();

// IniGetString: the value of the key into the buffer (at most size - 1 bytes
// and a terminator); the default when the section or key is missing or the
// value is blank. Answers the length. With key null: the key names of the
// section, each terminated, with a further NUL after the last; answers the
// bytes stored plus 1 (the size when cut); 0 for a missing section, buffer
// unchanged. Host service 660.
int IniGetString(const char* section, const char* key, const char* dflt, char* buffer, int size);
// IniGetInt: the value read as a 16-bit decimal integer (optional sign, then
// digits), else the default. Host service 676.
int16_t IniGetInt(const char* section, const char* key, int16_t dflt);
// IniPutString: writes one value (null: an empty text; null key: deletes the
// section); 1 when written, 0 when not. Host service 661.
int IniPutString(const char* section, const char* key, const char* value);
// IniPutInt: writes the value as unsigned decimal; 1 or 0. Host service 677.
int IniPutInt(const char* section, const char* key, uint16_t value);

// [config] table. Each key has an accessor: mode 1 sets the program's setting
// from the value read (integer keys) or answers the buffer into which the
// read text is copied (text keys; null: not kept); other modes answer the
// current setting (the integer, or a pointer to the text).
using ConfigAccessor = intptr_t (*)(int mode, intptr_t value);

#pragma pack(push, 1)
struct ConfigKey {
  char name[19];
  char dflt[6];
  uint16_t maxLength;   // 0: integer key
};
#pragma pack(pop)
static_assert(sizeof(ConfigKey) == 27);

// ConfigKeyAt: entry i of the table (0 to 35), null beyond.
ConfigKey* ConfigKeyAt(int i);
// ConfigKeyIndex: the entry of a key name (exact), -1 when none.
int ConfigKeyIndex(const char* name);
// ConfigAccessorSet: the subsystem that owns the setting behind entry i
// installs its accessor; null restores the built-in one, which keeps the
// value in the table's own store. Answers the previous accessor.
ConfigAccessor ConfigAccessorSet(int i, ConfigAccessor accessor);
// ConfigInt / ConfigText: the built-in store of entry i.
int ConfigInt(int i);
const char* ConfigText(int i);
// TemplateListOff: 1 while the setting that switches the template list off
// (key "SKIP_GLINTMASTERS", also set through the property service) is on.
int TemplateListOff();
// ConfigDefaultsFromCountry: the defaults of DATE, TIME, PUNCTUATION and
// CURRENCY_PLACE from the country record's bytes 4, 6, 8 and 10.
void ConfigDefaultsFromCountry(const uint8_t* record);
// ConfigLoadSave: mode 1 loads every key; mode 0 writes the keys whose
// setting differs from the file; mode 2 writes all. 1, or 0 when a write
// failed (later keys are not written).
int ConfigLoadSave(int mode);
// ConfigSave: ConfigLoadSave(0); 0, or 9242 when a write failed. Host service 208.
int ConfigSave();

// Auto-execute flag: Set and Clear record the old value in the undo journal
// (kind 71) first; 0 or the journal's message (undo being off counts as
// success). Host services 206, 207, 209.
int AutoexecFlagSet();
int AutoexecFlagClear();
int AutoexecFlagGet();
// SettingsUndoInit: registers the replay of kind 71 (start-up, after UndoInit).
void SettingsUndoInit();
