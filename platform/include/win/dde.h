// Dynamic data exchange between programs: the blocks that WM_DDE_ADVISE,
// WM_DDE_DATA and WM_DDE_POKE carry in DDE-shared global memory, and the
// status word of WM_DDE_ACK. The messages themselves are in user.h.
#pragma once

#include <win/wintypes.h>

// Bits of the first word of the blocks and of an acknowledgement's status.
constexpr WORD DDE_FACK = 0x8000;       // WM_DDE_ACK: the message was taken
constexpr WORD DDE_FBUSY = 0x4000;      // WM_DDE_ACK: refused for now
constexpr WORD DDE_FACKREQ = 0x8000;    // the receiver answers with WM_DDE_ACK
constexpr WORD DDE_FDEFERUPD = 0x4000;  // advise: data messages carry no data
constexpr WORD DDE_FRELEASE = 0x2000;   // the receiver frees the block
constexpr WORD DDE_FRESPONSE = 0x1000;  // data answers a WM_DDE_REQUEST
constexpr WORD DDE_APPSTATUS = 0x00FF;

#pragma pack(push, 1)
struct DDEACK {
  WORD bAppReturnCode : 8, reserved : 6, fBusy : 1, fAck : 1;
};
struct DDEADVISE {
  WORD reserved : 14, fDeferUpd : 1, fAckReq : 1;
  short cfFormat;
};
struct DDEDATA {
  WORD unused : 12, fResponse : 1, fRelease : 1, reserved : 1, fAckReq : 1;
  short cfFormat;
  BYTE Value[1];
};
struct DDEPOKE {
  WORD unused : 13, fRelease : 1, fReserved : 2;
  short cfFormat;
  BYTE Value[1];
};
#pragma pack(pop)
static_assert(sizeof(DDEACK) == 2);
static_assert(sizeof(DDEADVISE) == 4);
static_assert(sizeof(DDEDATA) == 5);
static_assert(sizeof(DDEPOKE) == 5);
