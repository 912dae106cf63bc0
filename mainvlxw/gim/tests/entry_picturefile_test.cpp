// Picture files shown by chart objects in the started program: a PIC graph
// file over A1..D12 and a CGM metafile over F1..I12, both played into their
// frames when the worksheet window paints, and captured for a look
// (CHART_CAPTURE_KEEP=1 keeps the picture).
//
// One test only: the test processes of one executable share a desktop.
#include <unistd.h>
#include <win/dos.h>
#include <win/gdi.h>
#include <win/user.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "chartframe.h"
#include "ctlobject.h"
#include "drawobj.h"
#include "namedobj.h"
#include "picture_files.h"
#include "objplace.h"
#include "program_keys.h"
#include "rangedesc.h"
#include "sheetdisp.h"
#include "view.h"

namespace {

using namespace picture_files;

// The pixels of a window rectangle that are neither white nor grey, by
// whether they are mostly red, green, blue or another colour.
struct Inks {
  int red = 0, green = 0, blue = 0, other = 0;
  int total() const { return red + green + blue + other; }
};
Inks InksIn(HWND w, RECT r) {
  Inks ink;
  HDC dc = GetDC(w);
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) {
      const COLORREF c = GetPixel(dc, x, y) & 0xFFFFFF;
      const int red = c & 0xFF, green = (c >> 8) & 0xFF, blue = (c >> 16) & 0xFF;
      if (red == green && green == blue) continue;
      if (red > 160 && green < 100 && blue < 100) ++ink.red;
      else if (green > 100 && red < 100 && blue < 100) ++ink.green;
      else if (blue > 100 && red < 100 && green < 100) ++ink.blue;
      else ++ink.other;
    }
  ReleaseDC(w, dc);
  return ink;
}

// The columns of the object's box, over the window's client area.
RECT BoxOf(HWND w, DrawObject* o) {
  int left = 0, top = 0, right = 0, bottom = 0;
  ObjectScreenRect(o, &left, &top, &right, &bottom);
  POINT a{int16_t(left), 0}, b{int16_t(right), 0};
  ScreenToClient(w, &a);
  ScreenToClient(w, &b);
  RECT r;
  GetClientRect(w, &r);
  r.left = std::max<int16_t>(0, std::min(a.x, b.x));
  r.right = std::max(a.x, b.x);
  return r;
}

void Repaint(HWND w) {
  InvalidateRect(w, nullptr, TRUE);
  UpdateWindow(w);
  Settle();
}

DrawObject* Show(uint16_t kind, const std::string& file, unsigned column) {
  ChartObjectRequest request{};
  request.range.type = 15;
  request.range.start = MakeCellAddr(column, 0, 0);
  request.range.end = MakeCellAddr(column + 3, 0, 11);
  request.hasRange = true;
  request.kind = kind;
  request.source = file.c_str();
  EXPECT_EQ(ChartObjectCreateNamed(&request), 0) << file;
  return request.result;
}

TEST(EntryPictureFile, PicAndCgmFilesAreDrawnInTheirFrames) {
  ASSERT_TRUE(StartWithTheSheetFocused());
  const std::string pic = WritePicture("CROSS.PIC", PicFile());
  const std::string cgm = WritePicture("SHAPES.CGM", CgmFile());
  ASSERT_LT(pic.size(), size_t(kNamedObjectSourceMax));
  ASSERT_LT(cgm.size(), size_t(kNamedObjectSourceMax));
  const HWND sheet = ActiveSheet();
  DrawObject* picObject = Show(kGraphPictureFile, pic, 0);
  DrawObject* cgmObject = Show(kGraphMetafile, cgm, 5);
  ASSERT_NE(picObject, nullptr);
  ASSERT_NE(cgmObject, nullptr);
  NamedDisplayObject* shown;
  std::memcpy(&shown, &DrawChartTailOf(picObject)->shows, sizeof shown);
  EXPECT_STREQ(shown->name, "CROSS.PIC") << "named by the file without its directory";
  Repaint(sheet);
  const Inks inPic = InksIn(sheet, BoxOf(sheet, picObject));
  const Inks inCgm = InksIn(sheet, BoxOf(sheet, cgmObject));
  EXPECT_GT(inPic.red, 400) << "the triangle is filled";
  EXPECT_GT(inPic.blue, 20) << "the cross is drawn";
  EXPECT_EQ(inPic.green, 0);
  EXPECT_GT(inCgm.green, 400) << "the polygon is filled";
  EXPECT_GT(inCgm.blue, 20) << "the polyline is drawn";
  EXPECT_GT(inCgm.other, 200) << "the yellow circle";
  EXPECT_EQ(inCgm.red, 0);
  const std::string picture = std::string(VLX_TEST_TMP) + "/picturefiles_" + std::to_string(getpid()) + ".png";
  EXPECT_TRUE(UserCaptureWindowPng(sheet, picture.c_str())) << picture;
  EXPECT_EQ(access(picture.c_str(), R_OK), 0) << picture;
  if (std::getenv("CHART_CAPTURE_KEEP") == nullptr) unlink(picture.c_str());
  std::filesystem::remove_all(std::filesystem::temp_directory_path() / ("pf" + std::to_string(getpid())));
  ViewProgramEnd();
}

}  // namespace
