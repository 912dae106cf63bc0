// Name items and reference text: file parts, any-file names, temporary
// names, the compiler's operand reader, kinds and uses.
#include <cstring>
#include <string>

#include "argref.h"
#include "namedict.h"
#include "nameitem.h"
#include "refs_fixture.h"
#include "refs_standin.h"
#include "undo.h"

namespace {
// Checks how reference text turns into ranges or name items, and how those items are kept, changed
// and dropped. Text goes through TextToValue or the compiler's RefTextParseAt, which answer with a
// status and a pointer to either a range or an item; ArgToRange then resolves an item to cells. An
// item lives under its name and a file key, which is negative for files that are not open. Use
// counts decide when a temporary item goes, and the undo journal reverses creation and changes of
// kind.
class NameItemTest : public RefsTest {
 protected:
  // File 0 holds sheets 0 and 1, file 1 holds sheets 2 and 3, so the SALES range on sheet 2
  // belongs to file 1.
  void TwoFiles() {
    const StandInFile files[] = {{0, 0, 1, "ONE.VW5", -1}, {1, 2, 3, "TWO.VW5", -1}};
    StandInFilesSet(files, 2);
  }
  NameItemData* Define(const char* name, int16_t file, CellAddr s, CellAddr e) {
    RangeDesc r;
    MakeRangeDesc(&r, s, e);
    return NameItemCreateRange(kRefRangeName, name, file, &r);
  }
  // Works on its own cursor and drops it afterwards; tests that care where reading stops call
  // TextToValue themselves.
  int Read(const char* text, int sheet, uint16_t flags, RangeDesc* d, void** result) {
    const char* p = text;
    return TextToValue(d, &p, sheet, result, flags);
  }
};

TEST_F(NameItemTest, TemporaryNamesCountUp) {
  char a[13], b[13];
  TempNameMake(a);
  TempNameMake(b);
  EXPECT_EQ(uint8_t(a[0]), kTempNameMark);
  EXPECT_EQ(a[1], 'T');
  // The mark and the T fill the first two bytes, so the number starts at index 2.
  EXPECT_EQ(std::stoul(b + 2), std::stoul(a + 2) + 1);
}

TEST_F(NameItemTest, AnyFileNames) {
  TwoFiles();
  RangeDesc d;
  void* res = nullptr;
  EXPECT_EQ(Read("<<?>>SALES", 0, 0, &d, &res), kMsgNotRangeOrName);   // no file defines it
  NameItemData* one = Define("SALES", 1, MakeCellAddr(0, 2, 0), MakeCellAddr(1, 2, 4));
  ASSERT_NE(one, nullptr);
  ASSERT_EQ(Read("<<?>>SALES", 0, 0, &d, &res), 0);
  // An existing definition is returned as it is and no any-file item is made; d receives the cells
  // of that definition.
  EXPECT_EQ(res, one);
  EXPECT_EQ(+d.start, MakeCellAddr(0, 2, 0));
  EXPECT_EQ(+d.end, MakeCellAddr(1, 2, 4));
  // A second SALES, now in file 0, means the any-file part can no longer pick one, so the same
  // text is refused.
  ASSERT_NE(Define("SALES", 0, 0, 0), nullptr);
  EXPECT_EQ(Read("<<?>>sales", 0, 0, &d, &res), kMsgNameAmbiguous);
  // With creation an any-file item of the name is made and kept.
  ASSERT_EQ(Read("<<?>>COSTS", 0, kTvCreate, &d, &res), 0);
  auto* any = static_cast<NameItemData*>(res);
  EXPECT_EQ(NameItemKey(any), -2);
  EXPECT_EQ(any->kind, kRefAnyFile);
  // The item's own kind says any-file, while the low four bits of its record's kind say that
  // nothing is defined yet.
  EXPECT_EQ(any->record->kind & 0x0F, kRefUndefined);
  // Ranges are never read with the any-file part.
  EXPECT_EQ(Read("<<?>>A1", 0, 0, &d, &res), kMsgNotRangeOrName);
}

TEST_F(NameItemTest, BadFileParts) {
  RangeDesc d;
  void* res = nullptr;
  EXPECT_EQ(Read("<<*>>A1", 0, 0, &d, &res), kMsgBadFilePart);
  std::string t = "<<" + std::string(157, 'F') + ">>A1";
  EXPECT_EQ(Read(t.c_str(), 0, 0, &d, &res), kMsgBadFilePart);
  // 150 characters pass and 157 do not, so the length limit of a file part lies between them.
  t = "<<" + std::string(150, 'F') + ">>A1";
  EXPECT_EQ(Read(t.c_str(), 0, 0, &d, &res), 0);   // a file that is not open
  // No closing brackets: read without a file part.
  EXPECT_EQ(Read("<<A1", 0, 0, &d, &res), kMsgNotRangeOrName);
}

TEST_F(NameItemTest, RangesNamesAndCursors) {
  RangeDesc d;
  void* res = nullptr;
  const char* text = "A1..B2+C3";
  const char* p = text;
  ASSERT_EQ(TextToValue(&d, &p, 0, &res, kTvMoreText), 0);
  // A plain range makes no item: the result points at the caller's own descriptor. Callers must
  // therefore not treat each result as a name item.
  EXPECT_EQ(res, &d);
  EXPECT_EQ(*p, '+');
  NameItemData* sales = Define("SALES", 0, MakeCellAddr(1, 0, 1), MakeCellAddr(2, 0, 2));
  text = "$sales*2";
  p = text;
  ASSERT_EQ(TextToValue(&d, &p, 0, &res, kTvMoreText), 0);
  EXPECT_EQ(res, sales);
  // The $ before the name makes all of it absolute: the six relative bits are clear, leaving 0x40
  // for a range and 0x80 for ordered corners.
  EXPECT_EQ(d.flags, 0xC0);
  EXPECT_STREQ(p, "*2");
  EXPECT_EQ(+sales->record->uses, 1);   // the parse's use
  text = "UNKNOWN";
  p = text;
  EXPECT_EQ(TextToValue(&d, &p, 0, &res, 0), kMsgNotRangeOrName);
  // Put back to the start, so that this read sees the whole text whatever the refused one did to
  // the cursor.
  p = text;
  ASSERT_EQ(TextToValue(&d, &p, 0, &res, kTvCreate), 0);
  EXPECT_EQ(static_cast<NameItemData*>(res)->kind, kRefUndefined);
  // A name token of 47 bytes or more is no name.
  std::string big(47, 'N');
  // 47 bytes is one more than the dictionary stores. The reader refuses such a name even with
  // kTvCreate, whereas a direct insert would cut it.
  p = big.c_str();
  EXPECT_EQ(TextToValue(&d, &p, 0, &res, kTvCreate | kTvMoreText), kMsgNotRangeOrName);
}

TEST_F(NameItemTest, NamesOfFilesThatAreNotOpen) {
  RangeDesc d;
  void* res = nullptr;
  int before = g_standIn.linkedRequired;
  ASSERT_EQ(Read("<<C:\\DATA\\OTHER.VW5>>PRICES", 0, kTvCreate, &d, &res), 0);
  auto* item = static_cast<NameItemData*>(res);
  EXPECT_EQ(item->kind, kRefOtherFileName);
  EXPECT_LT(NameItemKey(item), 0);
  EXPECT_GT(g_standIn.linkedRequired, before);
  RangeDesc out;
  // The item exists but has no cells to give yet. With kArgNoOtherFiles the call answers with a
  // different message, so callers can tell the two cases apart.
  EXPECT_EQ(ArgToRange(item, &out, 0), kMsgNotRange);        // names not read yet
  EXPECT_EQ(ArgToRange(item, &out, kArgNoOtherFiles), kMsgRefused);
}

TEST_F(NameItemTest, CompilerOperands) {
  const char* p = "$B$3";
  void* rec = nullptr;
  // A lone cell answers -1 and still fills rec with a range descriptor, so -1 is not a failure
  // here. The range and the names below answer 0.
  EXPECT_EQ(RefTextParseAt(&p, 0, &rec, 0), -1);
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(+static_cast<RangeDesc*>(rec)->start, MakeCellAddr(1, 0, 2));
  p = "$B$3..B3";
  ASSERT_EQ(RefTextParseAt(&p, 0, &rec, 0), 0);
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(ValueTag(rec), kRefRange);
  NameItemData* sales = Define("SALES", 0, MakeCellAddr(0, 0, 0), MakeCellAddr(0, 0, 9));
  sales->record->flags = 0xC0;
  RefRetain(sales, 1);   // the definition's own use
  p = "SALES";
  ASSERT_EQ(RefTextParseAt(&p, 0, &rec, 0), 0);
  EXPECT_EQ(ValueTag(rec), kRefRange);
  EXPECT_TRUE(static_cast<uint8_t*>(rec)[0] & kRefShared);
  void* again = nullptr;
  p = "sales";
  ASSERT_EQ(RefTextParseAt(&p, 0, &again, 0), 0);
  // A second parse of the name gives the same record, not a new one; the kRefShared bit in the
  // first byte marks it as shared.
  EXPECT_EQ(again, rec);
  p = "UNDEFINED";
  ASSERT_EQ(RefTextParseAt(&p, 0, &rec, kTvCreate), 0);
  // An undefined name has no cells to share, so the operand is an indirect one.
  EXPECT_EQ(ValueTag(rec), kRefIndirect);
}

TEST_F(NameItemTest, DroppingTheLastUseFreesATemporaryItem) {
  RangeDesc r;
  MakeRangeDesc(&r, 0, MakeCellAddr(1, 0, 1));
  NameItemData* temp = TempRangeItemCreate(kRefOtherFileRange, -5, &r);
  ASSERT_NE(temp, nullptr);
  char name[13];
  // The text is copied first because it goes away with the item, and the lookup after the drop
  // still needs it.
  std::strcpy(name, NameItemText(temp));
  RefRetain(temp, 1);
  int released = g_standIn.linkedReleased;
  RefUseDrop(temp, 4);
  EXPECT_EQ(NameLookup(g_rangeNameDict, name, -5), nullptr);
  EXPECT_GT(g_standIn.linkedReleased, released);
}

TEST_F(NameItemTest, RekindWithUndoAndAttachedTexts) {
  NameItemData* n = Define("PROFIT", 0, MakeCellAddr(0, 0, 0), MakeCellAddr(2, 0, 2));
  // Defined before the command begins, so the undo reverses the text and the change of kind but
  // keeps the item.
  BeginUndoCommand();
  ASSERT_EQ(NameItemSetText(n, "note"), 0);
  ASSERT_EQ(NameItemRekind(n, kRefUndefined, 0), 0);
  EXPECT_EQ(n->kind, kRefUndefined);
  EXPECT_EQ(UndoPerform(), 0);
  EXPECT_EQ(n->kind, kRefRangeName);
  EXPECT_EQ(+n->record->end, MakeCellAddr(2, 0, 2));
  EXPECT_TRUE(n->text == nullptr);
  EXPECT_EQ(RefAttachedText(n), nullptr);
}

TEST_F(NameItemTest, UndoRemovesANewItem) {
  BeginUndoCommand();
  // Created inside the command, so undoing it must take the name out of the dictionary again.
  ASSERT_NE(NameItemCreate(kRefUndefined, 0, "FRESH"), nullptr);
  EXPECT_NE(NameLookup(g_rangeNameDict, "FRESH", 0), nullptr);
  EXPECT_EQ(UndoPerform(), 0);
  EXPECT_EQ(NameLookup(g_rangeNameDict, "FRESH", 0), nullptr);
}

TEST_F(NameItemTest, AliasesAndCallerReferences) {
  NameItemData* ref = nullptr;
  ASSERT_EQ(RangeRefMakeAddrs(&ref, MakeCellAddr(0, 0, 0), MakeCellAddr(3, 0, 3)), 0);
  ASSERT_NE(ref, nullptr);
  EXPECT_EQ(ref->kind, kRefCallerRange);
  RangeDesc d;
  ASSERT_EQ(ArgToRange(ref, &d, 0), 0);
  EXPECT_EQ(+d.end, MakeCellAddr(3, 0, 3));
  NameItemData* alias = nullptr;
  ASSERT_EQ(RangeRefAlias(0, &alias, ref, "OTHER"), 0);
  EXPECT_EQ(alias->kind, kRefAlias);
  EXPECT_EQ(RefDeref(alias), ref);
  // ArgToRange follows the alias to the cells of the reference behind it.
  ASSERT_EQ(ArgToRange(alias, &d, 0), 0);
  EXPECT_EQ(+d.end, MakeCellAddr(3, 0, 3));
  NameItemData* v = NameValueItemCreate("RATE", 1234, 0);
  // A value name holds a number and no cells, so it gets its own message.
  EXPECT_EQ(ArgToRange(v, &d, 0), kMsgValueName);
}

// A name cannot become an alias of itself, directly or through a chain of
// aliases that leads back to it; the name stays as it was.
TEST_F(NameItemTest, AliasOfItselfIsRefused) {
  NameItemData* ref = nullptr;
  ASSERT_EQ(RangeRefMakeAddrs(&ref, MakeCellAddr(0, 0, 0), MakeCellAddr(1, 0, 1)), 0);
  NameItemData* a = nullptr;
  NameItemData* b = nullptr;
  ASSERT_EQ(RangeRefAlias(0, &a, ref, "A"), 0);
  ASSERT_EQ(RangeRefAlias(0, &b, a, "B"), 0);
  NameItemData* out = nullptr;
  EXPECT_EQ(RangeRefAlias(0, &out, a, "A"), kMsgNotRangeOrName);
  EXPECT_EQ(out, nullptr);
  // b already leads to a, so turning A into an alias of b would close the loop A, B, A. Looking at
  // the direct target alone would miss it.
  EXPECT_EQ(RangeRefAlias(0, &out, b, "A"), kMsgNotRangeOrName);
  EXPECT_EQ(a->kind, kRefAlias);
  EXPECT_EQ(RefDeref(a), ref);
  // RefDeref goes one step: b gives a, itself an alias, and not ref.
  EXPECT_EQ(RefDeref(b), a);
  // The same name in another file is another item: allowed.
  EXPECT_EQ(RangeRefAlias(1, &out, a, "A"), 0);
}
}  // namespace
