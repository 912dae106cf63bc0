/*
 * Checks how the default printer is chosen and found, against a "devices" section of the profile
 * that the cases fill themselves. Set-up takes an exclusive lock on a file in the test folder,
 * points the settings at a file beside it, and reduces the section to one known printer. Cases
 * that alter the profile announce it through PrinterIniChanged before they query the list.
 * Tear-down releases the printer first and gives up the lock last, so the next holder finds it
 * released.
 */
#include <gtest/gtest.h>
#include <win/dos.h>
#include <win/kernel.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "printer.h"
#include "printjob_support.h"
#include "settings.h"

namespace {

// The cases share this program's WIN.INI and settings file: each holds the
// folder's lock while it runs.
struct PrinterSetup : ::testing::Test {
  int lock = -1;
  PrintFixtureSet fixture;
  void SetUp() override {
    lock = open(VLX_TEST_TMP "/printer.lock", O_CREAT | O_RDWR, 0600);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(flock(lock, LOCK_EX), 0);
    char dos[260] = "";
    ASSERT_EQ(DosPathFromHost(VLX_TEST_TMP "/VELOX.INI", dos, sizeof dos), 0);
    SettingsFilePathSet(dos);
    // A null key deletes the whole section, so printers written by an earlier case cannot stay in
    // the list.
    WriteProfileString("devices", nullptr, nullptr);
    WriteProfileString("devices", "Test Printer", "PRNTEST,LPT1:");
    PrinterRelease();
    Printer().printerText[0] = 0;
    PrinterIniChanged(nullptr);
  }
  void TearDown() override {
    PrinterRelease();
    DevModeFree(nullptr);
    flock(lock, LOCK_UN);
    close(lock);
  }
};

TEST_F(PrinterSetup, ARememberedPrinterThatIsNotInstalledIsForgotten) {
  IniPutString("Printer", "DefaultPrt", "Gone Printer on LPT9:");
  EXPECT_EQ(PrinterSetupDefault(&Printer()), 1);
  EXPECT_STREQ(Printer().printerText, "");
}

TEST_F(PrinterSetup, NoRememberedPrinterIsNoFailure) {
  IniPutString("Printer", "DefaultPrt", "");
  EXPECT_EQ(PrinterSetupDefault(&Printer()), 1);
  EXPECT_STREQ(Printer().printerText, "");
}

TEST_F(PrinterSetup, TheRememberedPrinterIsFoundInALongList) {
  // Forty printers of 40 characters: the list outgrows its first 512 bytes.
  for (int i = 0; i < 40; ++i) {
    char name[64];
    std::snprintf(name, sizeof name, "Printer number %02d with a long model name", i);
    WriteProfileString("devices", name, "PRNTEST,LPT2:");
  }
  PrinterIniChanged(nullptr);
  // Number 39 is the last one written, and forty names of 40 characters take 1,600 bytes by
  // themselves, so a list cut at 512 would miss it.
  IniPutString("Printer", "DefaultPrt", "Printer number 39 with a long model name on LPT2:");
  EXPECT_EQ(PrinterSetupDefault(&Printer()), 1);
  EXPECT_STREQ(Printer().printerText, "Printer number 39 with a long model name on LPT2:");
}

TEST_F(PrinterSetup, TheAttributeQueryFindsTheCurrentPrinterInTheList) {
  WriteProfileString("devices", "Second Printer", "PRNTEST,LPT2:,LPT3:");
  ASSERT_EQ(PrinterSelect("Second Printer on LPT3:"), 1);
  PrinterIniChanged("devices");
  // -5 is neither a place in the list nor the -1 for a missing printer, so an index left unwritten
  // would show.
  int16_t index = -5;
  EXPECT_EQ(PrinterListFind(0x9F2700, &index), 0);
  EXPECT_EQ(index, 3) << "Test Printer on LPT1:, then Second Printer's two ports";
  char named[kPrinterSpecSize] = "";
  EXPECT_EQ(PrinterListFind(kAttrPrinterSpec, named), 0);
  EXPECT_STREQ(named, "Second Printer on LPT3:");

  // No printer installed at all: the list cannot be built.
  WriteProfileString("devices", nullptr, nullptr);
  WriteProfileString("windows", "device", nullptr);
  PrinterIniChanged(nullptr);
  index = 7;
  EXPECT_EQ(PrinterListFind(0x9F2700, &index), 0);
  EXPECT_EQ(index, -1);
}

}  // namespace
