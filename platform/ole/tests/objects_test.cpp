// OLE 1 objects that need no server: the stored form read and written
// through a client's stream, pictures, the clipboard, damaged input; and
// the OLE 2 library's start-up.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <win/dialogs.h>
#include <win/gdi.h>
#include <win/kernel.h>
#include <win/ole.h>
#include <win/user.h>

namespace {

// Loads, draws, converts, copies and saves OLE 1 objects with no server running, using a stored
// form built byte by byte in memory. EmbeddedStream makes that form, MemStream feeds it to the
// library through the stream callbacks, and PixelDrawn shows whether the picture came through by
// drawing it and reading one pixel. The fixture checks that each test releases its objects and
// leaves no shared block behind. The last tests cover the counting of OLE 2 start-ups, the
// modules' entry points and the parsing of wire messages.
int CallBack(LPOLECLIENT, OLE_NOTIFICATION, LPOLEOBJECT) { return 1; }
OLECLIENTVTBL g_clientTable{CallBack};

// Reads start at at, which never passes the end of bytes, while writes append and leave at alone.
// Setting fail makes both callbacks report an error. Whoever makes one must set lpstbl before
// handing it to the library.
struct MemStream : OLESTREAM {
  std::vector<uint8_t> bytes;
  size_t at = 0;
  bool fail = false;
};
DWORD StreamGet(LPOLESTREAM s, void* buf, DWORD n) {
  auto* m = static_cast<MemStream*>(s);
  if (m->fail) return static_cast<DWORD>(-1);
  // Gives what is left when less remains than was asked: with 5 bytes stored and 4 read, a request
  // for 4 returns 1. The library has to notice the short count by itself.
  DWORD k = static_cast<DWORD>(std::min<size_t>(n, m->bytes.size() - m->at));
  // Skipped for zero bytes, since the data pointer of an empty vector may be null.
  if (k != 0) std::memcpy(buf, m->bytes.data() + m->at, k);
  m->at += k;
  return k;
}
DWORD StreamPut(LPOLESTREAM s, const void* buf, DWORD n) {
  auto* m = static_cast<MemStream*>(s);
  if (m->fail) return 0;
  const auto* p = static_cast<const uint8_t*>(buf);
  m->bytes.insert(m->bytes.end(), p, p + n);
  return n;
}
OLESTREAMVTBL g_streamTable{StreamGet, StreamPut};

// Low byte first whatever the machine's order, so 0x0501 is stored as 01 05 00 00.
void U32(std::vector<uint8_t>& v, uint32_t x) {
  for (int i = 0; i < 4; ++i) v.push_back(static_cast<uint8_t>(x >> (8 * i)));
}
// The stored length counts the terminator: "METAFILEPICT" is written as 13 and then 13 bytes. An
// empty name is a zero length with nothing after it, not even a terminator.
void Name(std::vector<uint8_t>& v, const std::string& s) {
  if (s.empty()) return U32(v, 0);
  U32(v, static_cast<uint32_t>(s.size() + 1));
  v.insert(v.end(), s.begin(), s.end());
  v.push_back(0);
}

// The records of a metafile that fills its middle black.
std::vector<uint8_t> BoxMetafile() {
  HDC m = CreateMetaFile(nullptr);
  SetWindowOrg(m, 0, 0);
  // In a 100 by 100 space the box covers 20 to 80, so a drawing 100 pixels wide is black at (50,
  // 50) and keeps its background at (5, 5). The tests probe those two points.
  SetWindowExt(m, 100, 100);
  SelectObject(m, GetStockObject(BLACK_BRUSH));
  Rectangle(m, 20, 20, 80, 80);
  HMETAFILE mf = CloseMetaFile(m);
  // The first call, with no buffer, gives the size that the second one fills.
  std::vector<uint8_t> b(GdiGetMetaFileBytes(mf, nullptr, 0));
  GdiGetMetaFileBytes(mf, b.data(), b.size());
  DeleteMetaFile(mf);
  return b;
}

// The stored form of an embedded object of class VlxTestObject with native
// data "abc" and the box as its picture, laid out byte by byte.
std::vector<uint8_t> EmbeddedStream() {
  // The fields start at these offsets: version 0, kind 4, class 8, document 26, item 41, native
  // size 45, native data 49, picture class 52. The damage test computes its positions from the
  // same lengths, so a changed name here moves them.
  std::vector<uint8_t> v;
  U32(v, 0x0501);
  U32(v, 2);
  Name(v, "VlxTestObject");
  Name(v, "Book1 Obj1");
  Name(v, "");
  U32(v, 3);
  v.insert(v.end(), {'a', 'b', 'c'});
  Name(v, "METAFILEPICT");
  std::vector<uint8_t> mf = BoxMetafile();
  // Width and then height of the picture, which OleQueryBounds must later give as right and
  // bottom.
  U32(v, 2540);
  U32(v, 1270);
  U32(v, static_cast<uint32_t>(mf.size()));
  v.insert(v.end(), mf.begin(), mf.end());
  return v;
}

// Draws the object over a white 100 by 100 bitmap, so a pixel the picture leaves alone reads
// 0xFFFFFF and a black one 0. The status of the drawing goes to st, to be checked apart from the
// colour.
COLORREF PixelDrawn(LPOLEOBJECT o, int x, int y, OLESTATUS* st) {
  HDC screen = GetDC(0);
  HDC dc = CreateCompatibleDC(screen);
  // Made from the screen's DC, because a new memory DC holds a monochrome bitmap and one made to
  // match it would have no colours.
  HBITMAP bmp = CreateCompatibleBitmap(screen, 100, 100);
  HGDIOBJ old = SelectObject(dc, bmp);
  RECT all{0, 0, 100, 100};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  *st = OleDraw(o, dc, &all, nullptr, 0);
  COLORREF c = GetPixel(dc, x, y) & 0xFFFFFF;
  // The bitmap must be out of the DC before it is deleted.
  SelectObject(dc, old);
  DeleteObject(bmp);
  DeleteDC(dc);
  ReleaseDC(0, screen);
  return c;
}

class Objects : public ::testing::Test {
 protected:
  void SetUp() override {
    client.lpvtbl = &g_clientTable;
    ASSERT_EQ(OleRegisterClientDoc("VlxClient", "Book1", 0, &doc), OLE_OK);
    // Counted after the client document is registered and compared after it is revoked, so the
    // difference comes from the test's own objects.
    blocks = KernelDdeShareBlocks();
  }
  void TearDown() override {
    // Revoking fails with OLE_ERROR_NOT_EMPTY while an object is alive, so a test that forgets a
    // release fails here.
    EXPECT_EQ(OleRevokeClientDoc(doc), OLE_OK);
    EXPECT_EQ(KernelDdeShareBlocks(), blocks);
  }
  // The stream lives only for this call, so the object must have read all it needs by the time
  // loading returns. The result is null when loading fails.
  LPOLEOBJECT Load(const std::vector<uint8_t>& bytes, const char* protocol, OLESTATUS* st) {
    MemStream s;
    s.lpstbl = &g_streamTable;
    s.bytes = bytes;
    LPOLEOBJECT o = nullptr;
    *st = OleLoadFromStream(&s, protocol, &client, doc, "Obj1", &o);
    return o;
  }
  OLECLIENT client;
  LHCLIENTDOC doc = 0;
  UINT blocks = 0;
};

TEST_F(Objects, AStoredObjectLoadsDrawsAndSavesItselfAgainByteForByte) {
  OLESTATUS st;
  std::vector<uint8_t> bytes = EmbeddedStream();
  LPOLEOBJECT o = Load(bytes, "StdFileEditing", &st);
  ASSERT_EQ(st, OLE_OK);
  LONG type = 0;
  OleQueryType(o, &type);
  EXPECT_EQ(type, OT_EMBEDDED);
  HANDLE h = 0;
  ASSERT_EQ(OleGetData(o, RegisterClipboardFormat("Native"), &h), OLE_OK);
  // Exactly the three bytes "abc": no terminator is added to native data.
  EXPECT_EQ(GlobalSize(h), 3u);
  RECT r{};
  ASSERT_EQ(OleQueryBounds(o, &r), OLE_OK);
  EXPECT_EQ(r.right, 2540);
  EXPECT_EQ(r.bottom, 1270);
  EXPECT_EQ(PixelDrawn(o, 50, 50, &st), 0u);
  EXPECT_EQ(st, OLE_OK);
  EXPECT_EQ(PixelDrawn(o, 5, 5, &st), 0xFFFFFFu);
  MemStream out;
  out.lpstbl = &g_streamTable;
  ASSERT_EQ(OleSaveToStream(o, &out), OLE_OK);
  // Every field has to be kept through loading for this to hold, the names and the picture's
  // records included.
  EXPECT_EQ(out.bytes, bytes);
  out.fail = true;
  EXPECT_EQ(OleSaveToStream(o, &out), OLE_ERROR_STREAM);
  EXPECT_EQ(OleRelease(o), OLE_OK);
}

TEST_F(Objects, AnUnlinkedPictureIsRefusedUnderStdFileEditingAndLoadsUnderStatic) {
  OLESTATUS st;
  LPOLEOBJECT o = Load(EmbeddedStream(), "StdFileEditing", &st);
  ASSERT_EQ(st, OLE_OK);
  LPOLEOBJECT pic = nullptr;
  // A conversion to the object's own protocol is refused; only "Static" gives a picture, which
  // then lives on after the object it came from is released.
  EXPECT_EQ(OleObjectConvert(o, "StdFileEditing", &client, doc, "P", &pic), OLE_ERROR_PROTOCOL);
  ASSERT_EQ(OleObjectConvert(o, "Static", &client, doc, "P", &pic), OLE_OK);
  EXPECT_EQ(OleRelease(o), OLE_OK);
  MemStream saved;
  saved.lpstbl = &g_streamTable;
  ASSERT_EQ(OleSaveToStream(pic, &saved), OLE_OK);
  EXPECT_EQ(OleRelease(pic), OLE_OK);

  // The kind stored in the stream must match the protocol asked for. The test checks the mismatch
  // in both directions, a picture here and an embedded object at the end.
  EXPECT_EQ(Load(saved.bytes, "StdFileEditing", &st), nullptr);
  EXPECT_EQ(st, OLE_ERROR_PROTOCOL);
  LPOLEOBJECT back = Load(saved.bytes, "Static", &st);
  ASSERT_EQ(st, OLE_OK);
  LONG type = 0;
  OleQueryType(back, &type);
  EXPECT_EQ(type, OT_STATIC);
  EXPECT_EQ(PixelDrawn(back, 50, 50, &st), 0u);
  EXPECT_EQ(st, OLE_OK);
  // A static picture has no server behind it, so it cannot be activated.
  EXPECT_EQ(OleActivate(back, 0, TRUE, TRUE, 0, nullptr), OLE_ERROR_STATIC);
  EXPECT_EQ(OleRelease(back), OLE_OK);
  // An embedded object is no picture.
  EXPECT_EQ(Load(EmbeddedStream(), "Static", &st), nullptr);
  EXPECT_EQ(st, OLE_ERROR_PROTOCOL);
}

TEST_F(Objects, DamagedStoredFormsFailWithAStreamErrorAndLeaveNothing) {
  std::vector<uint8_t> good = EmbeddedStream();
  // Overwrites bytes in place and keeps the length, so each case has one damaged field in an
  // otherwise whole stream. For example 8 + 4 + 13 is 25, the terminator of the class name, and 8
  // + 18 + 15 + 4 is 45, the native size.
  auto with = [&](size_t at, std::vector<uint8_t> bytes) {
    std::vector<uint8_t> v = good;
    std::copy(bytes.begin(), bytes.end(), v.begin() + static_cast<std::ptrdiff_t>(at));
    return v;
  };
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"empty", {}},
      {"cut in the head", {0x01, 0x05, 0, 0, 2}},
      {"cut in the picture", std::vector<uint8_t>(good.begin(), good.end() - 7)},
      {"wrong version", with(0, {0x02, 0x05})},
      {"unknown kind", with(4, {9})},
      {"class longer than the data", with(8, {0xFF, 0xFF, 0xFF, 0x0F})},
      {"class without its end", with(8 + 4 + 13, {'x'})},
      {"native size past the end", with(8 + 18 + 15 + 4, {0xF0, 0xFF, 0xFF, 0xFF})},
      {"unknown picture class", with(8 + 18 + 15 + 4 + 4 + 3 + 4, {'X'})},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    OLESTATUS st;
    // Damage must give no object at all, and TearDown then shows that nothing loaded before the
    // bad field was left behind.
    EXPECT_EQ(Load(c.bytes, "StdFileEditing", &st), nullptr);
    EXPECT_EQ(st, OLE_ERROR_STREAM);
  }
  MemStream broken;
  broken.lpstbl = &g_streamTable;
  broken.bytes = good;
  // The bytes are good here, so the error can come only from the failing read.
  broken.fail = true;
  LPOLEOBJECT o = nullptr;
  EXPECT_EQ(OleLoadFromStream(&broken, "StdFileEditing", &client, doc, "X", &o), OLE_ERROR_STREAM);
  EXPECT_EQ(o, nullptr);
}

