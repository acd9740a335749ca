// The setup library linked without the main-window library: the login form reaches
// the main window through the session's view and loads, shows and unloads the main
// window's forms (stood in for here) by name.
#include "tests/formlibraries/StandIns.h"
#include "tests/support/FormControls.h"
#include "tests/support/RecordedSleeps.h"

#include "app/mainwindow/password/LoginPassword.h"
#include "app/session/ProgramSession.h"
#include "app/setup/SetupForms.h"
#include "app/setup/frmLogin.h"
#include "app/setup/frmSettings.h"

#include "platform/forms/DefaultInstance.h"
#include "platform/forms/End.h"
#include "platform/forms/FormNames.h"
#include "platform/forms/MessageService.h"
#include "platform/settings/SettingsStore.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using forms::DefaultInstance;
using testsupport::control;
namespace formnames = forms::formnames;

namespace {

STAND_IN_NAME(frmErrors);
STAND_IN_NAME(FrmErrlog);

// The main window's load reads the settings form's boxes, which loads that form.
class LoadingMainWindow : public StandInMainWindow
{
protected:
    void formLoad() override
    {
        StandInMainWindow::formLoad();
        session::ProgramSession::current()->settingsForm().textSourcePath();
    }
};

struct AloneFixture
{
    AloneFixture()
    {
        setup::registerForms(programSession);
        programSession.mainWindow().form.install(
            session::defaultInstanceOf<importer::MainWindowView, LoadingMainWindow>());
        session::ProgramForms& forms = programSession.programForms();
        forms.install(formnames::frmmain, session::defaultInstanceEntry<LoadingMainWindow>());
        installStandIn<frmErrors>(forms);
        installStandIn<FrmErrlog>(forms);
        settings::writeSetting(QStringLiteral("pellmoorconfigdir"), QString());
        settings::writeSetting(QStringLiteral("VorlenDataPath"), QString());
        settings::writeSetting(QStringLiteral("QuillarLogin"), QStringLiteral("anna"));
        settings::writeSetting(QStringLiteral("QuillarPassword"),
                               password::ScrambleLoginPassword(QStringLiteral("Secret7")));
        formEvents().clear();
    }
    ~AloneFixture()
    {
        for (const char* name : {formnames::frmLogin, formnames::frmmain, formnames::frmErrors,
                                 formnames::FrmErrlog, formnames::frmSettings, formnames::frmSplash})
            programSession.programForms().unload(name);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QDir::setCurrent(currentFolder); // the load made the program's folder current
    }
    LoadingMainWindow& mainWindow() { return DefaultInstance<LoadingMainWindow>::get(); }

    const QString currentFolder = QDir::currentPath();
    QTemporaryDir folder;
    forms::ScopedScriptedMessages boxes;
    forms::ScopedRecordedEnd end;
    testsupport::RecordedSleeps sleeps;
    session::ProgramSession programSession{folder.path()};
};

} // namespace

class TestSetupAlone : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The load touches the main window first (its load runs before the rest) and
    // sets its captions and first state through the view; the configuration folder
    // it makes goes into the settings form's box as well.
    void loadPreparesTheMainWindowThroughTheSession()
    {
        AloneFixture f;
        DefaultInstance<frmLogin>::get();
        QCOMPARE(formEvents(), (QStringList{"load frmmain"}));
        QCOMPARE(f.boxes.service().shown().size(), size_t(0));
        const LoadingMainWindow& w = f.mainWindow();
        QCOMPARE(w.tarnbyVersion, session::ProgramSession::versionText());
        QCOMPARE(w.userLoggedIn, QStringLiteral("anna"));
        QVERIFY(!w.mnuFileStartImport);
        QVERIFY(!w.mnuFileViewErrors);
        QVERIFY(w.errorsFoundVisible);
        QVERIFY(!w.noErrorFoundVisible);
        QVERIFY(!w.imgRed);
        QVERIFY(!w.mnuFilenew); // no data path chosen
        QCOMPARE(w.toolbarEnabled.value(1, true), false);

        const QString config = QDir(f.folder.path()).absoluteFilePath(QStringLiteral("hrnconfig"));
        QCOMPARE(settings::readSetting(QStringLiteral("pellmoorconfigdir")), config);
        QVERIFY(DefaultInstance<frmSettings>::isLoaded());
        QCOMPARE(control<QLineEdit>(DefaultInstance<frmSettings>::get(), "TxtConfigPath")->text(), config);
    }

    // A good login loads the two log viewers hidden, then shows the main window.
    void goodLoginShowsTheMainWindowByName()
    {
        AloneFixture f;
        frmLogin& login = DefaultInstance<frmLogin>::get();
        login.show();
        control<QLineEdit>(login, "txtUserName")->setText(QStringLiteral("anna"));
        control<QLineEdit>(login, "txtPassword")->setText(QStringLiteral("Secret7"));
        QTest::mouseClick(control<QPushButton>(login, "cmdOK"), Qt::LeftButton);
        QCOMPARE(formEvents(),
                 (QStringList{"load frmmain", "load frmErrors", "load FrmErrlog", "show frmmain"}));
        QVERIFY(!login.isVisible());
        QCOMPARE(f.boxes.service().shown().size(), size_t(0));
    }

    // The login's unload unloads the others in their order by name and ends the
    // program.
    void unloadEndsTheProgramAfterTheOthers()
    {
        AloneFixture f;
        frmLogin& login = DefaultInstance<frmLogin>::get();
        f.programSession.programForms().get(formnames::FrmErrlog);
        QStringList order;
        const auto previous =
            forms::Form::setUnloadObserver([&order](const forms::Form& form) { order << form.objectName(); });
        login.unload();
        forms::Form::setUnloadObserver(previous);
        QCOMPARE(order, (QStringList{formnames::frmLogin, formnames::frmmain, formnames::FrmErrlog,
                                     formnames::frmSettings}));
        QCOMPARE(f.end.count(), 1);
    }
};

QTEST_MAIN(TestSetupAlone)
#include "tst_setup_alone.moc"
