// The menu choices of the session, class menu texts and the clipboard
// availability tests.
#include "tls.h"

#include <cstring>

namespace {

// Menu texts are at most 63 characters.
constexpr size_t kMenuTextMax = 63;

uint16_t AnyAccepts(OBTKSESSION session, int kind) {
  return ObtkGuard<uint16_t>(session, 0, [&]() -> uint16_t {
    for (ObtkClassOrFilter* e = ObtkNextEntry(session, nullptr); e != nullptr; e = ObtkNextEntry(session, e))
      if (e->Kind() == kObtkKindClass && e->Accepts(kind, nullptr, nullptr)) return 1;
    return 0;
  });
}

}  // namespace

uint16_t OBTKENUMMENUCHOICES(OBTKSESSION session, OBTKCLASS* cursor) {
  return ObtkGuard<uint16_t>(session, 0, [&]() -> uint16_t {
    if (cursor == nullptr) ObtkFail(session, kObtkErrGeneral);
    std::vector<std::string> names = ObtkSplit(session->menuChoices);
    size_t start = 0;
    if (*cursor != nullptr) {
      start = names.size();
      for (size_t k = 0; k < names.size(); ++k)
        if (ObtkSameName(names[k], (*cursor)->name)) {
          start = k + 1;
          break;
        }
    }
    for (size_t k = start; k < names.size(); ++k)
      if (ObtkClassOrFilter* e = ObtkFindByName(session, names[k])) {
        *cursor = e;
        return 1;
      }
    *cursor = nullptr;
    return 0;
  });
}

uint16_t OBTKCLASSMENUTEXT(OBTKCLASS entry, char* buffer) {
  return ObtkGuard<uint16_t>(entry != nullptr ? entry->session : nullptr, 0, [&]() -> uint16_t {
    if (buffer == nullptr) ObtkFail(entry->session, kObtkErrGeneral);
    std::string text;
    if (entry->Kind() == kObtkKindClass && !static_cast<ObtkClass*>(entry)->IsOle1())
      text = static_cast<ObtkToolClass*>(entry)->menuText;
    size_t n = text.size() < kMenuTextMax ? text.size() : kMenuTextMax;
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return 1;
  });
}

uint16_t OBTKISCLIPAVAILABLE(OBTKSESSION session) { return AnyAccepts(session, kObtkCreateClipboard); }

uint16_t OBTKISLINKAVAILABLE(OBTKSESSION session) { return AnyAccepts(session, kObtkCreateLinkClipboard); }
