#pragma once

#include <QList>
#include <QString>
#include <QStringView>
#include <optional>

namespace rsc {

// How lists of changed files are shown: flat, one row per file, or as a folder tree. One choice
// for the whole application, stored under "fileListLayout" (see FileListLayoutSetting).
class FileListLayout
{
public:
    enum Value { list, tree };

    constexpr FileListLayout(Value value) : m_value(value) { }
    constexpr operator Value() const { return m_value; }

    static std::optional<FileListLayout> fromRaw(QStringView raw);
    QString raw() const;
    static QList<FileListLayout> allCases() { return { list, tree }; }

private:
    Value m_value;
};

} // namespace rsc
