// Resource scripts: golden bytes of the Windows 3.1 layouts, the blob's
// directory, includes, image files and the compiler's errors.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "script.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Reads n bytes as a little-endian number, highest byte first. An offset past the end throws from
// at() and fails the test.
uint32_t Get(const Bytes& b, size_t at, int n) {
  uint32_t v = 0;
  for (int k = n - 1; k >= 0; --k) v = (v << 8) | b.at(at + static_cast<size_t>(k));
  return v;
}

// A reader of the blob directory, independent of the kernel's.
struct Res {
  // A number of 0 means that the type or name is a string, held in typeName or nameName; with a
  // nonzero number the string stays empty.
  uint16_t type, name;
  std::string typeName, nameName;
  Bytes data;
};

// The header is "VRES", a version word and a count word, 8 bytes in all. Entries of 20 bytes
// follow: type and name numbers, two string offsets, then data offset and size.
std::vector<Res> ReadBlob(const Bytes& b) {
  EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "VRES");
  EXPECT_EQ(Get(b, 4, 2), 1u);
  const uint32_t n = Get(b, 6, 2);
  std::vector<Res> out;
  // Offset 0 stands for no string; it can't be a real one, since the header is there.
  auto str = [&](uint32_t off) { return off ? std::string(reinterpret_cast<const char*>(&b.at(off))) : ""; };
  for (uint32_t k = 0; k < n; ++k) {
    // Entry 2, for example, starts at 8 + 40 = 48.
    const size_t e = 8 + 20 * k;
    Res r{static_cast<uint16_t>(Get(b, e, 2)), static_cast<uint16_t>(Get(b, e + 2, 2)),
          str(Get(b, e + 4, 4)), str(Get(b, e + 8, 4)), {}};
    const uint32_t off = Get(b, e + 12, 4), size = Get(b, e + 16, 4);
    EXPECT_LE(off + size, b.size());
    r.data.assign(b.begin() + off, b.begin() + off + size);
    out.push_back(std::move(r));
  }
  return out;
}

std::string TmpDir() { return VLX_TEST_TMP; }

Bytes Compile(const std::string& text, const std::string& name = "s.rc") {
  std::vector<std::string> files;
  // The text is passed in directly and no script is written to disk. The path still matters: error
  // messages quote it, and relative names such as "data.bin" are looked up beside it.
  return vlxrc::CompileScriptText(TmpDir() + "/" + name, text, files);
}

// Takes the first match by number. Resources with string names have the number 0, so tests for
// those look at the strings instead. The result points into the vector, which the caller has to
// keep alive.
const Res* Find(const std::vector<Res>& all, uint16_t type, uint16_t name) {
  for (const auto& r : all)
    if (r.type == type && r.name == name) return &r;
  return nullptr;
}

// Lets the expected bytes be written as a mix of braced numbers and strings from Z().
Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}
// The length stops at the first NUL, so s can't hold one inside; the terminator is added once
// here.
Bytes Z(const char* s) {  // a NUL-terminated string's bytes
  Bytes b(s, s + std::char_traits<char>::length(s));
  b.push_back(0);
  return b;
}

