// The main-window library linked without the setup library: the main window opens,
// shows and unloads the setup forms (stood in for here) only through the program
// session's forms, and the program's end goes through the login form by name.
#include "tests/formlibraries/StandIns.h"
#include "tests/support/FormControls.h"

#include "app/mainwindow/MainWindowForms.h"
#include "app/mainwindow/frmmain.h"
#include "app/session/ProgramSession.h"

#include "platform/forms/DefaultInstance.h"
#include "platform/forms/End.h"
#include "platform/forms/FormNames.h"
#include "platform/forms/Timer.h"
#include "platform/widgets/ToolBar.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QTest>

using testsupport::control;
namespace formnames = forms::formnames;

namespace {

STAND_IN_NAME(frmSplash);
STAND_IN_NAME(frmAbout);
STAND_IN_NAME(frmDirPath);
STAND_IN_NAME(FrmFileStructure);
STAND_IN_NAME(frmLogin);

// A session with this library's forms and stand-ins for the setup library's.
struct AloneFixture
{
    AloneFixture()
    {
        mainwindow::registerForms(programSession);
        session::ProgramForms& forms = programSession.programForms();
        programSession.settingsForm().form.install(
            session::defaultInstanceOf<importer::SettingsFormView, StandInSettingsForm>());
        forms.install(formnames::frmSettings, session::defaultInstanceEntry<StandInSettingsForm>());
        installStandIn<frmSplash>(forms);
        installStandIn<frmAbout>(forms);
        installStandIn<frmDirPath>(forms);
        installStandIn<FrmFileStructure>(forms);
        installStandIn<frmLogin>(forms);
        formEvents().clear();
    }
    ~AloneFixture()
    {
        for (const char* name : {formnames::frmmain, formnames::frmErrors, formnames::FrmErrlog,
                                 formnames::frmSettings, formnames::frmSplash, formnames::frmAbout,
                                 formnames::frmDirPath, formnames::FrmFileStructure, formnames::frmLogin})
            programSession.programForms().unload(name);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    frmmain& window() { return static_cast<frmmain&>(programSession.programForms().get(formnames::frmmain)); }

    forms::ScopedManualTimers timers;
    forms::ScopedRecordedEnd end;
    session::ProgramSession programSession{QStringLiteral(QUILLAR_BIN_DIR)};
};

} // namespace

class TestMainWindowAlone : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The window's load reads the settings form's boxes (loading it) through the
    // session; Settings and About open modal over the window by name, and the
    // settings form is loaded again once it closes.
    void otherFormsOpenThroughTheSession()
    {
        AloneFixture f;
        frmmain& w = f.window();
        QCOMPARE(formEvents(), (QStringList{"load frmSettings"}));
        w.show();
        formEvents().clear();

        control<QAction>(w, "mnuSettingsSettings")->trigger();
        control<widgets::ToolBar>(w, "tbToolBar")->click(7); // About
        control<QLabel>(w, "Label1")->show();
        QTest::mouseClick(control<QLabel>(w, "Label1"), Qt::LeftButton);
        QCOMPARE(formEvents(),
                 (QStringList{"modal frmSettings over frmmain", "unload frmSettings", "load frmSettings",
                              "load frmAbout", "modal frmAbout over frmmain", "unload frmAbout",
                              "load frmAbout", "show frmAbout"}));
        QVERIFY(f.programSession.programForms().isLoaded(formnames::frmSettings));
    }

    // Closing the window unloads the others in their order through the session,
    // then the login form, whose unload ends the program.
    void closingUnloadsTheOthersByName()
    {
        AloneFixture f;
        frmmain& w = f.window();
        session::ProgramForms& forms = f.programSession.programForms();
        for (const char* name :
             {formnames::frmSplash, formnames::frmAbout, formnames::frmDirPath, formnames::FrmFileStructure,
              formnames::frmLogin, formnames::frmErrors, formnames::FrmErrlog})
            forms.get(name);
        w.show();
        QStringList order;
        const auto previous =
            forms::Form::setUnloadObserver([&order](const forms::Form& form) { order << form.objectName(); });
        control<QAction>(w, "MnuFileExit")->trigger();
        forms::Form::setUnloadObserver(previous);
        QCOMPARE(order, (QStringList{formnames::frmmain, formnames::frmSplash, formnames::frmSettings,
                                     formnames::frmErrors, formnames::FrmErrlog, formnames::FrmFileStructure,
                                     formnames::frmAbout, formnames::frmDirPath, formnames::frmLogin}));
        QCOMPARE(f.end.count(), 0); // the login form's unload ends the program, not the window
    }

    // A window opened without the login form (as here) ends the program itself.
    void closingWithoutALoginEndsTheProgram()
    {
        AloneFixture f;
        f.programSession.programForms().install(formnames::frmLogin, {});
        control<QAction>(f.window(), "MnuFileExit")->trigger();
        QCOMPARE(f.end.count(), 1);
    }
};

QTEST_MAIN(TestMainWindowAlone)
#include "tst_mainwindow_alone.moc"
