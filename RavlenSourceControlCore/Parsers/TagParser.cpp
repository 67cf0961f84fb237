/*
 * Reads tag listing lines into Tag values in git's order and notes which of them name another tag
 * object. peel() later replaces those tags' ids with the final objects from a show-ref dereference
 * listing. It must run on a Listing from parse, because it looks tags up by the indexes parse
 * recorded.
 */
#include "RavlenSourceControlCore/Parsers/TagParser.h"

#include "RavlenSourceControlCore/Parsers/IsoDateTime.h"
#include "RavlenSourceControlCore/Parsers/LineRecords.h"

#include <QHash>

namespace rsc {

namespace {

constexpr qsizetype fieldCount = 6;

struct TagLine
{
    Tag tag;
    // True when the object named by the tag object is itself a tag, so the id stored is still a
    // tag's.
    bool namesATag = false;
};

std::optional<TagLine> tagFromLine(QStringView line)
{
    const QList<QStringView> fields = line.split(QChar(u'\0'));
    if (fields.size() != fieldCount)
        return std::nullopt;
    // git fills the peeled field only for an annotated tag, with the object its tag object names.
    const QStringView oid = fields[2].isEmpty() ? fields[1] : fields[2];
    return TagLine { Tag { fields[0].toString(), oid.toString(), parseIsoDateTime(fields[3]),
                           fields[4].toString() },
                     fields[5] == u"tag" };
}

} // namespace

TagParser::Listing TagParser::parse(QByteArrayView output)
{
    Listing listing;
    for (TagLine &line : parseLineRecords<TagLine>(output, tagFromLine)) {
        // The index is taken before the append, so it is this tag's position in `tags`.
        if (line.namesATag)
            listing.tagsOfTags.append(listing.tags.size());
        listing.tags.append(std::move(line.tag));
    }
    return listing;
}

void TagParser::peel(Listing &listing, QByteArrayView peeledOutput)
{
    // A tag's name and the object it stands for, from a line "<id> refs/tags/<name>^{}".
    using Peeled = std::pair<QString, QString>;
    const auto fromLine = [](QStringView line) -> std::optional<Peeled> {
        const qsizetype blank = line.indexOf(u' ');
        if (blank < 0)
            return std::nullopt;
        QStringView ref = line.sliced(blank + 1);
        // Lines without "^{}" give a tag's own id rather than what it stands for, and are skipped.
        if (!ref.startsWith(u"refs/tags/") || !ref.endsWith(u"^{}"))
            return std::nullopt;
        // 10 is the length of "refs/tags/" and 3 that of "^{}". So "abc refs/tags/v1^{}" gives the
        // name "v1" and the id "abc".
        ref = ref.sliced(10).chopped(3);
        return Peeled { ref.toString(), line.first(blank).toString() };
    };
    QHash<QString, QString> peeled;
    for (const auto &[name, oid] : parseLineRecords<Peeled>(peeledOutput, fromLine))
        peeled.insert(name, oid);
    for (const qsizetype index : std::as_const(listing.tagsOfTags)) {
        Tag &tag = listing.tags[index];
        // A tag missing from the peeled output keeps its current id.
        tag.oid = peeled.value(tag.name, tag.oid);
    }
}

} // namespace rsc
