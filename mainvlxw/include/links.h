// The link tables of the data exchange layer: the client conversations and
// the named links on them, their hidden range names, undo entries and file
// records, and the change broadcast that reaches what the program serves.
#pragma once

#include <win/user.h>

#include <cstdint>
#include <string>
#include <vector>

#include "drawobj.h"
#include "linksvc.h"
#include "rangedesc.h"

struct NameItemData;
struct LinkRec;

struct LinkAckRec {
  LinkAckRec* next;
  uint16_t server;
  char* application;
  char* topic;
};
struct LinkAdviseRec {
  LinkAdviseRec* next;
  uint16_t itemAtom;          // a global atom held until the record goes
  uint16_t format;
};

// The states of a conversation's transaction.
enum LinkConvState : uint16_t {
  kConvNone = 0, kConvReady = 1, kConvExecute = 2, kConvPoke = 3, kConvAdvise = 4, kConvUnadvise = 5,
  kConvRequest = 6, kConvTerminatingExtra = 7, kConvTerminating = 8,
};

struct LinkConv {
  LinkConv* next;
  char* application;
  char* topic;
  uint16_t command;           // 1: opened by the DDE macro commands, invisible to lookups
  LinkRec* firstLink;
  LinkAckRec* extraReplies;
  LinkAckRec* replyTerminating;
  LinkAdviseRec* advises;
  uint16_t clientWindow;
  uint16_t serverWindow;
  uint16_t singleServer;      // only such conversations may start the server
  uint16_t state;             // LinkConvState
  uint16_t startFailed;
};

enum LinkUpdateMode : uint16_t { kLinkAutomatic = 0, kLinkManual = 1 };

enum LinkFlags : uint8_t {
  kLinkRequestFailed = 1,
  kLinkMacroSet = 2,
  kLinkMacroValid = 4,
  kLinkDestSet = 8,
  kLinkDestValid = 16,
  kLinkDeleteOnOverwrite = 32,
  kLinkKeepSize = 64,
  kLinkOle = 128,
};

struct LinkRec {
  LinkRec* next;
  uint16_t id;
  int16_t file;
  char* name;                 // upper-cased; empty for a one-shot link
  char* item;
  char* formatName;           // or null
  uint16_t format;            // 0 when it could not be resolved
  uint16_t updateMode;        // LinkUpdateMode
  NameItemData* macro;        // null: held inline
  RangeDesc macroInline;
  NameItemData* destination;  // null: held inline
  RangeDesc destInline;
  uint16_t pasteOptions;
  char* valueText;
  uint16_t valueSize;
  uint8_t flags;              // LinkFlags
  uint8_t oleState;
};

enum LinkStateBits : uint8_t {
  kLinksBulk = 1,             // refreshed in bulk: no server program is started
  kLinksInteractive = 2,      // a link is being created interactively
  kLinksDeleteOverwritten = 4,
  kLinksReplacePicture = 8,
  kLinksAfterFileOp = 16,
  kLinksBit32 = 32,
  kLinksChangePending = 64,
};
extern uint8_t g_linkStateFlags;

// The pending change the idle task passes on.
struct LinkChangePending {
  RangeBounds bounds;
  RangeBounds* range;         // null: no range
  uint16_t kind;
  int16_t graph;              // -1 when several graphs changed
};
extern LinkChangePending g_linkChangePending;

constexpr uint16_t kRecLink = 19000, kRecLinkDest = 19001;
constexpr uint16_t kLinkNameMax = 15;
constexpr int kLinkValueTextSize = 20;
constexpr uint16_t kUndoLinkDestAttached = 85, kUndoLinkDestRemoved = 86, kUndoLinkDeleted = 87,
                   kUndoLinkCreated = 88;

LinkConv* LinkConvHead();
// LinkHiddenName: character 25, "DDE", the letter and the id as four
// upper-case hexadecimal digits (10 bytes with the NUL).
void LinkHiddenName(char out[10], char letter, uint16_t id);

LinkConv* LinkConvCreate(const char* application, const char* topic, uint16_t command);
void LinkConvFree(LinkConv* conv);
// LinkConvRepliesFree: the further servers' replies to the conversation's
// initiate go (each was sent its terminate).
void LinkConvRepliesFree(LinkConv* conv);
LinkRec* LinkRecCreate(LinkConv* conv, uint16_t id, const char* name, const char* item, const char* formatName,
                       int16_t file, uint16_t updateMode);
