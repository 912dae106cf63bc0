// The command tree source: a small line language that describes the nodes
// of the command engine's tree image, compiled into the image's bytes, its
// table of named nodes and the list of routines the image's routine fields
// index. The language is in ../README.md, section 5.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace vlxrc {

constexpr int kTreeKinds = 17;
constexpr int kTreeNamed = 154;

struct CmdTree {
  std::vector<uint8_t> bytes;           // from the magic word to the last node
  std::vector<uint16_t> named;          // kTreeNamed offsets
  std::vector<std::string> routines;    // in index order
  std::map<std::string, uint16_t> nodes;
  int counts[kTreeKinds] = {};
};

// Compiles tree source text; throws CompileError naming file and line.
CmdTree CompileCmdTree(const std::string& text, const std::string& file);
// The C++ source that defines CmdTreeBuiltIn() over the image.
std::string CmdTreeToCpp(const CmdTree& tree);
// One line per kind: our count beside the finished product tree's.
std::string CmdTreeCounts(const CmdTree& tree);

}  // namespace vlxrc
