#pragma once

namespace rsc::bench {

// The rows of the change list benchmark; whether every goal was met.
bool changeListRows();
bool blameRows();
// The rows of the history list benchmark on 1,000,000 commits; whether every goal was met.
bool historyListRows();
// The rows of the git output column: a 20,000-line entry arriving, and a resize with it shown.
bool operationLogRows();
// The History tab's first page and the refresh of a deep listing, with and without a
// commit-graph file; whether every goal was met.
bool historyPagingRows();
// The History tab driven as a user drives it: End to the last commit of a whole history, the
// detail of that commit, and the listing's git run inside the tab; whether every goal was met.
bool historyEndRows();

} // namespace rsc::bench
