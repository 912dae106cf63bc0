// The tests' small compiler: numbers, cell names such as B7, + - * /, unary
// minus and parentheses, written in the compiled code's own element layout,
// so that the formula layer's evaluator and the tests' stand-in both run it.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "calc_fixture.h"
#include "celltypes.h"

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

