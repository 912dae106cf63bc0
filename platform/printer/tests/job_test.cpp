// Jobs of both drivers: the PostScript a small page becomes, byte for byte;
// pass-through bytes in their place; files that appear only whole; host
// queues reached through `lp`; the refusals of STARTDOC and NEWFRAME; and
// the escapes' answers.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>

#include <cstdlib>
#include <cstring>

#include "printer_fixture.h"
#include "spool.h"

namespace {

std::string Fixture(const char* name) { return HostFileBytes(std::string(VLX_TEST_DATA) + "/fixtures/" + name); }

int StartDoc(HDC dc, const char* title) { return Escape(dc, STARTDOC, int(std::strlen(title)), title, nullptr); }

// PASSTHROUGH as a program sends it: a 16-bit count, then the bytes.
int PassThrough(HDC dc, const std::string& bytes) {
  std::string block(2, '\0');
  const uint16_t n = uint16_t(bytes.size());
  std::memcpy(block.data(), &n, 2);
  block += bytes;
  return Escape(dc, PASSTHROUGH, int(block.size()), block.data(), nullptr);
}

// A 72 dpi block is not among the resolutions: the tests print at 75 dpi,
// Letter, portrait, so that device units stay small numbers.
DEVMODE SmallMode() {
  DriverEntries d = DriverLoad("PSCRIPT");
  DEVMODE dm{};
  d.extDeviceMode(0, d.module, &dm, "Job Printer", "FILE:", nullptr, nullptr, DM_COPY);
  dm.dmPrintQuality = 75;
  dm.dmYResolution = 75;
  return dm;
}

std::string Between(const std::string& s, const std::string& from, const std::string& to) {
  const size_t a = s.find(from);
  if (a == std::string::npos) return "";
  const size_t b = s.find(to, a + from.size());
  return b == std::string::npos ? "" : s.substr(a + from.size(), b - a - from.size());
}

TEST(Job, ASmallPageBecomesThisPostScript) {
  const std::string dir = DosFolderMake("PSBYTES");
  const std::string file = dir + "\\PAGE.PS";
  const DEVMODE dm = SmallMode();
  HDC dc = CreateDC("PSCRIPT", "Job Printer", file.c_str(), &dm);
  ASSERT_NE(dc, 0);
  ASSERT_EQ(StartDoc(dc, "Small page"), 1);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  SelectObject(dc, red);
  Rectangle(dc, 10, 20, 110, 70);
  MoveToEx(dc, 0, 100, nullptr);
  LineTo(dc, 200, 100);
  ASSERT_EQ(PassThrough(dc, "% verbatim\r\n"), 12);
  ASSERT_EQ(Escape(dc, NEWFRAME, 0, nullptr, nullptr), 1);
  ASSERT_EQ(Escape(dc, ENDDOC, 0, nullptr, nullptr), 1);
  DeleteDC(dc);
  DeleteObject(red);
  const std::string got = DosFileBytes(file);
  if (std::getenv("VLX_UPDATE_GOLDEN")) {
    FILE* f = std::fopen((std::string(VLX_TEST_DATA) + "/fixtures/small_page.ps").c_str(), "wb");
    if (f) std::fwrite(got.data(), 1, got.size(), f), std::fclose(f);
  }
  EXPECT_EQ(got, Fixture("small_page.ps"));
  EXPECT_EQ(DosFolderNames(dir), std::vector<std::string>{"PAGE.PS"}) << "no temporary file left";
}

TEST(Job, ThePostScriptFollowsTheStructuringConventions) {
  const std::string dir = DosFolderMake("PSDSC");
  const std::string file = dir + "\\TWO.PS";
  const DEVMODE dm = SmallMode();
  HDC dc = CreateDC("PSCRIPT", "Job Printer", file.c_str(), &dm);
  ASSERT_NE(dc, 0);
  ASSERT_EQ(StartDoc(dc, "Two (pages)"), 1);
  TextOut(dc, 10, 10, "Page one", 8);
  Escape(dc, NEWFRAME, 0, nullptr, nullptr);
  TextOut(dc, 10, 10, "Page two", 8);
  Escape(dc, NEWFRAME, 0, nullptr, nullptr);
  ASSERT_EQ(Escape(dc, ENDDOC, 0, nullptr, nullptr), 1);
  DeleteDC(dc);
  const std::string ps = DosFileBytes(file);
  ASSERT_EQ(ps.rfind("%!PS-Adobe-3.0\n", 0), 0u);
  EXPECT_NE(ps.find("%%Title: Two (pages)\n"), std::string::npos);
  EXPECT_NE(ps.find("%%Pages: 2\n"), std::string::npos);
  EXPECT_NE(ps.find("%%BoundingBox: 0 0 612 792\n"), std::string::npos);
  for (const char* mark : {"%%EndComments\n", "%%BeginProlog\n", "%%EndProlog\n", "%%BeginSetup\n", "%%EndSetup\n",
                           "%%Page: 1 1\n", "%%Page: 2 2\n", "%%Trailer\n"})
    EXPECT_NE(ps.find(mark), std::string::npos) << mark;
  EXPECT_LT(ps.find("%%EndSetup"), ps.find("%%Page: 1 1"));
  EXPECT_EQ(ps.substr(ps.size() - 6), "%%EOF\n");
  // The face GDI chose is carried in the job as a Type 42 font, once.
  EXPECT_NE(ps.find("%%DocumentSuppliedResources: font VXF1\n"), std::string::npos);
  EXPECT_NE(ps.find("/FontType 42 def"), std::string::npos);
  EXPECT_EQ(ps.find("/FontType 42 def"), ps.rfind("/FontType 42 def"));
  EXPECT_NE(ps.find("(Page one)"), std::string::npos);
  EXPECT_NE(ps.find("(Page two)"), std::string::npos);
}

// Pass-through bytes land verbatim and in order, sent in pieces of 510 as
// the classic print path does, in a PostScript job and in a WINGEN file.
TEST(Job, PassThroughPiecesLandVerbatimInOrder) {
  std::string bytes;
  for (int i = 0; i < 1700; ++i) bytes += char(i % 251);  // every byte value but a few, no pattern of 510
  for (const char* driver : {"PSCRIPT", "WINGEN"}) {
    const std::string dir = DosFolderMake(driver);
    const std::string file = dir + "\\RAW.OUT";
    HDC dc = CreateDC(driver, "Raw Printer", file.c_str(), nullptr);
    ASSERT_NE(dc, 0) << driver;
    ASSERT_EQ(StartDoc(dc, "Raw"), 1) << driver;
    for (size_t at = 0; at < bytes.size(); at += 510) {
      const std::string piece = bytes.substr(at, 510);
      ASSERT_EQ(PassThrough(dc, piece), int(piece.size())) << driver;
    }
    ASSERT_EQ(Escape(dc, ENDDOC, 0, nullptr, nullptr), 1) << driver;
    DeleteDC(dc);
    const std::string got = DosFileBytes(file);
    if (std::strcmp(driver, "WINGEN") == 0) {
      EXPECT_EQ(got, bytes) << "the generic driver adds nothing";
    } else {
      EXPECT_EQ(Between(got, "%%EndPageSetup\n", "vxpage restore\n"), bytes + "\n");
    }
  }
}

TEST(Job, ACountLargerThanTheBlockIsCutToTheBlock) {
  const std::string dir = DosFolderMake("PSCUT");
  const std::string file = dir + "\\CUT.OUT";
  HDC dc = CreateDC("WINGEN", "Raw Printer", file.c_str(), nullptr);
  ASSERT_NE(dc, 0);
  ASSERT_EQ(StartDoc(dc, "Cut"), 1);
  const char block[] = {char(0xFF), char(0x7F), 'a', 'b', 'c'};
  EXPECT_EQ(Escape(dc, PASSTHROUGH, sizeof block, block, nullptr), 3);
  ASSERT_EQ(Escape(dc, NEWFRAME, 0, nullptr, nullptr), 1);
  ASSERT_EQ(Escape(dc, ENDDOC, 0, nullptr, nullptr), 1);
  DeleteDC(dc);
  EXPECT_EQ(DosFileBytes(file), "abc\f") << "a page end is a form feed";
}

TEST(Job, AFileAppearsOnlyWhenTheJobIsFinished) {
  const std::string dir = DosFolderMake("PSWHOLE");
  const std::string file = dir + "\\WHOLE.PS";
  {
    // An old version stays whole until the new job is done.
    WORD h = 0;
    ASSERT_EQ(DosCreateFile(file.c_str(), 0, &h), 0);
    DWORD done = 0;
    DosWriteFile(h, "old", 3, &done);
    DosCloseFile(h);
  }
  HDC dc = CreateDC("WINGEN", "Raw Printer", file.c_str(), nullptr);
  ASSERT_NE(dc, 0);
  ASSERT_EQ(StartDoc(dc, "Whole"), 1);
  PassThrough(dc, "new bytes");
  EXPECT_EQ(DosFileBytes(file), "old");
  EXPECT_EQ(DosFolderNames(dir).size(), 2u) << "the job is written beside it";
  ASSERT_EQ(Escape(dc, ENDDOC, 0, nullptr, nullptr), 1);
  EXPECT_EQ(DosFileBytes(file), "new bytes");
  EXPECT_EQ(DosFolderNames(dir), std::vector<std::string>{"WHOLE.PS"});
  DeleteDC(dc);

  // A context deleted inside its document, and an aborted one, leave the
  // old file and nothing else.
  for (bool abortDoc : {false, true}) {
    HDC again = CreateDC("PSCRIPT", "Job Printer", file.c_str(), nullptr);
    ASSERT_EQ(StartDoc(again, "Lost"), 1);
    PassThrough(again, "lost");
    if (abortDoc) {
      EXPECT_EQ(Escape(again, ABORTDOC, 0, nullptr, nullptr), 1);
    }
    DeleteDC(again);
    EXPECT_EQ(DosFileBytes(file), "new bytes");
    EXPECT_EQ(DosFolderNames(dir), std::vector<std::string>{"WHOLE.PS"});
  }
}

BOOL g_goOn = TRUE;
int g_asked = 0;
HDC g_askedDc = 0;
BOOL AbortProc(HDC dc, int) {
  ++g_asked;
  g_askedDc = dc;
  return g_goOn;
}

TEST(Job, RefusalsAndFailuresGiveTheirNegativeAnswers) {
  const std::string dir = DosFolderMake("PSFAIL");
  // No such folder: the document cannot start.
  HDC dc = CreateDC("PSCRIPT", "Job Printer", "C:\\NO\\SUCH\\DIR\\X.PS", nullptr);
  ASSERT_NE(dc, 0) << "the context is made; the output is opened by STARTDOC";
  EXPECT_EQ(StartDoc(dc, "Nowhere"), SP_ERROR);
  EXPECT_EQ(Escape(dc, NEWFRAME, 0, nullptr, nullptr), SP_ERROR) << "no document";
  EXPECT_EQ(Escape(dc, ENDDOC, 0, nullptr, nullptr), SP_ERROR) << "no document";
  EXPECT_EQ(PassThrough(dc, "x"), SP_ERROR) << "no document";
  DeleteDC(dc);

  // A port that is neither a file nor a listed queue.
  SpoolStandIns({"office"});
  dc = CreateDC("PSCRIPT", "Job Printer", "LPT1:", nullptr);
  EXPECT_EQ(StartDoc(dc, "Nowhere"), SP_ERROR);
  DeleteDC(dc);

  // "FILE:" asks for a name; Escape cancels: the user's abort.
  dc = CreateDC("PSCRIPT", "Job Printer", "FILE:", nullptr);
  Press(VK_ESCAPE);
  EXPECT_EQ(StartDoc(dc, "Asked"), SP_USERABORT);
  DeleteDC(dc);

  // The abort procedure answers 0 at a page end: the application's abort,
  // and nothing is left of the job.
  const std::string file = dir + "\\ABORT.PS";
  dc = CreateDC("PSCRIPT", "Job Printer", file.c_str(), nullptr);
  ABORTPROC proc = AbortProc;
  ASSERT_EQ(Escape(dc, SETABORTPROC, int(sizeof proc), reinterpret_cast<const char*>(&proc), nullptr), 1);
  ASSERT_EQ(StartDoc(dc, "Aborted"), 1);
  g_goOn = TRUE;
  g_asked = 0;
  EXPECT_EQ(Escape(dc, NEWFRAME, 0, nullptr, nullptr), 1);
  EXPECT_EQ(g_asked, 1);
  EXPECT_EQ(g_askedDc, dc) << "the procedure is asked with the job's context";
  g_goOn = FALSE;
  EXPECT_EQ(Escape(dc, NEWFRAME, 0, nullptr, nullptr), SP_APPABORT);
  EXPECT_EQ(Escape(dc, ENDDOC, 0, nullptr, nullptr), SP_ERROR) << "the document is gone";
  DeleteDC(dc);
  EXPECT_TRUE(DosFolderNames(dir).empty());
}

TEST(Job, FileAsksForTheOutputName) {
  const std::string dir = DosFolderMake("PSASK");
  HDC dc = CreateDC("WINGEN", "Raw Printer", "FILE:", nullptr);
  ASSERT_NE(dc, 0);
  Type((dir + "\\ASKED.TXT").c_str());
  Press(VK_RETURN);
  ASSERT_EQ(StartDoc(dc, "Asked"), 1);
  PassThrough(dc, "to the named file");
  ASSERT_EQ(Escape(dc, ENDDOC, 0, nullptr, nullptr), 1);
  DeleteDC(dc);
  EXPECT_EQ(DosFileBytes(dir + "\\ASKED.TXT"), "to the named file");
}

// A queue's job goes to `lp -d queue` as its standard input, the program
// started from PATH with its arguments (no shell: the queue's name is one
// argument, spelt as lpstat lists it).
TEST(Job, AQueueGetsTheFinishedJobThroughLp) {
  const std::string bin = SpoolStandIns({"Office", "lab-2"});
  for (const char* driver : {"PSCRIPT", "WINGEN"}) {
    std::remove((bin + "/LP_ARGS").c_str());
    HDC dc = CreateDC(driver, "Office", "OFFICE:", nullptr);
    ASSERT_NE(dc, 0);
    ASSERT_EQ(StartDoc(dc, "Queued"), 1) << driver;
    PassThrough(dc, "queued bytes");
    EXPECT_EQ(HostFileBytes(bin + "/LP_ARGS"), "") << "nothing goes before the job is finished";
    ASSERT_EQ(Escape(dc, ENDDOC, 0, nullptr, nullptr), 1) << driver;
    DeleteDC(dc);
    const bool raw = std::strcmp(driver, "WINGEN") == 0;
    EXPECT_EQ(HostFileBytes(bin + "/LP_ARGS"), raw ? "-d\nOffice\n-o\nraw\n" : "-d\nOffice\n") << driver;
    const std::string job = HostFileBytes(bin + "/LP_JOB");
    if (raw) {
      EXPECT_EQ(job, "queued bytes");
    } else {
      EXPECT_EQ(job.rfind("%!PS-Adobe-3.0", 0), 0u);
      EXPECT_NE(job.find("queued bytes"), std::string::npos);
    }
  }
  // A name that only looks like a queue (or tries to be more) is not one.
  std::remove((bin + "/LP_ARGS").c_str());
  for (const char* port : {"office;rm:", "lab:", "Office -o x:"}) {
    HDC dc = CreateDC("PSCRIPT", "Office", port, nullptr);
    EXPECT_EQ(StartDoc(dc, "Refused"), SP_ERROR) << port;
    DeleteDC(dc);
  }
  EXPECT_EQ(HostFileBytes(bin + "/LP_ARGS"), "");
}

TEST(Job, EscapesOfTheDevice) {
  struct Case {
    const char* driver;
    const char* technology;
  } cases[] = {{"PSCRIPT", "PostScript"}, {"WINGEN", "Generic"}};
  for (const Case& c : cases) {
    const DEVMODE dm = SmallMode();
    HDC dc = CreateIC(c.driver, "Job Printer", "FILE:", std::strcmp(c.driver, "PSCRIPT") == 0 ? &dm : nullptr);
    ASSERT_NE(dc, 0) << c.driver;
    const bool ps = std::strcmp(c.driver, "PSCRIPT") == 0;
    for (int16_t e : {int16_t(QUERYESCSUPPORT), int16_t(STARTDOC), int16_t(ENDDOC), int16_t(NEWFRAME),
                      int16_t(SETABORTPROC), int16_t(GETPHYSPAGESIZE), int16_t(GETPRINTINGOFFSET),
                      int16_t(GETTECHNOLOGY), int16_t(GETSETPRINTORIENT), int16_t(SETCOPYCOUNT),
                      int16_t(GETSCALINGFACTOR), int16_t(PASSTHROUGH)})
      EXPECT_EQ(Escape(dc, QUERYESCSUPPORT, 2, reinterpret_cast<const char*>(&e), nullptr), 1) << c.driver << " " << e;
    for (int16_t e : {int16_t(DRAWPATTERNRECT), int16_t(4096), int16_t(4097), int16_t(4098), int16_t(4104)})
      EXPECT_EQ(Escape(dc, QUERYESCSUPPORT, 2, reinterpret_cast<const char*>(&e), nullptr), ps ? 1 : 0)
          << c.driver << " " << e;
    int16_t unknown = 4321;
    EXPECT_EQ(Escape(dc, QUERYESCSUPPORT, 2, reinterpret_cast<const char*>(&unknown), nullptr), 0);
    char tech[30] = "";
    EXPECT_EQ(Escape(dc, GETTECHNOLOGY, 0, nullptr, tech), 1);
    EXPECT_STREQ(tech, c.technology);
    POINT phys{}, off{}, shift{1, 1};
    EXPECT_EQ(Escape(dc, GETPHYSPAGESIZE, 0, nullptr, &phys), 1);
    EXPECT_EQ(Escape(dc, GETPRINTINGOFFSET, 0, nullptr, &off), 1);
    EXPECT_EQ(Escape(dc, GETSCALINGFACTOR, 0, nullptr, &shift), 1);
    EXPECT_EQ(shift.x, 0);
    EXPECT_EQ(shift.y, 0);
    if (ps) {
      // Letter at 75 dpi; a quarter inch it cannot mark.
      EXPECT_EQ(phys.x, 638);
      EXPECT_EQ(phys.y, 825);
      EXPECT_EQ(off.x, 18);
      EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 638 - 36);
      EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 75);
    }
    EXPECT_EQ(Escape(dc, GETSETPRINTORIENT, 0, nullptr, nullptr), DMORIENT_PORTRAIT);
    const uint32_t landscape[4] = {DMORIENT_LANDSCAPE, 0, 0, 0};
    EXPECT_EQ(Escape(dc, GETSETPRINTORIENT, 16, reinterpret_cast<const char*>(landscape), nullptr), DMORIENT_PORTRAIT);
    EXPECT_EQ(Escape(dc, GETSETPRINTORIENT, 0, nullptr, nullptr), DMORIENT_LANDSCAPE);
    POINT wide{};
    Escape(dc, GETPHYSPAGESIZE, 0, nullptr, &wide);
    EXPECT_GT(wide.x, wide.y);
    int16_t asked = 7, granted = 0;
    EXPECT_EQ(Escape(dc, SETCOPYCOUNT, 2, reinterpret_cast<const char*>(&asked), &granted), 1);
    EXPECT_EQ(granted, ps ? 7 : 1);
    DeleteDC(dc);
  }
}

