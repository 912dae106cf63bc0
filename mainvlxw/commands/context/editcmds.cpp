// The edit commands over ranges and the clipboard. Clipboard work is never
// done here: each command settles its target and its option words and
// queues a request, which the exchange layer's task carries out once the
// command engine is ready again; what fails there is reported from there.
// Copy fill, move and copy work on the cells at once.
#include "editcmds.h"

#include <cctype>
#include <cstring>
#include <string>

#include <win/dialogs.h>
#include <win/user.h>

#include "exchange.h"
#include "hostgate.h"
#include "hs_commands.h"
#include "macro.h"
#include "macrokw.h"
#include "openfile.h"
#include "rangecopy.h"
#include "ritext.h"
#include "sheetdisp.h"
#include "view.h"
#include "viewkeys.h"

// Turns edit commands into clipboard requests or direct cell changes. Macro keywords pack their
// arguments into an EditCommandArgs; the clipboard commands then ask EditCommandsAvailable what is
// possible, settle a target from the given range, the selection or the cell pointer, and queue a
// ClipRequest. Copy fill, move and quick copy skip that test and call the range routines directly.
// Errors travel back as message numbers, 0 meaning success, while paste link queues some of its
// errors and still answers 0. The path kept here is the source of the last link-format paste whose
// file name could be parsed.
PathObj g_pasteLinkSource{};

namespace {

constexpr uint16_t kMsgNoMemory = 9218, kMsgMissingArgument = 9297, kMsgBadArgument = 9298,
                   kMsgBadSource = 9304, kMsgSealed = 9361, kMsgNothingToCopy = 9466, kMsgNoPlainPaste = 9546,
                   kMsgNoSpecialPaste = 9547, kMsgFormatMissing = 9548, kMsgBadCopyMode = 9551,
                   kMsgNoLink = 9555;
constexpr uint16_t kTextLinkFormat = 4065, kTextDefaultFormat = 9984;

// The paste family's availability bits (bit numbers of the edit-command
// word): plain paste 1, special paste 2, format paste 0, the parts 6 and 7.
constexpr uint16_t kCanPlain = 1u << 1, kCanSpecial = 1u << 2, kCanFormat = 1u << 0,
                   kCanParts = (1u << 6) | (1u << 7);
// Bits of the paste words a sealed target file cannot take: 1 and 2 of
// the first, 1, 2 and 4 of the second.
constexpr uint16_t kSealedFirstDrop = (1u << 1) | (1u << 2), kSealedSecondDrop = (1u << 1) | (1u << 2) | (1u << 4);

// The clipboard request mode word of copy and cut: bit 0 copies, bit 1
// clears the contents and bit 2 the formats and styles of what was cut;
// 0x100 and 0x200 go with either (frames inside, protection reset), 8 is the
// copy of drawn objects.
constexpr uint16_t kModeCopy = 1, kModeCut = 6, kModeClearContents = 2, kModeClearFormats = 4, kModeObjects = 8,
                   kModeCutExtras = 0x300;
constexpr uint16_t kIndicatorBusy = 0x80, kIndicatorLeave = 0x40;
constexpr uint16_t kDefaultPasteLinkMode = 1;
// Longest texts in bytes; the buffers built from these add one byte for the terminator.
constexpr size_t kAppTextMax = 50, kLinkTextMax = 256;

// Compares byte by byte without regard to case. The final test is true only when both strings end
// together, so "Link" and "Link2" differ.
bool sameText(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b)
    if (std::toupper(static_cast<unsigned char>(*a)) != std::toupper(static_cast<unsigned char>(*b))) return false;
  return *a == *b;
}

// The buffer starts out empty, so a number for which nothing is written gives an empty string;
// isLinkFormat relies on being able to tell that case.
std::string messageString(uint16_t number) {
  char text[128] = "";
  MessageText(number, text, sizeof text);
  return text;
}

// The link format is recognised by its message text, not by a fixed word. An empty text matches
// nothing; otherwise an empty name would compare equal to it and pass for the link format.
bool isLinkFormat(const char* name) {
  if (name == nullptr) return false;
  const std::string link = messageString(kTextLinkFormat);
  return !link.empty() && sameText(name, link.c_str());
}

