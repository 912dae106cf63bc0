// Binding libraries by ordinal into operations records, and the country
// driver.
#include "driver.h"

#include <cstring>

#include "country.h"
#include "events.h"
#include "msgnum.h"
#include "settings.h"

namespace {

const DriverEntry kDrivers[] = {{"COUNTRY", "Z5WUSF"}};

DllOps g_country = {kCountryEntries, {}, 0};
DllOps* g_display = nullptr;
DllOps* g_keyboard = nullptr;
CountryDriver g_countryDriver;
const void* g_keyboardTable = nullptr;

constexpr size_t kPathMax = 160;

bool hasExtension(const char* name) {
  const char* base = name;
  for (const char* p = name; *p != 0; ++p)
    if (*p == '\\' || *p == '/' || *p == ':') base = p + 1;
  return std::strchr(base, '.') != nullptr;
}

bool hasPath(const char* name) { return std::strpbrk(name, "\\/:") != nullptr; }

// A plain module name: 1 to 8 characters that DOS accepts in a file name,
// none of which can step out of the program directory.
bool plainModuleName(const char* name) {
  size_t n = std::strlen(name);
  if (n == 0 || n > kModuleNameMax) return false;
  for (size_t i = 0; i < n; ++i) {
    unsigned char c = static_cast<unsigned char>(name[i]);
    if (c <= ' ' || std::strchr("\\/:.*?\"<>|+=;,[]", c) != nullptr) return false;
  }
  return true;
}

bool withExtension(const char* name, char* out, size_t size) {
  size_t n = std::strlen(name);
  bool ext = hasExtension(name);
  if (n + (ext ? 0 : 4) + 1 > size) return false;
  std::memcpy(out, name, n + 1);
  if (!ext) std::memcpy(out + n, ".DLL", 5);
  return true;
}

int loadError(HINSTANCE h) { return h == 0 || h == 8 ? msg::kOutOfMemory : msg::kLibraryMissing; }

// Steps 3 and 4 of a binding: load, then bind the ordinals. Answers 0, the
// load's message (`notFound` set when the file was not there), or 9222.
int loadAndBind(DllOps* ops, const char* file, bool* notFound) {
  HINSTANCE h = LoadLibrary(file);
  if (h < 32) {
    if (notFound != nullptr) *notFound = h == 2 || h == 3;
    return loadError(h);
  }
  ops->module = h;
  int count = ops->count <= kDllOpsMax ? ops->count : kDllOpsMax;
  for (int i = 1; i <= count; ++i) {
    FARPROC p = GetProcAddress(h, MAKEINTRESOURCE(static_cast<WORD>(i)));
    if (p == nullptr) return msg::kLibraryMissing;
    ops->entry[i - 1] = p;
  }
  return ops->count <= kDllOpsMax ? 0 : msg::kLibraryMissing;
}

// The bracket of every binding form: event 480 before, the load, event 480
// after. `files` are tried in order while the file is not found.
int bind(DllOps* ops, const char* name, const char* const* files, int nfiles) {
  DllBindEventArgs args = {ops, name, 0};
  int a = RaiseEvent(kEventLibraryLoad, &args);
  if (a == 1) return 0;
  if (a != 0) return a;
  int r = msg::kLibraryMissing;
  for (int i = 0; i < nfiles; ++i) {
    bool notFound = false;
    r = loadAndBind(ops, files[i], &notFound);
    if (r == 0 || !notFound) break;
  }
  if (EventPostHooked(kEventLibraryLoad)) r = RaiseEventAfter(kEventLibraryLoad, r, &args);
  return r;
}

// A name that cannot be formed still offers the hooks their chance first.
int bindFailedName(DllOps* ops, const char* name) { return bind(ops, name, nullptr, 0); }

template <class T>
T entryAs(const DllOps& ops, int ordinal) {
  return reinterpret_cast<T>(ops.entry[ordinal - 1]);
}

}  // namespace

int DllBindByName(DllOps* ops, const char* name) {
  if (!plainModuleName(name)) return bindFailedName(ops, name);
  char file[kPathMax];
  std::memcpy(file, name, std::strlen(name) + 1);
  std::strcat(file, ".DLL");
  const char* files[1] = {file};
  return bind(ops, name, files, 1);
}

int DllBindFound(DllOps* ops, const char* name) {
  char file[kPathMax];
  if (name == nullptr || hasPath(name) || !withExtension(name, file, sizeof file))
    return bindFailedName(ops, name != nullptr ? name : "");
  char personal[kPathMax];
  int n = IniGetString("directories", "personal", "", personal, kSettingsPathMax);
  const char* files[2];
  int nfiles = 0;
  char inPersonal[2 * kPathMax];
  if (n > 0) {
    std::memcpy(inPersonal, personal, size_t(n));
    if (personal[n - 1] != '\\') inPersonal[n++] = '\\';
    std::memcpy(inPersonal + n, file, std::strlen(file) + 1);
    files[nfiles++] = inPersonal;
  }
  files[nfiles++] = file;
  return bind(ops, name, files, nfiles);
}

