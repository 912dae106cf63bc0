// The status of the database query commands that the query-status
// @functions read: the last driver error's number and text, and the count
// of records the last query affected (the query context's count, -1 while
// none is known).
#include <cstdlib>
#include <cstring>

#include "query.h"

namespace {
int32_t g_errorNumber = 0;
char* g_errorText = nullptr;
}  // namespace

void QueryErrorNumberSet(int32_t number) { g_errorNumber = number; }
int32_t QueryErrorNumberGet() { return g_errorNumber; }

void QueryErrorTextSet(const char* text) {
  std::free(g_errorText);
  g_errorText = nullptr;
  if (!text) return;
  size_t n = std::strlen(text);
  g_errorText = static_cast<char*>(std::malloc(n + 1));
  if (g_errorText) std::memcpy(g_errorText, text, n + 1);
}
const char* QueryErrorTextGet() { return g_errorText; }

void QueryAffectedCountSet(int32_t count) { g_query.recordsCounted = count; }
int32_t QueryAffectedCountGet() { return g_query.recordsCounted; }

void QueryStatusClear() {
  QueryErrorNumberSet(0);
  QueryErrorTextSet(nullptr);
  QueryAffectedCountSet(0);
}
