// Services of the data exchange layer that the window layer calls.
#pragma once

#include <cstdint>

// The drop-type menu's answer word (the choice of a drop onto a sheet).
void DropMenuAnswerSet(uint16_t choice);
// The one-shot suppression of a file's automatic macro, set before the
// exchange layer has a file read: answers whether it was set and clears it.
int AutoMacroSuppressTake();

// The exchange sink record of the clipboard code: the recorded drawing
// stream appends at bytes used and reads back from it.
struct ExchangeSinkRecord {
  uint32_t used;
  uint32_t capacity;
  uint32_t clipboard;  // the clipboard code's own field
  uint8_t* data;
  uint16_t block;      // the exchange block's handle
};
// ExchangeBlockGrow: resizes the current exchange block to newSize bytes;
// its data address, or null when the handle is not the current exchange
// block or the block cannot grow.
void* ExchangeBlockGrow(uint16_t block, uint32_t newSize);

// What the menus read of the OLE server and the clipboard: whether a file
// is the document the server serves (and whether it is an embedded one),
// the server's link word, the two names kept with an embedded document
// (which 1 or 2, at most 157 characters), the word of edit commands now
// available, and whether the clipboard holds text.
int OleServerDocumentIs(int fileId);
int OleEmbeddedDocumentIs(int fileId);
void OleServerLinkRefresh();
void OleServerLinkClear();
int OleEmbeddedName(int fileId, int which, char* out, int size);
uint16_t EditCommandsAvailable();
int ClipboardHoldsText();
// ExchangeReleaseFile: a file's conversation windows, links, OLE objects
// and clipboard ownership are given up (-1: every file's).
void ExchangeReleaseFile(int file);
// Services of the mail, routing and embedded-document layer that the
// worksheet context's commands call.
struct DlgCommandArgs;
void MailDialogItemFill(void* item, void* dialog);
int EmbeddedDocsClose(int16_t file, int closing);
void EmbeddedDocsUpdate(int16_t file);        // -1: every embedded document
int MailAvailable(DlgCommandArgs* args);
int MailAvailableBit();                      // the mail library can be used
int MailSendFile();
int DrawSelectionSimple();
int MailDialogCommand(DlgCommandArgs* args, uint16_t id);
int RangeRoutingStart();
int MailSelectionTest();
int MailStateTest();
int FileIsEmbeddedDoc(int16_t file);
// The marked-copy state of the worksheet (the copy mark on the screen):
// ClipMarkActive tests it, ClipMarkSet(0) clears it.
int ClipMarkActive();
void ClipMarkSet(int on);