TEST(ScriptGolden, Menu) {
  const auto all = ReadBlob(Compile(R"(
1 MENU
BEGIN
  POPUP "&File"
  BEGIN
    MENUITEM "&New\tCtrl+N", 101
    MENUITEM SEPARATOR
    MENUITEM "E&xit", 102, GRAYED
  END
  MENUITEM "&Help", 900, HELP, CHECKED
END
)"));
  const Res* m = Find(all, 4, 1);
  ASSERT_NE(m, nullptr);
  // An item is a flags word, an id word and its text, but a popup has no id word. The format has
  // no item count: MF_END (0x80) on the last item of each level closes it, so "E&xit" ends the
  // popup and "&Help" the menu. Id 900 is 0x384, stored 0x84, 0x03.
  const Bytes want = Cat({
      {0, 0, 0, 0},                    // version 0, header size 0
      {0x10, 0x00}, Z("&File"),        // MF_POPUP, text
      {0x00, 0x00, 0x65, 0x00}, Z("&New\tCtrl+N"),
      {0x00, 0x00, 0x00, 0x00, 0x00},  // separator: flags 0, id 0, empty text
      {0x81, 0x00, 0x66, 0x00}, Z("E&xit"),   // MF_GRAYED | MF_END of the popup
      {0x88, 0x40, 0x84, 0x03}, Z("&Help"),   // MF_HELP | MF_END | MF_CHECKED
  });
  EXPECT_EQ(m->data, want);
}

TEST(ScriptGolden, Accelerators) {
  const auto all = ReadBlob(Compile(R"(
7 ACCELERATORS
BEGIN
  "^N", 101
  "a", 102
  "a", 103, VIRTKEY
  VK_F1, 900, VIRTKEY, SHIFT, CONTROL
  0x2E, 104, VIRTKEY, ALT, NOINVERT
END
)"));
  const Res* a = Find(all, 9, 7);
  ASSERT_NE(a, nullptr);
  // Five bytes an entry: flags, key word, id word. There is no count, so 0x80 in the flags marks
  // the last. "^N" becomes 'N' - 0x40 = 14, and "a" is raised to 'A' only with VIRTKEY, as virtual
  // key codes for letters are the capitals.
  const Bytes want = {
      0x00, 0x0E, 0x00, 0x65, 0x00,  // Ctrl+N as the character 14
      0x00, 0x61, 0x00, 0x66, 0x00,  // 'a'
      0x01, 0x41, 0x00, 0x67, 0x00,  // FVIRTKEY, 'A'
      0x0D, 0x70, 0x00, 0x84, 0x03,  // FVIRTKEY | FSHIFT | FCONTROL, VK_F1
      0x93, 0x2E, 0x00, 0x68, 0x00,  // last: 0x80 | FALT | FNOINVERT | FVIRTKEY
  };
  EXPECT_EQ(a->data, want);
}

TEST(ScriptGolden, Dialog) {
  const auto all = ReadBlob(Compile(R"(
#define IDD_ABOUT 258
IDD_ABOUT DIALOG 10, 20, 145, 73
STYLE WS_POPUP | WS_CAPTION | DS_MODALFRAME
CAPTION "About"
FONT 8, "Helv"
MENU 406
BEGIN
  DEFPUSHBUTTON "OK", IDOK, 57, 54, 40, 14
  LTEXT "Name:", 3, 30, 4, 100, 39, NOT WS_GROUP
  EDITTEXT 4, 1, 2, 3, 4, ES_AUTOHSCROLL
  CONTROL "x", 5, "Gimbutton", WS_TABSTOP | NOT WS_VISIBLE, -1, 2, 3, 4
  ICON 202, -1, 16, 16
END
)"));
  const Res* d = Find(all, 5, 258);
  ASSERT_NE(d, nullptr);
  // Each control is x, y, width, height and id as words, a 32-bit style, the class, the text and a
  // closing 0 byte. Known classes take one byte from 0x80 up. 0xFF before a word means a number in
  // place of a string: 406 is 0x196, stored 0xFF, 0x96, 0x01. DS_SETFONT comes from the FONT line,
  // not from STYLE, and makes the font size and face follow the caption.
  const Bytes want = Cat({
      {0xC0, 0x00, 0xC0, 0x80},  // WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT
      {0x05},                    // five controls
      {0x0A, 0x00, 0x14, 0x00, 0x91, 0x00, 0x49, 0x00},
      {0xFF, 0x96, 0x01},        // menu by number 406
      {0x00},                    // default class
      Z("About"),
      {0x08, 0x00}, Z("Helv"),
      // DEFPUSHBUTTON: WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON
      {0x39, 0x00, 0x36, 0x00, 0x28, 0x00, 0x0E, 0x00, 0x01, 0x00, 0x01, 0x00, 0x01, 0x50, 0x80}, Z("OK"), {0},
      // LTEXT without its default WS_GROUP
      {0x1E, 0x00, 0x04, 0x00, 0x64, 0x00, 0x27, 0x00, 0x03, 0x00, 0x00, 0x00, 0x00, 0x50, 0x82}, Z("Name:"), {0},
      // EDITTEXT: WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, empty text
      {0x01, 0x00, 0x02, 0x00, 0x03, 0x00, 0x04, 0x00, 0x04, 0x00, 0x80, 0x00, 0x81, 0x50, 0x81, 0x00, 0x00},
      // CONTROL with a class name, WS_VISIBLE cleared
      {0xFF, 0xFF, 0x02, 0x00, 0x03, 0x00, 0x04, 0x00, 0x05, 0x00, 0x00, 0x00, 0x01, 0x40}, Z("Gimbutton"), Z("x"),
      {0},
      // ICON: static SS_ICON, text as the number 202
      {0x10, 0x00, 0x10, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0x03, 0x00, 0x00, 0x50, 0x82, 0xFF, 0xCA, 0x00,
       0x00},
  });
  EXPECT_EQ(d->data, want);
}

TEST(ScriptGolden, DialogDefaultsAndNamedMenu) {
  const auto all = ReadBlob(Compile(R"(
PrintDlgBox DIALOG 0, 0, 10, 10
MENU MainMenu
CLASS "MyDlg"
BEGIN
  CONTROL "", 1, "edit", 0, 0, 0, 1, 1
END
)"));
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].type, 5);
  // A string name leaves the number at 0, and the string itself is stored in capitals.
  EXPECT_EQ(all[0].name, 0);
  EXPECT_EQ(all[0].nameName, "PRINTDLGBOX");
  // Without STYLE the dialog gets 0x80880000. The menu name is raised to capitals like a resource
  // name, the window class keeps its case, and the missing caption is still stored as an empty
  // string. Without DS_SETFONT, the controls come right after it.
  const Bytes want = Cat({
      {0x00, 0x00, 0x88, 0x80},  // WS_POPUP | WS_BORDER | WS_SYSMENU, no font
      {0x01, 0, 0, 0, 0, 0x0A, 0, 0x0A, 0},
      Z("MAINMENU"), Z("MyDlg"), Z(""),
      {0, 0, 0, 0, 1, 0, 1, 0, 1, 0, 0x00, 0x00, 0x00, 0x50, 0x81, 0x00, 0x00},  // "edit" is class 0x81
  });
  EXPECT_EQ(all[0].data, want);
}

TEST(ScriptGolden, StringTableBlocks) {
  const auto all = ReadBlob(Compile(R"(
STRINGTABLE
BEGIN
  1, "one"
  17 "seventeen"
END
STRINGTABLE BEGIN 31 "" 32 "\xe9" END
)"));
  // String n goes to block n / 16 + 1, slot n % 16: 1 to block 1, 17 and 31 to block 2, 32 to
  // block 3. Block 2 gathers its strings from both tables.
  const Res* b1 = Find(all, 6, 1);
  const Res* b2 = Find(all, 6, 2);
  const Res* b3 = Find(all, 6, 3);
  ASSERT_TRUE(b1 && b2 && b3);
  // A block without strings is not written.
  EXPECT_EQ(Find(all, 6, 4), nullptr);
  // Each slot is a length byte and the characters, with no terminator; an empty slot is a single
  // 0. Slot 0 takes one byte and "one" four, then 14 zeros stand for slots 2-15.
  Bytes w1 = {0, 3, 'o', 'n', 'e'};
  w1.resize(5 + 14, 0);
  Bytes w2 = {0, 9, 's', 'e', 'v', 'e', 'n', 't', 'e', 'e', 'n'};
  w2.resize(11 + 14, 0);  // slots 2-15 empty, 31 among them
  // String 32 is slot 0 of its block, so 15 empty slots follow. The escape \xe9 gives one byte.
  Bytes w3 = {1, 0xE9};
  w3.resize(2 + 15, 0);
  EXPECT_EQ(b1->data, w1);
  EXPECT_EQ(b2->data, w2);
  EXPECT_EQ(b3->data, w3);
}

TEST(ScriptGolden, RawDataAndCustomTypes) {
  {
    std::ofstream(TmpDir() + "/data.bin", std::ios::binary) << "XYZ";
  }
  const auto all = ReadBlob(Compile(R"(
#define RT_TEXTS 400
1133 RCDATA
BEGIN
  2, 0x1234L, BYTE 7, WORD -1, DWORD 5, "ab\x00", FILE "data.bin", 3 | 4, BYTE 0xFF
END
4100 RT_TEXTS BEGIN WORD 1 END
1 TLIST { "t" }
thread THREAD BEGIN END
)"));
  const Res* r = Find(all, 10, 1133);
  ASSERT_NE(r, nullptr);
  // A bare number is a word, the L suffix makes it a double word, and 3 | 4 is combined into one
  // word, 7. Nothing is aligned: the word -1 starts at the odd offset 7. Strings get no
  // terminator, so the 0 after 'b' comes from the \x00 in the script.
  EXPECT_EQ(r->data, (Bytes{2, 0, 0x34, 0x12, 0, 0, 7, 0xFF, 0xFF, 5, 0, 0, 0, 'a', 'b', 0, 'X', 'Y', 'Z', 7, 0,
                            0xFF}));
  // The macro RT_TEXTS expands to 400 before the type is read, so the type is a number rather than
  // a string.
  const Res* c = Find(all, 400, 4100);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->data, (Bytes{1, 0}));
  bool tlist = false, thread = false;
  for (const auto& x : all) {
    // TLIST is no macro and no known type, so it is kept as a string type with the number 0. Its
    // data is 't' alone.
    if (x.type == 0 && x.typeName == "TLIST" && x.name == 1) tlist = x.data == Bytes{'t'};
    if (x.type == 0 && x.typeName == "THREAD" && x.nameName == "THREAD") thread = x.data.empty();
  }
  EXPECT_TRUE(tlist);
  EXPECT_TRUE(thread);
}

// --- image files -----------------------------------------------------------

Bytes Dib(int w, int h, int bits) {
  Bytes b(40, 0);
  auto put = [&](size_t at, uint32_t v, int n) {
    for (int k = 0; k < n; ++k) b[at + static_cast<size_t>(k)] = static_cast<uint8_t>(v >> (8 * k));
  };
  put(0, 40, 4);
  put(4, static_cast<uint32_t>(w), 4);
  // The height is doubled, as icon and cursor images keep their mask rows under the colour rows.
  put(8, static_cast<uint32_t>(2 * h), 4);
  put(12, 1, 2);
  put(14, static_cast<uint32_t>(bits), 2);
  // 8 bytes of palette for two colours, then 2 * h rows of 4 bytes. A 16x16 image gives 40 + 8 +
  // 128 = 176 bytes. The counting pattern makes shifted or lost bytes show up in a comparison.
  for (int k = 0; k < 8 + 2 * h * 4; ++k) b.push_back(static_cast<uint8_t>(k));  // palette and bits
  return b;
}

void WriteBytes(const std::string& path, const Bytes& b) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()),
                                              static_cast<std::streamsize>(b.size()));
}

