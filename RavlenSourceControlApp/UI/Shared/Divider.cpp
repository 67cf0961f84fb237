/*
 * Creates a plain line frame, owned by `parent`, whose colour comes from the palette's mid role.
 */
#include "RavlenSourceControlApp/UI/Shared/Divider.h"

namespace rsc {

QFrame *divider(QFrame::Shape shape, QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(shape);
    line->setFrameShadow(QFrame::Plain);
    line->setForegroundRole(QPalette::Mid);
    return line;
}

} // namespace rsc
