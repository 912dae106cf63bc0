// The edit commands over ranges and the clipboard: the paste family, copy
// and cut, paste link, copy fill, and the direct move and copy of cells.
// The macro keywords, the Edit menu and host service 703 reach them; each
// answers 0 or a message number.
#pragma once

#include <cstdint>

#include "pathobj.h"
#include "rangedesc.h"

// The macro keyword ids of the family (their texts are the keyword texts).
constexpr uint16_t kKwPaste = 3718, kKwPasteAny = 3719, kKwCopyMode = 3720, kKwPasteFormat = 3721,
                   kKwPasteParts = 3722, kKwPasteLink = 3723, kKwPasteFile = 3724, kKwCopyFill = 3725,
                   kKwCopy = 3726, kKwCut = 3727, kKwMove = 3729, kKwQuickCopy = 3730, kKwQuickMove = 3731;

// The paste modes of PasteOperation: 0 plain, 1 special, 2 at the first
// cell of the current file, 3 and 4 the link format's file paste.
constexpr uint16_t kPasteModePlain = 0, kPasteModeSpecial = 1, kPasteModeFile = 2, kPasteModeLinkPlain = 3,
                   kPasteModeLinkSpecial = 4;

// The arguments of one edit command: a range argument is given or not; a
// text is null when not given.
struct EditCommandArgs {
  bool rangeGiven = false;
  RangeDesc range{};
  bool secondRangeGiven = false;
  RangeDesc secondRange{};
  const char* text1 = nullptr;
  const char* text2 = nullptr;
  bool numberGiven = false;
  int32_t number = 0;
};

// PasteTargetFromSelection: the target of a paste without one: mode 2 the
// first cell of the current file's first sheet; otherwise the first range
// of the selection when it lies on the sheet shown (0), else the cell
// pointer's cell (1).
int PasteTargetFromSelection(uint16_t mode, RangeDesc* out);
// PasteOperation: the paste request (see kPasteMode*); the first and second
// words are the paste's high and low option words. 0 or a message number.
int PasteOperation(const RangeDesc* target, uint16_t mode, uint16_t first, uint16_t second, int targetGiven,
                   const char* formatName, const char* secondText, int rangeGiven);
// The source file of the link format's paste, as the last paste set it.
extern PathObj g_pasteLinkSource;

// The commands by keyword id, with their arguments.
int PasteCommand(uint16_t id, EditCommandArgs* args);
int PastePartsCommand(EditCommandArgs* args);
int CopyCutCommand(uint16_t id, EditCommandArgs* args);
int PasteLinkCommand(EditCommandArgs* args);
int CopyFillCommand(EditCommandArgs* args);
int MoveCommand(EditCommandArgs* args);
int CopyCommand(EditCommandArgs* args);

// CopyModeFromArg: the clipboard request mode of keyword 3720's code (0
// copy 1, 1 and 2 cut 6, 3 drawn objects 8, 4 both 7); 9551 for others.
int CopyModeFromArg(int32_t code, uint16_t* mode);
// CopyFillRange: the edge column, row or sheet named by the direction (0
// last column, 1 first column, 2 last row, 3 first row, 4 last sheet, 5
// first sheet) copied over the rest of the range; a range one wide in that
// direction is left alone.
int CopyFillRange(const RangeDesc* range, int direction);
// ClipLinkCreate: the link of a paste link from another program (flags:
// the edit-command word; 0x10 needed, 0x200 allows a picture link).
int ClipLinkCreate(uint16_t flags, const RangeDesc* range, const char* application, const char* topic,
                   const char* item, const char* formatName, int picture);
// PasteLinkService (host service 703): PasteOperation for add-ins, with
// the range record's ten bytes when it is given (else the cell pointer's
// cell, and no range given).
int PasteLinkService(const RangeDesc* range, uint16_t mode, uint16_t first, uint16_t second, uint16_t targetGiven,
                     const char* formatName, const char* secondText);
// EditServicesRegister: host service 703.
void EditServicesRegister();
