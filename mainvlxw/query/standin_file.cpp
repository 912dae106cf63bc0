// Least form of the file layer's login dialog: without it no password can
// be asked, which the steps answer as a cancelled dialog (nothing typed).
#include "outside.h"
#include "standin.h"

constexpr int kLoginCancelled = 300;

VLX_STANDIN(file) int LoginDialog(char* password, char* user, int) {
  if (password != nullptr) password[0] = 0;
  if (user != nullptr) user[0] = 0;
  return kLoginCancelled;
}
