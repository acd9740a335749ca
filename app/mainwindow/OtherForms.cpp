#include "app/mainwindow/OtherForms.h"

#include "app/session/FormNames.h"
#include "app/session/ProgramSession.h"

#include "platform/forms/End.h"
#include "platform/forms/Form.h"

#include <initializer_list>

namespace mainwindow::otherforms {

namespace {

session::ProgramForms& programForms()
{
    return session::ProgramSession::current()->programForms();
}

} // namespace

void showSettings(QWidget* owner)
{
    programForms().get(session::formnames::frmSettings).showModal(owner);
    programForms().get(session::formnames::frmSettings);
}

void showAbout(QWidget* owner)
{
    programForms().get(session::formnames::frmAbout).showModal(owner);
}

void showAboutModeless(QWidget* owner)
{
    programForms().get(session::formnames::frmAbout).showOver(owner);
}

void showImportLog(QWidget* owner)
{
    programForms().get(session::formnames::frmErrors).showModal(owner);
}

void showErrorList(QWidget* owner)
{
    programForms().get(session::formnames::FrmErrlog).showModal(owner);
}

void unloadOthers()
{
    for (const char* name :
         {session::formnames::frmSplash, session::formnames::frmSettings, session::formnames::frmErrors,
          session::formnames::FrmErrlog, session::formnames::FrmFileStructure, session::formnames::frmAbout,
          session::formnames::frmDirPath})
        programForms().unload(name);
}

void unloadLogin()
{
    // The login form's unload ends the program. A main window opened without it (a
    // test of the window alone) ends the program itself.
    if (programForms().exists(session::formnames::frmLogin))
        programForms().unload(session::formnames::frmLogin);
    else
        forms::End(0);
}

} // namespace mainwindow::otherforms
