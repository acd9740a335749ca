#pragma once

// A folder mounted a second time elsewhere (mount --bind), unmounted when the
// object goes, also when the test fails. Root only; mounted() says whether it is.

#include <QDir>
#include <QFile>
#include <QString>

#include <sys/mount.h>

namespace testsupport {

class BindMount
{
public:
    BindMount(const QString& folder, const QString& at) : m_at(at)
    {
        QDir().mkpath(at);
        m_mounted = ::mount(QFile::encodeName(folder).constData(), QFile::encodeName(at).constData(), nullptr,
                            MS_BIND, nullptr) == 0;
    }
    ~BindMount()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_at).constData(), MNT_DETACH);
    }
    BindMount(const BindMount&) = delete;
    BindMount& operator=(const BindMount&) = delete;
    bool mounted() const { return m_mounted; }

private:
    QString m_at;
    bool m_mounted = false;
};

} // namespace testsupport
