// Services of the data exchange layer: the clipboard format registry, the
// exchange block, deferred exchange jobs, copy and cut, and what the window
// layer, the menus and the file layer ask of it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "rangedesc.h"

// The drop-type menu's answer word (the choice of a drop onto a sheet).
void DropMenuAnswerSet(uint16_t choice);
// The one-shot suppression of a file's automatic macro, set before the
// exchange layer has a file read: answers whether it was set and clears it.
int AutoMacroSuppressTake();

// The exchange sink record of the drawing recorder: the recorded drawing
// stream appends at bytes used and reads back from it.
struct ExchangeSinkRecord {
  uint32_t used;
  uint32_t capacity;
  uint32_t clipboard;  // the clipboard code's own field
  uint8_t* data;
  uint16_t block;      // the data-kind code of the open sub-block
};

// ---------------------------------------------------------------- data kinds

// The tagged parts of an exchange block: n << 11 for n = 1 to 16. Numbers
// 1 to 6 are the program's own; 7 to 16 are handed to add-in formats.
constexpr uint16_t kKindSourceRef = 0x0800;
constexpr uint16_t kKindQueryData = 0x1000;
constexpr uint16_t kKindWorksheet = 0x1800;
constexpr uint16_t kKindOlderWorksheet = 0x2000;
constexpr uint16_t kKindRangePicture = 0x2800;
constexpr uint16_t kKindGraphPicture = 0x3000;
constexpr int kDataKindShift = 11;
constexpr int kDataKindCount = 16;

inline int DataKindNumber(uint16_t code) { return code >> kDataKindShift; }
inline uint16_t DataKindCode(int number) { return uint16_t(number << kDataKindShift); }
// DataKindAlloc: the code of the lowest free number, 0 when all are taken.
uint16_t DataKindAlloc();
// DataKindRelease: gives a number back.
void DataKindRelease(uint16_t code);
// The 16-bit allocation mask, bit n-1 for number n (tests).
uint16_t DataKindAllocMask();
void DataKindMaskAdd(uint32_t* mask, uint16_t code);
// DataKindMaskPop: the code of the lowest number in the mask, taken out; 0
// when the mask is empty.
uint16_t DataKindMaskPop(uint32_t* mask);
// DataKindListToMask: the mask of a zero-terminated kinds list (null: 0).
uint32_t DataKindListToMask(const uint16_t* kinds);

// ---------------------------------------------------------------- registry

enum ClipFormatFlags : uint16_t {
  kClipDelayed = 1,       // offered without data, rendered on request
  kClipAllocKind = 2,     // a data-kind code is allocated at registration
  kClipPicture = 4,       // offered and accepted while objects are selected
  kClipDdeLink = 8,       // usable as data of a DDE link (paste list)
};
enum ClipFormatRoute : uint16_t { kRouteBlock = 1, kRouteDirect = 2 };
enum ClipFormatList : uint16_t { kCopyList = 0, kPasteList = 1 };

// The standard clipboard formats the registry and copy name by number.
constexpr uint16_t kCfText = 1, kCfBitmap = 2, kCfMetafilePict = 3, kCfDib = 8, kCfDisplayText = 129;

// A copy-list routine renders (RenderContext), a paste-list routine
// accepts (AcceptContext); 0 or a message number.
using ClipFormatRoutine = int (*)(void* context, uint16_t format);

struct ClipFormatReg {
  ClipFormatReg* next;
  uint16_t* kinds;        // zero-terminated data kinds (copy list), or null
  char* name;
  uint16_t priority;      // inserted behind every record of greater or equal priority
  uint16_t format;        // Windows' number, fixed or registered by name
  uint16_t description;   // message number of the description text
  uint16_t list;          // ClipFormatList
  uint16_t byName;
  uint16_t flags;         // ClipFormatFlags
  uint16_t route;         // ClipFormatRoute
  ClipFormatRoutine routine;
};

// The numbers registered at start-up and kept for every exchange routine.
struct ExchangeFormatNumbers {
  uint16_t native;        // the program's private format (both anchors)
  uint16_t link;          // the DDE link format (text 4054)
  uint16_t ownerLink;
  uint16_t objectLink;
  uint16_t oleNative;     // "Native"
};
extern ExchangeFormatNumbers g_exchangeFormats;

