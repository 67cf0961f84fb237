#pragma once

#include "RavlenSourceControlCore/Domain/SensitiveFinding.h"
#include "RavlenSourceControlCore/Domain/SensitiveRule.h"
#include "RavlenSourceControlCore/Models/DiffFile.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

namespace rsc {

// Looks through what is about to be committed for files and text that should never be
// committed: environment files, private keys, signing identities, credential files, and
// secrets written into code. Works on the values it is given; reads no file, runs no git.
class SensitiveChangeScanner
{
public:
    // File-name findings of the staged paths first (at most one per path, its first rule),
    // then one finding per content rule that matches an added line of the staged diff.
    // Nothing is deduplicated.
    static QList<SensitiveFinding> scan(const QStringList &stagedPaths,
                                        const QList<DiffFile> &stagedDiffs);
    // The first file-name rule that matches the path's last component (a trailing "/" ignored).
    static std::optional<SensitiveRule> pathRule(QStringView path);
    // The first min(n, 4) characters of the matched text, then min(n - 4, 8) bullets, so that a
    // mask never shows more than four characters of a secret.
    static QString mask(QStringView match);
};

} // namespace rsc
