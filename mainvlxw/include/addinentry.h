// Add-in entries: the @functions and macro commands that add-ins, host
// modules and the built-in tools register by name. Each is an item of one
// of the two name dictionaries of the add-in driver record (@functions of
// types 0, 2 and 4; commands of types 1 and 3), keyed by its upper-cased name
// and the owning add-in's sequence number. Formulas and macros find them by
// name; a call runs the routine with its arguments on the value stack.
#pragma once

#include <cstddef>
#include <cstdint>

#include "addindrv.h"

struct NameDict;
struct ToolDescriptor;

constexpr int kEntryKeySize = 17;          // name and terminator
constexpr int kEntryNameMax = 16;          // module and name of the written form
constexpr uint8_t kEntryVariableMax = 31;  // maximum arguments of a variable list
constexpr int kTypedTextMax = 255;         // converted texts of a library call
constexpr int kAddinWrittenMax = 80;       // the written form of an @function

// Caller's flags and class flags of an entry.
constexpr uint32_t kEntryKindMask = 0x0007;      // caller's @function kind
constexpr uint32_t kEntryVariable = 0x0008;      // a variable argument list
constexpr uint32_t kEntryHiddenOwner = 0x0010;   // the owner's name is not written
constexpr uint32_t kEntryClassOther = 0x0020;
constexpr uint32_t kEntryClassKind1 = 0x0040;
constexpr uint32_t kEntryCompileBits = 0x0060;   // handed to the formula compiler

// Message texts of the written form and of the typed calls' truth values.
constexpr uint16_t kMsgQualifierOpen = 5142;
constexpr uint16_t kMsgQualifierClose = 5143;
constexpr uint16_t kMsgFalseText = 5396;
constexpr uint16_t kMsgTrueText = 5397;

// The dictionaries of the driver record.
enum : int { kDictFunctions = 0, kDictCommands = 1 };
NameDict* AddinEntryDictionary(int dictionary);
int AddinEntryDictionaryOf(uint16_t type);
// AddinEntriesRelease: both dictionaries freed at once and forgotten, their
// counters 0 (the add-ins are closed).
void AddinEntriesRelease();

// A name argument that is a message text id below 65536 rather than a text.
inline const char* AddinNameText(uint16_t id) { return reinterpret_cast<const char*>(static_cast<uintptr_t>(id)); }

// AddinEntryKey: the name cut (at a character boundary) so that it and its
// terminator fit 17 bytes, upper-cased.
void AddinEntryKey(const char* name, char out[kEntryKeySize]);
// AddinEntryFind: the entry of the key in the dictionary. With a file name
// (fileName non-empty) only that add-in is searched and *kind gets its bits
// 7 and 13; else every interface add-in and host module in list order, and
// the winner's name part (no directory, no extension) is written into
// fileName (size bytes). *kind becomes 1 when found and it was 0.
AddinEntryHead* AddinEntryFind(NameDict* dictionary, char* fileName, size_t size, const char* key, uint32_t* kind);

// Host service 466: an entry of a built-in tool, before its library is
// loaded. The slot holds the owning record on entry and the new entry (or
// null) on return; 1 or 0.
int AddinRegisterCommand(const char* name, uint16_t count, ToolDescriptor* tool, const uint16_t* kinds,
                         uint16_t type, uint32_t flags, void** slot);
// Host service 462: an entry of a loaded add-in or host module (owner by its
// module id); 1 and *out, or 0 and null.
int AddinEntryRegister(const char* name, const void* routine, uint16_t count, const uint16_t* kinds,
                       uint16_t owner, const void* context, uint16_t type, uint32_t flags, AddinEntryHead** out);
// Host service 465: completes an entry registered before (by any add-in)
// for its owner; 1 and *out, else 0.
int AddinEntryComplete(const char* name, const void* routine, uint16_t owner, const void* context, uint16_t type,
                       AddinEntryHead** out);
// Host service 464: removes the entry from the dictionary of its type; 1
// when it was there.
int AddinEntryUnregister(AddinEntryHead* entry, uint16_t type);
// AddinEntryDrop: frees its argument kinds and removes it; 0.
int AddinEntryDrop(AddinEntryHead* entry);
// AddinEntriesDropOwner: every entry of the sequence number in the
// dictionary (an add-in record going away).
void AddinEntriesDropOwner(int dictionary, uint16_t sequence);

// AddinFunctionNameParse: at the cursor, an optional qualified module
// ("<<MODULE>>") and a name (to "(" or the first character that cannot be
// in a name; "-" too when allowed). Module and name are at most 16
// characters, upper-cased; 1 and the cursor moved, or 0.
int AddinFunctionNameParse(const char** cursor, int allowMinus, char module[kEntryKeySize],
                           char name[kEntryKeySize]);
// AddinFunctionNameText (the formula compiler's hook): the written form of
// the @function at the cursor (after its "@") in a general-pool block of the
// answered length (MemFree with it), its class bits OR-ed into *flags and its
// argument count; 0 when there is none.
int AddinFunctionNameText(const char** cursor, uint8_t* flags, uint16_t* count, char** text);
// AddinFunctionEvalByName (the evaluator's hook): the @function named at the
// cursor (after its "@") with its arguments on the value stack; leaves one
// value, ERR when it cannot run.
void AddinFunctionEvalByName(const char* cursor, int count);
// AddinCommandFind (the macro engine's): the command entry of the name, or
// null.
AddinEntryHead* AddinCommandFind(const char* name);
// AddinFunctionCall: 0 when the routine ran and left its value, else not 0
// (the caller drops the arguments and pushes ERR).
int AddinFunctionCall(AddinEntryHead* entry, int count);
// AddinCommandCall: runs the command; its answer through the manager's
// message.
int AddinCommandCall(int count, AddinEntryHead* entry);
// AddinTypedCall: a library routine called through its type string; leaves
// its converted result or ERR, and answers 0.
int AddinTypedCall(AddinEntryHead* entry, int count);

// The built-in tools' thunks: the Solver @function, the six @functions and
// fifteen commands of the Version Manager, the two commands of range
// routing (the NA thunk is AddinCallForward, addinhost.h).
void AddinSolverFunction(int count);
void AddinVersionFunction(int index, int count);   // 0 to 5
int AddinVersionCommand(uint16_t keyword, int count);   // 3904 to 3918
int AddinRoutingCommand(uint16_t keyword, int count);   // 3948, 3949