// ClipFormatRegister (host service 344): null registers the program's own
// names and reserves kinds 1-6; a record goes into its list by priority.
// 0 or 9478.
int ClipFormatRegister(ClipFormatReg* record);
// ClipFormatUnregister (host 345): 0, or 9548 when the record is not listed.
int ClipFormatUnregister(ClipFormatReg* record);
// ClipFormatListHead (host 346): the anchor of list 0 or 1, else null.
ClipFormatReg* ClipFormatListHead(int list);
// ClipFormatsRegisterFixed: the program's fixed records, in table order.
int ClipFormatsRegisterFixed();
ClipFormatReg* ClipFormatFind(uint16_t format, int list);
// ClipFormatByName: null stands for text 9984; 0 and the format, or 9548.
int ClipFormatByName(const char* name, uint16_t* format, int list);
void ClipFormatNameById(uint16_t format, const char** name, int list);
int ClipFormatIsPicture(const char* name, uint16_t format);
int ClipIsOwner();
// ExchangeBlockHasKinds: 0 when the block holds every kind of the record
// (or the record does not route through blocks), else 9218.
int ExchangeBlockHasKinds(const ClipFormatReg* record, uint16_t handle);
// ExchangeCacheHandle (host 347): the block the last copy left with the
// clipboard, 0 none.
uint16_t ExchangeCacheHandle();
void ExchangeCacheSet(uint16_t handle);
// ExchangeRegistryReset: the lists and kinds as before start-up (tests).
void ExchangeRegistryReset();

// The shell's start-up steps: the program's names (a start-up failure
// when they cannot be registered), then the fixed records, and the list
// positions the priority settings move records by.
void ClipboardCallbacksInstall();
void ClipboardFormatsRegister();
int ClipboardFormatFind(int list, const char* name, int from);
void ClipboardFormatMove(int list, int from, int to);

// ---------------------------------------------------------------- exchange block

// Sub-block header: code, 32-bit size, last flag; the data follows.
constexpr uint32_t kSubBlockHeader = 8;

// The writer (host services 615-617): one sub-block open at a time.
void* ExchangeBlockBegin(uint16_t code, uint32_t size);
// ExchangeBlockGrow: the open sub-block resized to size bytes; its data
// address (which may move), or null for another code or no memory.
void* ExchangeBlockGrow(uint16_t code, uint32_t size);
// ExchangeBlockEnd: mode 0 drops the open sub-block, 1 keeps it; 0 or 9218.
int ExchangeBlockEnd(uint16_t code, uint16_t mode);
// ExchangeBlockFind (host 618): the data of the first sub-block of the code
// in a locked block of `length` bytes, its size in *size; null when none.
// Every size is checked against the bytes left.
const uint8_t* ExchangeBlockFind(const void* block, uint32_t length, uint16_t code, uint32_t* size);
// ExchangeWriterReset: clears the writer state (forgets, never frees).
void ExchangeWriterReset();
// ExchangeWriterHandle: the block being written (0 none).
uint16_t ExchangeWriterHandle();

// The output into a sub-block is the file layer's memory image
// (FileMemImage, filehandle.h) with the sub-block's data-kind code here,
// which the writer hands back to ExchangeBlockGrow. While the OLE server
// writes its native data the code is kImageOleNative: the image's own
// block (after its 43-byte header) grows instead of a sub-block.
extern uint16_t g_exchangeImageAllocMode;
constexpr uint16_t kImageOleNative = 1;

// ---------------------------------------------------------------- state and jobs

// The exchange state shared with the file layer (its g_exchangeFlags).
enum ExchangeStateBits : uint16_t {
  kXsProduction = 1,      // the file writer's output goes into the exchange block
  kXsServer = 4,          // the OLE server's
  kXsPasteRead = 8,       // the file reader takes pasted data
  kXsPasteStore = 16,     // pasted cells are being stored
  kXsMarkShown = 32,      // a copied range is shown marked
};
extern uint16_t g_exchangeFlags;

