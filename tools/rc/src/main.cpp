// vlxrc: the build's resource compiler.
//   vlxrc ri [--compress] -o OUT.RI SOURCE.txt...
//   vlxrc rc -o OUT.cpp [-d DEPFILE] SCRIPT.rc
// Errors go to stderr as "file:line: error: message"; the exit code is 1 and
// no output is left behind, so a failed build never ships a stale file.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "cmdtree.h"
#include "ritext.h"
#include "script.h"

namespace {

// Exit code 2 marks a wrong command line, apart from the 1 that a compile error gives.
int Usage() {
  std::cerr << "usage: vlxrc ri [--compress] -o OUT.RI SOURCE.txt...\n"
               "       vlxrc rc -o OUT.cpp [-d DEPFILE] SCRIPT.rc\n"
               "       vlxrc tree [--counts] -o OUT.cpp SOURCE.tree\n";
  return 2;
}

// Writes through a temporary name and renames, so readers never see half a file.
void WriteAtomically(const std::string& path, const std::string& bytes) {
  // The temporary file sits beside the target, so the rename stays within one directory.
  const std::string tmp = path + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) vlxrc::Fail(vlxrc::SourcePos{path, 0}, "cannot write the output");
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) vlxrc::Fail(vlxrc::SourcePos{path, 0}, "cannot write the output");
  }
  // The inner block ends before this point so that the stream is flushed and closed; renaming
  // earlier could publish a short file, and Windows refuses to rename an open one.
  std::error_code ec;
  std::filesystem::rename(tmp, path, ec);
  if (ec) {
    // Reusing ec drops the result of the removal; the caller only hears that the output could not
    // be written.
    std::filesystem::remove(tmp, ec);
    vlxrc::Fail(vlxrc::SourcePos{path, 0}, "cannot write the output");
  }
}

std::string DepEscape(const std::string& p) {
  std::string out;
  for (char c : p) {
    if (c == ' ' || c == '#' || c == '\\') out += '\\';
    if (c == '$') out += '$';
    out += c;
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const std::string mode = argv[1];
  std::string output, depfile;
  bool compress = false, counts = false;
  std::vector<std::string> inputs;
  for (int a = 2; a < argc; ++a) {
    const std::string arg = argv[a];
    // As the last word, -o or -d has no value and falls through to the leading dash test, which
    // prints the usage.
    if (arg == "-o" && a + 1 < argc) output = argv[++a];
    else if (arg == "-d" && a + 1 < argc) depfile = argv[++a];
    else if (arg == "--compress") compress = true;
    else if (arg == "--counts") counts = true;
    else if (!arg.empty() && arg[0] == '-') return Usage();
    else inputs.push_back(arg);
  }
  if (output.empty() || inputs.empty()) return Usage();
  try {
    if (mode == "ri") {
      // One map collects all sources, so a text number must be unique across them, not just within
      // its file.
      vlxrc::RiTexts texts;
      for (const auto& in : inputs) vlxrc::ReadRiSource(in, texts);
      const std::vector<uint8_t> file = vlxrc::BuildRiFile(texts, compress);
      WriteAtomically(output, std::string(file.begin(), file.end()));
    } else if (mode == "rc") {
      if (inputs.size() != 1) return Usage();
      std::vector<std::string> readFiles;
      const std::vector<uint8_t> blob = vlxrc::CompileScriptFile(inputs[0], readFiles);
      WriteAtomically(output, vlxrc::BlobToCpp(blob));
      // Comes after the output is in place; if this write fails, the handler below removes the
      // output as well.
      if (!depfile.empty()) {
        std::string dep = DepEscape(output) + ":";
        for (const auto& f : readFiles) dep += " \\\n  " + DepEscape(f);
        dep += "\n";
        WriteAtomically(depfile, dep);
      }
    } else if (mode == "tree") {
      if (inputs.size() != 1) return Usage();
      const std::string text = vlxrc::ReadFileOrFail(inputs[0], vlxrc::SourcePos{inputs[0], 0});
      const vlxrc::CmdTree tree = vlxrc::CompileCmdTree(text, inputs[0]);
      WriteAtomically(output, vlxrc::CmdTreeToCpp(tree));
      if (counts) std::cout << vlxrc::CmdTreeCounts(tree);
    } else {
      return Usage();
    }
  } catch (const vlxrc::CompileError& e) {
    std::cerr << e.what() << "\n";
    std::error_code ec;
    // Runs even when the failure came before any write, so an output from an earlier run goes too
    // and cannot pass for up to date.
    std::filesystem::remove(output, ec);
    return 1;
  }
  return 0;
}
