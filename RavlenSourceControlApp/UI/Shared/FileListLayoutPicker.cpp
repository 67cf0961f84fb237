/*
 * Builds a two-segment control whose segment numbers equal the FileListLayout values, and keeps it
 * in step with the shared setting. A click only writes the setting. The setting's layoutChanged
 * signal then selects the segment on every picker, the clicked one included. Tooltips and
 * accessible names are set again on each language change.
 */
#include "RavlenSourceControlApp/UI/Shared/FileListLayoutPicker.h"

#include "RavlenSourceControlApp/UI/Shared/FileListLayoutSetting.h"
#include "RavlenSourceControlApp/UI/Shared/SegmentedControl.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QToolButton>

namespace rsc {

namespace {

QString symbol(FileListLayout layout)
{
    return layout == FileListLayout::tree ? QStringLiteral("list.bullet.indent")
                                          : QStringLiteral("list.bullet");
}

} // namespace

FileListLayoutPicker::FileListLayoutPicker(QWidget *parent)
    : QWidget(parent), m_segments(new SegmentedControl(this))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_segments);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    // Segments in the order of the layouts, so that a segment's number is its layout's.
    for (const FileListLayout layout : FileListLayout::allCases()) {
        // The segment is added before setSymbol is called with the layout's value as its number,
        // so the i-th segment added must be layout i.
        QToolButton *segment = m_segments->addSegment();
        segment->setAutoRaise(true);
        segment->setToolButtonStyle(Qt::ToolButtonIconOnly);
        m_segments->setSymbol(layout, symbol(layout));
    }
    // Needs both segments to exist, since it reaches them through button().
    retranslate();
    // The initial selection is the stored choice, so a picker created later matches those already
    // on screen.
    select(FileListLayoutSetting::shared().layout());

    connect(m_segments, &SegmentedControl::segmentClicked, this,
            [](int id) { FileListLayoutSetting::shared().setLayout(FileListLayout::Value(id)); });
    connect(&FileListLayoutSetting::shared(), &FileListLayoutSetting::layoutChanged, this,
            &FileListLayoutPicker::select);
}

FileListLayout FileListLayoutPicker::layout() const
{
    // Any chosen number other than tree's reads as list.
    return m_segments->chosen() == FileListLayout::tree ? FileListLayout::tree
                                                        : FileListLayout::list;
}

QToolButton *FileListLayoutPicker::button(FileListLayout layout) const
{
    return m_segments->segment(layout);
}

void FileListLayoutPicker::select(FileListLayout layout)
{
    m_segments->setChosen(layout);
}

void FileListLayoutPicker::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

void FileListLayoutPicker::retranslate()
{
    // Each button gets the same text as tooltip and accessible name, because it shows only an
    // icon.
    setAccessibleName(tr("Layout"));
    button(FileListLayout::list)->setToolTip(tr("Show as List"));
    button(FileListLayout::list)->setAccessibleName(tr("Show as List"));
    button(FileListLayout::tree)->setToolTip(tr("Show as Tree"));
    button(FileListLayout::tree)->setAccessibleName(tr("Show as Tree"));
}

} // namespace rsc