// An icon or cursor file with one image; a and b are planes and bit count
// for icons, the hot spot for cursors.
Bytes ImageFile(int type, const Bytes& dib, uint16_t a, uint16_t b) {
  Bytes f = {0, 0, static_cast<uint8_t>(type), 0, 1, 0};
  // The image follows the 6-byte header and the single 16-byte entry, hence offset 22.
  const uint32_t size = static_cast<uint32_t>(dib.size()), off = 22;
  Bytes e = {16, 16, 2, 0, static_cast<uint8_t>(a), static_cast<uint8_t>(a >> 8), static_cast<uint8_t>(b),
             static_cast<uint8_t>(b >> 8)};
  for (int k = 0; k < 4; ++k) e.push_back(static_cast<uint8_t>(size >> (8 * k)));
  for (int k = 0; k < 4; ++k) e.push_back(static_cast<uint8_t>(off >> (8 * k)));
  return Cat({f, e, dib});
}

TEST(ScriptImages, BitmapIconAndCursor) {
  const Bytes dib = Dib(16, 16, 1);
  // The 14-byte file header; 62 is the offset of the pixels, 14 + 40 + 8 for the file header, the
  // image header and the palette.
  Bytes bmp = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 62, 0, 0, 0};
  WriteBytes(TmpDir() + "/b.bmp", Cat({bmp, dib}));
  WriteBytes(TmpDir() + "/i.ico", ImageFile(1, dib, 0, 0));
  WriteBytes(TmpDir() + "/c.cur", ImageFile(2, dib, 3, 5));
  const auto all = ReadBlob(Compile(R"(
206 BITMAP "b.bmp"
202 ICON "i.ico"
5 CURSOR "c.cur"
)"));
  const Res* bm = Find(all, 2, 206);
  ASSERT_NE(bm, nullptr);
  EXPECT_EQ(bm->data, dib) << "a bitmap is stored without its 14-byte file header";

  // An icon statement makes two resources: a group (type 14) under the script's number, and the
  // image (type 3) under a number the compiler assigns.
  const Res* gi = Find(all, 14, 202);
  const Res* ic = Find(all, 3, 1);
  ASSERT_TRUE(gi && ic);
  EXPECT_EQ(ic->data, dib);
  const uint32_t n = static_cast<uint32_t>(dib.size());
  // Group: reserved, type 1, count 1; entry 16x16, 2 colours, planes and
  // bits from the image header (the file left them 0), size, icon id 1.
  EXPECT_EQ(gi->data, (Bytes{0, 0, 1, 0, 1, 0, 16, 16, 2, 0, 1, 0, 1, 0, static_cast<uint8_t>(n),
                             static_cast<uint8_t>(n >> 8), 0, 0, 1, 0}));

  // The cursor's image takes the next number after the icon's: one count
  // for both kinds.
  const Res* gc = Find(all, 12, 5);
  const Res* cu = Find(all, 1, 2);
  ASSERT_TRUE(gc && cu);
  EXPECT_EQ(Find(all, 1, 1), nullptr);
  EXPECT_EQ(cu->data, Cat({{3, 0, 5, 0}, dib})) << "a cursor starts with its hot spot";
  // The size in the group counts the 4 bytes of hot spot, so 176 becomes 180.
  const uint32_t m = n + 4;
  // A cursor entry stores width and height as words, where an icon's are bytes, and the height is
  // the doubled 32 from the image header. The last word is the image number, 2.
  EXPECT_EQ(gc->data, (Bytes{0, 0, 2, 0, 1, 0, 16, 0, 32, 0, 1, 0, 1, 0, static_cast<uint8_t>(m),
                             static_cast<uint8_t>(m >> 8), 0, 0, 2, 0}));
}

