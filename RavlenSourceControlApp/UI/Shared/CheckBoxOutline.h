#pragma once

class QPainter;
class QPalette;
class QRect;

namespace rsc {

// Draws an outline over a check box the style has just painted in `box` of a list row, when the
// palette is dark. Fusion outlines its box in a darker shade of the window colour, which on the
// dark palette is the list's own base colour: a ticked box still shows its mark, an unticked one
// nothing at all. Light palettes keep the style's box as it is.
void outlineCheckBox(QPainter *painter, const QRect &box, const QPalette &palette);

} // namespace rsc
