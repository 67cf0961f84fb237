#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace rsc::bench {

// A stand-in git that writes its argument list to a file and then runs the real git: the
// gateway's exact arguments are read back from it rather than written out a second time here.
class ArgumentRecorder
{
public:
    explicit ArgumentRecorder(const QString &folder);

    const QString &executable() const { return m_script; }

    // The arguments of the last git run of `call`.
    QStringList record(const std::function<void()> &call) const;

private:
    QString m_script;
    QString m_record;
};

} // namespace rsc::bench