// The start-up and shutdown state of the exchange layer (clipboard set up 4,
// OLE server closed 2, a link notification deferred 0x40).
uint8_t& ExchangeStateByte();

struct ExchangeJob;
using ExchangeJobRoutine = int (*)(ExchangeJob* job);
enum ExchangeJobKind : uint16_t { kJobClear = 0, kJobCopy = 2, kJobPaste = 3 };

struct ExchangeJob {
  ExchangeJob* next;
  uint16_t kind;
  char* texts[3];             // owned by the job, freed with it
  // Kinds 0 and 2.
  RangeDesc range;
  RangeDesc* replacing;       // replaces range when not null (owned)
  char* formatName;           // owned, freed once the job ran
  uint16_t format;
  uint16_t extra;
  uint16_t clearFlags;
  uint16_t options;
  uint16_t selectionKind;
  uint32_t kindMask;
  uint16_t spare;
  uint16_t copyMode;          // 1 copy, 2 cut
  // Kind 3 (paste) keeps the target in range, the query table's range in
  // replacing, the high option word in clearFlags and the low one in
  // options; and the request's result word.
  uint16_t requestResult;
  // The DDE server's kinds 5 and 6 and the link start of kind 11: the
  // conversation and link are not the job's; the data block and the item
  // atom are, until the routine takes them (it then zeroes the field).
  void* conversation;
  void* link;
  uint16_t dataHandle;
  uint32_t dataSize;
  uint16_t itemAtom;
  uint16_t mode;
  uint16_t itemKind;
  int16_t graph;
};

ExchangeJob* ExchangeJobNew();       // null when memory is short
ExchangeJob* ExchangeJobHead();
void ExchangeJobDrop(ExchangeJob* job);
int ExchangeJobsEmpty();
// ExchangeJobQueue: appends the job and asks for task 3.
void ExchangeJobQueue(ExchangeJob* job);
// ExchangeJobRoutineSet: the routine of a kind (the link layers set theirs).
void ExchangeJobRoutineSet(uint16_t kind, ExchangeJobRoutine routine);
// ExchangeJobsRun: scheduler task 3.
uint16_t ExchangeJobsRun();
void ExchangeJobsClear();

// ClipRenderFormat: Windows asks the clipboard owner for a delayed format.
void ClipRenderFormat(uint16_t format);
// ExchangeReleaseFile: a file's conversation windows, links, OLE objects
// and clipboard ownership are given up (-1: every file's).
void ExchangeReleaseFile(int file);
// ClipboardFreezeForFile: replaces what would still be rendered from the
// file by text (or picture copies).
void ClipboardFreezeForFile(int file);
// ExchangeDocName: the file's name for other programs; 1 when it has none.
int ExchangeDocName(int16_t file, char* out, int size, int nameForm, int stripExtension, int brackets);
// ExchangeLinksWalk (host 674): the routine for every link of the file
// (-1: of every file) in table order, until one answers non-zero.
using ExchangeLinkVisit = int (*)(void* user, uint16_t id, const char* name, void* conv, void* link);
int ExchangeLinksWalk(int file, void* user, ExchangeLinkVisit routine);

// ---------------------------------------------------------------- memory and rendering

// The output side of a copy-list routine: one block held at a time.
struct MemoryOps {
  void* (*alloc)(MemoryOps* ops, uint32_t size);
  void* (*realloc)(MemoryOps* ops, uint32_t size);
  uint32_t (*size)(MemoryOps* ops);
  void (*unlock)(MemoryOps* ops);
  void (*free)(MemoryOps* ops);
  uint16_t (*detach)(MemoryOps* ops);
  uint16_t handle;
  uint32_t held;
  uint16_t extra;             // bytes added in front (4 for DDE data)
};
void MemoryOpsPlain(MemoryOps* ops);
void MemoryOpsShared(MemoryOps* ops);

struct RenderContext {
  const RangeDesc* range;     // null when rendered later from the block alone
  MemoryOps* memory;
  const uint8_t* block;       // the locked exchange block, or null
  uint32_t blockLength;
  uint16_t produced;          // the routine's handle after detach
};