// Only the file holding the range's first sheet is asked.
bool targetSealed(const RangeDesc* target) {
  return FileGetSealFlag(FileBySheet(int(CellAddrSheet(target->start)))) != 0;
}

RangeDesc pointerCell() {
  RangeDesc r;
  const CellAddr p = CellPointerAddress();
  MakeRangeDesc(&r, p, p);
  return r;
}

bool RangeIsPlain(const RangeDesc* r) { return r != nullptr && r->type == kRangeDescType; }

bool drawnKind(int kind) { return kind == kSelChart || kind == kSelObjects; }

int drawKindNow() { return DrawSelectionKind(CurrentSheet()); }

// The request's fields from the mode word.
int queueCopy(const RangeDesc* range, uint16_t mode, int explicitRange) {
  ClipRequest q{};
  // Tells a range named by the caller from one taken from the selection or the cell pointer.
  q.explicitRange = uint16_t(explicitRange ? 1 : 0);
  q.range = *range;
  uint16_t clear = 0;
  if (mode & kModeClearContents) clear |= kClearContents;
  if (mode & kModeClearFormats) clear |= kClearFormats;
  // The extras go along only with a cut: 0x306 becomes both clear flags plus 0x300, while mode 1
  // leaves the clear word at 0. The copy bit itself is never read here; no clear bits means a
  // copy.
  if (clear) clear = uint16_t(clear | (mode & kModeCutExtras));
  if (mode & kModeObjects) {
    // Drawn objects: a cut deletes the selected objects themselves.
    q.mode = 2;
    // The separate contents and formats bits lose their meaning for drawn objects: any of them,
    // extras included, becomes the one flag that deletes the selection.
    q.clearFlags = clear ? uint16_t(kClearSelectedObjects) : uint16_t(0);
  } else {
    q.mode = 0;
    q.clearFlags = clear;
  }
  return ClipRequestQueue(&q);
}

}  // namespace

// ---------------------------------------------------------------- paste

int PasteTargetFromSelection(uint16_t mode, RangeDesc* out) {
  if (mode == kPasteModeFile) {
    const int first = FileFirstSheet(CurrentFile());
    // MakeCellAddr takes column, sheet, row in that order. A file without a first sheet falls back
    // to sheet 0.
    const CellAddr a = MakeCellAddr(0, unsigned(first < 0 ? 0 : first), 0);
    MakeRangeDesc(out, a, a);
    return 0;
  }
  RangeDesc r;
  const unsigned shown = unsigned(CurrentSheet());
  // A selected range counts only when it starts or ends on the shown sheet; otherwise the cell
  // pointer's cell is used.
  if (SelectionFirstRange(&r) && (CellAddrSheet(r.start) == shown || CellAddrSheet(r.end) == shown)) {
    *out = r;
    return 0;
  }
  *out = pointerCell();
  // 1 reports the fall-back to the cell pointer. PasteCommand passes it on as "no target given",
  // and CopyCutCommand uses it to skip the walk over the selection.
  return 1;
}

int PasteOperation(const RangeDesc* target, uint16_t mode, uint16_t first, uint16_t second, int targetGiven,
                   const char* formatName, const char* secondText, int rangeGiven) {
  if (target == nullptr || !RangeIsPlain(target)) return kMsgNoMemory;
  std::string name;
  const bool named = formatName != nullptr && formatName[0] != 0;
  if (named) name = formatName;
  if (named && isLinkFormat(formatName)) {
    // The link format pastes another file's data: its name must be one.
    if (secondText == nullptr || secondText[0] == 0) return kMsgMissingArgument;
    // Both a lone "*" and a name that cannot be split into path parts are refused before the
    // shared source is touched, so a failed command leaves the earlier source in place.
    if (std::strcmp(secondText, "*") == 0) return kMsgBadSource;
    PathObj source{};
    if (PathSetParts(&source, secondText, nullptr, "") != 0) return kMsgBadSource;
    g_pasteLinkSource = source;
    // Only the plain mode keeps its plain form; every other mode, the file paste included, becomes
    // the special link.
    mode = mode == kPasteModePlain ? kPasteModeLinkPlain : kPasteModeLinkSpecial;
  }
  ClipRequest q{};
  q.explicitRange = uint16_t(rangeGiven ? 1 : 0);
  // For a paste the clear field carries the first paste word and the options field the second; the
  // extra field says whether the target was chosen or is just the cell pointer.
  q.clearFlags = first;
  q.options = second;
  q.extra = uint16_t(targetGiven ? 1 : 0);
  q.range = *target;
  // The file paste takes the target's first cell as its start and goes the
  // way of every other paste; the link format's pastes are the file
  // layer's own.
  if (mode == kPasteModeLinkPlain || mode == kPasteModeLinkSpecial) {
    q.mode = mode;
  } else {
    // Plain, special and file pastes all become request mode 1. From here on they differ only in
    // their two paste words, the format name and the target settled earlier.
    q.mode = 1;
    q.formatName = named ? name.c_str() : nullptr;
  }
  return ClipRequestQueue(&q);
}

