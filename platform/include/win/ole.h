// OLE 1.0 of the Windows layer: the server library OLESVR and the client
// library OLECLI, with their published interface (statuses, notifications,
// options, the tables of routines a server hands in and the client and
// stream tables a client hands in). Names and values are Windows 3.1's.
//
// Client and server are two programs of one desktop; they talk over the
// layer's DDE between programs, so every block crosses as a copy and a GDI
// handle (metafile picture, bitmap) arrives as a copy of its own. A client
// starts the server named under the class's "protocol\StdFileEditing\server"
// key of the registration database with "-Embedding" through WinExec.
//
// Calls that leave work for the other program answer OLE_WAIT_FOR_RELEASE;
// OleQueryReleaseStatus answers OLE_BUSY until the answer has come, which it
// does while the caller's task pumps its messages, and the client's callback
// is then told OLE_RELEASE. Notifications of the server reach the client's
// callback the same way.
#pragma once

#include <win/wintypes.h>

using OLESTATUS = int;
using OLECLIPFORMAT = UINT;
using LHSERVER = LONG;
using LHSERVERDOC = LONG;
using LHCLIENTDOC = LONG;
using OLE_LPCSTR = LPCSTR;

constexpr OLESTATUS OLE_OK = 0;
constexpr OLESTATUS OLE_WAIT_FOR_RELEASE = 1;
constexpr OLESTATUS OLE_BUSY = 2;
constexpr OLESTATUS OLE_ERROR_PROTECT_ONLY = 3;
constexpr OLESTATUS OLE_ERROR_MEMORY = 4;
constexpr OLESTATUS OLE_ERROR_STREAM = 5;
constexpr OLESTATUS OLE_ERROR_STATIC = 6;
constexpr OLESTATUS OLE_ERROR_BLANK = 7;
constexpr OLESTATUS OLE_ERROR_DRAW = 8;
constexpr OLESTATUS OLE_ERROR_METAFILE = 9;
constexpr OLESTATUS OLE_ERROR_ABORT = 10;
constexpr OLESTATUS OLE_ERROR_CLIPBOARD = 11;
constexpr OLESTATUS OLE_ERROR_FORMAT = 12;
constexpr OLESTATUS OLE_ERROR_OBJECT = 13;
constexpr OLESTATUS OLE_ERROR_OPTION = 14;
constexpr OLESTATUS OLE_ERROR_PROTOCOL = 15;
constexpr OLESTATUS OLE_ERROR_ADDRESS = 16;
constexpr OLESTATUS OLE_ERROR_NOT_EQUAL = 17;
constexpr OLESTATUS OLE_ERROR_HANDLE = 18;
constexpr OLESTATUS OLE_ERROR_GENERIC = 19;
constexpr OLESTATUS OLE_ERROR_CLASS = 20;
constexpr OLESTATUS OLE_ERROR_SYNTAX = 21;
constexpr OLESTATUS OLE_ERROR_DATATYPE = 22;
constexpr OLESTATUS OLE_ERROR_PALETTE = 23;
constexpr OLESTATUS OLE_ERROR_NOT_LINK = 24;
constexpr OLESTATUS OLE_ERROR_NOT_EMPTY = 25;
constexpr OLESTATUS OLE_ERROR_SIZE = 26;
constexpr OLESTATUS OLE_ERROR_DRIVE = 27;
constexpr OLESTATUS OLE_ERROR_NETWORK = 28;
constexpr OLESTATUS OLE_ERROR_NAME = 29;
constexpr OLESTATUS OLE_ERROR_TEMPLATE = 30;
constexpr OLESTATUS OLE_ERROR_NEW = 31;
constexpr OLESTATUS OLE_ERROR_EDIT = 32;
constexpr OLESTATUS OLE_ERROR_OPEN = 33;
constexpr OLESTATUS OLE_ERROR_NOT_OPEN = 34;
constexpr OLESTATUS OLE_ERROR_LAUNCH = 35;
constexpr OLESTATUS OLE_ERROR_COMM = 36;
constexpr OLESTATUS OLE_ERROR_TERMINATE = 37;
constexpr OLESTATUS OLE_ERROR_COMMAND = 38;
constexpr OLESTATUS OLE_ERROR_SHOW = 39;
constexpr OLESTATUS OLE_ERROR_DOVERB = 40;
constexpr OLESTATUS OLE_ERROR_ADVISE_NATIVE = 41;
constexpr OLESTATUS OLE_ERROR_ADVISE_PICT = 42;
constexpr OLESTATUS OLE_ERROR_ADVISE_RENAME = 43;
constexpr OLESTATUS OLE_ERROR_POKE_NATIVE = 44;
constexpr OLESTATUS OLE_ERROR_REQUEST_NATIVE = 45;
constexpr OLESTATUS OLE_ERROR_REQUEST_PICT = 46;
constexpr OLESTATUS OLE_ERROR_SERVER_BLOCKED = 47;
constexpr OLESTATUS OLE_ERROR_REGISTRATION = 48;
constexpr OLESTATUS OLE_ERROR_ALREADY_REGISTERED = 49;
constexpr OLESTATUS OLE_ERROR_TASK = 50;
constexpr OLESTATUS OLE_ERROR_OUTOFDATE = 51;
constexpr OLESTATUS OLE_ERROR_CANT_UPDATE_CLIENT = 52;
constexpr OLESTATUS OLE_ERROR_UPDATE = 53;
constexpr OLESTATUS OLE_ERROR_SETDATA_FORMAT = 54;
constexpr OLESTATUS OLE_ERROR_STATIC_FROM_OTHER_OS = 55;
constexpr OLESTATUS OLE_WARN_DELETE_DATA = 1000;

