// The layer's windows in the started program: the two host windows live
// under the frame with their button and edit; a button's label is retyped
// in place and Edit > Undo gives the old one back; a blank typed inside a
// text block's text leaves the caret where it was; and a text block paints
// in its own font, aligned as the font says. The block is captured for a
// look (DRAW_CAPTURE_KEEP=1 keeps the picture).
//
// One test only: the test processes of one executable share a desktop.
#include <win/gdi.h>
#include <win/dialogs.h>
#include <win/user.h>

#include <cstring>
#include <string>
#include <algorithm>
#include <vector>

#include "chartui.h"
#include "ctlobject.h"
#include "drawn_objects.h"
#include "drawobj.h"
#include "drawtool.h"
#include "fmtfont.h"
#include "fonttable.h"
#include "inplace.h"
#include "layerwin.h"
#include "mouse_points.h"
#include "objplace.h"
#include "objselect.h"
#include "program_keys.h"
#include "sheetdisp.h"

namespace {

using namespace mouse_points;

constexpr WPARAM kEditUndo = 1040;

std::string Stored(DrawObject* o) {
  char text[512] = {};
  ControlTextHard(ControlTailOf(o)->text, text, sizeof text);
  return text;
}

std::string ClassOf(HWND w) {
  char name[64] = {};
  GetClassName(w, name, sizeof name);
  return name;
}

void Repaint(HWND w) {
  InvalidateRect(w, nullptr, TRUE);
  UpdateWindow(w);
  Settle();
}

// The columns of the box's inside where the text left dark pixels: the
// leftmost, the rightmost and the rows between the first and last inked.
struct Ink {
  int left = 32767, right = -1, top = 32767, bottom = -1;
};
Ink InkIn(HWND w, RECT r) {
  Ink ink;
  HDC dc = GetDC(w);
  for (int y = r.top + 2; y < r.bottom - 2; ++y)
    for (int x = r.left + 2; x < r.right - 2; ++x) {
      const COLORREF c = GetPixel(dc, x, y) & 0xFFFFFF;
      if ((c & 0xFF) > 0x60 || ((c >> 8) & 0xFF) > 0x60 || ((c >> 16) & 0xFF) > 0x60) continue;
      ink.left = std::min(ink.left, x), ink.right = std::max(ink.right, x);
      ink.top = std::min(ink.top, y), ink.bottom = std::max(ink.bottom, y);
    }
  ReleaseDC(w, dc);
  return ink;
}

// A font of the file's table like its first, at this size and with these
// alignment bits; its number.
uint16_t FontWith(uint16_t size, int alignment) {
  FontDescription d{};
  if (const FontDescription* first = FontRecordById(0)) d = *first;
  d.size = d.secondSize = size;
  d.flags = uint8_t((d.flags & ~kFontAlignmentBits) | (alignment << 2));
  const int n = FontFindOrAdd(&d, true);
  return uint16_t(n < 0 ? 0 : n);
}

void FontSet(DrawObject* o, uint16_t font) {
  std::memcpy(&ControlTailOf(o)->font, &font, sizeof font);
  TextBlockReformatMark(o);
}

TEST(EntryLayerWin, TheLayerWindowsTakeTheTypingAndTextBlocksTheirFonts) {
  ASSERT_TRUE(StartWithTheSheetFocused());
  const HWND sheet = ActiveSheet();
  {
    SCOPED_TRACE("the hosts live under the frame, a button in the first and an edit in the second");
    ASSERT_EQ(LayerClassesRegister(), 0);
    const LayerHostWindows& h = LayerHosts();
    EXPECT_EQ(ClassOf(h.buttonBase), "VLXWLayerBase");
    EXPECT_EQ(ClassOf(h.editBase), "VLXWLayerBase");
    EXPECT_EQ(ClassOf(h.button), "VLXWLayerButton");
    EXPECT_EQ(ClassOf(h.edit), "VLXWLayerEdit");
    EXPECT_EQ(GetParent(h.buttonBase), g_frameHandles.frame);
    EXPECT_EQ(GetParent(h.editBase), g_frameHandles.frame);
    EXPECT_EQ(GetParent(h.button), h.buttonBase);
    EXPECT_EQ(GetParent(h.edit), h.editBase);
    EXPECT_FALSE(IsWindowVisible(h.editBase));
    EXPECT_NE(GetWindowLong(h.edit, GWL_STYLE) & ES_MULTILINE, 0);
  }
  DrawObject* button = nullptr;
  {
    SCOPED_TRACE("a button's label is retyped in place; Edit > Undo gives the old label back");
    ASSERT_EQ(DrawToolCommand(kToolButton, 0), 0);
    MouseAt(Near(2, 2, 0, 0), WM_LBUTTONDOWN);
    MouseAt(Near(4, 4, 0, 0), WM_MOUSEMOVE);
    MouseAt(Near(4, 4, 0, 0), WM_LBUTTONUP);
    std::vector<DrawObject*> list = Objects();
    ASSERT_EQ(list.size(), 1u);
    button = list[0];
    const std::string old = Stored(button);
    DoubleClickAt(Middle(button));
    ASSERT_EQ(OpenControlObject(), button);
    EXPECT_EQ(GetFocus(), InPlaceWindow()) << "the label takes the keys";
    Keys({VK_BACK, VK_BACK});
    Chars("Go");
    Keys({VK_RETURN});
    EXPECT_EQ(OpenControlObject(), nullptr) << "Enter ends the label";
    const std::string now = old.substr(0, old.size() - 2) + "Go";
    EXPECT_EQ(Stored(button), now);
    EXPECT_EQ(GetFocus(), sheet);
    Menu(kEditUndo);
    EXPECT_EQ(Stored(button), old);
    // Opened and closed with nothing typed: the label stays and the undo
    // of before is not lost.
    DoubleClickAt(Middle(button));
    ASSERT_EQ(OpenControlObject(), button);
    Keys({VK_ESCAPE});
    EXPECT_EQ(Stored(button), old);
  }
  {
    SCOPED_TRACE("a click on the button selects it and the selection kind follows; the cells take it back");
    ClickAt(Near(8, 20, 0, 0));
    ClickAt(Middle(button));
    EXPECT_NE(button->flags & kDrawSelected, 0);
    EXPECT_EQ(DrawSelectionKindShown(), 2);
    ClickAt(Near(8, 20, 0, 0));
    EXPECT_EQ(DrawSelectionKindShown(), 0);
    EXPECT_EQ(button->flags & kDrawSelected, 0) << "a click on the cells leaves the object";
    ClickAt(Middle(button));
    ASSERT_NE(button->flags & kDrawSelected, 0);
    Keys({VK_DOWN});
    EXPECT_EQ(button->flags & kDrawSelected, 0) << "so does a move of the cell pointer";
    EXPECT_EQ(DrawSelectionKindShown(), 0);
  }
  DrawObject* text = nullptr;
  {
    SCOPED_TRACE("a blank typed inside a text block's text keeps the caret where it was");
    ASSERT_EQ(DrawToolCommand(kToolTextBlock, 0), 0);
    MouseAt(Near(2, 8, 0, 0), WM_LBUTTONDOWN);
    MouseAt(Near(6, 16, 0, 0), WM_MOUSEMOVE);
    MouseAt(Near(6, 16, 0, 0), WM_LBUTTONUP);
    std::vector<DrawObject*> list = Objects();
    ASSERT_EQ(list.size(), 2u);
    text = list[1];
    ASSERT_EQ(OpenControlObject(), text);
    Chars("Northsales");
    Keys({VK_HOME, VK_RIGHT, VK_RIGHT, VK_RIGHT, VK_RIGHT, VK_RIGHT});
    Chars(" ");
    const DWORD sel = DWORD(SendMessage(InPlaceWindow(), EM_GETSEL, 0, 0));
    EXPECT_EQ(LOWORD(sel), 6);
    EXPECT_EQ(HIWORD(sel), 6);
    Keys({VK_ESCAPE});
    EXPECT_EQ(Stored(text), "North sales");
  }
  {
    SCOPED_TRACE("a text block paints in its font, aligned as the font says");
    Repaint(sheet);
    const RECT box = drawn_objects::BoxOf(text);
    const Ink plain = InkIn(Area(), box);
    ASSERT_GE(plain.right, plain.left) << "the text shows";
    FontSet(text, FontWith(24, kAlignCentred));
    Repaint(sheet);
    const Ink centred = InkIn(Area(), box);
    drawn_objects::Capture(Area(), "layer_textblock_centred");
    ASSERT_GE(centred.right, centred.left);
    EXPECT_GT(centred.bottom - centred.top, plain.bottom - plain.top) << "the larger font";
    const int middle = (box.left + box.right) / 2;
    EXPECT_NEAR((centred.left + centred.right) / 2, middle, 4) << "centred in the box";
    FontSet(text, FontWith(24, kAlignRight));
    Repaint(sheet);
    const Ink right = InkIn(Area(), box);
    EXPECT_GT(right.left, centred.left + 4) << "pushed to the right";
    EXPECT_GT(right.right, middle + (box.right - box.left) / 4);
    FontSet(text, FontWith(24, 0));
    Repaint(sheet);
    const Ink left = InkIn(Area(), box);
    EXPECT_LT(left.left, centred.left - 4) << "left as before";
  }
  ViewProgramEnd();
}

}  // namespace
