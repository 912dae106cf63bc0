// The graph commands' steps: each turns the chosen menu item (the pending
// choice) or a host service's argument into one change of the current
// chart through the setting operation; the selection steps only fill the
// registers for a step that follows. Also the chart text and range
// arguments, and the checks of graph picture file names.
#include "chartgraph.h"

#include <cstring>

#include "chartcurrent.h"
#include "chartjournal.h"
#include "chartnamed.h"
#include "chartops.h"
#include "chartranges.h"
#include "chartset.h"
#include "fileerr.h"
#include "filehandle.h"
#include "fileops.h"
#include "hostgate.h"
#include "msgnum.h"
#include "nameitem.h"
#include "openfile.h"
#include "pathobj.h"
#include "printnamed.h"
#include "ritext.h"
#include "undo.h"
#include "workdir.h"

namespace {

// The "on" value of the settings stored as 0 or 255; the switches stored as 0 or 1 do not use it.
constexpr uint8_t kManual = 255;
constexpr uint8_t kColourHidden = 254;
// The axis settings are bases to which the selector (0 to 2) is added: 28-30, 31-33, 34-36, 37-39
// and 40-42. The groups touch, so a selector of 3 would write into the next group.
constexpr int kSetGrid = 25, kSetGridAxis = 61, kSetScaleMode = 28, kSetIndicator = 34, kSetLogAxis = 37,
              kSetPower = 31, kSetFixedWidth = 40, kSetTwoWay = 26;
constexpr uint16_t kTextPictureExtFirst = 3338, kTextPictureExtSecond = 3350;
constexpr size_t kExtensionMax = 6;

uint16_t g_assignMode = 0;
uint16_t g_pictureExport = 0;
uint16_t g_pictureFormat = 0;
char g_pictureExt[kExtensionMax + 1] = {};
uint16_t g_pictureMode = 0;

ChartPending& P() { return ChartPendingRegisters(); }
int C() { return P().item; }
int G() { return P().selector; }

int Set(int n, uint8_t v) { return ChartSettingSetTo(n, v); }

// The group operation is given only the base and takes the value from the pending byte, so the
// byte is lent to it and put back whether or not the operation succeeds.
int GroupSet(int base, uint8_t v) {
  ChartPending& p = P();
  const uint16_t kept = p.byte;
  p.byte = v;
  const int r = ChartTextGroupApplyBase(base);
  p.byte = kept;
  return r;
}

// A register set for a host service's call and put back afterwards.
template <typename Op>
int WithChoice(uint16_t choice, Op op) {
  // Only the choice is put back. What the step writes to the slot, selector, byte and word
  // registers stays, and that is how a selection step hands its result to the next service.
  ChartPending& p = P();
  const uint16_t kept = p.item;
  p.item = choice;
  const int r = op();
  p.item = kept;
  return r;
}

// The table entry of a choice; a choice past the table changes nothing.
template <size_t N>
int Entry(const uint8_t (&table)[N], int c, uint8_t* out) {
  // The sign is tested before the cast, since a negative choice would become a huge index. On a
  // refusal the output is untouched, and the callers then answer 0 as if the step had succeeded.
  if (c < 0 || size_t(c) >= N) return 0;
  *out = table[c];
  return 1;
}

void WordToPending(int n) {
  P().word = ChartSettingWord(CurrentChartRecord, n);
}

}  // namespace

uint16_t GraphOrientationSetting() { return g_assignMode; }

// ------------------------------------------------------------ choice steps

