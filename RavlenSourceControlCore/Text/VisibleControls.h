#pragma once

#include <QString>

namespace rsc {

// Text from a repository as it is shown. A control character in a name, an e-mail, a title or a
// message draws nothing, or moves the text after it, so a name that holds one could pass for
// another text: each is drawn as its symbol from Unicode's Control Pictures instead (0x1F as ␟,
// DEL as ␡), and a line or paragraph separator as ␤. The text is given back unchanged, without a
// copy, when it holds none.

// One line: a name, an e-mail, a title, a subject. Every control character is drawn, a tab and a
// line feed too, but for a carriage return at the end, which is the end of a line that ended with
// CR LF.
QString withVisibleControls(const QString &line);

// Lines: a message. Line feeds and tabs keep their places, and a carriage return before a line
// feed goes with it; every other control character is drawn.
QString withVisibleControlsInLines(const QString &text);

} // namespace rsc
