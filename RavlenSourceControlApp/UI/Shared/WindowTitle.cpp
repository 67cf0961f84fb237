#include "RavlenSourceControlApp/UI/Shared/WindowTitle.h"

namespace rsc {

QString WindowTitle::of(const QString &shown)
{
    // The product's name is the same in every language.
    const QString application = QStringLiteral("Ravlen Source Control");
    if (shown.isEmpty())
        return application;
    return shown + QStringLiteral(" — ") + application;
}

} // namespace rsc
