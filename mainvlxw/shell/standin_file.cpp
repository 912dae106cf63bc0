// The file layer's parts the shell asks at start and end: no start-up
// file, nothing unsaved.
#include "neighbours.h"
#include "shell.h"
#include "standin.h"
#include "startup_internal.h"

VLX_STANDIN(file) int AutoStartFileExists() { return 0; }

VLX_STANDIN(file) int FilesHaveUnsavedChanges() { return 0; }

// No network redirector here: no drive has a remote name.
VLX_STANDIN(file) void NetworkNameMap(char*, int, char*, uint16_t* mapped) { *mapped = 0; }
