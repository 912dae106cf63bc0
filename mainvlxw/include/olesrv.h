// The program as an OLE 1 server of class "VLXWorksheet": the server
// state, its document and object records, the rendering of an object's
// range into its data formats, and the field exchange with the groupware
// product that embedded worksheets take part in.
#pragma once

#include <win/ole.h>

#include <cstdint>

#include "celltypes.h"
#include "rangedesc.h"

struct OleServerObject;
struct NameItemData;

// The server's class, as registered with OLESVR and in the registration
// database, and the two clipboard formats of the groupware exchange.
constexpr char kOleClassName[] = "VLXWorksheet";
constexpr char kOleDocInfoFormatName[] = "MurexDocInfo";
constexpr char kOleGroupwareFormatName[] = "VadudoZozo";

// The server state's flag byte.
enum OleServerFlags : uint8_t {
  kOleSrvEmbedding = 1,    // started for an embedding: no document for the current file at start
  kOleSrvDocsOff = 2,      // document registration is off
  kOleSrvRegistered = 4,
  kOleSrvFirstWord = 16,
  kOleSrvBothWords = 32,
};

// Kinds of a server document.
enum OleDocKind : uint16_t { kOleDocUntitled = 0, kOleDocNamed = 1, kOleDocEmbedded = 2 };

#pragma pack(push, 1)
// One registered server document. It begins with its method table, so
// OLESVR takes the record itself as the document.
struct OleServerDoc {
  OLESERVERDOCVTBL* methods;
  LHSERVERDOC oleHandle;
  void* tabDrop[2];            // the two panes' tab drop targets
  void* tabScrollDrop[2];      // and their tab-scroll targets
  uint16_t handle;             // the record's own global block
  uint16_t kind;               // OleDocKind
  uint16_t clientDocAtom;      // kept by SetHostNames (0 none)
  uint16_t clientAtom;
  int16_t fileId;              // -1 until set
  uint16_t instance;           // 1 first; renumbered among documents of one client document name
  uint16_t released;
  OleServerObject* objects;
  uint8_t flag;
  void* windowDrop;
  OleServerDoc* next;
};

// The object flags.
enum OleObjectFlags : uint8_t {
  kOleObjChart = 2,            // a named chart or graph
  kOleObjWantsFormat = 4,      // the client wants to know when the rendered format changes
  kOleObjFormatChanged = 8,
  kOleObjUpdatePending = 0x10, // the change broadcast found its range moved
  kOleObjNoticeDue = 0x20,     // its cells changed: the client is told by an exchange job
};

// One object handed to a client; it begins with its method table, so
// OLESVR takes the record itself as the object.
struct OleServerObject {
  OLEOBJECTVTBL* methods;
  OleServerDoc* doc;
  uint16_t itemAtom;           // the item name (0 none)
  NameItemData* range;         // the object's range name; null for a range kept inline or the selection
  CellAddr first, last;        // the inline range, or the named range as it was registered ...
  uint16_t inlineRange;        // ... 1 when kept inline; 0 with no range: the whole selection
  uint16_t renderedFormat;
  uint8_t flags;               // OleObjectFlags
  uint16_t chartId, chartKind;
  LPOLECLIENT client;
  uint32_t nativeSize;
  OleServerObject* next;
};

// The header before the worksheet image of the "Native" format.
struct OleNativeHeader {
  uint16_t version;            // 1024
  uint32_t imageSize;
  CellAddr first, last;        // relative to the file's first sheet, with flag bit 0
  uint16_t extra;
  char item[25];               // with flag bit 1
  uint16_t flags;
};
#pragma pack(pop)
static_assert(sizeof(OleNativeHeader) == 43, "native data header");
constexpr uint16_t kOleNativeVersion = 1024;
constexpr uint16_t kNativeHasRange = 1, kNativeHasName = 2;

// ---------------------------------------------------------------- registration and documents

// OleServerRegister: the class registered with OLESVR, its method tables
// filled, the clipboard formats of the groupware exchange registered, OLE 2
// started and (unless started for an embedding) the current file's
// document registered. 1 when registered, 0 otherwise.
int OleServerRegister(uint16_t embedding);
// Whether the server is registered now.
int OleServerRegistered();
// OleDocCreate: a new document record (kind, the file), chained at the
// head; null when memory runs out.
OleServerDoc* OleDocCreate(int16_t file, uint16_t kind);
// OleDocFind: the first document of the file that is not released.
OleServerDoc* OleDocFind(int16_t file);
// FileIsEmbeddedDoc (exchange.h): non-zero for an embedded document.
// OleDocRegistrationHold: while held (1, given back with 0) no opened or
// new file registers a document of its own: the server's routines make
// the client's document themselves.
void OleDocRegistrationHold(int on);
OLEOBJECTVTBL* OleServerObjectTable();
// OleDocRelease: the record's atoms and objects go, it is unchained and
// freed (the document method Release).
void OleDocRelease(OleServerDoc* doc);
// The server's registered handle and its document list.
LHSERVER OleServerHandle();
OleServerDoc* OleServerDocs();
// The two format numbers registered with the server: "MurexDocInfo" and
// "VadudoZozo".
uint16_t OleDocInfoFormat();
uint16_t OleGroupwareFormat();