using OLE_NOTIFICATION = int;
constexpr OLE_NOTIFICATION OLE_CHANGED = 0;
constexpr OLE_NOTIFICATION OLE_SAVED = 1;
constexpr OLE_NOTIFICATION OLE_CLOSED = 2;
constexpr OLE_NOTIFICATION OLE_RENAMED = 3;
constexpr OLE_NOTIFICATION OLE_QUERY_PAINT = 4;
constexpr OLE_NOTIFICATION OLE_RELEASE = 5;
constexpr OLE_NOTIFICATION OLE_QUERY_RETRY = 6;

// What the call that is waited for was (OleQueryReleaseMethod).
using OLE_RELEASE_METHOD = int;
constexpr OLE_RELEASE_METHOD OLE_NONE = 0;
constexpr OLE_RELEASE_METHOD OLE_DELETE = 1;
constexpr OLE_RELEASE_METHOD OLE_LNKPASTE = 2;
constexpr OLE_RELEASE_METHOD OLE_EMBPASTE = 3;
constexpr OLE_RELEASE_METHOD OLE_SHOW = 4;
constexpr OLE_RELEASE_METHOD OLE_RUN = 5;
constexpr OLE_RELEASE_METHOD OLE_ACTIVATE = 6;
constexpr OLE_RELEASE_METHOD OLE_UPDATE = 7;
constexpr OLE_RELEASE_METHOD OLE_CLOSE = 8;
constexpr OLE_RELEASE_METHOD OLE_RECONNECT = 9;
constexpr OLE_RELEASE_METHOD OLE_SETUPDATEOPTIONS = 10;
constexpr OLE_RELEASE_METHOD OLE_SERVERUNLAUNCH = 11;
constexpr OLE_RELEASE_METHOD OLE_LOADFROMSTREAM = 12;
constexpr OLE_RELEASE_METHOD OLE_SETDATA = 13;
constexpr OLE_RELEASE_METHOD OLE_REQUESTDATA = 14;
constexpr OLE_RELEASE_METHOD OLE_OTHER = 15;
constexpr OLE_RELEASE_METHOD OLE_CREATE = 16;
constexpr OLE_RELEASE_METHOD OLE_CREATEFROMTEMPLATE = 17;
constexpr OLE_RELEASE_METHOD OLE_CREATELINKFROMFILE = 18;
constexpr OLE_RELEASE_METHOD OLE_COPYFROMLNK = 19;
constexpr OLE_RELEASE_METHOD OLE_CREATEFROMFILE = 20;
constexpr OLE_RELEASE_METHOD OLE_CONVERT = 21;

