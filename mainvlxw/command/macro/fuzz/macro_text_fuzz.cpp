// Any macro text through the keyword reader and the argument scanner: the
// text is read as an input source until the run ends, and its braced
// elements are scanned for every kind of keyword. Each element runs or
// fails with a message; nothing reads or writes outside the text.
#include <win/dos.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "arith.h"
#include "cellstore.h"
#include "command.h"
#include "macro.h"
#include "namedict.h"
#include "pool.h"
#include "ritext.h"
#include "undo.h"
#include "valstack.h"

namespace {

std::string g_text;
bool g_given = false;

const char* Text(uint16_t operation) {
  if (operation == kSourceTextNext) g_given = true;
  return g_given ? nullptr : g_text.c_str();
}

bool Ready() {
  static const bool ready = [] {
    setenv("WINLAYER_PROGRAM_DIR", VLX_BIN_DIR, 0);
    char dos[260];
    if (DosPathFromHost(std::getenv("WINLAYER_PROGRAM_DIR"), dos, sizeof dos) == 0) TextFileProgramDirSet(dos);
    return LoadMainTextFile("Z5WTXT1.RI") == 0 && MemoryInit() == 0 && UndoInit() == 0 && (CellStoreInit(), true) &&
           ArithModeSelect(0) == 0 && ValueStackInit() == 0 && NameDictInit() == 0 && MacroKeywordsLoad() == 0;
  }();
  return ready;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!Ready()) return 0;
  g_text.assign(reinterpret_cast<const char*>(data), size < 4096 ? size : 4096);
  g_text.resize(std::strlen(g_text.c_str()));
  // The scanner alone, for a key name, a command of each argument shape
  // and a subroutine call.
  for (int index : {0, 79, 96, 118, 315, 440, -1}) {
    MacroArgArea area{};
    char buffer[kMacroArgBuffer];
    area.buffer = buffer;
    area.size = sizeof buffer;
    MacroScan scan{g_text.c_str(), 0, static_cast<uint16_t>(g_text.size())};
    const int limits = index >= 0 ? kMacroKeywords[index].limits : 255;
    const int maximum = limits == 255 ? kMacroArgsMax : (limits & 15);
    if (MacroArgsParse(&scan, 0, maximum, index, &area) == 0) MacroArgsRelease(&area);
    VsDropMany(VsDepth());
  }
  // The reader over the whole text.
  g_given = false;
  const MacroInputSource source{Text, nullptr, nullptr, nullptr};
  MacroSourceInstall(&source);
  for (int n = 0; n < 4000 && MacroRunning(); ++n) MacroKeyFetch(0);
  MacroRunStateReset();
  VsDropMany(VsDepth());
  CellStoreClearAll();
  CellStoreInit();
  return 0;
}
