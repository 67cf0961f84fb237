#pragma once

#include "RavlenSourceControlCore/Parsers/ByteSplitting.h"

#include <QByteArray>
#include <QByteArrayView>
#include <utility>

namespace rsc {

// Output of records that each end with a NUL, read piece by piece as git writes it: each record
// is handed on as soon as its NUL has arrived, however the output was cut.
class NulRecordReader
{
public:
    // Hands `take` every record that `bytes` completes, without its NUL. The views point into
    // `bytes` or into the reader and stay valid until the next call.
    template<typename Take> void append(QByteArrayView bytes, Take &&take)
    {
        if (!m_pending.isEmpty()) {
            const qsizetype end = indexOfByte(bytes, '\0');
            if (end < 0) {
                m_pending.append(bytes);
                return;
            }
            m_pending.append(bytes.first(end));
            // Kept apart from the next record's start, so that its view outlives this call.
            std::swap(m_pending, m_completed);
            m_pending.resize(0);
            take(QByteArrayView(m_completed));
            bytes = bytes.sliced(end + 1);
        }
        qsizetype start = 0;
        for (qsizetype end = indexOfByte(bytes, '\0'); end >= 0;
             end = indexOfByte(bytes, '\0', start)) {
            take(bytes.sliced(start, end - start));
            start = end + 1;
        }
        m_pending.append(bytes.sliced(start));
    }

    // Hands `take` the last record when git ended it without a NUL; the reader starts over.
    template<typename Take> void finish(Take &&take)
    {
        if (!m_pending.isEmpty()) {
            std::swap(m_pending, m_completed);
            m_pending.clear();
            take(QByteArrayView(m_completed));
        }
        m_pending.clear();
    }

private:
    // The start of a record whose NUL has not arrived yet.
    QByteArray m_pending;
    QByteArray m_completed;
};

} // namespace rsc
