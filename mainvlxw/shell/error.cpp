// The application error record, the error stack and the help topic of an
// error.
#include "error.h"

#include <cstdlib>
#include <cstring>

#include "msgnum.h"
#include "pool.h"
#include "ritext.h"

namespace {

struct StackEntry {
  int16_t code;
  uint16_t word;
};

AppErrorRecord g_record = {0, nullptr, kNoHelpTopic, 0, nullptr};
StackEntry g_stack[kErrorStackSize];
int g_count = 0;
uint16_t g_stateWord = 0;   // second word of the error state
const ErrorUi g_noUi = {};
const ErrorUi* g_ui = &g_noUi;
char* g_extraText = nullptr;   // MessageText(-2)
uint16_t g_helpFlag = 0;
uint32_t g_helpValue = 0;

struct Mapped {
  int16_t code;
  uint16_t message;
};
constexpr Mapped kMapped[] = {{-30, 9323}, {-27, 9236}, {-18, 9546}, {-1, msg::kOutOfMemory}};

struct Topic {
  int16_t code;
  uint16_t topic;
};
constexpr Topic kTopics[] = {
    {-2, 8740},  {-3, 8740},  {-4, 8740},  {-5, 8740},  {-6, 8740},  {-7, 8740},  {-8, 8740},
    {-9, 8740},  {-10, 8740}, {-11, 8740}, {-12, 8740}, {-13, 8740}, {-14, 8740}, {-15, 8740},
    {-16, 8740}, {-17, 8740}, {-20, 8740}, {-21, 8740}, {-22, 8740}, {-28, 8730}, {-29, 8731},
};
static_assert(sizeof kTopics / sizeof kTopics[0] == 21);

char* dupText(const char* text, size_t n) {
  auto* p = static_cast<char*>(std::malloc(n + 1));
  if (p == nullptr) return nullptr;
  std::memcpy(p, text, n);
  p[n] = '\0';
  return p;
}

void push(int16_t code) {
  if (g_count >= kErrorStackSize) return;
  g_stack[g_count++] = {code, 0};
}

void setExtra(char* text) {
  std::free(g_record.extraText);
  g_record.extraText = text;
}

size_t bounded(const char* s, size_t max) {
  size_t n = 0;
  while (n < max && s[n] != 0) ++n;
  return n;
}

}  // namespace

const ErrorUi* ErrorUiSet(const ErrorUi* ui) {
  const ErrorUi* old = g_ui;
  g_ui = ui != nullptr ? ui : &g_noUi;
  return old;
}

AppErrorRecord* ErrorRecord() { return &g_record; }

void SetError(int16_t code) {
  for (const Mapped& m : kMapped) {
    if (m.code == code) {
      setExtra(nullptr);
      g_record.message = m.message;
      push(kErrorInRecord);
      return;
    }
  }
  push(code);
}

int SetErrorTrue(int16_t code) {
  SetError(code);
  return 1;
}

void SetErrorMessage(uint16_t message, const char* text) {
  setExtra(text != nullptr ? dupText(text, std::strlen(text)) : nullptr);
  g_record.message = message;
  push(kErrorInRecord);
}

void ClearError() {
  g_count = 0;
  g_stateWord = 0;
  setExtra(nullptr);
  g_record.message = 0;
  g_record.helpTopic = kNoHelpTopic;
}

int ErrorCount() { return g_count; }

int16_t ErrorCodeAt(int i) { return i >= 0 && i < g_count ? g_stack[i].code : 0; }

int16_t ErrorNewest() { return g_count > 0 ? g_stack[g_count - 1].code : 0; }

uint16_t ErrorHelpTopic() {
  if (g_count == 0) return kNoHelpTopic;
  int16_t code = ErrorNewest();
  if (code == kErrorInRecord) {
    uint16_t t = g_ui->topicOfMessage != nullptr ? g_ui->topicOfMessage(g_record.message) : 0;
    if (t != 0) return t;
    return g_record.helpTopic != 0 ? g_record.helpTopic : kNoHelpTopic;
  }
  if (code >= 4500 && code <= 7000) {
    uint16_t t = g_ui->topicOfCommand != nullptr ? g_ui->topicOfCommand(g_record.context, code) : 0;
    return t != 0 ? t : kNoHelpTopic;
  }
  for (const Topic& t : kTopics)
    if (t.code == code) return t.topic;
  return kNoHelpTopic;
}

// The message of the newest error: the record's for kErrorInRecord, else the
// code itself (negative internal codes have no text of their own).
static uint16_t newestMessage() {
  int16_t code = ErrorNewest();
  if (code == kErrorInRecord) return g_record.message;
  return code > 0 ? static_cast<uint16_t>(code) : 0;
}

