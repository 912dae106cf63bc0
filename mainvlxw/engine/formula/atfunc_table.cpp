// The @function table, the extended dispatcher and the shared exits of the
// bodies.
#include "atfunc.h"
#include "atfunc_lib1.h"

#include "arith.h"
#include "fcode.h"
#include "valstack.h"

uint16_t AtFnArgBase = 0;

void AtFnUnusedNa(int n) {
  VsDropMany(n);
  VsPushNa();
}

void AtFnUnusedErr(int n) {
  VsDropMany(n);
  VsPushErr();
}

void AtFnIfEntry(int n) {
  if (n != 3) {
    AtFnUnusedErr(n);
    return;
  }
  // condition, true, false: bring the condition to the top and test it.
  VsSwapNth(2);  // false, true, condition
  if (!ArgTestNumber1()) {
    // The test left ERR or NA in the condition's place: that is the value.
    VsSwapNth(2);
    VsDropTwo();
    return;
  }
  bool chooseTrue = !VsTopIsZero();
  VsDropOne();        // false, true
  if (chooseTrue) {
    VsSwap();
  }
  VsDropOne();
}

void AtFnPushConst(const long double* c) { VsPushFloat10(c); }

void AtFnFail() {
  int k = VsDepth() - int(AtFnArgBase);
  if (k < 0) k = 0;
  // With no argument left the top entry, ERR or not, belongs to the caller.
  if (k == 1) {
    uint8_t t = VsTopType();
    if (t == kVsErr || t == kVsNa) return;
  }
  VsDropMany(k);
  VsPushErr();
}

void AtFnExtendedDispatch(int n) {
  if (n < 1 || n > VsDepth()) {
    AtFnUnusedErr(n < 0 ? 0 : (n > VsDepth() ? VsDepth() : n));
    return;
  }
  int c = VsPopShort();
  int rest = n - 1;
  int d = c - 166;
  if (d <= 0 || d > 126) {
    AtFnUnusedNa(rest);
    return;
  }
  if (c != 281) {
    bool na = false;
    for (int i = rest - 1; i >= 0; --i) {  // deepest first
      uint8_t t = uint8_t(VsEntry(i).type & ~kVsFromCell);
      if (t == kVsErr) {
        VsDropManyPushErr(rest);
        return;
      }
      if (t == kVsNa) na = true;
    }
    if (na) {
      AtFnUnusedNa(rest);
      return;
    }
  }
  AtFnArgBase = uint16_t(VsDepth() - rest);
  AtFunctionTable[c - 167](rest);
}

void AtFnCallByteCode(unsigned code, int n) {
  if (code < 31 || code > 214) {
    AtFnUnusedErr(n);
    return;
  }
  // Byte codes always use entry code + 95, also 167 to 214.
  AtFunctionTable[code + 95](n);
}

namespace {

struct Binding {
  AtFunctionCode code;
  AtFnBody body;
};

// Bodies of this library's families. Codes not listed answer NA until their
// family's bodies are bound here.
const Binding kBindings[] = {
    {33, ABS},   {34, INT},    {35, SQRT},  {36, LOG},   {37, LN},    {38, AtFnPi}, {39, SIN},   {40, COS},
    {41, TAN},   {42, ATAN2},  {43, ATAN},  {44, ASIN},  {45, ACOS},  {46, EXP},    {47, MOD},   {53, RAND},
    {59, AtFnIfEntry},          {63, ROUND}, {114, AtFnUnusedErr},     {122, AtFnUnusedErr},
    {165, AtFnUnusedNa},        {166, AtFnExtendedDispatch},
    {170, AtFnSinh}, {171, AtFnAsinh}, {172, AtFnRoundUp}, {173, AtFnRoundDown}, {174, AtFnRoundToMultiple},
    {180, AtFnCosh}, {181, AtFnTanh}, {182, AtFnSech}, {183, AtFnCoth}, {184, AtFnAcosh}, {185, AtFnAtanh},
    {186, AtFnAsech}, {187, AtFnAcsch}, {188, AtFnAcoth}, {205, AtFnErfSlope}, {206, AtFnExpNegSquare},
    {220, AtFnSqrtPiTimes}, {234, AtFnArcCotangent}, {235, AtFnArcCosecant}, {236, AtFnArcSecant},
    {237, AtFnCotangent}, {238, AtFnCosecant}, {239, AtFnCsch}, {242, AtFnDegToRad}, {248, AtFnRadToDeg},
    {249, AtFnSecant}, {250, AtFnSign}, {252, AtFnTrunc}, {257, AtFnEven}, {259, AtFnOdd},
    {260, AtFnQuotient}, {292, AtFnModFloor},
};

struct TableInit {
  TableInit() {
    for (auto& e : AtFunctionTable) e = AtFnUnusedNa;
    for (const Binding& b : kBindings) AtFunctionTable[AtFunctionEntry(b.code)] = b.body;
    // The other families bind their own bodies when they are linked.
    AtFnBindLibrary1(AtFunctionTable);
  }
};

}  // namespace

AtFnBody AtFunctionTable[kAtFunctionTableSize];
static TableInit g_tableInit;
