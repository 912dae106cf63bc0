// The set-up entries of both drivers: what DEVICECAPABILITIES lists, which
// device modes EXTDEVICEMODE takes, and its set-up dialog answered by keys.
#include <gtest/gtest.h>

#include <cstring>

#include "printer_fixture.h"

namespace {

// Two 16-bit values, x first, so that an array of these can be handed to the driver as its raw
// output buffer. Sizes are in tenths of a millimetre: A4 is 2100 by 2970.
struct PaperSize {
  int16_t x, y;
};

// The parameter is the driver's name, so each test below runs once per driver and compares the
// name with "PSCRIPT" where the two are expected to differ.
class Setup : public ::testing::TestWithParam<const char*> {
 protected:
  // A fatal failure here keeps gtest from running the test body, so no test calls through a
  // missing entry.
  void SetUp() override {
    d_ = DriverLoad(GetParam());
    ASSERT_NE(d_.module, 0) << GetParam() << ".DRV in the program directory";
    ASSERT_NE(d_.extDeviceMode, nullptr);
    ASSERT_NE(d_.deviceMode, nullptr);
    ASSERT_NE(d_.capabilities, nullptr);
  }
  // Reads the settings the driver holds for a device: DM_COPY with no input block changes nothing.
  // It uses EXPECT because ASSERT cannot be used in a function that returns a value; after a
  // failure the caller still gets a block, zeroed except for what the driver wrote.
  DEVMODE current(const char* device = "Setup Printer") {
    DEVMODE dm{};
    EXPECT_EQ(d_.extDeviceMode(0, d_.module, &dm, device, "FILE:", nullptr, nullptr, DM_COPY), IDOK);
    return dm;
  }
  DriverEntries d_;
};

TEST_P(Setup, CapabilitiesListThePapersWithTheirSizesAndNames) {
  const char* dev = "Setup Printer";
  // Without an output buffer the driver only answers the count. The count is asserted before the
  // arrays of four are passed, since the calls carry no buffer size.
  const int32_t n = d_.capabilities(dev, "FILE:", DC_PAPERS, nullptr, nullptr);
  ASSERT_EQ(n, 4);
  int16_t numbers[4];
  PaperSize sizes[4];
  char names[4][DC_PAPERNAME_BYTES];
  // A fill other than zero, so that a byte the driver leaves unwritten cannot pass for padding.
  std::memset(names, 0x55, sizeof names);
  ASSERT_EQ(d_.capabilities(dev, "FILE:", DC_PAPERS, reinterpret_cast<char*>(numbers), nullptr), 4);
  ASSERT_EQ(d_.capabilities(dev, "FILE:", DC_PAPERSIZE, reinterpret_cast<char*>(sizes), nullptr), 4);
  ASSERT_EQ(d_.capabilities(dev, "FILE:", DC_PAPERNAMES, names[0], nullptr), 4);
  // An inch is 254 units, so Letter is 8.5 * 254 = 2159 by 11 * 254 = 2794, and Legal is 14 * 254
  // = 3556 long. The user-defined entry has no size of its own and reports 0 by 0.
  struct Want {
    int16_t number, x, y;
    const char* name;
  } want[] = {{1, 2159, 2794, "Letter 8 1/2 x 11 in"},
              {5, 2159, 3556, "Legal 8 1/2 x 14 in"},
              {9, 2100, 2970, "A4 210 x 297 mm"},
              {256, 0, 0, "User Defined Size"}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(numbers[i], want[i].number);
    EXPECT_EQ(sizes[i].x, want[i].x) << want[i].name;
    EXPECT_EQ(sizes[i].y, want[i].y) << want[i].name;
    EXPECT_STREQ(names[i], want[i].name);
    // Each name fills its 64 bytes, NUL-padded: nothing of the buffer's old bytes stays.
    for (size_t k = std::strlen(names[i]); k < DC_PAPERNAME_BYTES; ++k) ASSERT_EQ(names[i][k], 0) << i << " " << k;
  }
}

TEST_P(Setup, CapabilitiesOfBinsExtentsAndCopies) {
  const char* dev = "Setup Printer";
  const bool ps = std::strcmp(GetParam(), "PSCRIPT") == 0;
  const int32_t bins = d_.capabilities(dev, "FILE:", DC_BINS, nullptr, nullptr);
  // This must stay fatal: the buffers below hold four bins, and the driver is not told their
  // length.
  ASSERT_EQ(bins, ps ? 4 : 2);
  int16_t numbers[4] = {};
  char names[4][DC_BINNAME_BYTES];
  ASSERT_EQ(d_.capabilities(dev, "FILE:", DC_BINS, reinterpret_cast<char*>(numbers), nullptr), bins);
  ASSERT_EQ(d_.capabilities(dev, "FILE:", DC_BINNAMES, names[0], nullptr), bins);
  EXPECT_EQ(numbers[0], DMBIN_AUTO);
  EXPECT_STREQ(names[0], "Auto Select");
  // Entry 3 exists only where four bins were listed; with two, the last elements of names are
  // never filled.
  if (ps) {
    EXPECT_EQ(numbers[3], DMBIN_MANUAL);
    EXPECT_STREQ(names[3], "Manual Feed");
  }
  PaperSize lo{}, hi{};
  // The extent comes back twice, in the buffer and packed into the result with x in the low word
  // and y in the high word.
  const int32_t min = d_.capabilities(dev, "FILE:", DC_MINEXTENT, reinterpret_cast<char*>(&lo), nullptr);
  d_.capabilities(dev, "FILE:", DC_MAXEXTENT, reinterpret_cast<char*>(&hi), nullptr);
  EXPECT_EQ(min, int32_t(MAKELONG(uint16_t(lo.x), uint16_t(lo.y))));
  // The limits must leave room around the listed papers: the minimum is narrower than A4 and the
  // maximum longer than Legal.
  EXPECT_LT(lo.x, 2100);
  EXPECT_GT(hi.y, 3556);
  EXPECT_EQ(d_.capabilities(dev, "FILE:", DC_COPIES, nullptr, nullptr), ps ? 99 : 1);
  EXPECT_EQ(d_.capabilities(dev, "FILE:", DC_DUPLEX, nullptr, nullptr), -1) << "a question it has no answer for";
}

TEST_P(Setup, ExtDeviceModeAnswersItsSizeAndCopiesTheCurrentSettings) {
  // Mode 0 without buffers asks how many bytes a device mode takes: the 68 of dmSize, as
  // dmDriverExtra is 0.
  EXPECT_EQ(d_.extDeviceMode(0, d_.module, nullptr, "Setup Printer", "FILE:", nullptr, nullptr, 0), 68);
  const DEVMODE dm = current();
  EXPECT_STREQ(dm.dmDeviceName, "Setup Printer");
  EXPECT_EQ(dm.dmSpecVersion, 0x30A);
  EXPECT_EQ(dm.dmSize, 68);
  EXPECT_EQ(dm.dmDriverExtra, 0);
  // The comparison is exact, so a driver that begins to set another field fails here until the
  // list is extended. Length and width are flagged even though the paper is chosen by its number.
  const uint32_t fields = DM_ORIENTATION | DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH | DM_SCALE | DM_COPIES |
                          DM_DEFAULTSOURCE | DM_PRINTQUALITY | DM_YRESOLUTION;
  EXPECT_EQ(dm.dmFields, fields);
  EXPECT_EQ(dm.dmOrientation, DMORIENT_PORTRAIT);
  EXPECT_EQ(dm.dmPaperSize, 1);
  EXPECT_EQ(dm.dmScale, 100);
  EXPECT_EQ(dm.dmCopies, 1);
  EXPECT_EQ(dm.dmPrintQuality, 300);
  EXPECT_EQ(dm.dmYResolution, 300);
  EXPECT_NE(dm.dmDriverVersion, 0x330) << "its manual feed is bin 4";
}

// Device modes from outside (a file's set-up): taken only whole and in range.
TEST_P(Setup, ExtDeviceModeTakesOnlyDeviceModesThatAgreeAndAreInRange) {
  const bool ps = std::strcmp(GetParam(), "PSCRIPT") == 0;
  // Each case spoils or alters a block that was good before. Only fields flagged in dmFields
  // count: the last case flags copies alone, so its orientation of 9 is ignored and the block is
  // taken.
  struct Case {
    const char* what;
    void (*change)(DEVMODE&);
    bool taken;
  } cases[] = {
      {"A4 landscape", [](DEVMODE& d) { d.dmPaperSize = 9, d.dmOrientation = 2; }, true},
      {"a user size", [](DEVMODE& d) { d.dmPaperSize = 256, d.dmPaperWidth = 1500, d.dmPaperLength = 2000; }, true},
      {"a user size too large", [](DEVMODE& d) { d.dmPaperSize = 256, d.dmPaperWidth = 9000, d.dmPaperLength = 2000; },
       false},
      {"an unknown paper", [](DEVMODE& d) { d.dmPaperSize = 77; }, false},
      {"orientation 3", [](DEVMODE& d) { d.dmOrientation = 3; }, false},
      {"a larger block", [](DEVMODE& d) { d.dmSize = 100; }, false},
      {"driver bytes it does not have", [](DEVMODE& d) { d.dmDriverExtra = 40; }, false},
      {"scale 0", [](DEVMODE& d) { d.dmScale = 0; }, false},
      {"scale 50", [](DEVMODE& d) { d.dmScale = 50; }, true},
      {"a page too large for 16-bit units", [](DEVMODE& d) { d.dmScale = 5; }, false},
      {"no copies", [](DEVMODE& d) { d.dmCopies = 0; }, false},
      {"an unknown bin", [](DEVMODE& d) { d.dmDefaultSource = 99; }, false},
      {"a resolution it lacks", [](DEVMODE& d) { d.dmPrintQuality = 123; }, false},
      {"draft quality", [](DEVMODE& d) { d.dmPrintQuality = DMRES_DRAFT; }, true},
      {"a bad field it does not read", [](DEVMODE& d) { d.dmFields = DM_COPIES, d.dmOrientation = 9; }, true},
  };
  for (const Case& c : cases) {
    // A fresh block for each case, so that one change does not carry over into the next.
    DEVMODE in = current();
    c.change(in);
    DEVMODE out;
    // With every byte 0x77, an untouched dmSize reads 0x7777, which shows that a refusal wrote
    // nothing there.
    std::memset(&out, 0x77, sizeof out);
    const int r = d_.extDeviceMode(0, d_.module, &out, "Setup Printer", "FILE:", &in, nullptr, DM_COPY | DM_MODIFY);
    if (c.taken) {
      EXPECT_EQ(r, IDOK) << c.what;
      EXPECT_EQ(out.dmSize, 68) << c.what;
    } else {
      EXPECT_LT(r, 0) << c.what;
      EXPECT_EQ(out.dmSize, 0x7777) << c.what << ": nothing written on a refusal";
      // DEVICECAPABILITIES must judge a device mode by the same rules: a block refused above also
      // makes it answer -1.
      EXPECT_EQ(d_.capabilities("Setup Printer", "FILE:", DC_PAPERS, nullptr, &in), -1) << c.what;
    }
  }
  // Copies above the device's own count are refused where it makes none.
  DEVMODE in = current();
  in.dmCopies = 5;
  DEVMODE out{};
  // Five copies lie within the 99 that PSCRIPT reports for DC_COPIES but above WINGEN's 1, so
  // success is expected exactly when ps is true.
  EXPECT_EQ(d_.extDeviceMode(0, d_.module, &out, "Setup Printer", "FILE:", &in, nullptr, DM_COPY | DM_MODIFY) == IDOK,
            ps);
}

// Uses a device name of its own, because the last step stores A4 for it while the other tests
// expect Letter from "Setup Printer".
TEST_P(Setup, ModifyWithoutUpdateLeavesTheDriversSettings) {
  DEVMODE in = current("Kept Printer");
  in.dmPaperSize = 9;
  DEVMODE out{};
  ASSERT_EQ(d_.extDeviceMode(0, d_.module, &out, "Kept Printer", "LPT1:", &in, nullptr, DM_COPY | DM_MODIFY), IDOK);
  EXPECT_EQ(out.dmPaperSize, 9);
  EXPECT_EQ(current("Kept Printer").dmPaperSize, 1);
  // DM_UPDATE without DM_COPY stores the merged settings and needs no output block; the next read
  // with current() shows them.
  ASSERT_EQ(d_.extDeviceMode(0, d_.module, nullptr, "Kept Printer", "LPT1:", &in, nullptr, DM_MODIFY | DM_UPDATE),
            IDOK);
  EXPECT_EQ(current("Kept Printer").dmPaperSize, 9);
}

// The prompt, answered by keys: the paper list's next entry (Legal), the
// copies field, then OK or Cancel.
TEST_P(Setup, ThePromptAnsweredOkChangesTheDeviceModeAndCancelKeepsIt) {
  const bool ps = std::strcmp(GetParam(), "PSCRIPT") == 0;
  DEVMODE in = current();
  for (int answer : {IDOK, IDCANCEL}) {
    // Starts as a copy of the input, so that after Cancel the comparison can show that the driver
    // wrote nothing different into it.
    DEVMODE out = in;
    // The keys are given before the call, because the call returns only when the dialog has been
    // answered.
    Press(VK_DOWN);
    // Only PSCRIPT is led through orientation and copies; for WINGEN the test expects both to stay
    // at portrait and 1.
    if (ps) {
      Press(VK_TAB);  // the orientation's first button
      Press(VK_DOWN);  // Landscape
      Press(VK_TAB);   // copies
      Type("3");
    }
    Press(answer == IDOK ? VK_RETURN : VK_ESCAPE);
    const int r = d_.extDeviceMode(0, d_.module, &out, "Setup Printer", "FILE:", &in, nullptr,
                                   DM_PROMPT | DM_COPY | DM_MODIFY);
    EXPECT_EQ(r, answer);
    if (answer == IDOK) {
      EXPECT_EQ(out.dmPaperSize, 5) << "Legal, the entry after Letter";
      EXPECT_EQ(out.dmOrientation, ps ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT);
      EXPECT_EQ(out.dmCopies, ps ? 3 : 1);
    } else {
      EXPECT_EQ(std::memcmp(&out, &in, sizeof in), 0) << "Cancel keeps the block as it was";
    }
  }
  EXPECT_EQ(current().dmPaperSize, 1) << "without DM_UPDATE the driver keeps its own settings";
}

// The strings serve both as the name to load and as the switch for expectations, so another driver
// added here would be held to WINGEN's answers.
INSTANTIATE_TEST_SUITE_P(Drivers, Setup, ::testing::Values("PSCRIPT", "WINGEN"));

}  // namespace