TEST(ScriptImages, ImageNumbersAvoidTakenOnes) {
  WriteBytes(TmpDir() + "/i2.ico", ImageFile(1, Dib(16, 16, 4), 1, 4));
  const auto all = ReadBlob(Compile(R"(
1 3 BEGIN BYTE 0 END
10 ICON "i2.ico"
11 ICON "i2.ico"
)"));
  const Res* g10 = Find(all, 14, 10);
  const Res* g11 = Find(all, 14, 11);
  ASSERT_TRUE(g10 && g11);
  // The image number is the last word of the group's first entry: 6 bytes of header plus 12 is
  // offset 18. Number 1 of type 3 is taken by the script's own resource, so counting starts at 2,
  // and using the same file twice still stores two images.
  EXPECT_EQ(Get(g10->data, 18, 2), 2u);
  EXPECT_EQ(Get(g11->data, 18, 2), 3u);
  EXPECT_NE(Find(all, 3, 2), nullptr);
  EXPECT_NE(Find(all, 3, 3), nullptr);
}

// --- includes --------------------------------------------------------------

TEST(ScriptInclude, WildcardTakesEveryFragmentInNameOrder) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(TmpDir()) / "inc";
  fs::create_directories(dir / "frag");
  // The second pattern also matches main.rc itself, which has to be left out of its own include;
  // otherwise this would be a cycle or a second definition of resource 1.
  std::ofstream(dir / "main.rc") << "#include \"frag/*.rc\"\n#include \"*.rc\"\n1 RCDATA BEGIN BYTE 1 END\n";
  // b.rc is written before a.rc, so that creation order can't pass for name order.
  std::ofstream(dir / "frag" / "b.rc") << "#define B 3\n3 RCDATA BEGIN BYTE B END\n";
  std::ofstream(dir / "frag" / "a.rc") << "#define A 2\n2 RCDATA BEGIN BYTE A END\n";
  std::ofstream(dir / "other.rc") << "4 RCDATA BEGIN BYTE 4 END\n";
  std::vector<std::string> files;
  const auto all = ReadBlob(vlxrc::CompileScriptFile((dir / "main.rc").string(), files));
  ASSERT_EQ(all.size(), 4u);
  // Each resource holds its own number as data. Resources 2 and 3 get theirs through macros
  // defined in their fragments.
  for (uint16_t id = 1; id <= 4; ++id) {
    const Res* r = Find(all, 10, id);
    ASSERT_NE(r, nullptr) << id;
    EXPECT_EQ(r->data, Bytes{static_cast<uint8_t>(id)});
  }
  // The list starts with the main script, then names the included files in the order they were
  // read.
  ASSERT_EQ(files.size(), 4u);
  EXPECT_NE(files[1].find("a.rc"), std::string::npos) << "fragments in name order";
  EXPECT_NE(files[2].find("b.rc"), std::string::npos);
}