int PasteCommand(uint16_t id, EditCommandArgs* a) {
  const char* name = a->text1 != nullptr && a->text1[0] != 0 ? a->text1 : nullptr;
  // Availability is asked with null when no range was given, because the target has not been
  // settled yet.
  uint16_t flags = EditCommandsAvailable(a->rangeGiven ? &a->range : nullptr);
  // A link paste reads the file named in the second text, so what the clipboard offers does not
  // decide it. The format paste gets no such exemption.
  if (isLinkFormat(name)) flags = uint16_t(flags | kCanPlain | kCanSpecial);
  uint16_t need, missing, mode, first, second;
  switch (id) {
    // Each case sets the availability bit it needs, the message when that bit is missing, the mode
    // that picks the target, and the two paste words.
    case kKwPaste: need = kCanPlain, missing = kMsgNoPlainPaste, mode = kPasteModePlain, first = 0, second = 7; break;
    case kKwPasteFile: need = kCanPlain, missing = kMsgNoPlainPaste, mode = kPasteModeFile, first = 0, second = 7; break;
    case kKwPasteAny: need = kCanSpecial, missing = kMsgNoSpecialPaste, mode = kPasteModeSpecial, first = 7, second = 23; break;
    case kKwPasteFormat: need = kCanFormat, missing = kMsgNothingToCopy, mode = kPasteModePlain, first = 263, second = 263; break;
    default: return kMsgBadArgument;
  }
  if (!(flags & need)) return missing;
  int targetGiven = 1;
  if (!a->rangeGiven) targetGiven = PasteTargetFromSelection(mode, &a->range) == 0 ? 1 : 0;
  // This must follow the settling of the target, since its sheet decides the file. For a sealed
  // file the special paste's words 7 and 23 both shrink to 1, and the format paste's 263 and 263
  // to 257 and 257.
  if (targetSealed(&a->range)) {
    first = uint16_t(first & ~kSealedFirstDrop);
    second = uint16_t(second & ~kSealedSecondDrop);
  }
  return PasteOperation(&a->range, mode, first, second, targetGiven, name, a->text2, a->rangeGiven ? 1 : 0);
}

int PastePartsCommand(EditCommandArgs* a) {
  const uint16_t flags = EditCommandsAvailable(a->rangeGiven ? &a->range : nullptr);
  if (!(flags & kCanParts)) return kMsgNoSpecialPaste;
  const bool given = a->rangeGiven;
  // The result is ignored: unlike PasteCommand, this command reports a given target even when it
  // fell back to the cell pointer.
  if (!given) PasteTargetFromSelection(kPasteModeSpecial, &a->range);
  const bool sealed = targetSealed(&a->range);
  uint16_t first, second;
  if (a->numberGiven) {
    static constexpr uint16_t kChoices[][2] = {{7, 7}, {1, 1}, {6, 6}, {7, 39}, {7, 23}};
    // A number outside 0 to 4 is no error; it takes the same words as no number at all.
    if (a->number >= 0 && a->number < 5) {
      first = kChoices[a->number][0];
      second = kChoices[a->number][1];
    } else {
      first = 7;
      second = 31;
    }
    // A choice made by number is refused rather than trimmed. Of the choices only number 1, with
    // second word 1, has none of the dropped bits (2, 4 and 16), so it alone passes for a sealed
    // file.
    if ((second & kSealedSecondDrop) && sealed) return kMsgSealed;
  } else if (sealed) {
    // These are the default words 7 and 31 with the sealed bits taken out: 7 without 6 is 1, and
    // 31 without 22 is 9.
    first = 1;
    second = 9;
  } else {
    first = 7;
    second = 31;
  }
  return PasteOperation(&a->range, kPasteModeSpecial, first, second, 1, nullptr, nullptr, given ? 1 : 0);
}

