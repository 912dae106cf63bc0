/*
 * Turns a flat array of filter nodes, linked by index, into the text of one SQL expression and a
 * list of parameters. FilterToSql starts a Walk at node 0; Node picks the work by node class, and
 * operators come back to Node for their operands. Text, parameters and error go straight into the
 * caller's objects as the walk proceeds, so after a failure they hold a partial result. Values
 * never enter the text: each becomes a "?" and a SqlBind made by ValueToBind, and both are
 * appended left to right so that their order agrees.
 */
#include "sqlfilter.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "sqltext.h"

namespace {

// Deeper filters than this are refused: SQLite's parser stops not far
// beyond this nesting of parentheses. Chains of AND or of OR are written
// flat and do not count.
constexpr int kMaxDepth = 32;
// The longest text constant or value taken.
constexpr uint16_t kMaxValueText = 32767;

struct Walk {
  const DriverValue* nodes;
  const std::function<bool(int16_t, std::string*)>* column;
  std::vector<uint8_t> seen;
  std::string* sql;
  std::vector<SqlBind>* binds;
  std::string* error;
  DriverResultCode code = kDrvBadRequest;

  // Returns false so that a caller can report and stop in one statement; each level above passes
  // the false on without touching the error again.
  bool Fail(const char* why, DriverResultCode c = kDrvBadRequest) {
    *error = why;
    code = c;
    return false;
  }

  bool Node(int index, int depth) {
    // The root has depth 0 and each operand one more than its operator, so depth 32 is still taken
    // and 33 is not.
    if (depth > kMaxDepth) return Fail("The filter is nested too deeply.");
    if (index < 0 || index >= kMaxFilterNodes) return Fail("A filter node refers to a node out of range.");
    if (seen[index]) return Fail("A filter node is reached twice (the filter has a cycle).");
    // Marked before the operands are visited, so a node that leads back to itself is caught on its
    // second visit. A constant shared by two operators is refused as well.
    seen[index] = 1;
    const DriverValue& n = nodes[index];
    switch (n.cls) {
      case kValueClassOperator: return Operator(n, depth);
      case kValueClassField: {
        std::string col;
        if (!(*column)(n.data.field, &col)) return Fail("A filter field refers to no field of the select.");
        *sql += col;
        return true;
      }
      case kValueClassValue: {
        SqlBind b;
        // ValueToBind writes the reason itself, and code keeps its initial kDrvBadRequest.
        if (!ValueToBind(n, &b, error)) return false;
        binds->push_back(std::move(b));
        *sql += '?';
        return true;
      }
      default: return Fail("A filter node has an unknown class.");
    }
  }

  bool Operand(const DriverValue& n, int place, int depth) {
    int16_t i = n.data.op.operand[place];
    if (i == kFilterNoOperand) return Fail("A filter operator lacks an operand.");
    return Node(i, depth + 1);
  }

  // The parentheses keep the grouping of the nodes whatever SQL's precedence; tail goes inside
  // them, after the second operand.
  bool Binary(const DriverValue& n, const char* op, int depth, const char* tail = "") {
    *sql += '(';
    if (!Operand(n, 0, depth)) return false;
    *sql += op;
    if (!Operand(n, 1, depth)) return false;
    *sql += tail;
    *sql += ')';
    return true;
  }

  // a AND (b AND c) as (a AND b AND c): long chains of criteria would
  // otherwise nest as deep as they are long.
  bool Chain(const DriverValue& n, int depth) {
    const int16_t code = n.data.op.code;
    const char* sep = code == kFilterAnd ? " AND " : " OR ";
    // A stack, so the right operand goes in first and the left one comes out first. For (a AND b)
    // AND c it holds c and the inner AND; the inner AND is replaced by b and a, and the output is
    // (a AND b AND c).
    std::vector<int16_t> pending{n.data.op.operand[1], n.data.op.operand[0]};
    *sql += '(';
    bool first = true;
    while (!pending.empty()) {
      int16_t i = pending.back();
      pending.pop_back();
      if (i == kFilterNoOperand) return Fail("A filter operator lacks an operand.");
      if (i < 0 || i >= kMaxFilterNodes) return Fail("A filter node refers to a node out of range.");
      const DriverValue& c = nodes[i];
      // Only the same operator is merged: an OR below an AND goes through Node and gets its own
      // parentheses.
      if (c.cls == kValueClassOperator && c.data.op.code == code) {
        if (seen[i]) return Fail("A filter node is reached twice (the filter has a cycle).");
        // Merged nodes bypass Node, so the mark is set here; without it a cycle of ANDs would loop
        // forever.
        seen[i] = 1;
        pending.push_back(c.data.op.operand[1]);
        pending.push_back(c.data.op.operand[0]);
        continue;
      }
      if (!first) *sql += sep;
      first = false;
      if (!Node(i, depth + 1)) return false;
    }
    *sql += ')';
    return true;
  }

