// Stand-ins for engine services the save needs that the engine does not
// offer yet: the result class of a formula cell, alias texts, sheet names
// and the sort-key list.
#include <cstring>

#include "argref.h"
#include "cellstore.h"
#include "cellwrite.h"
#include "celladdr.h"
#include "chain.h"
#include "filerec_neighbours.h"
#include "standin.h"
#include "mbcs.h"
#include "namedict.h"
#include "nameitem.h"

VLX_STANDIN(engine) int FormulaCellResult(CellSlot slot, const char** text) {
  if (text) *text = nullptr;
  if (CellSlotType(slot) != kCellFormula) return 0;
  return FormulaResultKind(static_cast<const FormulaCellHeader*>(CellSlotBody(slot)), text);
}

VLX_STANDIN(engine) int AliasTextGet(const void* item, char* buffer, int size) {
  buffer[0] = 0;
  const auto* data = static_cast<const NameItemData*>(item);
  if (!data || !data->record || size < 1) return 0;
  const void* target = data->record->target;
  if (!target) return 0;
  uint8_t kind = ValueTag(target);
  if (kind != kRefDesc && kind != kRefRange && kind != kRefIndirect) {
    const char* name = NameItemText(target);
    if (!name) return 0;
    size_t n = std::strlen(name);
    if (n >= size_t(size)) n = size_t(size) - 1;
    std::memcpy(buffer, name, n);
    buffer[n] = 0;
    return int(n);
  }
  char* cursor = buffer;
  if (RefOperandToText(target, 0, &cursor, buffer + size, 0) != 0) {
    buffer[0] = 0;
    return 0;
  }
  return int(cursor - buffer);
}
