// The current printer: choosing it (the caller's printer text, the remembered
// "DefaultPrt", WIN.INI's default), loading its driver module, reading its
// device-mode block, and letting everything of it go again.
#include <win/kernel.h>

#include <strings.h>

#include <cstdlib>
#include <cstring>

#include "error.h"
#include "fmtstate.h"
#include "printer.h"
#include "printer_internal.h"
#include "settings.h"
#include "shell.h"
#include "statusbar.h"

namespace printer {

// Keeps one current printer: its names and device-mode block in the record that Printer returns,
// its loaded driver module and flags in g_state. PrinterSelect settles the device, driver and port
// without loading anything; PrinterDriverOpen selects if need be, loads the module, finds its
// setup entry and fetches the device-mode block. Changes to WIN.INI are only noted when reported
// and are acted on at the next open. What belongs to a driver is dropped when the printer changes,
// so pointers into the record or module must not be kept across these calls.
PrinterState g_state;

// The result is terminated even when the text is cut, and null copies as empty.
void copyText(char* out, int size, const char* in) {
  if (size <= 0) return;
  std::strncpy(out, in ? in : "", size_t(size) - 1);
  out[size - 1] = 0;
}

void report(int on, uint16_t message) {
  if (on) ShowErrorWithText(message, nullptr, 0);
}

const char* connector() {
  const char* c = FormatTextById(kTextPrinterConnector);
  return c && *c ? c : " on ";
}

const char* noPort() {
  const char* p = FormatTextById(kTextPrinterNoPort);
  return p && *p ? p : "None";
}

void infoContextDrop() {
  PrinterRecord& r = Printer();
  if (r.infoContext) DeleteDC(r.infoContext);
  r.infoContext = 0;
}

// Pointers and counts are cleared together, so a second call is harmless and no count outlives its
// list.
void listsFree() {
  PrinterRecord& r = Printer();
  std::free(r.binNumbers);
  std::free(r.binNames);
  std::free(r.paperNumbers);
  std::free(r.paperNames);
  r.binNumbers = r.paperNumbers = nullptr;
  r.binNames = r.paperNames = nullptr;
  r.binCount = r.paperCount = 0;
  r.paperCountCache.valid = 0;
}

}  // namespace printer

using namespace printer;

namespace {

PrinterRecord g_record;

// The driver's file name: the program's own drivers only, from the program
// directory, so that a name read from WIN.INI or the settings file cannot
// pick code from elsewhere.
bool driverNameSafe(const char* name) {
  size_t n = std::strlen(name);
  // The length limit also keeps the name plus ".drv" within the buffer in PrinterDriverLoad.
  if (n == 0 || n >= size_t(kPrinterDriverSize)) return false;
  for (size_t i = 0; i < n; ++i)
    if (name[i] == '\\' || name[i] == '/' || name[i] == ':' || name[i] == '.') return false;
  return true;
}

// The first comma-separated field of a "devices" value: the driver.
bool devicesDriver(const char* device, char* driver, int size) {
  char value[kPrinterDeviceSize] = "";
  if (GetProfileString("devices", device, "", value, sizeof value) <= 0 || !value[0]) return false;
  const char* comma = std::strchr(value, ',');
  size_t n = comma ? size_t(comma - value) : std::strlen(value);
  while (n && value[n - 1] == ' ') --n;
  if (n == 0 || n >= size_t(size)) return false;
  std::memcpy(driver, value, n);
  driver[n] = 0;
  return true;
}

const char* skipBlanks(const char* p) {
  while (*p == ' ') ++p;
  return p;
}

}  // namespace

PrinterRecord& Printer() { return g_record; }

// Returns the length without the terminator, or 0 with out untouched when the text does not fit.
// With the fallback connector, "Laser" and "LPT1:" give "Laser on LPT1:" and 14.
int PrinterSpecMake(const char* device, const char* port, char* out, int size) {
  const char* c = connector();
  size_t need = std::strlen(device) + std::strlen(c) + std::strlen(port) + 1;
  if (need > size_t(size)) return 0;
  std::strcpy(out, device);
  std::strcat(out, c);
  std::strcat(out, port);
  return int(need - 1);
}

