// The crosstab: a database range summarised by two of its fields on a new
// sheet inserted after the current one. The distinct values of one field
// head the rows, those of another the columns, and each cell holds a
// summary of a third field over the records of its row and column. The
// builder does not compute the table: it fills the numbered macro
// templates in with the field names, the range and cells of the new sheet,
// and plays the four blocks of macro text it gets as macro input named
// "crosstab". Started by macro command 3864 and by the crosstab dialogs
// (622, 738, 739; commands 1707 to 1717).
#pragma once

#include <cstdint>

#include "celltypes.h"
#include "rangedesc.h"

struct DlgControl;
struct DlgCommandArgs;
struct MacroInputSource;

// The summary kinds.
enum CrosstabSummaryKind : uint16_t {
  kCrosstabSum = 0,
  kCrosstabAverage = 1,
  kCrosstabCount = 2,
  kCrosstabMinimum = 3,
  kCrosstabMaximum = 4,
};
constexpr uint16_t kCrosstabKinds = 5;

// The templates and texts.
constexpr uint16_t kTextCrosstabStart = 12800, kTextCrosstabCell = 12802, kTextCrosstabRowHeads = 12803,
                   kTextCrosstabColumnHeads = 12804, kTextCrosstabTranspose = 12805,
                   kTextCrosstabListErase = 12806, kTextCrosstabTableCorner = 12812,
                   kTextCrosstabTableRange = 12813, kTextCrosstabTable = 12814, kTextCrosstabRecalc = 12815,
                   kTextCrosstabOpening = 12817, kTextCrosstabClosing = 12818,
                   kTextCrosstabBodyName = 12838, kTextCrosstabBodyFormat = 12839,
                   kTextCrosstabMacroLine = 12845, kTextCrosstabTitleStyle = 12846,
                   kTextCrosstabBodyNameDrop = 12847, kTextCrosstabClear = 12853,
                   kTextCrosstabBlankHead = 12854, kTextCrosstabCriterion = 12855;
// Per kind: the formula, the title and the word of the recorded line.
extern const uint16_t kCrosstabFormulaText[kCrosstabKinds];
extern const uint16_t kCrosstabTitleText[kCrosstabKinds];
extern const uint16_t kCrosstabKindWord[kCrosstabKinds];

// The messages.
constexpr uint16_t kMsgCrosstabNoSheet = 9499, kMsgCrosstabSealed = 9361, kMsgCrosstabQuote = 9312,
                   kMsgCrosstabNameLong = 9333, kMsgCrosstabNoField = 9223, kMsgCrosstabNotRange = 9358,
                   kMsgCrosstabBadRange = 9531, kMsgCrosstabEmpty = 9359, kMsgCrosstabSmall = 9360,
                   kMsgCrosstabFormulaName = 11318, kMsgCrosstabSheets = 9397,
                   kMsgCrosstabFileChanged = 9224, kMsgCrosstabMissing = 9297,
                   kMsgCrosstabBadKind = 9298, kMsgCrosstabNoParse = 9323;

// The longest field name, and the sizes of the texts.
constexpr int kCrosstabNameMost = 46;
constexpr uint16_t kCrosstabNameBlock = 513, kCrosstabQuotedName = 1027, kCrosstabRangeText = 514,
                   kCrosstabCellText = 25, kCrosstabCriteriaText = 60;

struct CrosstabState {
  uint16_t rows;         // of the last range checked, field-name row included
  uint16_t columns;
  uint16_t pieceSize;    // one formatted template
  uint16_t blockSize[4];
  char* block[4];        // handed out as 1, 2, 3, 0; block 0 is also the work area
  char* quotedField1;
  char* quotedField2;
  char* rangeText;       // the range as the new sheet's macro addresses it
  char* quotedRange;
  char* quotedField3;
  uint16_t kind;
  char cellA1[kCrosstabCellText], cellA2[kCrosstabCellText], cellB1[kCrosstabCellText],
      cellB2[kCrosstabCellText], cellA3[kCrosstabCellText], cellA4[kCrosstabCellText],
      cellA5[kCrosstabCellText], cellB5[kCrosstabCellText];
  char criteriaRange[kCrosstabCriteriaText];
  // The dialog's.
  uint16_t dialogFile;
  char* dialogRange;
  char* dialogField1;
  char* dialogField2;
  char* dialogField3;
  uint16_t dialogKind;
  RangeDesc dialogRangeDesc;
  DlgControl* rangeControl;
  DlgControl* field2Control;
  DlgControl* field1Control;
  DlgControl* valueControl;
  char lastRange[kCrosstabNameBlock];
  uint16_t sourcePosition;
};

CrosstabState& Crosstab();
// CrosstabStartup: all fields zero, as at the program's start.
void CrosstabStartup();

// The macro command (3864): range, first field, second field, value field,
// summary kind (its number or its word, 12848 to 12852). 0 or a message.
int CrosstabCommand();
// CrosstabBuild: the names with their double quotes already doubled.
int CrosstabBuild(const char* range, const char* field1, const char* field2, const char* field3, uint16_t kind);
// CrosstabRangeCheck: a database range text; fills rows, columns and the
// ordered descriptor.
int CrosstabRangeCheck(const char* text, RangeDesc* out);
// CrosstabFieldCheck: a field name against the first row of the range.
int CrosstabFieldCheck(const char* name, uint16_t columns, CellAddr start);
// FieldNameCheck: a name the dialog picked: 9312, 9333 or 0.
int FieldNameCheck(const char* name);

// TextCopyDoublingQuotes: the text with every double quote written twice,
// cut to fit `size` bytes; the length written.
int TextCopyDoublingQuotes(char* out, const char* text, int size);
// CellTextBounded: a cell's entry text into `size` bytes ("" when empty).
void CellTextBounded(CellAddr a, char* out, int size);

// The macro input source of the build.
const char* CrosstabSourceNext(uint16_t advance);
uint16_t CrosstabSourceEnd(uint16_t code);
void CrosstabSourceName(const char** out);
extern const MacroInputSource kCrosstabSource;

// The dialog: control initialisation for dialogs 622, 738 and 739 (1 when
// handled) and its commands 1707 to 1717.
int CrosstabDialogControlInit(DlgControl* control);
int CrosstabDialogCommand(DlgCommandArgs* args, uint16_t id);
int CrosstabDialogRangeOk();
int CrosstabDialogField2();
int CrosstabDialogField1();
int CrosstabDialogValueField();
int CrosstabDialogKind(uint16_t id);
int CrosstabDialogCancel();
int CrosstabDialogFinish();
