// The file dialogs: names typed and chosen, filters, the hook's
// "commdlg_FileNameOK" refusal, program templates, multiple selection, the
// "too small" rule and the extended errors.
#include <gtest/gtest.h>
#include <unistd.h>

#include <win/win.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

struct Env {
  Env() {
    // A modal loop that nothing answers must fail the test, not hang it.
    alarm(120);
  }
} g_env;

void Press(BYTE vk) {
  UserInjectKey(vk, TRUE);
  UserInjectKey(vk, FALSE);
}
void Type(const char* s) {
  for (; *s; ++s) UserInjectChar(static_cast<BYTE>(*s));
}

// A folder of its own on drive C: with a few files.
std::string MakeFolder(const char* name) {
  std::string dir = std::string("C:\\") + name;
  DosMakeDirectory(dir.c_str());
  for (const char* f : {"REPORT.WK4", "BUDGET.WK4", "NOTES.TXT"}) {
    WORD h = 0;
    std::string p = dir + "\\" + f;
    if (DosCreateFile(p.c_str(), 0, &h) == 0) DosCloseFile(h);
  }
  return dir;
}

const char kFilter[] = "Worksheets (*.wk4)\0*.wk4\0Text (*.txt)\0*.txt\0All files (*.*)\0*.*\0";

OPENFILENAME Record(char* file, DWORD size, const std::string& dir) {
  OPENFILENAME o{};
  o.lStructSize = sizeof o;
  o.lpstrFilter = kFilter;
  o.nFilterIndex = 1;
  o.lpstrFile = file;
  o.nMaxFile = size;
  o.lpstrInitialDir = dir.c_str();
  o.Flags = OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
  return o;
}

int g_okSeen = 0;
int g_refuse = 0;
std::vector<std::string> g_listed;
UINT g_fileOk = 0;
UINT Hook(HWND dlg, UINT m, WPARAM, LPARAM lp) {
  if (m == WM_INITDIALOG) {
    // What the dialog lists for the first filter.
    HWND lb = GetDlgItem(dlg, lst1);
    g_listed.clear();
    for (LRESULT i = 0; i < SendMessage(lb, LB_GETCOUNT, 0, 0); ++i) {
      char t[64];
      SendMessage(lb, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(t));
      g_listed.push_back(t);
    }
    EXPECT_NE(GetDlgItem(dlg, cmb1), 0);
    EXPECT_NE(GetDlgItem(dlg, cmb2), 0);
    EXPECT_NE(GetDlgItem(dlg, lst2), 0);
    EXPECT_EQ(reinterpret_cast<OPENFILENAME*>(lp)->lCustData, 77);
    return TRUE;
  }
  if (m == g_fileOk) {
    ++g_okSeen;
    auto* o = reinterpret_cast<OPENFILENAME*>(lp);
    EXPECT_NE(std::strstr(o->lpstrFile, "REPORT.WK4"), nullptr);
    if (g_refuse > 0) {
      --g_refuse;
      Press(VK_RETURN);  // asked again: the second time it is taken
      return 1;
    }
  }
  return 0;
}

TEST(FileDialog, HookSeesFileNameOkAndMayRefuse) {
  std::string dir = MakeFolder("HOOKT");
  char file[128] = "";
  OPENFILENAME o = Record(file, sizeof file, dir);
  o.Flags |= OFN_ENABLEHOOK | OFN_FILEMUSTEXIST;
  o.lpfnHook = Hook;
  o.lCustData = 77;
  g_fileOk = RegisterWindowMessage("commdlg_FileNameOK");
  g_okSeen = 0;
  g_refuse = 1;
  SetTimer(0, 0, 1, [](HWND, UINT, UINT id, DWORD) {
    KillTimer(0, id);
    Type("report.wk4");
    Press(VK_RETURN);
  });
  // The edit starts with the pattern selected: typing replaces it.
  ASSERT_TRUE(GetOpenFileName(&o));
  EXPECT_EQ(g_okSeen, 2);
  EXPECT_EQ(std::string(file), dir + "\\REPORT.WK4");
  EXPECT_EQ(o.nFileOffset, dir.size() + 1);
  EXPECT_EQ(o.nFileExtension, dir.size() + 8);
  EXPECT_EQ(g_listed, (std::vector<std::string>{"budget.wk4", "report.wk4"}));
  EXPECT_EQ(CommDlgExtendedError(), 0u);
}

TEST(FileDialog, CancelAndErrors) {
  std::string dir = MakeFolder("ERRT");
  char file[128] = "";
  OPENFILENAME o = Record(file, sizeof file, dir);
  Press(VK_ESCAPE);
  EXPECT_FALSE(GetOpenFileName(&o));
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  o.lStructSize = 10;
  EXPECT_FALSE(GetOpenFileName(&o));
  EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(CDERR_STRUCTSIZE));
  o.lStructSize = sizeof o;
  o.Flags |= OFN_ENABLEHOOK;
  o.lpfnHook = nullptr;
  EXPECT_FALSE(GetOpenFileName(&o));
  EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(CDERR_NOHOOK));
  o.Flags = OFN_ENABLETEMPLATE;
  o.lpTemplateName = MAKEINTRESOURCE(9999);
  EXPECT_FALSE(GetOpenFileName(&o));
  EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(CDERR_FINDRESFAILURE));
}

