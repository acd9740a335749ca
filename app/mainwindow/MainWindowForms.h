#pragma once

class QString;

namespace importer {
class ImportContext;
}

namespace session {
class ProgramSession;
}

// The forms of the main-window library: the main window, batch upload, status list,
// error files, the log viewers and the password change.
namespace mainwindow {

// Installs this library's forms (frmmain, frmErrors, FrmErrlog) into the session's
// views and its forms by name, and the program's error log as the log of the
// handler boundary (forms::setHandlerErrorLog), so what any form's handler or timer
// raises is written where batch mode writes its errors; main() calls it once the
// session is made.
void registerForms(session::ProgramSession& session);

// Appends `message` to the program's error log "Errorlog.log" (batch::WriteErrorLog,
// with the session's DoSecurity). While batch mode runs a log that cannot be written
// is passed over, as nobody may be there to click a box; otherwise its failure is
// shown.
void writeProgramErrorLog(importer::ImportContext& context, const QString& message);

} // namespace mainwindow
