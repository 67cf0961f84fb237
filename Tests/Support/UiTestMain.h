#pragma once

#include "RavlenSourceControlApp/UI/Shared/AppStyle.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <cstdlib>

namespace rsc::test {

// Points HOME and the XDG folders into a fresh temporary folder before the application object
// exists, so that settings, caches and the database of a UI test never touch the user's.
class TemporaryHome
{
public:
    TemporaryHome()
    {
        const QByteArray root = m_folder.path().toUtf8();
        for (const char *name :
             { "HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME" }) {
            const QByteArray path = root + '/' + name;
            QDir().mkpath(QString::fromUtf8(path));
            qputenv(name, path);
        }
        const QString runtime = m_folder.path() + QStringLiteral("/XDG_RUNTIME_DIR");
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
        qunsetenv("XDG_DATA_DIRS");
        qunsetenv("XDG_CONFIG_DIRS");
    }

    QString path() const { return m_folder.path(); }

private:
    QTemporaryDir m_folder;
};

} // namespace rsc::test

// The main() of a widget test: a temporary home, the application's style and offscreen windows.
#define RSC_UI_TEST_MAIN(TestObject)                                                               \
    int main(int argc, char **argv)                                                                \
    {                                                                                              \
        rsc::test::TemporaryHome home;                                                             \
        qputenv("QT_QPA_PLATFORM", "offscreen");                                                   \
        QApplication app(argc, argv);                                                              \
        rsc::AppStyle::install();                                                                  \
        QCoreApplication::setOrganizationName(QStringLiteral("RavlenTests"));                      \
        QCoreApplication::setApplicationName(QStringLiteral(#TestObject));                         \
        TestObject test;                                                                           \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
