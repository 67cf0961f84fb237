#pragma once

#include <QList>
#include <QString>
#include <QStringView>
#include <optional>

namespace rsc {

// The checks of the sensitive-change scan, in the order in which they are tried everywhere:
// six on file names, then eight on added text. The raw value is the case name.
class SensitiveRule
{
public:
    enum Value {
        environmentFile,
        privateKeyFile,
        signingIdentityFile,
        localSigningConfig,
        credentialsFile,
        environmentSettingsFile,
        privateKeyBlock,
        resendAPIKey,
        gitHubToken,
        awsAccessKey,
        secretKeyToken,
        slackToken,
        googleAPIKey,
        passwordAssignment,
    };

    constexpr SensitiveRule(Value value) : m_value(value) { }
    constexpr operator Value() const { return m_value; }

    static const QList<SensitiveRule> &allCases();
    static std::optional<SensitiveRule> fromRaw(QStringView raw);
    QString raw() const;

    // Rules on added text (true) or on file names (false).
    bool isContentRule() const { return m_value >= privateKeyBlock; }
    // Whether this rule's name test accepts the file name, compared in lower case; always
    // false for a content rule.
    bool matches(QStringView fileName) const;

private:
    Value m_value;
};

size_t qHash(SensitiveRule rule, size_t seed = 0) noexcept;

} // namespace rsc
