#pragma once

#include <QString>
#include <compare>
#include <cstdint>
#include <optional>

namespace rsc {

// A git version, ordered field by field.
struct GitVersion
{
    std::int64_t major = 0;
    std::int64_t minor = 0;
    std::int64_t patch = 0;

    // The oldest git whose every command line the system uses is understood
    // ("--diff-merges=first-parent" first shipped in 2.31.0).
    static const GitVersion minimumSupported;

    bool isSupported() const { return *this >= minimumSupported; }
    // "2.39.3"
    QString description() const;

    // The first "N.N" or "N.N.N" in `text`; anything after it (a vendor note) is ignored.
    static std::optional<GitVersion> parsing(const QString &text);

    friend auto operator<=>(const GitVersion &, const GitVersion &) = default;
};

inline const GitVersion GitVersion::minimumSupported { 2, 31, 0 };

} // namespace rsc
