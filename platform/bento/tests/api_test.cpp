// The library's entries one by one: names of types and properties, walks,
// the less-used value operations, sessions and their handlers, and calls
// with handles that are null or deleted.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "sessionfixture.h"

using namespace bentotest;

namespace {

// Sizes the string from the value first, so the read covers the whole value, zero bytes included.
std::string Text(CMValue v) {
  std::string s(CMGETVALUESIZE(v), '\0');
  CMREADVALUEDATA(v, s.data(), 0, CMSize(s.size()));
  return s;
}

// Each test starts with a new container on `stream`, holding one property "P" and one type "T".
// The handles `c`, `p` and `t` always refer to the container opened last by SetUp or Reopen.
class Api : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    // A failed ASSERT in the base SetUp returns only from that function, so it has to be checked
    // here before the session is used.
    if (HasFatalFailure()) return;
    c = _CMOPENNEWCONTAINER(session, &stream, "VW3", 0, 1, 0, 0);
    ASSERT_NE(c, nullptr);
    p = CMREGISTERPROPERTY(c, "P");
    t = CMREGISTERTYPE(c, "T");
  }
  // Closes the container and opens it again for reading.
  void Reopen() {
    // Closing ends the life of every handle into the container. Tests must look up their objects
    // and values again after Reopen; only `c`, `p` and `t` are renewed here.
    CMCLOSECONTAINER(c);
    c = CMOPENCONTAINER(session, &stream, "VW3", 0);
    ASSERT_NE(c, nullptr);
    // Registering a name that the container holds returns the existing property, so this works as
    // a lookup even though the container is now open for reading.
    p = CMREGISTERPROPERTY(c, "P");
    t = CMREGISTERTYPE(c, "T");
  }

  // Lives in the fixture, not in the container, so the bytes written before a close are there for
  // the next open.
  MemStream stream;
  CMContainer c = nullptr;
  CMProperty p = nullptr;
  CMType t = nullptr;
};

// Registration must act as a lookup for a known name, refuse a name held by the other kind, and
// keep the creation order through a round trip.
TEST_F(Api, GlobalNamesAreRegisteredOnce) {
  EXPECT_EQ(CMREGISTERPROPERTY(c, "P"), p);
  EXPECT_EQ(CMREGISTERTYPE(c, "T"), t);
  EXPECT_NE(p, t);
  EXPECT_TRUE(CMISPROPERTY(p));
  EXPECT_FALSE(CMISTYPE(p));
  EXPECT_TRUE(CMISTYPE(t));
  EXPECT_STREQ(CMGETGLOBALNAME(p), "P");
  EXPECT_EQ(CMGETOBJECTCONTAINER(t), c);
  // A name is one kind only; names are exact.
  EXPECT_EQ(CMREGISTERTYPE(c, "P"), nullptr);
  EXPECT_EQ(gErrors.back(), CM_err_DuplicateName);
  // Differs from "T" in case only and so becomes a second type, which the type walks below expect
  // to find after `t`.
  EXPECT_NE(CMREGISTERTYPE(c, "t"), t);
  gErrors.clear();
  // An empty name and a null name are both refused, with one error each.
  EXPECT_EQ(CMREGISTERTYPE(c, ""), nullptr);
  EXPECT_EQ(CMREGISTERPROPERTY(c, nullptr), nullptr);
  EXPECT_EQ(gErrors.size(), 2u);
  CMObject o = CMNEWOBJECT(c);
  EXPECT_EQ(CMGETGLOBALNAME(o), nullptr);
  // Walks of one kind, in creation order.
  CMProperty q = CMREGISTERPROPERTY(c, "Q");
  EXPECT_EQ(CMGETNEXTPROPERTY(c, nullptr), p);
  EXPECT_EQ(CMGETNEXTPROPERTY(c, p), q);
  EXPECT_EQ(CMGETNEXTPROPERTY(c, q), nullptr);
  EXPECT_EQ(CMGETNEXTTYPE(c, nullptr), t);
  EXPECT_EQ(CMGETNEXTTYPE(c, t), CMREGISTERTYPE(c, "t"));
  Reopen();
  // The inner call yields the first property, "P", and the outer one its successor, so "Q" must
  // still be second after reading back.
  EXPECT_EQ(CMGETNEXTPROPERTY(c, CMGETNEXTPROPERTY(c, nullptr)), CMREGISTERPROPERTY(c, "Q"));
  EXPECT_STREQ(CMGETGLOBALNAME(CMGETNEXTTYPE(c, t)), "t");
}

