// Combining a worksheet file, or a range of it, into the current file at
// the cell pointer: kind 1 copies, kind 2 adds its numbers to the cells'
// and kind 3 subtracts them.
#pragma once

#include <cstdint>

#include "celltypes.h"

struct FileHandleRec;
struct NativePasteDesc;
struct WksHeaderInfo;

constexpr uint16_t kCombineCopy = 1, kCombineAdd = 2, kCombineSubtract = 3;

// CombineSourceOpen: the name completed with the default extension, opened
// locked as CurrentFilePath and CurrentFileHandle and its header read; 0,
// 9381 (it needs a password; still open), or a message (closed again).
int CombineSourceOpen(const char* name);
// CombineOpenSource (host service 981): the same, but a source that needs a
// password answers 2 with the retry flag set and the file closed.
int CombineOpenSource(const char* name);
// CombineRun: kind 1 selects the file's character set first; the file
// (CurrentFilePath when the name is null) opened locked and combined.
int CombineRun(uint16_t kind, const char* rangeText, const char* name);
// CombineCore: the combine of the open source (CurrentFileHandle, header in
// g_wksHeaderLast) at the cell pointer, or at the reader's target while the
// memory image is on, with the event of its kind around it (not for the
// memory image; a hook's 1 counts as done). 0, 9478 (past the last column
// or row), 9249 (more sheets than the file has from the pointer on), 9248
// (a range on sheets the source lacks), 9538 (neither a range nor a range
// name of the source), or the reader's message. The source is closed.
int CombineCore(uint16_t kind, uint16_t event, const char* rangeText);
// CombinePaste: the same steps for a paste of worksheet data from the
// memory image, its header read into header, at desc's target; the range
// it fills goes to desc's preparer and into desc->dest, and desc's paste
// flags hold for the read. 0, 9478 (past the sheet's limits), the
// preparer's answer or the reader's message.
int CombinePaste(const NativePasteDesc* desc, FileHandleRec* handle, const WksHeaderInfo& header);
// CombineNumberStore: the number on top of the value stack into a cell as
// the read's mode and kind say: added to (kind 2) or subtracted from (kind
// 3) an empty or number cell, dropped over any other; else stored.
int CombineNumberStore(CellAddr a);
// The host services 963/964, 961/962, 965/966: the whole file or a range.
int CombineCopyFile(const char* name);
int CombineCopyRange(const char* name, const char* range);
int CombineAddFile(const char* name);
int CombineAddRange(const char* name, const char* range);
int CombineKind3File(const char* name);
int CombineKind3Range(const char* name, const char* range);
