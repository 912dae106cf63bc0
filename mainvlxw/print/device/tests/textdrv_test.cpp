// The classic print's text driver through the generic printer driver: the
// bytes that land in a file or at the printer's port, byte for byte; the
// fallback table, built in and loaded; the native conversion of text files;
// fields, owed blanks and long lines; and the refusals.
#include <gtest/gtest.h>
#include <win/dos.h>
#include <win/kernel.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "pathobj.h"
#include "printer.h"
#include "settings.h"
#include "textout_files.h"
#include "textprint.h"
#include "workdir.h"

namespace {

void writeHost(const std::string& name, const std::string& bytes) {
  std::ofstream out(TestHostPath(name), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
}

// A fallback table file: the size word, the direct bytes, the entries.
std::string tableFile(const uint8_t (&direct)[256], const std::string& entries, uint16_t count, int sizeDelta = 0) {
  std::string body(reinterpret_cast<const char*>(direct), 256);
  body += char(count & 0xFF);
  body += char(count >> 8);
  body += entries;
  const uint16_t size = uint16_t(body.size() + 2 + sizeDelta);
  return std::string{char(size & 0xFF), char(size >> 8)} + body;
}

class TextDriver : public ::testing::Test {
 protected:
  PathObj file_{};

  void SetUp() override {
    std::filesystem::remove_all(TestHostPath("OUT"));
    std::filesystem::remove_all(TestHostPath("PROG"));
    std::filesystem::create_directories(TestHostPath("OUT"));
    std::filesystem::create_directories(TestHostPath("PROG"));
    SettingsFilePathSet(TestDosPath("VEVO5.INI").c_str());
    IniPutString("PRINTER", nullptr, nullptr);
    WorkDirStartup(TestDosPath("").c_str(), TestDosPath("PROG").c_str(), nullptr);
    usePrinterPort(TestDosPath("OUT\\port.prn"));
    TextDriverForget();
  }
  void TearDown() override {
    TextDriverForget();
    PrinterRelease();
  }
  void usePrinterPort(const std::string& port) {
    TestTextPrinterUse(port);
    IniPutString("Printer", "DefaultPrt", "");
  }
  // Opens and starts a job to the destination (the file in OUT).
  int begin(int16_t destination, const char* name = "job.txt") {
    PathFromText(&file_, TestDosPath(std::string("OUT\\") + name).c_str());
    if (int r = TextDriverSelect(destination, &file_)) return r;
    return TextDriverStart();
  }
  int end() {
    const int r = TextPrint().endJob();
    TextDriverClose();
    return r;
  }
  static int write(const std::string& text, int start, int width) {
    return TextPrint().textWrite(text.data(), int(text.size()), start, width);
  }
};

}  // namespace

TEST_F(TextDriver, ATextFileGetsTheLineAsWritten) {
  ASSERT_EQ(begin(kPrintToTextFile), 0);
  const TextPrintDriver& d = TextPrint();
  EXPECT_EQ(d.spaces(4), 0);
  EXPECT_EQ(write("Name", 0, 6), 0);
  EXPECT_EQ(write("12.50", 1, 5), 0);
  EXPECT_EQ(d.endLine(), 0);
  EXPECT_EQ(d.lineFeeds(1), 0);
  EXPECT_EQ(write("x", 0, 3), 0);
  EXPECT_EQ(d.endLine(), 0);
  EXPECT_EQ(d.lineFeeds(2), 0);
  ASSERT_EQ(end(), 0);
  EXPECT_EQ(TestOutputBytes("OUT", "job.txt"), "    Name   12.50\r\nx\r\n\n");
}

TEST_F(TextDriver, TheMetricsAreFixed) {
  ASSERT_EQ(TextDriverSelect(kPrintToTextFile, &file_), 0);
  TextPrintMetrics m{};
  TextPrint().metrics(&m);
  const uint8_t want[] = {1, 0, 1, 0, 3, 0, 5, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0};
  EXPECT_EQ(std::memcmp(&m, want, sizeof want), 0);
  EXPECT_EQ(TextPrint().bin(1), 0) << "the bin operation never asks to be called again";
}

// Owed blanks are written only when more text follows on the line; a text
// longer than its field is cut at a whole character; a negative start skips.
TEST_F(TextDriver, FieldsOweBlanksAndCutText) {
  ASSERT_EQ(begin(kPrintToEncodedFile, "fields.enc"), 0);
  const TextPrintDriver& d = TextPrint();
  write("ab", 0, 5);
  d.endLine();
  write("ab", 0, 5);
  write("cd", 0, 2);
  d.endLine();
  write("abcdef", 0, 4);
  write("|", 0, 1);
  d.endLine();
  write("abcdef", -2, 3);
  d.endLine();
  // A character of the table whose replacement is two bytes wide.
  write(std::string("x\x86y"), 0, 2);
  d.endLine();
  ASSERT_EQ(end(), 0);
  EXPECT_EQ(TestOutputBytes("OUT", "FIELDS.ENC"), "ab\rab   cd\rabcd|\rcde\rxa\r");
}

TEST_F(TextDriver, TheBuiltInTableTranslatesEncodedOutput) {
  ASSERT_EQ(begin(kPrintToEncodedFile, "codes.enc"), 0);
  struct Case {
    std::string text;
    std::string want;
  } cases[] = {
      {"plain ~", "plain ~"},
      {"\x86\x8E\x90", "aAE"},          // direct replacements
      {"a\x81" "b", "ab"},              // no replacement: dropped
      {"\x7F", "?"},                    // 127 is looked up as code 0
      {std::string("\x01\x8E", 2), "A"},  // a group-1 character: its second byte
      {std::string("\x10\x41\x42z", 4), "?z"},  // a three-byte character
      {std::string("\x05\x41z", 3), "?z"},       // another two-byte character
      {std::string("a\0b", 3), "ab"},           // 0 is skipped
      {"\xB3\xCD\xFF", "|=!"},
  };
  std::string want;
  for (const Case& c : cases) {
    write(c.text, 0, 20);
    TextPrint().endLine();
    want += c.want + "\r";
    EXPECT_EQ(TextPrint().textMeasure(c.text.data(), int(c.text.size())), int(c.want.size())) << c.want;
  }
  ASSERT_EQ(end(), 0);
  EXPECT_EQ(TestOutputBytes("OUT", "CODES.ENC"), want);
}

TEST_F(TextDriver, FallbackLookupOfTheBuiltInTable) {
  struct Case {
    uint8_t code;
    std::string want;
  } cases[] = {{0x00, "?"}, {0x0F, "?"}, {0x10, ""}, {0x16, "-"}, {0x37, ","}, {0x77, "l"},
               {0x86, "a"}, {0x9F, "f"}, {0xA8, "?"}, {0xC5, "+"}, {0xD5, "i"}, {0xFF, "!"}};
  for (const Case& c : cases) {
    uint8_t out[256];
    const int n = FallbackLookup(c.code, out);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), size_t(n)), c.want) << int(c.code);
  }
}

