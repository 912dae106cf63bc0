// What OLESVR and OLECLI share inside the layer's OLE library.
#pragma once

#include <win/ole.h>
#include <win/user.h>

namespace oleint {

// The conversation's topic a server answers for new objects; a document's
// own name is the topic of its links.
constexpr char kTopic[] = "StdFileEditing";
constexpr char kStatic[] = "Static";
// Broadcast by a server when it registers: wParam its window, lParam's low
// word an atom of its class name (the receiver does not delete it; the
// server does once the broadcast has gone).
UINT ServerUpMessage();
bool SameText(const char* a, const char* b);

}  // namespace oleint
