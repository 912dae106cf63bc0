// Z5WDCL: the data retriever. It keeps the queries of the data query
// assistant (their input tables, fields, criteria, preview and output) and
// reaches the program only through the host environment record handed to
// DCLSTART. Every export but DCLSTART, DCLFINISH and DCLGETVERSION takes the
// session first and answers 0, or 1 with the reason in the session's
// last-error record; iterators answer 53250 with their last entry and 53505
// when no iteration is under way.
//
// Records that the caller reads keep their 16-bit layout with every far
// pointer a native pointer: an offset grows by the pointer width less four
// for each pointer before it.
#pragma once

#include <cstddef>
#include <cstdint>

// Declared only, so users of this header can pass these records by pointer but cannot look inside
// them.
struct HostEnvRecord;
struct DclEngine;

// Results and last-error codes.
enum DclResultCode : uint16_t {
  kDclOk = 0,
  kDclFailed = 1,
  // Not a failure: the entry is valid and has to be used before the loop ends.
  kDclLastEntry = 53250,       // 0xD002: the entry handed out was the last one
  kDclNoIteration = 53505,     // 0xD101: nothing under way, or nothing to hand out
  kDclListEmpty = 53506,       // 0xD102: the list cannot be built or is empty
  // DCLSTART expects the caller's session pointer to be null beforehand.
  kDclStarted = 53508,         // 0xD104: DCLSTART with a session already set
  kDclNoSessionAddress = 53509,  // 0xD105
  kDclTablesSelected = 53520,  // 0xD110
  kDclNotReleased = 53584,     // 0xD150
  kDclBufferSmall = 57347,     // 0xE003
};
// The first of the retriever's own codes; below it lie the program's
// message numbers.
constexpr uint32_t kDclOwnCodes = 0xE100;
constexpr uint32_t kDclInterfaceVersion = 10;
constexpr uint16_t kDclSessionMark1 = 0x1989;
constexpr uint16_t kDclSessionMark2 = 0x1108;
// DCLSTART gets the settings as a bare pointer without a length, so the caller has to provide this
// many bytes.
constexpr size_t kDclSettingsSize = 300;
// The settings word that says the caller runs on a stack of its own.
constexpr size_t kDclSettingsOwnStack = 16;

// Kinds of the last-error record.
enum : uint8_t { kDclKindMessage = 0, kDclKindError = 1, kDclKindNotice = 2 };

// With 8-byte pointers this is 4. With 4-byte pointers it is 0, and the layout checks below reduce
// to the plain 16-bit offsets.
constexpr size_t kDclPtrGrowth = sizeof(void*) - 4;

#pragma pack(push, 1)
// The retriever's table record: 574 bytes where far pointers take 4.
struct DclTableRec {
  // The first two members link the records into a list. They also push all later members back by
  // two pointer growths, so with 8-byte pointers fileName starts at 14 + 8 = 22.
  DclTableRec* previous;
  DclTableRec* next;
  int16_t fileId;          // -1 when no file holds the range
  uint8_t reserved[4];
  char fileName[161];
  char correlation[16];
  char tableText[363];     // the range's address text
  // In a packed record this pointer can be misaligned: with 8-byte pointers it lies at 554 + 8 =
  // 562. Read it through the record and take no reference to it.
  const void* rangeValue;  // the program's reference record of the range
  // Fills the gap between the pointer's end and rangeKind; removing it would break the offset
  // check for rangeKind.
  uint8_t reserved2[2];
  uint16_t rangeKind;
  const char* texts[3];
};

// A cursor over an array of handles that the engine owns.
struct DclListCursor {
  // The entries handed out are addresses inside this array, so they are good only as long as the
  // engine keeps it.
  void** array;            // null: no iteration under way
  uint16_t lastOut;        // index of the entry handed out last
  // An index, not a number of entries: an array of three has last 2 and count 3.
  uint16_t last;           // index of the last entry
  uint16_t count;
};

// Walks linked table records, unlike DclListCursor, which indexes an array. It therefore holds
// addresses for its place and its end.
struct DclTableCursor {
  DclTableRec* first;
  DclTableRec* current;
  DclTableRec* last;
  uint16_t count;
};

