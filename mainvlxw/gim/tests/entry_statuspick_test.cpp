// A pick on the status bar's selectors runs its command: the command text is
// expanded, recorded and played as macro input, and the cell changes.
//
// One test only: the test processes of one executable share a desktop.
#include <family/zkvsb03.h>
#include <unistd.h>
#include <win/user.h>

#include <cstring>
#include <string>

#include "attrstore.h"
#include "command.h"
#include "fmtfont.h"
#include "itemblock.h"
#include "macro.h"
#include "neighbours.h"
#include "nflist.h"
#include "program_keys.h"
#include "status_clicks.h"
#include "statusbar.h"

namespace {

using namespace status_clicks;

struct Guard {
  Guard() { alarm(120); }
} g_guard;

uint32_t A1Style() { return (CellAttrWordResolved(MakeCellAddr(0, 0, 0)) >> 14) & 0xFFF; }
uint32_t A1Format() { return CellAttrWordResolved(MakeCellAddr(0, 0, 0)) & kAttrFormatMask; }

FontDescription A1Font() {
  uint32_t word = 0;
  const StyleRecord* style = nullptr;
  const FontDescription* font = nullptr;
  uint16_t sizes[2] = {};
  FontDescription out{};
  if (CellStyleAndFont(MakeCellAddr(0, 0, 0), 1, &word, &style, &font, sizes) == 0 && font != nullptr) out = *font;
  return out;
}

}  // namespace

TEST(EntryStatusPick, APickOnTheBarChangesTheCell) {
  ASSERT_TRUE(StartWithTheSheetFocused());
  ASSERT_NE(StatusBarWindow(), static_cast<HWND>(0));
  StatusBarUpdate(1);
  Settle();
  ASSERT_EQ(A1Style(), 0u) << "the cell starts with no style of its own";
  {
    SCOPED_TRACE("a point size");
    ClickWithKeys(Item(kSbListSize), {VK_END, VK_RETURN});
    EXPECT_FALSE(MacroRunning()) << "the command ran to its end";
    EXPECT_NE(A1Style(), 0u) << "the cell has a style of its own";
  }
  {
    SCOPED_TRACE("a number format, then its decimal places");
    // The user's short list: the first thirteen formats; the second is the
    // fixed format with two places.
    for (int n = 0; n < 13; ++n) NumFormatSetListed(n, 1);
    StatusBarUpdate(1);
    Settle();
    ClickWithKeys(Item(kSbListFormat), {VK_HOME, VK_DOWN, VK_RETURN});
    EXPECT_FALSE(MacroRunning());
    EXPECT_EQ(A1Format(), 0x02u) << "fixed, two places";
    StatusBarUpdate(1);
    Settle();
    ClickWithKeys(Item(kSbListDecimals), {VK_HOME, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN});
    EXPECT_EQ(A1Format(), 0x04u) << "fixed, four places";
  }
  {
    SCOPED_TRACE("a named style by its name");
    ASSERT_EQ(NamedStyleSet(CurrentFile(), 12, 0x02, "Total", ""), 1);
    ASSERT_EQ(NamedStyleSet(CurrentFile(), 3, 0x05, "Heading", ""), 1);
    // The list shows the names the format set keeps (styles 3 and 12 are
    // its slots 2 and 11).
    ASSERT_EQ(DisplayOptionSet("Total", 11, 80), 0);
    ASSERT_EQ(DisplayOptionSet("Heading", 2, 135), 0);
    StatusBarUpdate(1);
    Settle();
    ClickWithKeys(Item(kSbListStyle), {VK_HOME, VK_DOWN, VK_RETURN});
    EXPECT_FALSE(MacroRunning());
    EXPECT_EQ(A1Style(), 12u) << "the second name of the sorted list";
  }
  {
    SCOPED_TRACE("a font face, with its family and character set");
    ItemBlock* faces = StatusFontListGet();
    ASSERT_NE(faces, nullptr);
    ASSERT_GT(ItemBlockCount(faces), 0);
    const int last = ItemBlockCount(faces) - 1;
    const std::string face = ItemBlockTextOf(faces, last);
    uint8_t family = 0, charSet = 0;
    ASSERT_EQ(StatusFontFaceBytes(last, nullptr, &family, &charSet), 1);
    ASSERT_NE(std::string(A1Font().face), face);
    ClickWithKeys(Item(kSbListFace), {VK_END, VK_RETURN});
    EXPECT_FALSE(MacroRunning());
    const FontDescription f = A1Font();
    EXPECT_EQ(std::string(f.face), face);
    // The installed face's family and character set, as far as the
    // command's words name them (others go as "don't care" and ANSI).
    const int wantFamily = (family >> 4) < 6 ? family & 0xF0 : 0;
    const int wantSet = charSet == 2 || charSet == 128 || charSet == 255 ? charSet : 0;
    EXPECT_EQ(f.pitchFamily & 0xF0, wantFamily) << int(family);
    EXPECT_EQ(int(f.charSet), wantSet);
  }
  ViewProgramEnd();
}
