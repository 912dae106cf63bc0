// What the test doubles of the add-in host and the file layer answer, as the
// lookup and position tests set it.
#pragma once

#include <string>
#include <vector>

struct AddinRecord;

struct LookupDoubles {
  // AddinFindByName: this record for this file name (no regard to case).
  std::string addinFile;
  AddinRecord* addin = nullptr;
  // AddinCommandFind: the command names the host knows.
  std::vector<std::string> commands;
  // PathParse completes names to these texts; FileFindByPath finds the open
  // files' paths, PathExists the paths on disk.
  std::vector<std::string> openPaths;
  std::vector<std::string> diskPaths;
  // The last path PathParse made.
  std::string lastParsed;
};
LookupDoubles& Doubles();
