#include "RavlenSourceControlApp/UI/Shared/RepositoryAvatar.h"

#include "RavlenSourceControlApp/Models/RepositoryModel.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace rsc {

namespace {

// The file opened for reading when it is a regular file (a link to one counts), else nothing.
// A FIFO or a device can carry any name: opening a FIFO without a writer waits for one, and a
// device may never end. Opened without waiting and checked on the open file, so that nothing
// swapped in between the check and the read is read.
std::unique_ptr<QFile> openRegularFile(const QString &path)
{
    const int descriptor
        = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return nullptr;
    struct stat info
    {
    };
    auto file = std::make_unique<QFile>();
    if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)
        || !file->open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        return nullptr;
    }
    return file;
}

} // namespace

RepositoryAvatar::RepositoryAvatar(RepositoryModel *model, int size, QWidget *parent)
    : QWidget(parent), m_model(model), m_size(size)
{
    setFixedSize(size, size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(model, &RepositoryModel::avatarImageChanged, this, [this] { update(); });
    connect(model, &RepositoryModel::recordChanged, this, [this] { update(); });
}

void RepositoryAvatar::paint(QPainter &painter, const QRectF &rect, const RepositoryModel &model)
{
    paint(painter, rect, model.avatarImage(), model.record().initials());
}

void RepositoryAvatar::paint(QPainter &painter, const QRectF &rect,
                             const std::optional<QImage> &image, const QString &initials)
{
    const qreal side = std::min(rect.width(), rect.height());
    const QRectF square(rect.center() - QPointF(side / 2, side / 2), QSizeF(side, side));
    painter.save();
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    QPainterPath circle;
    circle.addEllipse(square);
    painter.setClipPath(circle);
    if (image && !image->isNull()) {
        const QSizeF fitted = QSizeF(image->size()).scaled(square.size(), Qt::KeepAspectRatio);
        const QRectF target(square.center() - QPointF(fitted.width() / 2, fitted.height() / 2),
                            fitted);
        painter.fillRect(target, Qt::white);
        painter.drawImage(target, *image);
    } else {
        QLinearGradient grey(square.topLeft(), square.bottomLeft());
        grey.setColorAt(0, QColor::fromRgbF(0.65f, 0.67f, 0.71f));
        grey.setColorAt(1, QColor::fromRgbF(0.52f, 0.54f, 0.58f));
        painter.fillRect(square, grey);
        if (!initials.isEmpty()) {
            QFont font = painter.font();
            font.setWeight(QFont::DemiBold);
            font.setPixelSize(std::max(1, int(std::lround(0.42 * side))));
            // Shrinks to at most half the size when the initials do not fit.
            const qreal room = side * 0.9;
            const qreal wide = QFontMetricsF(font).horizontalAdvance(initials);
            if (wide > room)
                font.setPixelSize(std::max(1, int(font.pixelSize() * std::max(0.5, room / wide))));
            painter.setFont(font);
            painter.setPen(Qt::white);
            painter.drawText(square, Qt::AlignCenter, initials);
        }
    }
    painter.restore();
}

std::optional<QByteArray> RepositoryAvatar::png(const QString &path)
{
    const std::unique_ptr<QFile> file = openRegularFile(path);
    if (!file)
        return std::nullopt;
    QImageReader reader(file.get());
    const QSize reported = reader.size();
    if (!reader.canRead())
        return std::nullopt;
    const qreal w = reported.width();
    const qreal h = reported.height();
    if (w <= 0 || h <= 0)
        return std::nullopt;
    const qreal ratio = w / h;
    const qreal side = pictureSide;
    const qreal scale = ratio >= 0.8 && ratio <= 1.25 ? std::max(side / w, side / h)
                                                      : std::min(side / w, side / h);
    const QSizeF drawn(w * scale, h * scale);
    const QPointF origin((side - drawn.width()) * 0.5, (side - drawn.height()) * 0.5);
    // Decoded at the drawn size where the format can, never larger than the file: a huge
    // picture read whole would pass the decoder's memory limit.
    if (scale < 1)
        reader.setScaledSize(QSize(int(std::ceil(drawn.width())), int(std::ceil(drawn.height()))));
    const QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;

    QImage bitmap(pictureSide, pictureSide, QImage::Format_ARGB32);
    bitmap.fill(Qt::transparent);
    {
        QPainter painter(&bitmap);
        painter.setRenderHints(QPainter::SmoothPixmapTransform | QPainter::Antialiasing);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.drawImage(QRectF(origin, drawn), image);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!bitmap.save(&buffer, "PNG"))
        return std::nullopt;
    return bytes;
}

void RepositoryAvatar::paintEvent(QPaintEvent *)
{
    if (!m_model)
        return;
    QPainter painter(this);
    paint(painter, QRectF(rect()), *m_model);
}

} // namespace rsc
