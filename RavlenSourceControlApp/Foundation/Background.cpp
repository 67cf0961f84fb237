#include "RavlenSourceControlApp/Foundation/Background.h"

#include <QThread>
#include <algorithm>

namespace rsc {

namespace {

// The pool's threads mostly wait on git children rather than compute, so it allows more threads
// than there are cores: a few long network commands must leave room for the reads.
class GitThreadPool final : public QThreadPool
{
public:
    GitThreadPool() { setMaxThreadCount(std::max(8, 2 * QThread::idealThreadCount())); }
};

} // namespace

QThreadPool &gitThreadPool()
{
    static GitThreadPool pool;
    return pool;
}

} // namespace rsc