TEST_F(Objects, AnObjectCopiedToTheClipboardIsMadeAgainFromIt) {
  OLESTATUS st;
  LPOLEOBJECT o = Load(EmbeddedStream(), "StdFileEditing", &st);
  ASSERT_EQ(st, OLE_OK);
  HWND owner = CreateWindow("static", "", WS_POPUP, 0, 0, 1, 1, 0, 0, 0, nullptr);
  ASSERT_TRUE(OpenClipboard(owner));
  // Also makes the window the clipboard's owner, which has to happen before the object puts its
  // formats there.
  EmptyClipboard();
  ASSERT_EQ(OleCopyToClipboard(o), OLE_OK);
  EXPECT_EQ(OleQueryCreateFromClip("StdFileEditing", olerender_draw, 0), OLE_OK);
  EXPECT_EQ(OleQueryCreateFromClip("Static", olerender_draw, 0), OLE_OK);
  EXPECT_EQ(OleQueryLinkFromClip("StdFileEditing", olerender_draw, 0), OLE_OK);
  LPOLEOBJECT copy = nullptr;
  ASSERT_EQ(OleCreateFromClip("StdFileEditing", &client, doc, "Copy", &copy, olerender_draw, 0), OLE_OK);
  LONG type = 0;
  OleQueryType(copy, &type);
  EXPECT_EQ(type, OT_EMBEDDED);
  HANDLE a = 0, b = 0;
  UINT native = RegisterClipboardFormat("Native");
  ASSERT_EQ(OleGetData(o, native, &a), OLE_OK);
  ASSERT_EQ(OleGetData(copy, native, &b), OLE_OK);
  // Compares the three native bytes; the two handles come from different objects.
  EXPECT_EQ(std::memcmp(GlobalLock(a), GlobalLock(b), 3), 0);
  GlobalUnlock(a);
  GlobalUnlock(b);
  EXPECT_EQ(PixelDrawn(copy, 50, 50, &st), 0u);
  EmptyClipboard();
  EXPECT_EQ(OleQueryCreateFromClip("StdFileEditing", olerender_draw, 0), OLE_ERROR_FORMAT);
  LPOLEOBJECT none = nullptr;
  // With an empty clipboard the query reports a missing format, while the creation reports a
  // clipboard error and leaves the pointer null.
  EXPECT_EQ(OleCreateFromClip("StdFileEditing", &client, doc, "None", &none, olerender_draw, 0), OLE_ERROR_CLIPBOARD);
  EXPECT_EQ(none, nullptr);
  CloseClipboard();
  DestroyWindow(owner);
  // Two objects are still alive, so the document refuses to go and stays registered; TearDown
  // revokes it once both are released.
  EXPECT_EQ(OleRevokeClientDoc(doc), OLE_ERROR_NOT_EMPTY);
  EXPECT_EQ(OleRelease(copy), OLE_OK);
  EXPECT_EQ(OleRelease(o), OLE_OK);
  // The library recognises a released object and answers with an error instead of a status.
  EXPECT_EQ(OleQueryReleaseStatus(o), OLE_ERROR_OBJECT);
}

