// Cells as the tests type them and read them back: "" leaves a cell alone,
// ERR and NA are those values, "+..." or "@..." a formula, a number, else a
// label; read back, a label's text, a number, a formula's text, ERR, NA, or
// "" when empty.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "cellstore.h"
#include "cellwrite.h"
#include "valstack.h"

inline void CellPutTyped(CellAddr a, const std::string& v) {
  if (v.empty()) return;
  if (v == "ERR" || v == "NA") {
    v == "ERR" ? VsPushErr() : VsPushNa();
    ASSERT_EQ(CellPutStackNumber(a), 0);
  } else if (v[0] == '+' || v[0] == '@') {
    uint16_t pos = 0;
    ASSERT_EQ(CellPutFormulaText(a, v.c_str(), &pos), 0) << v;
  } else if ((v[0] >= '0' && v[0] <= '9') || v[0] == '-' || v[0] == '.') {
    long double n = std::stold(v);
    VsPushFloat10(&n);
    ASSERT_EQ(CellPutStackNumber(a), 0);
  } else {
    ASSERT_EQ(CellPutLabel(a, v.c_str(), '\''), 0);
  }
}

inline std::string CellTyped(CellAddr a) {
  switch (CellContentClass(a)) {
    case 0: return "";
    case 1: return CellLabelBody(a) + 1;
    case 3: {
      char text[600];
      return CellFormulaText(a, text, sizeof text) ? text : "?";
    }
    case 4: return "ERR";
    case 5: return "NA";
    default: {
      CellPushValueAt(a);
      long double v = 0;
      VsPopFloat10(&v);
      char text[40];
      std::snprintf(text, sizeof text, "%.10Lg", v);
      return text;
    }
  }
}
