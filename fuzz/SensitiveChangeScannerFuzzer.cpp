// Staged diffs of any shape, with the paths their files name: the scanner never fails, and
// no mask is longer than four shown characters and eight bullets.

#include "FuzzCheck.h"
#include "RavlenSourceControlCore/Domain/SensitiveChangeScanner.h"
#include "RavlenSourceControlCore/Parsers/DiffParser.h"
#include "RavlenSourceControlCore/Text/GraphemeCount.h"

#include <cstdint>
#include <limits>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QList<rsc::DiffFile> files
        = rsc::DiffParser::parse(bytes, std::numeric_limits<qint64>::max());
    QStringList paths;
    for (const rsc::DiffFile &file : files)
        paths.append(file.path());
    constexpr qsizetype longestMask = 4 + 8;
    for (const rsc::SensitiveFinding &finding : rsc::SensitiveChangeScanner::scan(paths, files)) {
        rsc::fuzz::check(!finding.maskedMatch
                             || rsc::graphemeCount(*finding.maskedMatch) <= longestMask,
                         "a finding's mask is short");
    }

    const QString text = QString::fromUtf8(bytes);
    rsc::fuzz::check(rsc::graphemeCount(rsc::SensitiveChangeScanner::mask(text)) <= longestMask,
                     "a mask is short");
    rsc::SensitiveChangeScanner::pathRule(text);
    return 0;
}
