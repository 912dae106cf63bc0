// Menu-state tables from outside bytes: the first eight bytes are the four
// state words (general, context, extra, and items to put back), the rest is
// a table block loaded through the definition cache, bound to a bar of two
// pop-ups with items, separators and a sub-menu, and applied group by
// group; then every remembered item is put back.
#include <win/user.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "defblock.h"
#include "gim_internal.h"
#include "menus.h"
#include "menus_internal.h"
#include "wincontext.h"

namespace {
std::vector<uint8_t> g_table;
constexpr uint16_t kTableId = 2730;

bool Source(HINSTANCE, uint16_t id, const uint8_t** data, uint32_t* size) {
  if (id != kTableId || g_table.empty()) return false;
  *data = g_table.data();
  *size = static_cast<uint32_t>(g_table.size());
  return true;
}

uint16_t Word(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 8) return 0;
  g_table.assign(data + 8, data + size);
  DefinitionSourceSet(Source);
  FrameRecordInit(0, 0);
  const HMENU bar = CreateMenu();
  const HMENU a = CreatePopupMenu();
  const HMENU b = CreatePopupMenu();
  const HMENU sub = CreatePopupMenu();
  AppendMenu(sub, MF_STRING, 301, "deep");
  for (uint16_t id = 101; id <= 106; ++id) AppendMenu(a, MF_STRING, id, "item");
  AppendMenu(a, MF_SEPARATOR, 0, nullptr);
  AppendMenu(a, MF_POPUP, sub, "sub");
  AppendMenu(b, MF_STRING, 201, "one");
  AppendMenu(b, MF_SEPARATOR, 0, nullptr);
  AppendMenu(b, MF_STRING, 202, "two");
  AppendMenu(b, MF_SEPARATOR, 0, nullptr);
  AppendMenu(bar, MF_POPUP, a, "A");
  AppendMenu(bar, MF_POPUP, b, "B");
  uint8_t* table = nullptr;
  if (DefinitionBlockGet(0, kTableId, &table, nullptr) == 0) {
    MenuDescriptorsBind(table, bar, 0);
    MenuStates() = MenuStateWords{Word(data), Word(data + 2), Word(data + 4), 0};
    for (HMENU m : {bar, a, b, sub}) {
      const uint16_t group = StateGroupOf(table, m);
      MenuStateGeneralCompute(table, group, nullptr, 0);
      MenuStates().general = Word(data);
      MenuStates().freeze = 1;
      if (group != 0) MenuStateApply(table, group);
    }
    const uint16_t back = Word(data + 6);
    const uint16_t ids[] = {101, 102, 103, 104, 105, 106, 201, 202, 1, 2, 3, back};
    for (uint16_t id : ids) {
      MenuItemRestore(a, id, id & 1);
      MenuItemRestore(b, id, id & 1);
    }
  }
  MenusReset();
  DestroyMenu(bar);
  FrameRecordEnd();
  DefinitionCacheReset();
  DefinitionSourceSet(nullptr);
  return 0;
}