int ErrorTextBuild(char* buf, int size) {
  if (size < 1) return 0;
  buf[0] = '\0';
  if (g_count == 0) return 0;
  int16_t code = ErrorNewest();
  uint16_t message = newestMessage();
  int len = message != 0 ? MessageText(message, buf, size) : 0;
  // The extra text belongs to the record's message; a code that repeats that
  // message (as the hook dispatcher's 11008 does) shows it too.
  const char* extra = g_record.extraText;
  bool withExtra = extra != nullptr && extra[0] != 0 &&
                   (code == kErrorInRecord || (message != 0 && message == g_record.message));
  if (withExtra) {
    if (len > 0 && len < size - 1) buf[len++] = ' ';
    size_t n = bounded(extra, size_t(size - 1 - len));
    std::memcpy(buf + len, extra, n);
    len += static_cast<int>(n);
    buf[len] = '\0';
  }
  return len;
}

int ReportError() {
  if (g_count == 0) return 0;   // nothing pending: nothing to show
  char text[kErrorTextMax + 1];
  ErrorTextBuild(text, sizeof text);
  int16_t code = ErrorNewest();
  uint16_t message = newestMessage();
  bool toMacro = g_ui->macroRoute != nullptr && g_ui->macroRoute(message, text) != 0;
  if (!toMacro) {
    bool plain = code == kErrorInRecord && g_record.message == msg::kPlainNotice;
    bool noHelp = code == -1 || (code == kErrorInRecord && (g_record.message == msg::kOutOfMemory ||
                                                           g_record.message == msg::kPlainNotice));
    ErrorShowRequest req = {static_cast<uint16_t>(plain ? 0 : 258), text, !noHelp, ErrorHelpTopic(),
                            message};
    if (g_ui->show != nullptr) {
      int r = g_ui->show(&req);
      if (r == -1 && req.templateId != 0) {
        req.templateId = 0;
        req.helpButton = false;
        g_ui->show(&req);
      }
    }
  }
  int flag = g_ui->afterReport != nullptr ? g_ui->afterReport(toMacro) : 0;
  ClearError();
  return flag;
}

// The memory reserve may go while these run, so that an out-of-memory
// message can still be shown.
struct ReserveWindow {
  ReserveWindow() { ReserveAllow(1); }
  ~ReserveWindow() { ReserveAllow(0); }
};

static int showWithCopy(uint16_t message, const char* text, uint16_t length, bool setTopic,
                        uint16_t topic) {
  ReserveWindow reserve;
  char* copy = nullptr;
  if (length != 0) {
    copy = dupText(text, bounded(text, length));
    if (copy == nullptr) return 0;
  }
  if (message == 2 && g_record.message != 0) {
    setExtra(copy);
    push(kErrorInRecord);
  } else {
    setExtra(copy);
    g_record.message = message;
    push(kErrorInRecord);
  }
  if (setTopic) g_record.helpTopic = topic != 0 ? topic : kNoHelpTopic;
  ReportError();
  return 1;
}

int ShowErrorWithText(uint16_t message, const char* text, uint16_t length) {
  return showWithCopy(message, text, length, false, 0);
}

int ShowErrorWithHelp(uint16_t message, const char* text, uint16_t length, uint16_t topic) {
  return showWithCopy(message, text, length, true, topic);
}

int ShowErrorCode(int16_t code, const char* text, uint16_t length) {
  ReserveWindow reserve;
  char* copy = nullptr;
  if (length != 0) {
    copy = dupText(text, bounded(text, length));
    if (copy == nullptr) return 0;
  }
  g_record.message = 0;
  setExtra(copy);
  SetError(code);
  ReportError();
  return 1;
}

int ShowMessageDialog(uint16_t message) {
  char text[201];
  MessageText(message, text, sizeof text);
  uint16_t topic = g_ui->topicOfMessage != nullptr ? g_ui->topicOfMessage(message) : 0;
  ErrorShowRequest req = {259, text, true, topic != 0 ? topic : kNoHelpTopic, message};
  return g_ui->show != nullptr ? g_ui->show(&req) : 0;
}

void MessageBoxError(uint16_t message) { ShowMessageDialog(message); }

void HelpTopicSet(uint16_t flag, uint32_t value) {
  g_helpFlag = flag;
  g_helpValue = (flag & kHelpTopicWord) ? (value & 0xFFFF) : value;
}

uint32_t HelpTopicGet(uint16_t* flag) {
  if (flag != nullptr) *flag = g_helpFlag;
  return g_helpValue;
}

int ErrorExtraTextSet(const char* text) {
  std::free(g_extraText);
  g_extraText = nullptr;
  if (text == nullptr) return 0;
  g_extraText = dupText(text, std::strlen(text));
  return g_extraText != nullptr ? 0 : msg::kOutOfMemory;
}

int ErrorExtraTextTake(char* buf, int size) {
  if (size < 1) return -1;
  buf[0] = '\0';
  if (g_extraText == nullptr) return -1;
  size_t n = bounded(g_extraText, size_t(size - 1));
  std::memcpy(buf, g_extraText, n);
  buf[n] = '\0';
  std::free(g_extraText);
  g_extraText = nullptr;
  return static_cast<int>(n);
}
