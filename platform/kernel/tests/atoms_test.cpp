/*
 * Exercises the atom calls through the local and the global table with one set of parameterized
 * tests, then checks what concerns one table: filling it up, cutting names to a buffer, keeping
 * the tables apart and swapping the global backend. The tables outlive a single test, so the tests
 * remove the atoms they add. The backend test instead puts back the built-in table, because its
 * names live in a separate map.
 */
#include <win/kernel.h>

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// A failed lookup returns length 0, so the result is an empty string and the unset buffer is never
// read. 300 bytes hold the longest name, 255 characters, with its NUL.
std::string Name(ATOM a, bool global) {
  char buf[300];
  UINT n = global ? GlobalGetAtomName(a, buf, sizeof buf) : GetAtomName(a, buf, sizeof buf);
  return std::string(buf, n);
}

// One set of atom calls. The global flag tells Name which table to read, as an atom value alone
// does not say where it came from.
struct Api {
  ATOM (*add)(LPCSTR);
  ATOM (*find)(LPCSTR);
  ATOM (*remove)(ATOM);
  bool global;
};

class Atoms : public testing::TestWithParam<Api> {};

TEST_P(Atoms, StringAtomsCountReferencesAndIgnoreCase) {
  const Api api = GetParam();
  ATOM a = api.add("MyAtom\xE9");
  ASSERT_GE(a, MAXINTATOM);
  EXPECT_EQ(api.add("MYATOM\xC9"), a);  // case-insensitive in Windows-1252
  EXPECT_EQ(api.find("myatom\xE9"), a);
  EXPECT_EQ(Name(a, api.global), "MyAtom\xE9");  // the first spelling stays
  EXPECT_EQ(api.remove(a), 0);
  EXPECT_EQ(api.find("MyAtom\xE9"), a);  // one reference left
  EXPECT_EQ(api.remove(a), 0);
  EXPECT_EQ(api.find("MyAtom\xE9"), 0);
  EXPECT_EQ(api.remove(a), a);  // gone: deleting fails
  EXPECT_EQ(Name(a, api.global), "");
}

// Integer atoms are their own value and need no add before a find or a name lookup. The range is 1
// to 0xBFFF, so "#0" and 0xC000 are both refused.
TEST_P(Atoms, IntegerAtoms) {
  const Api api = GetParam();
  EXPECT_EQ(api.add("#123"), 123);
  EXPECT_EQ(api.add(MAKEINTATOM(500)), 500);
  EXPECT_EQ(api.find("#123"), 123);
  EXPECT_EQ(Name(123, api.global), "#123");
  EXPECT_EQ(api.remove(123), 0);
  EXPECT_EQ(api.add("#0"), 0);
  EXPECT_EQ(api.add(MAKEINTATOM(0xC000)), 0);
  ATOM notNumber = api.add("#12x");  // not all digits: a string atom
  EXPECT_GE(notNumber, MAXINTATOM);
  api.remove(notNumber);
}

TEST_P(Atoms, BadNames) {
  const Api api = GetParam();
  EXPECT_EQ(api.add(""), 0);
  EXPECT_EQ(api.add(nullptr), 0);
  EXPECT_EQ(api.add(std::string(256, 'x').c_str()), 0);
  ATOM longest = api.add(std::string(255, 'y').c_str());
  EXPECT_NE(longest, 0);
  EXPECT_EQ(Name(longest, api.global).size(), 255u);
  api.remove(longest);
}

INSTANTIATE_TEST_SUITE_P(LocalAndGlobal, Atoms,
                         testing::Values(Api{AddAtom, FindAtom, DeleteAtom, false},
                                         Api{GlobalAddAtom, GlobalFindAtom, GlobalDeleteAtom, true}));

TEST(AtomTables, FullTableFailsUntilAnAtomIsFreed) {
  std::vector<ATOM> atoms;
  for (int i = 0;; ++i) {
    ATOM a = AddAtom(("fill" + std::to_string(i)).c_str());
    if (!a) break;
    atoms.push_back(a);
  }
  // String atoms run from 0xC000 to 0xFFFF, which gives 0x4000 values.
  EXPECT_EQ(atoms.size(), 0x4000u);
  EXPECT_EQ(DeleteAtom(atoms[100]), 0);
  ATOM again = AddAtom("one more");
  EXPECT_EQ(again, atoms[100]);  // the freed value is reused
  EXPECT_EQ(Name(again, false), "one more");
  DeleteAtom(again);
  // The table must be emptied, or later adds in this process would fail. atoms[100] is already
  // gone here, and deleting it again only returns the atom.
  for (ATOM a : atoms) DeleteAtom(a);
}

TEST(AtomNames, CutToBuffer) {
  ATOM a = AddAtom("abcdef");
  char buf[4];
  EXPECT_EQ(GetAtomName(a, buf, sizeof buf), 3);
  EXPECT_STREQ(buf, "abc");
  EXPECT_EQ(GetAtomName(a, buf, 0), 0);
  DeleteAtom(a);
}

TEST(AtomTables, LocalAndGlobalAreSeparate) {
  ATOM l = AddAtom("SeparateTables");
  EXPECT_EQ(GlobalFindAtom("SeparateTables"), 0);
  DeleteAtom(l);
}

// A stand-in for the desktop's shared table.
std::map<std::string, ATOM>& Shared() {
  static std::map<std::string, ATOM> m;
  return m;
}
ATOM SharedAdd(const char* n) { return Shared()[n] = 0xD000; }
// The count comes first because operator[] would insert a missing name.
ATOM SharedFind(const char* n) { return Shared().count(n) ? Shared()[n] : 0; }
ATOM SharedRemove(ATOM a) { return a == 0xD000 ? 0 : a; }
UINT SharedName(ATOM a, char* buf, int size) {
  // "remote" takes 6 characters and a NUL, so a buffer under 7 bytes gets nothing.
  if (a != 0xD000 || size < 7) return 0;
  std::memcpy(buf, "remote", 7);
  return 6;
}

TEST(AtomTables, ReplaceableGlobalBackend) {
  const GlobalAtomBackend backend{SharedAdd, SharedFind, SharedRemove, SharedName};
  KernelSetGlobalAtomBackend(&backend);
  EXPECT_EQ(GlobalAddAtom("x"), 0xD000);
  EXPECT_EQ(GlobalFindAtom("x"), 0xD000);
  EXPECT_EQ(Name(0xD000, true), "remote");
  EXPECT_EQ(GlobalDeleteAtom(0xD000), 0);
  EXPECT_EQ(GlobalAddAtom("#77"), 77);  // integer atoms never reach the backend
  EXPECT_EQ(Shared().count("#77"), 0u);
  // Null brings the built-in table back. "x" was only added to the map, so it is not found there.
  KernelSetGlobalAtomBackend(nullptr);
  EXPECT_EQ(GlobalFindAtom("x"), 0);
}

}  // namespace
