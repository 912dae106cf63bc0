// Action triggers of the command dialogs: the step that OK (or another
// button) makes current. Its action records either hand the dialog's
// controls to a command of the context, or read them through a macro-text
// template into the macro command the dialog stands for, which the context
// then plays. The record trigger only writes the templates' text into the
// Transcript.
#include <array>
#include <cstring>

#include "command.h"
#include "commands.h"
#include "defblock.h"
#include "dlgactions.h"
#include "dlgitems.h"
#include "dlgmgr.h"
#include "error.h"
#include "recorder.h"
#include "view.h"
#include "viewkeys.h"
#include "wincontext.h"

namespace {

constexpr uint16_t kIndicatorBusy = 128;
constexpr int kControlsMost = kCommandEntryMax;
constexpr int32_t kErrDamaged = -1;

struct TriggerFields {
  // The four words come from the trigger's bytes 4 to 11. success and failure name elements for
  // DlgElementAt, count is the number of action records, and records is their offset from the
  // start of the definition block.
  uint16_t success = 0, failure = 0, count = 0, records = 0;
};

uint16_t Word(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }

TriggerFields FieldsOf(const DlgControl* trigger) {
  const auto* raw = reinterpret_cast<const uint8_t*>(trigger);
  return TriggerFields{Word(raw + 4), Word(raw + 6), Word(raw + 8), Word(raw + 10)};
}

// The trigger's action records, checked against its block; null when a
// record would reach past it.
DialogActionRecord* RecordsOf(DlgControl* trigger, const TriggerFields& f) {
  uint16_t size = 0;
  uint8_t* base = DefinitionBlockOf(trigger, &size);
  if (base == nullptr || f.count == 0) return nullptr;
  // The sum is made in more than 16 bits, so a large offset and count cannot wrap round to a small
  // number and pass the test. A zero count has already given null, which makes a firing trigger
  // report an error.
  if (uint32_t(f.records) + uint32_t(f.count) * sizeof(DialogActionRecord) > size) return nullptr;
  return reinterpret_cast<DialogActionRecord*>(base + f.records);
}

// The controls of one action, null-ended; false for a damaged list.
bool ControlsOf(DlgControl* trigger, const DialogActionRecord& r, std::array<DlgControl*, kControlsMost + 1>* out) {
  // Clearing all slots first gives the list its end: there is one slot more than the largest count
  // allowed, so a null follows the last control.
  out->fill(nullptr);
  const uint8_t count = r.count;
  if (count == 0) return true;
  if (count > kControlsMost) return false;
  uint16_t size = 0;
  uint8_t* base = DefinitionBlockOf(trigger, &size);
  const uint16_t at = r.controls;
  if (base == nullptr || uint32_t(at) + 2u * count > size) return false;
  for (uint8_t i = 0; i < count; ++i) {
    (*out)[i] = DlgElementAt(trigger, Word(base + at + 2 * i));
    // A null in the middle would look like the end of the list, so one bad entry refuses the whole
    // action.
    if ((*out)[i] == nullptr) return false;
  }
  return true;
}

// Gives a pointer into the definition block itself, so callers must not free it. Null means offset
// 0 (no template), an offset outside the block, or a text without its closing NUL.
const char* TemplateOf(DlgControl* trigger, const DialogActionRecord& r) {
  if (r.macroTemplate == 0) return nullptr;
  uint16_t size = 0;
  uint8_t* base = DefinitionBlockOf(trigger, &size);
  if (base == nullptr || r.macroTemplate >= size) return nullptr;
  // The text must end inside the block.
  if (std::memchr(base + r.macroTemplate, 0, size - r.macroTemplate) == nullptr) return nullptr;
  return reinterpret_cast<const char*>(base + r.macroTemplate);
}

bool IsTemplate(uint16_t id) { return id == kActionTemplateAlways || id == kActionTemplateChanged; }

WindowContext* ContextOf(DlgHeader* dialog) { return static_cast<WindowContext*>(FarRefNear(dialog->context)); }

int32_t ContextCall(DlgHeader* dialog, uint16_t message, uint32_t p1, LPARAM p2) {
  WindowContext* context = ContextOf(dialog);
  if (context == nullptr || context->procedure == nullptr) return kErrDamaged;
  return ObjectProcCall(context, ContextOwnerWindow(context), message, p1, p2);
}

// One template's text appended to the trigger's buffer of NUL-separated
// lines (two NULs after the last); 1 text, 0 none, or a negative error.
int16_t Expand(const char* macroTemplate, int16_t mode, DlgControl* const* controls, char** out, uint16_t* length,
               uint16_t* capacity) {
  char* text = nullptr;
  uint16_t used = 0, room = 0;
  const int16_t r = CommandTemplateExpand(macroTemplate, mode, controls, &text, &used, &room);
  if (r <= 0 || text == nullptr) return r;
  // Counted in 32 bits so that two long texts cannot wrap the 16-bit length. With length 0 and
  // used 5, need is 7: the zeros go to indexes 5 and 6 and length becomes 5, so the next text
  // starts over the first zero unless the caller steps past it.
  const uint32_t need = uint32_t(*length) + used + 2;
  if (need > 0xFFF0) {
    DlgBlockFree(text);
    SetError(kErrDamaged);
    return kErrDamaged;
  }
  if (*out == nullptr || need > *capacity) {
    void* grown = *out == nullptr ? DlgBlockAlloc(uint16_t(need)) : DlgBlockResize(*out, uint16_t(need));
    if (grown == nullptr) {
      DlgBlockFree(text);
      SetError(kErrDamaged);
      return kErrDamaged;
    }
    *out = static_cast<char*>(grown);
    *capacity = uint16_t(need);
  }
  std::memcpy(*out + *length, text, used);
  *length = uint16_t(*length + used);
  (*out)[*length] = 0;
  (*out)[*length + 1] = 0;
  DlgBlockFree(text);
  return 1;
}

void ChangedMarksClear(DlgControl* trigger, DialogActionRecord* records, uint16_t count) {
  std::array<DlgControl*, kControlsMost + 1> controls{};
  for (uint16_t i = 0; i < count; ++i) {
    // A damaged list is passed over. The bit cleared below is the one CheckSet sets when a check
    // box is set outside automatic filling.
    if (!ControlsOf(trigger, records[i], &controls)) continue;
    for (DlgControl* c : controls)
      if (c != nullptr) c->flags = uint16_t(c->flags & ~kDlgFlagFreeData);   // the changed mark
  }
}

void GoOn(DlgHeader* dialog, const TriggerFields& f, bool done) {
  WindowContext* context = ContextOf(dialog);
  // After a failure without a failure element the target is the element that has the focus, so the
  // dialog stays where it is.
  const uint16_t next = done ? f.success : (f.failure != 0 ? f.failure : dialog->focused);
  DlgControl* to = DlgElementAt(dialog, next);
  if (to != nullptr && context != nullptr) DlgSetCurrent(context, to);
}

// A command's answer: 0 done, 1 and 2 the yes-no answers; a refusal is
// shown and the dialog stays.
bool CommandDone(int32_t r) {
  // An answer of 3 or more is taken as a message number, a negative one as an error code; -500
  // goes to ReportError without a new code being set.
  if (r == 0 || r == 1 || r == 2) return true;
  if (r < 0) {
    if (r != -500) SetError(int16_t(r));
  } else {
    SetErrorMessage(uint16_t(r), nullptr);
  }
  ReportError();
  return false;
}

}  // namespace