void LinkRecFree(LinkConv* conv, LinkRec* link);
// LinkValueTextSet: the text the link's formula shows; a text that does not
// fit takes a larger buffer, or is cut to the buffer when none can be had.
// An empty text is kept as one blank. False when the link has no buffer.
bool LinkValueTextSet(LinkRec* link, const char* text);
void LinkMacroSetInline(LinkRec* link, const RangeDesc* range);
void LinkDestSetInline(LinkRec* link, const RangeDesc* range);

// Lookups (command conversations are skipped unless said).
uint16_t LinkFindByName(const char* name, int16_t file, LinkConv** conv, LinkRec** link);
// LinkTargetCheck: non-zero when the link's target may not be updated
// (9361 for sealed or protected targets of graph links).
int LinkTargetCheck(const LinkRec* link);
uint16_t LinkFindById(uint16_t id, int16_t file, LinkConv** conv, LinkRec** link);
LinkRec* LinkFindByItem(LinkConv* conv, const char* item, const char* formatName);
LinkRec* LinkFindByItemAtom(LinkConv* conv, const char* item, uint16_t format);
LinkConv* LinkConvFind(const char* application, const char* topic, uint16_t command);
LinkConv* LinkConvFindByWindow(uint16_t window, int commandOnly);
int LinkExists(LinkConv* conv, LinkRec* link);
int FileHasLinks(int16_t file);
int LinkFindByDestination(const RangeDesc* range, int16_t file, LinkConv** conv, LinkRec** link, int startOnly);
int LinkFindAtCell(CellAddr cell, int16_t file, LinkConv** conv, LinkRec** link);
int LinkDestinationsHit(const RangeDesc* range, int multiSheetOnly);
int LinkConvConnected(const LinkConv* conv);
// LinkNextId: the smallest id from 1 that no link of the file has; 0 none.
uint16_t LinkNextId(int16_t file);
// LinkDestinationRange: the link's destination as it stands now; 0 or 9218.
int LinkDestinationRange(const LinkRec* link, RangeDesc* out);
int LinkMacroRange(const LinkRec* link, RangeDesc* out);

// Creation and change; 0 or a message number.
int LinkCreate(LinkConv** conv, LinkRec** link, const RangeDesc* macro, int16_t file, uint16_t updateMode,
               const char* formatName, const char* item, const char* topic, const char* application,
               const char* name);
int LinkAdd(LinkConv** conv, LinkRec** link, uint16_t id, NameItemData* macro, int16_t file, uint16_t updateMode,
            const char* formatName, const char* item, const char* topic, const char* application, const char* name);
int LinkCreateAt(const char* name, const char* application, const char* topic, const char* item, const char* format,
                 const RangeDesc* destination, LinkRec** link, LinkConv** conv, int objectFlag, int byFormula,
                 uint16_t pasteMode);
int LinkRestore(const uint8_t* texts, uint16_t size, int16_t file);
// CellIsLinkFormula: 1 when the cell's formula holds the link @function's
// opening text once (a second one from 20 characters after the first on
// makes it no link formula).
int CellIsLinkFormula(CellAddr cell);
// LinkFormulaEval: the link @function's service for the formula being
// evaluated: -1 with the link when its link exists with the same settings
// (started again unless it is connected, manual or advised and has a
// value), 0 with the link when one was made (an old link of other settings
// at the cell is replaced, keeping its name), else a message number and no
// link. size: rows, columns and sheets of the destination, or null for the
// formula's cell alone.
int LinkFormulaEval(const char* application, const char* topic, const char* item, const char* format,
                    const uint16_t* size, LinkRec** link, int objectFlag);
int LinkDestinationSet(const char* name, const RangeDesc* range, uint16_t pasteOptions, int writeFormula,
                       int update);
int LinkDestinationAttach(LinkConv* conv, LinkRec* link, uint16_t pasteOptions, int16_t file, int writeFormula,
                          int update);
