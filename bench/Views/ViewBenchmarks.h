#pragma once

namespace rsc::bench {

// The rows of the change list benchmark; whether every goal was met.
bool changeListRows();

} // namespace rsc::bench
