// The icon palette made with the frame's menus: when the icon-bar manager
// comes up enabled and has no palette, the frame is asked to make one with
// the manager's flag set around it; the flag goes once the palette exists.
#include <string>
#include <utility>
#include <vector>

#include "view_fixture.h"
#include "wincontext.h"

// The icon-bar manager as the test wants it.
namespace {
int g_managerUp = 0, g_enabled = 0, g_paletteMade = 0;
HWND g_palette = 0;
std::vector<std::pair<uint16_t, int>> g_flags;
}  // namespace
HWND IconBarManagerWindow() { return 0; }
int IconBarsInit() { return g_managerUp; }
int IconBarManagerEnabled() { return g_enabled; }
HWND IconPaletteWindow() { return g_palette; }
void IconBarManagerFlagSet(uint16_t bits, int on) {
  g_flags.emplace_back(bits, on);
  // The frame's message makes the palette while the flag is set.
  if (on && g_paletteMade) g_palette = HWND(0x77);
}

namespace {

struct Case {
  const char* name;
  int managerUp, enabled, paletteMade;
  std::vector<std::pair<uint16_t, int>> flags;
};

class IconPalette : public ::testing::TestWithParam<Case> {};

TEST_P(IconPalette, TheFrameIsAskedForAPaletteOnlyWhenTheManagerHasNone) {
  const Case& c = GetParam();
  g_managerUp = c.managerUp;
  g_enabled = c.enabled;
  g_paletteMade = c.paletteMade;
  g_palette = 0;
  g_flags.clear();
  ViewProgramStart();
  EXPECT_EQ(g_flags, c.flags);
  ViewProgramEnd();
}

INSTANTIATE_TEST_SUITE_P(
    Manager, IconPalette,
    ::testing::Values(Case{"NoManager", 0, 1, 1, {}}, Case{"ManagerOff", 1, 0, 1, {}},
                      Case{"PaletteNotMade", 1, 1, 0, {{8, 1}}}, Case{"PaletteMade", 1, 1, 1, {{8, 1}, {8, 0}}}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