TEST_F(Objects, LinkOptionsBelongToLinksOnly) {
  OLESTATUS st;
  LPOLEOBJECT o = Load(EmbeddedStream(), "StdFileEditing", &st);
  ASSERT_EQ(st, OLE_OK);
  OLEOPT_UPDATE u;
  EXPECT_EQ(OleSetLinkUpdateOptions(o, oleupdate_onsave), OLE_ERROR_OBJECT);
  EXPECT_EQ(OleGetLinkUpdateOptions(o, &u), OLE_ERROR_OBJECT);
  // Each of these calls asks an embedded object for something that belongs to a link. The errors
  // differ: OLE_ERROR_OBJECT for the update options, OLE_ERROR_NOT_LINK for reconnecting.
  EXPECT_EQ(OleReconnect(o), OLE_ERROR_NOT_LINK);
  EXPECT_EQ(OleGetData(o, RegisterClipboardFormat("ObjectLink"), reinterpret_cast<HANDLE*>(&u)), OLE_ERROR_FORMAT);
  EXPECT_EQ(OleRelease(o), OLE_OK);
}

TEST(Ole2, InitialiseIsCountedPerTaskAndTheLastUninitialiseEndsIt) {
  EXPECT_EQ(Ole2TestTaskUses(), 0u);
  // The argument must be null. The refused call is not counted, which is why the next one still
  // returns S_OK as the first.
  EXPECT_EQ(OleInitialize(reinterpret_cast<void*>(8)), E_INVALIDARG);
  EXPECT_EQ(OleInitialize(nullptr), S_OK);
  // S_FALSE says that the library was already started. It still counts as a use and needs its own
  // OleUninitialize.
  EXPECT_EQ(OleInitialize(nullptr), S_FALSE);
  EXPECT_TRUE(SUCCEEDED(S_FALSE));
  EXPECT_EQ(Ole2TestTaskUses(), 2u);
  OleUninitialize();
  EXPECT_EQ(Ole2TestTaskUses(), 1u);
  OleUninitialize();
  EXPECT_EQ(Ole2TestTaskUses(), 0u);
  OleUninitialize();  // one too many does nothing
  // S_OK again shows that the extra call did not push the count below zero.
  EXPECT_EQ(OleInitialize(nullptr), S_OK);
  OleUninitialize();
}

