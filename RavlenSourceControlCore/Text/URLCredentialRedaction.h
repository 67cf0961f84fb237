#pragma once

#include <QString>

namespace rsc {

// The text with the user information and the query values of every URL in it replaced by "***"
// ("https://ada:secret@host/x" reads "https://***@host/x", "https://host/x?token=abc" reads
// "https://host/x?token=***"). git echoes remote addresses in its messages and in its arguments,
// and a user may have typed a password or an access token into one; no such text may reach an
// error description, the log or a label in the clear.
//
// The user information runs from "://" to the last "@" on the same line: a password may hold
// "/", spaces, quotes and "@", so nothing shorter is safe. A later "@" on that line (an e-mail
// address after the URL) hides more than the user information, never less.
//
// The query starts at the URL's first "?" and its values run to the next "&", to a "#", or to
// the end of the URL (a blank, a quote, "<", ">" or the end of the line), so that git's words
// after an address it quotes stay readable. A query item without "=" is hidden whole: it may be
// a token of its own.
QString withoutURLCredentials(const QString &text);

} // namespace rsc
