// MessageBeep: silent headless; with a screen it hands a short WAV tone to
// the controls half's sndPlaySound (stood in for here; the window half binds
// it weakly). One test, in order, since the screen is opened once a process.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fixture.h"

// Opening the screen (SDL's dummy video) brings in D-Bus, whose own
// allocations live to the end of the process; they are not ours to free.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

namespace {
struct Played {
  std::vector<BYTE> wav;
  UINT flags;
};
std::vector<Played> g_played;

DWORD Rd32(const BYTE* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<DWORD>(p[3]) << 24; }
WORD Rd16(const BYTE* p) { return static_cast<WORD>(p[0] | p[1] << 8); }
}  // namespace

WINLAYER_API BOOL sndPlaySound(LPCSTR sound, UINT flags) {
  const BYTE* p = reinterpret_cast<const BYTE*>(sound);
  Played pl{{}, flags};
  if (sound && std::memcmp(p, "RIFF", 4) == 0) pl.wav.assign(p, p + 8 + Rd32(p + 4));
  g_played.push_back(pl);
  return TRUE;
}

namespace {

TEST(user_beep, SilentHeadlessAToneWithAScreen) {
  MessageBeep(0);
  MessageBeep(0x0010);
  EXPECT_TRUE(g_played.empty()) << "headless";

  setenv("WINLAYER_HEADLESS", "0", 1);
  setenv("DISPLAY", ":vlx-test", 1);
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  MessageBeep(0);
  ASSERT_EQ(g_played.size(), 1u);
  const Played& p = g_played[0];
  EXPECT_EQ(p.flags, 0x0007u) << "SND_MEMORY | SND_ASYNC | SND_NODEFAULT";
  ASSERT_GE(p.wav.size(), 44u);
  EXPECT_EQ(std::string(p.wav.begin() + 8, p.wav.begin() + 16), "WAVEfmt ");
  EXPECT_EQ(Rd16(&p.wav[20]), 1) << "PCM";
  DWORD rate = Rd32(&p.wav[24]);
  WORD bits = Rd16(&p.wav[34]), channels = Rd16(&p.wav[22]);
  EXPECT_EQ(std::string(p.wav.begin() + 36, p.wav.begin() + 40), "data");
  DWORD data = Rd32(&p.wav[40]);
  EXPECT_EQ(p.wav.size(), 44u + data);
  double seconds = static_cast<double>(data) / (rate * channels * (bits / 8));
  EXPECT_GT(seconds, 0.03);
  EXPECT_LT(seconds, 0.5) << "a short beep";
  // Not silence: the samples swing around the middle.
  int lo = 255, hi = 0;
  for (size_t i = 44; i < p.wav.size(); ++i) {
    lo = std::min<int>(lo, p.wav[i]);
    hi = std::max<int>(hi, p.wav[i]);
  }
  EXPECT_GT(hi - lo, 40);
}

}  // namespace
