// The messages OLESVR and OLECLI exchange between two programs, carried by
// the layer's DDE: each is one WM_DDE_DATA with DDE_FRELEASE and no ACK
// asked, so the receiver owns the copy it gets (block and any GDI object
// in it) and the sender's original is freed as it leaves.
//
// The item atom carries the head as text, "OLE1 <seq> <op> <a> <b> <c>".
// The block is a DDEDATA whose value is, for the metafile picture, bitmap
// and DIB formats, the handle of the object (the layer copies the object
// across); for everything else a payload of ours:
//   u16 count, then count strings (u16 length, bytes; the first names the
//   data's clipboard format, empty when none), then u32 length and the data.
// Nothing read from the other program is trusted for a length or a count.
#pragma once

#include <win/ole.h>
#include <win/wintypes.h>

#include <cstdint>
#include <string>
#include <vector>

namespace olewire {

enum Op : uint16_t {
  // Client to server. `a` carries the render option and `b` its format
  // for the calls that make an object.
  kCreate = 1,              // class, document
  kCreateFromTemplate = 2,  // class, document, template
  kEdit = 3,                // class, document, item; data: the native data
  kOpen = 4,                // document (a file), item; c: 1 native data wanted
  kGetData = 5,             // format
  kSetData = 6,             // format; data
  kDoVerb = 7,              // a verb, b show, c take focus
  kShow = 8,                // a take focus
  kClose = 9,
  kSetHostNames = 10,       // client, client document
  kUpdate = 11,             // the object's data again
  // Server to client.
  kReply = 100,   // a: the status of request seq
  kData = 101,    // one format of the object's data (before a reply or a notice)
  kNotify = 102,  // a: the notification; for OLE_RENAMED the first string is the new name
};

struct Msg {
  uint32_t seq = 0;
  uint16_t op = 0;
  int32_t a = 0, b = 0, c = 0;
  std::vector<std::string> strings;
  std::string format;          // of the data; "" when none
  std::vector<uint8_t> data;   // payload data (not for handle formats)
  UINT handleFormat = 0;       // CF_METAFILEPICT, CF_BITMAP or CF_DIB ...
  HANDLE handle = 0;           // ... and the object, which travels with the message
};

bool IsHandleFormat(UINT cf);
// The name that stands for a format between programs ("#3" for the
// built-in ones) and the format it stands for here (0 when none).
std::string FormatName(UINT cf);
UINT FormatOf(const std::string& name);
UINT NativeFormat();
UINT OwnerLinkFormat();
UINT ObjectLinkFormat();

// Posts the message; the handle of a handle format is handed over with it.
// FALSE (and the handle freed) when it could not be posted.
bool Post(HWND to, HWND from, Msg& m);
// Reads a WM_DDE_DATA of ours, freeing its block and atom; the handle of a
// handle format is the caller's. FALSE for anything else, whose released
// block (and the object in it) is freed as its receiver would.
bool Take(LPARAM lp, Msg* out);
// Takes the messages of ours still queued for a window about to go, so
// that their blocks are freed: the layer would not free a released block
// whose message nobody took.
void Drain(HWND w);
// The parts, for the fuzz target and the tests.
bool ParseHead(const char* text, Msg* out);
bool ParsePayload(const uint8_t* p, size_t n, Msg* out);
std::vector<uint8_t> Payload(const Msg& m);

// Global memory helpers.
HGLOBAL GlobalFromBytes(const void* p, size_t n, UINT flags);
std::vector<uint8_t> BytesOfGlobal(HGLOBAL h);
// A copy of a handle-format object (metafile picture, bitmap, DIB) or a
// plain global block; 0 when it cannot be made.
HANDLE CopyData(UINT cf, HANDLE h);
void FreeData(UINT cf, HANDLE h);

}  // namespace olewire
