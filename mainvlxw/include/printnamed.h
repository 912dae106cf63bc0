// The print settings of a file beyond its one record (printset.h): the
// named print settings kept under a name like named charts, the print
// slots (hidden range names of the print ranges, borders, header and
// footer cells), the print journal's further entries (undo kind 3), the
// print steps, the file records 15 and 16, and the conversion to and from
// the print records of the older worksheet format.
#pragma once

#include <cstdint>

#include "printset.h"

struct FileHandleRec;
// The record writers' routine (wksrecord.h).
using WksRecordWriter = int (*)(uint16_t type, FileHandleRec* handle, uint16_t length, const void* data,
                                const void* held);
struct NameDict;
struct NameItemData;

// Host services.
constexpr uint16_t kHsPrintImageClear = 263;
constexpr uint16_t kHsPrintMarginsSet = 264;
constexpr uint16_t kHsPrintNothing = 265;
constexpr uint16_t kHsNamedPrintDeleteAll = 278;
constexpr uint16_t kHsPrintWorkFileSet = 543;
constexpr uint16_t kHsNamedPrintList = 774;
constexpr uint16_t kHsPrintKindCheck = 793;
constexpr uint16_t kHsPrintRangeLookup = 843;
constexpr uint16_t kHsPrintImageSet = 1044;
constexpr uint16_t kHsNamedPrintSave = 1052;
constexpr uint16_t kHsNamedPrintDelete = 1053;
constexpr uint16_t kHsNamedPrintUse = 1054;
constexpr uint16_t kHsNamedPrintCheckName = 1055;
constexpr uint16_t kHsNamedPrintFind = 1079;

// Messages.
constexpr uint16_t kMsgNoSuchPrintSettings = 9319;
constexpr uint16_t kMsgPrintNoIndex = 9412;
constexpr uint16_t kMsgPrintValueRef = 9484;
constexpr uint16_t kMsgOlderFormatLost = 9539;

// Print slots: 0-254 print ranges, 256 and 257 the borders, 258 and 259
// the header and footer cells.
constexpr int kPrintSlotRanges = 255;
constexpr int kPrintSlotBorderColumns = 256;
constexpr int kPrintSlotBorderRows = 257;
constexpr int kPrintSlotHeader = 258;
constexpr int kPrintSlotFooter = 259;
constexpr int kPrintSlotCount = 260;

// Journal sub-kinds beyond the setters' 0-5.
constexpr uint8_t kPrintJrnName = 6;
constexpr uint8_t kPrintJrnNamed = 7;
constexpr uint8_t kPrintJrnOwn = 8;
constexpr uint8_t kPrintJrnCurrent = 9;
constexpr uint8_t kPrintJrnFurther = 10;
constexpr uint8_t kPrintJrnCreated = 100;
constexpr uint8_t kPrintJrnDetached = 101;
constexpr uint8_t kPrintJrnSnapshot = 255;

// PrintRangeName: the hidden name of a slot of the settings with that index
// (1 a file's own) into one fixed buffer the next call overwrites.
const char* PrintRangeName(int slot, uint8_t index);
// PrintRangeLookup: the range item of a slot (host service 843); null when
// unset.
NameItemData* PrintRangeLookup(int slot, int16_t file, uint8_t index);

// The named print settings.
NameDict* NamedPrintDictionary();
extern int16_t PrintWorkFile;
int PrintWorkFileSet(int16_t file);            // host service 543
int NamedPrintFind(const char* text, PrintSettings** out);   // 1079; 9319
int NamedPrintCheckName(const char* text);     // 1055
int NamedPrintSave(const char* text);          // 1052
int NamedPrintUse(const char* text);           // 1054
int NamedPrintDelete(const char* text);        // 1053
int NamedPrintDeleteAll();                     // 278
int NamedPrintCount(int16_t file);
// PrintSettingsCopy: the source's settings, texts and slots into the target
// (whose index stays); 0 or the first error.
int PrintSettingsCopy(PrintSettings* target, int16_t targetFile, const PrintSettings* source, int16_t sourceFile);

// The steps of the print commands and menus.
int PrintReset(int what);                      // 0 all, 1 ranges, 2 borders, 3 options, 4 image
int PrintDefaultsApply();
int PrintImageSet(const char* chartName);      // host service 1044
int PrintImageClear();                         // host service 263
int PrintMarginsSet(const uint16_t words[4]);
// PrintMarginBuffer: the pending margin buffer that host service 264 takes
// the four words from.
uint16_t* PrintMarginBuffer();
int PrintBorderSet(int slot, const void* value);
// PrintBorderArgument: the border's range becomes the command's range
// argument when the slot has one; else the argument stays as given.
int PrintBorderArgument(int slot);
int PrintKindCheck(const void* value);         // host service 793
int PrintRangesCheck();
int PrintTextStep(const char* text);
int PrintTextDefault(char* out, int size);
int PrintSelectWord(int n);
int PrintSelectDefaultWord(int n);
int PrintSelectPageWord();
int PrintSelectDefaultPageWord();
int PrintChoice15Select();
int PrintWordApply();
// PrintByteChoice: the choice step of byte setting n (0, 2, 10, 11, 17, 20
// take the choice; 9 takes it plus 1; 14 is set for choice 2; 19 is the
// formatted switch's companion).
int PrintByteChoice(int n);
int PrintWhatSet(uint8_t v);
int PrintCompanionTest();
// PrintGlobalDefaultSet: mode 0 set-up string, 1 page word, 2 word g, 3
// byte 4, 4 byte 3: the global default changed and applied to every open
// file's print settings.
int PrintGlobalDefaultSet(int mode, const char* text);

// At file close.
int FilePrintDiscard(int16_t file);

// The file records.
int PrintRecordsWrite(FileHandleRec* handle, WksRecordWriter writer);
int PrintRecord15Read(const uint8_t* data, uint16_t length);
int PrintRecord16Read(const uint8_t* data, uint16_t length);
constexpr int kPrintRecord15Bytes = 86;

// The older format's print records.
struct OlderPrintRect {
  int16_t firstColumn, firstRow, lastColumn, lastRow;
};
// PrintOlderExport: the print records through the older-format writer;
// 0, the writer's error, or 9539 when a setting was cut or left out.
int PrintOlderExport();
// PrintOlderImport: the records read back from the older format.
struct OlderPrintRecords {
  OlderPrintRect range, borderColumns, borderRows;
  bool haveRange, haveBorderColumns, haveBorderRows;
  uint8_t formatted;
  const char* header;
  const char* footer;
  const char* setup;
  bool haveMargins;
  uint16_t margins[5];   // 0, 1, page word, 2, 3
};
int PrintOlderImport(const OlderPrintRecords& in);

// The journal's replay of undo kind 3 (the setters' entries and these).
int PrintJournalReplay(void* data, uint16_t size);
// PrintNamedRegister: the replay and the host services; run at start-up.
void PrintNamedRegister();
void PrintNamedForget();

// Neighbours called by name: the older-format writer of the file layer
// and the range rectangle of a print range.
int OlderFormatRecordWrite(uint16_t type, uint16_t length, const void* data);
int PrintRangeRect(const NameItemData* item, OlderPrintRect* out);
