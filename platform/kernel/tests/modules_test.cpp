/*
 * Checks loading, finding and freeing modules, and looking up their entries, against the small
 * KTEST libraries and the test program itself. A module handle is at least 32, while lower results
 * of LoadLibrary are error codes. Each successful load adds one use that the test must give back
 * with FreeLibrary, as usage counts are shared by the whole process and later tests check exact
 * numbers.
 */
#include <win/kernel.h>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" {
// Default visibility keeps the symbol findable at run time even if the build hides symbols.
// ProgramIsAModule looks it up by name and compares the address.
__attribute__((visibility("default"))) int kernel_test_marker = 5;
int KTest3Linked(void);  // from KTEST3.DLL, linked at build time
}

namespace {

// The modules live in the program directory of the build.
const bool kProgramDirSet = setenv("WINLAYER_PROGRAM_DIR", VLX_BIN_DIR, 0) == 0;

using IntFn = int (*)();

std::string ModuleFile(HINSTANCE h) {
  char buf[260];
  int n = GetModuleFileName(h, buf, sizeof buf);
  // A result of 0 or less becomes an empty string, so a failed call never reads the buffer.
  return std::string(buf, n > 0 ? n : 0);
}

TEST(Modules, LoadByNameAnyCaseWithoutExtension) {
  // The variable is set during static initialization, before any test runs. A value already in the
  // environment is kept, and setenv reports success then too.
  ASSERT_TRUE(kProgramDirSet);
  HINSTANCE h = LoadLibrary("ktest1");
  ASSERT_GE(h, 32) << h;
  EXPECT_EQ(LoadLibrary("KTest1.dll"), h);
  // Both spellings reach one module, so the two loads count as two uses and need two FreeLibrary
  // calls.
  EXPECT_EQ(GetModuleUsage(h), 2);
  EXPECT_EQ(GetModuleHandle("KTEST1"), h);
  EXPECT_EQ(GetModuleHandle("ktest1.DLL"), h);
  FreeLibrary(h);
  FreeLibrary(h);
}

TEST(Modules, BindByOrdinalAndByName) {
  HINSTANCE h = LoadLibrary("KTEST1");
  ASSERT_GE(h, 32);
  auto named = reinterpret_cast<IntFn>(GetProcAddress(h, "KTest1Named"));
  ASSERT_NE(named, nullptr);
  EXPECT_EQ(named(), 42);
  // Ordinal and name must give the same address, since a caller may bind either way.
  EXPECT_EQ(reinterpret_cast<IntFn>(GetProcAddress(h, MAKEINTRESOURCE(1))), named);
  auto twice = reinterpret_cast<int (*)(int)>(GetProcAddress(h, MAKEINTRESOURCE(2)));
  ASSERT_NE(twice, nullptr);
  EXPECT_EQ(twice(21), 42);
  EXPECT_EQ(reinterpret_cast<int (*)(int)>(GetProcAddress(h, "TWICE")), twice);
  // Add has internal linkage in its module, so the ordinal table is the only way to reach it.
  auto add = reinterpret_cast<int (*)(int, int)>(GetProcAddress(h, MAKEINTRESOURCE(7)));
  ASSERT_NE(add, nullptr);
  EXPECT_EQ(add(3, 4), 7);
  // Missing ordinals and names, wrong case, and what only the module's own
  // dependencies define are not entries of the module.
  EXPECT_EQ(GetProcAddress(h, MAKEINTRESOURCE(3)), nullptr);
  EXPECT_EQ(GetProcAddress(h, MAKEINTRESOURCE(0)), nullptr);
  // Names match by exact case here, unlike module names.
  EXPECT_EQ(GetProcAddress(h, "ktest1named"), nullptr);
  EXPECT_EQ(GetProcAddress(h, "malloc"), nullptr);
  EXPECT_EQ(GetProcAddress(h, "GlobalAlloc"), nullptr);
  FreeLibrary(h);
}

// Without a table every ordinal lookup gives null, but exported names still resolve.
TEST(Modules, ModuleWithoutOrdinalTable) {
  HINSTANCE h = LoadLibrary("ktest2");
  ASSERT_GE(h, 32);
  EXPECT_EQ(GetProcAddress(h, MAKEINTRESOURCE(1)), nullptr);
  auto named = reinterpret_cast<IntFn>(GetProcAddress(h, "KTest2Named"));
  ASSERT_NE(named, nullptr);
  EXPECT_EQ(named(), 2);
  FreeLibrary(h);
}

TEST(Modules, FreeLibraryUnloadsAtZero) {
  HINSTANCE h = LoadLibrary("KTEST2");
  ASSERT_GE(h, 32);
  EXPECT_EQ(LoadLibrary("KTEST2"), h);
  FreeLibrary(h);
  // Two loads less one free leave one use, so the entry must still resolve. Only the second free
  // takes the module away, and from then on its handle finds nothing.
  EXPECT_EQ(GetModuleUsage(h), 1);
  EXPECT_NE(GetProcAddress(h, "KTest2Named"), nullptr);
  FreeLibrary(h);
  EXPECT_EQ(GetModuleUsage(h), 0);
  EXPECT_EQ(GetModuleHandle("KTEST2"), 0);
  EXPECT_EQ(GetProcAddress(h, "KTest2Named"), nullptr);
  FreeLibrary(h);  // harmless now
}

// Code 2 means the file is missing and 3 that its folder is. An empty or null name counts as a
// missing file.
TEST(Modules, FailuresAreWindowsCodes) {
  struct Case {
    const char* name;
    HINSTANCE code;
  } cases[] = {
      {"NOSUCHMOD", 2},
      {"nosuch.dll", 2},
      {"", 2},
      {"/no-such-folder-for-kernel-tests/KTEST1.DLL", 3},
      {"libc", 2},  // bare names never reach the system's search path
      {"C:\\NO-SUCH-DIR-FOR-KERNEL\\KTEST1.DLL", 3},
      {"W:\\NOSUCHMD.DLL", 2},
  };
  for (const Case& c : cases) EXPECT_EQ(LoadLibrary(c.name), c.code) << c.name;
  EXPECT_EQ(LoadLibrary(nullptr), 2);
}

TEST(Modules, NotAModuleGives11) {
  // The process id keeps test runs at the same time out of each other's folder.
  std::string dir = "/tmp/kernel_modules_test." + std::to_string(getpid());
  ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
  std::string file = dir + "/KBAD.DLL";
  FILE* f = std::fopen(file.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fputs("not an object\n", f);
  std::fclose(f);
  // The path is given in lower case and without an extension, yet must reach KBAD.DLL. Code 11
  // shows that the file was found but is no loadable module; a failed search would give 2.
  EXPECT_EQ(LoadLibrary((dir + "/kbad").c_str()), 11);
  std::remove(file.c_str());
  rmdir(dir.c_str());
}

TEST(Modules, DosPathFromModuleFileLoadsSameModule) {
  HINSTANCE h = LoadLibrary("ktest1");
  ASSERT_GE(h, 32);
  std::string path = ModuleFile(h);
  ASSERT_GT(path.size(), 11u);
  // The last 11 characters are the backslash, the six of KTEST1 and the four of .DLL.
  EXPECT_EQ(path.substr(path.size() - 11), "\\KTEST1.DLL");
  EXPECT_EQ(path[1], ':');
  EXPECT_EQ(LoadLibrary(path.c_str()), h);
  EXPECT_EQ(GetModuleUsage(h), 2);
  EXPECT_EQ(GetModuleHandle(path.c_str()), h);
  FreeLibrary(h);
  FreeLibrary(h);
}

TEST(Modules, ProgramIsAModule) {
  HINSTANCE self = KernelProgramInstance();
  EXPECT_GE(self, 32);
  EXPECT_EQ(GetModuleHandle("KERNEL_MODULES_TEST"), self);
  EXPECT_EQ(GetModuleHandle("kernel_modules_test.exe"), self);
  EXPECT_EQ(GetModuleHandle(nullptr), self);
  std::string path = ModuleFile(self);
  // The executable's name is no 8.3 name: DOS shows it by an alias.
  ASSERT_GT(path.size(), 3u);
  EXPECT_EQ(path[1], ':') << path;
  EXPECT_NE(path.find("\\KERNEL"), std::string::npos) << path;
  // Handle 0 stands for the program, just as a null name does in GetModuleHandle.
  EXPECT_EQ(ModuleFile(0), path);
  EXPECT_EQ(KernelModuleSymbol(self, "kernel_test_marker"), &kernel_test_marker);
  EXPECT_EQ(KernelModuleSymbol(self, "malloc"), nullptr);
  EXPECT_EQ(LoadLibrary("kernel_modules_test"), self);
  // The program starts with one use. The load makes it 2, the first free brings it back to 1, and
  // the second free must not take it lower.
  EXPECT_EQ(GetModuleUsage(self), 2);
  FreeLibrary(self);
  FreeLibrary(self);
  EXPECT_EQ(GetModuleUsage(self), 1);  // the program stays
  char small[4];
  // Four bytes hold three characters and the NUL, and the result counts only the characters.
  EXPECT_EQ(GetModuleFileName(self, small, sizeof small), 3);
  EXPECT_EQ(std::strlen(small), 3u);
  EXPECT_EQ(GetModuleFileName(0x7777, small, sizeof small), 0);
}

TEST(Modules, SymbolInsideLibrary) {
  HINSTANCE h = LoadLibrary("KTEST1");
  ASSERT_GE(h, 32);
  EXPECT_NE(KernelModuleSymbol(h, "winlayer_exports"), nullptr);
  // The marker belongs to the program. The lookup must stay inside the given module and not fall
  // through to the rest of the process.
  EXPECT_EQ(KernelModuleSymbol(h, "kernel_test_marker"), nullptr);
  EXPECT_EQ(KernelModuleSymbol(0x7777, "winlayer_exports"), nullptr);
  FreeLibrary(h);
}

// The dynamic loader brought KTEST3 in before any LoadLibrary call, so GetModuleHandle has to find
// a module this layer did not load itself.
TEST(Modules, LinkedAtBuildTimeIsFoundByName) {
  ASSERT_EQ(KTest3Linked(), 3);
  HMODULE h = GetModuleHandle("KTEST3");
  ASSERT_GE(h, 32);
  EXPECT_EQ(GetModuleHandle("ktest3.dll"), h);
  EXPECT_EQ(LoadLibrary("KTEST3"), h);
  auto fn = reinterpret_cast<IntFn>(GetProcAddress(h, "KTest3Linked"));
  EXPECT_EQ(fn, &KTest3Linked);
  FreeLibrary(h);
  FreeLibrary(h);  // never unloaded: the program links it
  EXPECT_EQ(GetModuleHandle("KTEST3"), h);
  EXPECT_EQ(fn(), 3);
}

// Compares by exact case and without an extension. The test below therefore also proves that
// GetModuleHandle strips folder and extension and turns the name to upper case before it asks.
HMODULE RemoteQuery(const char* name) { return std::strcmp(name, "VLXW") == 0 ? 0x2222 : 0; }

TEST(Modules, RemoteQueryOnlyForNamesNotLoadedHere) {
  EXPECT_EQ(GetModuleHandle("VLXW"), 0);
  KernelSetRemoteModuleQuery(&RemoteQuery);
  EXPECT_EQ(GetModuleHandle("vlxw.exe"), 0x2222);
  EXPECT_EQ(GetModuleHandle("C:\\VELOX\\VLXW.EXE"), 0x2222);
  EXPECT_EQ(GetModuleHandle("OTHER"), 0);
  // A name that is loaded here is answered locally. The query would have returned 0 for it.
  EXPECT_EQ(GetModuleHandle("KERNEL_MODULES_TEST"), KernelProgramInstance());
  // The query is process-wide, so it is removed again for the tests that follow.
  KernelSetRemoteModuleQuery(nullptr);
  EXPECT_EQ(GetModuleHandle("VLXW"), 0);
}

}  // namespace
