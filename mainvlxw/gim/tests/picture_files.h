// Small picture files the started-program tests show: a PIC graph file and
// a CGM metafile, written into a folder of the test's own.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>
#include <win/dos.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace picture_files {

using Bytes = std::vector<uint8_t>;

// A PIC file: a filled triangle in colour 12 (red) and its outline and a
// cross in colour 9 (blue), on a 1000 x 1000 picture.
inline Bytes PicFile() {
  std::vector<uint8_t> n;
  auto nib = [&](int v) { n.push_back(uint8_t(v & 15)); };
  auto byte = [&](int v) { nib(v >> 4), nib(v); };
  auto word = [&](int v) { byte(v >> 8), byte(v); };
  nib(11), nib(12);
  nib(3), nib(0), byte(2), word(100), word(100), word(900), word(100), word(500), word(900);
  nib(11), nib(9);
  nib(0), word(100), word(500), nib(2), word(900), word(500);
  nib(0), word(500), word(100), nib(2), word(500), word(900);
  // "PIC" in colour 0 (black) at the triangle's foot, centred.
  nib(11), nib(0), nib(0), word(500), word(30);
  nib(8);
  if (n.size() & 1) nib(0);
  byte(0x01);
  for (char c : std::string("PIC")) byte(c);
  byte(0);
  nib(6);
  Bytes out = {0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x08, 0x00, 0x44, 0x00, 0x00, 0x00, 0x00, 0x03, 0xE8, 0x03, 0xE8};
  if (n.size() & 1) n.push_back(6);
  for (size_t i = 0; i < n.size(); i += 2) out.push_back(uint8_t((n[i] << 4) | n[i + 1]));
  return out;
}

// A CGM metafile: a green filled polygon with a visible edge, a yellow
// filled circle and a blue polyline, on a VDC extent of 1000 x 1000.
inline Bytes CgmFile() {
  Bytes b;
  auto word = [&](int w) { b.push_back(uint8_t(w >> 8)), b.push_back(uint8_t(w)); };
  auto el = [&](int cls, int id, std::vector<int> words) {
    word((cls << 12) | (id << 5) | int(words.size() * 2));
    for (int w : words) word(w);
  };
  auto elBytes = [&](int cls, int id, Bytes params) {
    word((cls << 12) | (id << 5) | int(params.size()));
    b.insert(b.end(), params.begin(), params.end());
    if (params.size() & 1) b.push_back(0);
  };
  elBytes(0, 1, {1, 'M'});
  elBytes(0, 3, {1, 'P'});
  el(2, 2, {1});                       // direct colours
  el(2, 6, {0, 0, 1000, 1000});
  el(0, 4, {});
  el(5, 22, {1});                      // solid
  elBytes(5, 23, {0, 80, 0});          // green fill
  elBytes(5, 29, {0, 0, 0});           // black edge
  el(5, 30, {1});
  el(4, 7, {100, 100, 450, 100, 450, 450, 100, 450});
  elBytes(5, 23, {100, 100, 0});       // yellow
  el(4, 12, {700, 700, 200});
  elBytes(5, 4, {0, 0, 100});          // blue line
  el(4, 1, {100, 900, 500, 550, 900, 900});
  el(5, 15, {60});                     // character height
  el(5, 18, {2, 4});                   // centred on its base line
  elBytes(5, 14, {0, 0, 0});           // black text
  elBytes(4, 4, {0x02, 0x8A, 0x00, 0x1E, 0x00, 0x01, 3, 'C', 'G', 'M'});
  el(0, 5, {});
  el(0, 2, {});
  return b;
}

inline std::string WritePicture(const char* name, const Bytes& bytes) {
  const auto dir = std::filesystem::temp_directory_path() / ("pf" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string host = (dir / name).string();
  std::ofstream(host, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  char dos[260] = "";
  EXPECT_EQ(DosPathFromHost(host.c_str(), dos, sizeof dos), 0) << host;
  return dos;
}

}  // namespace picture_files
