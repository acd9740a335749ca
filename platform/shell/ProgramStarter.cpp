#include "platform/shell/ProgramStarter.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTimer>

#include <unistd.h>

namespace shell {

namespace {

// A started program this one waits for, so as to learn its exit status. It runs in
// a session of its own with this program's channels, as a detached one would.
class WatchedProcess : public QProcess
{
public:
    WatchedProcess()
    {
        setProcessChannelMode(QProcess::ForwardedChannels);
        setInputChannelMode(QProcess::ForwardedInputChannel);
        // A Ctrl+C meant for this program does not end the editor as well.
        setChildProcessModifier([] { ::setsid(); });
    }
    // Destroyed while the program still runs (this program ends first): let go of
    // it instead of killing it, as QProcess would.
    ~WatchedProcess() override
    {
        if (state() != QProcess::NotRunning)
            setProcessState(QProcess::NotRunning);
    }
};

class DetachedProgramStarter : public ProgramStarter
{
public:
    bool start(const QString& program, const QStringList& arguments) override
    {
        return QProcess::startDetached(program, arguments);
    }

    bool startWatched(const QString& program, const QStringList& arguments,
                      std::function<void()> failed) override
    {
        auto process = std::make_unique<WatchedProcess>();
        process->start(program, arguments);
        if (!process->waitForStarted())
            return false;
        WatchedProcess* started = process.release();
        QObject::connect(started, &QProcess::finished, started,
                         [started, failed = std::move(failed)](int exitCode, QProcess::ExitStatus status) {
                             started->deleteLater();
                             if ((status != QProcess::NormalExit || exitCode != 0) && failed)
                                 failed();
                         });
        return true;
    }
};

using Installed = basic::ServiceSlot<ProgramStarter, DetachedProgramStarter>;

} // namespace

ProgramStarter::~ProgramStarter() = default;

ProgramStarter& programStarter()
{
    return Installed::get();
}

std::unique_ptr<ProgramStarter> setProgramStarter(std::unique_ptr<ProgramStarter> starter)
{
    return Installed::set(std::move(starter));
}

bool startProgram(const QString& program, const QStringList& arguments)
{
    if (program.trimmed().isEmpty())
        return false;
    return programStarter().start(program, arguments);
}

bool startCommandLine(const QString& commandLine)
{
    QStringList words = QProcess::splitCommand(commandLine);
    if (words.isEmpty())
        return false;
    const QString program = words.takeFirst();
    return startProgram(program, words);
}

bool startWatchedProgram(const QString& program, const QStringList& arguments, std::function<void()> failed)
{
    if (program.trimmed().isEmpty())
        return false;
    return programStarter().startWatched(program, arguments, std::move(failed));
}

bool RecordingProgramStarter::start(const QString& program, const QStringList& arguments)
{
    m_started.push_back({program, arguments});
    return result;
}

bool RecordingProgramStarter::startWatched(const QString& program, const QStringList& arguments,
                                           std::function<void()> failed)
{
    m_started.push_back({program, arguments});
    if (result && exitStatus != 0 && failed)
        QTimer::singleShot(0, qApp, std::move(failed));
    return result;
}

} // namespace shell