  bool Operator(const DriverValue& n, int depth) {
    switch (n.data.op.code) {
      case kFilterAnd:
      case kFilterOr: return Chain(n, depth);
      case kFilterNot:
        *sql += "(NOT ";
        if (!Operand(n, 0, depth)) return false;
        *sql += ')';
        return true;
      case kFilterEq: return Binary(n, " = ", depth);
      case kFilterNe: return Binary(n, " <> ", depth);
      case kFilterLt: return Binary(n, " < ", depth);
      case kFilterGt: return Binary(n, " > ", depth);
      case kFilterLe: return Binary(n, " <= ", depth);
      case kFilterGe: return Binary(n, " >= ", depth);
      // ESCAPE lets a pattern hold a literal % or _ as \% or \_, since SQLite's LIKE has no escape
      // character by default.
      case kFilterLike: return Binary(n, " LIKE ", depth, " ESCAPE '\\'");
      default: return Fail("The filter uses an operation the driver does not offer.", kDrvUnsupported);
    }
  }
};

}  // namespace

std::string QuoteIdent(std::string_view ansiName) {
  std::string utf8 = AnsiToUtf8(ansiName);
  std::string out = "\"";
  // Going byte by byte is enough: in UTF-8 the bytes of a multibyte character are all 0x80 or
  // above and cannot equal a quote.
  for (char c : utf8) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

bool ValueToBind(const DriverValue& v, SqlBind* b, std::string* error) {
  if (v.cls != kValueClassValue) {
    *error = "A value has the wrong class.";
    return false;
  }
  // Tested before the data type, so a null binds as NULL whatever its type and its data is not
  // read.
  if (v.isNull) {
    b->kind = SqlBind::kNull;
    return true;
  }
  switch (v.dataType) {
    case kTypeLogical:
      b->kind = SqlBind::kInteger;
      b->integer = v.data.integer != 0 ? 1 : 0;
      return true;
    case kTypeDouble:
      // SQLite would turn a NaN into NULL without an error, so it is refused here.
      if (!std::isfinite(v.data.number)) {
        *error = "A number cannot be stored.";
        return false;
      }
      b->kind = SqlBind::kNumber;
      b->number = v.data.number;
      return true;
    case kTypeDate:
    case kTypeTime:
    case kTypeDateTime:
      // The three types share one conversion: the number decides the form of the text, not the
      // type.
      b->kind = SqlBind::kText;
      if (!DayToIso(v.data.number, &b->text)) {
        *error = "A date lies outside the years 1 to 9999.";
        return false;
      }
      return true;
    case kTypeText:
    case kTypeRawText: {
      const auto& t = v.data.t;
      // The two lengths must agree (5 goes with 6), which catches a value that was not filled in
      // properly. An empty text still needs a non-null pointer.
      if (t.text == nullptr || t.lengthPlus1 != static_cast<uint16_t>(t.length + 1) || t.length > kMaxValueText) {
        *error = "A text value is malformed.";
        return false;
      }
      std::string_view s(t.text, t.length);
      b->kind = SqlBind::kText;
      b->text = v.dataType == kTypeText ? AnsiToUtf8(s) : std::string(s);
      return true;
    }
    default:
      *error = "A value has a data type the driver does not know.";
      return false;
  }
}

bool FilterToSql(const DriverValue* nodes, const std::function<bool(int16_t, std::string*)>& column,
                 std::string* sql, std::vector<SqlBind>* binds, std::string* error, DriverResultCode* code) {
  // The initialisers follow the order of Walk's fields; seen has one entry for each index Node
  // accepts.
  Walk w{nodes, &column, std::vector<uint8_t>(kMaxFilterNodes, 0), sql, binds, error};
  if (w.Node(0, 0)) return true;
  *code = w.code;
  return false;
}
