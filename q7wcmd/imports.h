// The core entries the workers use, and the helpers every worker shares:
// reading and marking argument slots, recording an error against a slot,
// and the checks whether an object a record names is still alive.
#pragma once
#include <initializer_list>

#include "dispatch.h"

namespace q7wcmd {

// Q7WOBJS.
inline constexpr VmEntry<ObjsFindFileFn> kVmObjsFindFile{kVmObjs, kObjsOrdFindFile};
inline constexpr VmEntry<ObjsCreateFileFn> kVmObjsCreateFile{kVmObjs, kObjsOrdCreateFile};
inline constexpr VmEntry<ObjsDestroyFileFn> kVmObjsDestroyFile{kVmObjs, kObjsOrdDestroyFile};
inline constexpr VmEntry<ObjsFindRangeFn> kVmObjsFindRange{kVmObjs, kObjsOrdFindRange};
inline constexpr VmEntry<ObjsRangeOfFn> kVmObjsRangeOf{kVmObjs, kObjsOrdRangeOf};
inline constexpr VmEntry<ObjsDeleteRangeFn> kVmObjsDeleteRange{kVmObjs, kObjsOrdDeleteRange};
inline constexpr VmEntry<ObjsRenameRangeFn> kVmObjsRenameRange{kVmObjs, kObjsOrdRenameRange};
inline constexpr VmEntry<ObjsFindVersionFn> kVmObjsFindVersion{kVmObjs, kObjsOrdFindVersion};
inline constexpr VmEntry<ObjsCreateVersionFn> kVmObjsCreateVersion{kVmObjs, kObjsOrdCreateVersion};
inline constexpr VmEntry<ObjsCreateRangeVersionFn> kVmObjsCreateRangeVersion{kVmObjs, kObjsOrdCreateRangeVersion};
inline constexpr VmEntry<ObjsDeleteVersionFn> kVmObjsDeleteVersion{kVmObjs, kObjsOrdDeleteVersion};
inline constexpr VmEntry<ObjsUpdateVersionFn> kVmObjsUpdateVersion{kVmObjs, kObjsOrdUpdateVersion};
inline constexpr VmEntry<ObjsShowVersionFn> kVmObjsShowVersion{kVmObjs, kObjsOrdShowVersion};
inline constexpr VmEntry<ObjsSetCurrentFn> kVmObjsSetCurrent{kVmObjs, kObjsOrdSetCurrent};
inline constexpr VmEntry<ObjsMarkReadFn> kVmObjsMarkRead{kVmObjs, kObjsOrdMarkRead};
inline constexpr VmEntry<ObjsFindScenarioFn> kVmObjsFindScenario{kVmObjs, kObjsOrdFindScenario};
inline constexpr VmEntry<ObjsFindScenarioByCreatorFn> kVmObjsFindScenarioByCreator{kVmObjs,
                                                                                    kObjsOrdFindScenarioByCreator};
inline constexpr VmEntry<ObjsCreateScenarioFn> kVmObjsCreateScenario{kVmObjs, kObjsOrdCreateScenario};
inline constexpr VmEntry<ObjsAddReferenceFn> kVmObjsAddReference{kVmObjs, kObjsOrdAddReference};
inline constexpr VmEntry<ObjsSetReferenceFn> kVmObjsSetReference{kVmObjs, kObjsOrdSetReference};
inline constexpr VmEntry<ObjsRemoveReferenceFn> kVmObjsRemoveReference{kVmObjs, kObjsOrdRemoveReference};
inline constexpr VmEntry<ObjsShowScenarioFn> kVmObjsShowScenario{kVmObjs, kObjsOrdShowScenario};
inline constexpr VmEntry<ObjsDeleteScenarioFn> kVmObjsDeleteScenario{kVmObjs, kObjsOrdDeleteScenario};
inline constexpr VmEntry<ObjsSetCommentFn> kVmObjsSetComment{kVmObjs, kObjsOrdSetComment};
inline constexpr VmEntry<ObjsFindUserFn> kVmObjsFindUser{kVmObjs, kObjsOrdFindUser};
inline constexpr VmEntry<ObjsUserNameFn> kVmObjsUserName{kVmObjs, kObjsOrdUserName};
inline constexpr VmEntry<ObjsCurrentUserFn> kVmObjsCurrentUser{kVmObjs, kObjsOrdCurrentUser};
inline constexpr VmEntry<ObjsNotifyFn> kVmObjsNotify{kVmObjs, kObjsOrdNotify};
inline constexpr VmEntry<ObjsUndoSnapshotFn> kVmObjsUndoSnapshot{kVmObjs, kObjsOrdUndoSnapshot};
inline constexpr VmEntry<ObjsScenarioSnapshotFn> kVmObjsScenarioSnapshot{kVmObjs, kObjsOrdScenarioSnapshot};
inline constexpr VmEntry<ObjsRestoreSnapshotFn> kVmObjsRestoreSnapshot{kVmObjs, kObjsOrdRestoreSnapshot};
inline constexpr VmEntry<ObjsHighlightFn> kVmObjsHighlight{kVmObjs, kObjsOrdHighlight};
inline constexpr VmEntry<ObjsCopyVersionFn> kVmObjsCopyVersion{kVmObjs, kObjsOrdCopyVersion};
inline constexpr VmEntry<ObjsCreateRangeFn> kVmObjsCreateRange{kVmObjs, kObjsOrdCreateRange};
inline constexpr VmEntry<ObjsShowUnsavedFn> kVmObjsShowUnsaved{kVmObjs, kObjsOrdShowUnsaved};
inline constexpr VmEntry<ObjsListCreateFn> kVmObjsListCreate{kVmObjs, kObjsOrdListCreate};
inline constexpr VmEntry<ObjsListAppendFn> kVmObjsListAppend{kVmObjs, kObjsOrdListAppend};

// Q7WSS.
inline constexpr VmEntry<SsPostUndoFn> kVmSsPostUndo{kVmSs, kSsOrdPostUndo};
inline constexpr VmEntry<SsFileStateFn> kVmSsFileState{kVmSs, kSsOrdFileState};
inline constexpr VmEntry<SsFileOpenFn> kVmSsFileOpen{kVmSs, kSsOrdFileOpen};
inline constexpr VmEntry<SsFileChangedFn> kVmSsFileChanged{kVmSs, kSsOrdFileChanged};
inline constexpr VmEntry<SsRangeAddressFn> kVmSsRangeAddress{kVmSs, kSsOrdRangeAddress};
inline constexpr VmEntry<SsSheetProtectedFn> kVmSsSheetProtected{kVmSs, kSsOrdSheetProtected};
inline constexpr VmEntry<SsCellWalkFn> kVmSsCellWalk{kVmSs, kSsOrdCellWalk};
inline constexpr VmEntry<SsCellProtectionFn> kVmSsCellProtection{kVmSs, kSsOrdCellProtection};
inline constexpr VmEntry<SsBatchFn> kVmSsBeginBatch{kVmSs, kSsOrdBeginBatch};
inline constexpr VmEntry<SsBatchFn> kVmSsEndBatch{kVmSs, kSsOrdEndBatch};
inline constexpr VmEntry<SsDefineNameFn> kVmSsDefineName{kVmSs, kSsOrdDefineName};
inline constexpr VmEntry<SsLookupRangeFn> kVmSsLookupRange{kVmSs, kSsOrdLookupRange};
inline constexpr VmEntry<SsRangeActionFn> kVmSsSelectRange{kVmSs, kSsOrdSelectRange};
inline constexpr VmEntry<SsRangeActionFn> kVmSsGoToRange{kVmSs, kSsOrdGoToRange};
inline constexpr VmEntry<SsNameUpdatesFn> kVmSsNameUpdates{kVmSs, kSsOrdNameUpdates};
inline constexpr VmEntry<SsCurrentFileFn> kVmSsCurrentFile{kVmSs, kSsOrdCurrentFile};
inline constexpr VmEntry<SsDateValueFn> kVmSsDateValue{kVmSs, kSsOrdDateValue};
inline constexpr VmEntry<SsPutLabelFn> kVmSsPutLabel{kVmSs, kSsOrdPutLabel};
inline constexpr VmEntry<SsClearRangeFn> kVmSsClearRange{kVmSs, kSsOrdClearRange};

// Q7WEMGR.
inline constexpr VmEntry<EmPostFn> kVmEmPostEvent{kVmEmgr, kEmOrdPost};

// An entry, raised as 257 or 261 through the dispatcher's trap when its
// library or the entry is missing.
template <typename Fn>
Fn Imp(VmEntry<Fn> entry) {
  Need({entry});
  return g_bind.Get(entry);
}

// Messages the workers record.
constexpr DWORD kMsgBadDate = 801;
constexpr DWORD kMsgNotAllSame = 803;  // "(Internal)": arrays of another length than the count
constexpr DWORD kMsgAdjustCount = 800;
constexpr DWORD kMsgBadDestination = 804;
constexpr DWORD kMsgNoScenarioName = 805;
constexpr DWORD kMsgMergeFailed = 806;
constexpr DWORD kMsgNoVersionName = 809;
constexpr DWORD kMsgSharedRange = 812;
constexpr DWORD kMsgNoVersion = 816;
constexpr DWORD kMsgNoRange = 817;
constexpr DWORD kMsgNoScenario = 818;
constexpr DWORD kMsgNoFile = 819;
constexpr DWORD kMsgNoUser = 820;
constexpr DWORD kMsgRepeatedRange = 828;
constexpr DWORD kMsgProtectedScenario = 830;
constexpr DWORD kMsgOtherFile = 833;
constexpr DWORD kMsgTooManyCells = 834;
constexpr DWORD kMsgHiddenVersion = 785;
constexpr DWORD kMsgProtectedVersion = 786;
constexpr DWORD kMsgMissingVersions = 789;
constexpr DWORD kMsgSealedHidden = 790;
constexpr DWORD kMsgProtectedCells = 794;
constexpr DWORD kMsgMergeResults = 780;
constexpr DWORD kMsgOutOfMemory = 258;

// The first flags word's bits the workers read.
constexpr WORD kOptCreatorGiven = 0x0001;
constexpr WORD kOptMarkScenariosRead = 0x0200;
constexpr WORD kOptMarkVersionsRead = 0x0100;
constexpr WORD kOptChangeProtected = 0x8000;

// The integer type a forced creator index is given.
constexpr WORD kCcbForcedInteger = 260;

// The version manager's events the workers post.
constexpr WORD kEvVersionData = 524;
constexpr WORD kEvFileReopened = 522;
constexpr WORD kEvSharedState = 516;

// Slots: a slot the block does not have reads as missing.
CcbSlot* Slot(CommandControlBlock* block, WORD i);
// A text slot's text, null when missing.
const char* Text(CommandControlBlock* block, WORD i);
// An integer slot's value (0 when missing).
WORD Int(CommandControlBlock* block, WORD i);
// A pointer slot's data.
void* Ptr(CommandControlBlock* block, WORD i);
void MarkUsed(CommandControlBlock* block, WORD from, WORD to);
// Records `code` with `arg` (may be null), flags slot `slot` wrong (when the
// block has it) and answers the code.
DWORD Fail(COMMANDERROR* error, CommandControlBlock* block, WORD slot, DWORD code, const char* arg = nullptr,
           WORD kind = 0);
// Records a code without a slot.
DWORD Record(COMMANDERROR* error, DWORD code, const char* arg = nullptr, WORD kind = 0);

bool Checked(const CommandControlBlock* block);
bool Perform(const CommandControlBlock* block);
void SetChecked(CommandControlBlock* block);

// Posts an undo record through the spreadsheet side when it keeps undo.
void PostUndo(ObjsSession* session, const void* record, WORD size);
bool UndoKept(ObjsSession* session);
// Marks the file changed in the sheet.
void FileChanged(ObjsSession* session, const char* file);

// Whether an object a record names is alive in the store (compares
// addresses only, never reads through the pointer first).
bool LiveFile(ObjsSession* session, const void* p);
bool LiveRange(ObjsSession* session, const void* p);
bool LiveVersion(ObjsSession* session, const void* p);
bool LiveScenario(ObjsSession* session, const void* p);

// The range's cell count, rows x columns x sheets in 32 bits.
DWORD CellCount(const ObjsAddress& a);

// Finds a file object; 0 or the store's code.
DWORD FindFile(const char* name, ObjsFile** out);

}  // namespace q7wcmd
