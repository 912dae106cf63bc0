// Least working form of the add-in host's GAB session, which the outside
// layer needs before anything else: the driver manager is loaded by the
// name of message 7684, bound by ordinals 1 to 16 and started with a host
// record that names its data file (message 7685, in the data folder of the
// shared settings file's section 7686, key 7688, else the program's
// folder). The host record's memory and tool routines are the owner's; they
// stay null here, which the manager does not use.
#include <win/dos.h>
#include <win/kernel.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>

#include "cmdstack.h"
#include "error.h"
#include "outside.h"
#include "ritext.h"
#include "standin.h"
#include "workdir.h"

namespace {

constexpr uint16_t kTextManagerModule = 7684;
constexpr uint16_t kTextManagerDataFile = 7685;
constexpr uint16_t kTextManagerSection = 7686;
constexpr uint16_t kTextManagerDataKey = 7688;
constexpr uint16_t kMsgFileNotFound = 9227;
constexpr int kGabFailed = 3;
constexpr uint32_t kHostMarker = 0x56584C56u;

struct Gab {
  HINSTANCE module = 0;
  DriverManagerTable table{};
  GabHostRecord host{};
  std::string dataFile;
  bool open = false;
} g_gab;

std::string Text(uint16_t id) {
  const char* t = TextById(id);
  return t != nullptr ? t : "";
}

bool HostFileExists(const std::string& dosOrHost) {
  std::string host = !dosOrHost.empty() && dosOrHost[0] == '/' ? dosOrHost : DosPathToHostString(dosOrHost.c_str());
  struct stat st{};
  return !host.empty() && stat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The manager's data file: the data folder's file, else the program's.
std::string DataFileFind() {
  char dir[81] = "";
  GetPrivateProfileString(Text(kTextManagerSection).c_str(), Text(kTextManagerDataKey).c_str(), "", dir, sizeof dir,
                          "TARSO.INI");
  const std::string file = Text(kTextManagerDataFile);
  std::string d = dir;
  if (!d.empty()) {
    const char sep = d[0] == '/' ? '/' : '\\';
    if (d.back() != sep) d += sep;
    if (d.size() + file.size() < 80 && HostFileExists(d + file)) return d + file;
  }
  const char* program = ProgramDirText();
  if (program != nullptr && program[0] != 0) {
    std::string p = program;
    if (p.back() != '\\') p += '\\';
    if (HostFileExists(p + file)) return p + file;
  }
  return "";
}

void ShowFailure(const char* text) {
  if (text == nullptr || text[0] == 0) return;
  DriverErrorInfo info{};
  info.text = text;
  DriverErrorShow(nullptr, &info);
}

void Unload() {
  if (g_gab.module >= HINSTANCE(32)) FreeLibrary(g_gab.module);
  g_gab = Gab{};
}

}  // namespace

VLX_STANDIN(addin) int GabSessionEnsure() {
  if (g_gab.open) return 0;
  if (g_gab.module < HINSTANCE(32)) {
    HINSTANCE m = LoadLibrary(Text(kTextManagerModule).c_str());
    if (m < HINSTANCE(32)) return kGabFailed;
    g_gab.module = m;
    for (int i = 1; i <= kDmEntries; ++i) {
      g_gab.table.entries[i - 1] = reinterpret_cast<void*>(GetProcAddress(m, MAKEINTRESOURCE(i)));
      if (g_gab.table.entries[i - 1] == nullptr) {
        Unload();
        return kGabFailed;
      }
    }
  }
  g_gab.dataFile = DataFileFind();
  if (g_gab.dataFile.empty()) {
    const char* t = TextById(kMsgFileNotFound);
    std::string text = (t != nullptr ? std::string(t) + ": " : std::string()) + Text(kTextManagerDataFile);
    ShowFailure(text.c_str());
    Unload();
    return kGabFailed;
  }
  GabHostRecord& h = g_gab.host;
  h = GabHostRecord{};
  h.signature = kGabHostSignature;
  h.version = 4;
  h.eight = 8;
  h.modeWord = 0x8000;
  h.blockLimit = 0xFFF0;
  h.releaseText = kGabReleaseText;
  h.dataFilePath = g_gab.dataFile.c_str();
  h.marker = kHostMarker;
  h.two = 2;
  char error[kGabErrorBufferSize] = "";
  auto open = reinterpret_cast<DmOpenFn>(g_gab.table.entries[kDmOpen - 1]);
  if (open(&h, error) != kDrvOk) {
    error[kGabErrorBufferSize - 1] = 0;
    ShowFailure(error);
    Unload();
    return kGabFailed;
  }
  g_gab.table.context = &h;
  g_gab.open = true;
  return 0;
}

VLX_STANDIN(addin) int GabSessionClose() {
  int r = 0;
  if (g_gab.open) r = reinterpret_cast<DmCloseFn>(g_gab.table.entries[kDmClose - 1])(&g_gab.host);
  Unload();
  return r;
}

VLX_STANDIN(addin) const DriverManagerTable* GabDriverManager() { return g_gab.open ? &g_gab.table : nullptr; }
