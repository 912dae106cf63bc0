// The add-in host as the built-in modules see it: the record in which a
// module describes itself to the host, and the host environment's entries
// that register it, report a start failure and run requests.
#pragma once

#include <cstdint>

#include <win/wintypes.h>

struct HostEnvRecord;   // the host environment, handed to every module's start routine

// After a structural edit: AddinSheetsMoved tells the add-ins that sheets
// moved (inserted or deleted; the new and the old first sheet of what
// moved), AddinRefsRefresh refreshes the references add-ins keep.
void AddinSheetsMoved(int newFirstSheet, int oldFirstSheet);
void AddinRefsRefresh();
// AddinWatchesSessionReset: every worksheet's data erased for a new one
// (called with 0 before the sheets go, with 1 once they went): the cells
// add-ins watch are gone (-1) and no watched file has changed; the sheets
// they watch are left as they are meanwhile.
void AddinWatchesSessionReset(int done);

constexpr int kAddinNameSize = 16;
constexpr int kAddinErrorTextSize = 128;

// A module's record in the host's list of attached add-ins.
struct AddinModuleDesc {
  uint16_t bookkeeping[4];                 // the host's; zeroed by the module at start
  int (*start)(HostEnvRecord* host);
  int (*event)(uint16_t event);
  void (*end)();
  uint8_t reserved[16];
  char firstText[kAddinNameSize];
  char lastText[kAddinNameSize];
  char name[kAddinNameSize];
  char errorText[kAddinErrorTextSize];    // a start failure's text
  uint16_t sequence;                      // written by the host when it registers the record
};

// AddinHostRegister: links the record into the host's list and numbers it;
// 0 or a message number.
int AddinHostRegister(HostEnvRecord* host, AddinModuleDesc* record);
// AddinHostUnregister: removes the record of that sequence number.
int AddinHostUnregister(HostEnvRecord* host, uint16_t sequence);
// AddinHostErrorText: reports a module's start failure; the host's result.
int AddinHostErrorText(HostEnvRecord* host, const char* text);
// AddinHostRequest: runs a module's request (a prompt); the host's result,
// -1 when it was not run.
int AddinHostRequest(HostEnvRecord* host, void* request, AddinModuleDesc* record);
// AddinHostPromptError: shows a text in the error line of the prompt the
// host runs for a module.
void AddinHostPromptError(HostEnvRecord* host, const char* text);

// AddinCommandTextRun: runs an add-in command text; 0 when it was not taken.
int AddinCommandTextRun(const char* text);
// AddinCommandRepeat: repeats the last add-in command; 0 when not taken.
int AddinCommandRepeat();

// ToolAttachNamed: attaches the tool of the tool table with that name as an
// add-in, with the program directory; its answer (0-2 attached, larger a
// message) is the add-in host's.
int ToolAttachNamed(const char* toolName);
// ToolAttachInstalled: the same for a tool that is installed: a tool whose
// library is not in the program directory, or that failed before, is left
// alone and nothing is said of it (3).
int ToolAttachInstalled(const char* toolName);

// Services of the add-in host that the sheet commands call (least forms in
// commands/standin_addin.cpp until the host is built).
// AddinHelpTopic: the help topic of message 3 (the current add-in's) and of
// the add-ins' messages 9728-9983; 0 for any other.
uint16_t AddinHelpTopic(uint16_t message);
// The host's record of a built-in tool (name, library, load state, the
// add-in record once attached), chained in the host's tool list.
struct ToolDescriptor;
// ToolTableRecord: the descriptor of a row of the tool table (ToolRow);
// null when the host has none.
ToolDescriptor* ToolTableRecord(uint16_t row);
// AddinAttach: attaches a tool's library from a directory; 0-2 success (3:
// the tool was not found before), larger values are messages.
int AddinAttach(ToolDescriptor* descriptor, const char* directory);
// ToolTableStartup: at start-up, each tool's init routine, and the tools
// marked for start-up attached from the program directory; the library file
// name of the first tool that fails (the walk stops there), else null.
const char* ToolTableStartup();
// AddinsPostInstall: the settings file's installation lists: the add-in
// directory, the tools installed since the last run, and the add-ins set to
// load automatically; 0 or a message.
int AddinsPostInstall();
// AddinTextToValue: a range text parsed relative to a sheet into a range;
// 0 or a message.
struct RangeDesc;
int AddinTextToValue(const char* text, int sheet, RangeDesc* out);
// ToolInvoke: starts a tool: 0-3 success, larger values are messages.
int ToolInvoke(ToolDescriptor* descriptor);

// AppPropertyByKeyword: the keyword text on top of the value stack; when it
// names an application property of the property service, the text is
// replaced by the property's value and the answer is non-zero; else the
// text stays and the answer is 0.
int AppPropertyByKeyword();
// AddinCallForward: the body of extended code 279, handed to the add-in host
// with its argument count; it consumes the arguments and leaves one result.
void AddinCallForward(int n);
// AddinSlotFunction1 to 7: the bodies of extended codes 269 to 275, the
// @functions of the built-in tools' fixed slots (slot 2 the Solver's, the
// others the Version Manager's); ERR while the slot's tool has no entry.
void AddinSlotFunction1(int n);
void AddinSlotFunction2(int n);
void AddinSlotFunction3(int n);
void AddinSlotFunction4(int n);
void AddinSlotFunction5(int n);
void AddinSlotFunction6(int n);
void AddinSlotFunction7(int n);
// AddinsEnabled: the add-in host's word; non-zero while add-ins may answer.
extern uint16_t AddinsEnabled;