// ---------------------------------------------------------------- copy and cut

int CopyModeFromArg(int32_t code, uint16_t* mode) {
  switch (code) {
    case 0: *mode = kModeCopy; return 0;
    case 1: case 2: *mode = kModeCut; return 0;
    case 3: *mode = kModeObjects; return 0;
    // Gives 7. Since the clear bits are set, the command treats it as a cut: it needs the cut
    // permission and clears the source.
    case 4: *mode = kModeCopy | kModeCut; return 0;
    // The mode is left untouched on an unknown code, so callers must look at the result first.
    default: return kMsgBadCopyMode;
  }
}

int CopyCutCommand(uint16_t id, EditCommandArgs* a) {
  const bool given = a->rangeGiven;
  bool fellBack = false;
  if (!given) fellBack = PasteTargetFromSelection(kPasteModePlain, &a->range) != 0;
  const uint16_t flags = EditCommandsAvailable(given ? &a->range : nullptr);
  if (!(flags & (kEditCopy | kEditCut))) return kMsgNothingToCopy;
  uint16_t mode = kModeCopy;
  if (id == kKwCut) {
    mode = kModeCut;
  } else if (id == kKwCopyMode && a->numberGiven) {
    if (int e = CopyModeFromArg(a->number, &mode)) return e;
    if (mode == kModeObjects) return 0;
  }
  // A protected range can be copied but not cut.
  const bool cut = (mode & (kModeClearContents | kModeClearFormats)) != 0;
  if (cut && !(flags & kEditCut)) return kMsgNothingToCopy;
  if (cut) mode = uint16_t(mode | kModeCutExtras);
  // With a range given the drawn selection is ignored, so kind 0 keeps the request on cells.
  const int kind = given ? 0 : drawKindNow();
  auto pass = [&](const RangeDesc* range) -> int {
    // The mode is copied because this may run once for every selected range; the objects bit must
    // not stay in the shared mode.
    uint16_t m = mode;
    if (!given) {
      if (id == kKwCopyMode) {
        // A query table selected is copied as its range: the query
        // assistant keeps nothing here to tell its output range by.
        if (drawnKind(kind)) m = uint16_t(m | kModeObjects);
      } else if (drawnKind(kind)) {
        return kMsgNothingToCopy;
      }
    }
    return queueCopy(range, m, given);
  };
  // One request is enough for a given range, for the cell pointer and for a selected chart, object
  // or query table. Only a selection of cells is walked, since it can hold several ranges.
  if (given || fellBack || (kind >= kSelChart && kind <= kSelQuery)) return pass(&a->range);
  uint16_t cursor = 0;
  RangeDesc r;
  // The first call passes 1 to begin the walk and later ones 0 to continue from the cursor. The
  // first error ends the loop, leaving the remaining ranges unqueued.
  for (int start = 1; SelectionRangeNext(start, &cursor, &r); start = 0)
    if (int e = pass(&r)) return e;
  return 0;
}

// ---------------------------------------------------------------- paste link

int ClipLinkCreate(uint16_t flags, const RangeDesc* range, const char* application, const char* topic,
                   const char* item, const char* formatName, int picture) {
  // Without another application's link on offer this answers 0 and does nothing, so 0 does not
  // prove that a link was made.
  if (!(flags & kEditPasteLinkOther)) return 0;
  RangeDesc target;
  int kind = 0;
  if (range != nullptr) {
    target = *range;
  } else {
    kind = drawKindNow();
    if (!SelectionFirstRange(&target)) target = pointerCell();
  }
  int e = 0;
  if (!picture) {
    // A link formula needs cells to go into, so it is refused while a chart or objects are
    // selected.
    e = drawnKind(kind) ? kMsgNoLink : LinkFormulaEnter(application, topic, item, formatName, nullptr, &target, 1);
  } else if (!(flags & kEditLayerAccepts)) {
    e = kMsgNoLink;
  } else {
    // The buffers start empty, so a null part of the link is passed on as an empty string.
    char app[kAppTextMax + 1] = "", top[kLinkTextMax + 1] = "", it[kLinkTextMax + 1] = "";
    if (application) TextAnsiToMbcs(application, app, sizeof app);
    if (topic) TextAnsiToMbcs(topic, top, sizeof top);
    if (item) TextAnsiToMbcs(item, it, sizeof it);
    const bool many = target.start != target.end;
    e = PictureLinkCreate(app, top, it, formatName, &target, many ? 1 : 0, kind);
  }
  // The error is queued and returned as well; a caller that queued the result again would report
  // it twice.
  if (e) ClipErrorQueue(uint16_t(e));
  return e;
}

