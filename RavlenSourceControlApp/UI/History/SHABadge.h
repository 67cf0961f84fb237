#pragma once

#include <QString>
#include <QWidget>

class QPainter;

namespace rsc {

// A short commit id in a tinted badge: semibold monospaced text in the accent colour on the
// accent at 14 % opacity, in a rounded rectangle, never truncated. On the selected row of a
// focused list the text is white on translucent white. The history list paints it into its rows;
// as a widget it stands on its own (the commit detail).
class SHABadge final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int horizontalPadding = 5;
    static constexpr int verticalPadding = 1;
    static constexpr qreal cornerRadius = 5;

    explicit SHABadge(const QString &oid, QWidget *parent = nullptr);

    const QString &oid() const { return m_oid; }

    // The badge's face for a view whose font is `base`: the callout size, monospaced, semibold.
    static QFont font(const QFont &base);
    // The badge's ideal size for `oid` in `font` (the badge's own face).
    static QSize size(const QString &oid, const QFont &font);
    static void paint(QPainter *painter, const QRect &rect, const QString &oid, bool selected,
                      const QPalette &palette, const QFont &font);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QString m_oid;
};

} // namespace rsc
