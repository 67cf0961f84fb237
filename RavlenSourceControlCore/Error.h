#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

namespace rsc {

// Base of every error the system throws. `what()` is a developer-facing
// description; user-facing texts are made by the application from the typed error.
class Error : public std::exception
{
public:
    const char *what() const noexcept override { return m_what.constData(); }

protected:
    Error() = default;
    explicit Error(const QString &description) : m_what(description.toUtf8()) { }
    void setDescription(const QString &description) { m_what = description.toUtf8(); }

private:
    QByteArray m_what;
};

// Thrown by every cancellable operation whose stop token was triggered.
class Cancelled final : public Error
{
public:
    Cancelled() : Error(QStringLiteral("The operation was cancelled")) { }
};

} // namespace rsc