// OleServerReleased: the server method Release came (the revoke is done).
void OleServerReleased();
// The server's end at exit: OleServerClosed answers 1 when no server is
// registered or it was closed; OleServerClose (flag) revokes it and waits
// for its release; OleServerCloseDocument (its result) lets the documents
// go and ends the field exchange; OleObjectsInUse: 1 while clients hold
// objects.
int OleServerClosed();
int OleServerClose(int flag);
void OleServerCloseDocument(int result);
int OleObjectsInUse();
// OleServerReleaseFile (exchange.h) revokes a closing file's documents.

// The OLESVR entries the server calls, bound by ordinal at registration.
struct OleSvrEntries {
  OLESTATUS (*registerServer)(OLE_LPCSTR, LPOLESERVER, LHSERVER*, HINSTANCE, OLE_SERVER_USE);  // 2
  OLESTATUS (*revokeServer)(LHSERVER);                                                          // 3
  OLESTATUS (*registerDoc)(LHSERVER, OLE_LPCSTR, LPOLESERVERDOC, LHSERVERDOC*);                  // 6
  OLESTATUS (*revokeDoc)(LHSERVERDOC);                                                          // 7
  OLESTATUS (*renameDoc)(LHSERVERDOC, OLE_LPCSTR);                                              // 8
  OLESTATUS (*savedDoc)(LHSERVERDOC);                                                           // 10
  OLESTATUS (*revokeObject)(LPOLECLIENT);                                                       // 11
};
const OleSvrEntries& OleSvr();

// ---------------------------------------------------------------- the server's routines

// The three method tables, in the order of the OLE 1.0 server interface.
extern OLESERVERVTBL g_oleServerMethods;
extern OLESERVERDOCVTBL g_oleDocMethods;
extern OLEOBJECTVTBL g_oleObjectMethods;
// The busy flag of the server's routines: nested requests answer 2.
int OleServerBusy();

// OLECORERENDEROBJ (exchange.h) renders a range into a format.
// OLECOREENUMFORMATS: the format after `previous` (0 to start); flags bit
// 0 skips picture formats; 0 at the end. OLECOREFORMATS: how many.
uint16_t OLECOREENUMFORMATS(uint16_t previous, uint16_t flags);
uint16_t OLECOREFORMATS(uint16_t flags);
OLESTATUS OLESRVOBJGETDATA(LPOLEOBJECT object, OLECLIPFORMAT format, HANDLE* out);
// OleObjChanged: the client of the object is told that it changed.
void OleObjChanged(OleServerObject* object);
// OleObjFree: the object unlinked from its document, forgotten by the
// field exchange, its item atom and record freed (the object method
// Release, and each object of a released document).
void OleObjFree(OleServerObject* object);
// OleObjRange: the range the object shows now; false when it has none.
bool OleObjRange(const OleServerObject* object, RangeDesc* out);

// ---------------------------------------------------------------- the field exchange

// FieldExchangeBegin: the data block of "MurexDocInfo" for the object; 1
// done, 0 refused.
int FieldExchangeBegin(OleServerObject* object, HGLOBAL data);
// FieldExchangeWriteBack: the worksheet's side written into the document.
void FieldExchangeWriteBack(int16_t file, uint16_t document);
// FieldExchangeDocData: the library's 14-byte block of the target
// document; 0, or 4 when it cannot be allocated.
int FieldExchangeDocData(HGLOBAL* out);
// FieldExchangeActiveFor: 1 and the state's fourth word when the active
// exchange's object belongs to the file (-1 the current one), else 0, 0.
int FieldExchangeActiveFor(int16_t file, uint16_t* word);
// FieldExchangeEnd: the library and the state released; flag 1 (program
// exit) runs the library's termination entry first.
void FieldExchangeEnd(int flag);
// The exchange's object and target document (null, 0 when none).
OleServerObject* FieldExchangeObject();
uint16_t FieldExchangeTarget();
// FieldExchangeObjectGone: the object is released: the state forgets it
// and the target document; the library stays loaded.
void FieldExchangeObjectGone(const OleServerObject* object);
int FieldExchangeStateExists();
