// Classes and filters from the tools settings file and the registration
// database, their enumeration and description.
#include "tls_fixture.h"

#include <win/dos.h>

#include <cstring>

#include <string>
#include <vector>

namespace {

// Drives the enumeration with a cursor that starts at null and is moved on by each call. The call
// that answers 0 also puts the cursor back to null, which is checked here. The names keep the
// order of enumeration, and callers compare the whole vector, so a change of order fails them too.
std::vector<std::string> Classes(OBTKSESSION s) {
  std::vector<std::string> names;
  OBTKCLASS c = nullptr;
  char buffer[80];
  while (OBTKENUMCLASSES(s, &c)) {
    OBTKCLASSNAME(c, buffer);
    names.emplace_back(buffer);
  }
  EXPECT_EQ(c, nullptr);
  return names;
}

// The buffer is both cursor and result: an empty string starts the walk, the extension just
// returned asks for the one after it, and the last call leaves the string empty again. Changing
// the buffer between calls would lose the place.
std::vector<std::string> Formats(OBTKSESSION s) {
  std::vector<std::string> out;
  char buffer[80] = "";
  while (OBTKENUMFILEFORMATS(s, buffer)) out.emplace_back(buffer);
  EXPECT_STREQ(buffer, "");
  return out;
}

}  // namespace

TEST_F(ToolsTest, SettingsSectionsDecideWhichEntriesLoad) {
  Setting("Servers", "Plain", "TTOOL.DLL,Plain tool,.tt1");
  Setting("Servers", "Plain\\MenuText", "&Plain");
  Setting("Servers", "Plain\\ClipboardReadFormats", "CF_TEXT,Rich");
  Setting("Servers", "Hidden", "TTOOL.DLL,Hidden tool,.tth");
  // "Hidden" stands in three sections. The unsupported mark drops its line from Servers, and the
  // line in the Additional section then makes the entry, so it is listed once, with ".tta" and not
  // ".tth".
  Setting("App Unsupported Servers", "Hidden", "1");
  Setting("App Additional Servers", "Hidden", "TTOOL.DLL,Hidden for App,.tta");
  Setting("App Additional Servers", "Extra", "TTOOL.DLL");
  Setting("Filters", "Flt", "TTOOL.DLL,A filter,.flt");
  // "Nobody" is defined in no section. The walk over the menu choices further down passes over it
  // and goes on to "Extra".
  Setting("App", "MenuChoices", "Plain,Nobody,Extra");
  Open(kObtkReadSettings);

  EXPECT_EQ(Classes(session_), (std::vector<std::string>{"Plain", "Hidden", "Extra"}));
  // The entry was written as "Hidden"; the lookup by name ignores case. So does the clipboard
  // format test below, which finds "Rich" as "rich".
  OBTKCLASS hidden = OBTKGETCLASSWITHNAME(session_, "hidden");
  ASSERT_NE(hidden, nullptr);
  EXPECT_STREQ(OBTKCLASSDESCRIPTION(hidden), "Hidden for App") << "made from the Additional section";
  EXPECT_STREQ(OBTKCLASSFORMAT(hidden), ".tta");
  OBTKCLASS extra = OBTKGETCLASSWITHNAME(session_, "Extra");
  EXPECT_STREQ(OBTKCLASSDESCRIPTION(extra), "") << "a value without commas leaves the description empty";
  EXPECT_STREQ(OBTKCLASSFORMAT(extra), "");

  char buffer[80];
  OBTKCLASS plain = OBTKGETCLASSWITHNAME(session_, "Plain");
  EXPECT_EQ(OBTKCLASSMENUTEXT(plain, buffer), 1);
  EXPECT_STREQ(buffer, "&Plain");
  EXPECT_EQ(OBTKISCLIPFORMAT(session_, "rich"), 1);
  EXPECT_EQ(OBTKISCLIPFORMAT(session_, "CF_DIB"), 0);

  OBTKFILTER f = nullptr;
  ASSERT_EQ(OBTKENUMFILTERS(session_, &f), 1);
  OBTKFILTERNAME(f, buffer);
  EXPECT_STREQ(buffer, "Flt");
  EXPECT_STREQ(OBTKFILTERDESCRIPTION(f), "A filter");
  // The cursor still holds the one filter, so this call looks past it and finds the end.
  EXPECT_EQ(OBTKENUMFILTERS(session_, &f), 0);

  std::vector<std::string> choices;
  OBTKCLASS c = nullptr;
  while (OBTKENUMMENUCHOICES(session_, &c)) {
    OBTKCLASSNAME(c, buffer);
    choices.emplace_back(buffer);
  }
  EXPECT_EQ(choices, (std::vector<std::string>{"Plain", "Extra"}));
}

// The index into caps is the property id less 2, so the two entries filled are ids 2 and 5. The
// expected mask 0x09 has bits 0 and 3 set, the same positions as the indexes; id 3 was left at
// zero and answers 0.
TEST_F(ToolsTest, CapabilitiesComeFromTheLibrary) {
  Tool().caps[0] = 1;  // id 2
  Tool().caps[3] = 9;  // id 5
  OpenWithTool();
  OBTKCLASS tool = OBTKGETCLASSWITHNAME(session_, "Tool");
  EXPECT_EQ(OBTKGETCAPABILITIES(tool), 0x09);
  EXPECT_NE(OBTKGETCLASSLONGPROPERTY(tool, 2), 0);
  EXPECT_EQ(OBTKGETCLASSLONGPROPERTY(tool, 3), 0);
  EXPECT_EQ(OBTKGETCLASSLONGPROPERTY(tool, kObtkPropIsOle1), 0);
  EXPECT_EQ(OBTKGETCLASSLONGPROPERTY(tool, 0x4444), -1) << "left to the library, which does not answer";
}

