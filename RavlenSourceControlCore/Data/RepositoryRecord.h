#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUrl>
#include <optional>

namespace rsc {

// One repository of the user's list: a row of the table `repositories`.
struct RepositoryRecord
{
    static constexpr const char *tableName = "repositories";

    // A random UUID in canonical upper-case form, made when the repository is added.
    QString id;
    // The folder's path exactly as it was added; unique in the list.
    QString path;
    QString name;
    // The position key of the list.
    qint64 sortOrder = 0;
    QDateTime addedAt;
    // The picture as image data, stored unchanged.
    std::optional<QByteArray> avatar;

    // The folder as a directory URL.
    QUrl url() const;
    // Up to two letters drawn in place of a picture: the first characters of the first two words
    // of the name, or of its camel-case parts when the name is one word ("myWebServer": "MW").
    QString initials() const;

    friend bool operator==(const RepositoryRecord &, const RepositoryRecord &) = default;
};

} // namespace rsc
