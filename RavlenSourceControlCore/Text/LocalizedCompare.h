#pragma once

#include <QStringView>

namespace rsc {

// The localized standard comparison of names shown to the user: case-insensitive, and
// numbers inside names compared by value ("file2" before "file10"). Negative, zero or
// positive, like strcmp. Safe to call from any thread.
int localizedStandardCompare(QStringView a, QStringView b);

} // namespace rsc
