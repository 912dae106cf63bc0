// Modules and libraries over the dynamic loader.
//
// Each module is one ELF object: the executable, or a product library loaded
// by LoadLibrary (or linked at build time). The table maps 16-bit module
// handles to loader handles; a symbol is only ever answered from the object
// that defines it, so a module never seems to export what its own
// dependencies (the C library, the layer itself) export.
#include <win/kernel.h>

#include "kdos.h"

#include <dirent.h>
#include <dlfcn.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace {

constexpr HMODULE kFirstModule = 0x1000;  // module handles: 0x1000 + slot

// LoadLibrary's failure codes, as Windows returns them.
constexpr HINSTANCE kErrOutOfMemory = 8;
constexpr HINSTANCE kErrFileNotFound = 2;
constexpr HINSTANCE kErrPathNotFound = 3;
constexpr HINSTANCE kErrInvalidModule = 11;

struct Module {
  std::string name;      // module name, upper case
  std::string hostPath;  // the object's file
  void* dl = nullptr;
  link_map* map = nullptr;
  int uses = 0;
  bool permanent = false;  // the executable, or linked at build time
  bool inUse = false;
};

struct Modules {
  std::recursive_mutex mu;
  std::vector<Module> slots;
  HMODULE (*remoteQuery)(const char*) = nullptr;
};

std::string upperAscii(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// The file name part of a DOS or host path.
std::string lastComponent(const std::string& path, size_t* start = nullptr) {
  size_t cut = path.find_last_of("\\/");
  size_t from = cut == std::string::npos ? 0 : cut + 1;
  if (from == 0 && path.size() >= 2 && path[1] == ':') from = 2;
  if (start) *start = from;
  return path.substr(from);
}

// The module name of a file name: no path, no extension, upper case.
std::string moduleNameOf(const std::string& fileOrModule) {
  std::string comp = lastComponent(fileOrModule);
  size_t dot = comp.rfind('.');
  if (dot != std::string::npos) comp.resize(dot);
  return upperAscii(comp);
}

std::string exePath() {
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return {};
  buf[n] = 0;
  return buf;
}

std::string dirOf(const std::string& hostPath) {
  size_t cut = hostPath.rfind('/');
  if (cut == std::string::npos) return ".";
  return cut == 0 ? "/" : hostPath.substr(0, cut);
}

std::string programDir() {
  const char* env = std::getenv("WINLAYER_PROGRAM_DIR");
  if (env && *env) return env;
  return dirOf(exePath());
}

}  // namespace

std::string kdos::ProgramDirHost() { return programDir(); }

namespace {

link_map* mapOf(void* dl) {
  link_map* lm = nullptr;
  if (dlinfo(dl, RTLD_DI_LINKMAP, &lm) != 0) return nullptr;
  return lm;
}

Modules& modules() {
  static Modules* m = [] {
    auto* t = new Modules;  // never destroyed: modules may be used during exit
    Module exe;
    exe.hostPath = exePath();
    exe.name = moduleNameOf(exe.hostPath);
    exe.dl = dlopen(nullptr, RTLD_NOW);
    exe.map = exe.dl ? mapOf(exe.dl) : nullptr;
    exe.uses = 1;
    exe.permanent = true;
    exe.inUse = true;
    t->slots.push_back(exe);
    return t;
  }();
  return *m;
}

Module* find(Modules& m, HMODULE h) {
  if (h == 0) return &m.slots[0];
  if (h < kFirstModule || static_cast<size_t>(h - kFirstModule) >= m.slots.size()) return nullptr;
  Module& mod = m.slots[h - kFirstModule];
  return mod.inUse ? &mod : nullptr;
}

HMODULE handleOf(const Modules& m, const Module* mod) {
  return static_cast<HMODULE>(kFirstModule + (mod - m.slots.data()));
}

HMODULE findByName(Modules& m, const std::string& moduleName) {
  for (size_t i = 0; i < m.slots.size(); ++i)
    if (m.slots[i].inUse && m.slots[i].name == moduleName) return static_cast<HMODULE>(kFirstModule + i);
  return 0;
}

HMODULE addModule(Modules& m, Module mod) {
  mod.inUse = true;
  if (m.slots.size() >= 0x10000u - kFirstModule) return 0;
  m.slots.push_back(std::move(mod));
  return static_cast<HMODULE>(kFirstModule + m.slots.size() - 1);
}

// A product module the program linked at build time (a *.DLL object already
// in the process) is registered when it is first asked for by name.
HMODULE findLinked(Modules& m, const std::string& moduleName) {
  struct Search {
    const std::string* want;
    std::string path;
  } search{&moduleName, {}};
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) -> int {
        auto* s = static_cast<Search*>(data);
        if (!info->dlpi_name || !*info->dlpi_name) return 0;
        std::string file = lastComponent(info->dlpi_name);
        if (file.size() < 5 || strcasecmp(file.c_str() + file.size() - 4, ".DLL") != 0) return 0;
        if (moduleNameOf(file) != *s->want) return 0;
        s->path = info->dlpi_name;
        return 1;
      },
      &search);
  if (search.path.empty()) return 0;
  void* dl = dlopen(search.path.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (!dl) return 0;
  Module mod;
  mod.name = moduleName;
  mod.hostPath = search.path;
  mod.dl = dl;
  mod.map = mapOf(dl);
  mod.uses = 1;
  mod.permanent = true;
  return addModule(m, std::move(mod));
}

