// Host-service numbers of the file layer: the slots of the host-service
// table through which add-ins and the data retriever reach it.
#pragma once

#include <cstdint>

namespace hs {

// File-system call layer.
constexpr uint16_t kOsEnvScan = 144;
constexpr uint16_t kOsEnvProgramPath = 147;
constexpr uint16_t kOsSleep = 148;
constexpr uint16_t kFileNameModeSet = 143;

// Path objects.
constexpr uint16_t kPathFromText = 470;
constexpr uint16_t kPathGetPart = 482;
constexpr uint16_t kPathGetDirText = 483;
constexpr uint16_t kPathSetAsDirectory = 484;
constexpr uint16_t kPathClear = 491;
constexpr uint16_t kPathSetParts = 492;
constexpr uint16_t kPathByteSize = 493;
constexpr uint16_t kPathCopy = 494;
constexpr uint16_t kPathMergeParts = 495;
constexpr uint16_t kPathSetComponents = 496;
constexpr uint16_t kPathSetDirectoryFrom = 497;

// Open-file records and list.
constexpr uint16_t kLastSheetOfAll = 110;
constexpr uint16_t kFileCount = 112;
constexpr uint16_t kFileSheetCount = 498;
constexpr uint16_t kFileFirstSheet = 499;
constexpr uint16_t kFileGetGroupFlag = 500;
constexpr uint16_t kFileNameText = 501;
constexpr uint16_t kFileBySheet = 502;
constexpr uint16_t kCurrentFile = 503;
constexpr uint16_t kFileGetCalcSettings = 504;
constexpr uint16_t kFileGetReserveType = 505;
constexpr uint16_t kFileGetReserveFlag = 506;
constexpr uint16_t kFileIsChanged = 507;
constexpr uint16_t kFileGetNameText = 510;
constexpr uint16_t kFileSetCalcSettings = 511;
constexpr uint16_t kFileNextId = 512;
constexpr uint16_t kFileFindByPath = 513;
constexpr uint16_t kFileGetSealFlag = 514;
constexpr uint16_t kFileSealTest = 515;
constexpr uint16_t kFileGetAddinRecords = 545;
constexpr uint16_t kFileSetAddinRecords = 550;
constexpr uint16_t kFileResetChanged = 551;
constexpr uint16_t kFileScopePush = 554;
constexpr uint16_t kFileScopePop = 555;
constexpr uint16_t kFileListBuild = 842;
constexpr uint16_t kFileGetStyleBlock = 1112;
constexpr uint16_t kFileFirstSheetOfSheet = 1156;
constexpr uint16_t kFileSaveCountOf = 1206;

// Working directories and extensions.
constexpr uint16_t kDirExists = 24;
constexpr uint16_t kProgramDirCopy = 210;
constexpr uint16_t kProgramDirText = 257;
constexpr uint16_t kOtherDirText = 258;
constexpr uint16_t kPersonalDirText = 259;
constexpr uint16_t kWorkingDirText = 260;
constexpr uint16_t kStartupDirText = 366;
constexpr uint16_t kPathFindOrStartup = 544;
constexpr uint16_t kDirCheckFromDefault = 990;
constexpr uint16_t kDirSetWorking = 991;   // DirSet mode 'N'
constexpr uint16_t kDirSetDefault = 992;   // DirSet mode 'M'
constexpr uint16_t kDirGetOther = 993;
constexpr uint16_t kExtensionValidate = 994;
constexpr uint16_t kDirGetDefault = 995;
constexpr uint16_t kSaveExtensionGet = 996;
constexpr uint16_t kSaveExtensionSet = 997;
constexpr uint16_t kListExtensionGet = 998;
constexpr uint16_t kListExtensionSet = 999;

// File operations.
constexpr uint16_t kFreeDiskSpace = 136;
constexpr uint16_t kFileSearchAlongPath = 472;

// The open step.
constexpr uint16_t kFileOpenByName = 955;
constexpr uint16_t kFileProbeByName = 959;
constexpr uint16_t kFileProbeByNameToo = 960;
constexpr uint16_t kFileOpenCurrentClose = 163;

// Opening: before, after and in place of the current file.
constexpr uint16_t kFileRetrieve = 162;
constexpr uint16_t kFileOpenBefore = 165;
constexpr uint16_t kFileOpenAfter = 166;
constexpr uint16_t kFileLoadedForgetStamp = 170;
constexpr uint16_t kFileRetrieveDescribed = 552;

// Text import at the cell pointer: every line a label, or the numbers and
// quoted texts of each line.
constexpr uint16_t kFileImportLines = 968;
constexpr uint16_t kFileImportNumbers = 969;

// Saving: the pending message of document information left out.
constexpr uint16_t kFileIoPendingMessageSet = 387;
constexpr uint16_t kFileSave = 167;
constexpr uint16_t kFileSaveBackup = 168;
constexpr uint16_t kFileSaveReplace = 980;
constexpr uint16_t kFileSaveDescribed = 553;
constexpr uint16_t kFileExtractFormulas = 970;
constexpr uint16_t kFileExtractFormulasBackup = 971;
constexpr uint16_t kFileExtractFormulasReplace = 972;
constexpr uint16_t kFileExtractValues = 973;
constexpr uint16_t kFileExtractValuesReplace = 974;
constexpr uint16_t kFileExtractValuesBackup = 975;

// New files, closing, the session reset.
constexpr uint16_t kSessionReset = 100;
constexpr uint16_t kFilePasswordAbsentCode = 160;
constexpr uint16_t kFileReservationFreeCode = 161;
constexpr uint16_t kFileNew = 957;
constexpr uint16_t kFileNewAfter = 958;
constexpr uint16_t kFileCloseRange = 941;
constexpr uint16_t kFileCloseNameResolve = 942;
constexpr uint16_t kFileNameNumbered = 1082;

// Reservation, seal and erase.
constexpr uint16_t kFileReserveTypeClear = 155;
constexpr uint16_t kFileReserveTypeSet = 156;
constexpr uint16_t kFileReservationGet = 157;
constexpr uint16_t kFileReservationRelease = 158;
constexpr uint16_t kFileEraseOnDisk = 967;
constexpr uint16_t kFileSealWithPassword = 977;
constexpr uint16_t kFileUnsealWithPassword = 978;
constexpr uint16_t kFileSealSet = 979;

// Combining a file or a range of it into the current file.
constexpr uint16_t kCombineOpenSource = 981;
constexpr uint16_t kCombineAddFile = 961;
constexpr uint16_t kCombineAddRange = 962;
constexpr uint16_t kCombineCopyFile = 963;
constexpr uint16_t kCombineCopyRange = 964;
constexpr uint16_t kCombineKind3File = 965;
constexpr uint16_t kCombineKind3Range = 966;

// Values of the open Bento container; the changed flag; path defaults.
constexpr uint16_t kBentoReadValueData = 374;
constexpr uint16_t kBentoWriteValueData = 375;
constexpr uint16_t kBentoOpenValue = 376;
constexpr uint16_t kFileSetChanged = 518;
constexpr uint16_t kPathApplyDefaults = 519;

}  // namespace hs
