// Classes and filters: the tools settings file, the OLE 1 servers of the
// registration database, the walks over the class list, the clipboard
// tests and the entries that enumerate and describe classes and formats.
#include "tls.h"

#include <win/dialogs.h>
#include <win/dos.h>
#include <win/shellapi.h>

#include <cstring>

const char kObtkOle1ClassName[] = "OLE1";

namespace {

constexpr char kSettingsFile[] = "zkvtools.ini";
constexpr char kDefaultMarker[] = "@@XX Default String XX@@";
constexpr char kServerKeySuffix[] = "\\protocol\\StdFileEditing\\server";
constexpr char kOle1Description[] = "OLE 1";
constexpr char kOle1Formats[] = ".ole";

constexpr int kKeyListSize = 1000;
constexpr int kValueSize = 300;
constexpr int kMenuTextSize = 64;
constexpr int kMenuPromptSize = 256;
constexpr int kClipReadSize = 256;
constexpr int kMenuChoicesSize = 500;
constexpr int kRegistrySize = 256;
// Dot keys of the registration database taken as file extensions: the dot
// and at most three characters.
constexpr size_t kMaxExtensionKey = 4;

// The settings source: reads keys of one profile file, telling an absent
// key (the default marker came back) from a present one.
struct ObtkSettingsFile : ObtkRoot {
  std::string file;
  explicit ObtkSettingsFile(std::string f) : file(std::move(f)) {}
  // The key's text into `out` (`def` when absent); answers -1 when absent,
  // else the number of characters read.
  int ReadKey(const std::string& section, const std::string& key, const char* def, int size, std::string& out) {
    std::vector<char> buffer(static_cast<size_t>(size) + 1, '\0');
    int n = GetPrivateProfileString(section.c_str(), key.c_str(), kDefaultMarker, buffer.data(), size, file.c_str());
    if (std::strcmp(buffer.data(), kDefaultMarker) == 0) {
      out = def;
      return -1;
    }
    out.assign(buffer.data());
    return n;
  }
  std::vector<std::string> Keys(const std::string& section) {
    std::vector<char> buffer(kKeyListSize + 2, '\0');
    int n = GetPrivateProfileString(section.c_str(), nullptr, "", buffer.data(), kKeyListSize, file.c_str());
    std::vector<std::string> keys;
    if (n <= 0) return keys;
    size_t end = static_cast<size_t>(n) < buffer.size() ? static_cast<size_t>(n) : buffer.size() - 1;
    for (size_t i = 0; i < end;) {
      size_t len = strnlen(buffer.data() + i, end - i);
      if (len == 0) break;
      keys.emplace_back(buffer.data() + i, len);
      i += len + 1;
    }
    return keys;
  }
};

void MakeEntry(ObtkSessionRec* s, ObtkSettingsFile& settings, const std::string& section, const std::string& key,
               bool server) {
  std::string value;
  settings.ReadKey(section, key, "", kValueSize, value);
  std::vector<std::string> fields = ObtkSplit(value);
  std::string library = fields.empty() ? value : fields[0];
  ObtkClassOrFilter* entry;
  if (server) {
    auto* tool = new ObtkToolClass;
    ObtkOwner<ObtkToolClass> own(tool);
    tool->session = s;
    tool->libraryFile = library;
    settings.ReadKey(section, key + "\\MenuText", "", kMenuTextSize, tool->menuText);
    settings.ReadKey(section, key + "\\MenuLongPrompt", "", kMenuPromptSize, tool->menuPrompt);
    settings.ReadKey(section, key + "\\ClipboardReadFormats", "", kClipReadSize, tool->clipRead);
    tool->name = key;
    if (fields.size() > 1) tool->description = fields[1];
    if (fields.size() > 2) tool->formats = fields[2];
    // Asking the library for its capabilities loads it.
    ObtkPropRecord caps[9];
    for (uint16_t k = 0; k < 8; ++k) caps[k] = {static_cast<uint16_t>(k + 2), 0, kObtkNotHandled, 0};
    caps[8] = {0, 0, 0, 0};
    tool->GetClassProperties(caps);
    for (uint16_t k = 0; k < 8; ++k)
      if (caps[k].status == kObtkHandled && caps[k].value != 0) tool->capabilities |= static_cast<uint16_t>(1u << k);
    entry = own.Release();
  } else {
    auto* filter = new ObtkFilter;
    filter->session = s;
    filter->libraryFile = library;
    filter->name = key;
    if (fields.size() > 1) filter->description = fields[1];
    if (fields.size() > 2) filter->formats = fields[2];
    entry = filter;
  }
  ObtkAppendEntry(s, entry);
}

}  // namespace

