// Definition blocks: the RCDATA definitions of the interface (application
// definition, context definitions, menu definitions, menu-state tables,
// panel definitions, command tables, status-bar item sets and dialog
// definitions), each found or loaded once through the definition cache and
// shared by every context that asks for it.
//
// A loaded block is a dialog-heap copy of the resource's bytes (the
// resource's own bytes in the 24-byte header are only room; the cache fills
// them in). Offsets inside a block are 16-bit, little-endian, from the
// block's start; nothing is read past the resource's size.
#pragma once

#include <win/wintypes.h>

#include <cstddef>
#include <cstdint>

struct WindowContext;

// A 32-bit reference stored where a block layout keeps a far pointer (the
// cache links, the owner of a block, a dialog's context, a control's private
// data). 0 is null. A reference of a pointer that has been forgotten reads
// as null, never as another object.
using FarRef = uint32_t;
FarRef FarRefOf(const void* p);       // registers p when it is new; 0 for null
void* FarRefNear(FarRef ref);         // null for 0 or a forgotten reference
void FarRefForget(const void* p);     // p's reference reads as null from now on

#pragma pack(push, 1)
struct DefBlockHeader {
  FarRef next;            // 0: next block in its cache list
  FarRef prev;            // 4: previous block in its cache list
  uint16_t useCount;      // 8: incremented at each load
  uint8_t kind;           // 10: kDefKindApplication, 0 for a menu definition
  uint8_t reserved11;
  uint16_t root;          // 12: offset of the root element
  uint16_t resourceId;    // 14
  uint16_t resourceHandle;  // 16: the resource's handle (low word)
  FarRef owner;           // 18: owning WindowContext, or 0
  uint16_t module;        // 22: module the resource came from
};
#pragma pack(pop)
static_assert(sizeof(DefBlockHeader) == 24, "definition block header layout");

constexpr uint8_t kDefKindMenu = 0;
constexpr uint8_t kDefKindApplication = 8;

// Sub-blocks of an application definition: offsets of five blocks in the
// same block, each with a 24-byte header of its own.
constexpr uint16_t kAppSubPanel = 306;
constexpr uint16_t kAppSubMenu = 308;
constexpr uint16_t kAppSubContext = 310;
constexpr uint16_t kAppSubStatus = 312;
constexpr uint16_t kAppSubMenuState = 314;
constexpr uint16_t kAppDefinitionMin = 316;

constexpr uint16_t kFrameDefinitionId = 409;

// Answers of the cache (reported through SetError unless said otherwise).
constexpr int16_t kDefNotFound = -6;
constexpr int16_t kDefNoMemory = -1;
constexpr uint16_t kDefListEmpty = 65503;

// DefinitionBlockGet: finds or loads RCDATA `id` of `module`. With an owner
// the block moves from the unowned list to the owned list (or is found in
// the owned list, shared with the context that owns it, which then counts
// one more use). Without an owner the sub-blocks of the loaded application
// definitions are searched first, then the owned and unowned lists. 0 with
// the block in *out; -6 not found, -1 not loadable or damaged (reported as
// out of memory); *out null on failure and nothing is kept.
int16_t DefinitionBlockGet(HINSTANCE module, uint16_t id, uint8_t** out, WindowContext* owner);

// DefinitionBlocksRelease: the owner's blocks (null: every unowned block)
// each lose the owner's use; a block still used by another context stays
// loaded, handed to one of them. 0, or 65503 when the list is empty.
uint16_t DefinitionBlocksRelease(WindowContext* owner);

// AppDefinitionLoad / AppDefinitionRelease: an application definition
// (kind 8) loaded once into the application list; -6, -1 as above.
// The release answers 65503 when it is not loaded.
int16_t AppDefinitionLoad(HINSTANCE module, uint16_t id, uint8_t** out);
uint16_t AppDefinitionRelease(HINSTANCE module, uint16_t id);

// DefinitionRoot: the block's root element; null when the block has none.
uint8_t* DefinitionRoot(uint8_t* block);
// DefinitionRealRoot: the root, or the element it names when its second
// byte is 4 (an indirect root).
uint8_t* DefinitionRealRoot(uint8_t* block);

// DefinitionBlockOf: the loaded block that holds p (a block or an element
// inside one), null when p lies in none; *size gets the block's size.
uint8_t* DefinitionBlockOf(const void* p, uint16_t* size);
// DefinitionBlockSize: the size of a loaded block (0 for anything else).
uint16_t DefinitionBlockSize(const uint8_t* block);

// DefinitionAppSub: the sub-block at `which` (kAppSub...) of the first
// loaded application definition; null when none is loaded.
uint8_t* DefinitionAppSub(uint16_t which);
// DefinitionAppSubFind: a sub-block of a loaded application definition
// with that resource id; null when none.
uint8_t* DefinitionAppSubFind(uint16_t id);

// The number of blocks loaded (application definitions included).
int DefinitionBlockCount();

// Little-endian reads and writes inside a block, bounded by its size: a
// read outside answers 0, a write outside does nothing.
uint16_t DefWord(const uint8_t* block, uint16_t size, uint32_t offset);
uint32_t DefLong(const uint8_t* block, uint16_t size, uint32_t offset);
