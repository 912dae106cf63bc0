// Message boxes answered by injected input; help requests; sound without a
// device; the MMSYSTEM module found by name.
#include <gtest/gtest.h>

#include "fixture.h"

namespace {

struct Case {
  UINT type;
  BYTE key;  // pressed once the box is up (0: Enter)
  int want;
};

// The keys are queued before the box opens; its modal loop reads them.
TEST(MessageBox, ButtonSetsAndDefaults) {
  const Case cases[] = {
      {MB_OK, VK_RETURN, IDOK},
      {MB_OK, VK_ESCAPE, IDOK},
      {MB_OKCANCEL | MB_ICONQUESTION, VK_RETURN, IDOK},
      {MB_OKCANCEL | MB_DEFBUTTON2 | MB_ICONHAND, VK_RETURN, IDCANCEL},
      {MB_OKCANCEL, VK_ESCAPE, IDCANCEL},
      {MB_YESNO | MB_ICONEXCLAMATION, VK_RETURN, IDYES},
      {MB_YESNO | MB_DEFBUTTON2, VK_RETURN, IDNO},
      {MB_YESNOCANCEL | MB_DEFBUTTON3, VK_RETURN, IDCANCEL},
      {MB_YESNOCANCEL, 'N', IDNO},
      {MB_ABORTRETRYIGNORE | MB_ICONASTERISK, 'I', IDIGNORE},
      {MB_ABORTRETRYIGNORE, 'R', IDRETRY},
      {MB_RETRYCANCEL | MB_SYSTEMMODAL, VK_RETURN, IDRETRY},
      {MB_RETRYCANCEL | MB_TASKMODAL, VK_ESCAPE, IDCANCEL},
  };
  HWND owner = TestOwner();
  for (const Case& c : cases) {
    if (c.key >= 'A' && c.key <= 'Z')
      Type(std::string(1, static_cast<char>(c.key + 32)).c_str());
    else
      Press(c.key);
    EXPECT_EQ(MessageBox(owner, "Save the changes?", "Test", c.type), c.want) << c.type << " " << int(c.key);
    EXPECT_TRUE(IsWindowEnabled(owner));
  }
}

TEST(MessageBox, DisablesItsOwnerWhileUp) {
  HWND owner = TestOwner();
  static HWND s_owner;
  s_owner = owner;
  static bool s_disabled;
  s_disabled = false;
  // A timer fires inside the box's loop, sees the owner disabled, answers it.
  SetTimer(0, 0, 1, [](HWND, UINT, UINT id, DWORD) {
    s_disabled = !IsWindowEnabled(s_owner);
    KillTimer(0, id);
    Press(VK_RETURN);
  });
  EXPECT_EQ(MessageBox(owner, "Text", nullptr, MB_OK), IDOK);
  EXPECT_TRUE(s_disabled);
  EXPECT_TRUE(IsWindowEnabled(owner));
}

TEST(Help, RequestsAreRecorded) {
  char file[64];
  UINT cmd = 0;
  DWORD data = 0;
  EXPECT_TRUE(WinHelp(TestOwner(), "vlxw.hlp", HELP_CONTEXT, 901));
  ASSERT_TRUE(CtlLastHelpRequest(file, sizeof file, &cmd, &data));
  EXPECT_STREQ(file, "vlxw.hlp");
  EXPECT_EQ(cmd, HELP_CONTEXT);
  EXPECT_EQ(data, 901u);
  EXPECT_TRUE(WinHelp(TestOwner(), "vlxw.hlp", HELP_QUIT, 0));
  CtlLastHelpRequest(file, sizeof file, &cmd, &data);
  EXPECT_EQ(cmd, HELP_QUIT);
}

TEST(Sound, SilentWhenHeadlessAndFoundByName) {
  EXPECT_FALSE(sndPlaySound("SystemAsterisk", SND_NODEFAULT | SND_ASYNC));
  HINSTANCE mm = LoadLibrary("MMSYSTEM.DLL");
  ASSERT_GE(mm, 32);
  using Play = BOOL (*)(LPCSTR, UINT);
  auto play = reinterpret_cast<Play>(GetProcAddress(mm, "sndPlaySound"));
  ASSERT_NE(play, nullptr);
  EXPECT_FALSE(play("SystemAsterisk", SND_NODEFAULT));
  FreeLibrary(mm);
}

}  // namespace
