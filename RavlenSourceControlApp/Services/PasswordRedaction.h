#pragma once

#include <QString>

namespace rsc {

// The text with the password part of every URL in it removed ("https://ada:secret@host" reads
// "https://ada@host"). git echoes remote addresses in its messages, and a user may have typed
// a password into one; no such text may reach the log or a label in the clear.
QString withoutURLPasswords(const QString &text);

} // namespace rsc
