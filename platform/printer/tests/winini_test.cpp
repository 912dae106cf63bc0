// A Windows directory whose WIN.INI names no printers gets those of this
// machine when a program first asks for its printers; a WIN.INI with
// printers of its own is never changed.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "printer_fixture.h"

namespace {

// Replaces the whole file; empty text leaves no WIN.INI at all. Binary mode writes the CR LF pairs
// as given. A failed ASSERT leaves only this function, and the calling test goes on.
void WinIniReplace(const std::string& text) {
  char dir[512] = "";
  DosWindowsDirectoryHost(dir, sizeof dir);
  const std::string path = std::string(dir) + "/WIN.INI";
  std::remove(path.c_str());
  if (!text.empty()) {
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs(text.c_str(), f);
    std::fclose(f);
  }
}

// The default is empty, so a missing key and a key without a value look the same to the tests.
std::string Profile(const char* section, const char* key) {
  char value[512] = "";
  GetProfileString(section, key, "", value, sizeof value);
  return value;
}

// A null key asks for the names of all keys, each ended by a NUL. The loop steps over name and
// NUL: for "office" and "lab", i goes 0, 7, 11 and the list is "office;lab;".
std::string Keys(const char* section) {
  char keys[1024] = "";
  const int n = GetProfileString(section, nullptr, "", keys, sizeof keys);
  std::string list;
  for (int i = 0; i < n; i += int(std::strlen(keys + i)) + 1) list += std::string(keys + i) + ";";
  return list;
}

TEST(WinIni, NoPrintersGetThePostScriptFilePrinterAndOnePerQueue) {
  // The third queue must be left out: its '=' would end the key name early in an INI line.
  SpoolStandIns({"office", "lab", "bad=name"}, "lab");
  WinIniReplace("[intl]\r\nsCountry=X\r\n");
  EXPECT_EQ(Profile("windows", "device"), "lab,PSCRIPT,lab:") << "the host's default queue is the default printer";
  EXPECT_EQ(Keys("devices"), "PostScript Printer;office;lab;");
  EXPECT_EQ(Profile("devices", "PostScript Printer"), "PSCRIPT,FILE:");
  EXPECT_EQ(Profile("devices", "office"), "PSCRIPT,office:");
  EXPECT_EQ(Profile("intl", "sCountry"), "X");
}

TEST(WinIni, WithoutQueuesThePrinterOnFileIsTheDefault) {
  SpoolStandIns({});
  WinIniReplace("");
  EXPECT_EQ(Keys("devices"), "PostScript Printer;");
  EXPECT_EQ(Profile("windows", "device"), "PostScript Printer,PSCRIPT,FILE:");
}

TEST(WinIni, TheUsersPrintersAreNeverChanged) {
  SpoolStandIns({"office"}, "office");
  WinIniReplace("[devices]\r\nMine=PRNTEST,LPT1:\r\n");
  // The [devices] section alone marks the file as the user's, so no default device is added
  // although a default queue exists.
  EXPECT_EQ(Profile("windows", "device"), "");
  EXPECT_EQ(Keys("devices"), "Mine;");
  // Even an emptied list is the user's.
  WinIniReplace("[devices]\r\n[windows]\r\ndevice=Mine,PRNTEST,LPT1:\r\n");
  EXPECT_EQ(Keys("devices"), "");
  EXPECT_EQ(Profile("windows", "device"), "Mine,PRNTEST,LPT1:");
}

}  // namespace