using OLEOPT_RENDER = int;
constexpr OLEOPT_RENDER olerender_none = 0;
constexpr OLEOPT_RENDER olerender_draw = 1;
constexpr OLEOPT_RENDER olerender_format = 2;

using OLEOPT_UPDATE = int;
constexpr OLEOPT_UPDATE oleupdate_always = 0;
constexpr OLEOPT_UPDATE oleupdate_onsave = 1;
constexpr OLEOPT_UPDATE oleupdate_oncall = 2;
constexpr OLEOPT_UPDATE oleupdate_onclose = 3;

constexpr LONG OT_LINK = 1;
constexpr LONG OT_EMBEDDED = 2;
constexpr LONG OT_STATIC = 3;

// The last argument of OleRegisterServer: whether one running copy of the
// server serves every client (single) or a client of a new embedding gets a
// copy of its own started (multiple instances, the value 1).
using OLE_SERVER_USE = int;
constexpr OLE_SERVER_USE OLE_SERVER_SINGLE = 0;
constexpr OLE_SERVER_USE OLE_SERVER_MULTI = 1;

// The stored form's version word and format ids (OleSaveToStream).
constexpr DWORD OLE_STREAM_VERSION = 0x0501;

struct LOGPALETTE;

// ----------------------------------------------------------------- client side

struct OLECLIENT;
struct OLEOBJECT;
struct OLESTREAM;
using LPOLECLIENT = OLECLIENT*;
using LPOLEOBJECT = OLEOBJECT*;
using LPOLESTREAM = OLESTREAM*;

struct OLECLIENTVTBL {
  int (*CallBack)(LPOLECLIENT client, OLE_NOTIFICATION notification, LPOLEOBJECT object);
};
struct OLECLIENT {
  OLECLIENTVTBL* lpvtbl;
};

// The stream a client hands to OleLoadFromStream / OleSaveToStream: the
// library reads and writes the object's stored form only through these.
// Get answers the bytes read (fewer than asked, 0 or -1 ends the read as
// damaged); Put answers the bytes written (fewer than asked fails).
struct OLESTREAMVTBL {
  DWORD (*Get)(LPOLESTREAM stream, void* buffer, DWORD count);
  DWORD (*Put)(LPOLESTREAM stream, const void* buffer, DWORD count);
};
struct OLESTREAM {
  OLESTREAMVTBL* lpstbl;
};

// ----------------------------------------------------------------- server side

struct OLESERVER;
struct OLESERVERDOC;
using LPOLESERVER = OLESERVER*;
using LPOLESERVERDOC = OLESERVERDOC*;

// The server's table of routines, 7 entries in this order.
struct OLESERVERVTBL {
  OLESTATUS (*Open)(LPOLESERVER server, LHSERVERDOC doc, OLE_LPCSTR docName, LPOLESERVERDOC* out);
  OLESTATUS (*Create)(LPOLESERVER server, LHSERVERDOC doc, OLE_LPCSTR className, OLE_LPCSTR docName,
                      LPOLESERVERDOC* out);
  OLESTATUS (*CreateFromTemplate)(LPOLESERVER server, LHSERVERDOC doc, OLE_LPCSTR className, OLE_LPCSTR docName,
                                  OLE_LPCSTR templateName, LPOLESERVERDOC* out);
  OLESTATUS (*Edit)(LPOLESERVER server, LHSERVERDOC doc, OLE_LPCSTR className, OLE_LPCSTR docName,
                    LPOLESERVERDOC* out);
  OLESTATUS (*Exit)(LPOLESERVER server);
  OLESTATUS (*Release)(LPOLESERVER server);
  OLESTATUS (*Execute)(LPOLESERVER server, HGLOBAL commands);
};
struct OLESERVER {
  OLESERVERVTBL* lpvtbl;
};

