#pragma once

#include "RavlenSourceControlCore/Models/CommitRef.h"

#include <QList>
#include <QWidget>

namespace rsc {

// A line of ref chips, 4 pixels apart, in the order given; chips that do not fit are cut off at
// the trailing edge rather than wrapped. The commit detail's "Refs" value.
class RefChipRow final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int spacing = 4;

    explicit RefChipRow(QWidget *parent = nullptr);

    void setRefs(QList<CommitRef> refs);
    const QList<CommitRef> &refs() const { return m_refs; }
    // Where each chip goes, in order, at the widget's font.
    QList<QRect> chipRects() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<CommitRef> m_refs;
};

} // namespace rsc
