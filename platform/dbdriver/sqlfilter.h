// Filter nodes and values from the caller, turned into SQL: identifiers
// quoted, every value a bound parameter.
#pragma once

#include <dbdriver.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct SqlBind {
  enum Kind : uint8_t { kNull, kNumber, kInteger, kText, kBlob } kind = kNull;
  double number = 0;
  int64_t integer = 0;
  std::string text;   // UTF-8 for kText, bytes for kBlob
};

// QuoteIdent: the name as an SQLite identifier ("a""b"); the name is taken
// in the Windows character set.
std::string QuoteIdent(std::string_view ansiName);

// ValueToBind: a DriverValue of class 3 as a parameter; false with a reason
// for a value the driver cannot take.
bool ValueToBind(const DriverValue& value, SqlBind* bind, std::string* error);

// FilterToSql: the expression of the filter whose root is node 0. `column`
// gives the SQL of a field node's field entry (false: the entry is not
// usable). Operand indices must lie below kMaxFilterNodes and every node
// may be reached once. On failure `code` is kDrvUnsupported for an
// operation the driver does not offer, else kDrvBadRequest.
bool FilterToSql(const DriverValue* nodes, const std::function<bool(int16_t, std::string*)>& column,
                 std::string* sql, std::vector<SqlBind>* binds, std::string* error, DriverResultCode* code);