// A document's table of routines, 8 entries in this order.
struct OLESERVERDOCVTBL {
  OLESTATUS (*Save)(LPOLESERVERDOC doc);
  OLESTATUS (*Close)(LPOLESERVERDOC doc);
  OLESTATUS (*SetHostNames)(LPOLESERVERDOC doc, OLE_LPCSTR client, OLE_LPCSTR clientDoc);
  OLESTATUS (*SetDocDimensions)(LPOLESERVERDOC doc, const RECT* bounds);
  OLESTATUS (*GetObject)(LPOLESERVERDOC doc, OLE_LPCSTR item, LPOLEOBJECT* out, LPOLECLIENT client);
  OLESTATUS (*Release)(LPOLESERVERDOC doc);
  OLESTATUS (*SetColorScheme)(LPOLESERVERDOC doc, const LOGPALETTE* palette);
  OLESTATUS (*Execute)(LPOLESERVERDOC doc, HGLOBAL commands);
};
struct OLESERVERDOC {
  OLESERVERDOCVTBL* lpvtbl;
};

// An object's table of routines as a server fills it, 10 entries in this
// order. GetData hands its block over (the library frees it); SetData
// hands the block to the server, which frees it.
struct OLEOBJECTVTBL {
  void* (*QueryProtocol)(LPOLEOBJECT object, OLE_LPCSTR protocol);
  OLESTATUS (*Release)(LPOLEOBJECT object);
  OLESTATUS (*Show)(LPOLEOBJECT object, BOOL takeFocus);
  OLESTATUS (*DoVerb)(LPOLEOBJECT object, UINT verb, BOOL show, BOOL takeFocus);
  OLESTATUS (*GetData)(LPOLEOBJECT object, OLECLIPFORMAT format, HANDLE* out);
  OLESTATUS (*SetData)(LPOLEOBJECT object, OLECLIPFORMAT format, HANDLE data);
  OLESTATUS (*SetTargetDevice)(LPOLEOBJECT object, HGLOBAL device);
  OLESTATUS (*SetBounds)(LPOLEOBJECT object, const RECT* bounds);
  OLECLIPFORMAT (*EnumFormats)(LPOLEOBJECT object, OLECLIPFORMAT previous);
  OLESTATUS (*SetColorScheme)(LPOLEOBJECT object, const LOGPALETTE* palette);
};
// A server's object starts with its table. The objects OLECLI hands out
// start with a null table: they are driven through the functions below.
struct OLEOBJECT {
  OLEOBJECTVTBL* lpvtbl;
};

// ----------------------------------------------------------------- OLESVR
// Ordinals: 2 OleRegisterServer, 3 OleRevokeServer, 4 OleBlockServer,
// 5 OleUnblockServer, 6 OleRegisterServerDoc, 7 OleRevokeServerDoc,
// 8 OleRenameServerDoc, 9 OleRevertServerDoc, 10 OleSavedServerDoc,
// 11 OleRevokeObject, 12 OleQueryServerVersion.

WINLAYER_API OLESTATUS OleRegisterServer(OLE_LPCSTR className, LPOLESERVER server, LHSERVER* out,
                                         HINSTANCE instance, OLE_SERVER_USE use);
// Every document is revoked first; the server's Release follows once every
// client has let go (OLE_WAIT_FOR_RELEASE until then).
WINLAYER_API OLESTATUS OleRevokeServer(LHSERVER server);
// While blocked, requests of clients wait in a queue; OleUnblockServer runs
// the first and says whether more wait.
WINLAYER_API OLESTATUS OleBlockServer(LHSERVER server);
WINLAYER_API OLESTATUS OleUnblockServer(LHSERVER server, BOOL* more);
WINLAYER_API OLESTATUS OleRegisterServerDoc(LHSERVER server, OLE_LPCSTR docName, LPOLESERVERDOC doc,
                                            LHSERVERDOC* out);
// Clients of the document are told it closed; the document's Release runs
// once they have let go (OLE_WAIT_FOR_RELEASE until then).
WINLAYER_API OLESTATUS OleRevokeServerDoc(LHSERVERDOC doc);
WINLAYER_API OLESTATUS OleRenameServerDoc(LHSERVERDOC doc, OLE_LPCSTR newName);
WINLAYER_API OLESTATUS OleRevertServerDoc(LHSERVERDOC doc);
// Clients of the document's objects get OLE_SAVED with the object's data.
WINLAYER_API OLESTATUS OleSavedServerDoc(LHSERVERDOC doc);
// The client of the object (the OLECLIENT that GetObject was given) is told
// it closed; the object's Release follows once it has let go.
WINLAYER_API OLESTATUS OleRevokeObject(LPOLECLIENT client);
WINLAYER_API DWORD OleQueryServerVersion(void);

