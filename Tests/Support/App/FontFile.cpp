/*
 * Finds the first file with the given name under /usr/share/fonts or its subfolders and registers
 * it with the application's font database.
 */
#include "Support/App/FontFile.h"

#include <QDirIterator>
#include <QFontDatabase>

namespace rsc::test {

std::optional<QString> loadFontFile(const QString &fileName)
{
    QDirIterator files(QStringLiteral("/usr/share/fonts"), { fileName }, QDir::Files,
                       QDirIterator::Subdirectories);
    if (!files.hasNext())
        return std::nullopt;
    // If the file cannot be loaded, the id has no families, so the function returns no value
    // instead of a family name.
    const int id = QFontDatabase::addApplicationFont(files.next());
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty())
        return std::nullopt;
    return families.first();
}

} // namespace rsc::test
