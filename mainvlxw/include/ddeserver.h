// The program as a DDE server: its conversations on the "System" topic and
// on open worksheet files, the hot-linked items, pokes, requests and
// executes, and the settings of section "DDE" that the client side reads
// too.
#pragma once

#include <win/user.h>

#include <cstdint>
#include <string>
#include <vector>

#include "rangedesc.h"

struct NameItemData;
struct RangeCalcWatch;
struct DdeAdviseItem;

struct DdeSettings {
  uint16_t termTimeout;
  uint16_t execTimeout;
  uint16_t reqTimeout;
  uint16_t pokeTimeout;
  uint16_t autostart;
  uint16_t serverOff;
  uint16_t deleteAtomsOnInitAck;
  uint16_t reportProtocolErrors;
};
// DdeSettingsGet: read once from section "DDE" on first use.
const DdeSettings& DdeSettingsGet();
void DdeSettingsForget();

struct DdeServerConv {
  DdeServerConv* next;
  char* topic;
  int16_t file;               // -1 for "System"
  uint16_t serverWindow;
  uint16_t clientWindow;
  uint16_t closing;
  DdeAdviseItem* firstItem;
};

enum DdeItemFlags : uint16_t {
  kItemByName = 1, kItemAckRequested = 2, kItemDeferred = 4, kItemGraph = 8, kItemMoved = 16,
};
enum DdeItemKind : uint16_t { kItemRange = 0, kItemGraphKind = 1, kItemQuery = 3 };

struct DdeAdviseItem {
  DdeAdviseItem* next;
  DdeServerConv* conv;
  char* name;
  uint16_t format;
  RangeDesc registered;
  NameItemData* range;
  RangeCalcWatch* watch;
  uint16_t flags;             // DdeItemFlags
  uint16_t graph;
  uint16_t kind;              // DdeItemKind
  uint16_t id;                // the handle of the item's own global block
};

// The acknowledgement words the server answers with.
constexpr uint16_t kDdeAckNegative = 0, kDdeAckPositive = 0x8000, kDdeAckBusy = 0x4000, kDdeAckExecuted = 0x8001;

DdeServerConv* DdeServerConvHead();
// DdeServerWndProc: the procedure of the conversations' windows (class
// "VLXWDDEServer").
LRESULT DdeServerWndProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);
// DdeServerInitiate: the frame's answer to an initiate.
void DdeServerInitiate(uint16_t client, uint16_t application, uint16_t topic);
// DdeServerConvsClose: the server windows of the file's conversations are
// destroyed (-1: of every file).
void DdeServerConvsClose(int file);
void ServerItemChanged(uint16_t id);
// ServerItemUpdate (host service 1188): a given range reference replaces
// the item's, and the item is sent again; with the remove flag the item
// goes instead.
int ServerItemUpdate(uint16_t id, const void* range, uint16_t remove, uint16_t ole);
int ServerItemRefresh(DdeAdviseItem* item, int16_t file, uint16_t format, int ole);
// ServerItemData: the range in the format as a DDE data block (flag word,
// format, data) in DDE-shared memory, as requests and hot links are
// served; 0 when nothing could be made.
HGLOBAL ServerItemData(const RangeDesc* range, uint16_t format, uint16_t flagWord, bool graph);
// DdeItemParse: an item name (Windows set) as a range of the file, as the
// server reads a request's item; the range name it gives into *name (null
// when none). 0 or a message.
int DdeItemParse(int16_t file, const char* text, RangeDesc* out, NameItemData** name);
// The pending execute (server window 0: none).
struct DdePendingExecute {
  uint16_t command;
  uint16_t client;
  uint16_t server;
};
extern DdePendingExecute g_ddePendingExecute;

// DdeExecuteParse: the macro lines of an execute's command text (at most
// `size` bytes); 0, or 1 when the text is refused.
int DdeExecuteParse(const char* text, uint32_t size, std::vector<std::string>* lines);
// The System topic's answer for an item (empty when it is none of them).
std::string DdeSystemItemText(const char* item);
// The exchange jobs of the server, registered at start-up.
void DdeServerInstall();
