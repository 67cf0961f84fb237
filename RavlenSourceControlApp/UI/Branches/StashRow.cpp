/*
 * Builds one stash's row look for the Branches list: a tray symbol with the secondary tint, the
 * message passed through withVisibleControls, and a relative date at the trailing edge.
 */
#include "RavlenSourceControlApp/UI/Branches/StashRow.h"

#include "RavlenSourceControlApp/UI/Dashboard/RelativeDate.h"
#include "RavlenSourceControlCore/Text/VisibleControls.h"

namespace rsc {

BranchListRowLook StashRow::look(const QDateTime &now, AppLocale language) const
{
    using Look = BranchListRowLook;
    Look look;
    look.symbol = QStringLiteral("tray.full");
    look.tint = Look::Tint::secondary;
    look.leading.append({ withVisibleControls(stash.message), Look::Style::body });
    // A stash without a date gets no trailing piece at all.
    if (stash.date)
        look.trailing.append(
            { RelativeDate::text(*stash.date, now, language), Look::Style::captionSecondary });
    return look;
}

} // namespace rsc