// ---------------------------------------------------------------- copy and cut

enum ClipOptions : uint16_t { kOptToolsObject = 64, kOptDrawing = 128, kOptObjectAction = 1024 };
enum ClearFlags : uint16_t {
  kClearContents = 1, kClearFormats = 2, kClearObjectsInside = 4, kClearSelectedObjects = 8,
  kClearQueryData = 16, kClearFrames = 256, kClearProtection = 512,
};
enum EditCommandsWord : uint16_t {
  kEditCut = 1, kEditCopy = 2, kEditPaste = 4, kEditClearCmd = 8, kEditPasteLinkOther = 16,
  kEditPasteLinkOwn = 32, kEditOwnRange = 64, kEditOwnQuery = 128, kEditOther = 256, kEditLayerAccepts = 512,
};
enum CopyMarkFlags : uint16_t {
  kMarkCopy = 1, kMarkCut = 2, kMarkCutFirst = 4, kMarkWithFirst = 8, kMarkTrimmed = 16, kMarkOneFormat = 32,
};
enum SelectionKind : uint16_t { kSelRange = 0, kSelChart = 1, kSelObjects = 2, kSelQuery = 3 };

#pragma pack(push, 1)
struct ClipRequest {
  uint16_t explicitRange;
  uint16_t result;
  uint16_t options;
  uint16_t clearFlags;
  uint16_t extra;
  const char* formatName;
  RangeDesc range;
  uint16_t mode;              // 0 copy or cut, 1 paste, 2 drawing selection
};
#pragma pack(pop)

struct NameItemData;
struct RangeCalcWatch;
struct CopyMark {
  uint16_t copyMode;          // 1 copy, 2 cut, 0 none
  NameItemData* item;         // the hidden name over the copied range
  uint16_t rows, columns, sheets;
  int16_t selectionKind;
  int16_t file;
  uint16_t flags;             // CopyMarkFlags
  RangeCalcWatch* watch;
  char objectName[25];
};

int ClipRequestQueue(ClipRequest* request);
int ObjectCopyQueue(int explicitRange, const RangeDesc* range, const char* formatName, uint16_t clearFlags,
                    uint16_t options, uint16_t extra);
int ClearJobQueue(const RangeDesc* range, uint16_t clearFlags, uint16_t extra);
int CopyJobRun(ExchangeJob* job);
int ClearJobRun(ExchangeJob* job);
int CopyToClipboard(const RangeDesc* range, uint16_t format, uint32_t kindMask, int singleFormat,
                    uint16_t selectionKind, uint16_t copyMode);
// ExchangeProduce: a new block with the kinds of the mask in *handle (also
// on failure, for the caller to free); 0 or a message number.
int ExchangeProduce(uint16_t pictureOptions, uint32_t kindMask, uint16_t* handle, const RangeDesc* range);
// LinkFormatBuild: the link texts of a format into dest (512 bytes), or put
// on the clipboard when dest is null.
int LinkFormatBuild(RenderContext* context, uint16_t format, uint16_t selectionKind, uint16_t copyMode, char* dest,
                    uint16_t* length);
int ClipRenderNow(uint16_t format, uint16_t block, RenderContext* context);

const char* CopyMarkName();   // character 25 and CBCOPY
int CopyMarkSet(const RangeDesc* range, uint16_t copyMode, uint16_t selectionKind);
// CopyMarkGet: the record; whether the copied range (or object) still stands.
int CopyMarkGet(CopyMark** out);
void CopyMarkClear(int file, int newKind);
int CopyMarkIsOwnRange();
void CopyMarkTouch(const RangeDesc* range);
void CopyMarkReset();
// CopyMarkRange: the range the mark's hidden name stands for now; 0, or
// 9218 when the name is gone.
int CopyMarkRange(RangeDesc* out);
CopyMark* CopyMarkRecord();

