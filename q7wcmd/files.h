// The file-data workers' own routines: the persistence module, the
// file-name classification, the busy cursor, temporary names, the refresh
// timer and the write that the save workers share.
#pragma once
#include "imports.h"

struct RESOURCEHANDLE;

namespace q7wcmd {

// The kind of version data a file name carries: 1 a worksheet's property,
// 2 a shared file, 3 a worksheet's shared copy, 255 none.
BYTE CMDIISSHAREDFILE(const char* name, WORD second, WORD type, WORD command);
// The shared files' extension (".MX4"), loaded once.
const char* CMDISHAREDEXTENSION();
// Loads the persistence module once per process and registers it with the
// object store: 0, or 257 when the module or its entry is missing.
DWORD CMDILOADPERSISTENCE();
void CMDIBUSYON(RESOURCEHANDLE** resource, HCURSOR* previous);
void CMDIBUSYOFF(RESOURCEHANDLE* resource, HCURSOR previous);
// A name that no file has yet in `directory` (the temporary drive's root
// when the directory cannot be used): 0 or a DOS error.
DWORD CMDITEMPNAME(const char* directory, char* out, const char* extension, WORD size);
void CMDISTARTTIMER();
// Export 8: asks every open shared file whether other users' versions wait.
void CMDITIMERCALLBACK();
// Writes a file's version data: 0, 3863 (done, with a note), or the
// recorded error.
DWORD CMDIWRITEDATA(ObjsSession* session, const char* name, const char* newName, ObjsFile* file, WORD type,
                    WORD second, WORD command, bool undo, COMMANDERROR* error);
// Ends a shared save: unseals the file (phase 2: its local copy) with the
// kept seal text and drops the pending file.
DWORD CMDIUNSEAL(ObjsSession* session, const char* name, const char* localCopy, WORD phase);
// Forgets the pending file, the seal text and the timer (the store's reset).
void CmdFilesReset();

}  // namespace q7wcmd
