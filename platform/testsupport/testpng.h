// Pictures of the tests that compare a capture with a golden file, as RGB
// bytes (three to a pixel, rows top to bottom, no padding).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

bool ReadPng(const std::string& path, std::vector<uint8_t>* px, int* w, int* h);
bool WritePng(const std::string& path, const std::vector<uint8_t>& px, int w, int h);

// The pixels that differ between two pictures of one size, and the index of
// the first of them (-1 when none does).
struct PixelDiff {
  int count = 0;
  int first = -1;
};
PixelDiff ComparePixels(const std::vector<uint8_t>& got, const std::vector<uint8_t>& want);