int PasteLinkCommand(EditCommandArgs* a) {
  const uint16_t flags = EditCommandsAvailable(a->rangeGiven ? &a->range : nullptr);
  int deferred = 0;
  // The program's own link is tried first, so another application's link is considered only when
  // this bit is clear.
  if (flags & kEditPasteLinkOwn) {
    const uint16_t mode = a->numberGiven ? uint16_t(a->number) : kDefaultPasteLinkMode;
    deferred = ClipPasteSpecial(a->rangeGiven ? &a->range : nullptr, mode);
  } else if (flags & kEditPasteLinkOther) {
    // A format number of 0 stands for one that is not registered and must not be asked for.
    const bool plainLink = g_exchangeFormats.link != 0 && IsClipboardFormatAvailable(g_exchangeFormats.link);
    const bool objectLink = g_exchangeFormats.objectLink != 0 && IsClipboardFormatAvailable(g_exchangeFormats.objectLink);
    const bool given = a->rangeGiven;
    int kind = 0;
    if (!given) {
      kind = drawKindNow();
      PasteTargetFromSelection(kPasteModePlain, &a->range);
    }
    std::string name = a->text1 != nullptr ? a->text1 : "";
    if (name.empty()) {
      // With no format named, the first named entry of the paste list is taken. The list is the
      // one for the drawn selection or for cells when a plain link is offered, and the one for
      // objects when only an object link is.
      const uint16_t offered = plainLink ? uint16_t(drawnKind(kind) ? kind : 0) : uint16_t(kSelObjects);
      for (const ClipFormatReg* r : ClipFormatsForKind(offered, kPasteList))
        if (r->name != nullptr && r->name[0] != 0) {
          name = r->name;
          break;
        }
      if (name.empty()) name = messageString(kTextDefaultFormat);
    }
    uint16_t format = 0;
    // Errors up to the reading of the link data are returned at once and are not queued, unlike
    // those collected in deferred.
    if (int e = ClipFormatByName(name.c_str(), &format, kPasteList)) return e;
    if (!IsClipboardFormatAvailable(format)) return kMsgFormatMissing;
    const bool picture = ClipFormatIsPicture(name.c_str(), format) != 0;
    // The object link is read only for a picture format; text and other formats take the plain
    // link even when both are on the clipboard.
    const uint16_t from = objectLink && picture ? g_exchangeFormats.objectLink : g_exchangeFormats.link;
    char *application = nullptr, *topic = nullptr, *item = nullptr;
    if (int e = ClipLinkDataRead(from, &application, &topic, &item)) {
      // The three strings are released on failure too, since some may have been filled before the
      // error; they begin as null.
      TextTripleFree(&application, &topic, &item);
      return e;
    }
    // The link's own errors are queued by it.
    ClipLinkCreate(flags, given ? &a->range : nullptr, application, topic, item, name.c_str(), picture ? 1 : 0);
    TextTripleFree(&application, &topic, &item);
  } else {
    deferred = kMsgNoLink;
  }
  // The command still answers 0 here; the failure reaches the user only through the error queue.
  if (deferred) ClipErrorQueue(uint16_t(deferred));
  return 0;
}

// Goes straight to PasteOperation, so the mode and both paste words are used as the caller passes
// them. A null range means the cell pointer's cell and is marked as not given.
int PasteLinkService(const RangeDesc* range, uint16_t mode, uint16_t first, uint16_t second, uint16_t targetGiven,
                     const char* formatName, const char* secondText) {
  RangeDesc target{};
  if (range != nullptr) std::memcpy(&target, range, sizeof target);
  else target = pointerCell();
  return PasteOperation(&target, mode, first, second, targetGiven, formatName, secondText, range != nullptr ? 1 : 0);
}

// ---------------------------------------------------------------- copy fill, move and copy