int ChartTypeChoiceSet() {
  // The table skips 6: the seventh item (choice 6) is stored as type 7. Choices from 7 up leave
  // the type alone.
  static const uint8_t kTypes[] = {0, 1, 2, 3, 4, 5, 7};
  uint8_t v = 0;
  return Entry(kTypes, C(), &v) ? Set(kChartImageType, v) : 0;
}
int ChartSetByte62() { return Set(62, uint8_t(C())); }
int ChartSetByte65() { return Set(65, uint8_t(C())); }
int ChartSetByte64() { return Set(64, uint8_t(C())); }
int ChartSetByte26() { return Set(kSetTwoWay, C() == 5 ? 2 : 1); }
int ChartGridChoiceSet() {
  // The last item switches the setting off: choices 0 to 2 store 1 to 3, and choice 3 stores 0.
  static const uint8_t kGrids[] = {1, 2, 3, 0};
  uint8_t v = 0;
  return Entry(kGrids, C(), &v) ? Set(kSetGrid, v) : 0;
}
int ChartGridAxisChoiceSet() {
  static const uint8_t kAxes[] = {0, 1, 2};
  uint8_t v = 0;
  return Entry(kAxes, C(), &v) ? Set(kSetGridAxis, v) : 0;
}
// With selector 2 and choice 1, setting 30 gets 255. A selector above 2 changes nothing and still
// answers 0; the other axis setters below keep the same rule.
int ChartAxisScaleModeSet() { return G() < 3 ? Set(kSetScaleMode + G(), C() != 0 ? kManual : 0) : 0; }
int ChartAxisChoice34Set() {
  static const uint8_t kModes[] = {0, 1, 255};
  uint8_t v = 0;
  return G() < 3 && Entry(kModes, C(), &v) ? Set(kSetIndicator + G(), v) : 0;
}
int ChartAxisSwitch37Set() { return G() < 3 ? Set(kSetLogAxis + G(), C() != 0 ? 1 : 0) : 0; }
int ChartAxisSwitch31Set() { return G() < 3 ? Set(kSetPower + G(), C() != 0 ? kManual : 0) : 0; }
int ChartAxisSwitch40Set() { return G() < 3 ? Set(kSetFixedWidth + G(), C() != 0 ? kManual : 0) : 0; }
int ChartTextColourSet() {
  // Choices 0 to 7 become colours 1 to 8, and choice 8 becomes the hidden colour 254 instead of 9.
  return GroupSet(kChartGroupColour, C() == 8 ? kColourHidden : uint8_t(C() + 1));
}
int ChartTextFaceSet() { return GroupSet(kChartGroupFace, uint8_t(C())); }
int ChartTextSizeSet() { return GroupSet(kChartGroupSize, uint8_t(C())); }

// ------------------------------------------------------------ selection steps

int ChartSelectSeriesColour() {
  P().slot = uint16_t(C() + kChartSetColour);
  return 0;
}
int ChartSelectAxis() {
  // The selector is taken as it comes. The axis setters check its range themselves, so this step
  // must run before them.
  P().selector = uint16_t(C());
  return 0;
}
// Turns the choice and the axis chosen earlier into a slot, and loads that slot's present value
// for the next step. With selector 1, choice 2 gives real 1, any other choice below 7 gives real
// 4, choice 7 gives word 7 and a higher one gives word 2. Without a current chart the registers
// stay as they were.
int ChartSelectAxisLimit() {
  ChartPending& p = P();
  const int c = C(), g = G();
  if (CurrentChartRecord == nullptr) return 0;
  if (c < 7) {
    p.slot = uint16_t(c == 2 ? g : g + 3);
    const long double v = ChartSettingReal(CurrentChartRecord, p.slot);
    // The register takes the leading bytes of the long double, as many as it has room for, so it
    // must not be larger than a long double.
    std::memcpy(p.real, &v, sizeof p.real);
  } else {
    p.slot = uint16_t(c == 7 ? g + 6 : g + 1);
    WordToPending(p.slot);
  }
  return 0;
}
int ChartSelectAxisOrWord() {
  ChartPending& p = P();
  // The menu order differs from the selector order: items 0, 1 and 3 select 1, 0 and 2. Item 2 is
  // no axis; it loads word 0 and leaves the selector alone.
  switch (C()) {
    case 0: p.selector = 1; break;
    case 1: p.selector = 0; break;
    case 3: p.selector = 2; break;
    case 2:
      p.slot = 0;
      if (CurrentChartRecord != nullptr) WordToPending(0);
      break;
    default: break;
  }
  return 0;
}
int ChartSelectSeries() {
  // The first item selects 6, one past the numbers 0 to 5 that items 1 to 6 select.
  P().selector = uint16_t(C() == 0 ? 6 : C() - 1);
  return 0;
}
int ChartSelectValue12() {
  P().byte = C() == 4 ? 2 : 1;
  return 0;
}
int ChartSelectRangeSlot() {
  // Items 0 and 1 share the X slot; from item 2 on the slot is the choice plus 23, so item 2 gives
  // 25.
  P().slot = uint16_t(C() < 2 ? kGraphSlotX : C() + 23);
  return 0;
}
int ChartSelectSeriesHatch() {
  P().slot = uint16_t(C() + kChartSetHatch);
  return 0;
}
int ChartSelectText6() {
  P().slot = uint16_t(G() + 6);
  return 0;
}
int ChartSelectWord() {
  P().slot = uint16_t(G() + 1);
  if (CurrentChartRecord != nullptr) WordToPending(P().slot);
  return 0;
}
int ChartSetAssignMode() {
  g_assignMode = C() != 0 ? 1 : 0;
  return 0;
}
int ChartSelectLabelSlot() {
  // Unlike the other slot selections this one goes straight on to fetch the range of the slot it
  // has chosen.
  P().slot = uint16_t(C() == 6 ? kGraphSlotLabelGroup : C() + kGraphSlotLabels);
  return ChartSlotArgument();
}