// A loaded table: direct bytes, entries of several bytes (a backspace counts
// one unit back), and a code that nothing replaces.
TEST_F(TextDriver, ALoadedTableReplacesTheBuiltInOne) {
  uint8_t direct[256] = {};
  direct[0x86] = 'q';
  const std::string entries = std::string("\x9B\x03o\b/", 5) + std::string("\x9C\x02", 2) + "Lb";
  writeHost("PROG/MYTABLE.TBL", tableFile(direct, entries, 2));
  IniPutString("PRINTER", "fallbacktable", "MYTABLE.TBL");
  ASSERT_EQ(begin(kPrintToPrinter), 0);
  const std::string text = "\x86\x9B\x9C\x8E.";
  EXPECT_EQ(TextPrint().textMeasure(text.data(), int(text.size())), 1 + 1 + 2 + 0 + 1);
  int taken = 0;
  EXPECT_EQ(TextPrint().textFit(text.data(), int(text.size()), 3, &taken), 2);
  EXPECT_EQ(taken, 2) << "the two-byte-wide entry does not fit the third unit";
  write(text, 0, 10);
  TextPrint().endLine();
  ASSERT_EQ(end(), 0);
  EXPECT_EQ(TestOutputBytes("OUT", "port.prn"), "qo\b/Lb.\r");
  uint8_t out[256];
  EXPECT_EQ(FallbackLookup(0x8E, out), 0) << "the loaded table stays in use";
}

TEST_F(TextDriver, BadFallbackTablesAreRefused) {
  uint8_t direct[256] = {};
  struct Case {
    const char* name;
    std::string bytes;  // empty: no such file
  } cases[] = {
      {"NONE.TBL", ""},
      {"LONG.TBL", tableFile(direct, "", 0, -1)},    // the size word is short of the file
      {"SHORT.TBL", tableFile(direct, "", 0, +4)},   // the file is short of its size word
      {"ZERO.TBL", std::string(2, '\0')},
      {"TINY.TBL", std::string("\x04\x00\x01\x02", 4)},
  };
  for (const Case& c : cases) {
    if (!c.bytes.empty()) writeHost(std::string("PROG/") + c.name, c.bytes);
    IniPutString("PRINTER", "fallbacktable", c.name);
    EXPECT_EQ(TextDriverSelect(kPrintToPrinter, &file_), kMsgFallbackTable) << c.name;
  }
  uint8_t out[256];
  EXPECT_EQ(FallbackLookup(0x86, out), 1) << "a failed load leaves the built-in table";
  EXPECT_EQ(out[0], 'a');
}

