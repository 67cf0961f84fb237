#pragma once

namespace rsc::bench {

// The rows of the change list benchmark; whether every goal was met.
bool changeListRows();
bool blameRows();

} // namespace rsc::bench
