// Fonts: creation heights, face classes, name mapping, the FontMapping
// settings, size lists and the journaled changes of the eight fonts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include <win/gdi.h>
#include <win/user.h>

#include "fmtfont.h"
#include "fmtstate.h"
#include "fonttable.h"
#include "printfmt_fixture.h"
#include "settings.h"
#include "undo.h"

namespace {

// Checks font creation, face classes, name mapping, raster substitution, size lists and undo of
// font entries against a small format set held in the fixture. SetUp starts undo, registers the
// format journal and makes the fixture's set current, so calls that take only a font number reach
// descs through entries and the tests can read results straight from descs. Name mode, display
// flags and fallback faces sit in the shared record behind FontSetupGet(), which is put back
// around each test. Records from FontRealize are freed by the test; those from CellFontRealize are
// not.
class Fonts : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here skips the test body, but gtest still runs TearDown.
    ASSERT_EQ(UndoInit(), 0);
    FormatJournalRegister();
    FormatJournalSwitch(1);
    FormatSetInit(&set);
    for (int n = 0; n < kFileFontCount; ++n) {
      FontDescriptionDefault(n, &descs[n]);
      // Each table entry points at the description in the fixture, so a change made by font number
      // shows in descs[n] without a lookup, and the pointers hold for as long as the fixture
      // lives.
      entries[n] = {&descs[n], 0};
    }
    set.fontTable = entries;
    set.fontCount = set.fontCapacity = kFileFontCount;
    CurrentFormatSet = &set;
    *FontSetupGet() = saved;
  }
  void TearDown() override {
    // The display keeps a state beside every format set it has seen; a table
    // made and freed through it lets that state go (the fixture's own entries
    // are not the display's to free).
    set.fontTable = nullptr;
    if (FontTableCreate(&set)) FontTableFree(&set);
    // The mapping and the cached settings are shared by the process; left in place, the names
    // loaded by one test would change the faces created in the next.
    FontMappingFree();
    IniCacheFree();
    CurrentFormatSet = nullptr;
    *FontSetupGet() = saved;
    FormatJournalSwitch(0);
    UndoShutdown();
  }
  // Copied while gtest constructs the fixture, before SetUp runs, so it holds the settings as they
  // were before the test touched them.
  FontSetup saved = *FontSetupGet();
  FormatSet set;
  FontDescription descs[kFileFontCount];
  FontTableEntry entries[kFileFontCount];
};

// Builds a description that belongs to no table, with every field not set here at zero. The face
// must fit its field with the closing null, as strcpy checks no length.
FontDescription Desc(const char* face, uint16_t size) {
  FontDescription d{};
  d.size = size;
  std::strcpy(d.face, face);
  d.faceClass = FontClassOfFace(face);
  return d;
}

TEST_F(Fonts, TwelvePointsAtNinetySixDotsAskForHeightMinusSixteen) {
  HDC dc = GetDC(0);
  // The heights below hold only at 96 dots an inch: size * 96 / 72, negated, so 12 gives -16 and
  // 10 gives 13.33, hence -13. GDI reads a negative height as character height, not cell height.
  ASSERT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 96);
  const struct {
    uint16_t size;
    int16_t height;
  } cases[] = {{12, -16}, {10, -13}, {9, -12}, {18, -24}, {1, -1}};
  for (const auto& k : cases) {
    FontDescription d = Desc("Arial MT", k.size);
    // Starts at 1 so that the zero expected after the call proves that the call wrote it.
    int failed = 1;
    HFONT f = FontCreateFromDesc(&d, dc, &failed);
    EXPECT_EQ(failed, 0);
    LOGFONT lf{};
    ASSERT_EQ(GetObject(f, sizeof lf, &lf), int(sizeof lf));
    EXPECT_EQ(lf.lfHeight, k.height) << k.size;
    EXPECT_EQ(lf.lfWeight, 400);
    DeleteObject(f);
  }
  FontDescription w = Desc("Wingdings", 12);
  w.style = kFontBold | kFontItalic;
  HFONT f = FontCreateFromDesc(&w, dc, nullptr);
  LOGFONT lf{};
  GetObject(f, sizeof lf, &lf);
  // Desc left charSet at zero, so the 2 was written into the caller's own description during
  // creation.
  EXPECT_EQ(w.charSet, 2);   // the symbol set for the picture faces
  EXPECT_EQ(lf.lfWeight, 700);
  EXPECT_EQ(lf.lfItalic, 1);
  DeleteObject(f);
  ReleaseDC(0, dc);
}