TEST(Ole2, TheModulesAnswerByTheirOrdinals) {
  struct Case {
    const char* module;
    WORD ordinal;
    FARPROC expected;
  } cases[] = {
      {"OLESVR", 2, reinterpret_cast<FARPROC>(&OleRegisterServer)},
      {"OLESVR", 6, reinterpret_cast<FARPROC>(&OleRegisterServerDoc)},
      {"OLE2", 2, reinterpret_cast<FARPROC>(&OleInitialize)},
      {"OLE2", 3, reinterpret_cast<FARPROC>(&OleUninitialize)},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.module);
    HINSTANCE m = LoadLibrary(c.module);
    // A result below 32 is an error code and not a module handle.
    ASSERT_GE(m, 32);
    EXPECT_EQ(GetProcAddress(m, MAKEINTRESOURCE(c.ordinal)), c.expected);
    FreeLibrary(m);
  }
  HINSTANCE cli = LoadLibrary("OLECLI");
  ASSERT_GE(cli, 32);
  // The same kind of lookup by name, where the cases above go by number.
  EXPECT_EQ(GetProcAddress(cli, "OleActivate"), reinterpret_cast<FARPROC>(&OleActivate));
  FreeLibrary(cli);
}

// Each case is a head, a NUL and a payload. The lengths are given explicitly because a string made
// from the literal alone would stop at the first NUL. The good request has 29 bytes: 14 of head, 1
// NUL, and a payload of 2 for the count, 2 + 6 for "Native" and 4 for the zero data size.
TEST(OleWire, MessageHeadsAndPayloadsAreReadOnlyWhenWhole) {
  struct Case {
    const char* name;
    std::string bytes;
    bool whole;
  } cases[] = {
      {"request", std::string("OLE1 7 5 1 0 0\0\x01\x00\x06\x00Native\x00\x00\x00\x00", 29), true},
      {"no tag", std::string("OLE2 7 5 1 0 0\0\x01\x00\x00\x00\x00\x00\x00\x00", 23), false},
      {"words missing", std::string("OLE1 7 5\0\x01\x00\x00\x00\x00\x00\x00\x00", 17), false},
      {"trailing text", std::string("OLE1 7 5 1 0 0x\0\x01\x00\x00\x00\x00\x00\x00\x00", 24), false},
      {"string past the end", std::string("OLE1 7 5 1 0 0\0\x01\x00\x40\x00" "ab", 21), false},
      {"data past the end", std::string("OLE1 7 5 1 0 0\0\x01\x00\x00\x00\xff\x00\x00\x00", 23), false},
      {"bytes after the data", std::string("OLE1 7 5 1 0 0\0\x01\x00\x00\x00\x00\x00\x00\x00!", 24), false},
      {"no strings", std::string("OLE1 7 5 1 0 0\0\x00\x00\x00\x00\x00\x00", 21), false},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(OleFuzzWire(reinterpret_cast<const BYTE*>(c.bytes.data()), c.bytes.size()) != 0, c.whole);
  }
}

}  // namespace
