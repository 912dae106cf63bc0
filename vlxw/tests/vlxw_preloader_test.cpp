// The preloader's rules: switches, absolute file names, the removal timing,
// diskette sizes and the main program's command line.
#include <gtest/gtest.h>

#include <win/dos.h>
#include <win/kernel.h>
#include <win/resource.h>

#include <cstring>
#include <fstream>
#include <string>

#include "preloader.h"

namespace {

// Pins both edges: 6000 - 1000 is exactly 5000 and already counts, while 41000 - 1000 is exactly
// 40000 and does not yet.
TEST(vlxw_preloader, PictureGoesFiveSecondsAfterStartOnceLoaded) {
  EXPECT_FALSE(PreloaderRemoveDue(true, 1000, 3000));    // signalled after 2 s: stays
  EXPECT_TRUE(PreloaderRemoveDue(true, 1000, 6000));
  EXPECT_FALSE(PreloaderRemoveDue(false, 1000, 41000));  // never signalled: 40 s
  EXPECT_TRUE(PreloaderRemoveDue(false, 1000, 41001));
  // The tick count wraps; elapsed time is unsigned.
  EXPECT_FALSE(PreloaderRemoveDue(true, 0xFFFFF000u, 0x00000100u));   // 4,352 ms
  EXPECT_TRUE(PreloaderRemoveDue(true, 0xFFFFF000u, 0x00000800u));    // 6,144 ms
}

TEST(vlxw_preloader, DisketteSizes) {
  for (DWORD s : {362496u, 1213952u, 730112u, 1457664u, 649216u, 1250304u}) EXPECT_TRUE(PreloaderIsDisketteSize(s));
  // The match is exact, so one byte more than a listed size is no diskette.
  EXPECT_FALSE(PreloaderIsDisketteSize(1457665u));
  EXPECT_FALSE(PreloaderIsDisketteSize(0));
}

// The switches come from strings 25 to 28 of the running program, so this test needs the string
// table linked in. "/embedding" shows that case does not matter.
TEST(vlxw_preloader, SwitchesFoundAnywhereInTheCommandLine) {
  const HINSTANCE me = KernelProgramInstance();
  EXPECT_EQ(PreloaderHasSwitch(me, "C:\\DATA\\MY-LIST.DAT"), 1);   // "-L" inside the name
  EXPECT_EQ(PreloaderHasSwitch(me, "/embedding"), 1);
  EXPECT_EQ(PreloaderHasSwitch(me, "-Embedding BOOK.VW4"), 1);
  EXPECT_EQ(PreloaderHasSwitch(me, "BOOK.VW4"), 0);
  EXPECT_EQ(PreloaderHasSwitch(me, ""), 0);
}

TEST(vlxw_preloader, StringTableIsTheShippedOne) {
  char text[255];
  ASSERT_GT(LoadString(KernelProgramInstance(), 10, text, sizeof text), 0);
  // These 17 characters and their null have to fit the 20 bytes of the preloader's caption.
  EXPECT_STREQ(text, "Velox for Windows");
  ASSERT_GT(LoadString(KernelProgramInstance(), 60, text, sizeof text), 0);
  EXPECT_STREQ(text, "Kan ikke starte flere kopier av Velox for Windows.");
}

// Gives each test a real file in the current directory, since PreloaderMakeAbsolute rewrites only
// names that exist.
class Absolute : public ::testing::Test {
 protected:
  void SetUp() override {
    // The current directory is C:\ (the test's home folder): a file there.
    char root[512];
    // Drive C is 3 in this call, which counts from 1, but 2 in DosSetCurrentDrive, which counts
    // from 0.
    ASSERT_EQ(DosDriveRootHost(3, root, sizeof root), 0);
    // At most "R999.DAT", so the name keeps to the DOS 8.3 form.
    name_ = "R" + std::to_string(::testing::UnitTest::GetInstance()->random_seed() % 1000) + ".DAT";
    std::ofstream(std::string(root) + "/" + name_) << "x";
    DosSetCurrentDrive(2);
    DosChangeDirectory("C:\\");
  }
  std::string name_;
};

TEST_F(Absolute, FileOfTheCurrentDirectoryGetsItsPathWithOneBackslash) {
  char line[256];
  std::strcpy(line, name_.c_str());
  ASSERT_NE(PreloaderMakeAbsolute(line, sizeof line), nullptr);
  EXPECT_EQ(std::string(line), "C:\\" + name_);
}

TEST_F(Absolute, QualifiedMissingOrEmptyNamesAreLeft) {
  // Only "NOSUCH.DAT" gets as far as the file lookup; the others are turned away by their first
  // characters.
  for (const char* in : {"C:\\DATA\\REPORT.DAT", "\\REPORT.DAT", "-l", "", "NOSUCH.DAT", "A:B"}) {
    char line[256];
    std::strcpy(line, in);
    EXPECT_EQ(PreloaderMakeAbsolute(line, sizeof line), nullptr) << in;
    EXPECT_STREQ(line, in);
  }
}

TEST(vlxw_preloader, MainCommandLineEndsWithTheStartDirectoryAndABlank) {
  char line[512];
  PreloaderMainCommandLine(line, sizeof line, "C:\\VELOX\\MAINVLXW.EXE", "BOOK.VW4", "C:\\WORK");
  EXPECT_STREQ(line, "C:\\VELOX\\MAINVLXW.EXE BOOK.VW4 -d C:\\WORK ");
}

// Checks the failure side of the WinExec convention, on which StartMain relies to report an error
// rather than wait for a signal.
TEST(vlxw_preloader, StartingAMissingProgramFails) {
  EXPECT_LE(PreloaderExec("C:\\NOWHERE\\MAINVLXW -d C:\\ ", 1), 32u);
}

}  // namespace