// Works on three values of one object: `a` is P/T, `b` is P/U and `d` is Q/T. The expected counts
// and walks below follow from these pairs.
TEST_F(Api, ValuesOfAnObject) {
  CMObject o = CMNEWOBJECT(c);
  CMType u = CMREGISTERTYPE(c, "U");
  CMProperty q = CMREGISTERPROPERTY(c, "Q");
  CMValue a = _CMNEWVALUE(o, p, t, 1);
  CMValue b = _CMNEWVALUE(o, p, u, 1);
  CMValue d = _CMNEWVALUE(o, q, t, 1);
  ASSERT_TRUE(a && b && d);
  EXPECT_EQ(_CMNEWVALUE(o, p, t, 1), nullptr) << "a second value of one property and type";
  EXPECT_EQ(_CMNEWVALUE(o, t, p, 1), nullptr) << "property and type swapped";
  // A null type or property matches all: P alone finds `a` and `b`, T alone finds `a` and `d`.
  EXPECT_EQ(CMCOUNTVALUES(o, p, nullptr), 2u);
  EXPECT_EQ(CMCOUNTVALUES(o, nullptr, t), 2u);
  EXPECT_EQ(CMCOUNTVALUES(o, q, u), 0u);
  EXPECT_EQ(CMUSEVALUE(o, p, u), b);
  EXPECT_EQ(CMUSEVALUE(o, q, u), nullptr);
  EXPECT_EQ(CMGETNEXTVALUE(o, p, nullptr), a);
  EXPECT_EQ(CMGETNEXTVALUE(o, p, a), b);
  EXPECT_EQ(CMGETNEXTVALUE(o, p, b), nullptr);
  EXPECT_EQ(CMGETNEXTOBJECTWITHPROPERTY(c, nullptr, q), o);
  EXPECT_EQ(CMGETNEXTOBJECTWITHPROPERTY(c, o, q), nullptr);
  CMContainer vc = nullptr;
  CMObject vo = nullptr;
  CMProperty vp = nullptr;
  CMType vt = nullptr;
  CMGeneration g = 0;
  CMGETVALUEINFO(d, &vc, &vo, &vp, &vt, &g);
  EXPECT_EQ(vc, c);
  EXPECT_EQ(vo, o);
  EXPECT_EQ(vp, q);
  EXPECT_EQ(vt, t);
  EXPECT_EQ(g, 1u) << "a new value has its container's generation";
  EXPECT_EQ(CMGETVALUECONTAINER(d), c);
  int tag = 0;
  CMSETVALUEREFCON(d, &tag);
  EXPECT_EQ(CMGETVALUEREFCON(d), &tag);
  // The type changes unless the object has a value of that type already.
  CMSETVALUETYPE(d, u);
  // Found under its new type without being created again, so the handle `d` stays valid across the
  // change.
  EXPECT_EQ(CMUSEVALUE(o, q, u), d);
  gErrors.clear();
  // The object already has `a` as P/T, so `b` cannot become T too; the lookup after it shows that
  // `b` kept type U.
  CMSETVALUETYPE(b, t);
  EXPECT_EQ(gErrors.back(), CM_err_DuplicateName);
  EXPECT_EQ(CMUSEVALUE(o, p, u), b);
  // Deleting a value; deleting a property's values.
  CMDELETEVALUE(a);
  EXPECT_EQ(CMGETNEXTVALUE(o, p, nullptr), b);
  gErrors.clear();
  // The handle of a deleted value is still recognised: it gives size 0 and a Deleted error.
  EXPECT_EQ(CMGETVALUESIZE(a), 0u);
  EXPECT_EQ(gErrors.back(), CM_err_Deleted);
  // Only `b` is left under P by now, so `d` is the one value that remains, with Q as the object's
  // only property.
  CMDELETEOBJECTPROPERTY(o, p);
  EXPECT_EQ(CMCOUNTVALUES(o, nullptr, nullptr), 1u);
  EXPECT_EQ(CMGETNEXTOBJECTPROPERTY(o, nullptr), q);
}

