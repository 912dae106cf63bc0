// Host service 1114: the data query window's connection of an outside
// table under a range name, through the steps of the outside layer. While
// it runs the frame's caption and the login dialog's context line name the
// connection; the dialog stack's first window is disabled while a login
// is asked, so that the login is the only thing the user can answer.
#include <win/user.h>

#include <cstring>
#include <string>

#include "dlgmgr.h"
#include "mbcs.h"
#include "menus.h"
#include "outside.h"
#include "outside_internal.h"
#include "querywin.h"
#include "ritext.h"
#include "viewkeys.h"

namespace {

constexpr uint16_t kMsgMissingArgument = 9297;
constexpr uint16_t kTextConnecting = 11360;
constexpr size_t kConnectTextRoom = 512;

// The first window of the dialog stack that exists, disabled while the
// object lives.
class StackWindowDisabled {
 public:
  StackWindowDisabled() {
    for (int n = 1; n <= ModelessCount(); ++n) {
      DlgHeader* h = ModelessNth(n);
      if (h != nullptr && h->window != 0 && IsWindow(h->window)) {
        window_ = h->window;
        EnableWindow(window_, FALSE);
        LoginOwnerWindow = window_;
        break;
      }
    }
  }
  ~StackWindowDisabled() {
    if (window_ != 0) LoginOwnerWindow = 0;
    if (window_ != 0 && IsWindow(window_)) EnableWindow(window_, TRUE);
  }
  StackWindowDisabled(const StackWindowDisabled&) = delete;
  StackWindowDisabled& operator=(const StackWindowDisabled&) = delete;

 private:
  HWND window_ = 0;
};

int Steps(const char* rangeName) {
  int r = DriverListCheck();
  if (r != 0) return r;
  r = DriverSettingSelect();
  if (r != 0 && r != kStepOpen) return r;
  if ((r = DriverCheck()) != 0) return r;
  {
    uint16_t password = DriverNeedsPassword() == kStepOpen, user = DriverNeedsUser() == kStepOpen;
    StackWindowDisabled disabled;
    DriverLoginAsk(&password, &user);
  }
  const uint16_t mode = ModeIndicatorSet(0);
  r = DriverConnect();
  if (r == 0) r = DatabaseSettingStep();
  if (r == 0) r = DatabaseCheck();
  ModeIndicatorSet(mode);
  if (r != 0) return r;
  {
    uint16_t password = DatabaseNeedsPassword() == kStepOpen, user = DatabaseNeedsUser() == kStepOpen;
    StackWindowDisabled disabled;
    DatabaseLoginAsk(&password, &user);
  }
  if ((r = DatabaseOpen()) != 0) return r;
  if ((r = TableSettingStep()) != 0) return r;
  int found = 0;
  if ((r = TableExistsCheck(&found)) != 0) return r;
  if ((r = RangeNameCheck(rangeName)) != 0) return r;
  return UseTable(rangeName);
}

}  // namespace

ConnectionShown::ConnectionShown(const std::string& text) {
  auto ansi = [](const std::string& t) {
    std::string out(t.size() * 3 + 1, '\0');
    if (TextMbcsToAnsi(t.c_str(), out.data(), uint16_t(out.size())) <= 0) out = t;
    out.resize(std::strlen(out.c_str()));
    return out;
  };
  context_ = ansi(text);
  const char* m = TextById(kTextConnecting);
  const std::string caption = (m != nullptr ? ansi(m) + " " : std::string()) + context_;
  CaptionTextPaint(caption.c_str());
  DataSourceText = context_.c_str();
}

ConnectionShown::~ConnectionShown() {
  DataSourceText = nullptr;
  CaptionTextPaint(nullptr);
}

int OutsideTableConnect(const char* driver, const char* database, const char* table, const char* rangeName) {
  if (driver == nullptr || database == nullptr || table == nullptr || rangeName == nullptr) return kMsgMissingArgument;
  std::string text = std::string(driver) + " " + database + " " + table;
  if (text.size() > kConnectTextRoom) return kOdTooLong;
  int r = ConnectionTextSet(text.c_str());
  if (r != 0) return r;
  if (text.size() + 1 + std::strlen(rangeName) <= kConnectTextRoom) text += std::string(" ") + rangeName;
  ConnectionShown shown(text);
  r = Steps(rangeName);
  return r == kStepOpen ? kMsgMissingArgument : r;
}
