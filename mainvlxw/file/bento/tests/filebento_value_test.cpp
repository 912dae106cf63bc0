// The current value of the container and the extended objects kept in it.
#include <cstring>
#include <string>
#include <vector>

#include "filebento_fixture.h"
#include "pool.h"

using namespace bentotest;

namespace {

// Stores values in a container that sits on the current file, reads them back, and carries
// extended objects from one container to another. The file layer works on shared globals, so a
// test opens the file, attaches a container for reading or saving, selects a value that becomes
// CurrentValue, and then moves bytes at explicit offsets. Closing the file drops the container and
// the value remembered from it. The extended object list outlives that close, which is what lets
// it be written into a second container, and it is freed by a call of its own.
class Values : public BentoTest {
 protected:
  // Opens the container of the file for reading on the current file.
  void openForReading(const std::string& name) {
    OpenCurrent(path(name), false);
    CurrentContainer = CMOPENCONTAINER(BentoSessionHandle, nullptr, kBentoTypeName, 0);
    ASSERT_NE(CurrentContainer, nullptr);
  }
  std::string readAll() {
    // The length comes from the open value, so a value must be selected first. The read has to
    // deliver exactly that many bytes.
    std::string s(CMGETVALUESIZE(CurrentValue), '\0');
    EXPECT_EQ(BentoReadValueData(s.data(), 0, CMSize(s.size())), s.size());
    return s;
  }
  static std::vector<std::string> listNames() {
    std::vector<std::string> v;
    for (ExtendedObjectNode* n = ExtendedObjectList; n; n = n->next) v.push_back(n->propertyName);
    return v;
  }
};

// The last argument also decides the error: 0, which makes what is missing, gives 9237, and 1,
// which only looks, gives 9236. Reading extended objects without a container is a success with an
// empty list.
TEST_F(Values, WithoutAContainerNothingOpens) {
  ASSERT_EQ(CurrentContainer, nullptr);
  EXPECT_EQ(BentoOpenValue("VW3", "VW3 Property", 0), 9237);
  EXPECT_EQ(BentoOpenValue("VW3", "VW3 Property", 1), 9236);
  EXPECT_EQ(BentoOpenValueByProperty("Other", 0), 9237);
  EXPECT_EQ(BentoOpenValueByProperty("Other", 1), 9236);
  EXPECT_EQ(BentoNewObjectStore(nullptr), 9237);
  // Starts at 77 so that the zero found afterwards proves that the call wrote it.
  uint16_t out = 77;
  EXPECT_EQ(BentoNextFormatDescription(&out), 0);
  EXPECT_EQ(out, 0);
  EXPECT_EQ(ExtendedObjectsRead(), 0);
  EXPECT_EQ(ExtendedObjectList, nullptr);
}

// Values made in a new container read back after it is closed and opened
// again; the second property of the same object goes by property alone.
TEST_F(Values, CreatedValuesReadBack) {
  OpenCurrent(path("V.VW4"), true);
  ASSERT_EQ(BentoSaveContainerOpen(), 0);
  ASSERT_NE(CurrentValue, nullptr);
  ASSERT_NE(CurrentValueObject, nullptr);
  EXPECT_EQ(CurrentValuePosition, 0u);
  CMObject object = CurrentValueObject;
  EXPECT_EQ(BentoWriteValueData("records", 0, 7), 7u);
  // Offset 7 is directly behind the seven bytes of "records", so the value grows to the eight
  // bytes "records!".
  EXPECT_EQ(BentoWriteValueData("!", 7, 1), 1u);
  CMContainer c = nullptr;
  CMObject o = nullptr;
  CMProperty p = nullptr;
  CMType t = nullptr;
  CMGeneration g = 0;
  CMGETVALUEINFO(CurrentValue, &c, &o, &p, &t, &g);
  EXPECT_EQ(c, CurrentContainer);
  EXPECT_EQ(o, object);
  EXPECT_EQ(t, CurrentValueType);
  EXPECT_STREQ(CMGETGLOBALNAME(p), "VW3 Property");
  EXPECT_STREQ(CMGETGLOBALNAME(t), "VW3");
  EXPECT_EQ(g, 2u);
  // Only the property is named here; the object and the type are those of the value opened before,
  // which the next checks confirm.
  ASSERT_EQ(BentoOpenValueByProperty("Side Property", 0), 0);
  CMGETVALUEINFO(CurrentValue, &c, &o, &p, &t, &g);
  EXPECT_EQ(o, object);
  EXPECT_STREQ(CMGETGLOBALNAME(t), "VW3");
  EXPECT_EQ(BentoWriteValueData("side", 0, 4), 4u);
  EXPECT_EQ(BentoErrorClass, 0);
  CloseCurrent();

  openForReading("V.VW4");
  ASSERT_EQ(BentoOpenValue("VW3", "VW3 Property", 1), 0);
  EXPECT_EQ(readAll(), "records!");
  char b[4];
  // From offset 6 of eight bytes only two are left although four are asked for. At offset 8, the
  // very end, the read gives 0 bytes.
  EXPECT_EQ(BentoReadValueData(b, 6, 4), 2u);
  EXPECT_EQ(BentoReadValueData(b, 8, 4), 0u);
  ASSERT_EQ(BentoOpenValueByProperty("Side Property", 1), 0);
  EXPECT_EQ(readAll(), "side");
}

TEST_F(Values, AbsentPropertyOrTypeGivesOneAndNoValue) {
  WriteContainer(path("A.VW4"), "", {{"VW3 Property", "VW3", "data"}});
  openForReading("A.VW4");
  ASSERT_EQ(BentoOpenValue("VW3", "VW3 Property", 1), 0);
  ASSERT_NE(CurrentValue, nullptr);
  // The answer 1 means not found, as opposed to an error number. The value opened before must not
  // stay current, or a caller could read the wrong data.
  EXPECT_EQ(BentoOpenValue("VW3", "Nobody Has This", 1), 1);
  EXPECT_EQ(CurrentValue, nullptr);
  // Opens a value again, so that the null after the next miss comes from that miss and not from
  // the one before.
  ASSERT_EQ(BentoOpenValue("VW3", "VW3 Property", 1), 0);
  EXPECT_EQ(BentoOpenValue("Another Type", "VW3 Property", 1), 1);
  EXPECT_EQ(CurrentValue, nullptr);
  EXPECT_EQ(BentoOpenValueByProperty("Nor This", 1), 1);
  // A name the container cannot take as a property.
  EXPECT_EQ(BentoOpenValue("VW3", "", 1), 9236);
}

TEST_F(Values, ClosingTheFileForgetsTheContainerAndWhatWasRemembered) {
  WriteContainer(path("F.VW4"), "", {{"VW3 Property", "VW3", "data"}});
  openForReading("F.VW4");
  ASSERT_EQ(BentoOpenValue("VW3", "VW3 Property", 1), 0);
  // Shows that there was a remembered type to lose; the null checks after the close would
  // otherwise prove nothing.
  ASSERT_NE(CurrentValueType, nullptr);
  CloseCurrent();
  EXPECT_EQ(CurrentContainer, nullptr);
  EXPECT_EQ(CurrentValue, nullptr);
  EXPECT_EQ(CurrentValueType, nullptr);
  EXPECT_EQ(CurrentValueObject, nullptr);
  EXPECT_EQ(FormatDescriptionObject, nullptr);
}

// Format descriptions are taken one after the other; the tools manager is
// not there to read them.
TEST_F(Values, FormatDescriptionsInTurn) {
  WriteContainer(path("D.VW4"), "",
                 {{"VW3 Property", "VW3", "r"},
                  {kFormatDescriptionProperty, "Tarso:Type:Any", "one"},
                  {"Unrelated", "Tarso:Type:Any", "x"},
                  {kFormatDescriptionProperty, "Tarso:Type:Any", "two"}});
  openForReading("D.VW4");
  uint16_t out = 5;
  CMObject seen[3];
  // Three calls for two descriptions: the first two give different objects, and the third finds
  // none and leaves the object null.
  for (CMObject& s : seen) {
    EXPECT_EQ(BentoNextFormatDescription(&out), 0);
    EXPECT_EQ(out, 0);
    s = FormatDescriptionObject;
  }
  ASSERT_NE(seen[0], nullptr);
  ASSERT_NE(seen[1], nullptr);
  EXPECT_NE(seen[0], seen[1]);
  EXPECT_EQ(seen[2], nullptr);
  EXPECT_EQ(BentoNewObjectStore(nullptr), 9237);
}

// The extended objects of other programs: read into the list, written into
// a new container unchanged; other properties are not kept.
TEST_F(Values, ExtendedObjectsSurviveReadThenWrite) {
  // 100000 bytes are more than a 16-bit count can hold, so a size cut to 16 bits on the way would
  // show.
  std::string big(100000, '\0');
  for (size_t i = 0; i < big.size(); ++i) big[i] = char(i * 7);
  // The name prefix is matched without regard to case and may stand alone with empty data, but one
  // letter less fails. The type has to match too. The data with a zero byte inside is given an
  // explicit length of 8, since a plain C string would end after "pay".
  WriteContainer(path("E.VW4"), "",
                 {{"VW3 Property", "VW3", "records"},
                  {"Tarso:ExtendedObject:xyz", kExtendedObjectType, std::string("pay\0load", 8)},
                  {"Acme:Other", kExtendedObjectType, "dropped"},
                  {"tarso:extendedobject:Lower", kExtendedObjectType, big},
                  {"Tarso:ExtendedObject:WrongType", "Tarso:Type:Picture", "not ours"},
                  {"Tarso:ExtendedObject:", kExtendedObjectType, ""},
                  {"Tarso:ExtendedObjec", kExtendedObjectType, "too short"},
                  {"Tarso:ExtendedObject:second", kExtendedObjectType, "on the same object", false}});
  openForReading("E.VW4");
  ASSERT_EQ(ExtendedObjectsRead(), 0);
  const std::vector<std::string> want = {"Tarso:ExtendedObject:xyz", "tarso:extendedobject:Lower",
                                         "Tarso:ExtendedObject:", "Tarso:ExtendedObject:second"};
  EXPECT_EQ(listNames(), want);
  // Built once: a second read adds nothing.
  ASSERT_EQ(ExtendedObjectsRead(), 0);
  EXPECT_EQ(listNames(), want);
  CloseCurrent();

  OpenCurrent(path("W.VW4"), true);
  ASSERT_EQ(BentoSaveContainerOpen(), 0);
  ASSERT_EQ(ExtendedObjectsWrite(ExtendedObjectList), 0);
  // Taken before the close, because closing the file sets CurrentValue to null.
  CMValue last = CurrentValue;
  CloseCurrent();
  EXPECT_NE(last, nullptr);
  // The list is built once, so without this the later read would keep the old nodes and prove
  // nothing about the file just written.
  ExtendedObjectsFree();
  EXPECT_EQ(ExtendedObjectList, nullptr);

  openForReading("W.VW4");
  struct Expect {
    const char* property;
    std::string data;
  } expect[] = {{"Tarso:ExtendedObject:xyz", std::string("pay\0load", 8)},
                {"tarso:extendedobject:Lower", big},
                {"Tarso:ExtendedObject:", ""},
                {"Tarso:ExtendedObject:second", "on the same object"}};
  for (const Expect& e : expect) {
    ASSERT_EQ(BentoOpenValue(kExtendedObjectType, e.property, 1), 0) << e.property;
    EXPECT_EQ(readAll(), e.data) << e.property;
  }
  // Both types are tried for a name, so that an object kept under its own type would be noticed as
  // well.
  for (const char* gone : {"Acme:Other", "Tarso:ExtendedObject:WrongType", "Tarso:ExtendedObjec"}) {
    EXPECT_EQ(BentoOpenValue(kExtendedObjectType, gone, 1), 1) << gone;
    EXPECT_EQ(BentoOpenValue("Tarso:Type:Picture", gone, 1), 1) << gone;
  }
  // And they read again as the same list.
  ASSERT_EQ(ExtendedObjectsRead(), 0);
  EXPECT_EQ(listNames(), std::vector<std::string>(
                             {"Tarso:ExtendedObject:xyz", "tarso:extendedobject:Lower", "Tarso:ExtendedObject:",
                              "Tarso:ExtendedObject:second"}));
}

TEST_F(Values, ExtendedObjectsWithoutAContainer) {
  EXPECT_EQ(ExtendedObjectsWrite(nullptr), 0);   // nothing to write
  // The node and its name come from GlobalMemAlloc, the counterpart of the GlobalMemFree with
  // which ExtendedObjectsListFree releases them.
  auto* node = static_cast<ExtendedObjectNode*>(GlobalMemAlloc(sizeof(ExtendedObjectNode)));
  ASSERT_NE(node, nullptr);
  node->propertyName = static_cast<char*>(GlobalMemAlloc(32));
  std::strcpy(node->propertyName, "Tarso:ExtendedObject:a");
  node->size = 0;
  node->data = nullptr;
  node->next = nullptr;
  ExtendedObjectList = node;
  // A list with something in it needs a container, unlike the empty list above, which succeeds
  // without one.
  EXPECT_EQ(ExtendedObjectsWrite(ExtendedObjectList), 9237);
  ExtendedObjectsFree();
  EXPECT_EQ(ExtendedObjectList, nullptr);
}

}  // namespace