int DllBindAsNamed(DllOps* ops, const char* name) {
  char file[kPathMax];
  if (name == nullptr || !withExtension(name, file, sizeof file))
    return bindFailedName(ops, name != nullptr ? name : "");
  const char* files[1] = {file};
  return bind(ops, name, files, 1);
}

int DllUnbind(DllOps* ops) {
  DllUnbindEventArgs args = {ops, 0};
  if (EventPreHooked(kEventLibraryUnload)) {
    int a = RaiseEvent(kEventLibraryUnload, &args);
    if (a == 1) return 0;
    if (a != 0) return a;
  }
  if (ops->module != 0) FreeLibrary(ops->module);
  ops->module = 0;
  if (EventPostHooked(kEventLibraryUnload)) RaiseEventAfter(kEventLibraryUnload, 0, &args);
  return 0;
}

const DriverEntry* DriverEntryAt(int n) {
  return n >= 1 && n <= int(sizeof kDrivers / sizeof kDrivers[0]) ? &kDrivers[n - 1] : nullptr;
}

int LoadDriver(DllOps* ops, int n) {
  const DriverEntry* e = DriverEntryAt(n);
  if (e == nullptr) return msg::kLibraryMissing;
  char name[kModuleNameMax + 1];
  IniGetString(e->section, "DRIVER", e->module, name, sizeof name);
  return DllBindByName(ops, name);
}

DllOps* DriverOpsAddress(int kind) {
  switch (kind) {
    case kOpsDisplay: return g_display;
    case kOpsCountry: return &g_country;
    case kOpsKeyboard: return g_keyboard;
    default: return nullptr;
  }
}

void DriverOpsRegister(int kind, DllOps* ops) {
  if (kind == kOpsDisplay) g_display = ops;
  if (kind == kOpsKeyboard) g_keyboard = ops;
}

int CountryDriverBind() {
  g_country.count = kCountryEntries;
  int r = LoadDriver(&g_country, kDriverCountry);
  if (r != 0) return r;
  // A hook may have bound the library itself; without all entries there is
  // nothing the character services could call.
  for (int i = 0; i < kCountryEntries; ++i)
    if (g_country.entry[i] == nullptr) return msg::kLibraryMissing;
  CountryDriver& d = g_countryDriver;
  d = {};
  d.record = entryAs<const CountryRecord* (*)()>(g_country, kCtyRecord)();
  d.classTest = entryAs<uint16_t (*)(uint16_t, uint16_t)>(g_country, kCtyClassTest);
  d.caseMap = entryAs<uint16_t (*)(uint16_t, uint16_t)>(g_country, kCtyCaseMap);
  d.collate = entryAs<int16_t (*)(const char*, const char*, uint16_t)>(g_country, kCtyCollate);
  d.wildcard = entryAs<int16_t (*)(const char*, const char*)>(g_country, kCtyWildcard);
  using Convert = int16_t (*)(const void*, const char*, char*, uint16_t);
  d.intoMbcs = entryAs<Convert>(g_country, kCtyIntoMbcs);
  d.outOfMbcs = entryAs<Convert>(g_country, kCtyOutOfMbcs);
  d.numberText = entryAs<int16_t (*)(uint16_t, const char*, char*, uint16_t)>(g_country, kCtyNumberText);
  d.nativeTable = entryAs<const void* (*)(uint32_t)>(g_country, kCtyNativeTable);
  d.secondNativeTable = entryAs<const void* (*)(uint32_t)>(g_country, kCtySecondNative);
  d.tableE = entryAs<const void* (*)()>(g_country, kCtyTableE);
  d.tableF = entryAs<const void* (*)()>(g_country, kCtyTableF);
  d.ansiTable = entryAs<const void* (*)()>(g_country, kCtyAnsiTable);
  d.nativeTableArg = 0;
  d.secondNativeTableArg = 0;
  g_keyboardTable = entryAs<const void* (*)()>(g_country, kCtyKeyboardTable)();
  CountrySetDriver(&d);
  return 0;
}

int CountryDriverUnbind() {
  if (CountryDriverCurrent() == &g_countryDriver) CountrySetDriver(nullptr);
  g_keyboardTable = nullptr;
  return DllUnbind(&g_country);
}

const void* CountryKeyboardTable() { return g_keyboardTable; }
