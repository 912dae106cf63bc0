// The regression, matrix and data parse dialogs' commands: OK hands the
// typed ranges to the settings and runs the command; Reset clears the
// settings and the dialog's fields. A field left empty keeps the range
// already set.
#include <cstring>

#include "addinhost.h"
#include "attrstore.h"
#include "commands.h"
#include "dlgactions.h"
#include "dataparse.h"
#include "dlgmgr.h"
#include "error.h"
#include "matrixcmd.h"
#include "nodeargs.h"
#include "openfile.h"
#include "parsecontrols.h"
#include "rangedesc.h"
#include "regression.h"
#include "view.h"
#include "wincontext.h"

namespace {

constexpr uint16_t kSetValue = 2080;
constexpr int kTextBytes = 514;
constexpr int kAnswerShown = 1;

HWND Owner(const DlgCommandArgs* args) { return args->dialog != nullptr ? args->dialog->window : 0; }

bool Checked(const DlgCommandArgs* args, int n) {
  DlgControl* c = DlgArgControl(args, n);
  return c != nullptr && DlgSend(c, Owner(args), kDlgGetCheck, 0, 0, 0) != 0;
}

void Check(const DlgCommandArgs* args, int n) {
  if (DlgControl* c = DlgArgControl(args, n)) DlgSend(c, Owner(args), kDlgSetCheck, 0, 1, 0);
}

void FieldSet(const DlgCommandArgs* args, int n, char* text) {
  DlgValueBlock block = {nullptr, 0, text, static_cast<uint16_t>(std::strlen(text) + 1)};
  if (DlgControl* c = DlgArgControl(args, n))
    DlgSend(c, Owner(args), kSetValue, 0, 0, reinterpret_cast<LPARAM>(&block));
}

void FieldClear(const DlgCommandArgs* args, int n) {
  char empty[1] = "";
  FieldSet(args, n, empty);
}

// Field n's range becomes the node argument; an empty field leaves it.
int FieldStore(const DlgCommandArgs* args, int n, const char* node) {
  char text[kTextBytes] = "";
  if (DlgArgText(args, n, text, sizeof text) < 0) return kMsgRangeExpected;
  if (text[0] == '\0') return 0;
  RangeDesc range{};
  if (const int e = AddinTextToValue(text, CurrentSheet(), &range)) return e;
  return NodeArgStoreRange(node, range);
}

// A failure is shown and answers 1, so that the dialog stays.
int Answer(int e) {
  if (e == 0) return 0;
  ShowErrorWithText(static_cast<uint16_t>(e > 0 ? e : kMsgRangeExpected), nullptr, 0);
  return kAnswerShown;
}

// The regression dialog's controls: X, Y and output fields, then the two
// intercept buttons (computed, zero).
constexpr int kRegressionFields = 3, kRegressionZero = 4;

int RegressionApply(DlgCommandArgs* args) {
  for (int i = 0; i < kRegressionFields; ++i)
    if (const int e = FieldStore(args, i, kRegressionArgNames[i])) return e;
  const uint16_t intercept = Checked(args, kRegressionZero) ? kInterceptZero : kInterceptComputed;
  return RegressionSet(nullptr, nullptr, nullptr, intercept, true);
}

// The matrix dialog's controls: the multiply and invert buttons, then the
// A, B and output fields.
constexpr int kMatrixInvert = 1, kMatrixA = 2, kMatrixB = 3, kMatrixOut = 4;

int MatrixApply(DlgCommandArgs* args) {
  if (Checked(args, kMatrixInvert)) {
    if (const int e = FieldStore(args, kMatrixA, kMatrixArgNames[kMatrixInvA])) return e;
    if (const int e = FieldStore(args, kMatrixOut, kMatrixArgNames[kMatrixInvOut])) return e;
    return MatrixInvertSet(nullptr, nullptr, true);
  }
  if (const int e = FieldStore(args, kMatrixA, kMatrixArgNames[kMatrixMulA])) return e;
  if (const int e = FieldStore(args, kMatrixB, kMatrixArgNames[kMatrixMulB])) return e;
  if (const int e = FieldStore(args, kMatrixOut, kMatrixArgNames[kMatrixMulOut])) return e;
  return MatrixMultiplySet(nullptr, nullptr, nullptr, true);
}

}  // namespace

int RegressionDialogApply(DlgCommandArgs* args) { return args == nullptr ? 0 : Answer(RegressionApply(args)); }

int RegressionDialogReset(DlgCommandArgs* args) {
  if (args == nullptr) return 0;
  if (const int e = RegressionResetCommand()) return Answer(e);
  for (int i = 0; i < kRegressionFields; ++i) FieldClear(args, i);
  Check(args, kRegressionFields);
  return 0;
}

int MatrixDialogApply(DlgCommandArgs* args) { return args == nullptr ? 0 : Answer(MatrixApply(args)); }

int MatrixDialogReset(DlgCommandArgs* args) {
  if (args == nullptr) return 0;
  if (const int e = MatrixMultiplyReset()) return Answer(e);
  if (const int e = MatrixInvertReset()) return Answer(e);
  for (int i = kMatrixA; i <= kMatrixOut; ++i) FieldClear(args, i);
  Check(args, 0);
  return 0;
}

// The data parse dialog's OK (command 1620 hands its three texts here): the
// input and output ranges and the format line become the settings, then
// the parse runs.
int DialogTextsApply(const char* input, const char* output, const char* formatLine) {
  if (const int e = ParseRangesSet(input, output, formatLine)) return Answer(e);
  return Answer(DataParseCommand());
}

// The parse dialog's controls: the input, output and format-line fields.
constexpr int kParseFormatLine = 2;

int ParseDialogReset(DlgCommandArgs* args) {
  if (args == nullptr) return 0;
  if (const int e = DataParseReset()) return Answer(e);
  for (int i = 0; i <= kParseFormatLine; ++i) FieldClear(args, i);
  // The preview follows the emptied input.
  if (DlgControl* line = DlgArgControl(args, kParseFormatLine)) DlgSend(line, Owner(args), kParseRefresh, 0, 0, 0);
  return 0;
}
