#pragma once

#include <QString>

namespace rsc {

struct ExternalApp;

// The desktop's part in opening things: a file with the application its type is associated
// with, or a folder or file with one chosen external application. An interface, so that tests
// record what would have been opened instead of starting programs.
class Workspace
{
public:
    virtual ~Workspace() = default;

    // Opens `path` with its default application; failures are not reported.
    virtual void open(const QString &path) = 0;
    // Opens `path` (a folder or file) with `app`; failures are not reported.
    virtual void open(const QString &path, const ExternalApp &app) = 0;
};

} // namespace rsc
