// core_Settings cache: Windows' reading rules over the whole-file copy, writes
// through the profile service, and the [config] table.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "core_fixture.h"
#include "settings.h"
#include "undo.h"

namespace {

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Each test loads its own settings file through use(), reads it back through the cache with get(),
// and can look past the cache at the bytes on disk by passing host_ to readFile. TearDown frees
// the cached copy so that no test reads its predecessor's settings.
class core_Settings : public ::testing::Test {
 protected:
  void use(const std::string& bytes) {
    host_ = coretest::UseSettingsFile(bytes);
    ASSERT_EQ(IniLoad(), 1);
  }
  // Also checks on every read that the returned count is the text's length without its terminator.
  std::string get(const char* section, const char* key, const char* dflt = "-") {
    char buf[600];
    int n = IniGetString(section, key, dflt, buf, sizeof buf);
    EXPECT_EQ(n, int(std::string(buf).size()));
    return buf;
  }
  void TearDown() override { IniCacheFree(); }
  std::string host_;
};

TEST_F(core_Settings, SectionsAndKeysIgnoreCase) {
  // The longer names come first on purpose: a lookup that matched only a prefix would find
  // CONFIG_OLD for config, or TIME_DATE for TIME and return 1 instead of 2. For KEY, the blanks
  // around the equals sign are dropped and the one at the end of the value stays.
  use("[CONFIG_OLD]\r\nUNDO=old\r\n[Config]\r\nundo=new\r\nTIME_DATE=1\r\nTIME=2\r\n"
      "DRAGDROPPROMPT=0\r\nDRAGDROP=1\r\nKEY = spaced value \r\n;UNDO=comment\r\n\r\nNOEQUALS\r\n"
      "[other]\r\nUNDO=other\r\n");
  struct Case {
    const char* section;
    const char* key;
    const char* value;
  } cases[] = {
      {"config", "UNDO", "new"},          {"CONFIG", "undo", "new"},
      {"Config", "Undo", "new"},          {"config", "TIME", "2"},
      {"config", "TIME_DATE", "1"},       {"config", "DRAGDROP", "1"},
      {"config", "DRAGDROPPROMPT", "0"},  {"config", "KEY", "spaced value "},
      {"config", "NOEQUALS", "-"},        {"config", ";UNDO", "-"},
      {"config_old", "UNDO", "old"},      {"other", "undo", "other"},
      {"missing", "UNDO", "-"},           {"config", "MISSING", "-"},
  };
  for (auto& c : cases) EXPECT_EQ(get(c.section, c.key), c.value) << c.section << "/" << c.key;
  // One line per carriage return, so section headers, the comment, the empty line and NOEQUALS all
  // count.
  EXPECT_EQ(IniCacheLines(), 14);
}

TEST_F(core_Settings, LineFeedOnlyFileHasNoLines) {
  // Lines are counted by carriage returns. Without any, even the section header is not found, and
  // both readers fall back to the caller's default.
  use("[config]\nUNDO=0\nTIME=2\n");
  EXPECT_EQ(IniCacheLines(), 0);
  EXPECT_EQ(get("config", "UNDO", "dflt"), "dflt");
  EXPECT_EQ(IniGetInt("config", "TIME", 7), 7);
}

TEST_F(core_Settings, BlankValueGivesDefault) {
  use("[config]\r\nA=\r\nB=   \r\nC=x\r\n");
  EXPECT_EQ(get("config", "A", "d"), "d");
  EXPECT_EQ(get("config", "B", "d"), "d");
  EXPECT_EQ(get("config", "C", "d"), "x");
}

TEST_F(core_Settings, CurrencyStringQuotes) {
  // The quotes come off for CURRENCY_STRING when the pair is closed, which keeps the trailing
  // blank of "DM " visible in the file. An unclosed quote is returned as it stands, and X keeps
  // its pair.
  use("[config]\r\nCURRENCY_STRING=\"DM \"\r\n[b]\r\nCURRENCY_STRING=\"open\r\n[c]\r\nX=\"q\"\r\n");
  EXPECT_EQ(get("config", "CURRENCY_STRING"), "DM ");
  EXPECT_EQ(get("b", "currency_string"), "\"open");
  EXPECT_EQ(get("c", "X"), "\"q\"");
}

TEST_F(core_Settings, Integers) {
  // Reading stops at the first character that is no digit, so -12x gives -12. Values wrap to 16
  // bits: 70000 becomes 4464 and 65535 becomes -1. A key that is there but not numeric gives 0;
  // only the missing F gives the default 99.
  use("[n]\r\nA=-12x\r\nB=abc\r\nC=+7\r\nD=70000\r\nE=65535\r\n");
  struct Case {
    const char* key;
    int16_t value;
  } cases[] = {{"A", -12}, {"B", 0}, {"C", 7}, {"D", int16_t(70000 & 0xFFFF)}, {"E", -1}, {"F", 99}};
  for (auto c : cases) EXPECT_EQ(IniGetInt("n", c.key, 99), c.value) << c.key;
}

TEST_F(core_Settings, KeyLists) {
  use("[s]\r\nONE=1\r\nTWO =2\r\n=3\r\n;C=1\r\n[t]\r\n");
  char buf[32];
  std::memset(buf, 'x', sizeof buf);
  // A null key asks for the list of key names. The count of 10 includes terminators: ONE and TWO
  // take 4 bytes each, the nameless "=3" line adds an empty name of 1, and the list's closing NUL
  // is the last. The comment line is not listed.
  EXPECT_EQ(IniGetString("s", nullptr, "", buf, sizeof buf), 10);
  EXPECT_EQ(std::string(buf, 10), std::string("ONE\0TWO\0\0\0", 10));
  char small[6];
  EXPECT_EQ(IniGetString("s", nullptr, "", small, sizeof small), 6);
  // The string is built from the first 4 characters only, so the expected bytes are ONE and three
  // NULs: TWO does not fit and is left out whole, not cut to TW. The return value is then the full
  // buffer size.
  EXPECT_EQ(std::string(small, 6), std::string("ONE\0TW", 4) + std::string("\0\0", 2));
  // A section without keys still yields the closing NUL, hence 1. A section that does not exist
  // gives 0 and leaves the buffer untouched, so a caller must check the count before reading the
  // buffer.
  EXPECT_EQ(IniGetString("t", nullptr, "", buf, sizeof buf), 1);
  std::memset(buf, 'x', sizeof buf);
  EXPECT_EQ(IniGetString("none", nullptr, "", buf, sizeof buf), 0);
  EXPECT_EQ(buf[0], 'x');
}

TEST_F(core_Settings, DamagedFilesAreReadSafely) {
  // The explicit length keeps the bytes that follow the embedded NUL.
  std::string nul("[config]\r\nUNDO=1\0\r\nTIME=3\r\n[", 27);
  use(nul);
  // A NUL byte ends a line early; the line count (carriage returns) then
  // ends the walk before the last line.
  EXPECT_EQ(get("config", "UNDO"), "1");
  // Three carriage returns allow three lines: the header, UNDO=1 and the empty rest after the NUL
  // use them up.
  EXPECT_EQ(get("config", "TIME"), "-");
  use(std::string("[config]\r\nUNDO=2"));   // last line without its carriage return
  EXPECT_EQ(get("config", "UNDO"), "-");
  // Unclosed headers and an equals sign without a key must neither match anything nor keep the
  // walk from ending.
  use(std::string("\r\r\r[\r=\r[config\r"));
  EXPECT_EQ(get("config", "X"), "-");
  // An empty file still counts as loaded, since use() requires IniLoad to return 1.
  use("");
  EXPECT_EQ(get("config", "X"), "-");
}

TEST_F(core_Settings, TooLargeOrMissingFileGivesDefaults) {
  // The file is set up directly because use() would insist on a successful load. An oversized file
  // is refused whole: the valid UNDO=0 at its start is not served either.
  coretest::UseSettingsFile("[config]\r\nUNDO=0\r\n" + std::string(70000, ';'));
  EXPECT_EQ(IniLoad(), 0);
  EXPECT_EQ(get("config", "UNDO"), "-");
  SettingsFilePathSet("C:\\NONE.INI");
  EXPECT_EQ(IniLoad(), 0);
  EXPECT_EQ(IniGetInt("config", "UNDO", 5), 5);
}

TEST_F(core_Settings, WritesGoToTheFileAndDropTheCopy) {
  use("[config]\r\nUNDO=1\r\n");
  // The number is written as unsigned decimal, so -1 is stored as 65535; IniGetInt would turn that
  // back into -1.
  EXPECT_EQ(IniPutInt("config", "UNDO", uint16_t(-1)), 1);
  // Every read after a write depends on this drop: a copy that stayed would still answer with the
  // old value 1.
  EXPECT_EQ(IniCacheLines(), 0);
  EXPECT_EQ(get("config", "UNDO"), "65535");   // read again from the file
  EXPECT_EQ(IniPutString("config", "CURRENCY_STRING", "DM"), 1);
  // The write adds the quotes that the read takes off again, so callers on both sides handle the
  // bare text.
  EXPECT_NE(readFile(host_).find("CURRENCY_STRING=\"DM\""), std::string::npos);
  EXPECT_EQ(get("config", "CURRENCY_STRING"), "DM");
  EXPECT_EQ(IniPutString("config", "EMPTY", nullptr), 1);
  EXPECT_EQ(IniPutString("gone", "A", "1"), 1);
  // A null key removes the whole section, header included.
  EXPECT_EQ(IniPutString("gone", nullptr, nullptr), 1);
  EXPECT_EQ(readFile(host_).find("[gone]"), std::string::npos);
}

TEST_F(core_Settings, ConfigTableShape) {
  // The table has 36 entries, and the null just past the last one is what can end a walk by index.
  ASSERT_NE(ConfigKeyAt(35), nullptr);
  EXPECT_EQ(ConfigKeyAt(36), nullptr);
  EXPECT_STREQ(ConfigKeyAt(0)->name, "DEFAULT_DIR");
  EXPECT_STREQ(ConfigKeyAt(35)->name, "ENTER_BEHAVIOR");
  EXPECT_EQ(ConfigKeyAt(ConfigKeyIndex("SETUP_STRING"))->maxLength, 513);
  EXPECT_STREQ(ConfigKeyAt(ConfigKeyIndex("RIGHT_MARGIN"))->dflt, "76");
  uint8_t record[44] = {};
  // Four different values at offsets 4, 6, 8 and 10 make a mixed-up offset show: DATE must take
  // the 1 from offset 4 and CURRENCY_PLACE the 4 from offset 10.
  record[4] = 1;
  record[6] = 2;
  record[8] = 3;
  record[10] = 4;
  ConfigDefaultsFromCountry(record);
  EXPECT_STREQ(ConfigKeyAt(ConfigKeyIndex("DATE"))->dflt, "1");
  EXPECT_STREQ(ConfigKeyAt(ConfigKeyIndex("CURRENCY_PLACE"))->dflt, "4");
  // The defaults live in a table that outlasts this test, so a second call with zeros replaces the
  // values set above.
  record[4] = 0;
  record[6] = 0;
  record[8] = 0;
  record[10] = 0;
  ConfigDefaultsFromCountry(record);
}

TEST_F(core_Settings, LoadThenSaveWritesOnlyWhatDiffers) {
  std::string file =
      "[config]\r\nWAIT_FLAG=1\r\nAUTO_LINEFEED=0\r\nLEFT_MARGIN=9\r\nREAD_EXTENSION=WK*\r\n"
      "CURRENCY_STRING=\"DM\"\r\nUNDO=0\r\n";
  use(file);
  // The journal must be set up before the load, because loading applies UNDO=0 to it.
  ASSERT_EQ(UndoInit(), 0);
  EXPECT_EQ(ConfigLoadSave(1), 1);
  EXPECT_EQ(ConfigInt(ConfigKeyIndex("LEFT_MARGIN")), 9);
  // The file has no RIGHT_MARGIN, so the table's default is in force.
  EXPECT_EQ(ConfigInt(ConfigKeyIndex("RIGHT_MARGIN")), 76);
  EXPECT_STREQ(ConfigText(ConfigKeyIndex("READ_EXTENSION")), "WK*");
  EXPECT_STREQ(ConfigText(ConfigKeyIndex("CURRENCY_STRING")), "DM");
  EXPECT_EQ(UndoState(), kUndoOff);
  EXPECT_EQ(readFile(host_), file);
  // Success is 0 here but 1 from ConfigLoadSave.
  EXPECT_EQ(ConfigSave(), 0);
  // Only WAIT_FLAG changed: its setting always reads 0.
  std::string after = readFile(host_);
  EXPECT_NE(after.find("WAIT_FLAG=0"), std::string::npos);
  EXPECT_NE(after.find("LEFT_MARGIN=9"), std::string::npos);
  // A setting that is missing from the file and still at its default is not added by ConfigSave.
  EXPECT_EQ(after.find("RIGHT_MARGIN"), std::string::npos);
  EXPECT_EQ(after.find("BEEP"), std::string::npos);
  // Mode 2 also writes settings that equal their defaults, so ENTER_BEHAVIOR now appears.
  EXPECT_EQ(ConfigLoadSave(2), 1);
  EXPECT_NE(readFile(host_).find("ENTER_BEHAVIOR=0"), std::string::npos);
  UndoShutdown();
}

TEST_F(core_Settings, FailedWriteStopsTheWalk) {
  use("[config]\r\nWAIT_FLAG=1\r\n");
  SettingsFilePathSet("Q:\\NO\\VEVO5.INI");   // an unmapped drive: writes fail
  // The first failed write has to reach the caller as 0.
  EXPECT_EQ(ConfigLoadSave(2), 0);
}

TEST_F(core_Settings, AutoexecFlagIsUndoable) {
  use("[config]\r\n");
  ASSERT_EQ(UndoInit(), 0);
  SettingsUndoInit();
  EXPECT_EQ(AutoexecFlagClear(), 0);   // undo off: no entry, still done
  EXPECT_EQ(AutoexecFlagGet(), 0);
  UndoEnable();
  UndoBeginCommand();
  EXPECT_EQ(AutoexecFlagSet(), 0);
  EXPECT_EQ(AutoexecFlagGet(), 1);
  // Replay brings back the 0 that AutoexecFlagClear left, the value before AutoexecFlagSet.
  EXPECT_EQ(UndoPerform(), 0);
  EXPECT_EQ(AutoexecFlagGet(), 0);
  UndoShutdown();
}

}  // namespace

