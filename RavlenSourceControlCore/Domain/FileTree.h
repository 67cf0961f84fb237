#pragma once

#include "RavlenSourceControlCore/Text/LocalizedCompare.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <map>
#include <memory>
#include <variant>

namespace rsc {

// The rows of a folder tree for a flat list of changed items, rebuilt on every call. Chains of
// folders that hold nothing but one subfolder are shown as one row ("a/b/c"). The caller keeps
// which folders are collapsed and passes their paths in.
struct FileTree
{
    template<typename Item> struct Folder
    {
        // The folder's repository-relative path; for a merged chain, the path of its last folder.
        QString path;
        // The folder's own name, or a merged chain's names joined by "/".
        QString name;
        // Every item anywhere below the folder, collapsed or not.
        QList<Item> items;

        friend bool operator==(const Folder &, const Folder &) = default;
    };

    template<typename Item> struct Row
    {
        std::variant<Folder<Item>, Item> content;
        // 0 at the top level; a merged chain counts as one level.
        qsizetype depth = 0;

        bool isFolder() const { return content.index() == 0; }
        const Folder<Item> &folder() const { return std::get<0>(content); }
        const Item &file() const { return std::get<1>(content); }

        friend bool operator==(const Row &, const Row &) = default;
    };

    // `path` maps an item to its repository-relative path.
    template<typename Item, typename PathFunction>
    static QList<Row<Item>> rows(const QList<Item> &items, PathFunction path,
                                 const QSet<QString> &collapsed)
    {
        Node<Item> root;
        for (const Item &item : items) {
            const QStringList components = path(item).split(u'/', Qt::SkipEmptyParts);
            Node<Item> *node = &root;
            for (qsizetype i = 0; i + 1 < components.size(); ++i)
                node = &node->child(components.at(i));
            node->files.append(item);
        }
        QList<Row<Item>> result;
        root.emitRows(QString(), 0, collapsed, path, result);
        return result;
    }

private:
    template<typename Item> struct Node
    {
        std::map<QString, std::unique_ptr<Node>> folders;
        QList<Item> files;

        Node &child(const QString &name)
        {
            std::unique_ptr<Node> &slot = folders[name];
            if (!slot)
                slot = std::make_unique<Node>();
            return *slot;
        }

        void collectAllFiles(QList<Item> &into) const
        {
            into.append(files);
            for (const auto &entry : folders)
                entry.second->collectAllFiles(into);
        }

        template<typename PathFunction>
        void emitRows(const QString &prefix, qsizetype depth, const QSet<QString> &collapsed,
                      PathFunction &path, QList<Row<Item>> &into) const
        {
            QStringList names;
            names.reserve(qsizetype(folders.size()));
            for (const auto &entry : folders)
                names.append(entry.first);
            std::stable_sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
                return localizedStandardCompare(a, b) < 0;
            });

            for (const QString &name : names) {
                QString displayName = name;
                const Node *reached = folders.at(name).get();
                while (reached->files.isEmpty() && reached->folders.size() == 1) {
                    const auto &only = *reached->folders.begin();
                    displayName += u'/' + only.first;
                    reached = only.second.get();
                }
                const QString folderPath = prefix + displayName;
                Folder<Item> folder { folderPath, displayName, {} };
                reached->collectAllFiles(folder.items);
                into.append(Row<Item> { std::move(folder), depth });
                if (!collapsed.contains(folderPath))
                    reached->emitRows(folderPath + u'/', depth + 1, collapsed, path, into);
            }

            QList<std::pair<QString, const Item *>> named;
            named.reserve(files.size());
            for (const Item &item : files) {
                const QString itemPath = path(item);
                named.append({ itemPath.mid(itemPath.lastIndexOf(u'/') + 1), &item });
            }
            std::stable_sort(named.begin(), named.end(), [](const auto &a, const auto &b) {
                return localizedStandardCompare(a.first, b.first) < 0;
            });
            for (const auto &entry : named)
                into.append(Row<Item> { *entry.second, depth });
        }
    };
};

} // namespace rsc