// The session's last error, 29 bytes on every build.
struct DclErrorRecord {
  // One of the kDclKind values. As a single byte ahead of the 32-bit members it puts all of them
  // at odd offsets, so copy them rather than binding a reference or pointer to them.
  uint8_t kind;
  uint32_t code;
  uint32_t detail;
  uint32_t interfaceCode;
  uint32_t interfaceDetail;
  uint32_t engineCode;
  uint32_t engineDetail;
  uint16_t secondCode;
  uint16_t zero;
};

// The state of one caller, from DCLSTART to DCLFINISH. The iterators take no cursor argument and
// keep their place here, so a session has one place per list. Members may not be reordered or
// inserted, since the offsets are checked below.
struct DclSession {
  uint16_t mark1;
  uint16_t mark2;
  uint32_t version;
  DclTableCursor inputTables;
  DclTableCursor secondTables;   // cleared with the others, used by no export
  uint16_t selectedStarted;
  uint16_t selectedPosition;
  uint16_t selectedAtStart;
  uint16_t selectedLastRead;
  uint16_t outputWork;
  // Fields, preview fields and queries each have their own cursor, so iterations over different
  // lists can be interleaved, while two over the same list would share one place.
  DclListCursor fields;
  DclListCursor previewFields;
  DclListCursor queries;
  // Held by value, so it ends with the session, and the next failure writes over it.
  DclErrorRecord error;
  // The last member, and the tenth pointer in the session. With 8-byte pointers it lies at 105 +
  // 36 = 141, so it is not aligned.
  DclEngine* engine;
};
#pragma pack(pop)

// Each factor before kDclPtrGrowth counts the pointers ahead of the member; here they are previous
// and next. Adding a pointer to a record changes the factor for everything behind it.
static_assert(offsetof(DclTableRec, fileName) == 14 + 2 * kDclPtrGrowth);
static_assert(offsetof(DclTableRec, correlation) == 175 + 2 * kDclPtrGrowth);
static_assert(offsetof(DclTableRec, tableText) == 191 + 2 * kDclPtrGrowth);
static_assert(offsetof(DclTableRec, rangeValue) == 554 + 2 * kDclPtrGrowth);
// The factor rises to 3 because rangeValue now lies ahead as well.
static_assert(offsetof(DclTableRec, rangeKind) == 560 + 3 * kDclPtrGrowth);
// Six pointers in all: two links, rangeValue and the three texts. With 8-byte pointers the record
// takes 574 + 24 = 598 bytes.
static_assert(sizeof(DclTableRec) == 574 + 6 * kDclPtrGrowth);
static_assert(sizeof(DclListCursor) == 10 + kDclPtrGrowth);
static_assert(sizeof(DclTableCursor) == 14 + 3 * kDclPtrGrowth);
// Without a growth term, because the record holds no pointer: 1 + 6 * 4 + 2 * 2 = 29.
static_assert(sizeof(DclErrorRecord) == 29);
static_assert(offsetof(DclErrorRecord, code) == 1);
static_assert(offsetof(DclErrorRecord, detail) == 5);
static_assert(offsetof(DclErrorRecord, interfaceCode) == 9);
static_assert(offsetof(DclErrorRecord, interfaceDetail) == 13);
static_assert(offsetof(DclErrorRecord, engineCode) == 17);
static_assert(offsetof(DclErrorRecord, engineDetail) == 21);
static_assert(offsetof(DclErrorRecord, secondCode) == 25);
static_assert(offsetof(DclErrorRecord, zero) == 27);
static_assert(offsetof(DclSession, inputTables) == 8);
// Two marks and the version take 8 bytes and the first cursor 14 plus its three pointers.
static_assert(offsetof(DclSession, secondTables) == 22 + 3 * kDclPtrGrowth);
static_assert(offsetof(DclSession, selectedStarted) == 36 + 6 * kDclPtrGrowth);
static_assert(offsetof(DclSession, outputWork) == 44 + 6 * kDclPtrGrowth);
static_assert(offsetof(DclSession, fields) == 46 + 6 * kDclPtrGrowth);
// The fields cursor ahead adds 10 bytes and a seventh pointer; each following list cursor adds the
// same again.
static_assert(offsetof(DclSession, previewFields) == 56 + 7 * kDclPtrGrowth);
static_assert(offsetof(DclSession, queries) == 66 + 8 * kDclPtrGrowth);
static_assert(offsetof(DclSession, error) == 76 + 9 * kDclPtrGrowth);
static_assert(offsetof(DclSession, engine) == 105 + 9 * kDclPtrGrowth);
// With 8-byte pointers a session takes 109 + 40 = 149 bytes.
static_assert(sizeof(DclSession) == 109 + 10 * kDclPtrGrowth);