TEST_F(ToolsTest, LibrariesLoadOnlyByPlainNameFromTheProgramDirectory) {
  // Four ways of naming a library that must not load: with a directory part, with a drive, with a
  // host path, and a plain name that does not exist. The empty name turns the setting into
  // ",Bad,.bad".
  for (const char* library : {"..\\TTOOL.DLL", "W:\\TTOOL.DLL", "/tmp/TTOOL.DLL", "NOSUCH.DLL", ""}) {
    OFSTRUCT of{};
    // Each round starts from a settings file without the entry of the round before. The result is
    // not looked at, since in the first round there may be nothing to delete.
    OpenFile("W:\\zkvtools.ini", &of, OF_DELETE);
    Setting("Servers", "Bad", (std::string(library) + ",Bad,.bad").c_str());
    // One entry whose library cannot be loaded makes the whole session fail; the entry is not just
    // skipped.
    EXPECT_EQ(OBTKREALCREATESESSION(&HostCallback, "App", "vlxw.tbl", kObtkReadSettings), nullptr) << library;
  }
}

TEST_F(ToolsTest, Ole1ServersAndTheirExtensions) {
  Registry("Alpha", "Alpha Document");
  Registry("Alpha\\protocol\\StdFileEditing\\server", "ALPHA.EXE");
  // This key has a description but no server below it, so it makes no class, and its extension .zz
  // is missing from the formats further down.
  Registry("NoServer", "Not a server");
  Registry(".longext", "Alpha");
  Registry(".abcd", "Alpha");
  // The longest extension kept has three letters after the dot: .abc stays while .abcd and
  // .longext go. It is registered twice here and appears once in the class's list.
  Registry(".abc", "Alpha");
  Registry(".ab", "Alpha");
  Registry(".abc", "Alpha");
  Registry(".zz", "NoServer");
  Registry("Beta", "Beta Sheet");
  Registry("Beta\\protocol\\StdFileEditing\\server", "BETA.EXE");
  Registry(".bt", "Beta");
  Setting("Servers", "Tool", "TTOOL.DLL,Test tool,.ab");
  Open(kObtkReadSettings | kObtkLoadOle1Servers);

  EXPECT_EQ(Classes(session_), (std::vector<std::string>{"Tool", "Alpha", "Beta"}));
  OBTKCLASS alpha = OBTKGETCLASSWITHNAME(session_, "Alpha");
  EXPECT_STREQ(OBTKCLASSDESCRIPTION(alpha), "Alpha Document");
  EXPECT_STREQ(OBTKCLASSFORMAT(alpha), ".abc,.ab") << "long dot keys are passed over and the walk goes on";
  EXPECT_EQ(OBTKGETCAPABILITIES(alpha), 29);
  EXPECT_EQ(OBTKGETCLASSLONGPROPERTY(alpha, kObtkPropIsOle1), 1);
  EXPECT_EQ(Formats(session_), (std::vector<std::string>{".ab", ".abc", ".bt"}))
      << "an extension of two classes once; .ole never";

  // The internal class can be found by name although the enumeration above did not list it. Its
  // extension is treated the same way: it has a description but is not among the formats.
  OBTKCLASS ole1 = OBTKGETCLASSWITHNAME(session_, "ole1");
  ASSERT_NE(ole1, nullptr);
  char buffer[80];
  EXPECT_EQ(OBTKFILEFORMATDESCRIPTION(session_, ".OLE", buffer), 1);
  EXPECT_STREQ(buffer, "OLE 1");
  EXPECT_EQ(OBTKFILEFORMATDESCRIPTION(session_, ".ab", buffer), 1);
  EXPECT_STREQ(buffer, "Test tool") << "the first entry that lists it";
  // No session is needed for this call; the extension comes back as it was given.
  EXPECT_EQ(OBTKFILEFORMATFILEEXTENSION(nullptr, ".xyz", buffer), 1);
  EXPECT_STREQ(buffer, ".xyz");
  EXPECT_EQ(OBTKISCLIPFORMAT(session_, "ObjectLink"), 1);
  EXPECT_NE(session_->linkFormats[0], 0);
  EXPECT_NE(session_->linkFormats[1], 0);
}

TEST_F(ToolsTest, NamesAreCutAt79Characters) {
  std::string longName(120, 'N');
  Setting("Servers", longName.c_str(), "TTOOL.DLL,Long,.lng");
  Open(kObtkReadSettings);
  char buffer[81];
  // The name takes 79 characters and its terminator index 79, so index 80 is a guard byte that has
  // to keep its 'x'.
  std::memset(buffer, 'x', sizeof buffer);
  OBTKCLASS c = nullptr;
  ASSERT_EQ(OBTKENUMCLASSES(session_, &c), 1);
  EXPECT_EQ(OBTKCLASSNAME(c, buffer), 1);
  EXPECT_EQ(std::string(buffer), std::string(79, 'N'));
  EXPECT_EQ(buffer[80], 'x') << "nothing written past the 80-byte buffer";
}

// A directory is put before the name when the file is found there. An empty directory, or one
// without the file, gives the bare name, so the file must not be created before the first two
// checks.
TEST_F(ToolsTest, SettingsFileBesideTheModuleWins) {
  EXPECT_EQ(ObtkSettingsFileIn(""), "zkvtools.ini");
  EXPECT_EQ(ObtkSettingsFileIn("W:\\nowhere\\"), "zkvtools.ini");
  TempFile("zkvtools.ini", "[Servers]\r\n");
  EXPECT_EQ(ObtkSettingsFileIn("W:\\"), "W:\\zkvtools.ini");
}