// The PostScript printers' path escapes: a path of lines and a Bézier curve
// filled as its description asks, a clip to a path inside a saved clip, and
// a pattern rectangle in gray.
TEST(Job, PathEscapesAndPatternRectanglesBecomePaths) {
  const std::string dir = DosFolderMake("PSPATH");
  const std::string file = dir + "\\PATH.PS";
  const DEVMODE dm = SmallMode();
  HDC dc = CreateDC("PSCRIPT", "Job Printer", file.c_str(), &dm);
  ASSERT_NE(dc, 0);
  ASSERT_EQ(StartDoc(dc, "Paths"), 1);
  const int16_t save = CLIP_SAVE, inclusive = CLIP_INCLUSIVE, restore = CLIP_RESTORE;
  EXPECT_EQ(Escape(dc, CLIP_TO_PATH, 2, reinterpret_cast<const char*>(&save), nullptr), 1);
  EXPECT_EQ(Escape(dc, BEGIN_PATH, 0, nullptr, nullptr), 1);
  Rectangle(dc, 10, 10, 200, 200);
  PATHINFO none{};
  none.RenderMode = RENDER_NODISPLAY;
  none.FillMode = 1;
  none.Pen.lopnStyle = PS_NULL;
  EXPECT_EQ(Escape(dc, END_PATH, sizeof none, reinterpret_cast<const char*>(&none), nullptr), 1);
  EXPECT_EQ(Escape(dc, CLIP_TO_PATH, 2, reinterpret_cast<const char*>(&inclusive), nullptr), 1);

  EXPECT_EQ(Escape(dc, BEGIN_PATH, 0, nullptr, nullptr), 1);
  const int16_t bezier[2] = {PM_BEZIER, 0};
  int16_t previous = 0;
  EXPECT_EQ(Escape(dc, SET_POLY_MODE, 4, reinterpret_cast<const char*>(bezier), &previous), 1);
  EXPECT_EQ(previous, PM_POLYLINE);
  const POINT curve[] = {{20, 100}, {60, 20}, {140, 180}, {180, 100}};
  Polyline(dc, curve, 4);
  const int16_t lines[2] = {PM_POLYLINE, 0};
  Escape(dc, SET_POLY_MODE, 4, reinterpret_cast<const char*>(lines), nullptr);
  const POINT back[] = {{180, 100}, {20, 100}};
  Polyline(dc, back, 2);
  PATHINFO filled{};
  filled.RenderMode = RENDER_CLOSED;
  filled.FillMode = 2;
  filled.BkMode = 2;
  filled.Pen.lopnStyle = PS_NULL;
  filled.Brush.lbStyle = BS_SOLID;
  filled.Brush.lbColor = RGB(255, 0, 0);
  EXPECT_EQ(Escape(dc, END_PATH, sizeof filled, reinterpret_cast<const char*>(&filled), nullptr), 1);
  EXPECT_EQ(Escape(dc, CLIP_TO_PATH, 2, reinterpret_cast<const char*>(&restore), nullptr), 1);
  EXPECT_EQ(Escape(dc, CLIP_TO_PATH, 2, reinterpret_cast<const char*>(&restore), nullptr), 0) << "nothing saved";
  EXPECT_EQ(Escape(dc, END_PATH, sizeof filled, reinterpret_cast<const char*>(&filled), nullptr), 0) << "no path";

  const PRECT_STRUCT gray{{30, 220}, {100, 10}, 2, 30};
  EXPECT_EQ(Escape(dc, DRAWPATTERNRECT, sizeof gray, reinterpret_cast<const char*>(&gray), nullptr), 1);
  ASSERT_EQ(Escape(dc, ENDDOC, 0, nullptr, nullptr), 1);
  DeleteDC(dc);
  const std::string page = Between(DosFileBytes(file), "%%EndPageSetup\n", "vxpage restore\n");
  const std::string want =
      "gsave\n"
      "newpath\n10 10 190 190 vxR\neoclip newpath\n"
      "gsave\nnewpath\n20.5 100.5 moveto\n60.5 20.5 140.5 180.5 180.5 100.5 curveto\n"
      "20.5 100.5 lineto\n1 0 0 setrgbcolor\nfill\ngrestore\n"
      "grestore\n"
      "gsave 0.7 setgray newpath 30 220 100 10 vxR fill grestore\n";
  EXPECT_EQ(page, want);
}

