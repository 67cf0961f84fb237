#pragma once

#include <QFrame>

namespace rsc {

// A thin line between two parts of a view (under a header, between a list and a diff), drawn in
// the palette's mid colour so that it follows the theme.
QFrame *divider(QFrame::Shape shape = QFrame::HLine, QWidget *parent = nullptr);

} // namespace rsc
