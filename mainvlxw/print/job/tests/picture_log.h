// What the picture-file tests share: a device table that logs every call as
// a line of text instead of drawing, and picture files written from bytes
// into a folder of the test run.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <win/dos.h>

#include "devops.h"

namespace picturetest {

inline std::vector<std::string>& Log() {
  static std::vector<std::string> log;
  return log;
}

inline void Put(std::string name, std::initializer_list<int> args) {
  for (int a : args) name += " " + std::to_string(a);
  Log().push_back(name);
}

// While it lives, the table in place logs instead of drawing.
class LoggingDevice {
 public:
  LoggingDevice() : saved_(Ops()) {
    Log().clear();
    DeviceOps& o = Ops();
    o.graphicsSave = [] { return Put("save", {}), 0; };
    o.graphicsRestore = [] { return Put("restore", {}), 0; };
    o.translate = [](int16_t x, int16_t y) { return Put("translate", {x, y}), 0; };
    o.scale = [](int16_t a, int16_t b, int16_t c, int16_t d) { return Put("scale", {a, b, c, d}), 0; };
    o.concat = [](const int32_t m[6]) { return Put("concat", {m[0], m[1], m[2], m[3], m[4], m[5]}), 0; };
    o.chartOp = [](int16_t a, int16_t b, int16_t c, int16_t d, int16_t e) {
      return Put("marker", {a, b, c, d, e}), 0;
    };
    o.rectangle = [](int16_t a, int16_t b, int16_t c, int16_t d, int16_t f) {
      return Put("rect", {a, b, c, d, f}), 0;
    };
    o.curveTo = [](int16_t a, int16_t b, int16_t c, int16_t d, int16_t e, int16_t f) {
      return Put("curve", {a, b, c, d, e, f}), 0;
    };
    o.text = [](int16_t font, int16_t x, int16_t y, int16_t colour, int16_t just, int16_t valign, int16_t width,
                int16_t, int16_t, char* text) {
      Put("text", {font, x, y, colour, just, valign, width});
      Log().back() += std::string(" '") + text + "'";
      return 0;
    };
    o.pathNew = [] { return Put("path", {}), 0; };
    o.pathPaint = [](int16_t f) { return Put("paint", {f}), 0; };
    o.pathClose = [] { return Put("close", {}), 0; };
    o.moveTo = [](int16_t x, int16_t y) { return Put("move", {x, y}), 0; };
    o.lineTo = [](int16_t x, int16_t y) { return Put("line", {x, y}), 0; };
    o.setBackground = [](int16_t c) { return Put("background", {c}), 0; };
    o.setFill = [](int16_t c) { return Put("fill", {c}), 0; };
    o.setPattern = [](int16_t c) { return Put("pattern", {c}), 0; };
    o.setLine = [](int16_t c) { return Put("lineColour", {c}), 0; };
    o.setLineStyle = [](int16_t c) { return Put("lineStyle", {c}), 0; };
    o.setLineWidth = [](int16_t c) { return Put("lineWidth", {c}), 0; };
    o.axisSet = [](int16_t a, int16_t b, int16_t c, int16_t d, int16_t e) {
      return Put("textTransform", {a, b, c, d, e}), 0;
    };
    o.axisDefault = [](int16_t a) { return Put("textAngle", {a}), 0; };
  }
  ~LoggingDevice() { Ops() = saved_; }
  LoggingDevice(const LoggingDevice&) = delete;
  LoggingDevice& operator=(const LoggingDevice&) = delete;

 private:
  DeviceOps saved_;
};

// The calls logged whose text starts with one of the names.
inline std::vector<std::string> Calls(std::initializer_list<const char*> names) {
  std::vector<std::string> out;
  for (const std::string& line : Log())
    for (const char* n : names) {
      const std::string name(n);
      if (line == name || line.rfind(name + " ", 0) == 0) {
        out.push_back(line);
        break;
      }
    }
  return out;
}

// The folders of this test run, removed when the run ends.
struct TempFolders {
  std::vector<std::filesystem::path> made;
  ~TempFolders() {
    std::error_code ignored;
    for (const auto& d : made) std::filesystem::remove_all(d, ignored);
  }
};

inline std::string HostPath(const char* folder, const char* name) {
  static TempFolders folders;
  auto dir = std::filesystem::temp_directory_path() / (std::string(folder) + std::to_string(::getpid()));
  if (std::filesystem::create_directories(dir)) folders.made.push_back(dir);
  return (dir / name).string();
}

// The DOS name of a file in a folder of this test run (names as DOS keeps
// them: upper case, 8.3).
inline std::string TempPath(const char* folder, const char* name) {
  char dos[260] = "";
  if (DosPathFromHost(HostPath(folder, name).c_str(), dos, sizeof dos) != 0) return "";
  return dos;
}

// Writes the bytes and answers the file's DOS name.
inline std::string WriteFile(const char* folder, const char* name, const std::vector<uint8_t>& bytes) {
  {
    std::ofstream out(HostPath(folder, name), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  return TempPath(folder, name);
}

}  // namespace picturetest