// A face whose file cannot be carried (here an outline face without
// TrueType glyphs) prints in the standard face of its kind; the job stays
// one that Ghostscript reads.
TEST(Job, FacesThatCannotBeCarriedPrintInTheStandardOnes) {
  const std::string dir = DosFolderMake("PSFACES");
  const std::string file = dir + "\\FACES.PS";
  HDC dc = CreateDC("PSCRIPT", "Job Printer", file.c_str(), nullptr);
  ASSERT_NE(dc, 0);
  ASSERT_EQ(StartDoc(dc, "Faces"), 1);
  LOGFONT lf{};
  lf.lfHeight = -40;
  std::strcpy(lf.lfFaceName, "Symbol");
  HFONT symbol = CreateFontIndirect(&lf);
  HGDIOBJ old = SelectObject(dc, symbol);
  TextOut(dc, 10, 10, "abg", 3);
  SelectObject(dc, old);
  DeleteObject(symbol);
  ASSERT_EQ(Escape(dc, ENDDOC, 0, nullptr, nullptr), 1);
  DeleteDC(dc);
  const std::string ps = DosFileBytes(file);
  EXPECT_NE(ps.find("/VXF1 /Symbol vxCp\n"), std::string::npos);
  EXPECT_EQ(ps.find("%%DocumentSuppliedResources"), std::string::npos) << "nothing carried";
  if (spool::Run({"gs", "--version"}, nullptr, 0, nullptr) == 0) {
    EXPECT_EQ(spool::Run({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=nullpage",
                          DosPathToHostString(file.c_str())},
                         nullptr, 0, nullptr),
              0);
  }
}

