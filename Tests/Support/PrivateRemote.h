#pragma once

#include "GitHTTPServer.h"

#include <QString>
#include <memory>

namespace rsc::test {

class TemporaryRepository;

// A remote that wants an account: a bare copy of the repository's "main" behind a local HTTP
// server that only lets alice in, with a credential store file as the only credential helper of
// the repository's home. Nothing is saved in the store at first, so a fetch fails for want of
// an account.
class PrivateRemote
{
public:
    static inline const QString username = QStringLiteral("alice");
    static inline const QString password = QStringLiteral("s3cret");

    // `repository` has at least one commit on "main".
    explicit PrivateRemote(const TemporaryRepository &repository);

    bool isValid() const { return m_server && m_server->isListening(); }
    QString url() const { return m_server->url(); }
    // "127.0.0.1:<port>", how git names the server in its prompts and the helper keys it.
    QString host() const;
    QString bareRepository() const { return m_bare; }
    // The credential helper's "store --file" file.
    QString storeFile() const { return m_store; }

private:
    QString m_bare;
    QString m_store;
    std::unique_ptr<GitHTTPServer> m_server;
};

} // namespace rsc::test
