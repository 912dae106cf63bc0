// The icon editor's working parts: pixels painted into images of every
// depth, the colours offered for them, pasted bitmaps fitted to the icon,
// the names of new icons, pasted macro text, and the icons' macro files
// written and read back byte for byte.
#include <family/rodove05.h>
#include <win/dos.h>
#include <win/gdi.h>
#include <win/kernel.h>
#include <win/user.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "gim_fixture.h"
#include "iconedit.h"
#include "ifstart.h"

namespace {

// A packed bitmap of w x h at that depth; the colour table's first entries
// are those given, the rest black; every pixel index 0.
HGLOBAL Image(int w, int h, int depth, std::vector<COLORREF> colours) {
  // Up to 8 bits there is an entry for each index, 2, 16 or 256. A 24-bit image has no table, so
  // the colours given are ignored and its pixels stay black.
  const int count = depth <= 8 ? 1 << depth : 0;
  // Rows are padded to whole 32-bit words: 21 pixels of 4 bits are 84 bits, which take 3 words or
  // 12 bytes.
  const DWORD stride = (static_cast<DWORD>(w) * depth + 31) / 32 * 4;
  const DWORD size = 40 + 4 * count + stride * h;
  // GHND clears the memory, which is what makes every pixel index 0 and the rest of the table
  // black.
  HGLOBAL g = GlobalAlloc(GHND, size);
  auto* p = static_cast<uint8_t*>(GlobalLock(g));
  BITMAPINFOHEADER head{};
  head.biSize = 40;
  head.biWidth = w;
  head.biHeight = h;
  head.biPlanes = 1;
  head.biBitCount = static_cast<WORD>(depth);
  head.biSizeImage = stride * h;
  std::memcpy(p, &head, sizeof head);
  for (int i = 0; i < count && i < static_cast<int>(colours.size()); ++i) {
    // An RGBQUAD holds blue first, so the parts are given in reverse order.
    const RGBQUAD q{GetBValue(colours[i]), GetGValue(colours[i]), GetRValue(colours[i]), 0};
    std::memcpy(p + 40 + 4 * i, &q, 4);
  }
  GlobalUnlock(g);
  return g;
}

constexpr COLORREF kBlack = RGB(0, 0, 0), kWhite = RGB(255, 255, 255), kRed = RGB(255, 0, 0),
                   kGreen = RGB(0, 255, 0), kBlue = RGB(0, 0, 255);
// The grid control of the tests: 16 x 16 images get a zoom of 8.
constexpr int kGrid = 156, kView = 40;

// Loads the image into a record for as long as a test's block lasts. The image is handed over: the
// tests using Editor do not free it, and the destructor drops the record with it. A failed load is
// reported but does not stop the constructor.
struct Editor {
  IconEditorRecord r{};
  explicit Editor(HGLOBAL image) { EXPECT_EQ(IconImageLoad(&r, image, kGrid, kGrid, kView), 0); }
  ~Editor() { IconImageDrop(&r); }
  // The middle of the grid cell of a pixel.
  int X(int column) const { return r.gridX + column * r.zoom + r.zoom / 2; }
  int Y(int row) const { return r.gridY + row * r.zoom + r.zoom / 2; }
  // Reads the stored index straight from the bits, without the code under test. At a depth other
  // than 1, 4 or 8 the answer is -1.
  int Index(int column, int row) {
    auto* p = static_cast<const uint8_t*>(GlobalLock(r.image));
    const auto* h = reinterpret_cast<const BITMAPINFOHEADER*>(p);
    const DWORD stride = (static_cast<DWORD>(h->biWidth) * h->biBitCount + 31) / 32 * 4;
    // The rows are stored bottom-up: in an image 16 high, row 0 is the sixteenth line in memory.
    const uint8_t* line = p + 40 + DibColorTableSize(p) + (h->biHeight - row - 1) * stride;
    int v = -1;
    if (h->biBitCount == 8) v = line[column];
    // Two pixels share a byte, the even column in the high half: column 4 is the high half of byte
    // 2 and column 5 the low half.
    if (h->biBitCount == 4) v = column % 2 == 0 ? line[column / 2] >> 4 : line[column / 2] & 15;
    // The leftmost pixel is the highest bit: column 9 is bit 6 of byte 1.
    if (h->biBitCount == 1) v = (line[column / 8] >> (7 - column % 8)) & 1;
    GlobalUnlock(r.image);
    return v;
  }
};

TEST(IconEditImage, LoadingPlacesTheGridAndTakesTheColours) {
  Editor e(Image(16, 16, 4, {kBlack, kWhite, kRed}));
  // With the numbers here the zoom is 153 / 19 = 8, the grid is 128 wide and starts at (156 - 128
  // - 8) / 2 = 10, and the view starts at 24 / 2 + 1 = 13.
  EXPECT_EQ(e.r.zoom, (kGrid - 3) / (16 + 3));
  EXPECT_EQ(e.r.gridWidth, e.r.zoom * 16);
  EXPECT_EQ(e.r.gridX, (kGrid - e.r.zoom * 16 - e.r.zoom) / 2);
  EXPECT_EQ(e.r.viewX, (kView - 16) / 2 + 1);
  EXPECT_EQ(e.r.colourCount, 16);
  EXPECT_EQ(e.r.leftColour, kBlack) << "the primary button paints entry 0";
  EXPECT_EQ(e.r.rightColour, kWhite) << "the other button entry 1";
  EXPECT_EQ(e.r.edited, 0);
  EXPECT_EQ(e.r.usedColours, nullptr) << "only 8-bit images count their used colours";
}

TEST(IconEditImage, PixelsArePaintedAtEveryDepth) {
  struct Case {
    int depth;
    int column, row;
  };
  // The pixels are chosen for their places: column 9 lies in the second byte of a 1-bit row,
  // columns 4 and 5 are the two halves of one 4-bit byte, and rows 0 and 15 are the edges. The
  // neighbour, column ^ 1, is the other pixel of such a pair, as 4 and 5 are.
  for (const Case c : {Case{1, 9, 3}, Case{4, 4, 0}, Case{4, 5, 15}, Case{8, 15, 15}, Case{24, 0, 7}}) {
    SCOPED_TRACE("depth " + std::to_string(c.depth) + " pixel " + std::to_string(c.column) + "," + std::to_string(c.row));
    Editor e(Image(16, 16, c.depth, {kBlack, kWhite}));
    // The left colour starts as entry 0, black, which every pixel already has, so painting with it
    // would show nothing.
    e.r.leftColour = kWhite;
    ASSERT_EQ(IconPixelPaint(&e.r, e.X(c.column), e.Y(c.row), false), 1);
    EXPECT_EQ(IconPixelColour(&e.r, c.column, c.row), kWhite);
    EXPECT_EQ(e.r.edited, 1);
    // Its neighbours are untouched.
    EXPECT_EQ(IconPixelColour(&e.r, c.column ^ 1, c.row), kBlack);
    // A 24-bit image has no indexes to compare.
    if (c.depth <= 8) {
      EXPECT_EQ(e.Index(c.column, c.row), 1);
    }
  }
}

TEST(IconEditImage, OutsideTheGridNothingIsPainted) {
  Editor e(Image(16, 16, 4, {kBlack, kWhite}));
  // The first points outside on the left, right and bottom: gridX belongs to the grid, but gridX +
  // gridWidth does not.
  EXPECT_EQ(IconPixelPaint(&e.r, e.r.gridX - 1, e.Y(0), false), 0);
  EXPECT_EQ(IconPixelPaint(&e.r, e.r.gridX + e.r.gridWidth, e.Y(0), false), 0);
  EXPECT_EQ(IconPixelPaint(&e.r, e.X(0), e.r.gridY + e.r.gridHeight, false), 0);
  EXPECT_EQ(e.r.edited, 0);
  IconEditorRecord none{};
  EXPECT_EQ(IconPixelPaint(&none, 10, 10, false), 0) << "no image";
}

TEST(IconEditImage, TheButtonsSidesAndSwappedButtons) {
  Editor e(Image(16, 16, 4, {kBlack, kWhite, kRed, kGreen}));
  e.r.leftColour = kRed;
  e.r.rightColour = kGreen;
  // The last argument tells the button: false for the primary one, true for the other.
  IconPixelPaint(&e.r, e.X(0), e.Y(0), false);
  IconPixelPaint(&e.r, e.X(1), e.Y(0), true);
  EXPECT_EQ(IconPixelColour(&e.r, 0, 0), kRed);
  EXPECT_EQ(IconPixelColour(&e.r, 1, 0), kGreen);
  SCOPED_TRACE("swapped: the physical left button comes as the right and still paints the left colour");
  e.r.buttonsSwapped = 1;
  IconPixelPaint(&e.r, e.X(2), e.Y(0), true);
  EXPECT_EQ(IconPixelColour(&e.r, 2, 0), kRed);
}

TEST(IconEditImage, AColourTheTableLacks) {
  {
    SCOPED_TRACE("a 4-bit image: the last index");
    Editor e(Image(16, 16, 4, {kBlack, kWhite}));
    e.r.leftColour = kBlue;
    IconPixelPaint(&e.r, e.X(3), e.Y(3), false);
    // Only the index is checked here. The 8-bit case below differs in that the missing colour is
    // also written into the table.
    EXPECT_EQ(e.Index(3, 3), 15);
  }
  {
    SCOPED_TRACE("an 8-bit image: the black place after the first unused black one");
    Editor e(Image(16, 16, 8, {kWhite, kRed}));   // index 0 white is used; 2.. are unused blacks
    ASSERT_NE(e.r.usedColours, nullptr);
    EXPECT_EQ(e.r.usedColours[0], 1);
    EXPECT_EQ(e.r.usedColours[2], 0);
    e.r.leftColour = kBlue;
    IconPixelPaint(&e.r, e.X(1), e.Y(1), false);
    // Indexes 2 and up are black and unused. 2 is passed over and stays black, and 3 takes the
    // blue. Now that 3 is no longer black, the green painted next goes to 4.
    EXPECT_EQ(e.Index(1, 1), 3);
    EXPECT_EQ(e.r.colours[3], kBlue);
    EXPECT_EQ(IconPixelColour(&e.r, 1, 1), kBlue) << "written into the image's own table";
    e.r.leftColour = kGreen;
    IconPixelPaint(&e.r, e.X(2), e.Y(1), false);
    EXPECT_EQ(e.Index(2, 1), 4) << "the next new colour takes the next black place";
    e.r.leftColour = kBlue;
    IconPixelPaint(&e.r, e.X(3), e.Y(1), false);
    EXPECT_EQ(e.Index(3, 1), 3) << "a colour the table has now is found";
  }
}

TEST(IconEditColours, TheColourControlsShape) {
  struct Case {
    int depth;
    int columns, rows, count;
  };
  COLORREF list[256];
  // Columns times rows gives the count only at 4 and 8 bits, 8 x 2 and 16 x 16. A 1-bit image
  // reports 0 rows for its 2 colours, so the count must be taken from the answer.
  for (const Case c : {Case{1, 2, 0, 2}, Case{4, 8, 2, 16}, Case{8, 16, 16, 256}, Case{24, 0, 0, 0}}) {
    SCOPED_TRACE("depth " + std::to_string(c.depth));
    Editor e(Image(8, 8, c.depth, {kBlack, kWhite}));
    // Starting at -1 shows that both values are written even when the list is empty.
    int columns = -1, rows = -1;
    EXPECT_EQ(IconColourList(&e.r, list, &columns, &rows), c.count);
    EXPECT_EQ(columns, c.columns);
    EXPECT_EQ(rows, c.rows);
  }
}

TEST(IconEditColours, AnEightBitImagesListOfTwoHundredFiftySix) {
  // Used: 0 (red, every pixel); unused: 1 red again, 2 green, 3.. black.
  Editor e(Image(8, 8, 8, {kRed, kRed, kGreen}));
  COLORREF list[256];
  int columns = 0, rows = 0;
  ASSERT_EQ(IconColourList(&e.r, list, &columns, &rows), 256);
  EXPECT_EQ(list[0], kRed);
  EXPECT_EQ(list[1], kGreen) << "an unused colour already listed is left out";
  EXPECT_EQ(list[2], kBlack) << "the unused blacks once";
  // Then the cube from (0, 0, 0), blue fastest.
  EXPECT_EQ(list[3], RGB(0, 0, 0));
  // Each part of the cube rises in steps of 51 from 0 to 255, six values. Blue runs through all
  // six before green moves on, so green 51 first stands at 3 + 6 = 9. Black is at 2, 3 and 236:
  // repeats are left out among the table's own colours, but not against the cube or the greys.
  EXPECT_EQ(list[4], RGB(0, 0, 51));
  EXPECT_EQ(list[9], RGB(0, 51, 0));
  // The last twenty are the greys.
  EXPECT_EQ(list[236], RGB(0, 0, 0));
  EXPECT_EQ(list[237], RGB(0x0D, 0x0D, 0x0D));
  EXPECT_EQ(list[255], RGB(0xFF, 0xFF, 0xFF));
}

// Looks at one pixel of an image that still belongs to the caller. The handle is taken out of the
// record before the drop, so the caller can go on using the image and free it.
COLORREF Pixel(HGLOBAL dib, int x, int y) {
  IconEditorRecord r{};
  IconImageLoad(&r, dib, kGrid, kGrid, kView);
  const COLORREF c = IconPixelColour(&r, x, y);
  r.image = 0;
  IconImageDrop(&r);
  return c;
}

TEST(IconEditFit, PastedBitmapsTakeTheIconsSize) {
  HDC screen = GetDC(0);
  const auto bitmapOf = [&](int w, int h, COLORREF c) {
    HBITMAP b = CreateCompatibleBitmap(screen, w, h);
    HDC dc = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(dc, b);
    HBRUSH brush = CreateSolidBrush(c);
    // Braces do not allow an int to be narrowed, so the sizes are cast to the 16 bits given here.
    const RECT all{0, 0, static_cast<int16_t>(w), static_cast<int16_t>(h)};
    FillRect(dc, &all, brush);
    DeleteObject(brush);
    // A bitmap can be selected into only one device context at a time, so b has to be out of this
    // one before it is handed on.
    SelectObject(dc, old);
    DeleteDC(dc);
    return b;
  };
  {
    SCOPED_TRACE("a larger bitmap keeps its top-left part");
    HBITMAP big = bitmapOf(40, 40, kRed);
    HGLOBAL fit = IconBitmapFit(big, 0, 21, 21);
    ASSERT_NE(fit, 0);
    const auto* h = static_cast<const BITMAPINFOHEADER*>(GlobalLock(fit));
    EXPECT_EQ(h->biWidth, 21);
    EXPECT_EQ(h->biHeight, 21);
    GlobalUnlock(fit);
    // 20, 20 is the last pixel of the fitted image and still lies inside the 40 x 40 original.
    EXPECT_EQ(Pixel(fit, 20, 20), kRed);
    GlobalFree(fit);
    DeleteObject(big);
  }
  {
    SCOPED_TRACE("a smaller one leaves white to its right and below");
    HBITMAP small = bitmapOf(10, 5, kBlue);
    HGLOBAL fit = IconBitmapFit(small, 0, 21, 21);
    ASSERT_NE(fit, 0);
    // The bitmap is 10 x 5, so 9, 4 is its last pixel. The two checks after it look one step to
    // the right and one step down.
    EXPECT_EQ(Pixel(fit, 9, 4), kBlue);
    EXPECT_EQ(Pixel(fit, 10, 4), kWhite);
    EXPECT_EQ(Pixel(fit, 9, 5), kWhite);
    GlobalFree(fit);
    DeleteObject(small);
  }
  {
    SCOPED_TRACE("a device-independent bitmap of the size is taken as it is");
    HGLOBAL dib = Image(21, 21, 4, {kGreen});
    HGLOBAL fit = IconBitmapFit(0, dib, 21, 21);
    ASSERT_NE(fit, 0);
    // The sizes must agree before memcmp runs over the length of dib, or it could read past the
    // end of fit.
    ASSERT_EQ(GlobalSize(fit), GlobalSize(dib));
    EXPECT_EQ(std::memcmp(GlobalLock(fit), GlobalLock(dib), GlobalSize(dib)), 0);
    GlobalUnlock(fit);
    GlobalUnlock(dib);
    GlobalFree(fit);
    SCOPED_TRACE("and one of another size is drawn into white");
    HGLOBAL other = IconBitmapFit(0, dib, 30, 30);
    ASSERT_NE(other, 0);
    // The original ends at column 20, so column 21 is the first white one.
    EXPECT_EQ(Pixel(other, 20, 20), kGreen);
    EXPECT_EQ(Pixel(other, 21, 0), kWhite);
    GlobalFree(other);
    GlobalFree(dib);
  }
  EXPECT_EQ(IconBitmapFit(0, 0, 21, 21), 0);
  ReleaseDC(0, screen);
}

TEST(IconEditNames, ANewIconsFileName) {
  struct Case {
    const char* typed;
    int answer;
    const char* path;
  };
  // Only the name itself is taken from what was typed: its drive, folder and extension are
  // dropped, and it is cut to 8 characters. An empty name answers -1 and a wildcard -2.
  const Case cases[] = {
      {"abcdefghij", 0, "C:\\ICONS\\abcdefgh.BMP"},
      {"sum.ico", 0, "C:\\ICONS\\sum.BMP"},
      {"sum", 0, "C:\\ICONS\\sum.BMP"},
      {"D:\\OTHER\\mine.bmp", 0, "C:\\ICONS\\mine.BMP"},
      {"a:b", 0, "C:\\ICONS\\b.BMP"},
      {"", -1, ""},
      {"we*rd", -2, ""},
      {"what?", -2, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    char out[160] = "";
    EXPECT_EQ(IconNewIconPath(c.typed, "C:\\ICONS", out, sizeof out), c.answer);
    if (c.answer == 0) {
      EXPECT_STREQ(out, c.path);
    }
  }
  // The path C:\ICONS\abc.BMP takes 16 characters and a closing zero, more than the 12 bytes here.
  char small[12];
  EXPECT_EQ(IconNewIconPath("abc", "C:\\ICONS", small, sizeof small), -3) << "a path that does not fit";
}

TEST(IconEditNames, PastedTextLosesWhatFollowsATab) {
  char out[64];
  // Each line is cut at its first tab and keeps its line end. The last line has two tabs and no
  // line end, and loses everything from the first tab on.
  IconPasteText("{HOME}\tgo home\r\n{DOWN}\r\nplain\tx\ty", out);
  EXPECT_STREQ(out, "{HOME}\r\n{DOWN}\r\nplain");
}

// ------------------------------------------------------------------ macro files

TEST(IconMacroFile, BytesAndTheirPartsAgree) {
  // A null description means it is not compared; a null macro means that none may come back.
  struct Case {
    const char* name;
    std::string bytes;
    int answer;
    const char* description;
    const char* macro;
  };
  const std::string h = "DESCRIPTION=";
  // Strings with a zero byte inside are built with their length, since a plain literal would end
  // at the zero: "Sum it", the zero and "{SUM}~" make 6 + 1 + 6 = 13. The description ends at a
  // zero or a line end, and 121 characters is the longest one accepted.
  const Case cases[] = {
      {"header and description", h + std::string("Sum it\0{SUM}~", 13), 0, "Sum it", "{SUM}~"},
      {"no header: all macro", "{HOME}", 0, "", "{HOME}"},
      {"leading blanks", " \r\n\t" + h + "Desc\r\n  {END}", 0, "Desc", "{END}"},
      {"a last byte 0xFF", std::string("{UP}\xFF"), 0, "", "{UP}"},
      {"a description of 121", h + std::string(121, 'd') + std::string("\0m", 2), 0, nullptr, "m"},
      {"a description past 121: damaged", h + std::string(122, 'd') + std::string("\0m", 2), -27, "", nullptr},
      {"larger than a macro file", std::string(kIconMacroFileMax + 1, 'x'), -27, "", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The "?" shows that a refused file empties the description and does not merely leave it
    // alone.
    char description[kIconDescriptionBytes] = "?";
    char* macro = nullptr;
    EXPECT_EQ(IconMacroSplit(c.bytes.data(), static_cast<uint32_t>(c.bytes.size()), h.c_str(), description,
                             sizeof description, &macro),
              c.answer);
    if (c.description != nullptr) {
      EXPECT_STREQ(description, c.description);
    }
    if (c.macro != nullptr) {
      ASSERT_NE(macro, nullptr);
      EXPECT_STREQ(macro, c.macro);
    } else {
      EXPECT_EQ(macro, nullptr);
    }
    // The macro comes back as an array that the caller owns. After a refusal it is null, which
    // delete[] accepts.
    delete[] macro;
  }
  char out[64];
  // The result is 12 + 6 + 1 + 6 = 25 bytes. With room for only 10, as in the last check, the
  // answer is 0 and not a shortened file.
  const int n = IconMacroBytes("DESCRIPTION=", "{SUM}~", "Sum it", 6, out, sizeof out);
  EXPECT_EQ(std::string(out, static_cast<size_t>(n)), h + std::string("Sum it\0{SUM}~", 13));
  EXPECT_EQ(IconMacroBytes("DESCRIPTION=", "{SUM}~", nullptr, 0, out, sizeof out), 6) << "no description, no header";
  EXPECT_EQ(IconMacroBytes("DESCRIPTION=", "{SUM}~", "Sum it", 6, out, 10), 0) << "too small";
}

// A manager window that answers the current icon's bitmap file name and
// counts the macro files it is told of.
std::string g_bitmap;
int g_written = 0;
// The pointer handed out is g_bitmap's own text, so it holds only until the string changes.
LRESULT ManagerProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == kMgrBitmapName) return reinterpret_cast<LRESULT>(g_bitmap.c_str());
  if (m == kMgrMacroWritten) {
    ++g_written;
    return 1;
  }
  return DefWindowProc(h, m, w, l);
}

class IconMacroFiles : public GimTest {
 protected:
  void SetUp() override {
    GimTest::SetUp();
    // One folder per test: the tests of this program run side by side. Its
    // name is a DOS name of its own: long names get aliases (~1, ~2) by the
    // folders beside them, which the other tests make at the same time.
    char name[16];
    // The mask leaves 24 bits, which the format writes as exactly six hex digits. With IC in front
    // the folder's name has 8 characters, the most a DOS name can have.
    std::snprintf(name, sizeof name, "/IC%06zX",
                  std::hash<std::string>{}(::testing::UnitTest::GetInstance()->current_test_info()->name()) & 0xFFFFFF);
    dir = std::string(VLX_TEST_TMP) + name;
    std::filesystem::create_directories(dir);
    char dos[160];
    ASSERT_EQ(DosPathFromHost(dir.c_str(), dos, sizeof dos), 0);
    // The macro file takes its name from the bitmap's: sum.bmp leads to SUM.MAC in the same
    // folder, which Bytes() and Put() open from the host's side.
    g_bitmap = std::string(dos) + "\\sum.bmp";
    WNDCLASS c{};
    c.lpfnWndProc = &ManagerProc;
    c.lpszClassName = "IconTestManager";
    RegisterClass(&c);
    manager = CreateWindow("IconTestManager", "", WS_POPUP, 0, 0, 0, 0, 0, 0, 0, nullptr);
    g_written = 0;
  }
  void TearDown() override {
    DestroyWindow(manager);
    GimTest::TearDown();
  }
  std::string Bytes() {
    std::ifstream f(dir + "/SUM.MAC", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  }
  // The stream is a temporary that closes at the end of the statement, so the bytes are in the
  // file before the next read.
  void Put(const std::string& bytes) { std::ofstream(dir + "/SUM.MAC", std::ios::binary) << bytes; }
  std::string dir;
  HWND manager = 0;
};

TEST_F(IconMacroFiles, WrittenAndReadBackByteForByte) {
  ASSERT_EQ(IconMacroFileWrite(manager, "{SUM}~{DOWN}", "Sum the column", 14), 0);
  EXPECT_EQ(g_written, 1) << "the manager is told";
  const std::string stored = Bytes();
  // The length is 12 for the header, 14 for the description, 1 for the zero and 12 for the macro,
  // 39 in all.
  EXPECT_EQ(stored, std::string("DESCRIPTION=Sum the column\0{SUM}~{DOWN}", 39));
  char description[kIconDescriptionBytes] = "";
  char* macro = nullptr;
  ASSERT_EQ(IconMacroFileRead(manager, &macro, description, true, true), 0);
  ASSERT_NE(macro, nullptr);
  EXPECT_STREQ(macro, "{SUM}~{DOWN}");
  EXPECT_STREQ(description, "Sum the column");
  SCOPED_TRACE("what was read writes the same bytes again");
  // The length passed leaves out the closing zero, like the 14 in the first write.
  ASSERT_EQ(IconMacroFileWrite(manager, macro, description, static_cast<int>(std::strlen(description))), 0);
  EXPECT_EQ(Bytes(), stored);
  delete[] macro;
}

TEST_F(IconMacroFiles, MissingAndDamagedFiles) {
  // The folder may still hold a file from an earlier run of this test.
  std::filesystem::remove(dir + "/SUM.MAC");
  char description[kIconDescriptionBytes] = "x";
  char* macro = nullptr;
  // The last argument decides whether a missing file is an error: false answers 0 and true answers
  // -29, and the macro stays null both times.
  EXPECT_EQ(IconMacroFileRead(manager, &macro, description, true, false), 0) << "missing, not reported";
  EXPECT_EQ(IconMacroFileRead(manager, &macro, description, true, true), -29) << "missing, reported";
  EXPECT_EQ(macro, nullptr);
  // 300 characters are far past the 121 that a description may have.
  Put("DESCRIPTION=" + std::string(300, 'a') + std::string("\0{HOME}", 7));
  EXPECT_EQ(IconMacroFileRead(manager, &macro, description, true, true), -27) << "a damaged file is refused";
  EXPECT_EQ(macro, nullptr);
  EXPECT_STREQ(description, "");
  Put(std::string(kIconMacroFileMax + 10, '{'));
  EXPECT_EQ(IconMacroFileRead(manager, &macro, description, true, true), -27) << "so is one too large";
  // With the string empty the manager still answers, but with no name in it. Reading then answers
  // -29, as for a missing file, and writing answers -28.
  g_bitmap.clear();
  EXPECT_EQ(IconMacroFileRead(manager, &macro, description, true, true), -29) << "no bitmap name";
  EXPECT_EQ(IconMacroFileWrite(manager, "{HOME}", "", 0), -28);
}

}  // namespace