// A move is refused where the target object already has that property and type, and the refused
// value stays usable for the next move.
TEST_F(Api, MovedValueKeepsItsDataAndComesLast) {
  CMObject from = CMNEWOBJECT(c), to = CMNEWOBJECT(c);
  CMProperty q = CMREGISTERPROPERTY(c, "Q");
  CMValue keep = _CMNEWVALUE(to, p, t, 1);
  CMValue v = _CMNEWVALUE(from, p, t, 1);
  CMWRITEVALUEDATA(v, "moved", 0, 5);
  gErrors.clear();
  CMMOVEVALUE(v, to, p);  // `to` has a P/T value already
  EXPECT_EQ(gErrors.back(), CM_err_DuplicateName);
  CMMOVEVALUE(v, to, q);
  EXPECT_EQ(CMCOUNTVALUES(from, nullptr, nullptr), 0u);
  // `keep` was in the target before, so the moved value has to follow it in a walk over all
  // properties.
  EXPECT_EQ(CMGETNEXTVALUE(to, nullptr, keep), v);
  Reopen();
  // `q` belonged to the container that Reopen closed, so the property is looked up by name again.
  CMObject rto = CMGETNEXTOBJECTWITHPROPERTY(c, nullptr, CMREGISTERPROPERTY(c, "Q"));
  ASSERT_NE(rto, nullptr);
  EXPECT_EQ(Text(CMUSEVALUE(rto, CMREGISTERPROPERTY(c, "Q"), t)), "moved");
}

// Deletes an object that is referred to and a type that is in use, then checks that neither turns
// up in lookups, counts, walks or the file read back.
TEST_F(Api, DeletedObjectsLeaveEveryWalk) {
  CMObject a = CMNEWOBJECT(c), b = CMNEWOBJECT(c), d = CMNEWOBJECT(c);
  CMType u = CMREGISTERTYPE(c, "U");
  // Makes T a base of U, to show further down that deleting T removes values of type T but not
  // those of a type derived from it.
  CMADDBASETYPE(u, t);
  _CMNEWVALUE(a, p, t, 1);
  CMValue bv = _CMNEWVALUE(b, p, u, 1);
  uint8_t key[4];
  CMGETREFERENCEDATA(bv, d, key);
  CMDELETEOBJECT(d);
  EXPECT_EQ(CMGETREFERENCEDOBJECT(bv, key), nullptr);
  CMDELETEOBJECT(t);  // a type takes its values along
  EXPECT_EQ(CMCOUNTVALUES(a, nullptr, nullptr), 0u);
  EXPECT_EQ(CMCOUNTVALUES(b, nullptr, nullptr), 1u);
  gErrors.clear();
  // The deleted type and the deleted object `d` each cause one error when used, which makes the
  // two expected below.
  EXPECT_FALSE(CMISTYPE(t));
  EXPECT_EQ(CMGETNEXTOBJECT(c, d), nullptr);
  EXPECT_EQ(gErrors, (std::vector<CMErrorNbr>{CM_err_Deleted, CM_err_Deleted}));
  Reopen();
  // Creation order was P, T, a, b, d, U. Without T and `d` that leaves P, two unnamed objects and
  // U, and the T registered by Reopen is added at the end.
  std::vector<std::string> names;
  for (CMObject o = CMGETNEXTOBJECT(c, nullptr); o; o = CMGETNEXTOBJECT(c, o))
    names.push_back(CMGETGLOBALNAME(o) ? CMGETGLOBALNAME(o) : "-");
  // "T" is registered again by Reopen, so it comes last.
  EXPECT_EQ(names, (std::vector<std::string>{"P", "-", "-", "U", "T"}));
}

