#include "RavlenSourceControlCore/Parsers/NameStatusReader.h"

#include "RavlenSourceControlCore/Parsers/NameStatusParser.h"

#include <utility>

namespace rsc {

void NameStatusReader::append(QByteArrayView bytes)
{
    m_fields.append(bytes, [this](QByteArrayView field) { read(field); });
}

QList<CommitFileChange> NameStatusReader::finish()
{
    m_fields.finish([this](QByteArrayView field) { read(field); });
    // A rename or copy cut after its old path lists that path alone; a status without any path
    // lists nothing.
    if (m_source)
        m_files.append(std::move(*m_source));
    m_source.reset();
    m_change.reset();
    return std::exchange(m_files, {});
}

void NameStatusReader::read(QByteArrayView field)
{
    if (m_source) {
        CommitFileChange file = NameStatusParser::file(m_source->change, field);
        file.pathsAreValidUTF8 = file.pathsAreValidUTF8 && m_source->pathsAreValidUTF8;
        file.originalPath = std::move(m_source->path);
        m_files.append(std::move(file));
        m_source.reset();
        return;
    }
    if (m_change) {
        CommitFileChange file = NameStatusParser::file(*m_change, field);
        m_change.reset();
        if (NameStatusParser::hasTwoPaths(file.change))
            m_source = std::move(file);
        else
            m_files.append(std::move(file));
        return;
    }
    // The letter may carry a score ("R100", "C075"), which is not kept. A field that is no
    // status is passed over, and the next one is tried as one.
    if (!field.isEmpty())
        m_change = fileChangeFromStatusLetter(QLatin1Char(field[0]));
}

} // namespace rsc
