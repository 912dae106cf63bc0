// Definition blocks and command tables from outside bytes: the input is cut
// into four blocks (frame record 409, context 401, command table 2401,
// dialog 2500) by its first bytes, loaded through the definition cache,
// made into a context, and walked: command-table lookups, a broadcast, the
// keyboard targets and the mnemonics of the dialog.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "defblock.h"
#include "dlgmgr.h"
#include "gim_internal.h"
#include "wincontext.h"

namespace {
std::vector<uint8_t> g_parts[4];
const uint16_t kIds[4] = {409, 401, 2401, 2500};
const uint16_t kKeys[] = {kKeyUp, kKeyDown, kKeyTab, kKeyShiftTab, kKeyEnter, kKeyAltF4, 'o', kKeyMnemonicAlt + 'C'};

bool Source(HINSTANCE, uint16_t id, const uint8_t** data, uint32_t* size) {
  for (int i = 0; i < 4; ++i)
    if (kIds[i] == id && !g_parts[i].empty()) {
      *data = g_parts[i].data();
      *size = static_cast<uint32_t>(g_parts[i].size());
      return true;
    }
  return false;
}

int32_t Quiet(DlgControl* c, HWND o, uint16_t m, uint16_t e, uint16_t w, LPARAM l) {
  return DlgDefaultProc(c, o, m, e, w, l);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 8) return 0;
  size_t at = 8;
  for (int i = 0; i < 4; ++i) {
    const size_t want = static_cast<size_t>(data[2 * i] | (data[2 * i + 1] << 8));
    const size_t n = want < size - at ? want : size - at;
    g_parts[i].assign(data + at, data + at + n);
    at += n;
  }
  DefinitionSourceSet(Source);
  for (int n = 0; n < kDlgClassCount; ++n) DlgClassProcSet(n, Quiet);
  uint8_t* app = nullptr;
  AppDefinitionLoad(0, 409, &app);
  FrameRecordInit(0, 0);
  WindowContext* c = ContextCreate(401, nullptr);
  uint8_t* table = nullptr;
  if (DefinitionBlockGet(0, 2401, &table, nullptr) == 0) {
    uint16_t word = 0;
    for (int id : {-1, 0, 1, 255, 256, 511, 4500, 32767, -32768}) CommandTableLookup(table, static_cast<int16_t>(id), &word);
  }
  uint8_t* dialog = nullptr;
  if (DefinitionBlockGet(0, 2500, &dialog, nullptr) == 0) {
    DlgControl* root = reinterpret_cast<DlgControl*>(DefinitionRoot(dialog));
    DlgHeader* h = DlgHeaderOf(root);
    int count = 0;
    DlgControl* top = DlgTopElements(h, &count);
    DlgBroadcast(top, count, 0, kDlgPrepare, 0, 0, 0);
    DlgControlById(h, 1);
    if (root != nullptr)
      for (uint16_t key : kKeys) DlgKeyTarget(root, key);
  }
  if (c != nullptr) ContextDestroy(c);
  FrameRecordEnd();
  DefinitionCacheReset();
  DefinitionSourceSet(nullptr);
  DialogManagerReset();
  return 0;
}
