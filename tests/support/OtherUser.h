#pragma once

// Another account of the machine for a test, as a hot folder fed by another user
// meets it: added with useradd under a name unique to this process and removed with
// userdel when the object goes, also when the test fails. Root only.

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QThread>

#include <pwd.h>
#include <unistd.h>

namespace testsupport {

class ScopedOtherUser
{
public:
    // `stem`: a few letters of the test's own, to tell its users apart.
    explicit ScopedOtherUser(const QString& stem)
        : m_name(QStringLiteral("qhf%1%2").arg(stem).arg(::getpid()))
    {
        if (::geteuid() != 0) {
            m_problem = QStringLiteral("another user needs root (useradd, runuser): skipped");
            return;
        }
        // Tests running side by side may hold the password file's lock a moment.
        QString output;
        for (int tries = 0; tries < 50; ++tries) {
            QProcess add;
            add.start(QStringLiteral("useradd"), {QStringLiteral("-M"), QStringLiteral("-N"),
                                                  QStringLiteral("-s"), QStringLiteral("/bin/sh"), m_name});
            add.waitForFinished(30000);
            output = QString::fromLocal8Bit(add.readAllStandardError());
            if (add.exitStatus() == QProcess::NormalExit && add.exitCode() == 0)
                break;
            if (add.error() == QProcess::FailedToStart) {
                m_problem = QStringLiteral("useradd cannot be run: skipped");
                return;
            }
            QThread::msleep(100);
        }
        const passwd* entry = ::getpwnam(m_name.toLocal8Bit().constData());
        if (!entry) {
            m_problem = QStringLiteral("useradd failed: ") + output;
            return;
        }
        m_added = true;
        m_uid = entry->pw_uid;
        m_gid = entry->pw_gid;
    }
    ~ScopedOtherUser()
    {
        if (!m_added)
            return;
        for (int tries = 0; tries < 50; ++tries) {
            QProcess del;
            del.start(QStringLiteral("userdel"), {m_name});
            del.waitForFinished(30000);
            if (del.exitStatus() == QProcess::NormalExit && (del.exitCode() == 0 || del.exitCode() == 6))
                return; // 6: no such user
            QThread::msleep(100);
        }
    }
    ScopedOtherUser(const ScopedOtherUser&) = delete;
    ScopedOtherUser& operator=(const ScopedOtherUser&) = delete;

    bool ok() const { return m_added; }
    // Why there is no user (for QSKIP).
    const QString& problem() const { return m_problem; }
    const QString& name() const { return m_name; }
    uid_t uid() const { return m_uid; }
    gid_t gid() const { return m_gid; }

    // Whether this user may run `program`: a build under a folder closed to
    // others (a checkout in a folder of mode 0700) is out of its reach.
    bool mayRun(const QString& program) const
    {
        QProcess probe;
        probe.start(QStringLiteral("runuser"), {QStringLiteral("-u"), m_name, QStringLiteral("--"),
                                                QStringLiteral("test"), QStringLiteral("-x"), program});
        probe.waitForFinished(30000);
        return probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0;
    }

    // Starts `program` as this user (the environment of `process` goes along).
    void start(QProcess& process, const QString& program, const QStringList& arguments) const
    {
        process.start(QStringLiteral("runuser"),
                      QStringList{QStringLiteral("-u"), m_name, QStringLiteral("--"), program} + arguments);
    }

private:
    QString m_name;
    QString m_problem;
    bool m_added = false;
    uid_t m_uid = 0;
    gid_t m_gid = 0;
};

} // namespace testsupport