TEST_F(Api, BaseTypesAndReferences) {
  CMType u = CMREGISTERTYPE(c, "U"), w = CMREGISTERTYPE(c, "W");
  // The result is the number of base types: adding T twice leaves it at 1 and W makes it 2.
  // Refused calls return 0.
  EXPECT_EQ(CMADDBASETYPE(u, t), 1u);
  EXPECT_EQ(CMADDBASETYPE(u, t), 1u);
  EXPECT_EQ(CMADDBASETYPE(u, w), 2u);
  EXPECT_EQ(CMADDBASETYPE(u, u), 0u);
  EXPECT_EQ(CMADDBASETYPE(u, p), 0u) << "a property is no base type";
  EXPECT_EQ(CMREMOVEBASETYPE(u, t), 1u);
  EXPECT_EQ(CMREMOVEBASETYPE(u, nullptr), 0u);
  // References: one key per referenced object, kept through a round trip.
  CMObject a = CMNEWOBJECT(c), b = CMNEWOBJECT(c);
  CMValue v = _CMNEWVALUE(a, p, t, 1);
  uint8_t ka[4], kb[4], ka2[4];
  // The key for `b` is requested, then one for `a`, then `b` again into `ka2`. The last must equal
  // the first, so a request in between does not change a key. The function returns the buffer it
  // was given.
  ASSERT_EQ(CMGETREFERENCEDATA(v, b, kb), kb);
  ASSERT_EQ(CMGETREFERENCEDATA(v, a, ka), ka);
  ASSERT_EQ(CMGETREFERENCEDATA(v, b, ka2), ka2);
  EXPECT_EQ(std::memcmp(kb, ka2, 4), 0);
  EXPECT_NE(std::memcmp(ka, kb, 4), 0);
  // Keys are stored as ordinary value data: the one for `a` in bytes 0 to 3, the one for `b` in
  // bytes 4 to 7.
  CMWRITEVALUEDATA(v, ka, 0, 4);
  CMWRITEVALUEDATA(v, kb, 4, 4);
  Reopen();
  CMObject ra = CMGETNEXTOBJECTWITHPROPERTY(c, nullptr, p);
  CMValue rv = CMUSEVALUE(ra, p, t);
  uint8_t keys[8];
  ASSERT_EQ(CMREADVALUEDATA(rv, keys, 0, 8), 8u);
  EXPECT_EQ(CMGETREFERENCEDOBJECT(rv, keys), ra);
  // `b` was created right after `a`, so the second key must lead to the object that follows `ra`.
  EXPECT_EQ(CMGETREFERENCEDOBJECT(rv, keys + 4), CMGETNEXTOBJECT(c, ra));
  uint8_t unknown[4] = {9, 9, 9, 9};
  EXPECT_EQ(CMGETREFERENCEDOBJECT(rv, unknown), nullptr);
}

// The digits are the first data written, so each one equals its own offset in the stream. Offset 2
// with length 3 gives "234" and offset 7 with length 2 adds "78".
TEST_F(Api, DefinedDataAreStreamBytesAlreadyWritten) {
  CMValue a = _CMNEWVALUE(CMNEWOBJECT(c), p, t, 1);
  CMWRITEVALUEDATA(a, "0123456789", 0, 10);
  CMObject other = CMNEWOBJECT(c);
  CMValue b = _CMNEWVALUE(other, p, t, 1);
  ASSERT_NE(b, nullptr);
  CMDEFINEVALUEDATA(b, 2, 3);
  CMDEFINEVALUEDATA(b, 7, 2);
  EXPECT_EQ(Text(b), "23478");
  gErrors.clear();
  CMDEFINEVALUEDATA(b, 5, 100);  // beyond what the stream holds
  EXPECT_EQ(gErrors.back(), CM_err_BadWriteOffset);
  // The refused range adds nothing, not even the part that the stream does hold: the size stays 3
  // + 2.
  EXPECT_EQ(CMGETVALUESIZE(b), 5u);
  Reopen();
  // The inner call finds the object of `a`, the outer one the next object with P, which is
  // `other`.
  other = CMGETNEXTOBJECTWITHPROPERTY(c, CMGETNEXTOBJECTWITHPROPERTY(c, nullptr, p), p);
  EXPECT_EQ(Text(CMUSEVALUE(other, p, t)), "23478");
}

