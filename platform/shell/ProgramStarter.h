#pragma once

#include "platform/basic/ServiceSlot.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

// Starting other programs (the text editor, the registration tool, the system
// information tool) goes through one service, so that tests record what would be
// started instead of starting it.
namespace shell {

class ProgramStarter
{
public:
    virtual ~ProgramStarter();
    // Starts the program detached (found on PATH when it names no folder); false
    // when it cannot be started.
    virtual bool start(const QString& program, const QStringList& arguments) = 0;
    // Starts the program as start() does and watches how it ends: when it ends with
    // an exit status other than 0 or by a signal, `failed` runs then, once, from the
    // event loop. False, and `failed` never runs, when it cannot be started. The
    // program is never stopped by this one, not even when this program ends.
    virtual bool startWatched(const QString& program, const QStringList& arguments,
                              std::function<void()> failed) = 0;
};

// The installed starter: the one that really starts programs until another is installed.
ProgramStarter& programStarter();
// Installs a starter and returns the previous one; installing none puts back the real one.
std::unique_ptr<ProgramStarter> setProgramStarter(std::unique_ptr<ProgramStarter> starter);

// Starts a program by name with its arguments.
bool startProgram(const QString& program, const QStringList& arguments = {});
// Starts a command line: words split at blanks ("a b" in double quotes stays
// one word; single quotes are not special); false for an empty line.
bool startCommandLine(const QString& commandLine);

// Starts a watched program by name (startWatched).
bool startWatchedProgram(const QString& program, const QStringList& arguments, std::function<void()> failed);

// Tests: every start recorded; each answers `result`, and a watched program that
// started "ends" with `exitStatus` (not 0: its `failed` runs from the event loop).
class RecordingProgramStarter : public ProgramStarter
{
public:
    struct Started
    {
        QString program;
        QStringList arguments;
    };
    bool start(const QString& program, const QStringList& arguments) override;
    bool startWatched(const QString& program, const QStringList& arguments,
                      std::function<void()> failed) override;
    const std::vector<Started>& started() const { return m_started; }
    bool result = true;
    int exitStatus = 0;

private:
    std::vector<Started> m_started;
};

// Installs a RecordingProgramStarter for the lifetime of the guard.
class ScopedRecordingProgramStarter : public basic::ScopedService<RecordingProgramStarter, &setProgramStarter>
{
public:
    RecordingProgramStarter& starter() { return service(); }
};

} // namespace shell