// With "driver" set to "FILE" the printer gets native text and no table is
// read, not even a missing one.
TEST_F(TextDriver, TheFileDriverConvertsNatively) {
  IniPutString("PRINTER", "driver", "FILE");
  IniPutString("PRINTER", "fallbacktable", "NONE.TBL");
  ASSERT_EQ(begin(kPrintToPrinter), 0);
  const std::string text = std::string("a\x01\x41z\x81", 5);
  EXPECT_EQ(TextPrint().textMeasure(text.data(), int(text.size())), 4);
  write("\x81" "b", 0, 4);
  TextPrint().endLine();
  ASSERT_EQ(end(), 0);
  EXPECT_EQ(TestOutputBytes("OUT", "port.prn"), "\x81" "b\r") << "bytes above 127 pass unchanged without a country driver";
}

// A line longer than a block and than one PASSTHROUGH piece arrives whole.
TEST_F(TextDriver, ALongLineCrossesBlocksAndPieces) {
  ASSERT_EQ(begin(kPrintToTextFile, "long.txt"), 0);
  std::string line;
  for (int i = 0; i < 1300; ++i) line += char('a' + i % 26);
  for (size_t at = 0; at < line.size(); at += 100) write(line.substr(at, 100), 0, 100);
  TextPrint().raw(3, "\x1B\x45!");
  ASSERT_EQ(TextPrint().endLine(), 0);
  TextPrint().spaces(70);
  TextPrint().lineFeeds(70);
  ASSERT_EQ(end(), 0);
  EXPECT_EQ(TestOutputBytes("OUT", "long.txt"), line + "\x1B\x45!\r" + std::string(70, ' ') + std::string(70, '\n'));
}

TEST_F(TextDriver, TheOutputFileKeepsTheCurrentDirectory) {
  PathObj before{};
  ASSERT_EQ(PathFromCurrentDir(&before), 0);
  ASSERT_EQ(begin(kPrintToTextFile, "Mixed.Txt"), 0);
  write("x", 0, 1);
  TextPrint().endLine();
  PathObj during{};
  PathFromCurrentDir(&during);
  EXPECT_STRNE(during.text, before.text) << "the job runs in the output file's directory";
  ASSERT_EQ(end(), 0);
  PathObj after{};
  PathFromCurrentDir(&after);
  EXPECT_STREQ(after.text, before.text);
  EXPECT_EQ(TestOutputBytes("OUT", "Mixed.Txt"), "x\r");
}

TEST_F(TextDriver, OutputThatCannotBeOpened) {
  usePrinterPort("");
  EXPECT_EQ(TextDriverSelect(kPrintToPrinter, &file_), kMsgOutputNotOpened) << "no printer";
  PathObj before{};
  PathFromCurrentDir(&before);
  EXPECT_NE(begin(kPrintToTextFile, "NODIR\\job.txt"), 0) << "a folder that does not exist";
  PathObj after{};
  PathFromCurrentDir(&after);
  EXPECT_STREQ(after.text, before.text);
  TextDriverClose();
}

// A port without a queue behind it refuses the document: the spool's
// message, and no context left open.
TEST_F(TextDriver, APortThatRefusesTheDocument) {
  usePrinterPort("LPT9:");
  EXPECT_EQ(begin(kPrintToPrinter), kMsgSpoolError);
  TextDriverClose();
}

TEST_F(TextDriver, SpoolAnswersBecomeMessages) {
  const struct {
    int answer;
    uint16_t want;
  } cases[] = {{SP_OUTOFMEMORY, 9613}, {SP_OUTOFDISK, 9612}, {SP_USERABORT, 9614}, {SP_ERROR, 9611},
               {SP_APPABORT, 9611}, {0, 9611}};
  for (const auto& c : cases) EXPECT_EQ(SpoolErrorMessage(c.answer), c.want) << c.answer;
}

TEST_F(TextDriver, NativeFitCountsSourceBytes) {
  ASSERT_EQ(begin(kPrintToTextFile), 0);
  const std::string text = std::string("ab\x01\x41\x10\x41\x42" "cd", 9);
  int taken = 0;
  EXPECT_EQ(TextPrint().textFit(text.data(), int(text.size()), 3, &taken), 3);
  EXPECT_EQ(taken, 4);
  EXPECT_EQ(TextPrint().textFit(text.data(), int(text.size()), 100, &taken), 6);
  EXPECT_EQ(taken, 9);
  end();
}
