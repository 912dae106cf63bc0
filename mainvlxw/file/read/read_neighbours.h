// Services of other layers that the reader calls. Where a layer is not built
// yet, the least stand-in behind its own name lives in standin_<owner>.cpp of
// this folder (weak, keeping what a test needs to look at); the real layer
// replaces it without a change here or in any caller.
#pragma once

#include "links.h"

#include "chartnamed.h"

#include "chartsvc.h"

#include <cstdint>

#include "celltypes.h"
#include "filehandle.h"
#include "mbcs.h"
#include "bento.h"
#include "nameitem.h"
#include "refrecord.h"
#include "winrecords.h"

// Formula engine: references to external files.
// (ExtRefsMarkChanged, ExtRefsRebind: nameitem.h.)
void ExtRefsRefresh(int16_t negativeId, int missing);
int ExtLinkRefresh(int16_t negativeId);
// Engine: the cell storage of a column (null when memory runs out) and the
// reservation of a run of its rows; 0 or 9218.
struct ColumnDesc;
ColumnDesc* ColumnStorageGet(unsigned sheet, unsigned column);
int ColumnRunReserve(unsigned sheet, unsigned column, unsigned firstRow, unsigned lastRow);
// Data exchange: the program's transfer flags (bit 0 data passes through
// the exchange layer, bit 3 the caller reads on after the records) and the
// pass-through of the memory image (1: the handle is read although the
// image is on).
extern uint16_t g_exchangeFlags;
extern uint8_t g_exchangeImagePassThrough;
// Shell (FilesGraphObjectsNotify: chartsvc.h).
// Country layer: texts between the program's set and a file's set; 1 done,
// 0 when the room is too small.
int TextToFileCharset(const char* source, char* dest, int room, uint8_t code, const uint8_t* descriptor);
int TextFromFileCharset(const char* source, char* dest, int room, uint8_t code, const uint8_t* descriptor);
// Window layer (its records: winrecords.h).
void WindowReadCleanup();
// The window layer's pane record being read: what the older kinds' window
// and hidden-column records give it.
struct PaneReadRecord {
  uint16_t cursorColumn, cursorRow;
  uint16_t leftColumn, topRow;
  uint16_t titleColumn, titleRow;
  uint16_t titleColumnCount, titleRowCount;
  uint16_t hiddenCount;
  uint8_t hidden[256];
};
PaneReadRecord* PaneRecordBeingRead();
void SelectionRefresh();
// Chart layer: ChartRecordRead (chartnamed.h).
// Format layer.
void FormatPostRead(int16_t file, int mode);
// Add-in host, version tool and exchange links.
int AddinRecordsRead(const uint8_t* data, uint16_t length, int mode);
int VersionToolAttach(uint16_t kind, FileHandleRec* handle, uint16_t versionWord);
// Recalculation engine: RecalcLoadingSettings, RecalcNoteModeChange (recalc.h).
// Engine: the post-read step, names.
int ReadPostProcess(int16_t file, uint16_t mode, uint16_t readerState);
// RangeNameDefine: nameitem.h. CallerRangeDefine: the named reference
// record of a caller for the box.
int CallerRangeDefine(int16_t file, const char* name, CellAddr start, CellAddr end);
// NameUsedUndefined: the name entered as used but undefined, with its
// attached text when one is given; 0 or a message.
int NameUsedUndefined(int16_t file, const char* name, const char* text);
// AliasDefine: an alias of the file being read for the reference text.
int AliasDefine(int16_t file, const char* name, const char* refText);
int LinkedRangeNameHit(const char* name, CellAddr start, CellAddr end);
// Seal of a file (open-file record): which 0 the file, 1 the reservation.
int FileSealRead(int16_t file, const uint8_t block[16], int which);
// Translator and property libraries, Bento container of the read.
int XlTranslatorProbe(FileHandleRec* handle, void* info, int16_t* modeWord);
void XlTranslatorExit();
int XlTranslatorReadStep(const uint8_t* record);
int PropLibProbe(FileHandleRec* handle);
int PropLibReadStep(const uint8_t* record);
// The property library's end of an open it took part in: its data taken
// into memory, then its exit; 0, or 5 when the library is not there.
int PropLibTempDataToMemory();
int PropLibExit();
// Data commands: the current query closed when a retrieve replaced the
// file it ran on; 0 or an undo failure.
int QueryClose();
int AddinKindDispatch(const uint8_t* record);