std::string ObtkSettingsFileIn(const std::string& directory) {
  std::string path = directory + kSettingsFile;
  OFSTRUCT of{};
  if (!directory.empty() && OpenFile(path.c_str(), &of, OF_EXIST) != HFILE_ERROR) return path;
  return kSettingsFile;
}

std::string ObtkSettingsFileName() {
  char path[DOS_MAX_PATH + 1] = "";
  HMODULE self = GetModuleHandle("Z5WTLS02");
  int n = GetModuleFileName(self, path, sizeof path);
  std::string dir(path, n > 0 ? static_cast<size_t>(n) : 0);
  size_t slash = dir.find_last_of("\\:");
  dir = slash == std::string::npos ? std::string() : dir.substr(0, slash + 1);
  return ObtkSettingsFileIn(dir);
}

void ObtkReadSettings(ObtkSessionRec* s, const std::string& application, const std::string& file) {
  auto* settings = new ObtkSettingsFile(file);
  ObtkOwner<ObtkSettingsFile> own(settings);
  for (const char* list : {"Servers", "Filters"}) {
    bool server = std::strcmp(list, "Servers") == 0;
    std::string unsupported = application + " Unsupported " + list;
    for (const std::string& key : settings->Keys(list)) {
      if (key.find('\\') != std::string::npos) continue;
      std::string ignored;
      if (settings->ReadKey(unsupported, key, "", kValueSize, ignored) != -1) continue;
      MakeEntry(s, *settings, list, key, server);
    }
    std::string additional = application + " Additional " + list;
    for (const std::string& key : settings->Keys(additional)) {
      if (key.find('\\') != std::string::npos) continue;
      MakeEntry(s, *settings, additional, key, server);
    }
  }
  settings->ReadKey(application, "MenuChoices", "", kMenuChoicesSize, s->menuChoices);
}

void ObtkAppendEntry(ObtkSessionRec* s, ObtkClassOrFilter* entry) {
  entry->session = s;
  entry->InsertBefore(s->classList);
}

