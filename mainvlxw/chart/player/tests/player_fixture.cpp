/*
 * Swaps the live operation table for one that writes each call as text to a shared log, and builds
 * the pictures that tests play into it. A LoggedPainter saves the table, clears the log and
 * installs the logging slots; its destructor restores the table but leaves the log readable. Since
 * the log is global, a later painter wipes an earlier one's calls. Picture bytes are collected
 * first, then copied into an engine block, which a graph element finally points to.
 */
#include "player_fixture.h"

#include <cstring>

#include "chartengine.h"

namespace playtest {

std::vector<std::string> g_log;

namespace {

// Kept at file level because the table's slots are lambdas without captures and cannot reach the
// painter that was asked.
bool g_runEntries = false;

std::string Join(const char* name, std::initializer_list<int> args) {
  std::string s = name;
  for (int a : args) s += " " + std::to_string(a);
  return s;
}

int Log(const char* name, std::initializer_list<int> args) {
  g_log.push_back(Join(name, args));
  return 0;
}

DeviceOps LogTable() {
  // Starting from the direct device's table keeps its own function in any slot not replaced below.
  DeviceOps t = GdiDevice;
  t.graphicsSave = [] {
    Log("save", {});
    // Logged and still carried out, so the graphics state really is saved and restored around the
    // logged calls.
    return GdiDevice.graphicsSave();
  };
  t.graphicsRestore = [] {
    Log("restore", {});
    return GdiDevice.graphicsRestore();
  };
  t.chartOp = [](int16_t x, int16_t y, int16_t z, int16_t s, int16_t n) {
    Log("marker", {x, y, z, s, n});
    // The marker is logged first, so its line precedes the calls that the entry itself makes.
    if (g_runEntries) MarkerEntry(x, y, z, s, n);
    return 0;
  };
  t.rectangle = [](int16_t a, int16_t b, int16_t c, int16_t d, int16_t f) { return Log("box", {a, b, c, d, f}); };
  t.arrowhead = [](int16_t s, int16_t a, int16_t b, int16_t c, int16_t d) { return Log("arrow", {s, a, b, c, d}); };
  t.rectMap = [](int16_t a, int16_t b, int16_t c, int16_t d, int16_t f) { return Log("map", {a, b, c, d, f}); };
  t.curveTo = [](int16_t a, int16_t b, int16_t c, int16_t d, int16_t e, int16_t f) {
    return Log("curve", {a, b, c, d, e, f});
  };
  t.text = [](int16_t font, int16_t x, int16_t y, int16_t colour, int16_t just, int16_t valign, int16_t, int16_t,
              int16_t, char* text) {
    g_log.push_back(Join("text", {font, x, y, colour, just, valign}) + " " + text);
    return 0;
  };
  t.pathNew = [] { return Log("begin", {}); };
  t.pathPaint = [](int16_t f) { return Log("end", {f}); };
  t.pathClose = [] { return Log("close", {}); };
  t.moveTo = [](int16_t x, int16_t y) { return Log("move", {x, y}); };
  t.lineTo = [](int16_t x, int16_t y) { return Log("line", {x, y}); };
  t.setBackground = [](int16_t c) { return Log("background", {c}); };
  t.setFill = [](int16_t c) { return Log("fill", {c}); };
  t.setPattern = [](int16_t c) { return Log("pattern", {c}); };
  t.setLine = [](int16_t c) { return Log("lineColour", {c}); };
  t.setLineStyle = [](int16_t c) { return Log("lineStyle", {c}); };
  t.setLineWidth = [](int16_t c) { return Log("lineWidth", {c}); };
  t.axisSet = [](int16_t a, int16_t b, int16_t c, int16_t d, int16_t) { return Log("direction", {a, b, c, d}); };
  t.drawOp = [](int16_t a, int16_t b, int16_t c, int16_t d, int16_t e, int16_t f) {
    Log("frame", {a, b, c, d, e, f});
    if (g_runEntries) DesignerFrameEntry(a, b, c, d, e, f);
    return 0;
  };
  return t;
}

}  // namespace

LoggedPainter::LoggedPainter(bool runEntries) : saved_(Ops()) {
  g_log.clear();
  g_runEntries = runEntries;
  Ops() = LogTable();
}

LoggedPainter::~LoggedPainter() { Ops() = saved_; }

std::string LoggedPainter::Text() const {
  std::string s;
  for (const std::string& c : g_log) s += c + "\n";
  return s;
}

Bytes& Bytes::op(uint8_t code, std::initializer_list<uint16_t> words, uint8_t extra) {
  u8(uint8_t(code | kPicWithData));
  // The low bits hold the data length in bytes: four words give 8.
  u8(uint8_t(kPicActs | extra | (words.size() * 2)));
  for (uint16_t w : words) u16(w);
  return *this;
}

uint8_t* PictureBlock(const Bytes& bytes) {
  uint8_t* block = ChartBlockAlloc(uint32_t(bytes.b.size()), 0);
  // An empty vector may return a null data pointer, which memcpy must not be given.
  if (!bytes.b.empty()) std::memcpy(block, bytes.b.data(), bytes.b.size());
  return block;
}

GraphElement GraphOf(uint8_t* picture) {
  GraphElement g{};
  g.size = kGraphElementSize;
  g.kind = kGraphElementKind;
  g.deviceWidth = 4096;
  g.deviceHeight = 4096;
  g.aspectNum = 256;
  g.aspectDen = 256;
  // Only the pointer is stored, so the block must outlive the element and stays the caller's to
  // release.
  g.picture = picture;
  g.pictureBuilt = 1;
  return g;
}

}  // namespace playtest
