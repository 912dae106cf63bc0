// The view and style defaults from the settings file, the font technology
// decided from what is present, the default pitch and the measure checks.
#include <gtest/gtest.h>
#include <win/dos.h>
#include <win/kernel.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "devops.h"
#include "dispdefaults.h"
#include "fonttable.h"
#include "settings.h"
#include "view.h"
#include "viewrec.h"

namespace {

// Settings reach the code under test in two ways: Settings puts text straight into the cache,
// while the writers go to a settings file that SetUp names after the running case. A reader then
// fills a record or a process-wide value, and the case compares it, mostly at the edges of the
// accepted range. Some values outlive a case, such as the font technology and the Windows profile
// entries, so cases that change them put several back.
class DisplayDefaults : public ::testing::Test {
 protected:
  void SetUp() override {
    // ctest runs the cases side by side: each has a settings file of its own.
    const std::string host = std::string(VLX_TEST_TMP) + "/" +
                             ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".INI";
    // A file left by an earlier run would supply values that the case did not write.
    std::filesystem::remove(host);
    char dos[260];
    ASSERT_EQ(DosPathFromHost(host.c_str(), dos, sizeof dos), 0);
    SettingsFilePathSet(dos);
    // Freed after the path is set, so the next read cannot answer from the settings of the
    // previous file.
    IniCacheFree();
  }
  void TearDown() override { IniCacheFree(); }
  // The text replaces what the cache held, so a key missing from it falls back to its default. An
  // ASSERT here leaves only this helper, not the calling case.
  static void Settings(const char* text) { ASSERT_EQ(IniCacheFromBytes(text, std::strlen(text)), 1); }
};

TEST_F(DisplayDefaults, ViewDefaultsFillANewViewsOptions) {
  // frame_type decides the sizes even when worksheet_frame=0 takes the frame away: type 3 still
  // gives 315 and 283. A value out of range counts as missing, so worksheet_frame=2 still shows
  // the frame. The two grid keys each govern one flag, and both flags are on by default.
  struct Case {
    const char* settings;
    uint8_t frameKind;
    uint16_t across, down;
    uint8_t grid;
  } cases[] = {
      {"", kFrameStandard, 800, 720, kGridLines | kGridPageBreaks},
      {"[VIEW DEFAULTS]\r\nworksheet_frame=0\r\nframe_type=3\r\n", kFrameNone, 315, 283, 3},
      {"[VIEW DEFAULTS]\r\nworksheet_frame=2\r\nframe_type=0\r\n", kFrameStandard, 800, 720, 3},
      {"[VIEW DEFAULTS]\r\nframe_type=1\r\ngrid_on=0\r\n", kFrameRuler, 80, 120, kGridPageBreaks},
      {"[VIEW DEFAULTS]\r\nframe_type=4\r\npagebreaks=0\r\n", kFrameRuler, 133, 120, kGridLines},
      {"[VIEW DEFAULTS]\r\nframe_type=9\r\ngrid_on=7\r\n", kFrameStandard, 800, 720, 3},   // out of range
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings);
    Settings(c.settings);
    // Starts from zeros, so each value found afterwards was put there by ViewDefaultsApply.
    WindowDisplayOptions o{};
    ViewDefaultsApply(&o);
    EXPECT_EQ(o.frameKind, c.frameKind);
    EXPECT_EQ(o.frameSize[0], c.across);
    EXPECT_EQ(o.frameSize[1], c.down);
    EXPECT_EQ(o.gridFlags, c.grid);
  }
  Settings("");
  WindowDisplayOptions o{};
  ViewDefaultsApply(&o);
  EXPECT_EQ(o.gridColour, 95);
  EXPECT_EQ(o.zoom, 87);
  EXPECT_EQ(o.scrollBarsShown, 1);
  EXPECT_EQ(o.tabsShown, 1);
  EXPECT_EQ(o.objectsShown, 1);
}

TEST_F(DisplayDefaults, ViewDefaultsWrittenAreReadBack) {
  // Most values differ from the defaults, such as 12 and 150 in place of 95 and 87; a field lost
  // in writing would come back as its default.
  const ViewDefaults d{0, 2, 1, 0, 1, 0, 12, 150, 2};
  ASSERT_EQ(ViewDefaultsWrite(d), 0);
  ViewDefaults back{};
  ViewDefaultsRead(&back);
  EXPECT_EQ(std::memcmp(&back, &d, sizeof d), 0);
}

TEST_F(DisplayDefaults, ViewDefaultsThatCannotBeWrittenAnswer9237) {
  // The directory does not exist, so the file cannot be created and the write has to report it.
  SettingsFilePathSet("Q:\\NOWHERE\\NODIR\\VEVO5.INI");
  EXPECT_EQ(ViewDefaultsWrite(ViewDefaults{1, 4, 1, 1, 1, 1, 95, 87, 0}), 9237);
}