int RangeClearByFlags(const RangeDesc* range, uint16_t clearFlags);
int ClearFlagsCheck(uint16_t clearFlags, const RangeDesc* range);
void CopyRangeTrim(const RangeDesc* range, RangeDesc* out, int mode, int force);
uint16_t EditCommandsAvailable(const RangeDesc* range = nullptr);
int ClipPutText(const char* text, uint32_t length);
// CellText: the cell's text as it is shown, appended to out (in the Windows
// character set when asked); nothing for a blank cell or one of the hidden
// format. Its content class (0 empty, 1 label, 2 number, 3 formula, 4 ERR,
// 5 NA) into *contentClass when given.
void CellText(CellAddr cell, std::string* out, int* contentClass, int toWindowsCharset);
int ClipGetText(char* buffer, uint32_t size);

// What the menus read of the OLE server and the clipboard: whether a file
// is the document the server serves (and whether it is an embedded one),
// the server's link word, the two names kept with an embedded document
// (which 1 or 2, at most 157 characters), and whether the clipboard holds
// text.
int OleServerDocumentIs(int fileId);
int OleEmbeddedDocumentIs(int fileId);
void OleServerLinkRefresh();
void OleServerLinkClear();
int OleEmbeddedName(int fileId, int which, char* out, int size);
int ClipboardHoldsText();
// OleDocRegister: the file becomes a document of the program's OLE server,
// when the server is registered and the file has none yet (a file opened
// or made, and the untitled file after a session reset).
void OleDocRegister(int16_t file);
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

// ---------------------------------------------------------------- paste

// The low option word of a paste (the high one is the ClearFlags of a cut's
// source pasted into another file).
enum PasteOptions : uint16_t {
  kPasteContents = 1, kPasteFormats = 2, kPasteStyles = 4, kPasteQuery = 16, kPasteValues = 32,
  kPasteObject = 64, kPasteOwnObject = 1024,
};
constexpr uint16_t kPasteFormatsAndStyles = kPasteFormats | kPasteStyles;

// What an accept routine may write into the exchange block.
struct ExchangeBlockOps {
  void* (*begin)(uint16_t code, uint32_t size);
  void* (*grow)(uint16_t code, uint32_t size);
  int (*endKeep)(uint16_t code);
  int (*endDrop)(uint16_t code);
};
enum AcceptOutcome : uint16_t { kAcceptCells = 0, kAcceptBlock = 1, kAcceptDone = 2 };
// The fields a parser read (the Windows character set already converted),
// by sheet, line and field as they came; an empty or missing field is a
// blank. The counts are those of the widest line, the longest sheet and
// the sheets.
struct ParsedCells {
  unsigned columns = 0, rows = 0, sheets = 0;
  std::vector<std::vector<std::vector<std::string>>> sheetsRead;
};
struct AcceptContext {
  const RangeDesc* target;
  ExchangeBlockOps ops;
  const uint8_t* data;        // the locked clipboard data
  ParsedCells* result;        // outcome 0: the cells parsed (the caller frees them)
  uint32_t size;              // the data's size
  uint16_t outcome;           // AcceptOutcome
};

// ClipboardPaste: the paste step (the format's data read into the target,
// or the program's own copy copied or moved directly). 0 or a message.
int ClipboardPaste(const RangeDesc* target, uint16_t format, uint16_t extra, uint16_t high, uint16_t low,
                   uint16_t selectionKind);
int PasteJobRun(ExchangeJob* job);
// PasteFromData: one clipboard format's data into *target, which comes back
// as the range the paste produced.
int PasteFromData(RangeDesc* target, uint16_t format, uint16_t handle, uint32_t size, uint16_t high, uint16_t low,
                  uint16_t extra, int notOwner, void* link, uint16_t selectionKind);