// Works back from the last blank, so a device name may contain blanks but a port may not. In
// "Laser on LPT1:" the last blank is at 8, the word "on" starts at 6, and the device is the 5
// characters before the blank at 5. Returns 0, with both outputs untouched, when the text has
// another form or a part does not fit.
int PrinterSpecSplit(const char* printerText, char* device, int deviceSize, char* port, int portSize) {
  if (!printerText) return 0;
  const char* lastBlank = std::strrchr(printerText, ' ');
  if (!lastBlank || lastBlank == printerText) return 0;
  // The connector word sits between the blank before it and the last blank.
  const char* c = skipBlanks(connector());
  size_t wordLen = std::strlen(c);
  while (wordLen && c[wordLen - 1] == ' ') --wordLen;
  // Ensures that word[-1] below still lies within the text.
  if (size_t(lastBlank - printerText) < wordLen + 1) return 0;
  const char* word = lastBlank - wordLen;
  if (std::strncmp(word, c, wordLen) != 0 || word[-1] != ' ') return 0;
  size_t devLen = size_t(word - 1 - printerText);
  size_t portLen = std::strlen(lastBlank + 1);
  if (devLen == 0 || portLen == 0 || devLen >= size_t(deviceSize) || portLen >= size_t(portSize)) return 0;
  std::memcpy(device, printerText, devLen);
  device[devLen] = 0;
  std::memcpy(port, lastBlank + 1, portLen + 1);
  return 1;
}

// Leaves the names and the device-mode block alone; callers that change printer also call
// DevModeFree. The setup entry is cleared because it points into the module just freed.
void PrinterRelease() {
  PrinterRecord& r = Printer();
  infoContextDrop();
  if (g_state.module) FreeLibrary(g_state.module);
  g_state.module = 0;
  listsFree();
  r.bin = r.quality = 0;
  r.setupEntry = nullptr;
  r.setupKind = kSetupNone;
}

void PrinterStateSettle() {
  PrinterRelease();
  DevModeFree(nullptr);
  PrinterListFree();
}

// Returns 1 when a printer is chosen, 0 when WIN.INI names no default and -1 when its default
// cannot be read. The record is left as it was in the last two cases.
int PrinterSelect(const char* printerText) {
  PrinterRecord& r = Printer();
  char chosen[kPrinterSpecSize] = "";
  if (printerText && *printerText)
    copyText(chosen, sizeof chosen, printerText);
  else if (r.printerText[0])
    copyText(chosen, sizeof chosen, r.printerText);
  else
    IniGetString("Printer", "DefaultPrt", "", chosen, sizeof chosen);

  char device[kPrinterDeviceSize] = "", driver[kPrinterDriverSize] = "", port[kPrinterPortSize] = "";
  char newSpec[kPrinterSpecSize] = "";
  bool found = false;
  // A text that does not split, or whose device has no "devices" entry, is not an error: the
  // choice falls to WIN.INI's default.
  if (chosen[0] && PrinterSpecSplit(chosen, device, sizeof device, port, sizeof port) &&
      devicesDriver(device, driver, sizeof driver)) {
    copyText(newSpec, sizeof newSpec, chosen);
    found = true;
  }
  if (!found) {
    char line[kPrinterDeviceSize] = "";
    GetProfileString("windows", "device", "", line, sizeof line);
    if (!line[0]) return 0;
    // device,driver,port: blanks after each comma skipped, the port ending
    // at its first blank.
    const char* c1 = std::strchr(line, ',');
    const char* c2 = c1 ? std::strchr(c1 + 1, ',') : nullptr;
    if (!c1 || !c2) return -1;
    size_t devLen = size_t(c1 - line);
    const char* drv = skipBlanks(c1 + 1);
    size_t drvLen = size_t(c2 - drv);
    const char* prt = skipBlanks(c2 + 1);
    size_t prtLen = std::strcspn(prt, " ");
    if (devLen == 0 || drvLen == 0 || prtLen == 0 || devLen >= sizeof device || drvLen >= sizeof driver ||
        prtLen >= sizeof port)
      return -1;
    std::memcpy(device, line, devLen);
    device[devLen] = 0;
    std::memcpy(driver, drv, drvLen);
    driver[drvLen] = 0;
    while (drvLen && driver[drvLen - 1] == ' ') driver[--drvLen] = 0;
    std::memcpy(port, prt, prtLen);
    port[prtLen] = 0;
    if (!PrinterSpecMake(device, port, newSpec, sizeof newSpec)) return -1;
  }

  // Selecting the same device, driver and port again keeps the loaded module and device-mode
  // block, so repeated calls are cheap and the user's setup survives.
  bool changed = std::strcmp(device, r.device) != 0 || std::strcmp(driver, r.driver) != 0 ||
                 std::strcmp(port, r.port) != 0;
  copyText(r.printerText, sizeof r.printerText, newSpec);
  if (changed) {
    PrinterRelease();
    DevModeFree(nullptr);
    r.setupKind = kSetupNone;
    copyText(r.device, sizeof r.device, device);
    copyText(r.driver, sizeof r.driver, driver);
    copyText(r.port, sizeof r.port, port);
    // A default taken from WIN.INI is stored here as well, and so replaces a remembered printer
    // that is no longer listed.
    IniPutString("Printer", "DefaultPrt", r.printerText);
    StatusBarCacheRenew();
    char ps[16] = "";
    IniGetString("Printer", "POSTSCRIPT", "", ps, sizeof ps);
    // Any value but "system" gives 1, a missing one included. Both settings are read only when the
    // printer changes.
    g_state.ownPostScript = strcasecmp(ps, "system") == 0 ? 0 : 1;
    g_state.slowPostScript = IniGetInt("Printer", "slow_postscript", 0) == 1;
  }
  return 1;
}