void DialogActionRefresh(DlgHeader* dialog, DlgControl* trigger) {
  if (dialog == nullptr || trigger == nullptr) return;
  const TriggerFields f = FieldsOf(trigger);
  DialogActionRecord* records = RecordsOf(trigger, f);
  if (records == nullptr) return;
  uint16_t size = 0;
  uint8_t* base = DefinitionBlockOf(trigger, &size);
  for (uint16_t i = 0; i < f.count; ++i) {
    DialogActionRecord& r = records[i];
    if ((r.flags & kActionDone) == 0) continue;
    // The mark is taken off before the list is looked at, so a later refresh passes over this
    // action until it has run again.
    r.flags = uint8_t(r.flags & ~kActionDone);
    const uint16_t at = r.refresh;
    if (at == 0 || uint32_t(at) + 2 > size) continue;
    const uint16_t n = Word(base + at);
    // The list is a count word followed by control ids. For a list at 40, id 1 lies at 44 and 45,
    // so it is read when the block has at least 46 bytes; a longer count is cut off there.
    for (uint16_t k = 0; k < n && uint32_t(at) + 4 + 2u * k <= size; ++k)
      if (DlgControl* c = DlgControlById(dialog, Word(base + at + 2 + 2 * k))) DlgControlIndexCall(c);
  }
}

