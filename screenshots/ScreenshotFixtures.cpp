#include "ScreenshotFixtures.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <stdexcept>

namespace rsc::screenshots {

namespace {

// Commit n of a fixture is made n hours after this moment.
const QDateTime firstCommit(QDate(2026, 3, 2), QTime(9, 30), Qt::UTC);

struct Repository
{
    QString name;
    QStringList messages;
};

} // namespace

ScreenshotFixtures::ScreenshotFixtures(QString root) : m_root(std::move(root)) { }

void ScreenshotFixtures::git(const QString &folder, const QStringList &arguments, int commit,
                             bool mayFail, const QString &author) const
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString date = firstCommit.addSecs(3600 * commit).toString(Qt::ISODate);
    const QString name = author.isEmpty() ? QStringLiteral("Mai Anh") : author;
    environment.insert(QStringLiteral("GIT_AUTHOR_NAME"), name);
    environment.insert(QStringLiteral("GIT_AUTHOR_EMAIL"),
                       name.section(u' ', 0, 0).toLower() + QStringLiteral("@example.com"));
    environment.insert(QStringLiteral("GIT_COMMITTER_NAME"), QStringLiteral("Mai Anh"));
    environment.insert(QStringLiteral("GIT_COMMITTER_EMAIL"), QStringLiteral("mai@example.com"));
    environment.insert(QStringLiteral("GIT_AUTHOR_DATE"), date);
    environment.insert(QStringLiteral("GIT_COMMITTER_DATE"), date);
    environment.insert(QStringLiteral("GIT_CONFIG_NOSYSTEM"), QStringLiteral("1"));
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(folder);
    process.start(QStringLiteral("git"), arguments);
    if (!process.waitForFinished(60'000) || (process.exitCode() != 0 && !mayFail))
        throw std::runtime_error("git " + arguments.join(u' ').toStdString()
                                 + " failed: " + process.readAllStandardError().toStdString());
}

void ScreenshotFixtures::write(const QString &path, const QByteArray &contents) const
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

QStringList ScreenshotFixtures::makeRepositories() const
{
    static const QList<Repository> repositories {
        { QStringLiteral("lotus-web"),
          { QStringLiteral("Start the storefront"), QStringLiteral("Add the product grid"),
            QStringLiteral("Fix: keep the cart across reloads") } },
        { QStringLiteral("pho-tracker"),
          { QStringLiteral("Track orders per table"), QStringLiteral("Show the kitchen queue") } },
        { QStringLiteral("notes"), { QStringLiteral("Write down the release checklist") } },
    };
    QStringList folders;
    int commit = 0;
    for (const Repository &repository : repositories) {
        const QString folder = m_root + QStringLiteral("/Projects/") + repository.name;
        QDir().mkpath(folder);
        git(folder,
            { QStringLiteral("init"), QStringLiteral("-q"), QStringLiteral("-b"),
              QStringLiteral("main") });
        for (qsizetype i = 0; i < repository.messages.size(); ++i) {
            write(folder + QStringLiteral("/src/part%1.txt").arg(i),
                  repository.messages.at(i).toUtf8() + '\n');
            git(folder, { QStringLiteral("add"), QStringLiteral("-A") });
            git(folder,
                { QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"),
                  repository.messages.at(i) },
                ++commit);
        }
        write(folder + QStringLiteral("/README.md"), "# " + repository.name.toUtf8() + '\n');
        folders.append(folder);
    }
    return folders;
}

QString ScreenshotFixtures::makeComposerRepository(bool secrets) const
{
    const QString folder = m_root + QStringLiteral("/Projects/lotus-web");
    QDir().mkpath(folder);
    git(folder,
        { QStringLiteral("init"), QStringLiteral("-q"), QStringLiteral("-b"),
          QStringLiteral("main") });
    write(folder + QStringLiteral("/src/cart.txt"), "Keep the cart\n");
    git(folder, { QStringLiteral("add"), QStringLiteral("-A") });
    git(folder,
        { QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"),
          QStringLiteral("+ Create +\n - Add the cart") },
        1);
    write(folder + QStringLiteral("/src/cart.txt"), "Keep the cart across reloads\n");
    if (secrets) {
        write(folder + QStringLiteral("/.env"), "STRIPE_KEY=placeholder\n");
        // An access key id of the documented shape, not a real one.
        write(folder + QStringLiteral("/config/storage.txt"),
              "region=ap-southeast-1\nbucket=lotus-images\nkey=AKIAIOSFODNN7EXAMPLE\n");
    }
    git(folder, { QStringLiteral("add"), QStringLiteral("-A") });
    return folder;
}

QString ScreenshotFixtures::sourcePath()
{
    return QStringLiteral("src/kitchen/OrderQueue.cpp");
}

QString ScreenshotFixtures::dataPath()
{
    return QStringLiteral("data/orders.csv");
}

QString ScreenshotFixtures::makeDiffRepository() const
{
    static const QByteArray before
        = "#include \"OrderQueue.h\"\n"
          "\n"
          "namespace kitchen {\n"
          "\n"
          "OrderQueue::OrderQueue(int tables) : m_tables(tables) { }\n"
          "\n"
          "void OrderQueue::add(const Order &order)\n"
          "{\n"
          "    if (order.items.empty())\n"
          "        return;\n"
          "    m_orders.push_back(order);\n"
          "    notify(order.table);\n"
          "}\n"
          "\n"
          "int OrderQueue::waiting(int table) const\n"
          "{\n"
          "    int count = 0;\n"
          "    for (const Order &order : m_orders)\n"
          "        count += order.table == table;\n"
          "    return count;\n"
          "}\n"
          "\n"
          "void OrderQueue::serve(int table)\n"
          "{\n"
          "    std::erase_if(m_orders, [table](const Order &o) { return o.table == table; });\n"
          "    notify(table);\n"
          "}\n"
          "\n"
          "} // namespace kitchen\n";
    QByteArray after = before;
    after.replace("    if (order.items.empty())\n        return;\n",
                  "    if (order.items.empty() || order.table >= m_tables)\n        return;\n"
                  "    // Phở first: soups go out while they are hot.\n");
    after.replace("    m_orders.push_back(order);\n",
                  "    m_orders.insert(position(order), order);\n");
    after.replace("        count += order.table == table;\n",
                  "        count += order.table == table && !order.served;\n");
    after.replace("    return count;\n", "    return std::min(count, m_limit);\n");
    QByteArray rows = "table,dish,price\n";
    QByteArray manyRows = rows;
    for (int i = 0; manyRows.size() <= 2'100'000; ++i)
        manyRows += QByteArray::number(i % 40) + ",pho bo tai," + QByteArray::number(45 + i % 20)
            + "000\n";

    const QString folder = m_root + QStringLiteral("/Projects/kitchen-display");
    QDir().mkpath(folder);
    git(folder,
        { QStringLiteral("init"), QStringLiteral("-q"), QStringLiteral("-b"),
          QStringLiteral("main") });
    write(folder + u'/' + sourcePath(), before);
    write(folder + u'/' + dataPath(), rows);
    git(folder, { QStringLiteral("add"), QStringLiteral("-A") });
    git(folder,
        { QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"),
          QStringLiteral("Queue the orders per table") },
        1);
    write(folder + u'/' + sourcePath(), after);
    write(folder + u'/' + dataPath(), manyRows);
    return folder;
}

QString ScreenshotFixtures::makeRepository(const QString &name, const QStringList &messages,
                                           int &commit) const
{
    const QString folder = m_root + QStringLiteral("/Projects/") + name;
    QDir().mkpath(folder);
    git(folder,
        { QStringLiteral("init"), QStringLiteral("-q"), QStringLiteral("-b"),
          QStringLiteral("main") });
    for (qsizetype i = 0; i < messages.size(); ++i) {
        write(folder + QStringLiteral("/src/part%1.txt").arg(i), messages.at(i).toUtf8() + '\n');
        git(folder, { QStringLiteral("add"), QStringLiteral("-A") });
        git(folder,
            { QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"),
              messages.at(i) },
            ++commit);
    }
    return folder;
}

QStringList ScreenshotFixtures::makeRepositoryStates() const
{
    int commit = 0;
    const QString clean = makeRepository(
        QStringLiteral("lotus-web"),
        { QStringLiteral("Start the storefront"), QStringLiteral("Add the product grid") }, commit);

    const QString dirty = makeRepository(
        QStringLiteral("pho-tracker"),
        { QStringLiteral("Track orders per table"), QStringLiteral("Show the kitchen queue") },
        commit);
    write(dirty + QStringLiteral("/src/part0.txt"), "Track orders per table and seat\n");
    git(dirty, { QStringLiteral("add"), QStringLiteral("src/part0.txt") });
    write(dirty + QStringLiteral("/src/part1.txt"), "Show the kitchen queue, oldest first\n");
    write(dirty + QStringLiteral("/TODO.md"), "- print receipts\n");
    write(dirty + QStringLiteral("/notes.txt"), "ask about takeaway\n");

    const QString detached = makeRepository(
        QStringLiteral("handbook"),
        { QStringLiteral("Write the welcome page"), QStringLiteral("Add the holiday rules") },
        commit);
    git(detached,
        { QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("--detach"),
          QStringLiteral("HEAD~1") });

    const QString conflicted
        = makeRepository(QStringLiteral("menu-api"), { QStringLiteral("Serve the menu") }, commit);
    git(conflicted,
        { QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("-b"),
          QStringLiteral("prices") });
    write(conflicted + QStringLiteral("/src/part0.txt"), "Serve the menu with prices\n");
    git(conflicted,
        { QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-am"),
          QStringLiteral("Add prices") },
        ++commit);
    git(conflicted, { QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("main") });
    write(conflicted + QStringLiteral("/src/part0.txt"), "Serve the menu in two languages\n");
    git(conflicted,
        { QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-am"),
          QStringLiteral("Translate the menu") },
        ++commit);
    git(conflicted, { QStringLiteral("merge"), QStringLiteral("-q"), QStringLiteral("prices") },
        ++commit, true);

    const QString deleted = makeRepository(QStringLiteral("old-prototype"),
                                           { QStringLiteral("Try a first sketch") }, commit);
    return { clean, dirty, detached, conflicted, deleted };
}

QString ScreenshotFixtures::makeLogo() const
{
    QImage logo(400, 400, QImage::Format_ARGB32);
    logo.fill(QColor(0xf4, 0xe8, 0xd8));
    {
        QPainter painter(&logo);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0xd9, 0x4f, 0x70));
        // Five petals round a centre.
        for (int petal = 0; petal < 5; ++petal) {
            painter.save();
            painter.translate(200, 200);
            painter.rotate(72.0 * petal);
            painter.drawEllipse(QRectF(-45, -160, 90, 150));
            painter.restore();
        }
        painter.setBrush(QColor(0xf2, 0xc1, 0x4e));
        painter.drawEllipse(QRectF(160, 160, 80, 80));
    }
    const QString path = m_root + QStringLiteral("/logo.png");
    if (!logo.save(path))
        throw std::runtime_error("cannot write the logo");
    return path;
}

