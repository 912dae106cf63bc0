// The client documents of OLE 1: the host registers one document under its
// application name, and every OLE 1 object it embeds belongs to it. A status
// other than OLE_OK from the client library fails the entry with the
// general error.
#include <win/ole.h>

#include "tls.h"

namespace {

void Check(ObtkSessionRec* s, OLESTATUS status) {
  if (status != OLE_OK) ObtkFail(s, kObtkErrGeneral);
}

}  // namespace

uint32_t OBTKDOCOPEN(OBTKSESSION session, const char* application, const char* document) {
  return ObtkGuard<uint32_t>(session, 0, [&]() -> uint32_t {
    LHCLIENTDOC handle = 0;
    Check(session, OleRegisterClientDoc(application, document, 0, &handle));
    return static_cast<uint32_t>(handle);
  });
}

uint16_t OBTKDOCREVERT(OBTKSESSION session, uint32_t document) {
  return ObtkGuard<uint16_t>(session, 0, [&]() -> uint16_t {
    Check(session, OleRevertClientDoc(static_cast<LHCLIENTDOC>(document)));
    return 1;
  });
}

uint16_t OBTKDOCSAVE(OBTKSESSION session, uint32_t document) {
  return ObtkGuard<uint16_t>(session, 0, [&]() -> uint16_t {
    Check(session, OleSavedClientDoc(static_cast<LHCLIENTDOC>(document)));
    return 1;
  });
}

uint16_t OBTKDOCRENAME(OBTKSESSION session, uint32_t document, const char* name) {
  return ObtkGuard<uint16_t>(session, 0, [&]() -> uint16_t {
    Check(session, OleRenameClientDoc(static_cast<LHCLIENTDOC>(document), name));
    return 1;
  });
}

uint16_t OBTKDOCCLOSE(OBTKSESSION session, uint32_t document) {
  return ObtkGuard<uint16_t>(session, 0, [&]() -> uint16_t {
    Check(session, OleRevokeClientDoc(static_cast<LHCLIENTDOC>(document)));
    return 1;
  });
}