TEST_F(Api, ContainerOpenedForReadingIsReadOnly) {
  CMObject o = CMNEWOBJECT(c);
  CMValue v = _CMNEWVALUE(o, p, t, 1);
  CMWRITEVALUEDATA(v, "abc", 0, 3);
  Reopen();
  o = CMGETNEXTOBJECTWITHPROPERTY(c, nullptr, p);
  v = CMUSEVALUE(o, p, t);
  // Registering still succeeds on a container open for reading. A valid type is needed so that the
  // _CMNEWVALUE below can fail for being read-only and for no other reason.
  CMType u = CMREGISTERTYPE(c, "New type");  // a name to look for
  ASSERT_NE(u, nullptr);
  gErrors.clear();
  // From here on eight changing calls follow, each of which must add exactly one error and leave
  // the value as it was.
  EXPECT_EQ(CMNEWOBJECT(c), nullptr);
  EXPECT_EQ(_CMNEWVALUE(o, p, u, 1), nullptr);
  CMWRITEVALUEDATA(v, "x", 0, 1);
  CMINSERTVALUEDATA(v, "x", 0, 1);
  CMDELETEVALUEDATA(v, 0, 1);
  CMSETVALUEGENERATION(v, 9);
  CMDELETEVALUE(v);
  CMDELETEOBJECT(o);
  EXPECT_EQ(gErrors, std::vector<CMErrorNbr>(8, CM_err_ReadOnlyContainer));
  EXPECT_EQ(Text(v), "abc");
}

TEST_F(Api, SessionsAndTheirHandlers) {
  int ref = 0;
  // Set through a container but kept in the session, so it is shared by all containers of that
  // session.
  CMSETSESSIONREFCON(c, &ref);
  EXPECT_EQ(CMGETSESSIONREFCON(c), &ref);
  EXPECT_EQ(CMGETSESSION(c), session);
  EXPECT_EQ(CMGETMETAHANDLER(session, "VW3"), &StreamMeta);
  EXPECT_EQ(CMGETMETAHANDLER(session, "vw3"), nullptr);
  // Each call returns the handler it replaces, so the second one both checks the first and puts
  // StreamMeta back.
  EXPECT_EQ(CMSETMETAHANDLER(session, "VW3", PlainStreamMeta), &StreamMeta);
  EXPECT_EQ(CMSETMETAHANDLER(session, "VW3", StreamMeta), &PlainStreamMeta);
  // A new name has no earlier handler, hence null. Removing it returns the handler it had, after
  // which the name is unknown again.
  EXPECT_EQ(CMSETMETAHANDLER(session, "Other", StreamMeta), nullptr);
  EXPECT_EQ(CMSETMETAHANDLER(session, "Other", nullptr), &StreamMeta);
  EXPECT_EQ(CMGETMETAHANDLER(session, "Other"), nullptr);
  EXPECT_EQ(CMGETOPERATION(c, CMWriteLblOpType), StreamMeta(CMWriteLblOpType));
  // An operation without a handler comes back as null rather than as an error.
  EXPECT_EQ(CMGETOPERATION(c, CMFlushOpType), nullptr);
  EXPECT_STREQ(CMRETURNCONTAINERNAME(c), "VW3");
  CMGeneration g = 0;
  uint16_t bufferSize = 0;
  // Starts at a value other than the expected 0, so the check fails if the call does not fill it
  // in.
  CMContainerFlags flags = 9;
  char type[16], magic[9];
  CMGETCONTAINERINFO(c, &g, &bufferSize, &flags, type, magic);
  EXPECT_EQ(g, 1u);
  EXPECT_EQ(flags, 0u);
  EXPECT_STREQ(type, "VW3");
  EXPECT_EQ(std::memcmp(magic, CM_LABEL_MAGIC, 8), 0);
  // A type name without a meta-handler opens nothing.
  MemStream other;
  gErrors.clear();
  EXPECT_EQ(_CMOPENNEWCONTAINER(session, &other, "Nobody", 0, 1, 0, 0), nullptr);
  EXPECT_EQ(CMOPENCONTAINER(session, &other, "Nobody", 0), nullptr);
  EXPECT_EQ(gErrors, (std::vector<CMErrorNbr>{CM_err_NoHandler, CM_err_NoHandler}));
  // Memory of the session.
  void* m = CMMALLOC(100, session);
  EXPECT_NE(m, nullptr);
  CMFREE(m, session);
}

