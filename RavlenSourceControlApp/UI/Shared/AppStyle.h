#pragma once

#include <QProxyStyle>

namespace rsc {

// The application's widget style: Fusion, with a visible edge on every check box and radio
// button. Fusion draws their edge in a darker shade of the window colour, which on the dark
// palette is the box's own base colour: a ticked box still shows its mark, a clear one nothing at
// all. In a dark palette this style draws the edge again in the secondary text colour, wherever
// the indicator appears (check boxes, radio buttons, list rows, menus). Light palettes keep
// Fusion's drawing as it is.
class AppStyle final : public QProxyStyle
{
    Q_OBJECT

public:
    AppStyle();

    // Makes a new AppStyle the application's style. The application, the UI tests, the
    // screenshots and the view benchmarks call it right after creating their QApplication.
    static void install();

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
};

} // namespace rsc
