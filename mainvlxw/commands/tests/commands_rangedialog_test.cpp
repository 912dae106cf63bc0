// The dialog a macro lays out in a range, in the started program: the tests
// act as the user once the dialog is up and check what the controls showed
// and what went back into the range. The bitmap files are written here.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <win/dialogs.h>
#include <win/dos.h>
#include <win/kernel.h>
#include <win/user.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "cell_typed.h"
#include "dialog_user.h"
#include "command.h"
#include "macro_cells.h"
#include "argref.h"
#include "rangedlg.h"
#include "shell.h"

namespace {

auto& g_user = dialogtest::user;
int& g_dialogs = dialogtest::dialogs;

int RunText(const std::string& text) {
  // The dialog's loop finds a message waiting when it starts.
  PostMessage(g_frameHandles.frame, WM_NULL, 0, 0);
  const int e = RunMacro(text.c_str());
  // A macro can end without an error of its own while a command in it failed, so the run state's
  // commandError is the fallback answer. 0 means neither reported one.
  return e != 0 ? e : MacroRunState().commandError;
}

// Each test process keeps its files in a folder of its own: the files' DOS names are short
// aliases, and beside another process's files of the same stem an alias can name theirs.
struct OwnFolder {
  std::string path = std::string(VLX_TEST_TMP) + "/rd" + std::to_string(getpid());
  OwnFolder() { mkdir(path.c_str(), 0700); }
  // rmdir removes only an empty folder, so each test has to unlink its files before the process
  // ends.
  ~OwnFolder() { rmdir(path.c_str()); }
};

std::string HostFile(const std::string& name) {
  static const OwnFolder folder;
  return folder.path + "/" + name + ".bmp";
}
std::string DosName(const std::string& host) {
  char dos[260] = "";
  EXPECT_EQ(DosPathFromHost(host.c_str(), dos, sizeof dos), 0);
  return dos;
}
void Write(const std::string& host, const std::vector<uint8_t>& bytes) {
  FILE* f = std::fopen(host.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  // An empty vector still leaves a file of zero bytes, which the damaged-files test needs; the
  // guard keeps fwrite away from a data pointer that may be null.
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

void Put16(std::vector<uint8_t>& b, unsigned v) {
  // Low byte first, as bitmap files store numbers: 19778 is 0x4D42 and so comes out as the letters
  // BM.
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}
void Put32(std::vector<uint8_t>& b, uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}

// A bitmap file of w x h pixels: 8 bits with an info header (colour i is
// (i, 255 - i, 7)), or 4 bits with a core header; pixel (x, y) from the
// top has colour index (x + y) % colours. Without the file header when
// `bare`; `cut` bytes fewer at the end.
std::vector<uint8_t> Bmp(int w, int h, bool core, bool bare = false, size_t cut = 0) {
  const int bits = core ? 4 : 8, colours = core ? 16 : 256;
  // Rows are padded to four bytes: five pixels take (40 + 31) / 32 * 4 = 8 bytes at 8 bits and (20
  // + 31) / 32 * 4 = 4 at 4 bits.
  const int row = ((w * bits + 31) / 32) * 4;
  const int headerSize = core ? 12 : 40, entry = core ? 3 : 4;
  std::vector<uint8_t> b;
  // The pixels start after both headers and the colour table: 14 + 40 + 256 * 4 = 1078 with the
  // info header, 14 + 12 + 16 * 3 = 74 with the core one.
  const uint32_t offBits = uint32_t(14 + headerSize + colours * entry);
  if (!bare) {
    Put16(b, 19778);
    Put32(b, offBits + uint32_t(row * h));
    Put32(b, 0);
    Put32(b, offBits);
  }
  Put32(b, uint32_t(headerSize));
  if (core) {
    Put16(b, unsigned(w));
    Put16(b, unsigned(h));
    Put16(b, 1);
    Put16(b, unsigned(bits));
  } else {
    Put32(b, uint32_t(w));
    Put32(b, uint32_t(h));
    Put16(b, 1);
    Put16(b, unsigned(bits));
    for (int i = 0; i < 6; ++i) Put32(b, 0);   // compression, size, resolutions, colours used and important
  }
  for (int i = 0; i < colours; ++i) {
    // Colour entries are stored blue, green, red, so the fixed 7 comes first and the index last.
    b.push_back(7);
    b.push_back(uint8_t(255 - i));
    b.push_back(uint8_t(i));
    if (!core) b.push_back(0);
  }
  // A positive height means the bottom row is stored first, hence the loop runs from h - 1 down to
  // 0.
  for (int y = h - 1; y >= 0; --y) {
    std::vector<uint8_t> line(size_t(row), 0);
    for (int x = 0; x < w; ++x) {
      const int index = (x + y) % colours;
      if (bits == 8) line[size_t(x)] = uint8_t(index);
      else line[size_t(x / 2)] = uint8_t(line[size_t(x / 2)] | (x % 2 == 0 ? index << 4 : index));
    }
    b.insert(b.end(), line.begin(), line.end());
  }
  b.resize(b.size() - cut);
  return b;
}

COLORREF Colour(int index, bool core) {
  (void)core;
  return RGB(index, 255 - index, 7);
}

COLORREF PixelOf(HBITMAP bitmap, int x, int y) {
  const HDC screen = GetDC(0);
  const HDC memory = CreateCompatibleDC(screen);
  const HGDIOBJ old = SelectObject(memory, bitmap);
  const COLORREF c = GetPixel(memory, x, y);
  // The old bitmap goes back before the context is deleted; a bitmap still selected into a context
  // cannot be deleted by the caller.
  SelectObject(memory, old);
  DeleteDC(memory);
  ReleaseDC(0, screen);
  return c;
}

// ---- The loader.

class DibFiles : public ExchangeProgram {};

TEST_F(DibFiles, LoadedBlocksMakeBitmapsOfTheirPixels) {
  struct Case {
    const char* name;
    bool core, bare;
  };
  for (const Case& c : {Case{"info", false, false}, Case{"core", true, false}, Case{"bare", false, true}}) {
    SCOPED_TRACE(c.name);
    const std::string host = HostFile(c.name);
    Write(host, Bmp(5, 3, c.core, c.bare));
    const HGLOBAL block = DibFileLoad(DosName(host).c_str());
    ASSERT_NE(block, HGLOBAL(0));
    const auto* info = static_cast<const BITMAPINFOHEADER*>(GlobalLock(block));
    // The core file's 12-byte header comes back as a 40-byte one too, so callers read a single
    // layout.
    EXPECT_EQ(int(info->biSize), 40);
    EXPECT_EQ(int(info->biWidth), 5);
    EXPECT_EQ(int(info->biHeight), 3);
    // The files store 0 or nothing for the image size, so the loader works it out: three rows of 4
    // bytes for the core file, three of 8 for the others.
    EXPECT_EQ(int(info->biSizeImage), (c.core ? 4 : 8) * 3);
    const HPALETTE palette = DibPaletteCreate(info);
    ASSERT_NE(palette, HPALETTE(0));
    PALETTEENTRY e{};
    EXPECT_EQ(GetPaletteEntries(palette, 2, 1, &e), 1u);
    EXPECT_EQ(int(e.peRed), 2);
    EXPECT_EQ(int(e.peGreen), 253);
    GlobalUnlock(block);
    const HBITMAP bitmap = DibToBitmap(block, palette);
    ASSERT_NE(bitmap, HBITMAP(0));
    const int colours = c.core ? 16 : 256;
    for (auto [x, y] : {std::pair{0, 0}, std::pair{4, 0}, std::pair{2, 2}})
      EXPECT_EQ(PixelOf(bitmap, x, y), Colour((x + y) % colours, c.core)) << x << "," << y;
    // Stretched to twice its size, each pixel covers two by two.
    const HDC screen = GetDC(0);
    const HDC memory = CreateCompatibleDC(screen);
    const HBITMAP target = CreateCompatibleBitmap(screen, 10, 6);
    const HGDIOBJ old = SelectObject(memory, target);
    const RECT to{0, 0, 10, 6};
    BitmapDraw(memory, bitmap, &to, SRCCOPY);
    // The last pixel (9, 5) of the target comes from source pixel (4, 2), index 6, and (2, 0) from
    // (1, 0), index 1.
    EXPECT_EQ(GetPixel(memory, 9, 5), Colour((4 + 2) % colours, c.core));
    EXPECT_EQ(GetPixel(memory, 2, 0), Colour(1, c.core));
    SelectObject(memory, old);
    DeleteObject(target);
    DeleteDC(memory);
    ReleaseDC(0, screen);
    DeleteObject(bitmap);
    DeleteObject(palette);
    GlobalFree(block);
    unlink(host.c_str());
  }
}

TEST_F(DibFiles, DamagedFilesAreRefused) {
  // Overwrites width bytes of a good 4 x 4 file, low byte first. Counting the 14-byte file header,
  // the header size is at 14, the width at 18, the planes at 26, the bits per pixel at 28, the
  // compression at 30 and the colours used at 46; offset 10 holds where the pixels start.
  auto patched = [](size_t at, uint32_t value, int width) {
    std::vector<uint8_t> b = Bmp(4, 4, false);
    for (int i = 0; i < width; ++i) b[at + size_t(i)] = uint8_t(value >> (8 * i));
    return b;
  };
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  const std::vector<uint8_t> whole = Bmp(4, 4, false);
  // The pixels take 16 bytes and the table 256 * 4, so cutting 16 + 800 bytes leaves 56 colours;
  // cutting 3 leaves 13 bytes of pixels. The patched rows each spoil one header value, such as 300
  // colours where 8 bits allow 256, or pixels starting at byte 20, inside the headers.
  const Case cases[] = {
      {"short_bits", Bmp(4, 4, false, false, 3)},
      {"short_table", Bmp(4, 4, false, false, 4 * 4 + 200 * 4)},
      {"header_only", std::vector<uint8_t>(whole.begin(), whole.begin() + 20)},
      {"header_size", patched(14, 64, 4)},
      {"no_width", patched(18, 0, 4)},
      {"huge", patched(18, 0x7FFFFFFF, 4)},
      {"bits", patched(28, 7, 2)},
      {"planes", patched(26, 3, 2)},
      {"compressed", patched(30, 1, 4)},
      {"colours_used", patched(46, 300, 4)},
      {"offset_inside", patched(10, 20, 4)},
      {"empty", {}},
  };
  for (const Case& c : cases) {
    const std::string host = HostFile(c.name);
    Write(host, c.bytes);
    EXPECT_EQ(DibFileLoad(DosName(host).c_str()), HGLOBAL(0)) << c.name;
    unlink(host.c_str());
  }
  EXPECT_EQ(DibFileLoad("C:\\NO\\SUCH.BMP"), HGLOBAL(0));
  EXPECT_EQ(DibFileLoad(nullptr), HGLOBAL(0));
  EXPECT_EQ(DibToBitmap(0, 0), HBITMAP(0));
  EXPECT_EQ(DibPaletteCreate(nullptr), HPALETTE(0));
}

// ---- The dialog.

class RangeDialogs : public ExchangeProgram {
 protected:
  void SetUp() override {
    ExchangeProgram::SetUp();
    dialogtest::Watch(RangeDialogWindow);
    picture_ = HostFile("picture");
    damaged_ = HostFile("damaged");
    Write(picture_, Bmp(16, 12, false));
    // The picture's pixels take 16 * 12 = 192 bytes and this file lacks the last 40. The order
    // form names it for one of its statics, and the dialog must still come up.
    Write(damaged_, Bmp(16, 12, false, false, 40));
  }
  void TearDown() override {
    dialogtest::Unwatch();
    unlink(picture_.c_str());
    unlink(damaged_.c_str());
    ExchangeProgram::TearDown();
  }
  // A row of the range from column A: up to 12 cells as the tests type them.
  static void Row(unsigned row, const std::vector<std::string>& cells) {
    for (size_t c = 0; c < cells.size(); ++c) CellPutTyped(Cell(unsigned(c), row), cells[c]);
  }
  // The order form: a text row, the header, eleven controls, a row that is
  // not a control and the font row; values and item lists from column N.
  void OrderForm() {
    // Columns A to H hold a control's place, size, id, style, class and text; J names its value
    // cell, K takes its answer, and text in L marks the row as no control. Cell counts from 0, so
    // N3 is Cell(13, 2).
    Row(0, {"Order form"});
    Row(1, {"13107200", "0", "10", "10", "230", "170", "", "", "Order", "", "", ""});   // 0xC80000
    Row(2, {"10", "10", "80", "10", "101", "1342242819", "button", "Gift wrap", "", "N3"});   // 0x50010003
    Row(3, {"10", "22", "80", "10", "102", "1342177289", "button", "Post", "", "N4"});        // 0x50000009
    Row(4, {"10", "34", "80", "10", "103", "1342177289", "BUTTON", "Courier", "", "N5"});
    Row(5, {"10", "48", "90", "12", "104", "1342242944", "Edit", "", "", "N6"});             // 0x50010080
    Row(6, {"110", "10", "50", "40", "105", "1344339971", "listbox", "Be", "", "P1"});        // 0x50210003
    Row(7, {"165", "10", "50", "40", "106", "1344339976", "listbox", "", "", "R1"});          // 0x50210008
    Row(8, {"110", "60", "50", "50", "107", "1344339971", "combobox", "Gr", "", "T1"});
    Row(9, {"10", "64", "90", "12", "108", "1342242944", "edit", "", "", "NA", "old"});
    Row(10, {"10", "80", "40", "14", "109", "1342242816", "button", "Ghost", "", "", "", "note"});
    Row(11, {"10", "100", "40", "30", "110", "1342242824", "button", picture_dos(), "", "", "x"});   // user button
    Row(12, {"60", "100", "40", "30", "111", "1342177290", "static", picture_dos()});               // 0x5000000A
    Row(13, {"110", "100", "40", "30", "112", "1342177290", "static", damaged_dos()});
    Row(14, {"170", "130", "50", "14", "1", "1342242817", "button", "OK"});
    Row(15, {"170", "150", "50", "14", "2", "1342242816", "button", "Cancel"});
    Row(16, {"FONT", "10", "Arial"});
    CellPutTyped(Cell(13, 2), "0");
    CellPutTyped(Cell(13, 3), "0");
    CellPutTyped(Cell(13, 4), "1");
    CellPutTyped(Cell(13, 5), "Smith");
    const char* items[] = {"Alpha", "Beta", "Gamma", "Delta", "Epsilon"};
    for (unsigned i = 0; i < 5; ++i) {
      CellPutTyped(Cell(15, i), items[i]);
      CellPutTyped(Cell(17, i), items[i]);
      CellPutTyped(Cell(18, i), i % 2 == 0 ? "1" : "0");
    }
    const char* colours[] = {"Red", "Green", "Blue"};
    for (unsigned i = 0; i < 3; ++i) CellPutTyped(Cell(19, i), colours[i]);
  }
  std::string picture_dos() const { return DosName(picture_); }
  std::string damaged_dos() const { return DosName(damaged_); }
  std::string picture_, damaged_;
};

LONG Style(HWND dialog, int id) { return GetWindowLong(GetDlgItem(dialog, id), GWL_STYLE); }
std::string WindowText(HWND window) {
  char text[600] = "";
  GetWindowText(window, text, sizeof text);
  return text;
}

TEST_F(RangeDialogs, TheControlsStartFromTheirCellsAndLeaveTheirAnswers) {
  OrderForm();
  // Each field starts with a value the checks below refuse, so a callback that never ran cannot
  // pass.
  struct Shown {
    std::string caption, edit;
    LRESULT check = -1, post = -1, courier = -1, list = -1, selected = -1, combo = -1;
    bool ghost = true, disabled = false, sorted = true, border = false;
    LONG owner = 0;
  } shown;
  g_user = [&shown](HWND d) {
    shown.caption = WindowText(d);
    shown.check = SendDlgItemMessage(d, 101, BM_GETCHECK, 0, 0);
    shown.post = SendDlgItemMessage(d, 102, BM_GETCHECK, 0, 0);
    shown.courier = SendDlgItemMessage(d, 103, BM_GETCHECK, 0, 0);
    shown.edit = WindowText(GetDlgItem(d, 104));
    shown.list = SendDlgItemMessage(d, 105, LB_GETCURSEL, 0, 0);
    shown.selected = SendDlgItemMessage(d, 106, LB_GETSELCOUNT, 0, 0);
    shown.combo = SendDlgItemMessage(d, 107, CB_GETCURSEL, 0, 0);
    shown.ghost = GetDlgItem(d, 109) != 0;
    shown.disabled = !IsWindowEnabled(GetDlgItem(d, 108));
    shown.sorted = (Style(d, 105) & LBS_SORT) != 0;
    shown.border = (Style(d, 105) & WS_BORDER) != 0;
    shown.owner = Style(d, 110) & 0x0F;
    UpdateWindow(d);
    const std::string picture = std::string(VLX_TEST_TMP) + "/rangedialog_" + std::to_string(getpid()) + ".png";
    EXPECT_TRUE(UserCaptureWindowPng(d, picture.c_str()));
    if (std::getenv("DIALOG_CAPTURE_KEEP") == nullptr) unlink(picture.c_str());
    // The user's answers.
    SendDlgItemMessage(d, 101, BM_SETCHECK, 1, 0);
    SetDlgItemText(d, 104, "Jones");
    SendDlgItemMessage(d, 105, LB_SETCURSEL, 3, 0);
    SendDlgItemMessage(d, 106, LB_SETSEL, TRUE, 1);
    SendDlgItemMessage(d, 106, LB_SETSEL, FALSE, 4);
    // Posted rather than sent: the callback returns before the dialog handles OK and closes.
    PostMessage(d, WM_COMMAND, IDOK, 0);
  };
  EXPECT_EQ(RunText("{RANGE-DIALOG A1..L17}"), 0);
  ASSERT_EQ(g_dialogs, 1);
  EXPECT_EQ(shown.caption, "Order");
  EXPECT_EQ(shown.check, 0);
  EXPECT_EQ(shown.post, 0);
  EXPECT_EQ(shown.courier, 1);
  EXPECT_EQ(shown.edit, "Smith");
  EXPECT_EQ(shown.list, 1);         // "Be" chose Beta
  EXPECT_EQ(shown.selected, 3);     // from the column beside the items
  EXPECT_EQ(shown.combo, 1);        // "Gr" chose Green
  EXPECT_FALSE(shown.ghost);        // a row with column 11 is no control
  EXPECT_TRUE(shown.disabled);      // NA for its value cell
  // The list's style in the range asks for sorting and has no border; the dialog turns both round.
  // Sorted items would put Delta third, and the answer 3 would no longer point at its cell.
  EXPECT_FALSE(shown.sorted);
  EXPECT_TRUE(shown.border);
  EXPECT_EQ(shown.owner, BS_OWNERDRAW);

  struct Answer {
    unsigned row;
    const char* want;
  };
  // The kind of control decides its answer in column K: 1 or 0 for a box, the text for an edit,
  // the zero-based position for a single list (Delta is 3), the number of chosen items for a
  // multiple list, the chosen text for a combo box. The disabled edit keeps "old", the picture
  // button's "x" is emptied, and the header row gets the id of the button that ended the dialog.
  for (const Answer& a : {Answer{2, "1"}, Answer{3, "0"}, Answer{4, "1"}, Answer{5, "Jones"}, Answer{6, "3"},
                          Answer{7, "3"}, Answer{8, "Green"}, Answer{9, "old"}, Answer{11, ""}, Answer{1, "1"}})
    EXPECT_EQ(CellTyped(Cell(10, a.row)), a.want) << "row " << a.row + 1;
  // The user chose item 1 and dropped item 4, so 1, 0, 1, 0, 1 turns into 1, 1, 1, 0, 0.
  const char* after[] = {"1", "1", "1", "0", "0"};
  for (unsigned i = 0; i < 5; ++i) EXPECT_EQ(CellTyped(Cell(18, i)), after[i]) << i;
  // The value cells are the macro's: they keep what they held.
  EXPECT_EQ(CellTyped(Cell(13, 5)), "Smith");
}

TEST_F(RangeDialogs, CancelEmptiesTheAnswersAndKeepsTheRest) {
  OrderForm();
  for (unsigned row = 2; row <= 13; ++row) CellPutTyped(Cell(10, row), "before");
  g_user = [](HWND d) {
    SendDlgItemMessage(d, 101, BM_SETCHECK, 1, 0);
    SendDlgItemMessage(d, 106, LB_SETSEL, TRUE, 1);
    PostMessage(d, WM_SYSCOMMAND, SC_CLOSE, 0);
  };
  EXPECT_EQ(RunText("{RANGE-DIALOG A1..L17}"), 0);
  ASSERT_EQ(g_dialogs, 1);
  // Row index 10 is the note row, which is no control and so keeps its cell. The disabled edit in
  // row index 9 is emptied here, unlike after OK.
  for (unsigned row = 2; row <= 13; ++row)
    EXPECT_EQ(CellTyped(Cell(10, row)), row == 10 ? "before" : "") << "row " << row + 1;
  EXPECT_EQ(CellTyped(Cell(10, 1)), "0");
  const char* items[] = {"1", "0", "1", "0", "1"};
  for (unsigned i = 0; i < 5; ++i) EXPECT_EQ(CellTyped(Cell(18, i)), items[i]) << i;
}

TEST_F(RangeDialogs, ABitmapButtonEndsTheDialogWithItsId) {
  OrderForm();
  bool drawn = false;
  g_user = [&drawn](HWND d) {
    // Paints now, since the pixel is read straight afterwards and an unpainted button would show
    // no picture.
    UpdateWindow(d);
    // The button's face shows the picture: its middle is no grey.
    const HWND button = GetDlgItem(d, 110);
    RECT r{};
    GetClientRect(button, &r);
    const HDC dc = GetDC(button);
    const COLORREF middle = GetPixel(dc, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    ReleaseDC(button, dc);
    drawn = middle != GetSysColor(COLOR_BTNFACE) && middle != RGB(192, 192, 192);
    SetDlgItemText(d, 104, "Brown");
    PostMessage(d, WM_COMMAND, 110, 0);
  };
  // Given A1 alone, the command finds the form's extent by itself.
  EXPECT_EQ(RunText("{RANGE-DIALOG A1}"), 0);
  ASSERT_EQ(g_dialogs, 1);
  EXPECT_TRUE(drawn);
  EXPECT_EQ(CellTyped(Cell(10, 1)), "110");
  EXPECT_EQ(CellTyped(Cell(10, 5)), "Brown");
}

TEST_F(RangeDialogs, APushButtonEndsTheDialogWithItsWholeSixteenBitId) {
  Row(0, {"0", "0", "10", "10", "100", "60"});
  Row(1, {"10", "10", "40", "14", "40000", "1342242816", "button", "Go"});
  Row(2, {"10", "30", "40", "14", "301", "1342242819", "button", "Keep", "", "", "x"});
  g_user = [](HWND d) {
    PostMessage(d, WM_COMMAND, 301, 0);   // a check box ends nothing
    // 40000 lies above 32767, so an id held as a signed 16-bit number would come back as -25536.
    // It is posted after 301: had the check box ended the dialog, the header row would hold 301.
    PostMessage(d, WM_COMMAND, 40000, 0);
  };
  EXPECT_EQ(RunText("{RANGE-DIALOG A1}"), 0);
  ASSERT_EQ(g_dialogs, 1);
  EXPECT_EQ(CellTyped(Cell(10, 0)), "40000");
  EXPECT_EQ(CellTyped(Cell(10, 2)), "0");
}

TEST_F(RangeDialogs, RangesThatShowNoDialog) {
  struct Case {
    const char* name;
    std::function<void()> fill;
    const char* macro;
    int result;
  };
  // Ranges that hold no usable form are passed over without an error; only the start too near the
  // last column gives one. IQ is column 250 from 0, and twelve columns from there would reach 261,
  // past IV at 255.
  const Case cases[] = {
      {"no button",
       [] {
         Row(0, {"0", "0", "10", "10", "100", "60"});
         Row(1, {"10", "10", "80", "12", "104", "1342242944", "edit", "", "", "N6"});
       },
       "{RANGE-DIALOG A1}", 0},
      {"no header", [] { Row(0, {"Title"}); Row(1, {"10", "x", "80", "12", "1", "1342242817", "button", "OK"}); },
       "{RANGE-DIALOG A1}", 0},
      {"header alone", [] { Row(0, {"0", "0", "10", "10", "100", "60"}); }, "{RANGE-DIALOG A1}", 0},
      {"more than 255 rows",
       [] {
         Row(0, {"0", "0", "10", "10", "100", "60"});
         for (unsigned r = 1; r <= 255; ++r) Row(r, {"10", "10", "40", "14", "1", "1342242817", "button", "OK"});
       },
       "{RANGE-DIALOG A1}", 0},
      {"beyond the last column", [] { CellPutTyped(Cell(250, 0), "1"); }, "{RANGE-DIALOG IQ1}", 9461},
  };
  for (const Case& c : cases) {
    // Clears A1 to M301, more than the longest case fills, so no case finds an earlier one's rows.
    RangeEraseBox(Cell(0, 0), Cell(12, 300));
    c.fill();
    g_dialogs = 0;
    EXPECT_EQ(RunText(c.macro), c.result) << c.name;
    EXPECT_EQ(g_dialogs, 0) << c.name;
  }
}

}  // namespace
