#pragma once

#include <QString>

namespace rsc {

// The text with the user information of every URL in it replaced by "***"
// ("https://ada:secret@host/x" reads "https://***@host/x"). git echoes remote addresses in its
// messages and in its arguments, and a user may have typed a password or an access token into
// one; no such text may reach an error description, the log or a label in the clear.
//
// The user information runs from "://" to the last "@" on the same line: a password may hold
// "/", spaces, quotes and "@", so nothing shorter is safe. A later "@" on that line (an e-mail
// address after the URL) hides more than the user information, never less.
QString withoutURLCredentials(const QString &text);

} // namespace rsc
