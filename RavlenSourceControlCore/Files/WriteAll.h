#pragma once

#include <QByteArrayView>

namespace rsc {

// Writes every byte to an open descriptor, going on after interrupted or partial writes.
// Returns 0 once all is written, else the errno of the write that failed.
int writeAll(int descriptor, QByteArrayView bytes);

} // namespace rsc
