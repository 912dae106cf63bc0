// The recorder's tests run in the started program (texts loaded, the dialog
// heap, the engine's state words), each from an empty Transcript.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "recorder.h"

class RecorderTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  void SetUp() override;
  void TearDown() override;
  // A message text (the keyword and choice texts are plain ASCII).
  static std::string T(uint16_t id);
  // The name of key-name keyword `index` as the recorder writes it.
  static std::string Key(int index);
  static std::string Text() { return TranscriptText(); }
  static TranscriptRecord& Rec() { return *TranscriptRecordGet(); }
  // Fills the Transcript with `lines` recorded lines of `width` characters.
  static void Fill(int lines, int width);
};

// The messages the error service was asked to show (and answered at once).
std::vector<uint16_t>& Shown();

// Runs the program's tasks and messages until nothing is left.
void Settle();
