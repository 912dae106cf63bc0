// An embedded object in the started program: an object of a named class
// (the layer's test OLE 1 server, registered as a user's server would be)
// is made by the tools manager, laid over a range of the sheet, painted
// there with the server's picture, opened with a verb and removed when its
// instance goes.
//
// One test only: the server is a second program on this test's desktop.
#include <gtest/gtest.h>
#include <win/shellapi.h>
#include <win/user.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "celltypes.h"
#include "chartpaste.h"
#include "drawobj.h"
#include "embedcmds.h"
#include "objplace.h"
#include "rangedesc.h"
#include "runloop.h"
#include "shell_fixture.h"
#include "sheetdisp.h"
#include "toolsbind.h"
#include "view.h"

void WiringInstall();

namespace {

constexpr char kClass[] = "VlxTestObject";


DrawObject* EmbeddedOnSheet() {
  SheetDisplayRec* d = SheetDisplayRecord(CurrentSheet());
  for (DrawObject* o = d != nullptr ? d->objects : nullptr; o != nullptr; o = o->next)
    if (o->kind == kDrawEmbedded) return o;
  return nullptr;
}

// The test server's log, a file of this test's home folder.
std::string ServerLogPath() {
  const char* home = std::getenv("WINLAYER_HOME");
  return std::string(home != nullptr ? home : ".") + "/oletsrv.log";
}
std::string ServerLog() {
  std::string text;
  if (FILE* f = std::fopen(ServerLogPath().c_str(), "r")) {
    char buffer[512];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
    std::fclose(f);
  }
  return text;
}
void ServerLogClear() { std::remove(ServerLogPath().c_str()); }
bool ServerLogHas(const std::string& line) { return ServerLog().find(line) != std::string::npos; }

HWND ShellActiveSheet() {
  return g_frameHandles.mdiClient ? static_cast<HWND>(SendMessage(g_frameHandles.mdiClient, WM_MDIGETACTIVE, 0, 0))
                                  : HWND(0);
}

TEST(shell_wiring_embed, AnObjectOfANamedClassIsPlacedPaintedAndRemoved) {
  setenv("WINLAYER_EXEC_ALLOW", VLX_OLE_TEST_SERVER, 1);
  WiringInstall();
  ShellTestPrepare();
  ASSERT_EQ(ShellTestStart("-q"), -1) << (ShellBoxes().empty() ? "" : ShellBoxes()[0].text);
  ASSERT_EQ(RegSetValue(HKEY_CLASSES_ROOT, kClass, REG_SZ, "Test object", 0), ERROR_SUCCESS);
  const std::string server = std::string(kClass) + "\\protocol\\StdFileEditing\\server";
  ASSERT_EQ(RegSetValue(HKEY_CLASSES_ROOT, server.c_str(), REG_SZ, VLX_OLE_TEST_SERVER, 0), ERROR_SUCCESS);
  // The Windows directory outlives a run: no verbs of an earlier one.
  const std::string verbs = std::string(kClass) + "\\protocol\\StdFileEditing\\verb";
  RegDeleteKey(HKEY_CLASSES_ROOT, verbs.c_str());
  ShellSettle();

  RangeDesc range;
  MakeRangeDesc(&range, MakeCellAddr(1, 0, 1), MakeCellAddr(3, 0, 8));
  EXPECT_EQ(EmbedObjectCreateByClass("NoSuchClass", &range, 0), 9588);
  ASSERT_EQ(EmbedObjectCreateByClass("vlxtestobject", &range, 0), 0) << "the class is found whatever its case";
  DrawObject* o = EmbeddedOnSheet();
  ASSERT_NE(o, nullptr);
  const uint32_t instance = EmbedObjectHandle(o);
  EXPECT_EQ(instance, EmbedLastInstance());
  int exact = 0;
  EXPECT_EQ(SelectedEmbedObjectFind(0, 3, &exact), instance);
  char className[80] = "";
  ASSERT_EQ(ToolsObjectClassName(className), 1);
  EXPECT_STREQ(className, kClass);

  // The sheet shows the server's picture: a black box.
  const HWND sheet = ShellActiveSheet();
  ASSERT_NE(sheet, HWND(0));
  InvalidateRect(sheet, nullptr, TRUE);
  UpdateWindow(sheet);
  ShellSettle();
  const std::string shot = std::string(VLX_TEST_TMP) + "/embedded.png";
  EXPECT_TRUE(UserCaptureWindowPng(g_frameHandles.frame, shot.c_str()));

  // OBJECT-VERB without its selector chooses no verb; with 2 the verb the
  // class's registration offers: the primary one without a verb key or
  // for a lone "Edit", the secondary one when there are more.
  EXPECT_EQ(EmbedObjectVerbCommand(0, 0), 9337);
  ServerLogClear();
  EXPECT_EQ(EmbedObjectVerbCommand(1, 2), 0);
  ShellSettle();
  EXPECT_TRUE(ServerLogHas("verb 0")) << ServerLog();
  ASSERT_EQ(RegSetValue(HKEY_CLASSES_ROOT, (verbs + "\\0").c_str(), REG_SZ, "&Edit", 0), ERROR_SUCCESS);
  ServerLogClear();
  EXPECT_EQ(EmbedObjectVerbCommand(1, 2), 0);
  ShellSettle();
  EXPECT_TRUE(ServerLogHas("verb 0")) << ServerLog();
  ASSERT_EQ(RegSetValue(HKEY_CLASSES_ROOT, (verbs + "\\1").c_str(), REG_SZ, "Open", 0), ERROR_SUCCESS);
  ServerLogClear();
  EXPECT_EQ(EmbedObjectVerbCommand(1, 2), 0);
  ShellSettle();
  EXPECT_TRUE(ServerLogHas("verb 1")) << ServerLog();

  // The object goes, and its instance with it.
  EXPECT_EQ(EmbedObjectAction(2, instance), 1);
  EXPECT_EQ(EmbeddedOnSheet(), nullptr);
  EXPECT_EQ(SelectedEmbedObjectFind(0, 3, &exact), 0u);
  ToolsShutdown();
  unsetenv("WINLAYER_EXEC_ALLOW");
}

}  // namespace
