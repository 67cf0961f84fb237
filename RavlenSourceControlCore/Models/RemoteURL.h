#pragma once

#include <QString>
#include <QUrl>
#include <optional>

namespace rsc {

// A remote's address exactly as git printed it: https, ssh or the short scp-like form.
struct RemoteURL
{
    QString raw;

    // The repository's page on GitHub, when the address names a GitHub owner and repository.
    std::optional<QUrl> gitHubWebURL() const;

    friend bool operator==(const RemoteURL &, const RemoteURL &) = default;
};

} // namespace rsc