HINSTANCE PrinterDriverLoad(const char* driverName) {
  if (!driverName || !driverNameSafe(driverName)) return 0;
  char file[kPrinterDriverSize + 4];
  std::strcpy(file, driverName);
  std::strcat(file, ".drv");
  // Returning the module already held avoids a second LoadLibrary, whose extra reference the
  // single FreeLibrary would not balance.
  if (g_state.module && GetModuleHandle(file) == g_state.module) return g_state.module;
  if (g_state.module) FreeLibrary(g_state.module);
  g_state.module = 0;
  listsFree();
  Printer().bin = Printer().quality = 0;
  HINSTANCE m = LoadLibrary(file);
  // LoadLibrary reports failure as a value below 32. The module field is already 0 by then, so a
  // failed load leaves no stale handle.
  if (uintptr_t(m) < 32) return 0;
  g_state.module = m;
  return m;
}

// Gives a zeroed block of at least sizeof(DEVMODE). With makeCurrent the record owns it and the
// previous block is freed; otherwise the caller owns it and can release it through DevModeFree.
DEVMODE* DevModeAlloc(uint16_t size, int makeCurrent) {
  if (size < sizeof(DEVMODE)) size = sizeof(DEVMODE);
  DEVMODE* d = static_cast<DEVMODE*>(std::calloc(1, size));
  if (!d) return nullptr;
  if (makeCurrent) {
    DevModeFree(nullptr);
    Printer().devMode = d;
    Printer().devModeSize = size;
  }
  return d;
}

// Null means the current block. Passing the current block by its address also clears the record,
// so no dangling pointer stays there.
void DevModeFree(DEVMODE* block) {
  PrinterRecord& r = Printer();
  if (!block || block == r.devMode) {
    std::free(r.devMode);
    r.devMode = nullptr;
    r.devModeSize = 0;
    return;
  }
  std::free(block);
}

// Returns the module, or 0 on failure; some failures show a message when rep is nonzero, but those
// of the device-mode calls are silent.
HINSTANCE PrinterDriverOpen(const char* portOverride, int rep) {
  PrinterRecord& r = Printer();
  // This comes first because revalidation may release the module and clear the names, which the
  // steps below then fill in again.
  if (g_state.iniChanged) PrinterRevalidate();
  if (!g_state.module) {
    if (!r.driver[0]) {
      int s = PrinterSelect(nullptr);
      if (s == 0) {
        report(rep, kMsgPrinterNone);
        return 0;
      }
      if (s < 0) {
        report(rep, kMsgPrinterUnreadable);
        return 0;
      }
    }
    if (!PrinterDriverLoad(r.driver)) {
      report(rep, kMsgPrinterDriver);
      return 0;
    }
  }
  // The real port moves to savedPort, where PrinterPortCurrent looks first, while driver calls see
  // the override.
  if (portOverride && *portOverride) {
    copyText(r.savedPort, sizeof r.savedPort, r.port);
    copyText(r.port, sizeof r.port, portOverride);
  }
  // The extended entry is preferred; DEVICEMODE is used only when it is missing, and then no
  // device-mode block is fetched.
  FARPROC ext = GetProcAddress(g_state.module, "EXTDEVICEMODE");
  if (ext) {
    r.setupEntry = ext;
    r.setupKind = kSetupExtDeviceMode;
  } else if (FARPROC old = GetProcAddress(g_state.module, "DEVICEMODE")) {
    r.setupEntry = old;
    r.setupKind = kSetupDeviceMode;
  } else {
    r.setupKind = kSetupNone;
    report(rep, kMsgPrinterUnreadable);
    return 0;
  }
  if (r.setupKind == kSetupExtDeviceMode && !r.devMode) {
    auto entry = reinterpret_cast<EXTDEVICEMODEPROC>(r.setupEntry);
    // With no output block and mode 0 the driver returns the size it needs. The size is kept in 16
    // bits, hence the upper limit.
    int size = entry(g_frameHandles.frame, g_state.module, nullptr, r.device, r.port, nullptr, nullptr, 0);
    if (size <= 0 || size > 0xFFFF) return 0;
    DEVMODE* d = DevModeAlloc(uint16_t(size), 1);
    if (!d) return 0;
    // DevModeAlloc rounds a small block up to sizeof(DEVMODE), but the size recorded is the one
    // the driver gave.
    if (size < int(sizeof(DEVMODE))) r.devModeSize = uint16_t(size);
    if (entry(g_frameHandles.frame, g_state.module, d, r.device, r.port, nullptr, nullptr, DM_COPY) <= 0) {
      // Without a current block the next open asks the driver again instead of using a half-filled
      // one.
      DevModeFree(nullptr);
      return 0;
    }
  }
  return g_state.module;
}

