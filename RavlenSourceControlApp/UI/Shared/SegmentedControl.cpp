#include "RavlenSourceControlApp/UI/Shared/SegmentedControl.h"

#include "RavlenSourceControlApp/UI/Shared/Symbols.h"

#include <QButtonGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QToolButton>

namespace rsc {

namespace {

// The palette a chosen segment is drawn with: its face in the selection colour, its text and
// symbol in the selected text colour.
QPalette chosenPalette(QPalette palette)
{
    for (const QPalette::ColorGroup group :
         { QPalette::Active, QPalette::Inactive, QPalette::Disabled }) {
        palette.setColor(group, QPalette::Button, palette.color(group, QPalette::Highlight));
        palette.setColor(group, QPalette::ButtonText,
                         palette.color(group, QPalette::HighlightedText));
    }
    return palette;
}

// One segment: a checkable tool button that the style draws with the chosen palette while it is
// checked. The colours are taken at every paint, so a theme switch needs nothing more than the
// repaint it causes.
class Segment final : public QToolButton
{
public:
    explicit Segment(QWidget *parent) : QToolButton(parent) { setCheckable(true); }

    void setSymbol(const QString &name)
    {
        m_symbol = name;
        updateIcon();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QStylePainter painter(this);
        QStyleOptionToolButton option;
        initStyleOption(&option);
        if (isChecked()) {
            option.palette = chosenPalette(option.palette);
            if (!m_symbol.isEmpty())
                option.icon = Symbols::icon(m_symbol, option.palette);
        }
        painter.drawComplexControl(QStyle::CC_ToolButton, option);
    }

    void changeEvent(QEvent *event) override
    {
        if (event->type() == QEvent::PaletteChange)
            updateIcon();
        QToolButton::changeEvent(event);
    }

private:
    void updateIcon()
    {
        if (!m_symbol.isEmpty())
            setIcon(Symbols::icon(m_symbol, palette()));
    }

    QString m_symbol;
};

} // namespace

SegmentedControl::SegmentedControl(QWidget *parent)
    : QWidget(parent), m_group(new QButtonGroup(this))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // An exclusive group keeps a click on the chosen segment from clearing it.
    m_group->setExclusive(true);
    connect(m_group, &QButtonGroup::idClicked, this, &SegmentedControl::segmentClicked);
}

QToolButton *SegmentedControl::addSegment()
{
    auto *segment = new Segment(this);
    m_group->addButton(segment, count());
    m_segments.append(segment);
    layout()->addWidget(segment);
    return segment;
}

void SegmentedControl::setSymbol(int index, const QString &name)
{
    static_cast<Segment *>(m_segments.at(index))->setSymbol(name);
}

QToolButton *SegmentedControl::segment(int index) const
{
    return m_segments.value(index);
}

int SegmentedControl::chosen() const
{
    for (int index = 0; index < count(); ++index) {
        if (m_segments.at(index)->isChecked())
            return index;
    }
    return -1;
}

void SegmentedControl::setChosen(int index)
{
    // An exclusive group cannot have its checked button cleared, so it lets go while the new
    // choice is set.
    m_group->setExclusive(false);
    for (int i = 0; i < count(); ++i)
        m_segments.at(i)->setChecked(i == index);
    m_group->setExclusive(true);
}

} // namespace rsc
