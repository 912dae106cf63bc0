// Small services of the display layer: the view words the window layer
// hands over, a file's named charts and the layer's chain of display blocks.
#include <vector>

#include "displayer.h"
#include "fmtstate.h"
#include "openfile.h"
#include "view.h"
#include "viewrec.h"

namespace {

// Display blocks whose lifetime is the format set's: freed together when
// the set ends.
std::vector<void*> g_blockChain;

}  // namespace

void ViewWordsSet(int16_t first, int16_t second) {
  g_currentView.hScrollKept = first;
  g_currentView.vScrollKept = second;
  // The panel's cell line is written again with the new state.
  g_currentView.flags[0] = static_cast<uint8_t>(g_currentView.flags[0] & ~kView1PanelCellLine);
}

void* FileChartList(int file) { return FileGetChartList(static_cast<int16_t>(file)); }

void BlockChainKeep(void* body) {
  if (body) g_blockChain.push_back(body);
}

int BlockChainCount() { return static_cast<int>(g_blockChain.size()); }

void BlockChainFree() {
  for (void* body : g_blockChain) DispBlockFree(body);
  g_blockChain.clear();
}