// Returns -1 when no module is loaded or it lacks the entry; it does not load the driver itself.
int32_t PrinterMaxCopies() {
  PrinterRecord& r = Printer();
  auto caps = reinterpret_cast<DEVICECAPABILITIESPROC>(
      g_state.module ? GetProcAddress(g_state.module, "DEVICECAPABILITIES") : nullptr);
  if (!caps) return -1;
  return caps(r.device, r.port, DC_COPIES, nullptr, r.devMode);
}

const char* PrinterPortCurrent() {
  PrinterRecord& r = Printer();
  if (!r.device[0] && PrinterSelect(nullptr) <= 0) return nullptr;
  return r.savedPort[0] ? r.savedPort : r.port;
}

// The remembered text is used once. If it is empty, PrinterSelect falls back to the record's own
// text and then the settings.
int PrinterSelectRestore() {
  PrinterRecord& r = Printer();
  char printerText[kPrinterSpecSize];
  copyText(printerText, sizeof printerText, r.remembered);
  r.remembered[0] = 0;
  return PrinterSelect(printerText);
}

// Only sets flags, so several notices in a row cost one revalidation. A null section counts as a
// change to everything; the result is 0 for "intl" alone.
int PrinterIniChanged(const char* section) {
  if (!section || strcasecmp(section, "devices") == 0 || strcasecmp(section, "windows") == 0) {
    g_state.iniChanged = 1;
    g_state.listStale = 1;
    return 1;
  }
  if (strcasecmp(section, "intl") == 0) {
    StatusBarIntlReset();
    return 0;
  }
  return 1;
}

// Returns 1 when the device is still listed on its port or can move to another, and 0 when the
// printer list or its entry is missing or no port is left.
int PrinterRevalidate() {
  PrinterRecord& r = Printer();
  g_state.iniChanged = 0;
  if (g_state.listStale) {
    g_state.listStale = 0;
    PrinterListFree();
    if (PrinterListBuild() <= 0) return 0;
  }
  if (!r.device[0]) PrinterSelect(r.printerText);
  char value[kPrinterDeviceSize * 4] = "";
  if (GetProfileString("devices", r.device, "", value, sizeof value) <= 0 || !value[0]) return 0;
  // Ports after the driver field.
  const char* p = std::strchr(value, ',');
  char other[kPrinterPortSize] = "";
  while (p) {
    const char* start = skipBlanks(p + 1);
    const char* end = std::strchr(start, ',');
    size_t n = end ? size_t(end - start) : std::strlen(start);
    while (n && start[n - 1] == ' ') --n;
    if (n && n < sizeof other) {
      // The second test demands a whole match: "COM1" agrees with the first 4 characters of
      // "COM10", but r.port[4] is '0', so it does not count.
      if (std::strncmp(start, r.port, n) == 0 && r.port[n] == 0) return 1;
      std::memcpy(other, start, n);
      other[n] = 0;
    }
    p = end;
  }
  char device[kPrinterDeviceSize];
  // The device name is copied because the record's own is cleared below, yet is needed to build
  // the new text.
  copyText(device, sizeof device, r.device);
  PrinterRelease();
  DevModeFree(nullptr);
  r.device[0] = r.driver[0] = r.port[0] = 0;
  if (other[0]) {
    // The new port is the last usable one listed. Only printerText is set; with the driver name
    // empty, the next PrinterDriverOpen calls PrinterSelect, which starts from this text.
    PrinterSpecMake(device, other, r.printerText, sizeof r.printerText);
    return 1;
  }
  r.printerText[0] = 0;
  return 0;
}

int PrinterMakesCopies() { return g_state.driverCopies; }
int PrintAbortedFlag() { return g_state.userAborted; }
HWND PrintAbortDialog() { return g_state.abortDialog; }
// Holds the value read at the last change of printer.
int PrinterSlowPostScript() { return g_state.slowPostScript; }