int32_t DialogActionTrigger(DlgControl* trigger, DlgHeader* dialog, uint16_t message) {
  if (trigger == nullptr || dialog == nullptr) return 0;
  const TriggerFields f = FieldsOf(trigger);
  DialogActionRecord* records = RecordsOf(trigger, f);
  if (message == kTriggerRefresh) {
    DialogActionRefresh(dialog, trigger);
    return 0;
  }
  if (message != kTriggerFire) return 0;
  if (records == nullptr) {
    SetError(int16_t(kErrDamaged));
    GoOn(dialog, f, false);
    return kErrDamaged;
  }
  char* text = nullptr;
  uint16_t length = 0, capacity = 0;
  bool produced = false, templateRan = false, recorded = false, done = true;
  uint16_t resultFlags = 0;
  std::array<DlgControl*, kControlsMost + 1> controls{};
  for (uint16_t i = 0; i < f.count && done; ++i) {
    DialogActionRecord& r = records[i];
    if (!ControlsOf(trigger, r, &controls)) {
      SetError(int16_t(kErrDamaged));
      done = false;
      break;
    }
    if ((r.flags & kActionRecorded) != 0) recorded = true;
    if (!IsTemplate(r.id)) {
      DlgCommandArgs args{dialog, r.count, controls.data()};
      const uint16_t indicator = ModeIndicatorSet(kIndicatorBusy);
      const int32_t answer = ContextCall(dialog, kCtxDialogCommand, r.id, reinterpret_cast<LPARAM>(&args));
      ModeIndicatorSet(indicator);
      dialog->result = uint16_t(answer);
      resultFlags = uint16_t(resultFlags | r.resultFlags);
      r.flags = uint8_t(r.flags | kActionDone);
      TranscriptRecordText(nullptr, 1, 0);
      // A refusal ends the loop, so later records do not run and text gathered so far is not
      // played; commands already carried out stay done.
      done = CommandDone(answer);
      continue;
    }
    const char* macroTemplate = TemplateOf(trigger, r);
    if (macroTemplate == nullptr) continue;
    templateRan = true;
    // Texts are collected across the records and played together after the loop, so an error in a
    // later template keeps the earlier ones from playing.
    const int16_t e = Expand(macroTemplate, int16_t(r.id), controls.data(), &text, &length, &capacity);
    if (e < 0) {
      done = false;
      break;
    }
    if (e > 0) {
      produced = true;
      r.flags = uint8_t(r.flags | kActionDone);
      resultFlags = uint16_t(resultFlags | r.resultFlags);
    }
  }
  if (done && produced) {
    // The context plays the text and frees it when it is played.
    const int32_t answer = ContextCall(dialog, kCtxRunMacroText, 0, reinterpret_cast<LPARAM>(text));
    text = nullptr;
    if (answer != 0) done = CommandDone(answer);
  } else {
    DlgBlockFree(text);
    if (templateRan) TranscriptGroupDiscard();
  }
  // Without result flags the done marks stay on the records until a later refresh deals with them.
  if (resultFlags != 0) DialogActionRefresh(dialog, trigger);
  // One reached record with kActionRecorded is enough to keep the changed marks of all the
  // trigger's controls.
  if (!recorded) ChangedMarksClear(trigger, records, f.count);
  GoOn(dialog, f, done);
  return 0;
}

int32_t DialogRecordTrigger(DlgControl* trigger, DlgHeader* dialog, uint16_t message) {
  if (message == kTriggerRecordQuery) return 0;
  if (message != kTriggerFire || trigger == nullptr || dialog == nullptr) return 0;
  const TriggerFields f = FieldsOf(trigger);
  DialogActionRecord* records = RecordsOf(trigger, f);
  int32_t result = 0;
  if (records != nullptr && RecorderFlagsGet() == 0 && ReadyOrRunningTest() == 0 && CommandRunStateTest() == 0) {
    char* text = nullptr;
    uint16_t length = 0, capacity = 0;
    bool some = false;
    std::array<DlgControl*, kControlsMost + 1> controls{};
    for (uint16_t i = 0; i < f.count; ++i) {
      const DialogActionRecord& r = records[i];
      const char* macroTemplate = TemplateOf(trigger, r);
      // Unlike in the action trigger, a damaged control list here drops its own record and the
      // rest go on.
      if (!IsTemplate(r.id) || macroTemplate == nullptr || !ControlsOf(trigger, r, &controls)) continue;
      // Each text keeps its own NUL: the list is one line per template.
      const int16_t e = Expand(macroTemplate, int16_t(r.id), controls.data(), &text, &length, &capacity);
      if (e < 0) {
        result = e;
        break;
      }
      if (e > 0) {
        some = true;
        // Steps past the first of the two zeros Expand wrote: with 5 bytes used, length goes from
        // 5 to 6, and the next text starts there.
        ++length;
      }
    }
    if (result == 0 && some) TranscriptRecordText(text, 0, 1);
    // This trigger keeps the buffer and frees it itself, whereas the action trigger gives its text
    // to the context.
    DlgBlockFree(text);
  }
  // The success element is taken even after an error, which goes back in the result.
  GoOn(dialog, f, true);
  return result;
}

int32_t ActionTriggerClassProc(DlgControl* control, HWND owner, uint16_t message, uint16_t extra, uint16_t wParam,
                               LPARAM lParam) {
  DlgHeader* dialog = control != nullptr ? DlgHeaderOf(control) : nullptr;
  if (message == kTriggerFire || message == kTriggerRefresh || message == kTriggerRecordQuery) {
    if (control != nullptr && control->classNumber == kClassRecordTrigger)
      return DialogRecordTrigger(control, dialog, message);
    return DialogActionTrigger(control, dialog, message);
  }
  // The trigger keeps its own fields where a control keeps its flags.
  if (message == kDlgBecameCurrent) return 0;
  return DlgDefaultProc(control, owner, message, extra, wParam, lParam);
}
