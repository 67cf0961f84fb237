/*
 * Backs the rule type with three parts: a name table indexed by enumerator for the raw values, the
 * ordered list of all cases, and the file-name tests. Those tests lower-case the name once and
 * then apply plain prefix, suffix and equality checks. Content rules answer false here because
 * their patterns live in the scanner.
 */
#include "RavlenSourceControlCore/Domain/SensitiveRule.h"

#include "RavlenSourceControlCore/Text/RawValue.h"

#include <QHashFunctions>
#include <algorithm>
#include <array>
#include <initializer_list>

namespace rsc {

namespace {

// Indexed by m_value, so the entries must stay in enumerator order and their count must track the
// enum.
constexpr std::array<const char16_t *, 14> ruleNames {
    u"environmentFile",    u"privateKeyFile",     u"signingIdentityFile",
    u"localSigningConfig", u"credentialsFile",    u"environmentSettingsFile",
    u"privateKeyBlock",    u"resendAPIKey",       u"gitHubToken",
    u"awsAccessKey",       u"secretKeyToken",     u"slackToken",
    u"googleAPIKey",       u"passwordAssignment",
};

bool endsWithAny(QStringView name, std::initializer_list<QStringView> suffixes)
{
    return std::any_of(suffixes.begin(), suffixes.end(),
                       [name](QStringView suffix) { return name.endsWith(suffix); });
}

bool startsWithAny(QStringView name, std::initializer_list<QStringView> prefixes)
{
    return std::any_of(prefixes.begin(), prefixes.end(),
                       [name](QStringView prefix) { return name.startsWith(prefix); });
}

bool isAnyOf(QStringView name, std::initializer_list<QStringView> names)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

} // namespace

const QList<SensitiveRule> &SensitiveRule::allCases()
{
    static const QList<SensitiveRule> cases = [] {
        QList<SensitiveRule> rules;
        // Walks the integer values from the first to the last enumerator, which relies on the enum
        // staying contiguous with environmentFile first and passwordAssignment last.
        for (int value = environmentFile; value <= passwordAssignment; ++value)
            rules.append(static_cast<Value>(value));
        return rules;
    }();
    return cases;
}

std::optional<SensitiveRule> SensitiveRule::fromRaw(QStringView raw)
{
    return caseWithRawValue<SensitiveRule>(raw);
}

QString SensitiveRule::raw() const
{
    return QString::fromUtf16(ruleNames[m_value]);
}

bool SensitiveRule::matches(QStringView fileName) const
{
    // Lower-casing makes every test case-insensitive: ".ENV" and "Server.PEM" match like ".env"
    // and "server.pem".
    const QString lowered = fileName.toString().toLower();
    const QStringView name = lowered;
    switch (m_value) {
    case environmentFile:
        // ".env" and ".env.local" match; the example, sample and template variants are exempt.
        return name == u".env"
            || (name.startsWith(u".env.")
                && !isAnyOf(name, { u".env.example", u".env.sample", u".env.template" }));
    case privateKeyFile:
        // A key named "id_ed25519" matches while "id_ed25519.pub" does not. Any ".pem", ".key" or
        // ".p8" file matches whatever its stem.
        return endsWithAny(name, { u".pem", u".key", u".p8" })
            || (startsWithAny(name, { u"id_rsa", u"id_ed25519", u"id_ecdsa" })
                && !name.endsWith(u".pub"));
    case signingIdentityFile:
        return endsWithAny(name, { u".p12", u".pfx", u".keystore", u".jks", u".mobileprovision" });
    case localSigningConfig:
        return name == u"local.xcconfig";
    case credentialsFile:
        return name == u"credentials.json" || name.contains(u".secret");
    case environmentSettingsFile:
        // "appsettings.Development.json" matches after lower-casing; the base "appsettings.json"
        // does not.
        return name.startsWith(u"appsettings.") && name.endsWith(u".json")
            && name != u"appsettings.json";
    case privateKeyBlock:
    case resendAPIKey:
    case gitHubToken:
    case awsAccessKey:
    case secretKeyToken:
    case slackToken:
    case googleAPIKey:
    case passwordAssignment:
        return false;
    }
    return false;
}

size_t qHash(SensitiveRule rule, size_t seed) noexcept
{
    return qHash(rule.raw(), seed);
}

} // namespace rsc