// Covers the ways a container can end with its session: written by CMENDSESSION, or dropped by
// CMABORTSESSION, next to one aborted on its own.
TEST_F(Api, EndingTheSessionClosesOrDropsContainers) {
  CMWRITEVALUEDATA(_CMNEWVALUE(CMNEWOBJECT(c), p, t, 1), "abc", 0, 3);
  MemStream second;
  CMContainer c2 = _CMOPENNEWCONTAINER(session, &second, "VW3", 0, 1, 0, 0);
  CMWRITEVALUEDATA(_CMNEWVALUE(CMNEWOBJECT(c2), CMREGISTERPROPERTY(c2, "P"), CMREGISTERTYPE(c2, "T"), 1), "abc", 0,
                   3);
  CMENDSESSION(session, 1);  // both are written
  session = StartSession();
  for (MemStream* s : {&stream, &second}) {
    // Checked before the stream is opened again, because the CMCLOSECONTAINER below closes it once
    // more. That it opens at all shows its contents were written.
    EXPECT_EQ(s->closes, 1);
    CMContainer r = CMOPENCONTAINER(session, s, "VW3", 0);
    ASSERT_NE(r, nullptr);
    CMCLOSECONTAINER(r);
  }
  // Dropped and aborted containers write nothing more.
  MemStream dropped, aborted;
  c = _CMOPENNEWCONTAINER(session, &dropped, "VW3", 0, 1, 0, 0);
  CMWRITEVALUEDATA(_CMNEWVALUE(CMNEWOBJECT(c), CMREGISTERPROPERTY(c, "P"), CMREGISTERTYPE(c, "T"), 1), "abc", 0, 3);
  c2 = _CMOPENNEWCONTAINER(session, &aborted, "VW3", 0, 1, 0, 0);
  CMABORTCONTAINER(c2);
  EXPECT_EQ(aborted.closes, 1);
  // No value data was written to this container, so the stream must stay empty: opening alone puts
  // nothing there.
  EXPECT_TRUE(aborted.bytes.empty());
  CMABORTSESSION(session);
  // The three bytes of "abc" reached the stream when the value was written. Aborting adds nothing
  // after them but still closes the stream.
  EXPECT_EQ(dropped.bytes.size(), 3u);
  EXPECT_EQ(dropped.closes, 1);
  // CMABORTSESSION released the session, so the handle must not be used again.
  session = nullptr;
}

