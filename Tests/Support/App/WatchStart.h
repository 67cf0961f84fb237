#pragma once

#include "RavlenSourceControlApp/Models/RepositoryModel.h"

namespace rsc::test {

// Whether the watch that a repository view started on `model` has ended its start: it has read
// the git directory and the ignored folders, which its filter holds once read, and the refresh
// it starts with has ended. Until then the watch's git runs add to any count, and its refresh may
// land after a write with a status read before it: a test waits for this before it counts or
// clicks anything.
//
// It relies on RepositoryModel::watchFileSystem setting the filter and starting that refresh (or
// joining one already loading) in one go, with nothing awaited between: a filter with no refresh
// under way then means the refresh has ended. And it holds for a model's first watch only: a
// later watch may begin while the filter of the one before is still set, and would read as ended
// before its own refresh has started.
inline bool watchStartEnded(const RepositoryModel &model)
{
    return model.watchFilter().has_value() && !model.isRefreshing();
}

} // namespace rsc::test
