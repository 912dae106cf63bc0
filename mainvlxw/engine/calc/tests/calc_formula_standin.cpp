// A small compiler and evaluator that stand in for the formula layer in the
// tests of recalculation, until that layer is in the tree: numbers, cell
// references, the four operators, unary minus and parentheses, in the
// compiled code's own element layout; and the result store of the cell
// writers.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "calc_deps.h"
#include "calc_fixture.h"
#include "cellstore.h"
#include "formula.h"
#include "valstack.h"

long g_testEvalCount = 0;
CellAddr g_evalHome = 0;

namespace {

struct Parser {
  const char* p;
  std::vector<uint8_t> out;
  bool ok = true;
  void Skip() {
    while (*p == ' ') ++p;
  }
  void Number(long double v) {
    out.push_back(0);
    uint8_t b[10];
    std::memcpy(b, &v, 10);
    out.insert(out.end(), b, b + 10);
  }
  void Ref(CellAddr a) {
    out.push_back(1);
    uint8_t b[4];
    std::memcpy(b, &a, 4);
    out.insert(out.end(), b, b + 4);
  }
  void Primary() {
    Skip();
    if (*p == '(') {
      ++p;
      Expr();
      Skip();
      if (*p == ')') ++p; else ok = false;
      out.push_back(4);
    } else if (*p == '-') {
      ++p;
      Primary();
      out.push_back(14);
    } else if (*p >= '0' && *p <= '9') {
      char* end;
      const long double v = std::strtold(p, &end);
      p = end;
      Number(v);
    } else if (*p >= 'A' && *p <= 'Z') {
      const char* s = p;
      while ((*p >= 'A' && *p <= 'Z') || (*p >= '0' && *p <= '9')) ++p;
      Ref(Cell(std::string(s, p).c_str()));
    } else {
      ok = false;
    }
  }
  void Term() {
    Primary();
    for (;;) {
      Skip();
      if (*p != '*' && *p != '/') return;
      const char op = *p++;
      Primary();
      out.push_back(op == '*' ? 17 : 18);
    }
  }
  void Expr() {
    Term();
    for (;;) {
      Skip();
      if (*p != '+' && *p != '-') return;
      const char op = *p++;
      Term();
      out.push_back(op == '+' ? 15 : 16);
    }
  }
};

long double Pop() {
  long double v = 0;
  if (VsPopFloat10(&v) != 1) v = NAN;
  return v;
}

}  // namespace

int CompileExpr(const std::string& expr, uint8_t* code) {
  Parser ps{expr.c_str(), {}};
  ps.Expr();
  ps.Skip();
  if (!ps.ok || *ps.p) return -1;
  ps.out.push_back(3);
  std::memcpy(code, ps.out.data(), ps.out.size());
  return int(ps.out.size());
}

uint16_t CodeElementSize(const uint8_t* p) {
  switch (p[0]) {
    case 0:
    case 11:
      return 11;
    case 1:
    case 2:
    case 7:
    case 8:
    case 9:
    case 10:
    case 12:
      return 5;
    case 5:
    case 13:
      return 3;
    case 6:
      return uint16_t(2 + std::strlen(reinterpret_cast<const char*>(p + 1)));
    default:
      return 1;
  }
}
const uint8_t* CodeElementLength(const uint8_t* p) { return p + CodeElementSize(p); }
const uint8_t* CodeOperandNext(const uint8_t* p, uint8_t* code) {
  while (*p != 1 && *p != 2 && *p != 3 && *p != 12) p = CodeElementLength(p);
  *code = *p;
  return p;
}
void* CodeRecord(const uint8_t* element) {
  void* r;
  std::memcpy(&r, element + 1, sizeof r);
  return r;
}

void FormulaEval(const uint8_t* code) {
  ++g_testEvalCount;
  for (const uint8_t* p = code; *p != 3; p = CodeElementLength(p)) {
    long double a, b, v;
    switch (*p) {
      case 0:
        std::memcpy(&v, p + 1, 10);
        VsPushFloat10(&v);
        break;
      case 1: {
        CellAddr c;
        std::memcpy(&c, p + 1, 4);
        CellPushValueAt(c & ~CellAddr(0xE000));
        v = Pop();
        if (std::isnan(static_cast<double>(v))) v = 0;
        VsPushFloat10(&v);
        break;
      }
      case 14:
        v = -Pop();
        VsPushFloat10(&v);
        break;
      case 15:
      case 16:
      case 17:
      case 18:
        b = Pop();
        a = Pop();
        v = *p == 15 ? a + b : *p == 16 ? a - b : *p == 17 ? a * b : a / b;
        VsPushFloat10(&v);
        break;
      default:
        break;
    }
  }
}

int FormulaResultStore(FormulaCellHeader* h) {
  const uint8_t t = VsTopType();
  if (t & (kVsErr | kVsNa)) {
    VsDropOne();
    const uint8_t kind = (t & kVsErr) ? kResultKindErr : kResultKindNa;
    const bool changed = !FormulaResultIsSpecial(h->result) || FormulaResultKind(h->result) != kind;
    FormulaResultSetSpecial(h->result, kind);
    return changed;
  }
  long double v = 0;
  VsPopFloat10(&v);
  const bool changed = std::memcmp(h->result.bytes, &v, 10) != 0;
  std::memcpy(h->result.bytes, &v, 10);
  h->result.text = nullptr;
  return changed;
}