// ExchangeConsume: the sub-blocks of an exchange block of `size` bytes into
// *target (the range produced comes back). A block from another program is
// outside bytes: a damaged one ends the paste with 9236.
int ExchangeConsume(RangeDesc* target, uint16_t high, uint16_t low, void* link, const uint8_t* block, uint32_t size);
// PasteTargetFromSource: the target's start plus the source's counts, 9478
// beyond 8,192 rows, 256 columns or the file's last sheet.
int PasteTargetFromSource(RangeDesc* target, unsigned rows, unsigned columns, unsigned sheets);
// PasteLinkFormulas: "+" and the source cell's address into every cell.
int PasteLinkFormulas(const RangeDesc* target, const RangeDesc* source, int withFileFlag, int useMark);
// RangeCopyUnprotected: a cell copy into sheets whose protection is on,
// taken off for the copy's duration (a file combine); 0 or a message.
int RangeCopyUnprotected(const RangeDesc* source, const RangeDesc* target);
// ValuesCopyClipped: the source's values copied into a range of the
// source's place shrunk to the target's size; that range in *out.
int ValuesCopyClipped(RangeDesc* out, const RangeDesc* source, const RangeDesc* target);
// Paste Special: the descriptions of the pasteable formats (one text each,
// the embedded object's first), the best format's description, and the
// class description of the object on the clipboard.
int PasteFormatsList(std::vector<std::string>* out, uint16_t selectionKind);
int PasteFormatDescribe(char* out, int size, uint16_t selectionKind);
int PasteListHasObject();
int ClipObjectClassName(char* out, int size);
// ClipErrorQueue: an error the clipboard task reports when it runs; 0 or
// 9218.
int ClipErrorQueue(uint16_t message);
// ClipPasteSpecial: link formulas onto the program's own copied range at
// the target (null: the cell pointer); mode 0 writes the source's file only
// for a target in another file, any other mode always. 0 or a message.
int ClipPasteSpecial(const RangeDesc* target, uint16_t mode);
// ClipFormatsForKind: the records of the list whose formats the clipboard
// offers now, in list order; only picture formats for drawn selections.
std::vector<const ClipFormatReg*> ClipFormatsForKind(uint16_t selectionKind, int list);
// ClipLinkDataRead: the application, topic and item another program left
// on the clipboard in the format, as owned copies (TextTripleFree frees
// them). 9555 when the program owns the clipboard, the format is not there
// or the data names this program in a link format (2 in another format,
// with the texts); 9218 without memory.
int ClipLinkDataRead(uint16_t format, char** application, char** topic, char** item);
void TextTripleFree(char** application, char** topic, char** item);
// LinkFormulaEnter: the link formula into the target's first cell: the
// saved text when given, else the link @function over the quoted
// application, topic and item (the format and the target's size added as
// needed), kept within 510 bytes. 0 or the cell store's message.
int LinkFormulaEnter(const char* application, const char* topic, const char* item, const char* format,
                     const char* savedText, const RangeDesc* target, int flag);
// PictureLinkCreate: a picture link over the target; 0 or a message.
int PictureLinkCreate(const char* application, const char* topic, const char* item, const char* format,
                      const RangeDesc* target, int manyCells, int selectionKind);
// CopyMarkPasteCheck: the copy mode an own copy is pasted with (1 copy, 2
// move), 0 when the paste does not go through the copy mark.
int CopyMarkPasteCheck(uint16_t selectionKind, CellAddr targetStart);

// The chart-name map of a chart being pasted: each chart's name and id in
// the source and in the target.
struct ChartNameMapItem {
  char sourceName[16];
  uint8_t sourceId;
  char targetName[16];
  uint8_t targetId;
  ChartNameMapItem* next;
};
ChartNameMapItem* ChartNameMapHead();
// ChartRecordsPaste: the worksheet-file records of a chart sub-block into
// the target file; sourceOther when the source is another file.
int ChartRecordsPaste(const uint8_t* data, uint32_t size, int16_t targetFile, int sourceOther);
// ChartNameMapOpen / Close: the map for one chart sub-block.
int ChartNameMapOpen();
void ChartNameMapClose();

// ---------------------------------------------------------------- the formats' routines

