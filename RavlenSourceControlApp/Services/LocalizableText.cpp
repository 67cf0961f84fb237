#include "RavlenSourceControlApp/Services/LocalizableText.h"

#include "RavlenSourceControlApp/Services/AppLocale.h"

namespace rsc {

QString LocalizableText::localized() const
{
    return AppLocale::localized(context, key);
}

} // namespace rsc
