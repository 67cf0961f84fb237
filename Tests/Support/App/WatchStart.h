#pragma once

#include "RavlenSourceControlApp/Models/RepositoryModel.h"

namespace rsc::test {

// Whether the watch that a repository view started on `model` has ended its start: it has read
// the git directory and the ignored folders, which its filter holds once read, and the refresh
// it starts with has ended. That refresh starts, or joins one already loading, as the filter is
// set, so a model with a filter that is not refreshing has ended it. Until then the watch's git
// runs add to any count, and its refresh may land after a write with a status read before it:
// a test waits for this before it counts or clicks anything.
inline bool watchStartEnded(const RepositoryModel &model)
{
    return model.watchFilter().has_value() && !model.isRefreshing();
}

} // namespace rsc::test
