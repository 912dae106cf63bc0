// The worksheet file services that add-ins and the data retriever call,
// put into the host-service table at start-up: the open step, opening and
// retrieving, saving and extracting, new files, closing and the session
// reset, reservation, seal and erase.
#include "hostgate.h"
#include "hs_file.h"
#include "hs_engine.h"
#include "hs_filerec.h"

#include "combine.h"
#include "linkedfile.h"
#include "wkscipher.h"

#include "fileopen.h"
#include "hs_fileread.h"
#include "filesave.h"
#include "wkssave.h"

namespace {

// Opening takes the name the open step prepared.
int OpenBefore() { return FileOpenBefore(nullptr, nullptr); }
// The two null arguments are the same ones FileNewFromTemplate passes once FileOpenStep has
// returned 0, so a caller of this service has to run the open step first. The wrapper exists
// because the service table needs a function that asks its caller for no arguments.
int OpenAfter() { return FileOpenAfter(nullptr, nullptr); }
// FileNewFromTemplate gives the open step 1 when a retrieve is to follow and 0 for the before and
// after placements, so the step has to know the placement before this call. The result goes back
// unchanged: 0 for success, otherwise a message number.
int Retrieve() { return FileRetrieve(nullptr, nullptr); }
// A value stored into the cells of the last temporary range item's record.
int PutTempValue(CellAddr a) { return ExtCellPutStackValue(a, g_linkedLastTemp); }

}  // namespace

// Pairs each service number with an adapter built around one function and hands the whole set over
// in a single call; no file is touched here. A function whose arguments the service caller does
// not supply goes in through a wrapper above. Two numbers may share a function, as the two probe
// rows do.
void FileServicesRegister() {
  // The rows are static, so their addresses stay valid after this function returns. Each function
  // is a template argument fixed at compile time, but what a wrapper reads is fetched at the call:
  // PutTempValue uses whatever g_linkedLastTemp holds then, and while that is still null the store
  // answers 9305.
  static const HostServiceRow services[] = {
      {hs::kFileOpenByName, HostService<&FileOpenByName>},
      {hs::kExtCellPushValue, HostService<&ExtCellPushValue>},
      {hs::kExtCellPutStackValueTemp, HostService<&PutTempValue>},
      {hs::kFileProbeByName, HostService<&FileProbeByName>},
      {hs::kFileProbeByNameToo, HostService<&FileProbeByName>},
      {hs::kFileOpenCurrentClose, HostService<&FileOpenCurrentClose>},
      {hs::kFileRetrieve, HostService<&Retrieve>},
      {hs::kFileOpenBefore, HostService<&OpenBefore>},
      {hs::kFileOpenAfter, HostService<&OpenAfter>},
      {hs::kFileLoadedForgetStamp, HostService<&FileLoadedForgetStamp>},
      {hs::kFileRetrieveDescribed, HostService<&FileRetrieveDescribed>},
      {hs::kFileIoPendingMessageSet, HostService<&FileIoPendingMessageSet>},
      {hs::kFileSave, HostService<&FileSave>},
      {hs::kFileSaveBackup, HostService<&FileSaveBackup>},
      {hs::kFileSaveReplace, HostService<&FileSaveReplace>},
      {hs::kFileSaveDescribed, HostService<&FileSaveDescribed>},
      {hs::kFileExtractFormulas, HostService<&FileExtractFormulas>},
      {hs::kFileExtractFormulasBackup, HostService<&FileExtractFormulasBackup>},
      {hs::kFileExtractFormulasReplace, HostService<&FileExtractFormulasReplace>},
      {hs::kFileExtractValues, HostService<&FileExtractValues>},
      {hs::kFileExtractValuesReplace, HostService<&FileExtractValuesReplace>},
      {hs::kFileExtractValuesBackup, HostService<&FileExtractValuesBackup>},
      {hs::kSessionReset, HostService<&SessionReset>},
      {hs::kFilePasswordAbsentCode, HostService<&FilePasswordAbsentCode>},
      {hs::kFileReservationFreeCode, HostService<&FileReservationFreeCode>},
      {hs::kFileNew, HostService<&FileNew>},
      {hs::kFileNewAfter, HostService<&FileNewAfter>},
      {hs::kFileCloseRange, HostService<&FileCloseRange>},
      {hs::kFileCloseNameResolve, HostService<&FileCloseNameResolve>},
      {hs::kFileNameNumbered, HostService<&FileNameNumbered>},
      {hs::kFileReserveTypeClear, HostService<&FileReserveTypeClear>},
      {hs::kFileReserveTypeSet, HostService<&FileReserveTypeSet>},
      {hs::kFileReservationGet, HostService<&FileReservationGet>},
      {hs::kFileReservationRelease, HostService<&FileReservationRelease>},
      {hs::kFileEraseOnDisk, HostService<&FileEraseOnDisk>},
      {hs::kFileSealWithPassword, HostService<&FileSealWithPassword>},
      {hs::kFileUnsealWithPassword, HostService<&FileUnsealWithPassword>},
      {hs::kFileSealSet, HostService<&FileSealSet>},
      {hs::kCombineOpenSource, HostService<&CombineOpenSource>},
      {hs::kCombineAddFile, HostService<&CombineAddFile>},
      {hs::kCombineAddRange, HostService<&CombineAddRange>},
      {hs::kCombineCopyFile, HostService<&CombineCopyFile>},
      {hs::kCombineCopyRange, HostService<&CombineCopyRange>},
      {hs::kCombineKind3File, HostService<&CombineKind3File>},
      {hs::kCombineKind3Range, HostService<&CombineKind3Range>},
      {hs::kFileCheckPassword, HostService<&FileCheckPassword>},
      {hs::kCombineRetryReset, HostService<&CombineRetryReset>},
      {hs::kFilePasswordDialog, HostService<&FilePasswordDialog>},
      {hs::kQuestionDialog, HostService<&QuestionDialog>},
  };
  // Neither a count nor a closing row goes with the array, so pass the array itself: a pointer to
  // its first row would not tell how many rows follow.
  HostServicesRegister(services);
}
