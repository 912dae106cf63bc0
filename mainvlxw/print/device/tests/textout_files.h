// Files and a printer for the text print's tests: each case runs in a home
// folder of its own, its output read back byte for byte, and a text printer
// on the generic driver whose port is a file of that folder.
#pragma once
#include <win/dos.h>
#include <win/kernel.h>

#include <strings.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "printer.h"

// A name under the case's home folder.
inline std::string TestHostPath(const std::string& name) {
  const char* home = std::getenv("WINLAYER_HOME");
  return std::string(home ? home : VLX_TEST_TMP) + "/" + name;
}

// A DOS path of a name under the case's folder (DOS separators in the name).
inline std::string TestDosPath(std::string name) {
  for (char& c : name)
    if (c == '\\') c = '/';
  char dos[260] = "";
  DosPathFromHost(TestHostPath(name).c_str(), dos, sizeof dos);
  return dos;
}

// A file's bytes found without regard to case, as DOS names are;
// "<missing>" when there is none.
inline std::string TestOutputBytes(const std::string& folder, const std::string& name) {
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(TestHostPath(folder), ec)) {
    if (strcasecmp(e.path().filename().c_str(), name.c_str()) != 0) continue;
    std::ifstream in(e.path(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  return "<missing>";
}

// The current printer: a text printer of the generic driver on the port,
// or none for an empty port.
inline void TestTextPrinterUse(const std::string& port) {
  PrinterRelease();
  PrinterRecord& r = Printer();
  r.driver[0] = r.device[0] = r.port[0] = r.printerText[0] = r.savedPort[0] = 0;
  WriteProfileString("devices", nullptr, nullptr);
  if (!port.empty()) WriteProfileString("devices", "Text Printer", ("WINGEN," + port).c_str());
  WriteProfileString("windows", "device", port.empty() ? "none" : ("Text Printer,WINGEN," + port).c_str());
}
