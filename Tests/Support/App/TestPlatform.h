#pragma once

#include "RavlenSourceControlApp/Services/PlatformServices.h"
#include "Support/App/FakeDialogPresenter.h"
#include "Support/App/HandFedStream.h"
#include "Support/App/ManualClock.h"
#include "Support/App/RecordingWorkspace.h"

#include <QList>
#include <QPointer>
#include <memory>

namespace rsc::test {

// The platform bundle of a test: a clock the test moves by hand, panels it answers itself, a
// workspace that records what would have been opened, and file-event streams it feeds by hand.
// The fakes stay reachable here for the test to drive and inspect.
struct TestPlatform
{
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    std::shared_ptr<FakeDialogPresenter> dialogs = std::make_shared<FakeDialogPresenter>();
    std::shared_ptr<RecordingWorkspace> workspace = std::make_shared<RecordingWorkspace>();
    // Every stream started through services(), oldest first; null once its consumer dropped it.
    std::shared_ptr<QList<QPointer<HandFedStream>>> streams
        = std::make_shared<QList<QPointer<HandFedStream>>>();

    PlatformServices services() const
    {
        const auto handFed
            = [made = streams](const QStringList &paths, const QStringList &excluded) {
                  auto stream = std::make_unique<HandFedStream>(paths, excluded);
                  made->append(stream.get());
                  return std::unique_ptr<FileEventStream>(std::move(stream));
              };
        return { clock, dialogs, workspace, handFed };
    }

    // The newest stream, null when none was started or it has ended.
    HandFedStream *stream() const { return streams->isEmpty() ? nullptr : streams->last(); }
};

} // namespace rsc::test
