#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

namespace rsc {

struct ExternalApp;

// The desktop's part in opening things: a file with the application its type is associated
// with, a folder or file with one chosen external application, a folder in the file manager, a
// web address in the browser. An interface, so that tests
// record what would have been opened instead of starting programs.
class Workspace
{
public:
    virtual ~Workspace() = default;

    // Opens `path` with its default application; failures are not reported.
    virtual void open(const QString &path) = 0;
    // Opens `path` (a folder or file) with `app`; failures are not reported.
    virtual void open(const QString &path, const ExternalApp &app) = 0;
    // Shows `path` selected in its parent folder in the file manager; failures are not reported.
    virtual void reveal(const QString &path) = 0;
    // Shows `paths` selected in their folders in the file manager, all in one request; failures
    // are not reported.
    virtual void reveal(const QStringList &paths) = 0;
    // Opens a web address with the default browser; failures are not reported.
    virtual void openURL(const QUrl &url) = 0;
};

} // namespace rsc