TEST_F(Fonts, APreviewsResolutionTakesThePlaceOfTheContexts) {
  HDC dc = GetDC(0);
  FontDescription d = Desc("Arial MT", 12);
  FontResolutionSet(36);
  HFONT f = FontCreateFromDesc(&d, dc, nullptr);
  LOGFONT lf{};
  GetObject(f, sizeof lf, &lf);
  EXPECT_EQ(lf.lfHeight, -6) << "12 points at 36 dots an inch";
  DeleteObject(f);
  // Zero hands the choice back to the device context: 12 * 96 / 72 is 16 again.
  FontResolutionSet(0);
  f = FontCreateFromDesc(&d, dc, nullptr);
  GetObject(f, sizeof lf, &lf);
  EXPECT_EQ(lf.lfHeight, -16);
  DeleteObject(f);
  ReleaseDC(0, dc);
}

TEST_F(Fonts, SettingAFaceSetsItsClassAndUndoPutsItBack) {
  ASSERT_EQ(UndoEnable(), 0);
  UndoBeginCommand();
  const struct {
    const char* face;
    uint8_t faceClass;
  } cases[] = {{"Symbol", 3}, {"Univers", 255}, {"Courier", 2}, {"TimesNewRomanPS", 1}, {"Arial MT", 0}};
  for (const auto& k : cases) {
    // The length 2 is needed because the second byte is a null, at which a plain C string would
    // end. 0x22 is 34, the swiss family with variable pitch.
    std::string text = std::string("\x22\x00", 2) + k.face;   // pitch and family, character set, face
    ASSERT_EQ(FontEntrySetFace(3, text.c_str()), 0);
    EXPECT_STREQ(FontEntryName(3), k.face);
    EXPECT_EQ(descs[3].faceClass, k.faceClass) << k.face;
  }
  ASSERT_EQ(FontEntrySetSize(3, 30), 0);
  EXPECT_EQ(FontEntrySize(3), 30);
  // A face longer than the field is cut within it.
  std::string longFace = std::string("\x22\x00", 2) + std::string(40, 'F');
  FontEntrySetFace(3, longFace.c_str());
  EXPECT_EQ(std::strlen(FontEntryName(3)), size_t(kFontFaceSize - 1));
  // All the changes since UndoBeginCommand form one command, so a single undo passes over the five
  // faces, the size and the cut name and returns to the default entry 3, not to "Arial MT".
  ASSERT_EQ(UndoPerform(), 0);
  EXPECT_STREQ(FontEntryName(3), "TimesNewRomanPS");
  EXPECT_EQ(FontEntrySize(3), 6);
  EXPECT_EQ(descs[3].faceClass, 1);
}

TEST_F(Fonts, AFontEntryRollbackPastTheEightChangesNothing) {
  uint8_t entry[1 + kFontEntryFields] = {kFjFontEntry};
  // Valid numbers run from 0 to 7, so 8 is the first one past the table. The entry goes straight
  // to the replay routine, without being recorded first.
  entry[2] = 8;                 // entry number 8
  entry[4] = 99;                // size
  std::strcpy(reinterpret_cast<char*>(entry + 9), "Symbol");
  FontDescription before[kFileFontCount];
  std::memcpy(before, descs, sizeof before);
  FormatJournalReplay(entry, sizeof entry);
  EXPECT_EQ(std::memcmp(before, descs, sizeof before), 0);
}

TEST_F(Fonts, TheDefaultSetAndItsRetrieve) {
  const struct {
    uint8_t faceClass;
    uint16_t size;
  } want[kFileFontCount] = {{0, 12}, {0, 14}, {0, 24}, {1, 6}, {1, 8}, {1, 10}, {1, 12}, {3, 12}};
  // Two entries are spoiled first, so that the call has something to restore: entry 2 must return
  // to 24 points and entry 7 to class 3.
  descs[2].size = 50;
  std::strcpy(descs[7].face, "Univers");
  ASSERT_EQ(FontSetLibrary(0, 1), 0);
  for (int n = 0; n < kFileFontCount; ++n) {
    EXPECT_EQ(descs[n].faceClass, want[n].faceClass) << n;
    EXPECT_EQ(int(descs[n].size), want[n].size) << n;
    EXPECT_STREQ(descs[n].face, FontFaceOfClass(want[n].faceClass));
  }
  FontDescription d{};
  FontFaceSerifSet(&d);
  EXPECT_STREQ(d.face, "TimesNewRomanPS");
  // 18 is 0x12, the roman family with variable pitch; the 34 below is 0x22, the swiss one.
  EXPECT_EQ(d.pitchFamily, 18);
  FontFaceSansSet(&d);
  EXPECT_EQ(d.faceClass, 0);
  EXPECT_EQ(d.pitchFamily, 34);
  // A null description must be accepted; the test passes here simply by returning.
  FontFaceSansSet(nullptr);
}