TEST_F(DisplayDefaults, StyleDefaultsAreReadAndCut) {
  // Sixty letters are more than the face holds; 32 are kept and the rest is cut.
  const std::string longFace(60, 'F');
  const std::string text = "[STYLE DEFAULTS]\r\nDefaultFont=" + longFace +
                           "\r\nDefaultSize=14\r\ntext_color=300\r\nbackground_color=3\r\nuse_windows_colors=0\r\n";
  Settings(text.c_str());
  EXPECT_EQ(StyleDefaultsRead(), 0);
  const StyleDefaults& s = StyleDefaultsGet();
  EXPECT_EQ(std::strlen(s.face), 32u);
  EXPECT_EQ(s.size, 14);
  EXPECT_EQ(s.textColour, 255);   // out of range: the default
  EXPECT_EQ(s.backgroundColour, 3);
  EXPECT_EQ(s.useWindowsColours, 0);
}

// The size arrives as text: an empty one gives 12, only the first three digits count, so "1234" is
// 123, and reading stops at a letter, so "9pt" is 9.
TEST_F(DisplayDefaults, StyleDefaultsWrittenFromADialogAreReadBack) {
  struct Case {
    const char* face;
    const char* digits;
    int16_t size;
  } cases[] = {{"Arial", "10", 10}, {"Courier New", "", 12}, {"Roman", "1234", 123}, {"Script", "9pt", 9}};
  for (const Case& c : cases) {
    // Takes back the mark that the font changed, so the 1 expected below comes from this write and
    // not from the round before.
    StyleDefaultsFontApplied();
    ASSERT_EQ(StyleDefaultsWrite(c.face, c.digits), 0) << c.face;
    EXPECT_EQ(StyleDefaultsFontChanged(), 1);
    ASSERT_EQ(StyleDefaultsRead(), 0);
    EXPECT_STREQ(StyleDefaultsGet().face, c.face);
    EXPECT_EQ(StyleDefaultsGet().size, c.size) << c.face;
  }
  SettingsFilePathSet("Q:\\NOWHERE\\NODIR\\VEVO5.INI");
  EXPECT_EQ(StyleDefaultsWrite("Arial", "10"), 9237);
}

TEST_F(DisplayDefaults, FontTechnologyOfWhatIsPresent) {
  // The map value matters only when both technologies are present and neither is exclusive. It
  // then has to be in range: 5 and -1 give 0 and ask for a write back, 2 is taken as it is. With
  // one technology the answer is 1 or 2 whatever the map says, with none it is 3, and the
  // exclusive switch gives 1 even with both present.
  struct Case {
    bool windows, other, only;
    int16_t ttMap;
    int technology;
    bool writeBack;
  } cases[] = {
      {true, true, false, 5, 0, true},   {true, true, false, -1, 0, true}, {true, true, false, 2, 2, false},
      {true, false, false, 2, 1, false}, {false, true, false, 0, 2, false}, {false, false, false, 3, 3, false},
      {true, true, true, 2, 1, false},
  };
  for (const Case& c : cases) {
    // Preset to the opposite of what is expected, so a call that leaves it unset fails.
    bool writeBack = !c.writeBack;
    EXPECT_EQ(FontTechnologyChoose(c.windows, c.other, c.only, c.ttMap, &writeBack), c.technology);
    EXPECT_EQ(writeBack, c.writeBack);
  }
}

TEST_F(DisplayDefaults, TtMapOutsideItsRangeIsWrittenBackAsZero) {
  ASSERT_TRUE(IniPutInt("TTMAPPING", "TT_Map", 5));
  // These entries make both technologies present and neither exclusive, the one situation in which
  // the map value is looked at.
  WritePrivateProfileString("Settings", "ATM", "On", "ATM.INI");
  WriteProfileString("TrueType", "TTEnable", "1");
  WriteProfileString("TrueType", "TTOnly", "0");
  // The technology is kept for the whole process, so the old one is remembered and set again at
  // the end.
  const int before = FontTechnology();
  EXPECT_EQ(FontTechnologyRead(), 0);
  EXPECT_EQ(FontTechnology(), 0);
  // The fallback of 3 differs from the 0 expected, so a missing entry cannot pass for one written
  // back.
  EXPECT_EQ(IniGetInt("TTMAPPING", "TT_Map", 3), 0);
  FontTechnologySet(before);
  // A null value deletes the entry.
  WritePrivateProfileString("Settings", "ATM", nullptr, "ATM.INI");
}

