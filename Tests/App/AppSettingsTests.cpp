#include "RavlenSourceControlApp/Services/AppLocale.h"
#include "RavlenSourceControlApp/Services/AppSettings.h"
#include "RavlenSourceControlApp/Services/GitErrorText.h"
#include "RavlenSourceControlApp/Services/ThemePreference.h"
#include "RavlenSourceControlCore/Error.h"

#include <QApplication>
#include <QPalette>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace rsc;

// The readers of the settings, the interface language and the theme, on a private settings file.
class AppSettingsTests : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void gitPath_data();
    void gitPath();
    void pullMode_data();
    void pullMode();
    void diffOptions_data();
    void diffOptions();
    void languagePreference_data();
    void languagePreference();
    void languageSwitchesAtRunTime();
    void themeSetsAndClearsThePalette();

private:
    static void store(const QString &key, const QVariant &value);
    QTemporaryDir m_settings;
};

void AppSettingsTests::initTestCase()
{
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
    QCoreApplication::setOrganizationName(QStringLiteral("RavlenTests"));
    QCoreApplication::setApplicationName(QStringLiteral("AppSettingsTests"));
}

void AppSettingsTests::init()
{
    QSettings().clear();
}

void AppSettingsTests::store(const QString &key, const QVariant &value)
{
    if (value.isValid())
        QSettings().setValue(key, value);
}

void AppSettingsTests::gitPath_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("path");

    QTest::newRow("missing") << QVariant() << QStringLiteral("/usr/bin/git");
    QTest::newRow("two blanks") << QVariant(QStringLiteral("  ")) << QStringLiteral("/usr/bin/git");
    QTest::newRow("blank and tab around")
        << QVariant(QStringLiteral(" \t/opt/git/bin/git\t")) << QStringLiteral("/opt/git/bin/git");
    QTest::newRow("line feed kept")
        << QVariant(QStringLiteral("/opt/git\n")) << QStringLiteral("/opt/git\n");
}

void AppSettingsTests::gitPath()
{
    QFETCH(QVariant, stored);
    QFETCH(QString, path);
    store(QStringLiteral("gitPath"), stored);
    QCOMPARE(AppSettings::gitPath(), path);
}

void AppSettingsTests::pullMode_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<bool>("rebase");

    QTest::newRow("missing") << QVariant() << false;
    QTest::newRow("fastForwardOnly") << QVariant(QStringLiteral("fastForwardOnly")) << false;
    QTest::newRow("rebase") << QVariant(QStringLiteral("rebase")) << true;
    QTest::newRow("capital R") << QVariant(QStringLiteral("Rebase")) << false;
}

void AppSettingsTests::pullMode()
{
    QFETCH(QVariant, stored);
    QFETCH(bool, rebase);
    store(QStringLiteral("pullMode"), stored);
    QCOMPARE(AppSettings::pullMode() == PullMode::rebase, rebase);
}

void AppSettingsTests::diffOptions_data()
{
    QTest::addColumn<QVariant>("context");
    QTest::addColumn<QVariant>("ignoresWhitespace");
    QTest::addColumn<qint64>("expectedContext");
    QTest::addColumn<bool>("expectedIgnoresWhitespace");

    QTest::newRow("missing") << QVariant() << QVariant() << qint64(3) << false;
    QTest::newRow("zero") << QVariant(0) << QVariant(true) << qint64(3) << true;
    QTest::newRow("negative") << QVariant(-5) << QVariant(false) << qint64(3) << false;
    QTest::newRow("ten") << QVariant(10) << QVariant() << qint64(10) << false;
    QTest::newRow("not a number") << QVariant(QStringLiteral("many")) << QVariant() << qint64(3)
                                  << false;
}

void AppSettingsTests::diffOptions()
{
    QFETCH(QVariant, context);
    QFETCH(QVariant, ignoresWhitespace);
    QFETCH(qint64, expectedContext);
    QFETCH(bool, expectedIgnoresWhitespace);
    store(QStringLiteral("diffContext"), context);
    store(QStringLiteral("diffIgnoresWhitespace"), ignoresWhitespace);
    QCOMPARE(AppSettings::diffOptions(),
             (DiffOptions { expectedContext, expectedIgnoresWhitespace }));
}

void AppSettingsTests::languagePreference_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<int>("language");

    const int system = AppLocale::systemDefault();
    QTest::newRow("missing") << QVariant() << system;
    QTest::newRow("en") << QVariant(QStringLiteral("en")) << int(AppLocale::en);
    QTest::newRow("vi") << QVariant(QStringLiteral("vi")) << int(AppLocale::vi);
    QTest::newRow("French") << QVariant(QStringLiteral("fr")) << system;
}

void AppSettingsTests::languagePreference()
{
    QFETCH(QVariant, stored);
    QFETCH(int, language);
    store(QStringLiteral("languagePreference"), stored);
    QCOMPARE(int(AppLocale::current()), language);
    QCOMPARE(AppLocale::forLocale(QLocale(QLocale::Vietnamese)), AppLocale::vi);
    QCOMPARE(AppLocale::forLocale(QLocale(QLocale::French)), AppLocale::en);
}

void AppSettingsTests::languageSwitchesAtRunTime()
{
    const LocalizableText hint = GitErrorText::hint(std::make_exception_ptr(Cancelled()));
    store(QStringLiteral("languagePreference"), QStringLiteral("vi"));
    QCOMPARE(hint.localized(), QStringLiteral("Đã dừng trước khi xong."));
    AppLocale::install();
    QCOMPARE(QCoreApplication::translate("GitErrorText", "git reported an error."),
             QStringLiteral("git đã báo lỗi."));

    store(QStringLiteral("languagePreference"), QStringLiteral("en"));
    QCOMPARE(hint.localized(), QStringLiteral("Stopped before it finished."));
    AppLocale::install();
    QCOMPARE(QCoreApplication::translate("GitErrorText", "git reported an error."),
             QStringLiteral("git reported an error."));
}

void AppSettingsTests::themeSetsAndClearsThePalette()
{
    const QPalette platform = QApplication::palette();

    store(QStringLiteral("themePreference"), QStringLiteral("dark"));
    ThemePreference::apply();
    QCOMPARE(QApplication::palette().color(QPalette::Window),
             ThemePreference::darkPalette().color(QPalette::Window));
    QVERIFY(QApplication::palette().color(QPalette::Window).lightness() < 128);

    store(QStringLiteral("themePreference"), QStringLiteral("light"));
    ThemePreference::apply();
    QVERIFY(QApplication::palette().color(QPalette::Window).lightness() > 128);

    QSettings().remove(QStringLiteral("themePreference"));
    ThemePreference::apply();
    QCOMPARE(QApplication::palette().color(QPalette::Window), platform.color(QPalette::Window));

    store(QStringLiteral("themePreference"), QStringLiteral("sepia"));
    ThemePreference::apply();
    QCOMPARE(QApplication::palette().color(QPalette::Window), platform.color(QPalette::Window));
}

QTEST_MAIN(AppSettingsTests)
#include "AppSettingsTests.moc"
