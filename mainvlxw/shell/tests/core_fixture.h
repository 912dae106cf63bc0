// Helpers of the core services' tests: resource text files built in memory,
// and a recorder of what the error service asks the dialog layer to show.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "error.h"
#include "ritext.h"

namespace coretest {

// Builds a resource text file: texts by number, plain or compressed with a
// decoding tree made from the texts' bytes. `absentPages` lists pages written
// with size 0 even when they hold texts.
std::vector<uint8_t> BuildRi(const std::map<int, std::string>& texts, bool compress = false,
                             const std::vector<int>& absentPages = {});

// A byte source over a buffer.
struct MemSource {
  const std::vector<uint8_t>* bytes;
  size_t at = 0;
  RiSource source();
};

// Loads bytes into a table of their own; answers the status.
int LoadRi(const std::vector<uint8_t>& bytes, TextTable** out);
// Loads bytes as the current table.
int LoadRiCurrent(const std::vector<uint8_t>& bytes);

// Records every show request of the error service.
struct ShownError {
  uint16_t templateId;
  std::string text;
  bool helpButton;
  uint16_t helpTopic;
  uint16_t message;
};
extern std::vector<ShownError> g_shown;
extern int g_showAnswer;   // what the recorder answers (-1: dialog cannot be made)
void InstallRecorder();
void RemoveRecorder();

// Writes a file under the test's temporary folder; answers its host path.
// The test's own home folder (drive C:).
std::string HomeDir();
std::string WriteTempFile(const std::string& name, const std::string& bytes);
// An 8.3 file name of the running test with the extension, so that tests run
// side by side never share a file (tests of one executable share C:).
std::string TestFileName(const char* ext);
// Writes the settings file of the running test and makes it the settings
// file (C:\name); answers the host path.
std::string UseSettingsFile(const std::string& bytes);

}  // namespace coretest