int CopyFillRange(const RangeDesc* range, int direction) {
  if (range == nullptr || !RangeIsPlain(range)) return kMsgNoMemory;
  unsigned c0 = CellAddrColumn(range->start), c1 = CellAddrColumn(range->end);
  unsigned r0 = CellAddrRow(range->start), r1 = CellAddrRow(range->end);
  unsigned s0 = CellAddrSheet(range->start), s1 = CellAddrSheet(range->end);
  // Indexed by direction: 0 and 1 run along columns, 2 and 3 along rows, 4 and 5 along sheets. The
  // pointers let one piece of code change whichever axis applies.
  unsigned* lo[] = {&c0, &c0, &r0, &r0, &s0, &s0};
  unsigned* hi[] = {&c1, &c1, &r1, &r1, &s1, &s1};
  // The check must come before the tables are indexed; it also catches the -1 that CopyFillCommand
  // passes when no direction was given.
  if (direction < 0 || direction > 5) return kMsgBadArgument;
  // A range one column, row or sheet deep along the axis has nothing to fill. Stopping here also
  // keeps the target from being empty or inverted below.
  if (*lo[direction] == *hi[direction]) return 0;
  const bool fromLast = direction % 2 == 0;
  // The source is the edge; the target the rest of the range.
  unsigned sc0 = c0, sc1 = c1, sr0 = r0, sr1 = r1, ss0 = s0, ss1 = s1;
  unsigned tc0 = c0, tc1 = c1, tr0 = r0, tr1 = r1, ts0 = s0, ts1 = s1;
  unsigned* sLo[] = {&sc0, &sc0, &sr0, &sr0, &ss0, &ss0};
  unsigned* sHi[] = {&sc1, &sc1, &sr1, &sr1, &ss1, &ss1};
  unsigned* tLo[] = {&tc0, &tc0, &tr0, &tr0, &ts0, &ts0};
  unsigned* tHi[] = {&tc1, &tc1, &tr1, &tr1, &ts1, &ts1};
  // An even direction copies from the last edge, an odd one from the first. For columns 2 to 5,
  // direction 0 copies column 5 onto 2 to 4, and direction 1 copies column 2 onto 3 to 5.
  if (fromLast) {
    *sLo[direction] = *hi[direction];
    *tHi[direction] = *hi[direction] - 1;
  } else {
    *sHi[direction] = *lo[direction];
    *tLo[direction] = *lo[direction] + 1;
  }
  RangeDesc source, target;
  MakeRangeDesc(&source, MakeCellAddr(sc0, ss0, sr0), MakeCellAddr(sc1, ss1, sr1));
  MakeRangeDesc(&target, MakeCellAddr(tc0, ts0, tr0), MakeCellAddr(tc1, ts1, tr1));
  return RangeCopyCells(&source, &target);
}

int CopyFillCommand(EditCommandArgs* a) {
  const int direction = a->numberGiven ? int(a->number) : -1;
  if (a->rangeGiven) return CopyFillRange(&a->range, direction);
  uint16_t cursor = 0;
  RangeDesc r;
  bool any = false;
  for (int start = 1; SelectionRangeNext(start, &cursor, &r); start = 0) {
    any = true;
    if (int e = CopyFillRange(&r, direction)) return e;
  }
  // With no selected range the cell pointer's cell is used. Being a single cell it changes
  // nothing, but a bad direction is still reported.
  if (!any) {
    r = pointerCell();
    return CopyFillRange(&r, direction);
  }
  return 0;
}