// ------------------------------------------------------------ range arguments

int ChartSlotArgument() {
  // A slot that already has a range makes that range the argument. With an empty slot the argument
  // set before the call stands, which is why the services below store the caller's value first.
  if (NameItemData* item = ChartRangeLookup(P().slot)) ChartRangeArgSet(item);
  return 0;
}

namespace {
int ArgumentThen(const void* value, int (*step)()) {
  ChartRangeArgSet(value);
  return step();
}
}  // namespace

int HsChartSlotArgument(const void* value) { return ArgumentThen(value, ChartSlotArgument); }
int HsChartLabelSlot(const void* value, uint16_t choice) {
  ChartRangeArgSet(value);
  return WithChoice(choice, ChartSelectLabelSlot);
}
int HsChartLegendGroupArgument(const void* value) {
  // The slot must be set before the call, because the step looks up the range of whatever slot is
  // pending.
  P().slot = kGraphSlotLegendGroup;
  return ArgumentThen(value, ChartSlotArgument);
}
int HsChartColourRangeArgument(const void* value) {
  P().byte = kManual;
  return ArgumentThen(value, ChartSlotArgument);
}
int HsChartDataGroupArgument(const void* value) {
  P().slot = kGraphSlotDataGroup;
  return ArgumentThen(value, ChartSlotArgument);
}

// ------------------------------------------------------------ texts

int ChartTextDefault(int n, char* out, int size) {
  // The text goes out through the buffer and the answer is 0 in every case. The chart's own text
  // comes first, then a backslash and the reference when the text is taken from a range, else an
  // empty string.
  if (size <= 0) return 0;
  out[0] = 0;
  // The slot is set even when there is no chart or the number is out of range, so it stays pending
  // after the call.
  P().slot = uint16_t(n);
  ChartSettings* c = CurrentChartRecord;
  if (c == nullptr || n < 0 || n >= kChartTextCount) return 0;
  if (const char* t = ChartTextGet(c, n)) {
    std::strncpy(out, t, size_t(size - 1));
    // strncpy writes no terminator when the text fills the space it is given.
    out[size - 1] = 0;
    return 0;
  }
  if (NameItemData* item = ChartRangeLookup(kGraphSlotText + n)) {
    // A reference that holds no range shows as nothing.
    if ((item->kind & kRefKindMask) == kRefInvalid) return 0;
    out[0] = '\\';
    // With a buffer of one byte there is no room for a reference, and the backslash just written
    // is taken away again, as it is when the reference cannot be put into text.
    if (size < 2 || ChartSlotReferenceText(item, out + 1, size - 1) != 0) out[0] = 0;
  }
  return 0;
}