// --- errors ----------------------------------------------------------------

TEST(ScriptErrors, ReportedWithFileAndLine) {
  struct Case {
    const char* text;
    int line;
    const char* message;
  };
  // The line is where the compiler has to place the error: a second definition is reported where
  // it stands, not at the first, and a missing END at the last line with text.
  const Case cases[] = {
      {"STRINGTABLE BEGIN\n 1 \"a\\q\"\nEND\n", 2, "bad escape \\q"},
      {"1 RCDATA BEGIN END\n\n1 RCDATA BEGIN END\n", 3, "already defined at "},
      {"STRINGTABLE BEGIN 5 \"a\" END\nSTRINGTABLE BEGIN\n5 \"b\" END\n", 3, "string 5 is already defined at"},
      {"1 DIALOG 0, 0, FOO, 1 BEGIN END\n", 1, "unknown name FOO"},
      {"1 MENU BEGIN\n MENUITEM \"a\", 1\n", 2, "missing END"},
      {"1 MENU BEGIN END\n", 1, "at least one item"},
      {"1 ACCELERATORS BEGIN\n \"a\", 1, SHIFT\nEND\n", 2, "need VIRTKEY"},
      {"1 ACCELERATORS BEGIN\n \"^A\", 1, VIRTKEY\nEND\n", 2, "ASCII, not VIRTKEY"},
      {"1 DIALOG 0,0,1,1 BEGIN\n BUTTONX \"a\", 1, 0,0,1,1\nEND\n", 2, "expected a control"},
      {"0 RCDATA BEGIN END\n", 1, "outside 1..65535"},
      {"1 RCDATA BEGIN BYTE 256 END\n", 1, "byte 256 is outside"},
      {"#include \"missing.rc\"\n", 1, "cannot open"},
      {"\n#pragma x\n", 2, "unknown directive"},
      {"#define X 1\n#define X 2\n", 2, "already defined as 1"},
      {"1 BITMAP \"nothere.bmp\"\n", 1, "cannot open"},
      {"1 MENU BEGIN MENUITEM \"a\\x00b\", 1 END\n", 1, "\\x00"},
  };
  for (const auto& c : cases) {
    try {
      Compile(c.text, "bad.rc");
      ADD_FAILURE() << "no error for: " << c.text;
    } catch (const vlxrc::CompileError& e) {
      const std::string what = e.what();
      const std::string where = TmpDir() + "/bad.rc:" + std::to_string(c.line) + ": error: ";
      // The message must begin with the path, line and "error: "; the wording after it is matched
      // by a part.
      EXPECT_EQ(what.rfind(where, 0), 0u) << what;
      EXPECT_NE(what.find(c.message), std::string::npos) << what;
    }
  }
}

