// Keystroke to paint in the started program: a character typed into the
// worksheet window opens the edit line and the contents line paints it,
// while a chain of 100,000 formulas (each the one before plus 1) is being
// recalculated in time slices. Each round changes the chain's head, asks
// for the recalculation and types the key at once, so that the key competes
// with the recalculation's slices; the time is from the key's arrival to the
// contents line painted with it. The entry is abandoned and the
// recalculation finished between rounds.
#include <benchmark/benchmark.h>

#include <win/user.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>

#include "cellstore.h"
#include "editline.h"
#include "formula.h"
#include "panel.h"
#include "recalc.h"
#include "runloop.h"
#include "shell.h"
#include "view_fixture.h"

namespace {

// The Windows layer runs headless, with the program's files beside the
// build and a home folder and desktop of the benchmark's own.
__attribute__((constructor(101))) void Environment() {
  setenv("WINLAYER_HEADLESS", "1", 0);
  setenv("WINLAYER_PROGRAM_DIR", VLX_BIN_DIR, 0);
  setenv("WINLAYER_HOME", VLX_BENCH_TMP, 0);
  setenv("WINLAYER_DESKTOP", "entry_bench", 0);
}

constexpr int kChain = 100000;

CellAddr ChainCell(int k) { return MakeCellAddr(static_cast<unsigned>(k / 8192), 0, static_cast<unsigned>(k % 8192)); }

std::string Name(CellAddr a) {
  const unsigned c = CellAddrColumn(a);
  std::string s;
  if (c >= 26) s += static_cast<char>('A' + c / 26 - 1);
  s += static_cast<char>('A' + c % 26);
  return s + std::to_string(CellAddrRow(a) + 1);
}

void Number(CellAddr a, long double v) {
  void* body = CellBodyAlloc(CellAddrSheet(a), 10, kCellNumber);
  std::memcpy(body, &v, 10);
  CellSlotInsert(a, CellSlotFromBody(body));
  CellNoteChanged(a);
}

bool Formula(CellAddr a, const std::string& text) {
  uint8_t code[1100];
  uint16_t read = 0, length = 0;
  if (FormulaCompile(text.c_str(), a, code, &read, &length, 0) != 0) return false;
  auto* h = static_cast<FormulaCellHeader*>(
      CellBodyAlloc(CellAddrSheet(a), static_cast<uint16_t>(sizeof(FormulaCellHeader) + length), kCellFormula));
  if (h == nullptr) return false;
  std::memset(h, 0, sizeof *h);
  std::memcpy(h + 1, code, length);
  h->codeLengthState = length;
  h->addr = a;
  h->flags = kFormulaNeedsEval;
  FormulaResultSetSpecial(h->result, kResultKindNone);
  if (CellSlotInsert(a, CellSlotFromBody(h)) != 0) return false;
  FormulaChainAppend(h);
  return true;
}

void Settle() {
  for (int i = 0; i < 60 && YieldLoop(0, 1) != 0; ++i) {
  }
}

bool ContentsPainted(const char* text) {
  const HWND w = PanelContentsWindow();
  if (w == 0 || EditLineWord() == 0 || GetUpdateRect(w, nullptr, FALSE)) return false;
  char shown[32] = {};
  GetWindowText(w, shown, sizeof shown);
  return std::strcmp(shown, text) == 0;
}

void KeystrokeToPaint(benchmark::State& state) {
  ViewProgramStart();
  ViewTestFile();
  Settle();
  Number(ChainCell(0), 1);
  for (int k = 1; k < kChain; ++k) {
    if (!Formula(ChainCell(k), "+" + Name(ChainCell(k - 1)) + "+1")) {
      state.SkipWithError("the chain could not be built");
      ViewProgramEnd();
      return;
    }
  }
  const HWND sheet = static_cast<HWND>(SendMessage(g_frameHandles.mdiClient, WM_MDIGETACTIVE, 0, 0));
  SetActiveWindow(g_frameHandles.frame);
  SetFocus(sheet);
  long double head = 1;
  int64_t missed = 0, underWay = 0;
  auto recalculating = [] { return g_recalc.pending || g_recalc.resume != nullptr || g_recalc.passInProgress; };
  // One whole recalculation of the chain, for the counters.
  Number(ChainCell(0), ++head);
  const auto start = std::chrono::steady_clock::now();
  RecalcNow(1);
  const double chainMs =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  for (auto _ : state) {
    state.PauseTiming();
    Number(ChainCell(0), ++head);
    RecalcTaskRequest();
    state.ResumeTiming();
    UserInjectChar('7');
    int rounds = 0;
    while (!ContentsPainted("7") && rounds++ < 10000) YieldLoop(0, 1);
    state.PauseTiming();
    if (rounds >= 10000) ++missed;
    if (recalculating()) ++underWay;
    UserInjectKey(VK_ESCAPE, TRUE);
    UserInjectKey(VK_ESCAPE, FALSE);
    for (int i = 0; i < 100000 && (EditLineWord() != 0 || recalculating()); ++i) YieldLoop(0, 1);
    state.ResumeTiming();
  }
  state.counters["missed"] = static_cast<double>(missed);
  // Rounds whose key was painted while the recalculation was still under
  // way, and the time of one whole recalculation of the chain.
  state.counters["underWay"] = static_cast<double>(underWay);
  state.counters["chainMs"] = chainMs;
  ViewProgramEnd();
}

BENCHMARK(KeystrokeToPaint)->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace
