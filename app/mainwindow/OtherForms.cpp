#include "app/mainwindow/OtherForms.h"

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
    programForms().get("frmSettings").showModal(owner);
    programForms().get("frmSettings");
}

void showAbout(QWidget* owner)
{
    programForms().get("frmAbout").showModal(owner);
}

void showAboutModeless(QWidget* owner)
{
    programForms().get("frmAbout").showOver(owner);
}

void showImportLog(QWidget* owner)
{
    programForms().get("frmErrors").showModal(owner);
}

void showErrorList(QWidget* owner)
{
    programForms().get("FrmErrlog").showModal(owner);
}

void unloadOthers()
{
    for (const char* name :
         {"frmSplash", "frmSettings", "frmErrors", "FrmErrlog", "FrmFileStructure", "frmAbout", "frmDirPath"})
        programForms().unload(name);
}

void unloadLogin()
{
    // The login form's unload ends the program. A main window opened without it (a
    // test of the window alone) ends the program itself.
    if (programForms().exists("frmLogin"))
        programForms().unload("frmLogin");
    else
        forms::End(0);
}

} // namespace mainwindow::otherforms
