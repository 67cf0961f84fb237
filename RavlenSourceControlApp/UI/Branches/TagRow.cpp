/*
 * Builds one tag's row look for the Branches list: an orange tag symbol, the name and subject as
 * two leading pieces, and a relative date at the trailing edge.
 */
#include "RavlenSourceControlApp/UI/Branches/TagRow.h"

#include "RavlenSourceControlApp/UI/Dashboard/RelativeDate.h"
#include "RavlenSourceControlCore/Text/VisibleControls.h"

namespace rsc {

BranchListRowLook TagRow::look(const QDateTime &now, AppLocale language) const
{
    using Look = BranchListRowLook;
    Look look;
    look.symbol = QStringLiteral("tag");
    look.tint = Look::Tint::orange;
    look.leading.append({ tag.name, Look::Style::body });
    // The subject piece is appended even when it is empty, so every tag row has exactly two
    // leading pieces.
    look.leading.append({ withVisibleControls(tag.subject), Look::Style::secondary });
    if (tag.date)
        look.trailing.append(
            { RelativeDate::text(*tag.date, now, language), Look::Style::captionSecondary });
    return look;
}

} // namespace rsc
