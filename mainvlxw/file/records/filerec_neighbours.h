// Services of neighbouring layers that the worksheet record writers call.
// Where a layer is not built yet, the least stand-in behind its own name
// lives in standin_<layer>.cpp of this folder (writing nothing, holding
// nothing unless a test gives it something); the real layer replaces it
// without changing the callers here.
#pragma once

#include "links.h"

#include "sheetname.h"

#include <cstdint>

#include "celltypes.h"
#include "chartnamed.h"
#include "chartrec.h"
#include "exchange.h"
#include "filehandle.h"
#include "wksrecord.h"
#include "bento.h"   // BentoSaveContainerOpen
#include "winrecords.h"

struct NameDict;


// Shell (standin_shell.cpp).
// The engine's current scratch pointer (held data of FileWriteRecord).
extern const void* g_engineScratchPointer;

// Data exchange (standin_exchange.cpp).
constexpr uint16_t kExchangeModeSelected = 0x3000;
struct ExchangeKeyNode {
  uint8_t key;
  ExchangeKeyNode* next;
};
extern uint16_t g_exchangeImageAllocMode;       // allocation mode of the image block
extern uint8_t g_exchangeImagePassThrough;      // 1: use the handle although the image is on
extern ExchangeKeyNode* g_exchangeSelectedKeys; // ordered by key
extern uint16_t g_exchangeFlags;                // transfer flags (1, 4 ...)
// ExchangeBlockGrow: declared with the exchange layer (exchange.h); its
// links' services (HugeMemMove, FileHasLinks, LinksSave) in links.h.

// Translator library (standin_file.cpp): 0 and *claim when the call
// ran; non-zero when it could not be made.
int XlTranslatorMayClaim(uint16_t type, uint16_t* claim);

// Windows and display (standin_view.cpp; the window records, winrecords.h).
uint32_t AttrForSideFile(uint32_t word);
int FontTableBuild();

// Charts (standin_chart.cpp; the writers and records: chartnamed.h).
int ChartsPrepareSave(int16_t file);

// Add-in host (standin_addin.cpp).
int AddinRecordsWrite(FileHandleRec* handle, WksRecordWriter writer, uint16_t mode);

// Dialog layer (standin_gim.cpp).
void DrawnObjectFontsMark(int firstSheet, int lastSheet);

// Command engine (standin_command.cpp).
extern uint16_t g_commandNameKeywordWord;
extern uint16_t g_commandPromptFlag;

// Engine (standin_engine.cpp).
int FormulaCellResult(CellSlot slot, const char** text);
int AliasTextGet(const void* item, char* buffer, int size);