// ----------------------------------------------------------------- OLECLI

WINLAYER_API OLESTATUS OleRegisterClientDoc(LPCSTR className, LPCSTR docName, LONG reserved, LHCLIENTDOC* out);
// OLE_ERROR_NOT_EMPTY while objects of the document live.
WINLAYER_API OLESTATUS OleRevokeClientDoc(LHCLIENTDOC doc);
WINLAYER_API OLESTATUS OleRenameClientDoc(LHCLIENTDOC doc, LPCSTR newName);
WINLAYER_API OLESTATUS OleRevertClientDoc(LHCLIENTDOC doc);
WINLAYER_API OLESTATUS OleSavedClientDoc(LHCLIENTDOC doc);

WINLAYER_API OLESTATUS OleCreate(LPCSTR protocol, LPOLECLIENT client, LPCSTR className, LHCLIENTDOC doc,
                                 LPCSTR name, LPOLEOBJECT* out, OLEOPT_RENDER render, OLECLIPFORMAT format);
WINLAYER_API OLESTATUS OleCreateFromTemplate(LPCSTR protocol, LPOLECLIENT client, LPCSTR templateName,
                                             LHCLIENTDOC doc, LPCSTR name, LPOLEOBJECT* out,
                                             OLEOPT_RENDER render, OLECLIPFORMAT format);
WINLAYER_API OLESTATUS OleCreateFromFile(LPCSTR protocol, LPOLECLIENT client, LPCSTR className, LPCSTR file,
                                         LHCLIENTDOC doc, LPCSTR name, LPOLEOBJECT* out, OLEOPT_RENDER render,
                                         OLECLIPFORMAT format);
WINLAYER_API OLESTATUS OleCreateLinkFromFile(LPCSTR protocol, LPOLECLIENT client, LPCSTR className, LPCSTR file,
                                             LPCSTR item, LHCLIENTDOC doc, LPCSTR name, LPOLEOBJECT* out,
                                             OLEOPT_RENDER render, OLECLIPFORMAT format);
WINLAYER_API OLESTATUS OleCreateFromClip(LPCSTR protocol, LPOLECLIENT client, LHCLIENTDOC doc, LPCSTR name,
                                         LPOLEOBJECT* out, OLEOPT_RENDER render, OLECLIPFORMAT format);
WINLAYER_API OLESTATUS OleCreateLinkFromClip(LPCSTR protocol, LPOLECLIENT client, LHCLIENTDOC doc, LPCSTR name,
                                             LPOLEOBJECT* out, OLEOPT_RENDER render, OLECLIPFORMAT format);
WINLAYER_API OLESTATUS OleQueryCreateFromClip(LPCSTR protocol, OLEOPT_RENDER render, OLECLIPFORMAT format);
WINLAYER_API OLESTATUS OleQueryLinkFromClip(LPCSTR protocol, OLEOPT_RENDER render, OLECLIPFORMAT format);
WINLAYER_API OLESTATUS OleCopyFromLink(LPOLEOBJECT link, LPCSTR protocol, LPOLECLIENT client, LHCLIENTDOC doc,
                                       LPCSTR name, LPOLEOBJECT* out);
// The stored form is read and written only through the stream's Get and Put.
// "StdFileEditing" loads linked and embedded objects, "Static" pictures; a
// picture asked for under "StdFileEditing" answers OLE_ERROR_PROTOCOL.
WINLAYER_API OLESTATUS OleLoadFromStream(LPOLESTREAM stream, LPCSTR protocol, LPOLECLIENT client, LHCLIENTDOC doc,
                                         LPCSTR name, LPOLEOBJECT* out);
WINLAYER_API OLESTATUS OleSaveToStream(LPOLEOBJECT object, LPOLESTREAM stream);
WINLAYER_API OLESTATUS OleObjectConvert(LPOLEOBJECT object, LPCSTR protocol, LPOLECLIENT client, LHCLIENTDOC doc,
                                        LPCSTR name, LPOLEOBJECT* out);