namespace {

int moveOrCopy(EditCommandArgs* a, bool move) {
  if (!a->rangeGiven) return kMsgMissingArgument;
  // There must be no return between this and the second indicator call, or the busy indicator
  // would stay on; the error is therefore held until after it.
  ModeIndicatorSet(kIndicatorBusy);
  RangeDesc source;
  // The second range is the source and the first the target. A missing source comes from the
  // selection's first range, then from the cell pointer.
  if (a->secondRangeGiven) source = a->secondRange;
  else if (!SelectionFirstRange(&source)) source = pointerCell();
  const int e = move ? RangeMove(&source, &a->range) : RangeCopyCells(&source, &a->range);
  ModeIndicatorSet(kIndicatorLeave);
  return e;
}

// ---------------------------------------------------------------- macro keywords

EditCommandArgs argsFromMacro(int rangeAt, int text1At, int text2At, int numberAt, int secondRangeAt) {
  // Each parameter is the position of a macro argument, or -1 when the keyword has none of that
  // kind, which leaves the field at its default.
  EditCommandArgs a;
  if (rangeAt >= 0) a.rangeGiven = MacroArgRange(rangeAt, &a.range);
  if (secondRangeAt >= 0) a.secondRangeGiven = MacroArgRange(secondRangeAt, &a.secondRange);
  if (text1At >= 0) a.text1 = MacroArgString(text1At);
  if (text2At >= 0) a.text2 = MacroArgString(text2At);
  // Presence is tested apart from the value, because 0 is a valid number for copy modes, paste
  // parts and fill directions.
  if (numberAt >= 0 && MacroArgPresent(numberAt)) {
    a.numberGiven = true;
    a.number = MacroArgInteger(numberAt);
  }
  return a;
}

// The target a command worked out goes back into argument 0.
void targetIntoArgs(const EditCommandArgs& a, bool given) {
  MacroArgArea* area = MacroArgs();
  if (given || area == nullptr || !RangeIsPlain(&a.range)) return;
  // Argument 0 may have been omitted altogether, so the count is raised to cover the entry being
  // filled.
  if (area->count < 1) area->count = 1;
  MacroArgEntry& e = area->entries[0];
  e.type = kArgRange;
  std::memcpy(e.value, &a.range, sizeof a.range);
}

int pasteKeyword(uint16_t id) {
  EditCommandArgs a = argsFromMacro(0, 1, 2, -1, -1);
  const bool given = a.rangeGiven;
  const int e = PasteCommand(id, &a);
  // The target is written back whatever the paste answered.
  targetIntoArgs(a, given);
  return e;
}

int copyKeyword(uint16_t id) {
  // Only the copy-mode keyword reads argument 1 as a number; plain copy and cut ignore it.
  EditCommandArgs a = argsFromMacro(0, -1, -1, id == kKwCopyMode ? 1 : -1, -1);
  return CopyCutCommand(id, &a);
}

}  // namespace

int MoveCommand(EditCommandArgs* a) { return moveOrCopy(a, true); }
int CopyCommand(EditCommandArgs* a) { return moveOrCopy(a, false); }

int MacroKwEditPaste() { return pasteKeyword(kKwPaste); }
int MacroKwEditPasteAny() { return pasteKeyword(kKwPasteAny); }
int MacroKwEditPasteFormat() { return pasteKeyword(kKwPasteFormat); }
int MacroKwEditPasteFile() { return pasteKeyword(kKwPasteFile); }
int MacroKwEditPasteParts() {
  EditCommandArgs a = argsFromMacro(0, -1, -1, 1, -1);
  const bool given = a.rangeGiven;
  const int e = PastePartsCommand(&a);
  targetIntoArgs(a, given);
  return e;
}
int MacroKwEditCopyMode() { return copyKeyword(kKwCopyMode); }
int MacroKwEditCopy() { return copyKeyword(kKwCopy); }
int MacroKwEditCut() { return copyKeyword(kKwCut); }
int MacroKwEditPasteLink() {
  EditCommandArgs a = argsFromMacro(0, 1, -1, 2, -1);
  return PasteLinkCommand(&a);
}
int MacroKwEditCopyFill() {
  // Unlike the other keywords here, the fill takes its number, the direction, first and its range
  // second.
  EditCommandArgs a = argsFromMacro(1, -1, -1, 0, -1);
  return CopyFillCommand(&a);
}
int MacroKwEditMove() {
  // Argument 0 is the destination and argument 1 the source, the same order as in the quick copy
  // and quick move keywords.
  EditCommandArgs a = argsFromMacro(0, -1, -1, -1, 1);
  return MoveCommand(&a);
}
int MacroKwEditQuickCopy() {
  EditCommandArgs a = argsFromMacro(0, -1, -1, -1, 1);
  return CopyCommand(&a);
}
int MacroKwEditQuickMove() {
  EditCommandArgs a = argsFromMacro(0, -1, -1, -1, 1);
  return MoveCommand(&a);
}

void EditServicesRegister() {
  static const HostServiceRow services[] = {
      {hs::kPasteLinkService, HostService<&PasteLinkService>},
  };
  HostServicesRegister(services);
}
