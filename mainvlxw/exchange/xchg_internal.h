// What the exchange layer's files share among themselves.
#pragma once

#include <cstdint>
#include "msgnum.h"

#include "exchange.h"

constexpr uint16_t kXmsgNoMemory = msg::kOutOfMemory;
constexpr uint16_t kXmsgProtected = 9284;
constexpr uint16_t kXmsgSealed = 9361;
constexpr uint16_t kXmsgFormatRefused = 9478;
constexpr uint16_t kXmsgCutLinkDest = 9479;
constexpr uint16_t kXmsgDamaged = 9236;
constexpr uint16_t kXmsgObjectCopy = 9546;
constexpr uint16_t kXmsgPictureRefused = 9547;
constexpr uint16_t kXmsgUnknownFormat = 9548;
constexpr uint16_t kXmsgClipboardEmpty = 9549;
constexpr uint16_t kXmsgClipboardBusy = 9550;
constexpr uint16_t kXmsgWrongClass = 9588;
constexpr uint16_t kXmsgObjectOtherFile = 9635;

constexpr uint16_t kEventCopy = 664;
constexpr uint16_t kEventKind = 688;
constexpr uint16_t kEventKindsDone = 689;
constexpr uint16_t kEventObjectCopied = 761;
constexpr uint16_t kEventPaste = 665;
constexpr uint16_t kEventSubBlock = 690;
constexpr uint16_t kEventObjectPasted = 762;

constexpr uint16_t kUndoKindCopyMark = 96;
// The copy mark's undo handler, installed with the copy services.
void CopyMarkUndoInstall();

// A start-up failure of the registration (shown as the shell shows one).
void XchgStartupFailure(int message);
// The task, the undo replay and the frame's request installed at start-up.
void XchgStartupInstall();
// ClipErrorJobInstall: the routine of the deferred error jobs.
void ClipErrorJobInstall();

// The clipboard, always opened with the frame window as its owner.
bool XchgClipOpen();
void XchgClipClose();
bool XchgClipOpenEmpty();
// XchgClipPut: the block under the format (the clipboard then owns it).
bool XchgClipPut(uint16_t format, uint16_t handle);
uint16_t XchgFrameWindow();

// Undo recording off for a scope, and back as it was.
class UndoSuspended {
 public:
  UndoSuspended();
  ~UndoSuspended();
  UndoSuspended(const UndoSuspended&) = delete;
  UndoSuspended& operator=(const UndoSuspended&) = delete;

 private:
  uint16_t saved_;
};

// The file layer's output state (its memory image, save state, current
// handle, path and container value), kept for a scope and put back at its
// end; keepImage leaves the memory image as the scope left it, for a
// writer that appends to an output record its caller still holds.
class FileOutputKept {
 public:
  FileOutputKept();
  ~FileOutputKept();
  FileOutputKept(const FileOutputKept&) = delete;
  FileOutputKept& operator=(const FileOutputKept&) = delete;
  void keepImage() { keepImage_ = true; }

 private:
  struct State;
  State* state_;
  bool keepImage_ = false;
};

// The producers of the program's own kinds (the open sub-block through
// the writer), 0 or a message number.
int ProduceSourceRef(const RangeDesc* range);
int ProduceWorksheet(uint16_t code, const RangeDesc* range);

// The object-copy flag word: bits 64 and 1024 kept from a copy of an
// embedded object to its paste.
extern uint16_t g_objectCopyFlags;
// The clipboard's data of a format and its size (a bitmap's from its
// description); 0 when there is none. The clipboard must be open.
uint16_t XchgClipData(uint16_t format, uint32_t* size);

// PasteRequestQueue: ClipRequestQueue's paste modes (1, and 3 and 4 of the
// DDE server).
int PasteRequestQueue(ClipRequest* request);

// XchgRangeRedraw: the range's cells are painted again in every window.
void XchgRangeRedraw(const RangeDesc* range);

// Whether the range is a plain range descriptor.
inline bool RangeIsPlain(const RangeDesc* r) { return r != nullptr && r->type == kRangeDescType; }