int LinkDestinationRemove(uint16_t id, int16_t file, int undefine, int freeze);
int LinkDestNameDefine(int check, const RangeDesc* range, LinkRec* link);
int LinkDelete(LinkConv* conv, LinkRec* link, int undefine, int freeze);
int LinkStart(int flagA, int flagB, LinkRec* link, LinkConv* conv);
// LinksOfFileCollect: one LinkPair (24-byte items) per named link of the
// current file, in the order of the link tables; 0 or 9218.
struct LinkPair {
  LinkConv* conv;
  LinkRec* link;
  uint8_t unused[24 - 2 * sizeof(void*)];
};
static_assert(sizeof(LinkPair) == 24);
struct ChainList;
int LinksOfFileCollect(ChainList* list, uint16_t slot);
// LinkTargetNameDefined: the link has a target whose hidden name its file
// defines.
int LinkTargetNameDefined(const LinkRec* link);
// PictureLinkTargetSync: a picture link's target made the cells its picture
// covers (its hidden name defined again); 0 or a message number.
int PictureLinkTargetSync(LinkRec* link, const RangeDesc* range);
void LinksUpdateAll(int16_t file);
void LinksDeactivateAll(int16_t file);
void LinksAfterLoad(int16_t file);
// LinksAfterFileOperation: the file layer's mark after a file was opened or
// saved; until a link is deleted, undoing a destination removal updates the
// link at once.
void LinksAfterFileOperation();
int LinkDestinationDropped(int16_t file, uint16_t id, int deleteFlag, const RangeDesc* range);
void LinksRevalidate();
int LinkServerActivate(uint16_t id, CellAddr cell, int16_t file);
// LinkStatusText: the link's status text appended to *out.
void LinkStatusText(LinkRec* link, LinkConv* conv, std::string* out);
int LinkReleaseForFile(void* user, uint16_t id, const char* name, void* conv, void* link);

// The file records.
int LinksSave(int16_t file);
int LinkRecordRead(const uint8_t* record, uint16_t length);
// LinkRecordParse: the fields of a record 19000 (the type word first),
// each text read within the record; 0 or 9236.
struct LinkRecordFields {
  uint16_t id;
  uint16_t updateMode;
  std::string texts[5];       // name, application, topic, item, format
};
int LinkRecordParse(const uint8_t* record, uint16_t length, LinkRecordFields* out);

// Undo recording off for exchange work that changes cells.
int ExchangeUndoSuspend(int discard);
void ExchangeUndoResume();

// Huge-memory routines: copies that step over 64 KB boundaries.
void HugeMemMove(void* dest, const void* source, uint32_t count);   // host service 1096
uint32_t HugeStrLen(const char* text);
void HugeStrCopy(char* dest, const char* source);
void HugeMemSwap(void* a, void* b, uint32_t count);
// LinkStateBit32Set (host service 1201): the old bit.
int LinkStateBit32Set(int value);

// The broadcast.
struct DdeAdviseItem;
struct OleServerObject;
int LinkItemTouched(void* item, int isOle, uint16_t kind, intptr_t argument);
int LinksChangeDefer(uint16_t kind, const RangeBounds* range, int16_t graph, int merge);
// LinksIdleStep: the idle task's part when a change is pending.
void LinksIdleStep();
// LinksUndoReplayed: an undo replay touched everything.
void LinksUndoReplayed();
// The replays of the link undo kinds, registered at start-up.
void LinksUndoInstall();
// LinkTablesReset: every conversation and link forgotten (tests, shutdown).
void LinkTablesReset();

// LinkConvClose: a connected conversation ended: its advise records go
// (and, for a command conversation, its links), the server is sent the
// terminate and waited for up to "TermTimeout" milliseconds, and the
// conversation's window is destroyed. 0, or 9579 when the server did not
// answer in time. The record itself stays for the caller to free.
constexpr uint16_t kXmsgTerminateTimeout = 9579;
int LinkConvClose(LinkConv* conv);
// LinkConvDrop: what an ended conversation holds goes: its advise records
// (their atoms given back) and, for a macro's own conversation, its links.
void LinkConvDrop(LinkConv* conv);
// LinkConvWaitIdle: waits while a DDE client transaction is pending (in the
// nested message pump, so that windows, timers and tasks keep running).
void LinkConvWaitIdle();