// A field, query or table handle: the record's own address.
using DclHandle = void*;
// What an iterator stores in the caller's pointer: the address of the
// array entry, which holds the handle.
using DclEntry = DclHandle*;

// The exports, in ordinal order (the module's table gives each its number).
uint16_t DCLGETVERSION(uint32_t* version);                                               // 1
// Takes the address of the caller's session pointer, because it creates the session and stores it
// there. The other exports taking a session need that pointer.
uint16_t DCLSTART(DclSession** session, HostEnvRecord* env, const uint8_t* settings, uint32_t value);  // 2
uint16_t DCLGETCRITERIA(DclSession* s, uint32_t* grid);                                  // 3
uint16_t DCLSETCRITERIA(DclSession* s, uint32_t grid);                                   // 4
// Ask right after an export has answered 1. The session has one record, so a later failure
// replaces the reason.
uint16_t DCLGETLASTERROR(DclSession* s, const DclErrorRecord** record);                  // 5
uint16_t DCLCLEARFIELDAGGREGATE(DclSession* s, DclHandle field);                         // 6
uint16_t DCLCLOSEFIELDLIST(DclSession* s, DclHandle table);                              // 7
uint16_t DCLCREATECOMPUTEDFIELD(DclSession* s, const char* expression, DclHandle before, DclHandle* field);  // 8
uint16_t DCLDELETEPREVIEWFIELD(DclSession* s, DclHandle field);                          // 9
uint16_t DCLGETFIELDAGGREGATE(DclSession* s, DclHandle field, const char** text);        // 10
uint16_t DCLGETFIELDALIAS(DclSession* s, DclHandle field, const char** text);            // 11
// The answer tells only whether the call worked; the handle itself arrives through the last
// argument.
uint16_t DCLGETFIELDHANDLE(DclSession* s, DclHandle table, const char* name, DclHandle* field);  // 12
uint16_t DCLGETCURRENTQUERYHANDLE(DclSession* s, DclHandle* query);                      // 13
uint16_t DCLGETFIELDNAME(DclSession* s, DclHandle field, const char** text);             // 14
// The direction comes back as one byte although DCLSETFIELDSORTINFO takes a 16-bit word, so the
// variable passed here must be a uint8_t.
uint16_t DCLGETFIELDSORTINFO(DclSession* s, DclHandle field, uint8_t* direction, uint16_t* position);  // 15
uint16_t DCLGETFIELDSTATUS(DclSession* s, DclHandle field, uint32_t* status);            // 16
// Starts the iteration, and DCLGETNEXTFIELD continues it. Three fields answer 0, 0 and 53250, and
// a single field answers 53250 at once. A loop that stops on any answer but 0 before using the
// entry loses the last field.
uint16_t DCLGETFIRSTFIELD(DclSession* s, DclHandle table, DclEntry* entry);              // 17
// Needs an iteration begun by DCLGETFIRSTFIELD; without one the answer is 53505.
uint16_t DCLGETNEXTFIELD(DclSession* s, DclHandle table, DclEntry* entry);               // 18
uint16_t DCLGETFIRSTPREVIEWFIELD(DclSession* s, DclEntry* entry);                        // 19
uint16_t DCLGETNEXTPREVIEWFIELD(DclSession* s, DclEntry* entry);                         // 20
// Stores the address of an array together with its count, so the caller supplies only two
// variables and no room for the handles.
uint16_t DCLGETPREVIEWFIELDLIST(DclSession* s, uint16_t* count, DclHandle** array);      // 21
uint16_t DCLINSERTPREVIEWFIELD(DclSession* s, DclHandle field, DclHandle before);        // 22
uint16_t DCLOPENFIELDLIST(DclSession* s, DclHandle table);                               // 23
uint16_t DCLSETFIELDAGGREGATE(DclSession* s, DclHandle field, const char* text);         // 24
uint16_t DCLSETFIELDALIAS(DclSession* s, DclHandle field, const char* text, uint16_t flag);  // 25
uint16_t DCLSETFIELDSORTINFO(DclSession* s, DclHandle field, uint16_t direction, uint16_t position);  // 26
uint16_t DCLACTIVATEQUERYASCURRENT(DclSession* s, const char* name, DclHandle* query);   // 27
// Frees records, so handles of the query and its fields that the caller still holds become stale
// and must be fetched again.
uint16_t DCLDELETEQUERY(DclSession* s, DclHandle query, uint8_t mode);                   // 28
uint16_t DCLGENERATEACTIVEQUERYSQL(DclSession* s, char* buffer, uint32_t size, const char* condition);  // 29
uint16_t DCLGETACTIVEQUERYNAME(DclSession* s, const char** text);                        // 30
uint16_t DCLGETACTIVEQUERYOUTPUTRANGE(DclSession* s, const void** range);                // 31
uint16_t DCLGETAUTOCONNECTFLAG(DclSession* s, uint8_t* flag);                            // 32
// The flag getters store one byte while the matching setters take a 16-bit word, so a value cannot
// be read into the same variable type that is passed to the setter.
uint16_t DCLGETAUTOREFRESHFLAG(DclSession* s, uint8_t* flag);                            // 33
uint16_t DCLGETFIRSTQUERY(DclSession* s, DclEntry* entry);                               // 34
uint16_t DCLGETNEXTQUERY(DclSession* s, DclEntry* entry);                                // 35
uint16_t DCLGETMAXOUTPUTROWS(DclSession* s, uint16_t* rows);                             // 36
uint16_t DCLGETMAXPREVIEWROWS(DclSession* s, uint16_t* rows);                            // 37
uint16_t DCLGETQUERYLIST(DclSession* s, uint16_t* count, DclHandle** array);             // 38
uint16_t DCLGETQUERYNAME(DclSession* s, DclHandle query, const char** text);             // 39
uint16_t DCLGETSAMPLEVALUESFLAG(DclSession* s, uint8_t* flag);                           // 40
uint16_t DCLGETUILQUERYHANDLE(DclSession* s, uint32_t* value);                           // 41
uint16_t DCLGETUPDATESOURCEFLAG(DclSession* s, uint8_t* flag);                           // 42
uint16_t DCLGETUNIQUEFLAG(DclSession* s, uint8_t* flag);                                 // 43
uint16_t DCLMOVEQUERYTABLE(DclSession* s, uint16_t a, uint16_t b);                       // 44
// Has no parameter for a handle, so the new query's handle has to be obtained through another
// export.
uint16_t DCLQUERYNEW(DclSession* s);                                                     // 45
uint16_t DCLSETACTIVEQUERYNAME(DclSession* s, const char* name);                         // 46
uint16_t DCLSETAUTOCONNECTFLAG(DclSession* s, uint16_t flag);                            // 47
uint16_t DCLSETAUTOREFRESHFLAG(DclSession* s, uint16_t flag);                            // 48
uint16_t DCLSETMAXOUTPUTROWS(DclSession* s, uint16_t rows);                              // 49
uint16_t DCLSETMAXPREVIEWROWS(DclSession* s, uint16_t rows);                             // 50
uint16_t DCLSETQUERYASCURRENT(DclSession* s, DclHandle query);                           // 51
uint16_t DCLSETSAMPLEVALUESFLAG(DclSession* s, uint16_t flag);                           // 52
uint16_t DCLSETUILQUERYHANDLE(DclSession* s, uint32_t value);                            // 53
uint16_t DCLSETUPDATESOURCEFLAG(DclSession* s, uint16_t flag);                           // 54
uint16_t DCLSETUNIQUEFLAG(DclSession* s, uint16_t flag);                                 // 55
uint16_t DCLDEINIT(DclSession* s);                                                       // 56
// Takes the pointer's address so that it can set it to null. The session's records are released
// with it, so handles, entries and error records taken from it end here too.
uint16_t DCLFINISH(DclSession** session);                                                // 57
uint16_t DCLINIT(DclSession* s);                                                         // 58
uint16_t DCLGETFIRSTSELECTEDPREVIEWVALUE(DclSession* s, uint16_t a, uint16_t b, char* value);  // 59
uint16_t DCLGETNEXTSELECTEDPREVIEWVALUE(DclSession* s, uint16_t a, uint16_t b, char* value);   // 60
uint16_t DCLGETSELECTEDPREVIEWFIELD(DclSession* s, DclHandle* field);                    // 61
uint16_t DCLGETSELECTEDPREVIEWVALUE(DclSession* s, DclHandle field, char* value);          // 62
uint16_t DCLREFRESHPREVIEW(DclSession* s);                                               // 63
// The yes or no arrives in answer. The returned value tells only whether the question could be
// dealt with, so both have to be looked at.
uint16_t DCLCANIDOUPDATE(DclSession* s, uint16_t* answer, uint16_t word);                // 64
uint16_t DCLDOAPPEND(DclSession* s, uint16_t a, uint16_t b, uint16_t c);                  // 65
uint16_t DCLDODELETE(DclSession* s, uint16_t word);                                      // 66
uint16_t DCLDOEXTRACT(DclSession* s, uint16_t word);                                     // 67
uint16_t DCLDOEXTRACTFORMODIFY(DclSession* s, uint16_t word);                            // 68
uint16_t DCLDOFIND(DclSession* s, uint16_t word);                                        // 69
uint16_t DCLDOUPDATE(DclSession* s, uint16_t word);                                      // 70
uint16_t DCLCHANGESELECTEDINPUTTABLE(DclSession* s, DclTableRec* table, DclTableRec* replaced);  // 71
uint16_t DCLCONNECTTABLE(DclSession* s, DclTableRec* table);                             // 72
uint16_t DCLDISCONNECTTABLE(DclSession* s, DclTableRec* table);                          // 73
// Takes the address of one record, so the caller supplies the storage. The selected-table pair
// below instead stores a pointer to a record.
uint16_t DCLGETFIRSTINPUTTABLE(DclSession* s, DclTableRec* table);                       // 74
uint16_t DCLGETNEXTINPUTTABLE(DclSession* s, DclTableRec* table);                        // 75
uint16_t DCLGETFIRSTSELECTEDINPUTTABLE(DclSession* s, DclTableRec** table);              // 76
uint16_t DCLGETNEXTSELECTEDINPUTTABLE(DclSession* s, DclTableRec** table);               // 77
uint16_t DCLGETSELECTEDOUTPUTTABLE(DclSession* s, DclTableRec** table);                  // 78
// Keeps the table passed in apart from the one handed out through made; later calls that expect
// the session's own record need the latter.
uint16_t DCLSETFIRSTSELECTEDINPUTTABLE(DclSession* s, DclTableRec* table, DclTableRec** made);  // 79
uint16_t DCLSETNEXTSELECTEDINPUTTABLE(DclSession* s, DclTableRec* table, DclTableRec** made);   // 80
uint16_t DCLSETSELECTEDOUTPUTTABLE(DclSession* s, DclTableRec* table, uint16_t word);    // 81
uint16_t DCLVERIFYTABLECONNECTED(DclSession* s, DclTableRec* table);                     // 82
uint16_t DCLCLEANUPCOMPILE(DclSession* s, uint8_t* code);                               // 83
uint16_t DCLCOMPILE(DclSession* s, uint8_t* code, uint16_t* length, const char* text, uint16_t mode);  // 84
uint16_t DCLDECOMPILE(DclSession* s, char* text, const uint8_t* code, uint16_t size, uint16_t a, uint16_t b);  // 85
uint16_t DCLEVENTHANDLER(DclSession* s, const void* event, uint32_t a, uint32_t b);     // 86
uint16_t DCLRANGETOCOORDSTRING(DclSession* s, const void* range, char* text);          // 87
uint16_t DCLREADFILE(DclSession* s);                                                     // 88
uint16_t DCLWRITEFILE(DclSession* s);                                                    // 89
uint16_t DCLGETJOINCRITERIA(DclSession* s, uint32_t* grid);                              // 90
uint16_t DCLSETJOINCRITERIA(DclSession* s, uint32_t grid);                               // 91
// An exception to the rule of 0 or 1: a failure is answered with its own code, such as 9222, 11306
// or 11315. On 0 the buffer holds a terminated text within size bytes, so a size of 0 cannot
// succeed.
uint16_t DCLGETQUALIFIEDFIELDNAME(DclSession* s, DclHandle field, char* buffer, uint16_t size, uint8_t form);  // 92
uint16_t DCLGETCURRENTFILE(DclSession* s, int16_t* fileId, char* text, uint16_t size);  // 93
uint16_t DCLDELETESELECTEDINPUTTABLE(DclSession* s, uint16_t a, uint16_t b, uint16_t index);  // 94
// Gives out an array of strings and its count, the same two values that DCLKILLFIELDLIST takes, so
// the caller has to keep both until then.
uint16_t DCLCREATEFIELDLIST(DclSession* s, DclTableRec* table, char*** array, uint16_t* count);  // 95
uint16_t DCLKILLFIELDLIST(DclSession* s, char** array, uint16_t count);                  // 96
uint16_t DCLGETFILEFROMID(DclSession* s, int16_t fileId, char* text, uint16_t part1, uint16_t part2, uint16_t size);  // 97
// The caller supplies the array and says in count how many ids it can hold; DCLGETNUMFILESINMEMORY
// gives the number to plan for.
uint16_t DCLGETFILEIDSINMEMORY(DclSession* s, int16_t* ids, uint16_t count);             // 98
uint16_t DCLGETNUMFILESINMEMORY(DclSession* s, uint16_t* count);                         // 99
uint16_t DCLCOPYQUERYTOCLIPBUFFER(DclSession* s, void* block);                           // 100
uint16_t DCLPASTEQUERYFROMCLIPBUFFER(DclSession* s, void* block, uint32_t place);        // 101
uint16_t DCLGETFIELDPREVIEWNUM(DclSession* s, DclHandle field, uint16_t* position);      // 102
uint16_t DCLSETOUTPUTLIMITFLAG(DclSession* s, uint16_t flag);                            // 103
uint16_t DCLGETOUTPUTLIMITFLAG(DclSession* s, uint8_t* flag);                            // 104
uint16_t DCLSETFIELDPREVIEWNUM(DclSession* s, DclHandle field, uint16_t position);       // 105
uint16_t DCLREORDERTWOFIELDS(DclSession* s, DclHandle first, DclHandle second);          // 106
uint16_t DCLSETFIELDDELETELATER(DclSession* s, DclHandle field);                         // 107
uint16_t DCLCLRFIELDDELETELATER(DclSession* s, DclHandle field);                         // 108
uint16_t DCLSETLASTFIELDNUM(DclSession* s, uint16_t number);                             // 109
uint16_t DCLGETLASTFIELDNUM(DclSession* s, uint16_t* number);                            // 110
uint16_t DCLGETNUMSELECTEDTABLES(DclSession* s, uint16_t* count);                        // 111
uint16_t DCLISTABLEREFERENCED(DclSession* s, DclHandle table, const void* cell, uint16_t* answer);  // 112
// The id has to be enough to find the link again, because DCLQUERYUNREGISTERLINK gets neither the
// query nor the other values.
uint16_t DCLQUERYREGISTERLINK(DclSession* s, DclHandle query, uint16_t id, uint16_t flag, uint32_t value);  // 113
uint16_t DCLQUERYUNREGISTERLINK(DclSession* s, uint16_t id);                             // 114
uint16_t DCLVALIDATEDBTABLE(DclSession* s, const void* range, uint16_t* answer);      // 115
uint16_t DCLPURGECOMPUTEDCOLUMNS(DclSession* s);                                         // 116
// Takes the caller's own array, whereas DCLGETQUERYLIST stores the address of one. The two calls
// look alike but need different arguments.
uint16_t DCLGETCURFILEQUERYLIST(DclSession* s, uint16_t* count, DclHandle* array);       // 117
uint16_t DCLGETQUERYBYFILE(DclSession* s, const char* name, int16_t fileId, DclHandle* query, const void** range);  // 118
// Has no answer parameter, unlike DCLISTABLEREFERENCED, so the returned value is all the caller
// gets.
uint16_t DCLISLOGICALLYDELETEDQUERY(DclSession* s);                                      // 119
// The routine that 16-bit Windows calls when it unloads a library. It takes no session, as it
// belongs to the module and not to a caller.
uint16_t WEP(uint16_t word);                                                             // 120
