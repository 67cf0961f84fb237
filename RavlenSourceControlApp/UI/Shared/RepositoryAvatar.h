#pragma once

#include <QByteArray>
#include <QImage>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QWidget>
#include <optional>

class QPainter;

namespace rsc {

class RepositoryModel;

// A repository's round picture: the image the user chose for it, fitted on white, or the
// initials of its name in white on a grey gradient. The sidebar row paints it through paint();
// the dashboard card shows it as this widget, which repaints when the model's picture or record
// changes.
class RepositoryAvatar : public QWidget
{
    Q_OBJECT

public:
    RepositoryAvatar(RepositoryModel *model, int size, QWidget *parent = nullptr);

    QSize sizeHint() const override { return QSize(m_size, m_size); }

    // The picture of `model` in the circle inscribed in `rect`.
    static void paint(QPainter &painter, const QRectF &rect, const RepositoryModel &model);
    static void paint(QPainter &painter, const QRectF &rect, const std::optional<QImage> &image,
                      const QString &initials);

    // The image file at `path` as the stored picture: a 256 × 256 RGBA PNG, the image covering
    // the square when nearly square (width / height from 0.8 to 1.25), else fitted whole with
    // transparent bands; none when the file cannot be read as an image or is no regular file (a
    // FIFO or a device is never opened for reading). Pure and thread-safe.
    // The image is decoded at the size it is drawn, so a huge picture stays within the
    // decoder's memory limit.
    static std::optional<QByteArray> png(const QString &path);

    static constexpr int pictureSide = 256;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPointer<RepositoryModel> m_model;
    int m_size;
};

} // namespace rsc
