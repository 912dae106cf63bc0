// The packed attribute word of add-ins and the older side files: made from a
// cell's style record, turned back into a style change that the range style
// services apply, and served through the service gate.
#include <gtest/gtest.h>

#include <cstring>

#include "attrstore.h"
#include "celladdr.h"
#include "devops.h"
#include "dispwork.h"
#include "fmtstate.h"
#include "fonttable.h"
#include "hostgate.h"
#include "hs_interface.h"
#include "openfile.h"
#include "rangedesc.h"
#include "view_fixture.h"

namespace {

class AttrPack : public ViewSheetProgram {
 protected:
  void TearDown() override {
    PackCacheEnable(0);
    ViewSheetProgram::TearDown();
  }
  static StyleRecord withFont(unsigned font, unsigned underline = 0) {
    StyleRecord s{};
    const unsigned w = font | (underline << 13);
    s.b[0] = uint8_t(w);
    s.b[1] = uint8_t(w >> 8);
    return s;
  }
  // A font of the table: the slot's record made bold, italic or coloured.
  static int addFont(uint8_t style, uint8_t colour) {
    FontDescription f = *FontRecordById(2);
    f.style = style;
    f.underlineStyle = colour;
    f.size = 37;   // no default font has this size
    return FontFindOrAdd(&f, false);
  }
  static StyleRecord applied(const StyleRecord& old, const StyleRecord& data, const StyleRecord& keep) {
    StyleRecord r{};
    for (int i = 0; i < kStyleRecordBytes; ++i) r.b[i] = uint8_t((old.b[i] & keep.b[i]) | data.b[i]);
    return r;
  }
};

TEST_F(AttrPack, TheFontNumberBoldItalicAndUnderlineOfTheWord) {
  const int bolder = addFont(kFontBold | kFontItalic, 0);
  ASSERT_GE(bolder, kFontFirstFree);
  struct Case {
    unsigned font, underline;
    uint32_t bits;   // of bits 0-6
  } cases[] = {
      {0, 0, 0},
      {5, 0, 5},
      {13, 0, 13},            // font 5 bold
      {21, 0, 5 | 0x10},      // font 5 italic
      {29, 0, 13 | 0x10},     // bold italic
      {3, 1, 3 | 0x20},
      {3, 3, 3 | 0x60},
      {3, 7, 3 | 0x60},       // the word carries two bits of the kind
      {unsigned(bolder), 0, 8 | 0x10},
  };
  for (const Case& c : cases) EXPECT_EQ(CellAttrPack(withFont(c.font, c.underline)) & 0x7F, c.bits) << c.font;
}

TEST_F(AttrPack, TheTextColourIsTheFontsOwnAsACodeOfTheUserColours) {
  struct Case {
    uint8_t colour;
    uint32_t code;
  } cases[] = {{0, 0}, {255, 7}, {129, 2}, {168, 4}, {15, 7}, {124, 6}};
  for (const Case& c : cases) {
    const int n = addFont(0, c.colour);
    ASSERT_GE(n, 0);
    EXPECT_EQ((CellAttrPack(withFont(unsigned(n))) >> 8) & 7, c.code) << int(c.colour);
  }
}

TEST_F(AttrPack, BackgroundShadingFlagsAndLinesOfTheWord) {
  StyleRecord s{};
  s.b[3] = 68;                 // green
  s.b[4] = 0x01;               // the background colour is set, solid
  s.b[6] = 0x02 | 0x08 | 0x10;  // red negatives, text range, shadow
  s.b[9] = uint8_t(3 << 2);    // bottom thick
  s.b[10] = uint8_t(2 | (5 << 4));   // top double, right a patterned line
  s.b[11] = 1 | 0x10;          // left thin, the flag of byte 11
  const uint32_t p = CellAttrPack(s);
  EXPECT_EQ((p >> 16) & 7, 3u) << "green is the fourth user colour";
  EXPECT_EQ((p >> 19) & 3, 0u) << "a plain fill has no shading";
  EXPECT_NE(p & (1u << 15), 0u);
  EXPECT_NE(p & (1u << 21), 0u);
  EXPECT_NE(p & (1u << 23), 0u);
  EXPECT_NE(p & (1u << 13), 0u);
  EXPECT_EQ(p >> 24, (3u << 6) | (2u << 4) | (1u << 2) | 1u) << "bottom, top, right (patterned counts as thin), left";
  s.b[4] = 0x01 | 0x02;
  EXPECT_EQ((CellAttrPack(s) >> 19) & 3, 3u) << "a solid pattern in its own colour";
  s.b[3] = 15;
  EXPECT_EQ((CellAttrPack(s) >> 16) & 7, 7u) << "white is the default background";
  s.b[4] = 0;
  EXPECT_EQ((CellAttrPack(s) >> 16) & 0x1F, 0u) << "no colour set: no background and no shading";
}

TEST_F(AttrPack, AChangeTurnsBackIntoTheWordItCameFrom) {
  // Text colour code 7 (the default) where a word names none.
  constexpr uint32_t kDefaults = 7u << 8;
  const uint32_t words[] = {
      kDefaults | 0x05u,                            // font 5
      kDefaults | 0x1Du | (2u << 5),                // font 5 bold italic, underlined
      (7u << 8) | (2u << 16) | (1u << 19) | (1u << 21),   // red background, light shading, shadow
      (7u << 8) | (3u << 16) | (2u << 19),          // dark
      (7u << 8) | (4u << 16) | (3u << 19) | (1u << 15) | (1u << 23) | (1u << 13),
      kDefaults | 0xE4000000u,                      // the four lines 3, 2, 1, 0
  };
  for (uint32_t w : words) {
    StyleRecord data{}, keep{};
    ASSERT_EQ(CellStyleFromPacked(w, 0xFFFFFFFFu, &data, &keep), 0);
    EXPECT_EQ(CellAttrPack(applied(StyleRecord{}, data, keep)), w) << std::hex << w;
  }
  // A colour of its own makes a font of the table: bold and italic stay,
  // the slot number is the table's.
  StyleRecord data{}, keep{};
  ASSERT_EQ(CellStyleFromPacked(0x0Bu | (4u << 8), 0x7FFu, &data, &keep), 0);
  const StyleRecord blue = applied(StyleRecord{}, data, keep);
  ASSERT_GE(StyleFontId(blue), unsigned(kFontFirstFree));
  EXPECT_EQ(+FontRecordById(int(StyleFontId(blue)))->underlineStyle, 168);
  EXPECT_EQ(CellAttrPack(blue) & 0x7FF, 0x08u | (4u << 8));
}

TEST_F(AttrPack, OnlyTheNamedFieldsChange) {
  StyleRecord data{}, keep{};
  ASSERT_EQ(CellStyleFromPacked(0xFFFFFFFFu, 3u << 30, &data, &keep), 0);
  for (int i = 0; i < kStyleRecordBytes; ++i) {
    const uint8_t k = i == 9 ? uint8_t(~0x3C) : 0xFF;
    EXPECT_EQ(+keep.b[i], +k) << "byte " << i;
    EXPECT_EQ(+data.b[i], i == 9 ? 0x0C : 0) << "byte " << i;
  }
  StyleRecord old{};
  old.b[0] = 21;
  old.b[10] = 0x23;
  ASSERT_EQ(CellStyleFromPacked(1u << 24, 3u << 24, &data, &keep), 0);
  const StyleRecord r = applied(old, data, keep);
  EXPECT_EQ(+r.b[0], 21) << "the font stays";
  EXPECT_EQ(+r.b[10], 0x23) << "top and right stay";
  EXPECT_EQ(r.b[11] & 0x0F, 1) << "the left line is thin";
}

TEST_F(AttrPack, AKeptConversionIsAnsweredUntilTheCacheIsDropped) {
  PackCacheEnable(1);
  const uint32_t red = 0x00000002u | (2u << 8);
  StyleRecord data{}, keep{};
  ASSERT_EQ(CellStyleFromPacked(red, 0x7FFu, &data, &keep), 0);
  const unsigned first = StyleFontId(data);
  ASSERT_GE(first, unsigned(kFontFirstFree));
  // Code 2 names another colour from now on.
  uint8_t saved[kUserColorCount], list[kUserColorCount];
  UserColorsGet(saved);
  std::memcpy(list, saved, sizeof list);
  list[2] = 174;
  UserColorsSet(list);
  ASSERT_EQ(CellStyleFromPacked(red, 0x7FFu, &data, &keep), 0);
  EXPECT_EQ(StyleFontId(data), first) << "the kept answer";
  PackCacheReset();
  ASSERT_EQ(CellStyleFromPacked(red, 0x7FFu, &data, &keep), 0);
  EXPECT_NE(StyleFontId(data), first) << "made again: a font of the new colour";
  EXPECT_EQ(+FontRecordById(int(StyleFontId(data)))->underlineStyle, 174);
  UserColorsSet(saved);
}

TEST_F(AttrPack, TheServicesPackACellOfTheWorkingSheetAndMakeAChange) {
  const CellAddr b2 = MakeCellAddr(1, unsigned(sheet_), 1);
  const RangeDesc range{kRangeDescType, 0, b2, b2};
  StyleRecord data{}, keep{};
  const uint32_t word = 0x0000070Du | (3u << 28);   // font 5 bold, a thick top line
  auto call = [](int16_t n, auto... a) { return HostCall(&HostServiceDirect, n, a...); };
  ASSERT_EQ(call(hs::kCellStyleFromPacked, word, 0x7FFu | (3u << 28), &data, &keep), 0u);
  ASSERT_EQ(RangeApplyStyle(&range, keep, data), 0);
  EXPECT_EQ(uint32_t(call(hs::kCellFontIdGet, uint16_t(1), uint16_t(1))), word);
  EXPECT_EQ(CellFontIdGet(1, 1), word);
  EXPECT_EQ(uint32_t(call(hs::kCellFontIdGet, uint16_t(1), uint16_t(8192))), 0u) << "past the last row";
  WorkSheetSelect(-1);
  EXPECT_EQ(CellFontIdGet(1, 1), 0u) << "no working sheet";
}

}  // namespace