// ------------------------------------------------------------ picture files

int ChartPictureFormatStep() {
  const int c = C();
  // Choices 0 and 1 set the export switch. Any other choice sets the format and its extension
  // together: 3 gives format 0 with the first extension, the rest give format 1 with the second.
  if (c < 2) {
    if (int r = UndoSaveFar(&g_pictureExport, sizeof g_pictureExport); r != 0 && r != msg::kUndoOff) return r;
    g_pictureExport = c != 0 ? 1 : 0;
    return 0;
  }
  // Both fields are saved before either is changed, so a failed save leaves the format and the
  // extension matching. Undo being switched off does not count as a failure.
  for (void* field : {static_cast<void*>(&g_pictureFormat), static_cast<void*>(g_pictureExt)}) {
    const uint16_t n = field == &g_pictureFormat ? sizeof g_pictureFormat : sizeof g_pictureExt;
    if (int r = UndoSaveFar(field, n); r != 0 && r != msg::kUndoOff) return r;
  }
  g_pictureFormat = c == 3 ? 0 : 1;
  char text[32] = {};
  MessageText(c == 3 ? kTextPictureExtFirst : kTextPictureExtSecond, text, sizeof text);
  std::strncpy(g_pictureExt, text, kExtensionMax);
  g_pictureExt[kExtensionMax] = 0;
  return 0;
}

const char* ChartPictureExtension() { return g_pictureExt; }
uint16_t ChartPictureExportSwitch() { return g_pictureExport; }
uint16_t ChartPictureFormat() { return g_pictureFormat; }
uint16_t& ChartPictureModeWord() { return g_pictureMode; }

// Answers 0 when the file can be created, and kPictureFileExists when it is there but not open in
// the program. That answer is not a plain failure: HsChartPictureCheckNamed treats it apart from
// the others.
int ChartPictureFileCheck(const char* name, const char* extension) {
  if (name == nullptr || name[0] == 0) return kMsgChartNotRef;
  PathObj path;
  PathClear(&path);
  if (int r = PathSetParts(&path, name, WorkingDirText(), extension)) return r;
  if (PathExists(&path) == 0) {
    PathObj probe;
    PathCopy(&probe, &path);
    int16_t id = -1;
    return FileFindByPath(&probe, &id) ? kMsgPictureIsOpenFile : kPictureFileExists;
  }
  // The check only proves that the file can be made: the file it made goes
  // again, so that a later failure leaves no empty file behind.
  FileHandleRec handle;
  FileHandleSetClosed(&handle);
  // Creation is exclusive, so a file that appears after the test above makes this step fail
  // instead of being overwritten.
  if (int e = FileCreateExclusive(&path, &handle)) return OsErrorToMessage(uint16_t(e));
  // The handle is closed before the deletion, because some systems refuse to delete a file that is
  // held open.
  FileHandleCloseAny(&handle);
  if (int e = FileDelete(&path)) return OsErrorToMessage(uint16_t(e));
  return 0;
}

int HsChartPictureCheck(const char* name) { return ChartPictureFileCheck(name, g_pictureExt); }

int HsChartPictureCheckNamed(const char* name) {
  char ext[32] = {};
  MessageText(g_pictureMode == 1 ? kTextPictureExtFirst : kTextPictureExtSecond, ext, sizeof ext);
  const int r = ChartPictureFileCheck(name, ext);
  // An existing file keeps the mode, so that the caller can still go on with the same picture
  // type; any other failure resets it.
  if (r != 0 && r != kPictureFileExists) g_pictureMode = 0;
  return r;
}

// ------------------------------------------------------------ host services