// Finds `file` in host folder `dir` without regard to case. Returns 0 and
// the path, or the LoadLibrary code of the failure.
HINSTANCE findFile(const std::string& dir, const std::string& file, std::string& path) {
  DIR* d = opendir(dir.c_str());
  if (!d) return kErrPathNotFound;
  HINSTANCE result = kErrFileNotFound;
  while (dirent* e = readdir(d)) {
    if (strcasecmp(e->d_name, file.c_str()) != 0) continue;
    std::string candidate = dir + "/" + e->d_name;
    struct stat st;
    if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
      path = candidate;
      result = 0;
      break;
    }
  }
  closedir(d);
  return result;
}

// The address of `symbol` when the module's own object defines it.
void* ownSymbol(const Module& mod, const char* symbol) {
  if (!mod.dl || !mod.map) return nullptr;
  void* p = dlsym(mod.dl, symbol);
  if (!p) return nullptr;
  Dl_info info;
  link_map* lm = nullptr;
  if (!dladdr1(p, &info, reinterpret_cast<void**>(&lm), RTLD_DL_LINKMAP)) return nullptr;
  return lm == mod.map ? p : nullptr;
}

}  // namespace

WINLAYER_API HINSTANCE LoadLibrary(LPCSTR name) {
  if (!name || IS_INTRESOURCE(name) || !*name) return kErrFileNotFound;
  std::string requested(name);
  size_t compStart = 0;
  std::string file = lastComponent(requested, &compStart);
  if (file.empty()) return kErrFileNotFound;
  if (file.back() == '.') {
    file.pop_back();  // a trailing point means "no extension"
  } else if (file.find('.') == std::string::npos) {
    file += ".DLL";
  }
  const std::string moduleName = moduleNameOf(file);

  Modules& m = modules();
  std::lock_guard<std::recursive_mutex> lock(m.mu);
  HMODULE h = findByName(m, moduleName);
  if (!h) h = findLinked(m, moduleName);
  if (h) {
    ++find(m, h)->uses;
    return h;
  }

  std::string path;
  if (compStart == 0) {
    // A bare name: the program directory, never the system's search path.
    if (HINSTANCE err = findFile(programDir(), file, path)) return err;
  } else if (requested[0] == '/') {
    if (HINSTANCE err = findFile(requested.substr(0, compStart > 1 ? compStart - 1 : 1), file, path)) return err;
  } else {
    // A DOS path: the DOS layer matches every name without case, aliases too.
    if (!kdos::HostFromDos(requested.substr(0, compStart) + file, path)) return kErrPathNotFound;
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return kErrFileNotFound;
  }

#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
  // A fuzzer holds the coverage counters of each module it has seen; an
  // unmapped module would leave them dangling.
  constexpr int kKeepMapped = RTLD_NODELETE;
#else
  constexpr int kKeepMapped = 0;
#endif
  void* dl = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | kKeepMapped);
  if (!dl) {
    // The object itself exists, so a missing file is a library it needs.
    const char* why = dlerror();
    if (why && std::strstr(why, "allocate memory")) return kErrOutOfMemory;
    if (why && std::strstr(why, "No such file")) return kErrFileNotFound;
    return kErrInvalidModule;
  }
  link_map* map = mapOf(dl);
  // The same object under another name (a link or a copy loaded already):
  // one module.
  for (Module& mod : m.slots) {
    if (mod.inUse && mod.map == map) {
      dlclose(dl);
      ++mod.uses;
      return handleOf(m, &mod);
    }
  }
  Module mod;
  mod.name = moduleName;
  mod.hostPath = path;
  mod.dl = dl;
  mod.map = map;
  mod.uses = 1;
  h = addModule(m, std::move(mod));
  if (!h) {
    dlclose(dl);
    return kErrOutOfMemory;
  }
  return h;
}