WINLAYER_API OLESTATUS OleActivate(LPOLEOBJECT object, UINT verb, BOOL show, BOOL takeFocus, HWND window,
                                   const RECT* bounds);
WINLAYER_API OLESTATUS OleQueryOpen(LPOLEOBJECT object);
WINLAYER_API OLESTATUS OleClose(LPOLEOBJECT object);
WINLAYER_API OLESTATUS OleReconnect(LPOLEOBJECT object);
WINLAYER_API OLESTATUS OleUpdate(LPOLEOBJECT object);
// Release frees the object (closing it first); Delete does the same for an
// object that the document no longer keeps.
WINLAYER_API OLESTATUS OleRelease(LPOLEOBJECT object);
WINLAYER_API OLESTATUS OleDelete(LPOLEOBJECT object);

WINLAYER_API OLESTATUS OleQueryBounds(LPOLEOBJECT object, RECT* bounds);
WINLAYER_API OLESTATUS OleDraw(LPOLEOBJECT object, HDC dc, const RECT* bounds, const RECT* window, HDC format);
// The block stays the object's (OLE_OK) unless the answer is
// OLE_WARN_DELETE_DATA, which hands it to the caller.
WINLAYER_API OLESTATUS OleGetData(LPOLEOBJECT object, OLECLIPFORMAT format, HANDLE* out);
// The block becomes the library's.
WINLAYER_API OLESTATUS OleSetData(LPOLEOBJECT object, OLECLIPFORMAT format, HANDLE data);
WINLAYER_API OLECLIPFORMAT OleEnumFormats(LPOLEOBJECT object, OLECLIPFORMAT previous);
WINLAYER_API OLESTATUS OleQueryType(LPOLEOBJECT object, LONG* type);
WINLAYER_API OLESTATUS OleQueryName(LPOLEOBJECT object, LPSTR buffer, UINT* size);
WINLAYER_API OLESTATUS OleRename(LPOLEOBJECT object, LPCSTR newName);
WINLAYER_API OLESTATUS OleSetHostNames(LPOLEOBJECT object, LPCSTR client, LPCSTR clientObject);
WINLAYER_API OLESTATUS OleSetLinkUpdateOptions(LPOLEOBJECT object, OLEOPT_UPDATE option);
WINLAYER_API OLESTATUS OleGetLinkUpdateOptions(LPOLEOBJECT object, OLEOPT_UPDATE* option);
// The caller has the clipboard open.
WINLAYER_API OLESTATUS OleCopyToClipboard(LPOLEOBJECT object);
WINLAYER_API OLESTATUS OleQueryReleaseStatus(LPOLEOBJECT object);
WINLAYER_API OLESTATUS OleQueryReleaseError(LPOLEOBJECT object);
WINLAYER_API OLE_RELEASE_METHOD OleQueryReleaseMethod(LPOLEOBJECT object);
WINLAYER_API DWORD OleQueryClientVersion(void);

// ----------------------------------------------------------------- OLE 2 start-up
// The OLE 2 library's start and end (ordinals 2 and 3). Counted per task: a
// second OleInitialize of the same task answers S_FALSE (a success) without
// work, and the last OleUninitialize of the task ends its use.
using HRESULT = LONG;
constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80000003u);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x80000002u);
inline bool SUCCEEDED(HRESULT r) { return r >= 0; }
inline bool FAILED(HRESULT r) { return r < 0; }
WINLAYER_API DWORD OleBuildVersion(void);
// `allocator` must be null: the layer's own allocator serves every task.
WINLAYER_API HRESULT OleInitialize(void* allocator);
WINLAYER_API void OleUninitialize(void);
// How many times this task has OleInitialize'd without its uninitialise.
WINLAYER_API UINT Ole2TestTaskUses(void);

// The fuzz targets' entries: the head and payload of a message between a
// client and a server (head, NUL, payload), and an object's stored form.
WINLAYER_API BOOL OleFuzzWire(const BYTE* data, size_t size);
WINLAYER_API OLESTATUS OleFuzzStream(const BYTE* data, size_t size);