namespace {
// Makes a host service with one argument out of a step that reads the pending choice. Being a
// template over the step, it gives the table below a separate plain function for each one.
template <int (*Step)()>
int Choice(uint16_t c) {
  return WithChoice(c, Step);
}
template <int N>
int TextDefaultOf(char* out) {
  // The host passes only an address, so its buffer must hold kChartTextDefaultBuffer bytes.
  return ChartTextDefault(N, out, kChartTextDefaultBuffer);
}
int TextDefaultOfChoice(char* out) { return ChartTextDefault(C(), out, kChartTextDefaultBuffer); }
int TextDefaultOfAxis(char* out) { return ChartTextDefault(G() + 6, out, kChartTextDefaultBuffer); }
}  // namespace

void ChartGraphRegister() {
  // Services 775 and 794 share one function. The text numbers of 1060 to 1066 do not follow the
  // service numbers: 1060 is text 12, while 1062 is text 9.
  static const HostServiceRow services[] = {
      {282, HostService<&Choice<ChartTypeChoiceSet>>},
      {283, HostService<&Choice<ChartSetByte62>>},
      {284, HostService<&Choice<ChartSetByte65>>},
      {285, HostService<&Choice<ChartSetByte64>>},
      {286, HostService<&Choice<ChartSetByte26>>},
      {287, HostService<&Choice<ChartGridChoiceSet>>},
      {288, HostService<&Choice<ChartGridAxisChoiceSet>>},
      {289, HostService<&Choice<ChartAxisScaleModeSet>>},
      {290, HostService<&Choice<ChartAxisChoice34Set>>},
      {291, HostService<&Choice<ChartAxisSwitch37Set>>},
      {292, HostService<&Choice<ChartAxisSwitch31Set>>},
      {293, HostService<&Choice<ChartAxisSwitch40Set>>},
      {294, HostService<&Choice<ChartTextColourSet>>},
      {295, HostService<&Choice<ChartTextFaceSet>>},
      {296, HostService<&Choice<ChartTextSizeSet>>},
      {298, HostService<&Choice<ChartSelectSeriesColour>>},
      {303, HostService<&Choice<ChartSelectAxis>>},
      {304, HostService<&Choice<ChartSelectAxisLimit>>},
      {305, HostService<&Choice<ChartSelectAxisOrWord>>},
      {306, HostService<&Choice<ChartSelectSeries>>},
      {307, HostService<&Choice<ChartSelectValue12>>},
      {308, HostService<&Choice<ChartSelectRangeSlot>>},
      {309, HostService<&Choice<ChartSelectSeriesHatch>>},
      {310, HostService<&Choice<ChartSelectText6>>},
      {311, HostService<&Choice<ChartSelectWord>>},
      {312, HostService<&Choice<ChartSetAssignMode>>},
      {775, HostService<&HsChartSlotArgument>},
      {776, HostService<&HsChartLabelSlot>},
      {789, HostService<&HsChartLegendGroupArgument>},
      {790, HostService<&HsChartColourRangeArgument>},
      {791, HostService<&HsChartDataGroupArgument>},
      {794, HostService<&HsChartSlotArgument>},
      {1056, HostService<&HsChartPictureCheckNamed>},
      {1060, HostService<&TextDefaultOf<12>>},
      {1061, HostService<&TextDefaultOf<13>>},
      {1062, HostService<&TextDefaultOf<9>>},
      {1063, HostService<&TextDefaultOf<10>>},
      {1064, HostService<&TextDefaultOf<11>>},
      {1065, HostService<&TextDefaultOf<14>>},
      {1066, HostService<&TextDefaultOf<15>>},
      {1069, HostService<&TextDefaultOfChoice>},
      {1070, HostService<&TextDefaultOfAxis>},
      {1078, HostService<&HsChartPictureCheck>},
  };
  HostServicesRegister(services);
}

// Returns the module's own state to its starting values without recording anything for Undo. The
// pending registers are not touched.
void ChartGraphForget() {
  g_assignMode = 0;
  g_pictureExport = 0;
  g_pictureFormat = 0;
  g_pictureExt[0] = 0;
  g_pictureMode = 0;
}