TEST(ScriptErrors, StringLongerThan255) {
  // A block stores the length of a string in one byte, so 255 is the longest that fits. Both sides
  // of the limit are tried.
  EXPECT_THROW(Compile("STRINGTABLE BEGIN 1 \"" + std::string(256, 'x') + "\" END\n"), vlxrc::CompileError);
  EXPECT_NO_THROW(Compile("STRINGTABLE BEGIN 1 \"" + std::string(255, 'x') + "\" END\n"));
}

TEST(ScriptErrors, IncludeCycle) {
  std::ofstream(TmpDir() + "/cy1.rc") << "#include \"cy2.rc\"\n";
  std::ofstream(TmpDir() + "/cy2.rc") << "\n#include \"cy1.rc\"\n";
  std::vector<std::string> files;
  try {
    vlxrc::CompileScriptFile(TmpDir() + "/cy1.rc", files);
    FAIL() << "no error";
  } catch (const vlxrc::CompileError& e) {
    EXPECT_NE(std::string(e.what()).find("cy2.rc:2: error: include cycle"), std::string::npos) << e.what();
  }
}

TEST(ScriptCpp, DefinesBothSymbols) {
  const std::string cpp = vlxrc::BlobToCpp(Bytes{0x56, 0x52, 0x45, 0x53, 1, 0, 0, 0});
  // Pins the exact text: two-digit hex, eight bytes to a line and a trailing comma.
  EXPECT_NE(cpp.find("const unsigned char winlayer_resources[] = {\n  0x56, 0x52, 0x45, 0x53, 0x01, 0x00, 0x00, 0x00,\n};"),
            std::string::npos)
      << cpp;
  EXPECT_NE(cpp.find("const unsigned int winlayer_resources_size"), std::string::npos);
}

}  // namespace