// A disk that takes no more: the pass-through answers the disk's failure,
// and the end of the document gives the job no name rather than half of it.
TEST(Job, AFullDiskFailsTheJobAndLeavesNoHalfFile) {
  const std::string dir = DosFolderMake("PSFULL");
  for (const char* driver : {"WINGEN", "PSCRIPT"}) {
    const std::string file = dir + "\\FULL.OUT";
    HDC dc = CreateDC(driver, "Raw Printer", file.c_str(), nullptr);
    ASSERT_NE(dc, 0);
    ASSERT_EQ(StartDoc(dc, "Full"), 1);
    // Files of this process may grow to 16 KB from here on.
    signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    small.rlim_cur = 16 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const std::string piece(510, 'x');
    int worst = 510;
    for (int i = 0; i < 80; ++i) worst = std::min(worst, PassThrough(dc, piece));
    const int end = Escape(dc, ENDDOC, 0, nullptr, nullptr);
    setrlimit(RLIMIT_FSIZE, &old);
    DeleteDC(dc);
    if (std::strcmp(driver, "WINGEN") == 0) {
      EXPECT_EQ(worst, SP_OUTOFDISK) << "written as it comes";
    } else {
      EXPECT_EQ(worst, 510) << "kept until the document ends";
    }
    EXPECT_EQ(end, SP_OUTOFDISK) << driver;
    EXPECT_TRUE(DosFolderNames(dir).empty()) << driver;
  }
}

TEST(Job, ADeviceModeFromOutsideThatDoesNotAgreeMakesNoContext) {
  DEVMODE dm = SmallMode();
  dm.dmDriverExtra = 200;
  EXPECT_EQ(CreateDC("PSCRIPT", "Job Printer", "FILE:", &dm), 0);
  dm = SmallMode();
  dm.dmPaperSize = 1234;
  EXPECT_EQ(CreateIC("WINGEN", "Job Printer", "FILE:", &dm), 0);
}

}  // namespace
