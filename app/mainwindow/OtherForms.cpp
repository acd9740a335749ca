/*
 * Opens and unloads forms made elsewhere by looking them up by name in the current session's
 * ProgramForms, so every call here needs a current session.
 */
#include "app/mainwindow/OtherForms.h"

#include "app/session/ProgramSession.h"

#include "platform/forms/End.h"
#include "platform/forms/Form.h"
#include "platform/forms/FormNames.h"

#include <initializer_list>

namespace mainwindow::otherforms {

namespace {

// Looked up at each call and never cached: the forms belong to whichever session is current.
session::ProgramForms& programForms()
{
    return session::ProgramSession::current()->programForms();
}

} // namespace

void showSettings(QWidget* owner)
{
    programForms().get(forms::formnames::frmSettings).showModal(owner);
    // Fetched again once the modal has closed, so the form is loaded again, hidden, and its boxes
    // stay readable.
    programForms().get(forms::formnames::frmSettings);
}

void showAbout(QWidget* owner)
{
    programForms().get(forms::formnames::frmAbout).showModal(owner);
}

void showAboutModeless(QWidget* owner)
{
    programForms().get(forms::formnames::frmAbout).showOver(owner);
}

void showImportLog(QWidget* owner)
{
    programForms().get(forms::formnames::frmErrors).showModal(owner);
}

void showErrorList(QWidget* owner)
{
    programForms().get(forms::formnames::FrmErrlog).showModal(owner);
}

void unloadOthers()
{
    // Unloaded one by one in the listed order, the splash first and the folder picker last.
    for (const char* name :
         {forms::formnames::frmSplash, forms::formnames::frmSettings, forms::formnames::frmErrors,
          forms::formnames::FrmErrlog, forms::formnames::FrmFileStructure, forms::formnames::frmAbout,
          forms::formnames::frmDirPath})
        programForms().unload(name);
}

void unloadLogin()
{
    // The login form's unload ends the program. A main window opened without it (a
    // test of the window alone) ends the program itself.
    if (programForms().exists(forms::formnames::frmLogin))
        programForms().unload(forms::formnames::frmLogin);
    else
        forms::End(0);
}

} // namespace mainwindow::otherforms