TEST_F(DisplayDefaults, DefaultPitchIsLimited) {
  // A pitch is held between 6 and 24, so 3 and -4 become 6 and 30 becomes 24; 0 is let through
  // unchanged.
  const struct {
    const char* value;
    int16_t pitch;
  } cases[] = {{"3", 6}, {"30", 24}, {"0", 0}, {"12", 12}, {"-4", 6}};
  for (const auto& c : cases) {
    const std::string text = std::string("[DEFAULT_PITCH]\r\npitch=") + c.value + "\r\n";
    Settings(text.c_str());
    EXPECT_EQ(DefaultPitchRead(), c.pitch) << c.value;
  }
}

// The display start reads its settings once: a later start only counts;
// after the end the next start reads them again.
TEST_F(DisplayDefaults, TheStartReadsTheSettingsOnceUntilTheEnd) {
  // A start still open from earlier in the process would turn the one below into a mere count, and
  // the settings would not be read.
  DisplayLayerEnd();
  Settings("[DEFAULT_PITCH]\r\npitch=30\r\n[STYLE DEFAULTS]\r\nDefaultFont=Courier\r\ntext_color=300\r\n"
           "[TTMAPPING]\r\nNO_SUBST_BITMAP_FONTS=1\r\n");
  WriteProfileString("intl", "iMeasure", "0");
  WriteProfileString("intl", "iCountry", "49");
  ASSERT_EQ(DisplayLayerStart(0), 0);
  EXPECT_EQ(DisplayStarted(), 1);
  EXPECT_EQ(DefaultPitchGet(), 24);
  EXPECT_STREQ(StyleDefaultsGet().face, "Courier");
  EXPECT_EQ(StyleDefaultsGet().textColour, 255);   // out of range: the default
  EXPECT_EQ(DisplayMeasureMetric(), 1);
  EXPECT_EQ(DisplayCountryCode(), 49);
  EXPECT_EQ(DisplayBitmapSubstitutesOff(), 1);
  // The table in use is recognised by one of its function pointers.
  EXPECT_EQ(Ops().windowBegin, GdiDevice.windowBegin);   // the direct table serves the screen
  EXPECT_NE(LineHooks().line, nullptr);

  // The cache now holds another pitch, but the layer is already started, so 24 must stay.
  Settings("[DEFAULT_PITCH]\r\npitch=12\r\n");
  EXPECT_EQ(DisplayStartUp(), 0);
  EXPECT_EQ(DefaultPitchGet(), 24);   // only counted

  // One end closes both starts; it does not count down one by one.
  DisplayLayerEnd();
  EXPECT_EQ(DisplayStarted(), 0);
  ASSERT_EQ(DisplayStartUp(), 0);
  EXPECT_EQ(DefaultPitchGet(), 12);
  // The new settings name no font, so the Courier of the first start must be gone too.
  EXPECT_EQ(StyleDefaultsGet().face[0], 0);
  DisplayLayerEnd();
  // Null deletes the two profile entries, which would otherwise outlast the case.
  WriteProfileString("intl", "iMeasure", nullptr);
  WriteProfileString("intl", "iCountry", nullptr);
}

// Request 3 with the recording name swaps in the recorder's table, and DeviceOpsRestore brings
// back the one before it. Requests 4 and 1 leave the direct table serving.
TEST_F(DisplayDefaults, DriverRequestsSwitchTheTable) {
  DisplayDriverRequest(4, 0, "D1_STD3");
  EXPECT_EQ(Ops().windowBegin, GdiDevice.windowBegin);
  EXPECT_EQ(DisplayDriverRequest(3, '-', "recording"), 0);
  EXPECT_EQ(Ops().windowBegin, RecorderDevice.windowBegin);
  DeviceOpsRestore();
  EXPECT_EQ(Ops().windowBegin, GdiDevice.windowBegin);
  EXPECT_EQ(DisplayDriverRequest(1, 0, nullptr), 0);
  EXPECT_EQ(Ops().windowBegin, GdiDevice.windowBegin);
}

// The answer is 0 for an accepted text and a message number otherwise. The upper limit is
// included: 32000 passes and 32001 does not. A negative measure and a text without a number have
// messages of their own, and property 320 is not checked as a measure, so "abc" passes there.
TEST_F(DisplayDefaults, MeasureTextsAreChecked) {
  const struct {
    uint16_t property;
    const char* text;
    uint16_t answer;
  } cases[] = {{321, "1.5in", 0}, {322, "abc", 9231}, {323, "-2", 9251}, {324, "32001", 9250},
               {324, "32000", 0},  {320, "abc", 0}};
  for (const auto& c : cases) EXPECT_EQ(MeasureTextCheck(c.property, c.text), c.answer) << c.text;
}

}  // namespace