WINLAYER_API void FreeLibrary(HINSTANCE module) {
  Modules& m = modules();
  void* unload = nullptr;
  {
    std::lock_guard<std::recursive_mutex> lock(m.mu);
    if (module == 0) return;
    Module* mod = find(m, module);
    if (!mod) return;
    if (mod->permanent) {
      if (mod->uses > 1) --mod->uses;  // loaded for good: never below 1
      return;
    }
    if (--mod->uses > 0) return;
    unload = mod->dl;
    *mod = Module{};
  }
  // Outside the lock: the module's destructors may call back into the layer.
  dlclose(unload);
}

WINLAYER_API FARPROC GetProcAddress(HINSTANCE module, LPCSTR name) {
  if (!name) return nullptr;
  Modules& m = modules();
  std::lock_guard<std::recursive_mutex> lock(m.mu);
  const Module* mod = find(m, module);
  if (!mod) return nullptr;
  const auto* table = static_cast<const WinExport*>(ownSymbol(*mod, "winlayer_exports"));
  if (IS_INTRESOURCE(name)) {
    const WORD ordinal = RESOURCE_ID(name);
    if (ordinal == 0 || !table) return nullptr;
    for (const WinExport* e = table; e->ordinal != 0; ++e)
      if (e->ordinal == ordinal) return e->proc;
    return nullptr;
  }
  if (table) {
    for (const WinExport* e = table; e->ordinal != 0; ++e)
      if (e->name && std::strcmp(e->name, name) == 0) return e->proc;
  }
  return reinterpret_cast<FARPROC>(ownSymbol(*mod, name));
}

WINLAYER_API HMODULE GetModuleHandle(LPCSTR name) {
  Modules& m = modules();
  HMODULE (*remote)(const char*) = nullptr;
  std::string moduleName;
  {
    std::lock_guard<std::recursive_mutex> lock(m.mu);
    if (!name) return handleOf(m, &m.slots[0]);
    if (IS_INTRESOURCE(name)) {
      // An instance handle given in place of a name, as Windows allows.
      const Module* mod = find(m, RESOURCE_ID(name));
      return mod && RESOURCE_ID(name) != 0 ? handleOf(m, mod) : 0;
    }
    moduleName = moduleNameOf(name);
    if (moduleName.empty()) return 0;
    if (HMODULE h = findByName(m, moduleName)) return h;
    if (HMODULE h = findLinked(m, moduleName)) return h;
    remote = m.remoteQuery;
  }
  return remote ? remote(moduleName.c_str()) : 0;
}

WINLAYER_API int GetModuleFileName(HINSTANCE module, LPSTR buffer, int size) {
  if (!buffer || size <= 0) return 0;
  std::string host;
  {
    Modules& m = modules();
    std::lock_guard<std::recursive_mutex> lock(m.mu);
    const Module* mod = find(m, module);
    if (!mod) {
      buffer[0] = 0;
      return 0;
    }
    host = mod->hostPath;
  }
  const std::string dos = kdos::DosFromHost(host);
  const size_t n = dos.size() < static_cast<size_t>(size - 1) ? dos.size() : static_cast<size_t>(size - 1);
  std::memcpy(buffer, dos.data(), n);
  buffer[n] = 0;
  return static_cast<int>(n);
}

WINLAYER_API int GetModuleUsage(HINSTANCE module) {
  Modules& m = modules();
  std::lock_guard<std::recursive_mutex> lock(m.mu);
  const Module* mod = module ? find(m, module) : nullptr;
  return mod ? mod->uses : 0;
}

WINLAYER_API HINSTANCE KernelProgramInstance(void) {
  Modules& m = modules();
  return handleOf(m, &m.slots[0]);
}

WINLAYER_API void* KernelModuleSymbol(HMODULE module, const char* symbol) {
  if (!symbol) return nullptr;
  Modules& m = modules();
  std::lock_guard<std::recursive_mutex> lock(m.mu);
  const Module* mod = find(m, module);
  return mod ? ownSymbol(*mod, symbol) : nullptr;
}

WINLAYER_API void KernelSetRemoteModuleQuery(HMODULE (*query)(const char* moduleName)) {
  Modules& m = modules();
  std::lock_guard<std::recursive_mutex> lock(m.mu);
  m.remoteQuery = query;
}