// The text format's writer (from the context's range) and parser (into
// parsed cells), and the RTF writer.
int ClipTextRender(void* context, uint16_t format);
int TextAccept(void* context, uint16_t format);
// ValuesIntoCells: the parsed cells stored into the target from its first
// cell as entries (numbers as numbers, formula texts compiled, labels with
// their prefixes); 0 or the first failure.
int ValuesIntoCells(int skipFirst, const RangeDesc* target, const ParsedCells* cells);
// RtfRender: the range as one RTF document, each sheet a table; 0, 9218
// without the first block, 9546 when the output could not grow.
int RtfRender(void* context, uint16_t format);
// ColumnWidthsSlice: the widths the view gives count columns of the sheet
// from firstColumn on, one byte each (0 hidden).
void ColumnWidthsSlice(int sheet, unsigned firstColumn, unsigned count, uint8_t* out);
// NamedStyleNameGet: the name of named style n (1-16) as the property
// service serves it for the current format set; empty for an unnamed style
// or without a format set. Its length.
int NamedStyleNameGet(unsigned n, char* out, size_t size);
// What the drawing recorder tells of a picture it records: the file the
// picture shows and the data kind of the sub-block it records into (the
// one open sub-block, written through the file layer's memory image).
struct PictureRecordsDesc {
  int16_t file;
  uint16_t code;
};
// PictureRecordsWrite: appends to the picture's sub-block the records the
// picture needs: the file's named styles and, unless only the styles are
// asked for, its chart settings, range names and calculation settings;
// the sub-block then holds exactly the bytes written. 0 or 9218.
int PictureRecordsWrite(const PictureRecordsDesc* picture, int stylesOnly);
// The picture, worksheet-data and graph formats: render (RenderContext)
// and accept (AcceptContext); 0 or a message number.
int PictureRender(void* context, uint16_t format);
int PictureAccept(void* context, uint16_t format);
int WorksheetDataRender(void* context, uint16_t format);
int WorksheetDataAccept(void* context, uint16_t format);
int GraphRender(void* context, uint16_t format);
int GraphAccept(void* context, uint16_t format);
// The graph format's block: n, the first sheet, the source reference, m,
// the chart data.
constexpr uint32_t kGraphHeadSize = 6;
// The drawing recorder's picture of a range (5) or of the selected chart
// (6) into the open sub-block of 1,024 bytes (grown through
// ExchangeBlockGrow); the bytes recorded in *length; 0 or a message number.
int ExchangePictureRecord(uint16_t code, const RangeDesc* range, uint32_t* length);
// The link layer: whether the range holds the first cell of a link's
// destination.
int LinkDestFirstCellIn(const RangeDesc* range);
// OleServerReleaseFile: the OLE server's documents of a closing file (-1:
// of every file) are revoked with their objects; at exit the server goes.
int OleServerReleaseFile(int file);
// OLECORERENDEROBJ: the OLE server's rendering of a range of a file (-1 the
// current one) in a format, "Native" among them, into a new global block
// left in *out; 0 or a message number.
uint16_t OLECORERENDEROBJ(uint16_t* out, const void* range, uint16_t format, int16_t fileId, void* object);
// OleServerClassNext: from *index on, the next class of the registration
// database that an embedded object can be made of: its display name (cut
// to `size`) into `out` and *index past it; 0 when no class is left.
int OleServerClassNext(char* out, uint16_t size, uint32_t* index);
// The execute strings of the class's open and print commands (message
// texts): DdeExecString writes "[", texts 10017 and 5137, the given text,
// texts 5138 and 10771, at most kExecStringMax bytes in the Windows set.
constexpr uint16_t kExecPrint = 10018;
constexpr uint16_t kExecPrintStarted = 10019;
constexpr uint16_t kExecOpen = 10020;
constexpr int kExecStringMax = 150;
void DdeExecString(uint16_t text, char* out);   // out: kExecStringMax + 1 bytes
// RegistryClassWrite: the program's object class "VLXWorksheet" and the
// worksheet extensions written under the classes root, in order; it stops
// at the first refused key or value (non-zero), else 0.
int RegistryClassWrite();
// RegistryExtensionWrite: key "." + message text `text` names the class;
// 0, or non-zero when refused.
int RegistryExtensionWrite(uint16_t text);
// RegistryValueRead: the value of the key under the classes root (at most
// 80 bytes) in the program's set, cut to `size`; 0, or non-zero when there
// is no such key (`out` is then left as it was).
int RegistryValueRead(const char* key, char* out, int size);
// DroppedFilesOpen: the files of a WM_DROPFILES drop opened by the file-open
// command, last first; 1 when one at least was opened. The drop is finished.
int DroppedFilesOpen(uint16_t drop);
