// The format indicator texts of the control panel.
#include <string>

#include "attrs_fixture.h"
#include "celladdr.h"
#include "ritext.h"
#include "win/dos.h"

namespace {

// Compares the format and status texts of single cells with fixed strings. Each case stores a
// word, then asks CellFormatText for the code and CellStatusText for the code in brackets with the
// protection sign. The texts come from a resource file that must be loaded first, and the sheet
// default is set so that cells without a format of their own show G.
class Indicator : public AttrStoreTest {
 protected:
  void SetUp() override {
    AttrStoreTest::SetUp();
    // The text file is loaded once and kept for the later tests, while the store is set up anew
    // for each.
    static bool texts = false;
    if (!texts) {
      char dos[260];
      ASSERT_EQ(DosPathFromHost(VLX_BIN_DIR, dos, sizeof dos), 0);
      TextFileProgramDirSet(dos);
      texts = LoadMainTextFile("Z5WTXT1.RI") == kRiLoaded;
    }
    ASSERT_TRUE(texts);
    ASSERT_EQ(SheetDefaultAttrSet(0, 0x71), 0);
  }
  static std::string format(CellAddr a) {
    char out[kFormatIndicatorMax];
    const int n = CellFormatText(a, out);
    // The returned length must agree with the terminated text.
    EXPECT_EQ(n, int(std::string(out).size()));
    return out;
  }
  static std::string status(CellAddr a) {
    char out[kFormatIndicatorMax];
    const int n = CellStatusText(a, out);
    EXPECT_EQ(n, int(std::string(out).size()));
    return out;
  }
};

TEST_F(Indicator, EachKindAndCodeAndTheModifiers) {
  // The high digit of the low byte picks the kind and the low digit the places or the sub-kind:
  // 0x22 is C2. 0x100 adds () and 0x200 adds -, so 0x322 gives C2()-. With bit 0x80 clear the
  // status ends in U.
  struct Case {
    uint32_t word;
    const char *format, *status;
  } cases[] = {
      {0x22, "C2", "(C2) U"},         {0x0C, "F12", "(F12) U"},    {0x80, "F0", "(F0) "},
      {0x13, "S3", "(S3) U"},         {0x31, "P1", "(P1) U"},      {0x4F, ",15", "(,15) U"},
      {0x70, "+", "(+) U"},           {0x71, "G", "(G) U"},        {0x72, "D1", "(D1) U"},
      {0x75, "T", "(T) U"},           {0x77, "D6", "(D6) U"},      {0x7E, "A", "(A) U"},
      {0x172, "D1()", "(D1()) U"},    {0x272, "D1-", "(D1-) U"},   {0x322, "C2()-", "(C2()-) U"},
      // The sheet default shows through 0x7F, with the cell's modifiers.
      {0xFF, "G", ""},                {0x7F, "G", "U"},
  };
  unsigned row = 0;
  for (const Case& c : cases) {
    const CellAddr a = MakeCellAddr(0, 0, row++);
    ASSERT_EQ(CellAttrSet(a, c.word), 0);
    EXPECT_EQ(format(a), c.format) << std::hex << c.word;
    EXPECT_EQ(status(a), c.status) << std::hex << c.word;
  }
}

TEST_F(Indicator, ProtectionFollowsTheSheet) {
  const CellAddr locked = MakeCellAddr(1, 0, 1), open = MakeCellAddr(1, 0, 2), plain = MakeCellAddr(1, 0, 3);
  // 0xA2 is 0x22 with bit 0x80 set: the same format, but protected.
  ASSERT_EQ(CellAttrSet(locked, 0xA2), 0);
  ASSERT_EQ(CellAttrSet(open, 0x22), 0);
  ASSERT_EQ(SheetDefaultAttrSet(0, 0x32), 0);
  EXPECT_EQ(status(locked), "(C2) ");
  EXPECT_EQ(format(plain), "P2");
  ASSERT_EQ(SheetSetProtection(0, 1), 0);
  EXPECT_EQ(status(locked), "(C2) PR");
  EXPECT_EQ(status(open), "(C2) U");
  // The cell takes P2 from the sheet, so its status has no code in brackets, only the protection
  // sign.
  EXPECT_EQ(status(plain), "PR");
}

}  // namespace
