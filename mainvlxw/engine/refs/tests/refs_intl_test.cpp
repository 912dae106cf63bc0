// International settings and the currency table.
#include <cstdio>
#include <cstring>
#include <string>

#include "cellstore.h"
#include "country.h"
#include "currency.h"
#include "intl.h"
#include "refs_fixture.h"
#include "refs_standin.h"
#include "ritext.h"
#include "settings.h"
#include <win/kernel.h>
#include "undo.h"

namespace {
class IntlTest : public RefsTest {};

TEST_F(IntlTest, InitialRecord) {
  IntlSettings s;
  IntlSettingsGet(&s);
  EXPECT_EQ(s.punctuation, 0);
  EXPECT_EQ(s.decimalPoint, '.');
  EXPECT_EQ(s.thousands, ',');
  EXPECT_EQ(s.argSeparator, ',');
  EXPECT_EQ(s.negativeStyle, 0);
  EXPECT_STREQ(s.currency, "$");
  EXPECT_EQ(+s.currencyLength, 1);
  EXPECT_EQ(+s.timeText, 1808);
  EXPECT_EQ(+s.dateFlags, 10);
  EXPECT_EQ(s.dateSeparator, '/');
}

TEST_F(IntlTest, PunctuationTable) {
  const char rows[8][4] = {".,,", ",..", ".,;", ",.;", ". ,", ", .", ". ;", ", ;"};
  for (uint16_t t = 0; t < 8; ++t) {
    ASSERT_EQ(IntlSetPunctuation(t), 0);
    EXPECT_EQ(g_intl.punctuation, t);
    EXPECT_EQ(g_intl.decimalPoint, rows[t][0]);
    EXPECT_EQ(g_intl.thousands, rows[t][1]);
    EXPECT_EQ(g_intl.argSeparator, rows[t][2]);
    EXPECT_EQ(IntlArgSeparator(), rows[t][2]);
  }
  EXPECT_EQ(IntlSetPunctuation(8), 9219);
}

TEST_F(IntlTest, DateTimeNegativeCurrency) {
  ASSERT_EQ(IntlSetDateFormat(3), 0);
  EXPECT_EQ(+g_intl.dateFlags, 9);
  EXPECT_EQ(g_intl.dateSeparator, '-');
  ASSERT_EQ(IntlSetDateFormat(2), 0);
  EXPECT_EQ(g_intl.dateSeparator, '.');
  ASSERT_EQ(IntlSetTimeFormat(2), 0);
  EXPECT_EQ(+g_intl.timeText, 1810);
  ASSERT_EQ(IntlSetNegativeStyle(0), 0);
  EXPECT_EQ(g_intl.negativeStyle, 1);
  ASSERT_EQ(IntlSetCurrency(0, 15, "ABCDEFGHIJKLMNO"), 0);
  EXPECT_STREQ(g_intl.currency, "ABCDEFGHIJKLMNO");
  EXPECT_EQ(IntlSetCurrency(0, 16, "ABCDEFGHIJKLMNOP"), kMsgCurrencyTooLong);
  EXPECT_STREQ(g_intl.currency, "ABCDEFGHIJKLMNO");
  char name[9];
  ASSERT_EQ(DefaultFileName(name, 7), 0);
  EXPECT_STREQ(name, "FILE0007");
  EXPECT_EQ(DefaultFileName(name, 10000), kMsgFileNumberTooLarge);
}

TEST_F(IntlTest, UndoRestoresTheRecordAndFlaggedFormulasAreRetouched) {
  // A formula cell with flag 0x20.
  void* body = CellBodyAlloc(0, sizeof(FormulaCellHeader) + 1, kCellFormula);
  ASSERT_NE(body, nullptr);
  std::memset(body, 0, sizeof(FormulaCellHeader) + 1);
  static_cast<FormulaCellHeader*>(body)->flags = 0x20;
  ASSERT_EQ(CellSlotInsert(MakeCellAddr(0, 0, 0), CellSlotFromBody(body)), 0);
  IntlSettings before;
  IntlSettingsGet(&before);
  BeginUndoCommand();
  int retouched = g_standIn.retouched;
  ASSERT_EQ(IntlSetPunctuation(5), 0);
  ASSERT_EQ(IntlSetCurrency(1, 3, "EUR"), 0);
  EXPECT_GT(g_standIn.retouched, retouched);
  EXPECT_EQ(g_intl.argSeparator, '.');
  EXPECT_EQ(UndoPerform(), 0);
  EXPECT_EQ(std::memcmp(&g_intl, &before, sizeof before), 0);
  EXPECT_EQ(IntlArgSeparator(), ',');
}

TEST_F(IntlTest, FromCountryRecord) {
  CountryRecord rec{};
  rec.dateFormat = 1;
  rec.punctuation = 4;
  rec.currencyPlacement = 1;
  std::strcpy(rec.currencySymbol, "DM");
  IntlFromCountry(&rec);
  EXPECT_EQ(g_intl.dateType, 1);
  EXPECT_EQ(g_intl.thousands, ' ');
  EXPECT_STREQ(g_intl.currency, "DM");
  EXPECT_EQ(+g_intl.codeTable, 0);
}

class CurrencyTest : public RefsTest {
 protected:
  void SetUp() override {
    RefsTest::SetUp();
    // The currency texts from the resource text file of the build, read
    // straight from the build's program directory.
    FILE* f = std::fopen(VLX_BIN_DIR "/Z5WTXT1.RI", "rb");
    ASSERT_NE(f, nullptr);
    RiSource src{[](void* c, void* buf, int n) { return int(std::fread(buf, 1, size_t(n), static_cast<FILE*>(c))); }, f};
    TextTable* table = nullptr;
    int r = TextFileLoadFrom(src, &table);
    std::fclose(f);
    ASSERT_EQ(r, kRiLoaded);
    TextTableMakeCurrent(table);
  }
  void TearDown() override {
    TextFileFreeCurrent();
    RefsTest::TearDown();
  }
};

// Every WIN.INI write of these tests is in this one test: the tests of an
// executable run in parallel processes that share WIN.INI.
TEST_F(CurrencyTest, FromWinIni) {
  WriteProfileString("intl", "sDecimal", ",");
  WriteProfileString("intl", "sThousand", ".");
  WriteProfileString("intl", "sList", ";");
  WriteProfileString("intl", "iDate", "2");
  WriteProfileString("intl", "sCurrency", "kr");
  WriteProfileString("intl", "iCurrency", "3");
  IntlFromProfile();
  EXPECT_EQ(g_intl.punctuation, 3);
  EXPECT_EQ(g_intl.dateType, 3);
  EXPECT_STREQ(g_intl.currency, "kr");
  EXPECT_EQ(+g_intl.currencyPlacement, 0);
  WriteProfileString("intl", "iCountry", "49");
  CurrencyDefaultInit(0);
  EXPECT_EQ(CurrencyDefaultIndex(), 14);
  WriteProfileString("intl", "iCountry", "999");
  CurrencyDefaultInit(0);
  EXPECT_EQ(CurrencyDefaultIndex(), 43);
  CurrencyDefaultInit(5);
  EXPECT_EQ(CurrencyDefaultIndex(), 5);
  for (const char* key : {"iCountry", "sDecimal", "sThousand", "sList", "iDate", "sCurrency", "iCurrency"})
    WriteProfileString("intl", key, nullptr);
}

TEST_F(CurrencyTest, SymbolsAndReplacements) {
  CurrencyFormSet(1);
  EXPECT_STREQ(CurrencySymbol(14), "DM");
  EXPECT_EQ(CurrencyPlacement(14), 1);
  EXPECT_EQ(CurrencyPlaces(21), 0);
  EXPECT_EQ(CurrencySymbolSet(0, "X", 0), kMsgCurrencyIndex);
  EXPECT_EQ(CurrencySymbolSet(45, "X", 0), kMsgCurrencyIndex);
  EXPECT_EQ(CurrencySymbolSet(5, "ABCDEFGHIJKLMNOP", 0), kMsgCurrencyTooLong);
  // Row 10 (kr, placed before) against row 5 placed before: refused.
  EXPECT_EQ(CurrencySymbolSet(5, " KR", 0), kMsgCurrencyDuplicate);
  EXPECT_STREQ(CurrencySymbol(5), "Cr$");
  EXPECT_EQ(CurrencySymbolSet(5, "BRL", 1), 0);
  EXPECT_STREQ(CurrencySymbol(5), "BRL");
  EXPECT_EQ(CurrencySymbolSet(6, "brl", 1), kMsgCurrencyDuplicate);
  EXPECT_EQ(CurrencySymbolSet(6, "brl", 0), 0);   // placed before: no other BRL there
  EXPECT_EQ(CurrencySymbolSet(6, nullptr, 0), 0);
  EXPECT_EQ(CurrencyPlacement(5), 1);
  // Restoring brings the default back; a row never replaced still refreshes.
  EXPECT_EQ(CurrencySymbolSet(5, nullptr, 0), 0);
  EXPECT_STREQ(CurrencySymbol(5), "Cr$");
  EXPECT_EQ(CurrencyPlacement(5), 0);
  int links = g_standIn.linksChanged;
  EXPECT_EQ(CurrencySymbolSet(8, "", 0), 0);
  EXPECT_GT(g_standIn.linksChanged, links);
}

TEST_F(CurrencyTest, OverridesFromTheSettings) {
  const char ini[] =
      "[SYM_CURRENCIES]\r\nModified_Sym=3;45;x;7\r\nCountry3_Sym=\"AS\"\r\nCountry3_Pos=0\r\n"
      "Country7_Sym=C$\r\nCountry7_Pos=1\r\nCountry45_Sym=Z\r\nCountry45_Pos=0\r\n";
  ASSERT_EQ(IniCacheFromBytes(ini, sizeof ini - 1), 1);
  CurrencyFormSet(1);
  EXPECT_STREQ(CurrencySymbol(3), "AS");
  EXPECT_EQ(CurrencyPlacement(3), 0);
  // "7" has no ';' after it: not read.
  EXPECT_STREQ(CurrencySymbol(7), "$");
  IniCacheFree();
}

// Saving writes the form in use back and leaves the other form's saved
// replacements alone: its texts were never loaded, so nothing of it is known.
TEST_F(CurrencyTest, SavingKeepsTheFormNotLoaded) {
  SettingsFilePathSet("C:\\CURRENCY.INI");   // the test's own home folder
  ASSERT_EQ(IniPutString("ISO_CURRENCIES", "Modified_Sym", "4;"), 1);
  ASSERT_EQ(IniPutString("ISO_CURRENCIES", "Country4_Sym", "\"XAU\""), 1);
  ASSERT_EQ(IniPutInt("ISO_CURRENCIES", "Country4_Pos", 1), 1);
  ASSERT_EQ(IniPutString("SYM_CURRENCIES", "Modified_Sym", "3;"), 1);
  ASSERT_EQ(IniPutString("SYM_CURRENCIES", "Country3_Sym", "\"AS\""), 1);
  ASSERT_EQ(IniPutInt("SYM_CURRENCIES", "Country3_Pos", 0), 1);
  CurrencyFormSet(1);
  ASSERT_STREQ(CurrencySymbol(3), "AS");
  ASSERT_EQ(CurrencySymbolSet(9, "QQ", 1), 0);
  CurrencyOverridesSave();
  char buf[64];
  IniGetString("ISO_CURRENCIES", "Modified_Sym", "", buf, sizeof buf);
  EXPECT_STREQ(buf, "4;");
  IniGetString("ISO_CURRENCIES", "Country4_Sym", "", buf, sizeof buf);
  EXPECT_STREQ(buf, "\"XAU\"");
  IniGetString("SYM_CURRENCIES", "Modified_Sym", "", buf, sizeof buf);
  EXPECT_STREQ(buf, "3;9;");
  IniGetString("SYM_CURRENCIES", "Country9_Sym", "", buf, sizeof buf);
  EXPECT_STREQ(buf, "\"QQ\"");
  EXPECT_EQ(IniGetInt("SYM_CURRENCIES", "Country9_Pos", -1), 1);
}
}  // namespace