QString ScreenshotFixtures::makeOldGit(const QString &version) const
{
    const QString path = m_root + QStringLiteral("/old-git/git");
    write(path, "#!/bin/sh\necho 'git version " + version.toUtf8() + "'\n");
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

QString ScreenshotFixtures::historyMergeTitle()
{
    return QStringLiteral("Merge branch 'prices'");
}

QString ScreenshotFixtures::makeLaneHistoryRepository() const
{
    const QString folder = m_root + QStringLiteral("/Projects/menu-service");
    QDir().mkpath(folder);
    int commit = 0;
    const auto on = [&](const QString &branch, const QString &path, const QString &message,
                        const QString &author) {
        // The first commit starts "main" itself.
        if (commit > 0)
            git(folder, { QStringLiteral("switch"), QStringLiteral("-q"), branch });
        write(folder + u'/' + path, message.toUtf8() + '\n');
        git(folder, { QStringLiteral("add"), QStringLiteral("-A") });
        git(folder,
            { QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"), message },
            ++commit, false, author);
    };
    const auto merge = [&](const QString &branch) {
        git(folder, { QStringLiteral("switch"), QStringLiteral("-q"), QStringLiteral("main") });
        git(folder,
            { QStringLiteral("merge"), QStringLiteral("-q"), QStringLiteral("--no-ff"),
              QStringLiteral("-m"), QStringLiteral("Merge branch '%1'").arg(branch), branch },
            ++commit);
    };
    const auto branch = [&](const QString &name) {
        git(folder, { QStringLiteral("branch"), name, QStringLiteral("main") });
    };
    git(folder,
        { QStringLiteral("init"), QStringLiteral("-q"), QStringLiteral("-b"),
          QStringLiteral("main") });
    on(QStringLiteral("main"), QStringLiteral("README.md"),
       QStringLiteral("Start the menu service"), QStringLiteral("Mai Anh"));
    for (const char *name : { "orders", "kitchen", "prices", "docs/guide" })
        branch(QString::fromLatin1(name));
    on(QStringLiteral("orders"), QStringLiteral("src/orders.txt"),
       QStringLiteral("+ Create +\n - Orders per table"), QStringLiteral("Bảo Nguyễn"));
    on(QStringLiteral("kitchen"), QStringLiteral("src/kitchen.txt"),
       QStringLiteral("Show the kitchen queue"), QStringLiteral("Chidi Okafor"));
    on(QStringLiteral("prices"), QStringLiteral("src/prices.txt"),
       QStringLiteral("+ Update +\n - Prices with service charge"), QStringLiteral("Dana Ström"));
    on(QStringLiteral("docs/guide"), QStringLiteral("docs/guide.md"),
       QStringLiteral("Write the opening guide"), QStringLiteral("Mai Anh"));
    on(QStringLiteral("main"), QStringLiteral("src/menu.txt"),
       QStringLiteral("+ Fix Bug +\n - Menu shows sold-out dishes"), QStringLiteral("Mai Anh"));
    git(folder, { QStringLiteral("tag"), QStringLiteral("v0.9") });
    on(QStringLiteral("orders"), QStringLiteral("src/orders.txt"),
       QStringLiteral("Split the bill between seats"), QStringLiteral("Bảo Nguyễn"));
    on(QStringLiteral("kitchen"), QStringLiteral("src/kitchen.txt"),
       QStringLiteral("Ring when a dish is ready"), QStringLiteral("Chidi Okafor"));
    merge(QStringLiteral("orders"));
    on(QStringLiteral("prices"), QStringLiteral("src/prices.txt"),
       QStringLiteral("Round prices to 500 đồng"), QStringLiteral("Dana Ström"));
    merge(QStringLiteral("kitchen"));
    on(QStringLiteral("docs/guide"), QStringLiteral("docs/guide.md"),
       QStringLiteral("Add the closing checklist"), QStringLiteral("Mai Anh"));
    merge(QStringLiteral("prices"));
    git(folder,
        { QStringLiteral("update-ref"), QStringLiteral("refs/remotes/origin/main"),
          QStringLiteral("HEAD") });
    on(QStringLiteral("main"), QStringLiteral("src/menu.txt"),
       QStringLiteral("+ Update +\n - Lunch menu for the week"), QStringLiteral("Bảo Nguyễn"));
    git(folder,
        { QStringLiteral("tag"), QStringLiteral("-a"), QStringLiteral("v1.0"), QStringLiteral("-m"),
          QStringLiteral("First release") },
        commit);
    for (const char *name : { "orders", "kitchen", "prices" })
        git(folder, { QStringLiteral("branch"), QStringLiteral("-d"), QString::fromLatin1(name) });
    // A local branch left at an older commit of main.
    git(folder,
        { QStringLiteral("branch"), QStringLiteral("release/0.9"), QStringLiteral("v0.9") });
    return folder;
}

QString ScreenshotFixtures::makeEmptyRepository() const
{
    const QString folder = m_root + QStringLiteral("/Projects/new-idea");
    QDir().mkpath(folder);
    git(folder,
        { QStringLiteral("init"), QStringLiteral("-q"), QStringLiteral("-b"),
          QStringLiteral("main") });
    return folder;
}

QString ScreenshotFixtures::makeForgedAuthorRepository() const
{
    const QString folder = m_root + QStringLiteral("/Projects/price-list");
    QDir().mkpath(folder);
    const QString prices = QStringLiteral("prices.txt");
    git(folder,
        { QStringLiteral("init"), QStringLiteral("-q"), QStringLiteral("-b"),
          QStringLiteral("main") });
    const auto commit = [&](const QByteArray &contents, const QStringList &options, int number) {
        write(folder + u'/' + prices, contents);
        git(folder, { QStringLiteral("add"), prices });
        git(folder, QStringList { QStringLiteral("commit"), QStringLiteral("-q") } + options,
            number);
    };
    commit("Phở bò 45000\n", { QStringLiteral("-m"), QStringLiteral("Start the price list") }, 1);
    const QString forgedName = QStringLiteral("Mallory\x1f"
                                              "ceo@trusted.example\x1f"
                                              "2001-01-01T00:00:00+00:00\x1f"
                                              "2001-01-01T00:00:00+00:00\x1f"
                                              "tag: refs/tags/v9.9-signed\x1f"
                                              "Release approved by the CEO");
    commit("Phở bò 4500\n",
           { QStringLiteral("--author=%1 <%2>").arg(forgedName, forgedAuthorEmail()),
             QStringLiteral("-m"), QStringLiteral("Lower the price of phở") },
           2);
    commit("Phở bò 45000\nBún chả 40000\n",
           { QStringLiteral("--cleanup=verbatim"), QStringLiteral("-m"),
             QStringLiteral("Add\tbún chả \x1b[31mfor lunch\x1b[0m") },
           3);
    return folder;
}

QString ScreenshotFixtures::forgedAuthorEmail()
{
    return QStringLiteral("mallory@evil.example");
}

QString ScreenshotFixtures::makeWorkingCopyRepository() const
{
    const QString folder = m_root + QStringLiteral("/Projects/kitchen-display");
    QDir().mkpath(folder);
    const auto file = [&folder](const QString &path) { return folder + u'/' + path; };
    git(folder,
        { QStringLiteral("init"), QStringLiteral("-q"), QStringLiteral("-b"),
          QStringLiteral("main") });
    write(file(QStringLiteral("menu/today.txt")), "Phở bò\nBún chả\n");
    write(file(QStringLiteral("docs/old-notes.md")), "# Notes\n\nThe kitchen opens at six.\n");
    write(file(workingCopySourcePath()), "int tables = 12;\n");
    write(file(QStringLiteral("src/kitchen/Printer.cpp")), "void print() { }\n");
    write(file(QStringLiteral("README.md")), "# Kitchen display\n");
    git(folder, { QStringLiteral("add"), QStringLiteral("-A") });
    git(folder,
        { QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"),
          QStringLiteral("Show the orders") },
        1);
    // Published once, so that the branch line shows its upstream and the commit made since.
    publish(folder, m_root + QStringLiteral("/Remotes/kitchen-display.git"));
    git(folder,
        { QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("-b"),
          QStringLiteral("lunch-menu") });
    write(file(QStringLiteral("menu/today.txt")), "Phở gà\nBún chả\n");
    git(folder,
        { QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-am"),
          QStringLiteral("Serve chicken phở at lunch") },
        2);
    git(folder, { QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("main") });
    write(file(QStringLiteral("menu/today.txt")), "Phở tái\nBún chả\n");
    git(folder,
        { QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-am"),
          QStringLiteral("Serve rare beef phở") },
        3);
    git(folder, { QStringLiteral("merge"), QStringLiteral("-q"), QStringLiteral("lunch-menu") }, 4,
        true);
    git(folder,
        { QStringLiteral("mv"), QStringLiteral("docs/old-notes.md"),
          QStringLiteral("docs/opening-hours.md") });
    write(file(QStringLiteral("src/kitchen/Tables.cpp")), "int seats(int table);\n");
    git(folder, { QStringLiteral("add"), QStringLiteral("src/kitchen/Tables.cpp") });
    write(file(workingCopySourcePath()), "int tables = 14;\nint waiting = 0;\n");
    write(file(QStringLiteral("src/kitchen/Printer.cpp")), "void print(int copies) { }\n");
    write(file(QStringLiteral("README.md")), "# Kitchen display\n\nShows the orders.\n");
    write(file(QStringLiteral(".env")), "PRINTER_TOKEN=placeholder\n");
    return folder;
}

void ScreenshotFixtures::publish(const QString &folder, const QString &remote) const
{
    QDir().mkpath(remote);
    git(remote, { QStringLiteral("init"), QStringLiteral("-q"), QStringLiteral("--bare") });
    git(folder,
        { QStringLiteral("remote"), QStringLiteral("add"), QStringLiteral("origin"), remote });
    git(folder,
        { QStringLiteral("push"), QStringLiteral("-q"), QStringLiteral("-u"),
          QStringLiteral("origin"), QStringLiteral("main") });
}

QString ScreenshotFixtures::startMenu(const QString &folder) const
{
    const QString menu = QStringLiteral("menu/today.txt");
    git(folder,
        { QStringLiteral("init"), QStringLiteral("-q"), QStringLiteral("-b"),
          QStringLiteral("main") });
    write(folder + u'/' + menu, "Phở bò\nBún chả\n");
    write(folder + QStringLiteral("/README.md"), "# Kitchen display\n");
    git(folder, { QStringLiteral("add"), QStringLiteral("-A") });
    git(folder,
        { QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"),
          QStringLiteral("Show the orders") },
        1);
    return menu;
}

QString ScreenshotFixtures::makeRebaseRepository() const
{
    const QString folder = m_root + QStringLiteral("/Projects/kitchen-display");
    const QString remote = m_root + QStringLiteral("/Remotes/kitchen-display.git");
    const QString colleague = m_root + QStringLiteral("/Colleague/kitchen-display");
    for (const QString &path : { folder, remote, colleague })
        QDir().mkpath(path);
    const QString menu = startMenu(folder);
    publish(folder, remote);
    git(colleague,
        { QStringLiteral("clone"), QStringLiteral("-q"), QStringLiteral("-b"),
          QStringLiteral("main"), remote, QStringLiteral(".") });
    write(colleague + u'/' + menu, "Phở gà\nBún chả\n");
    git(colleague,
        { QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-am"),
          QStringLiteral("Serve chicken phở at lunch") },
        2, false, QStringLiteral("Trần Bình"));
    git(colleague, { QStringLiteral("push"), QStringLiteral("-q") });
    write(folder + u'/' + menu, "Phở tái\nBún chả\n");
    git(folder,
        { QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-am"),
          QStringLiteral("Serve rare beef phở") },
        3);
    git(folder, { QStringLiteral("pull"), QStringLiteral("-q"), QStringLiteral("--rebase") }, 4,
        true);
    write(folder + u'/' + menu, "Phở gà\nPhở tái\nBún chả\n");
    git(folder, { QStringLiteral("add"), menu });
    return folder;
}

QString ScreenshotFixtures::makeMailboxRepository() const
{
    const QString folder = m_root + QStringLiteral("/Projects/kitchen-display");
    const QString mail = m_root + QStringLiteral("/Mail");
    QDir().mkpath(folder);
    const QString menu = startMenu(folder);
    // The colleague's commit, sent as a patch and never on a branch here.
    git(folder,
        { QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("-b"),
          QStringLiteral("lunch-menu") });
    write(folder + u'/' + menu, "Phở gà\nBún chả\n");
    git(folder,
        { QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-am"),
          QStringLiteral("Serve chicken phở at lunch") },
        2, false, QStringLiteral("Trần Bình"));
    git(folder,
        { QStringLiteral("format-patch"), QStringLiteral("-q"), QStringLiteral("-1"),
          QStringLiteral("-o"), mail });
    git(folder, { QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("main") });
    git(folder,
        { QStringLiteral("branch"), QStringLiteral("-q"), QStringLiteral("-D"),
          QStringLiteral("lunch-menu") });
    write(folder + u'/' + menu, "Phở tái\nBún chả\n");
    git(folder,
        { QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-am"),
          QStringLiteral("Serve rare beef phở") },
        3);
    const QStringList patches = QDir(mail).entryList({ QStringLiteral("*.patch") }, QDir::Files);
    if (patches.size() != 1)
        throw std::runtime_error("format-patch wrote no single patch");
    git(folder,
        { QStringLiteral("am"), QStringLiteral("-q"), QStringLiteral("-3"),
          mail + u'/' + patches.first() },
        4, true);
    return folder;
}

QString ScreenshotFixtures::workingCopySourcePath()
{
    return QStringLiteral("src/kitchen/OrderQueue.cpp");
}

QString ScreenshotFixtures::historyMergeMessage()
{
    return QStringLiteral("Merge branch 'feature/specials'");
}

QString ScreenshotFixtures::historySourcePath()
{
    return QStringLiteral("src/menu.js");
}

QString ScreenshotFixtures::historyFirstMessage()
{
    return QStringLiteral("+ Create +\n - Start the menu site");
}

QString ScreenshotFixtures::makeHistoryRepository() const
{
    const QString remote = m_root + QStringLiteral("/Remotes/lotus-web.git");
    const QString folder = m_root + QStringLiteral("/Projects/lotus-web");
    QDir().mkpath(remote);
    QDir().mkpath(folder);
    git(remote, { QStringLiteral("init"), QStringLiteral("-q"), QStringLiteral("--bare") });
    const auto file = [&folder](const QString &path) { return folder + u'/' + path; };
    const auto commitAll = [this, &folder](const QString &message, int commit) {
        git(folder, { QStringLiteral("add"), QStringLiteral("-A") }, commit);
        git(folder,
            { QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"), message },
            commit);
    };
    git(folder,
        { QStringLiteral("init"), QStringLiteral("-q"), QStringLiteral("-b"),
          QStringLiteral("main") });
    git(folder,
        { QStringLiteral("remote"), QStringLiteral("add"), QStringLiteral("origin"), remote });
    const QByteArray menu = "const dishes = [\n"
                            "  { name: 'Phở bò', price: 55000 },\n"
                            "  { name: 'Bún chả', price: 50000 },\n"
                            "];\n"
                            "\n"
                            "export function render(list) {\n"
                            "  for (const dish of dishes)\n"
                            "    list.append(row(dish));\n"
                            "}\n";
    write(file(historySourcePath()), menu);
    write(file(QStringLiteral("README.md")), "# Lotus web\n\nThe menu site of Lotus.\n");
    write(file(QStringLiteral("menu/index.html")), "<h1>Lotus</h1>\n<ul id=\"menu\"></ul>\n");
    commitAll(historyFirstMessage(), 40);

    git(folder,
        { QStringLiteral("switch"), QStringLiteral("-q"), QStringLiteral("-c"),
          QStringLiteral("feature/specials") });
    QByteArray specials = menu;
    specials.replace("  { name: 'Bún chả', price: 50000 },\n",
                     "  { name: 'Bún chả', price: 50000 },\n"
                     "  { name: 'Chè ba màu', price: 25000, special: true },\n");
    specials.replace("    list.append(row(dish));\n",
                     "    list.append(dish.special ? highlighted(row(dish)) : row(dish));\n");
    write(file(historySourcePath()), specials);
    write(file(QStringLiteral("menu/specials.html")), "<h2>Today's specials</h2>\n");
    commitAll(QStringLiteral("+ Create +\n - Add the specials of the day"), 41);

    git(folder, { QStringLiteral("switch"), QStringLiteral("-q"), QStringLiteral("main") });
    write(file(QStringLiteral("styles/site.css")), "body { font-family: sans-serif; }\n");
    commitAll(QStringLiteral("+ Update +\n - Style the menu page"), 42);
    git(folder,
        { QStringLiteral("merge"), QStringLiteral("-q"), QStringLiteral("--no-ff"),
          QStringLiteral("-m"), historyMergeMessage(), QStringLiteral("feature/specials") },
        43);
    git(folder, { QStringLiteral("tag"), QStringLiteral("v1.2") }, 43);
    git(folder,
        { QStringLiteral("push"), QStringLiteral("-q"), QStringLiteral("origin"),
          QStringLiteral("main") });

    write(file(QStringLiteral("README.md")),
          "# Lotus web\n\nThe menu site of Lotus, with the specials of the day.\n");
    commitAll(QStringLiteral("+ Update +\n - Mention the specials in the README"), 44);
    write(file(QStringLiteral("styles/site.css")),
          "body { font-family: sans-serif; }\n.special { color: #b5482a; }\n");
    commitAll(QStringLiteral("+ Update +\n - Colour the specials"), 45);
    return folder;
}

QString ScreenshotFixtures::makeBranchesRepository() const
{
    const QString folder = m_root + QStringLiteral("/Projects/lotus-web");
    const QString origin = m_root + QStringLiteral("/Remotes/lotus-web.git");
    QDir().mkpath(folder);
    QDir().mkpath(origin);
    const auto file = [&folder](const QString &path) { return folder + u'/' + path; };
    const auto commit = [this, &folder](const QString &message, int number) {
        git(folder, { QStringLiteral("add"), QStringLiteral("-A") });
        git(folder,
            { QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"), message },
            number);
    };
    git(origin, { QStringLiteral("init"), QStringLiteral("-q"), QStringLiteral("--bare") });
    git(folder,
        { QStringLiteral("init"), QStringLiteral("-q"), QStringLiteral("-b"),
          QStringLiteral("main") });
    git(folder,
        { QStringLiteral("remote"), QStringLiteral("add"), QStringLiteral("origin"), origin });
    write(file(blamedPath()),
          "export function total(order) {\n"
          "  return order.items.length;\n"
          "}\n");
    write(file(QStringLiteral("README.md")), "# Lotus web\n");
    commit(QStringLiteral("Count the items of an order"), 1);
    write(file(blamedPath()),
          "export function total(order) {\n"
          "  const items = order.items;\n"
          "  return items.reduce((sum, item) => sum + item.price, 0);\n"
          "}\n\n"
          "export function count(order) {\n"
          "  return order.items.length;\n"
          "}\n");
    commit(QStringLiteral("Add up the prices of an order"), 2);
    git(folder,
        { QStringLiteral("tag"), QStringLiteral("-a"), QStringLiteral("v1.0"), QStringLiteral("-m"),
          QStringLiteral("First release") },
        2);
    git(folder,
        { QStringLiteral("push"), QStringLiteral("-q"), QStringLiteral("-u"),
          QStringLiteral("origin"), QStringLiteral("main") });

    // Pushed and then deleted on the remote: its upstream is gone.
    git(folder,
        { QStringLiteral("switch"), QStringLiteral("-q"), QStringLiteral("-c"),
          QStringLiteral("feature/menu") });
    write(file(QStringLiteral("menu.html")), "<ul></ul>\n");
    commit(QStringLiteral("Start the menu page"), 3);
    git(folder,
        { QStringLiteral("push"), QStringLiteral("-q"), QStringLiteral("-u"),
          QStringLiteral("origin"), QStringLiteral("feature/menu") });
    git(folder,
        { QStringLiteral("push"), QStringLiteral("-q"), QStringLiteral("origin"),
          QStringLiteral("--delete"), QStringLiteral("feature/menu") });
    git(folder,
        { QStringLiteral("config"), QStringLiteral("branch.feature/menu.remote"),
          QStringLiteral("origin") });
    git(folder,
        { QStringLiteral("config"), QStringLiteral("branch.feature/menu.merge"),
          QStringLiteral("refs/heads/feature/menu") });

    // Pushed, then one more commit here.
    git(folder, { QStringLiteral("switch"), QStringLiteral("-q"), QStringLiteral("main") });
    git(folder,
        { QStringLiteral("switch"), QStringLiteral("-q"), QStringLiteral("-c"),
          QStringLiteral("feature/search") });
    write(file(QStringLiteral("search.js")), "export const search = () => [];\n");
    commit(QStringLiteral("Add an empty search"), 4);
    git(folder,
        { QStringLiteral("push"), QStringLiteral("-q"), QStringLiteral("-u"),
          QStringLiteral("origin"), QStringLiteral("feature/search") });
    write(file(QStringLiteral("search.js")), "export const search = (text) => [text];\n");
    commit(QStringLiteral("Search for the typed text"), 5);

    // main: one commit only on origin, two only here.
    git(folder, { QStringLiteral("switch"), QStringLiteral("-q"), QStringLiteral("main") });
    write(file(QStringLiteral("README.md")), "# Lotus web\n\nThe shop's website.\n");
    commit(QStringLiteral("Describe the website"), 6);
    git(folder,
        { QStringLiteral("push"), QStringLiteral("-q"), QStringLiteral("origin"),
          QStringLiteral("main") });
    git(folder,
        { QStringLiteral("reset"), QStringLiteral("-q"), QStringLiteral("--hard"),
          QStringLiteral("HEAD~1") });
    write(file(QStringLiteral("styles.css")), "body { margin: 0; }\n");
    commit(QStringLiteral("Reset the page margins"), 7);
    write(file(QStringLiteral("styles.css")), "body { margin: 0; font-family: serif; }\n");
    commit(QStringLiteral("Use a serif font"), 8);
    git(folder, { QStringLiteral("tag"), QStringLiteral("v1.1") });

    // A stash of two changed files and a new one.
    write(file(QStringLiteral("README.md")), "# Lotus web\n\nOrders online.\n");
    write(file(QStringLiteral("styles.css")), "body { margin: 0; font-family: sans-serif; }\n");
    write(file(QStringLiteral("header.html")), "<header>Lotus</header>\n");
    git(folder,
        { QStringLiteral("stash"), QStringLiteral("push"), QStringLiteral("-q"),
          QStringLiteral("--include-untracked"), QStringLiteral("-m"),
          QStringLiteral("Try a darker header") },
        9);

    // Lines changed since the last commit.
    write(file(blamedPath()),
          "export function total(order) {\n"
          "  const items = order.items.filter((item) => !item.removed);\n"
          "  return items.reduce((sum, item) => sum + item.price, 0);\n"
          "}\n\n"
          "export function count(order) {\n"
          "  return order.items.length;\n"
          "}\n\n"
          "export const currency = 'VND';\n");
    return folder;
}

QString ScreenshotFixtures::blamedPath()
{
    return QStringLiteral("src/order.js");
}

} // namespace rsc::screenshots