TEST_F(Api, NullAndForeignHandlesAreReportedNotFollowed) {
  gErrors.clear();
  // Every entry with a null handle: nothing happens but a report.
  EXPECT_EQ(CMOPENCONTAINER(nullptr, &stream, "VW3", 0), nullptr);
  EXPECT_EQ(CMOPENCONTAINER(session, &stream, nullptr, 0), nullptr);
  EXPECT_EQ(_CMOPENNEWCONTAINER(nullptr, &stream, "VW3", 0, 1, 0, 0), nullptr);
  CMCLOSECONTAINER(nullptr);
  CMABORTCONTAINER(nullptr);
  CMENDSESSION(nullptr, 1);
  EXPECT_EQ(CMGETSESSION(nullptr), nullptr);
  EXPECT_EQ(CMREGISTERTYPE(nullptr, "T"), nullptr);
  EXPECT_EQ(CMNEWOBJECT(nullptr), nullptr);
  EXPECT_EQ(CMGETNEXTOBJECT(nullptr, nullptr), nullptr);
  EXPECT_EQ(CMGETGLOBALNAME(nullptr), nullptr);
  EXPECT_FALSE(CMISTYPE(nullptr));
  EXPECT_EQ(CMCOUNTVALUES(nullptr, p, t), 0u);
  EXPECT_EQ(CMUSEVALUE(nullptr, p, t), nullptr);
  EXPECT_EQ(_CMNEWVALUE(nullptr, p, t, 1), nullptr);
  EXPECT_EQ(CMGETVALUESIZE(nullptr), 0u);
  uint8_t buf[4];
  EXPECT_EQ(CMREADVALUEDATA(nullptr, buf, 0, 4), 0u);
  CMWRITEVALUEDATA(nullptr, buf, 0, 4);
  CMGETVALUEINFO(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(CMGETREFERENCEDATA(nullptr, p, buf), nullptr);
  EXPECT_EQ(CMGETREFERENCEDOBJECT(nullptr, buf), nullptr);
  EXPECT_EQ(gErrors.size(), 21u);
  for (CMErrorNbr e : gErrors) EXPECT_EQ(e, CM_err_NullArgument);

  // Objects of another container.
  MemStream other;
  CMContainer c2 = _CMOPENNEWCONTAINER(session, &other, "VW3", 0, 1, 0, 0);
  CMProperty p2 = CMREGISTERPROPERTY(c2, "P");
  gErrors.clear();
  // `p2` has the same name as `p`, but belonging to the container decides, not the name.
  EXPECT_EQ(_CMNEWVALUE(CMNEWOBJECT(c), p2, t, 1), nullptr);
  EXPECT_EQ(CMGETNEXTOBJECT(c, p2), nullptr);
  EXPECT_EQ(gErrors, (std::vector<CMErrorNbr>{CM_err_WrongContainer, CM_err_WrongContainer}));
  // `other` is a local that ends with this test, while the session lives on. The container has to
  // go before its stream does.
  CMABORTCONTAINER(c2);
}

TEST_F(Api, ErrorsAndMessageInserts) {
  gErrors.clear();
  // The cast matters in a variable argument list: a plain 0 would be passed as an int, not as the
  // pointer that ends the inserts.
  _CMERROR(session, 4, "insert", static_cast<const char*>(nullptr));
  EXPECT_EQ(gErrors, std::vector<CMErrorNbr>{4});
  // In the "^0^0^0" case a limit of 10 leaves nine characters: "size", "size" and the first letter
  // of the third.
  struct Case {
    const char* text;
    CMSize max;
    const char* want;
  } cases[] = {{"Value ^0 of ^1 failed", 100, "Value size of object failed"},
               {"^1 before ^0", 100, "object before size"},
               {"no inserts", 100, "no inserts"},
               {"^0^0^0", 10, "sizesizes"},  // cut to fit, terminator included
               {"caret ^ alone", 100, "caret ^ alone"}};
  for (const Case& k : cases) {
    // The inserts are placed in the buffer itself, so each text is copied to an array with room to
    // grow, and the same pointer must come back.
    char msg[100];
    std::strcpy(msg, k.text);
    EXPECT_EQ(_CMADDMSGINSERTS(msg, k.max, "size", "object"), msg);
    EXPECT_STREQ(msg, k.want) << k.text;
  }
  // Types have no packet format: nothing is scanned.
  uint32_t out = 7, packet = 1;
  EXPECT_EQ(_CMSCANDATAPACKET(t, &packet, &out), 0u);
  EXPECT_EQ(out, 7u);
  // T has no base types in this test, so its value has no base value either.
  EXPECT_EQ(CMGETBASEVALUE(_CMNEWVALUE(CMNEWOBJECT(c), p, t, 1)), nullptr);
}

}  // namespace