namespace {

int g_margin = 0;
// Mode 1 stores the value and other modes only read; the current margin is returned either way.
intptr_t leftMargin(int mode, intptr_t value) {
  if (mode == 1) g_margin = int(value);
  return g_margin;
}

TEST_F(core_Settings, OwnersInstallAccessorsAndUndoKeyTurnsUndoOn) {
  use("[config]\r\nLEFT_MARGIN=12\r\nUNDO=1\r\nNEGATIVE=5\r\n");
  ASSERT_EQ(UndoInit(), 0);
  int i = ConfigKeyIndex("LEFT_MARGIN");
  ConfigAccessorSet(i, leftMargin);
  EXPECT_EQ(ConfigLoadSave(1), 1);
  EXPECT_EQ(g_margin, 12);
  // Switched on by the file, but no command has begun, so the state is idle and not recording.
  EXPECT_EQ(UndoState(), kUndoIdle);
  // The 5 in the file is reduced to 1, and the save below writes the reduced value back.
  EXPECT_EQ(ConfigInt(ConfigKeyIndex("NEGATIVE")), 1);
  g_margin = 20;
  EXPECT_EQ(ConfigSave(), 0);
  EXPECT_NE(readFile(host_).find("LEFT_MARGIN=20"), std::string::npos);
  EXPECT_NE(readFile(host_).find("NEGATIVE=1"), std::string::npos);
  // The accessor table outlives the test; left installed, leftMargin would go on receiving the
  // margins of later loads.
  ConfigAccessorSet(i, nullptr);
  UndoShutdown();
}

}  // namespace
