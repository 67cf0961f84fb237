#pragma once

#include "RavlenSourceControlApp/Services/Workspace.h"

namespace rsc {

// The desktop's workspace through Qt: default applications by QDesktopServices (xdg-open or the
// desktop portal), external applications by their desktop entries, revealing by the file
// manager's D-Bus interface.
class QtWorkspace final : public Workspace
{
public:
    void open(const QString &path) override;
    void open(const QString &path, const ExternalApp &app) override;
    // The freedesktop file manager's ShowItems call on the session bus; when no file manager
    // answers it, the folder itself is opened.
    void reveal(const QString &path) override;
    // The same for several paths; without a file manager each file's folder is opened once.
    void reveal(const QStringList &paths) override;
    void openURL(const QUrl &url) override;
};

} // namespace rsc