// The client side of DDE.
// The conversation the DDE macro commands work on (null when none); cleared
// when its server ends it.
extern LinkConv* g_ddeMacroConv;
// LinkActivate's flags.
constexpr uint16_t kLinkActivateFirst = 1, kLinkActivateUpdateOnly = 2;
// LinkConvOpen: the conversation's window made and the initiate broadcast;
// 0, 9218 (no window) or 9554 (no server answered).
int LinkConvOpen(LinkConv* conv);
// LinkAdviseFind: the advise record of the link's item and format, or null.
LinkAdviseRec* LinkAdviseFind(LinkConv* conv, LinkRec* link);
// LinkAdviseShared: whether another automatic link of the conversation
// takes the link's item in its format (its advise loop is not the link's
// alone).
bool LinkAdviseShared(const LinkConv* conv, const LinkRec* link);
// The transactions: each waits for idle, posts with its state's time-out
// and waits for the answer. 0, the state's message when it failed, 9579
// when the message could not be posted, 9554 when not connected.
constexpr uint16_t kXmsgNoServer = 9554, kXmsgAdviseRefused = 9563, kXmsgExecuteRefused = 9566,
                   kXmsgRequestRefused = 9572, kXmsgUnadviseRefused = 9575;
int DdeClientRequest(LinkConv* conv, LinkRec* link);                                 // kXmsgRequestRefused
int DdeClientAdvise(LinkConv* conv, LinkRec* link, int deferred, int ackRequested);  // kXmsgAdviseRefused
int DdeClientUnadvise(LinkConv* conv, LinkRec* link);                               // kXmsgUnadviseRefused
int DdeClientExecute(LinkConv* conv, const char* text);                             // kXmsgExecuteRefused
// DdeClientPoke: the DDE data block is the conversation's (freed when it
// cannot go); always 0 once posted.
int DdeClientPoke(LinkConv* conv, const char* item, uint16_t data);
// LinkPokeQueue: the range poked to the conversation's server when the
// clipboard task runs; 0 or 9218.
int LinkPokeQueue(LinkConv* conv, const char* item, const RangeDesc* range, uint16_t format);
// LinkDataStore: data that arrived for the link pasted into its
// destination, its macro run, the data freed (freeData), an acknowledgement
// posted (ackFlag) and a one-shot link of a link conversation deleted. The
// paste's error, also reported unless noReport.
int LinkDataStore(uint16_t data, uint32_t size, LinkConv* conv, LinkRec* link, int freeData, int ackFlag,
                  int noReport, bool* ackSent);
// DdeClientWndProc: the procedure of the conversations' windows (class
// "VLXWDDEClient"), made with the conversation as creation parameter.
LRESULT DdeClientWndProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);
// DdeClientForget: nothing of the client side refers to the conversation
// any more (it is about to be freed): no transaction of it stays pending,
// the DDE macro commands drop it and its window goes without a word.
void DdeClientForget(LinkConv* conv);
// LinkOverwriteGuard: while held (+1, given back with -1), a link's own
// writes into its destination do not count as overwriting it.
void LinkOverwriteGuard(int delta);
// The client's exchange jobs (the range poke and the deferred paste).
void DdeClientInstall();
// LinkConvsReleaseFile: the command conversations' side of a file's close
// (mode 2, the file) or of deleted sheets (mode 1, the sheet span): their
// links' macro and destination ranges on it stop being valid. While the
// program shuts down the conversations are closed and freed instead.
enum LinkReleaseMode : int { kReleaseSheets = 1, kReleaseFile = 2 };
void LinkConvsReleaseFile(int mode, int file, uint16_t firstSheet = 0, uint16_t lastSheet = 0);
// LinkSheetRefCheck: one link's ranges held against the file or sheets.
void LinkSheetRefCheck(LinkRec* link, int mode, int file, uint16_t firstSheet, uint16_t lastSheet);

// What other Parts do with a link (the client side, the link formula, the
// OLE server's objects and the drawing layer).
int LinkActivate(LinkConv* conv, LinkRec* link, uint16_t flags);
int LinkDeactivate(LinkConv* conv, LinkRec* link);
int LinkFormulaWrite(LinkRec* link, const RangeDesc* destination);
int LinkFormulaHolds(const LinkRec* link, CellAddr cell);
// OleServerObjectsTouch: the OLE server objects' side of the broadcast;
// the count of objects it marked as moved (their ranges are registered
// again by exchange job 12).
int OleServerObjectsTouch(uint16_t kind, intptr_t argument);
// The OLE server's two deferred steps: its own work queued as exchange job
// 10 (0, or 9218 when memory is short), and the renaming of the objects
// marked as moved (job 12): each one's range registered again and its
// client told.
struct ExchangeJob;
int OleServerDeferredRun(ExchangeJob* job);
int OleServerMovedObjectsRefresh();
