/*
 * Puts the dialog manager back to its start around each test and supplies the helpers the tests
 * share. SetUp resets the state, registers the module's dialog classes and then puts the test
 * classes in their places, so that messages to the controls are noted in g_seen. TearDown closes
 * the dialogs still on the stack before it resets the cache that holds their definitions. The
 * owner window is kept from one call to the next and made again only when it is gone.
 */
#include "gim_fixture.h"

#include "testpng.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "error.h"

std::vector<std::string> g_seen;

namespace {
struct PrivateDesktop {
  PrivateDesktop() {
    // SIGALRM ends the whole program after 120 seconds, so a test stuck in a message loop cannot
    // hang for good. The object is static, so the time runs from before main.
    alarm(120);
  }
} g_private;

HWND g_owner = 0;

LRESULT OwnerProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProc(h, m, w, l); }

// Notes the message first and then leaves the answer to DlgDefaultProc. On kDlgApply it also binds
// the control to its window, which works only once the header has one. A null control answers 0
// and is not noted.
int32_t TestClass(DlgControl* c, HWND o, uint16_t m, uint16_t e, uint16_t w, LPARAM l) {
  if (c == nullptr) return 0;
  g_seen.push_back(std::to_string(c->id) + ":" + std::to_string(m));
  if (m == kDlgApply) {
    DlgHeader* h = DlgHeaderOf(c);
    if (h != nullptr && h->window != 0) c->window = GetDlgItem(h->window, c->id);
  }
  return DlgDefaultProc(c, o, m, e, w, l);
}

// A checked radio answers kDlgWhichMember by storing itself through l. That answer does not pass
// through TestClass, so it leaves no entry in g_seen.
int32_t RadioClass(DlgControl* c, HWND o, uint16_t m, uint16_t e, uint16_t w, LPARAM l) {
  if (c != nullptr && m == kDlgWhichMember && c->classBytes38[0] != 0) {
    *reinterpret_cast<DlgControl**>(l) = c;
    return kDlgHandled;
  }
  return TestClass(c, o, m, e, w, l);
}
}  // namespace

void InstallTestClasses() {
  DlgClassProcSet(kClsTest, TestClass);
  DlgClassProcSet(kClsRadio, RadioClass);
  DlgClassProcSet(kClsBox, TestClass);
}

void GimTest::SetUp() {
  DefinitionCacheReset();
  DialogManagerReset();
  MessageFilterReset();
  FrameRecordEnd();
  // A test that stopped at an ASSERT may have left the heap set to fail, and TearDown does not
  // undo that.
  DlgHeapFailAfter(-1);
  g_commandInProgress = 0;
  ClearError();
  ResourceModuleSet(Module());
  DialogClassesRegister(Module());
  InstallTestClasses();
  g_seen.clear();
}

void GimTest::TearDown() {
  while (ModelessCount() > 0) {
    DlgHeader* h = nullptr;
    ModelessPop(&h);
    if (h != nullptr && h->window != 0 && IsWindow(h->window)) DestroyWindow(h->window);
  }
  FrameRecordEnd();
  DefinitionCacheReset();
  DialogManagerReset();
  ClearError();
}

uint8_t* GimTest::Block(uint16_t id) {
  uint8_t* b = nullptr;
  EXPECT_EQ(DefinitionBlockGet(Module(), id, &b, nullptr), 0) << id;
  return b;
}

DlgControl* GimTest::Control(uint8_t* block, uint16_t id) {
  DlgControl* root = reinterpret_cast<DlgControl*>(DefinitionRoot(block));
  return DlgControlById(DlgHeaderOf(root), id);
}

// Each round empties the queue; the later ones pick up messages that arrive after it ran empty.
void Pump(int rounds) {
  MSG m;
  for (int i = 0; i < rounds; ++i)
    while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessage(&m);
    }
}

HWND TestOwner() {
  if (g_owner != 0 && IsWindow(g_owner)) return g_owner;
  WNDCLASS wc{};
  wc.lpfnWndProc = OwnerProc;
  wc.lpszClassName = "GimTestOwner";
  RegisterClass(&wc);
  g_owner = CreateWindow("GimTestOwner", "owner", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, 0, 0, 0, nullptr);
  return g_owner;
}

::testing::AssertionResult MatchesGolden(HWND window, const char* name) {
  const std::string actual = std::string(VLX_TEST_TMP) + "/" + name + ".actual.png";
  const std::string golden = std::string(VLX_TEST_DATA) + "/tests/golden/" + name + ".png";
  if (!UserCaptureWindowPng(window, actual.c_str())) return ::testing::AssertionFailure() << "no capture";
  const char* update = getenv("VLX_UPDATE_GOLDEN");
  // The golden picture is replaced before the comparison, so an updating run compares the capture
  // with its own copy.
  if (update != nullptr && std::string(update) == "1") {
    std::filesystem::create_directories(std::filesystem::path(golden).parent_path());
    std::filesystem::copy_file(actual, golden, std::filesystem::copy_options::overwrite_existing);
  }
  std::vector<uint8_t> got, want;
  int gw = 0, gh = 0, ww = 0, wh = 0;
  if (!ReadPng(actual, &got, &gw, &gh)) return ::testing::AssertionFailure() << "unreadable " << actual;
  if (!ReadPng(golden, &want, &ww, &wh)) return ::testing::AssertionFailure() << "no golden " << golden;
  // ComparePixels gets only the pixels. Pictures of 100 x 50 and 50 x 100 have equally many, so
  // the sizes are compared first.
  if (gw != ww || gh != wh)
    return ::testing::AssertionFailure() << "size " << gw << "x" << gh << " against " << ww << "x" << wh;
  const PixelDiff diff = ComparePixels(got, want);
  if (diff.count != 0) return ::testing::AssertionFailure() << diff.count << " pixels differ; picture in " << actual;
  return ::testing::AssertionSuccess();
}