namespace {

bool QueryValue(HKEY root, const std::string& key, std::string& out) {
  char buffer[kRegistrySize] = "";
  LONG size = sizeof buffer;
  if (RegQueryValue(root, key.c_str(), buffer, &size) != ERROR_SUCCESS) return false;
  buffer[sizeof buffer - 1] = '\0';
  out = buffer;
  return true;
}

bool HasServer(HKEY root, const std::string& cls) {
  HKEY key = 0;
  if (RegOpenKey(root, (cls + kServerKeySuffix).c_str(), &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

std::vector<std::string> RootKeys(HKEY root) {
  std::vector<std::string> keys;
  char name[kRegistrySize];
  for (DWORD i = 0;; ++i) {
    name[0] = '\0';
    if (RegEnumKey(root, i, name, sizeof name) != ERROR_SUCCESS) break;
    name[sizeof name - 1] = '\0';
    keys.emplace_back(name);
  }
  return keys;
}

}  // namespace

void ObtkLoadOle1Servers(ObtkSessionRec* s) {
  HKEY root = 0;
  if (RegOpenKey(HKEY_CLASSES_ROOT, nullptr, &root) == ERROR_SUCCESS) {
    std::vector<std::string> keys = RootKeys(root);
    for (const std::string& k : keys) {
      if (k.empty() || k[0] == '.' || !HasServer(root, k)) continue;
      std::string value;
      if (!QueryValue(root, k, value)) continue;
      auto* cls = new ObtkOle1Class;
      cls->session = s;
      cls->name = k;
      cls->description = value;
      ObtkAppendEntry(s, cls);
    }
    // Extensions: a dot key of at most four characters whose class is a
    // server we know. Longer keys are not extensions and are passed over,
    // the enumeration going on past them.
    for (const std::string& e : keys) {
      if (e.empty() || e[0] != '.' || e.size() > kMaxExtensionKey) continue;
      std::string cls;
      if (!QueryValue(root, e, cls) || !HasServer(root, cls)) continue;
      ObtkClassOrFilter* entry = ObtkFindByName(s, cls);
      if (entry == nullptr || entry->Kind() != kObtkKindClass || !static_cast<ObtkClass*>(entry)->IsOle1()) continue;
      if (ObtkListHas(entry->formats, e)) continue;
      if (!entry->formats.empty()) entry->formats += ",";
      entry->formats += e;
    }
    RegCloseKey(root);
  }
  ObtkOle1Tables(s);
  s->linkFormats[0] = static_cast<uint16_t>(RegisterClipboardFormat("OwnerLink"));
  s->linkFormats[1] = static_cast<uint16_t>(RegisterClipboardFormat("ObjectLink"));
  if (s->linkFormats[0] == 0 || s->linkFormats[1] == 0) ObtkFail(s, kObtkErrMemory);
  auto* internal = new ObtkOle1Class;
  internal->session = s;
  internal->name = kObtkOle1ClassName;
  internal->description = kOle1Description;
  internal->formats = kOle1Formats;
  ObtkAppendEntry(s, internal);
}

// ---------------------------------------------------------------------------
// Walks
// ---------------------------------------------------------------------------

ObtkClassOrFilter* ObtkNextEntry(ObtkSessionRec* s, ObtkClassOrFilter* from) {
  ObtkListNode* n = from != nullptr ? from->next : s->classList->next;
  return n == s->classList ? nullptr : static_cast<ObtkClassOrFilter*>(n);
}

ObtkClassOrFilter* ObtkFindByName(ObtkSessionRec* s, const std::string& name) {
  for (ObtkClassOrFilter* e = ObtkNextEntry(s, nullptr); e != nullptr; e = ObtkNextEntry(s, e))
    if (ObtkSameName(e->name, name)) return e;
  return nullptr;
}

ObtkClassOrFilter* ObtkFindByExtension(ObtkSessionRec* s, const std::string& ext, ObtkClassOrFilter* after) {
  if (ext.empty()) return nullptr;
  for (ObtkClassOrFilter* e = ObtkNextEntry(s, after); e != nullptr; e = ObtkNextEntry(s, e))
    if (ObtkListHas(e->formats, ext)) return e;
  return nullptr;
}

// ---------------------------------------------------------------------------
// The clipboard
// ---------------------------------------------------------------------------

namespace {

struct StandardFormat {
  const char* name;
  UINT number;
};
constexpr StandardFormat kStandardFormats[] = {
    {"CF_TEXT", 1},   {"CF_OEMTEXT", 7}, {"CF_BITMAP", 2},  {"CF_METAFILEPICT", 3},
    {"CF_SYLK", 4},   {"CF_DIF", 5},     {"CF_DIB", 8},     {"CF_TIFF", 6},
    {"CF_PALETTE", 9}, {"CF_PENDATA", 10}, {"CF_RIFF", 11}, {"CF_WAVE", 12},
};

}  // namespace

bool ObtkClipAvailable(ObtkSessionRec* s, const std::string& name) {
  UINT number = 0;
  for (const StandardFormat& f : kStandardFormats)
    if (ObtkSameName(name, f.name)) number = f.number;
  if (number == 0) {
    number = RegisterClipboardFormat(name.c_str());
    if (number == 0) ObtkFail(s, kObtkErrMemory);
  }
  return IsClipboardFormatAvailable(number) != 0;
}

bool ObtkClassOrFilter::Accepts(int, const char* textA, const char*) {
  std::vector<std::string> formats = ObtkSplit(ClipFormats());
  if (textA == nullptr || *textA == '\0') {
    for (const std::string& f : formats)
      if (!f.empty() && ObtkClipAvailable(session, f)) return true;
    return false;
  }
  return ObtkListHas(ClipFormats(), textA) && ObtkClipAvailable(session, textA);
}

bool ObtkToolClass::Accepts(int kind, const char* textA, const char* textB) {
  if (kind == kObtkCreateLinkClipboard) return false;
  return ObtkClassOrFilter::Accepts(kind, textA, textB);
}

// ---------------------------------------------------------------------------
// Entries
// ---------------------------------------------------------------------------

namespace {

ObtkSessionRec* SessionOf(ObtkClassOrFilter* e) { return e != nullptr ? e->session : nullptr; }

uint16_t EnumKind(OBTKSESSION session, OBTKCLASS* cursor, int kind) {
  return ObtkGuard<uint16_t>(session, 0, [&]() -> uint16_t {
    if (cursor == nullptr) ObtkFail(session, kObtkErrGeneral);
    for (ObtkClassOrFilter* e = ObtkNextEntry(session, *cursor); e != nullptr; e = ObtkNextEntry(session, e)) {
      if (e->Kind() != kind) continue;
      if (kind == kObtkKindClass && ObtkSameName(e->name, kObtkOle1ClassName)) continue;
      *cursor = e;
      return 1;
    }
    *cursor = nullptr;
    return 0;
  });
}

// Property handling of a class itself: the capability bits and whether it
// is an OLE 1 class.
bool ClassOwnProperty(ObtkClass* cls, ObtkPropRecord& r, bool set) {
  if (set) return false;
  if (r.id >= 2 && r.id <= 9) {
    r.value = cls->capabilities & (1u << (r.id - 2));
    return true;
  }
  if (r.id == kObtkPropIsOle1) {
    r.value = cls->IsOle1() ? 1 : 0;
    return true;
  }
  return false;
}

uint16_t ClassProperties(OBTKCLASS entry, ObtkPropRecord* list, bool set) {
  return ObtkGuard<uint16_t>(SessionOf(entry), 0, [&]() -> uint16_t {
    if (entry->Kind() != kObtkKindClass) ObtkFail(entry->session, kObtkErrGeneral);
    auto* cls = static_cast<ObtkClass*>(entry);
    return ObtkDispatchProperties(
        list, [&](ObtkPropRecord& r) { return ClassOwnProperty(cls, r, set); },
        [&](ObtkPropRecord* l) { set ? cls->SetClassProperties(l) : cls->GetClassProperties(l); });
  });
}

}  // namespace

uint16_t OBTKENUMCLASSES(OBTKSESSION session, OBTKCLASS* cursor) { return EnumKind(session, cursor, kObtkKindClass); }

uint16_t OBTKENUMFILTERS(OBTKSESSION session, OBTKFILTER* cursor) {
  return EnumKind(session, cursor, kObtkKindFilter);
}

uint16_t OBTKENUMFILEFORMATS(OBTKSESSION session, char* extension) {
  return ObtkGuard<uint16_t>(session, 0, [&]() -> uint16_t {
    if (extension == nullptr) ObtkFail(session, kObtkErrGeneral);
    std::string previous(extension, strnlen(extension, kObtkNameMax));
    std::vector<std::string> seen;
    for (ObtkClassOrFilter* e = ObtkNextEntry(session, nullptr); e != nullptr; e = ObtkNextEntry(session, e))
      for (const std::string& ext : ObtkSplit(e->formats)) {
        if (ext.empty() || ObtkSameName(ext, kOle1Formats)) continue;
        bool known = false;
        for (const std::string& k : seen) known = known || ObtkSameName(k, ext);
        if (!known) seen.push_back(ext);
      }
    size_t next = 0;
    if (!previous.empty()) {
      next = seen.size();
      for (size_t i = 0; i < seen.size(); ++i)
        if (ObtkSameName(seen[i], previous)) {
          next = i + 1;
          break;
        }
    }
    if (next >= seen.size()) {
      extension[0] = '\0';
      return 0;
    }
    ObtkCopyName(extension, seen[next]);
    return 1;
  });
}

uint16_t OBTKCLASSNAME(OBTKCLASS entry, char* buffer) {
  return ObtkGuard<uint16_t>(SessionOf(entry), 0, [&]() -> uint16_t {
    if (buffer == nullptr) ObtkFail(entry->session, kObtkErrGeneral);
    ObtkCopyName(buffer, entry->name);
    return 1;
  });
}

uint16_t OBTKFILTERNAME(OBTKFILTER entry, char* buffer) { return OBTKCLASSNAME(entry, buffer); }

const char* OBTKCLASSDESCRIPTION(OBTKCLASS entry) {
  return ObtkGuard<const char*>(SessionOf(entry), nullptr, [&] { return entry->description.c_str(); });
}

const char* OBTKFILTERDESCRIPTION(OBTKFILTER entry) { return OBTKCLASSDESCRIPTION(entry); }

const char* OBTKCLASSFORMAT(OBTKCLASS entry) {
  return ObtkGuard<const char*>(SessionOf(entry), nullptr, [&] { return entry->formats.c_str(); });
}

const char* OBTKFILTERFORMAT(OBTKFILTER entry) { return OBTKCLASSFORMAT(entry); }

uint16_t OBTKFILEFORMATDESCRIPTION(OBTKSESSION session, const char* extension, char* buffer) {
  return ObtkGuard<uint16_t>(session, 0, [&]() -> uint16_t {
    if (extension == nullptr || buffer == nullptr) ObtkFail(session, kObtkErrGeneral);
    ObtkClassOrFilter* e = ObtkFindByExtension(session, extension, nullptr);
    if (e == nullptr || e->description.empty()) ObtkFail(session, kObtkErrGeneral);
    ObtkCopyName(buffer, e->description);
    return 1;
  });
}

uint16_t OBTKFILEFORMATFILEEXTENSION(OBTKSESSION, const char* extension, char* buffer) {
  if (buffer == nullptr) return 0;
  ObtkCopyName(buffer, extension != nullptr ? std::string(extension, strnlen(extension, kObtkNameMax)) : "");
  return 1;
}

OBTKCLASS OBTKGETCLASSWITHNAME(OBTKSESSION session, const char* name) {
  return ObtkGuard<OBTKCLASS>(session, nullptr, [&] {
    return name != nullptr ? ObtkFindByName(session, name) : nullptr;
  });
}

OBTKFILTER OBTKGETFILTERWITHNAME(OBTKSESSION session, const char* name) { return OBTKGETCLASSWITHNAME(session, name); }

uint16_t OBTKISCLIPFORMAT(OBTKSESSION session, const char* formatName) {
  return ObtkGuard<uint16_t>(session, 0, [&]() -> uint16_t {
    if (formatName == nullptr) return 0;
    for (ObtkClassOrFilter* e = ObtkNextEntry(session, nullptr); e != nullptr; e = ObtkNextEntry(session, e))
      if (ObtkListHas(e->ClipFormats(), formatName)) return 1;
    return 0;
  });
}

uint16_t OBTKGETCAPABILITIES(OBTKCLASS entry) {
  return ObtkGuard<uint16_t>(SessionOf(entry), 0, [&]() -> uint16_t {
    return entry->Kind() == kObtkKindClass ? static_cast<ObtkClass*>(entry)->capabilities : 0;
  });
}

uint16_t OBTKCLASSPROPERTY(OBTKCLASS entry, ObtkPropRecord* list) { return ClassProperties(entry, list, false); }

uint16_t OBTKCLASSPROPERTYSET(OBTKCLASS entry, ObtkPropRecord* list) { return ClassProperties(entry, list, true); }

int32_t OBTKGETCLASSLONGPROPERTY(OBTKCLASS entry, ObtkPropertyId id) {
  ObtkPropRecord list[2] = {{id, 0, 0, 0}, {0, 0, 0, 0}};
  OBTKCLASSPROPERTY(entry, list);
  return list[0].status == kObtkHandled ? static_cast<int32_t>(list[0].value) : -1;
}

uint16_t OBTKSETCLASSLONGPROPERTY(OBTKCLASS entry, ObtkPropertyId id, uint32_t value) {
  ObtkPropRecord list[2] = {{id, 0, 0, value}, {0, 0, 0, 0}};
  return OBTKCLASSPROPERTYSET(entry, list);
}

// An OLE 1 class leaves every class property to nobody.
uint16_t ObtkOle1Class::GetClassProperties(ObtkPropRecord* list) {
  for (ObtkPropRecord* r = list; r != nullptr && r->id != 0; ++r) r->status = kObtkNotHandled;
  return 0;
}

uint16_t ObtkOle1Class::SetClassProperties(ObtkPropRecord* list) { return GetClassProperties(list); }