TEST_F(Fonts, NameModesMapTheFaceThatIsCreated) {
  const struct {
    int mode;
    const char* face;
    const char* created;
  } cases[] = {{kNameModePsToTt, "Arial MT", "Arial"},
               {kNameModePsToTt, "TimesNewRomanPS", "Times New Roman"},
               {kNameModePsToTt, "Courier", "Courier New"},
               {kNameModeTtToPs, "Arial", "Arial MT"},
               {kNameModeTtToPs, "Courier New", "Courier"},
               {0, "Arial MT", "Arial MT"}};
  for (const auto& k : cases) {
    FontSetupGet()->nameMode = k.mode;
    FontDescription d = Desc(k.face, 10);
    // The height is given in tenths of a device unit, so 130 asks for 13 units. The record keeps
    // both names: the one requested and the one mapped for creation.
    FontRecord* r = FontRealize(&d, 0, 130, 0, kFontForScreen);
    ASSERT_NE(r, nullptr) << k.face;
    EXPECT_STREQ(r->realisedFace, k.created) << k.mode << " " << k.face;
    EXPECT_STREQ(r->requested, k.face);
    EXPECT_EQ(int(r->lineThickness), 1);
    EXPECT_GT(int(r->widthTable['W']), 0);
    // In a fixed pitch face W and i are equally wide, so the comparison would fail for both
    // Courier names.
    if (std::string(k.created).find("Courier") == std::string::npos) {   // not a fixed pitch
      EXPECT_GT(int(r->widthTable['W']), int(r->widthTable['i']));
    }
    FontRecordFree(r);
  }
}

TEST_F(Fonts, TheFontMappingSectionWinsInEveryMode) {
  const char ini[] = "[FontMapping]\r\nCourier=Courier New\r\nHelvetica=Arial\r\n";
  ASSERT_EQ(IniCacheFromBytes(ini, sizeof ini - 1), 1);
  ASSERT_EQ(FontMappingLoad(), 1);
  // The lookup ignores case, and a name without a line in the section comes back as it was given.
  EXPECT_STREQ(FontMappingLookup("courier"), "Courier New");
  EXPECT_STREQ(FontMappingLookup("Symbol"), "Symbol");
  for (int mode : {0, kNameModePsToTt, kNameModeTtToPs}) {
    FontSetupGet()->nameMode = mode;
    descs[5] = Desc("Courier", 10);
    FontRecord* r = CellFontRealize(5, 0, 0, 0);
    ASSERT_NE(r, nullptr);
    // The section turns Courier into Courier New; kNameModeTtToPs then maps that back to Courier.
    // Mode 0 maps nothing itself, so there the new name can come only from the section.
    EXPECT_STREQ(r->realisedFace, mode == kNameModeTtToPs ? "Courier" : "Courier New") << mode;
    // Cell font records are kept by key, so the entry is rebuilt before the mode changes; a record
    // left from the round before would still carry the old face.
    FontEntryRebuild(5);
  }
}

TEST_F(Fonts, AnEmptyMappingSectionLoadsNothing) {
  const char ini[] = "[Other]\r\nx=y\r\n";
  ASSERT_EQ(IniCacheFromBytes(ini, sizeof ini - 1), 1);
  EXPECT_EQ(FontMappingLoad(), 0);
  EXPECT_STREQ(FontMappingLookup("Courier"), "Courier");
}

