/*
 * Sets up the forms this library provides and the program's error log. registerForms installs
 * frmmain, frmErrors and FrmErrlog both as the session's views and as forms by name. It also
 * routes errors caught at the handler boundary to writeProgramErrorLog, which batch mode's errors
 * go through as well.
 */
#include "app/mainwindow/MainWindowForms.h"

#include "app/mainwindow/FrmErrlog.h"
#include "app/mainwindow/batch/BatchServices.h"
#include "app/mainwindow/batch/ErrorFiles.h"
#include "app/mainwindow/frmErrors.h"
#include "app/mainwindow/frmmain.h"
#include "app/session/FormResolver.h"
#include "app/session/ProgramSession.h"

#include "platform/forms/FormNames.h"
#include "platform/forms/HandlerBoundary.h"

#include <stdexcept>

namespace mainwindow {

namespace {

// The program session's DoSecurity, created on first use and kept.
class SessionDoSecurity : public batch::DoSecurityProvider
{
public:
    basic::ObjectRef doSecurity() override { return session::ProgramSession::current()->doSecurity(); }
};

} // namespace

void registerForms(session::ProgramSession& s)
{
    s.mainWindow().form.install(session::defaultInstanceOf<importer::MainWindowView, frmmain>());
    s.importLog().form.install(session::defaultInstanceOf<importer::ImportLogView, frmErrors>());
    s.errorList().form.install(session::defaultInstanceOf<importer::ErrorListView, FrmErrlog>());
    session::ProgramForms& forms = s.programForms();
    forms.install(forms::formnames::frmmain, session::defaultInstanceEntry<frmmain>());
    forms.install(forms::formnames::frmErrors, session::defaultInstanceEntry<frmErrors>());
    forms.install(forms::formnames::FrmErrlog, session::defaultInstanceEntry<FrmErrlog>());
    // The session is looked up at each call; with no current session the callback throws
    // std::logic_error instead of dropping the line.
    forms::setHandlerErrorLog([](const QString& line) {
        session::ProgramSession* current = session::ProgramSession::current();
        if (!current)
            throw std::logic_error("no program session to write the error log");
        writeProgramErrorLog(current->context(), line);
    });
}

void writeProgramErrorLog(importer::ImportContext& context, const QString& message)
{
    // A fresh provider per write, which asks the current session for its DoSecurity object.
    SessionDoSecurity security;
    // While BatchRunning is set, a log that cannot be written is passed over; otherwise the
    // failure is shown.
    batch::WriteErrorLog(security, context.programFolder, message,
                         context.state.batch.BatchRunning ? batch::LogFailure::PassedOver
                                                          : batch::LogFailure::Shown);
}

} // namespace mainwindow