TEST(FileDialog, BufferTooSmall) {
  std::string dir = MakeFolder("SMALLT");
  char file[8] = "";
  OPENFILENAME o = Record(file, sizeof file, dir);
  Type("notes.txt");
  Press(VK_RETURN);
  EXPECT_FALSE(GetOpenFileName(&o));
  EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(FNERR_BUFFERTOOSMALL));
  WORD need;
  std::memcpy(&need, file, 2);
  EXPECT_EQ(need, dir.size() + 1 + 9 + 1);
  EXPECT_EQ(file[2], 0);
}

TEST(FileDialog, SaveWithDefaultExtensionAndOverwritePrompt) {
  std::string dir = MakeFolder("SAVET");
  char file[128] = "";
  OPENFILENAME o = Record(file, sizeof file, dir);
  o.lpstrDefExt = "wk4";
  o.Flags |= OFN_OVERWRITEPROMPT;
  DosDeleteFile((dir + "\\FRESH.WK4").c_str());
  Type("fresh");
  Press(VK_RETURN);
  ASSERT_TRUE(GetSaveFileName(&o));
  EXPECT_EQ(std::string(file), dir + "\\FRESH.WK4");
  // An existing file asks first: No keeps the dialog, then Escape leaves.
  file[0] = 0;
  Type("report.wk4");
  Press(VK_RETURN);
  Type("n");
  Press(VK_ESCAPE);
  EXPECT_FALSE(GetSaveFileName(&o));
  file[0] = 0;
  Type("report.wk4");
  Press(VK_RETURN);
  Type("y");
  ASSERT_TRUE(GetSaveFileName(&o));
  EXPECT_EQ(std::string(file), dir + "\\REPORT.WK4");
}

TEST(FileDialog, MultipleSelection) {
  std::string dir = MakeFolder("MULTT");
  char file[256] = "";
  OPENFILENAME o = Record(file, sizeof file, dir);
  o.Flags |= OFN_ALLOWMULTISELECT;
  o.nFilterIndex = 3;  // all files
  SetTimer(0, 0, 1, [](HWND, UINT, UINT id, DWORD) {
    KillTimer(0, id);
    HWND dlg = GetActiveWindow();
    HWND lb = GetDlgItem(dlg, lst1);
    SendMessage(lb, LB_SETSEL, TRUE, 0);
    SendMessage(lb, LB_SETSEL, TRUE, 2);
    SetDlgItemText(dlg, edt1, "");
    Press(VK_RETURN);
  });
  ASSERT_TRUE(GetOpenFileName(&o));
  EXPECT_EQ(std::string(file), dir + " budget.wk4 report.wk4");
  EXPECT_EQ(o.nFileOffset, dir.size() + 1);
}

TEST(FileDialog, ProgramTemplateAndModule) {
  std::string dir = MakeFolder("TMPLT");
  char file[128] = "";
  OPENFILENAME o = Record(file, sizeof file, dir);
  o.Flags |= OFN_ENABLETEMPLATE;
  o.lpTemplateName = MAKEINTRESOURCE(700);
  SetTimer(0, 0, 1, [](HWND, UINT, UINT id, DWORD) {
    KillTimer(0, id);
    HWND dlg = GetActiveWindow();
    char t[32];
    GetWindowText(dlg, t, sizeof t);
    EXPECT_STREQ(t, "Program Open");
    EXPECT_NE(GetDlgItem(dlg, 1300), 0);
    SetDlgItemText(dlg, edt1, "budget.wk4");
    Press(VK_RETURN);
  });
  ASSERT_TRUE(GetOpenFileName(&o));
  EXPECT_EQ(std::string(file), dir + "\\BUDGET.WK4");
  // Loaded by name, as a program may.
  HINSTANCE cd = LoadLibrary("COMMDLG.DLL");
  ASSERT_GE(cd, 32);
  EXPECT_NE(GetProcAddress(cd, "GetOpenFileName"), nullptr);
  EXPECT_NE(GetProcAddress(cd, "CommDlgExtendedError"), nullptr);
  FreeLibrary(cd);
  char title[16];
  EXPECT_EQ(GetFileTitle("C:\\DATA\\SALES.WK4", title, sizeof title), 0);
  EXPECT_STREQ(title, "SALES.WK4");
  EXPECT_EQ(GetFileTitle("C:\\DATA\\SALES.WK4", title, 3), 10);
}

// A name as long as the program's buffer takes, refused in a message that
// quotes it: the message is cut to what the formatter writes, and the
// dialog goes on.
TEST(FileDialog, LongRefusedNameIsQuotedWithinBounds) {
  std::string dir = MakeFolder("LONGT");
  std::vector<char> file(2048, 0);
  std::string name(1500, 'N');
  std::memcpy(file.data(), name.c_str(), name.size() + 1);
  OPENFILENAME o = Record(file.data(), static_cast<DWORD>(file.size()), dir);
  o.Flags |= OFN_FILEMUSTEXIST;
  Press(VK_RETURN);   // the name is refused in a message box
  Press(VK_RETURN);   // which OK closes
  Press(VK_ESCAPE);   // and the dialog is left
  EXPECT_FALSE(GetOpenFileName(&o));
  EXPECT_EQ(CommDlgExtendedError(), 0u);
}

}  // namespace
