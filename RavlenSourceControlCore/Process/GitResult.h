#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace rsc {

// What one git run gave back; judging the exit code is the caller's work.
struct GitResult
{
    std::int32_t exitCode = 0;
    // Exactly the bytes git wrote.
    QByteArray stdout;
    // Decoded as UTF-8, each invalid sequence replaced with U+FFFD.
    QString stderr;

    bool succeeded() const { return exitCode == 0; }
    // stdout decoded like stderr, nothing trimmed.
    QString stdoutText() const;

    friend bool operator==(const GitResult &, const GitResult &) = default;
};

} // namespace rsc
