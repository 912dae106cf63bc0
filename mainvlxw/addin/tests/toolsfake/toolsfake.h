// A tools manager of the tests: a library with the manager's entries that
// keeps a log of every call, answers as its control block says and makes
// small object records of its own. Tests copy it into their folder as
// Z5WTLS02.DLL and point the program directory there.
#pragma once

#include <z5wtls02.h>

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

struct ToolsFakeObject {
  uint32_t ref = 0;
  std::string made;                       // the create entry
  uint8_t extra[4] = {};
  std::map<uint16_t, uint32_t> values;    // the properties as given
  ObtkRect16 rectangle{}, extent{};
  ObtkPoint16 point{};
  std::string type;                       // property 0xF000
  uint32_t document = 0;                  // property 0xF011
  int classIndex = 0;
};

struct ToolsFakeControl {
  std::vector<std::string> calls;         // "ENTRY args", in call order
  std::set<std::string> refuse;           // entries that answer failure
  uint16_t error = 12;
  int errorReads = 0;
  ObtkHostCallback callback = nullptr;
  void* routines[16] = {};                // what request -22 gave for ids 1 to 15
  std::string identity;                   // session property 3
  uint32_t sessionName = 0, extraSize = 0;
  int16_t width = 1440, height = 720;
  bool clipAvailable = true, linkAvailable = true;
  uint32_t document = 41;
  struct Class {
    std::string name, description;
  };
  std::vector<Class> classes{{"Paintbrush", "Paintbrush Picture"}, {"SoundRec", "Sound"}};
  std::vector<ToolsFakeObject*> objects;  // the live ones
  // Run on every entry call that names an object (the object's pointer
  // as the host gave it).
  std::function<void(const std::string& entry, void* object)> onCall;
};

using ToolsFakeControlFn = ToolsFakeControl* (*)();

// The log lines that begin with the entry's name.
inline std::vector<std::string> FakeCalls(const ToolsFakeControl& c, const std::string& entry) {
  std::vector<std::string> out;
  for (const std::string& line : c.calls)
    if (line.compare(0, entry.size(), entry) == 0 && (line.size() == entry.size() || line[entry.size()] == ' '))
      out.push_back(line);
  return out;
}