TEST_F(Fonts, RasterSubstitutionOnlyToAnEnumeratedHeight) {
  // The test screen offers "Helv" in 13, 16, 20, 24, 29 and 37 and "Tms Rmn"
  // in 13, 16, 19, 21, 27 and 35 device units.
  RasterSizesLoad();
  // The cases below rest on these two answers; with other raster sizes on the screen their
  // expected faces would not hold.
  ASSERT_TRUE(RasterSizeIs("Helv", 13));
  ASSERT_FALSE(RasterSizeIs("Helv", 8));
  struct Case {
    const char* face;
    int height;
    uint8_t displayFlags;
    bool noSubst;
    const char* realised;
  };
  // Either display flag, 0x01 or 0x02, allows the substitution. Heights are matched against the
  // list of the substitute itself: 20 is a height of "Helv" but not of "Tms Rmn", so Times New
  // Roman at 20 stays as it is.
  const Case cases[] = {
      {"Arial", 13, 0x01, false, "Helv"},
      {"Helvetica", 16, 0x02, false, "Helv"},
      {"Arial", 8, 0x01, false, "Arial"},        // no such raster height
      {"Arial", 14, 0x01, false, "Arial"},
      {"Arial", 13, 0x00, false, "Arial"},       // the display asks for none
      {"Arial", 13, 0x01, true, "Arial"},        // NO_SUBST_BITMAP_FONTS
      {"Times New Roman", 19, 0x01, false, "Tms Rmn"},
      {"Times New Roman", 20, 0x01, false, "Times New Roman"},
      {"Times New Roman", 19, 0x01, true, "Times New Roman"},
  };
  for (const Case& c : cases) {
    FontSetupGet()->displayFlags = c.displayFlags;
    FontSetupGet()->noSubstBitmapFonts = c.noSubst;
    FontDescription d = Desc(c.face, 8);
    FontRecord* r = FontRealize(&d, 0, c.height * 10, 0, kFontForScreen);
    ASSERT_NE(r, nullptr) << c.face << " " << c.height;
    EXPECT_STREQ(r->realisedFace, c.realised) << c.face << " " << c.height << " " << int(c.displayFlags) << c.noSubst;
    FontRecordFree(r);
  }
  FontSetupGet()->noSubstBitmapFonts = false;
  FontSetupGet()->displayFlags = 0x01;
  FontRecord* r = nullptr;
  // Rotated text is never substituted.
  FontDescription rotated = Desc("Arial", 13);
  // 900 tenths of a degree is a quarter turn. Face, height and flags equal those of the first case
  // above, which did become "Helv", so the angle is what prevents it.
  rotated.escapement = 900;
  r = FontRealize(&rotated, 0, 130, 0, kFontForScreen);
  ASSERT_NE(r, nullptr);
  EXPECT_STRNE(r->realisedFace, "Helv");
  FontRecordFree(r);
}

TEST_F(Fonts, SizeListsAndFallbackFaces) {
  uint16_t sizes[16];
  const uint16_t standard[] = {6, 8, 10, 12, 14, 18, 24, 32, 48, 72};
  ASSERT_EQ(FaceSizeList("Arial MT", sizes, 16), 10);
  EXPECT_EQ(std::memcmp(sizes, standard, sizeof standard), 0);
  // The capacity limits the count: with room for 4 the list ends at its fourth size, 12.
  EXPECT_EQ(FaceSizeList("", sizes, 4), 4);
  EXPECT_EQ(sizes[3], 12);
  ASSERT_EQ(fmttest::LoadFormatTexts(), 1);
  FontFallbackFacesLoad();
  EXPECT_STREQ(FontSetupGet()->fallbackFaces[0], "Arial MT");
  EXPECT_STREQ(FontSetupGet()->fallbackFaces[1], "Arial");
  EXPECT_STREQ(FontSetupGet()->fallbackFaces[3], "Times New Roman");
  EXPECT_STREQ(FontSetupGet()->fallbackFaces[6], "Symbol");
  EXPECT_STREQ(FontSetupGet()->fallbackFaces[7], "Symbol");
  FormatTextsFree();
}

TEST_F(Fonts, CellFontsAreNeverNull) {
  EXPECT_NE(CellFontRealize(200, 0, 0, 0), nullptr);   // no such font: the default record
  CurrentFormatSet = nullptr;
  EXPECT_NE(CellFontRealize(0, 1, 0, 0), nullptr);
  CurrentFormatSet = &set;
  FontRecord* r = CellFontRealize(1, 1, 0, 0);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->style, 1);
  // The caller does not own this record, since later calls with the same key hand out the same
  // pointer; FontRecordFree is therefore not called on it.
  EXPECT_EQ(CellFontRealize(1, 1, 0, 0), r);   // the same key: the same record
  FontEntryRebuild(1);
}

}  // namespace
