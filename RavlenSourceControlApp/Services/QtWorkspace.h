#pragma once

#include "RavlenSourceControlApp/Services/Workspace.h"

namespace rsc {

// The desktop's workspace through Qt: default applications by QDesktopServices (xdg-open or the
// desktop portal), external applications by their desktop entries.
class QtWorkspace final : public Workspace
{
public:
    void open(const QString &path) override;
    void open(const QString &path, const ExternalApp &app) override;
};

} // namespace rsc
