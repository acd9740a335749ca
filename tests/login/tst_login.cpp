// The login form as the program starts it: its load, the login against the stored
// pair, the first start, the main window's first state and the program's end.
#include "tests/mainwindow/MainWindowFixture.h"
#include "tests/support/FormControls.h"
#include "tests/support/RecordedSleeps.h"

#include "app/mainwindow/FrmErrlog.h"
#include "app/mainwindow/frmErrors.h"
#include "app/mainwindow/frmmain.h"
#include "app/mainwindow/password/LoginPassword.h"
#include "app/setup/frmLogin.h"
#include "app/setup/frmSettings.h"
#include "app/setup/frmSplash.h"

#include "platform/forms/DefaultInstance.h"
#include "platform/forms/End.h"
#include "platform/forms/FormNames.h"
#include "platform/forms/Pump.h"
#include "platform/registry/RegistryStore.h"
#include "platform/settings/SettingsStore.h"
#include "platform/widgets/ToolBar.h"

#include <QAction>
#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QWindow>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <vector>

using forms::DefaultInstance;
using testsupport::control;
namespace formnames = forms::formnames;

using testsupport::RecordedSleeps;

namespace {

// Messages from the login form carry this title. The expected lists below are written as the
// title, a colon and a blank, then the text, because that is how shownTexts is compared
// throughout.
const QString LoginTitle = QStringLiteral("Quillar - Login");

// The tests use an empty pair to set up a first start: the form is then titled "Setup Login and
// Password". With only one of the two values empty it is not a first start, as oneStoredValue
// checks.
void storeLogin(const QString& login, const QString& scrambledPassword)
{
    settings::writeSetting(QStringLiteral("QuillarLogin"), login);
    settings::writeSetting(QStringLiteral("QuillarPassword"), scrambledPassword);
}

// "(missing)" is passed as the fallback, and no expected value below equals it. A comparison with
// an empty string therefore expects an empty value to have been read, not the fallback.
QString stored(const char* key)
{
    return settings::readSetting(QLatin1String(key), QStringLiteral("(missing)"));
}

// get() creates the form and runs its load on first use. show() is skipped when that load has
// already unloaded the form, as happens when the configuration folder is missing. Every test in
// this class that starts the program goes through here.
frmLogin& startProgram()
{
    frmLogin& login = DefaultInstance<frmLogin>::get();
    if (!login.isUnloaded())
        login.show();
    return login;
}

// The text is set directly, with no key strokes. The OK click is handled before mouseClick
// returns, so callers check the messages, settings and windows right after this call.
void typeAndPressOK(frmLogin& login, const QString& userName, const QString& password)
{
    control<QLineEdit>(login, "txtUserName")->setText(userName);
    control<QLineEdit>(login, "txtPassword")->setText(password);
    QTest::mouseClick(control<QPushButton>(login, "cmdOK"), Qt::LeftButton);
}

// The forms in the order their unloads begin, and "End" where the program ends.
class UnloadLog
{
public:
    // Replaces the unload observer and the end function, keeping the ones in place before. Each
    // test declares this after its MainWindowFixture, so it is destroyed first and puts back the
    // fixture's hooks before the fixture tears down.
    UnloadLog()
    {
        m_previousObserver =
            forms::Form::setUnloadObserver([this](const forms::Form& form) { order << form.objectName(); });
        m_previousEnd = forms::setEndFunction([this](int) { order << QStringLiteral("End"); });
    }
    // Restoring both hooks here keeps later forms in the same run from writing into a destroyed
    // object's list.
    ~UnloadLog()
    {
        forms::Form::setUnloadObserver(std::move(m_previousObserver));
        forms::setEndFunction(std::move(m_previousEnd));
    }
    // Each unload start appends the form's objectName. Each call of the end function appends
    // "End", so the ending test can check that End comes last and only once.
    QStringList order;

private:
    // The hooks that were in effect when the log was made, handed back in the destructor.
    forms::Form::UnloadObserver m_previousObserver;
    forms::EndFunction m_previousEnd;
};

// The next widget Tab moves to.
QWidget* nextTabStop(QWidget* widget)
{
    // Follows the focus chain past widgets whose focus policy lacks TabFocus. If no other widget
    // takes Tab, the loop comes back around and the widget itself is returned.
    QWidget* next = widget->nextInFocusChain();
    while (next != widget && !(next->focusPolicy() & Qt::TabFocus))
        next = next->nextInFocusChain();
    return next;
}

} // namespace

// Each test builds its own MainWindowFixture and starts the login form through startProgram.
// cleanup unloads the login form after every test, so the next one starts with a fresh load.
class TestLogin : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Runs once before all tests; without the registered libraries none of the forms below can
        // load.
        QVERIFY2(MainWindowFixture::registerLibraries(), "the package stand-in is not built");
    }

    void cleanup()
    {
        // Unloads the login form after every test, whatever state the test left. The deferred
        // deletes are then flushed so that no form scheduled with deleteLater lingers into the
        // next test.
        DefaultInstance<frmLogin>::unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void firstStart_data()
    {
        // The rows are kept pairs. "30 characters" is the longest password accepted, since 31 is
        // refused in firstStartRefusesPasswordNotKept. A user name of blanks passes here because
        // only an empty one is refused.
        QTest::addColumn<QString>("userName");
        QTest::addColumn<QString>("password");
        QTest::addRow("letters and digits") << "anna"
                                            << "Secret7";
        QTest::addRow("empty password") << "anna"
                                        << "";
        QTest::addRow("user name of blanks") << "  "
                                             << "abc";
        QTest::addRow("30 characters") << "anna" << QString(30, QLatin1Char('x'));
    }

    // The splash is on screen and painted when its pause begins: the pause lets
    // nothing run, so a splash not yet painted would stay blank through it.
    void splashPaintedBeforeThePause()
    {
        // RecordedSleeps is created, but the sleep function is replaced again below. The
        // replacement pushes into the same sleeps vector, so the single-pause check still holds.
        MainWindowFixture f;
        RecordedSleeps sleeps;
        storeLogin({}, {});
        frmLogin& login = startProgram();
        // Counts Paint events that reach a splash whose native window is exposed at that moment.
        // eventFilter returns false, so every event still reaches its target.
        struct PaintWatch : QObject
        {
            int paints = 0;
            bool eventFilter(QObject* watched, QEvent* event) override
            {
                if (event->type() == QEvent::Paint && dynamic_cast<frmSplash*>(watched) &&
                    static_cast<QWidget*>(watched)->windowHandle()->isExposed())
                    ++paints;
                return false;
            }
        } watch;
        // Installed on the application so that it sees the splash's events, since that window does
        // not exist yet.
        qApp->installEventFilter(&watch);
        int paintedAtPause = -1;
        bool exposedAtPause = false;
        // Runs in place of the real pause. It records the length, then takes the paint count so
        // far and whether the visible splash's window is exposed at the moment the pause begins.
        forms::setSleepFunction([&](int32_t ms) {
            sleeps.sleeps.push_back(ms);
            paintedAtPause = watch.paints;
            for (QWidget* top : QApplication::topLevelWidgets())
                if (dynamic_cast<frmSplash*>(top) && top->isVisible())
                    exposedAtPause = top->windowHandle()->isExposed();
        });
        // An empty store makes this a first start, which takes the path through the splash and its
        // pause.
        typeAndPressOK(login, QStringLiteral("manager"), QStringLiteral("secret"));
        // Removed before watch goes out of scope, since the application would otherwise keep a
        // pointer to a destroyed stack object.
        qApp->removeEventFilter(&watch);
        // Exactly one pause, of 1000, on the way to the main window.
        QCOMPARE(sleeps.sleeps, std::vector<int32_t>{1000});
        QVERIFY(exposedAtPause);
        QVERIFY(paintedAtPause > 0);
    }

    // Nothing stored: the pair typed becomes the login (the password scrambled), and
    // the program goes on to the main window through the splash's pause.
    void firstStart()
    {
        QFETCH(QString, userName);
        QFETCH(QString, password);
        MainWindowFixture f;
        RecordedSleeps sleeps;
        storeLogin({}, {});
        frmLogin& login = startProgram();
        // The first-start caption; a later start shows "Login" instead.
        QCOMPARE(login.windowTitle(), QStringLiteral("Setup Login and Password"));

        typeAndPressOK(login, userName, password);

        QCOMPARE(shownTexts(f.boxes.service()),
                 QStringList{LoginTitle + QStringLiteral(": Setting Login and Password")});
        QCOMPARE(stored("QuillarLogin"), userName);
        // The stored value is the scrambled form of exactly what was typed, with no trimming. The
        // user name is stored as typed, blanks and all.
        QCOMPARE(stored("QuillarPassword"), password::ScrambleLoginPassword(password));
        if (!password.isEmpty())
            QVERIFY(stored("QuillarPassword") != password);
        // The round trip gives back what was typed, so nothing is lost for a password that is
        // accepted.
        QCOMPARE(password::UnscrambleLoginPassword(stored("QuillarPassword")), password);
        QVERIFY(!login.isVisible());
        // Hidden but still loaded: the login form stays loaded until the program ends in its
        // unload, as the ending test shows.
        QVERIFY(login.isFormLoaded());
        frmmain& w = DefaultInstance<frmmain>::get();
        QVERIFY(w.isVisible());
        // Until the next start the window shows no user.
        QCOMPARE(control<QLabel>(w, "LblUserloggedin")->text(), QString());
        // The splash is gone after its pause. The two error forms are already loaded, but hidden,
        // by the time the main window shows.
        QVERIFY(!DefaultInstance<frmSplash>::isLoaded());
        QCOMPARE(sleeps.sleeps, std::vector<int32_t>{1000});
        QVERIFY(DefaultInstance<frmErrors>::isLoaded());
        QVERIFY(DefaultInstance<FrmErrlog>::isLoaded());
        QVERIFY(!DefaultInstance<frmErrors>::get().isVisible());
        QVERIFY(!DefaultInstance<FrmErrlog>::get().isVisible());
        QCOMPARE(f.end.count(), 0);
    }

    void firstStartRefusesPasswordNotKept_data()
    {
        // Each row is a password that the stored form would shorten: a blank inside, punctuation,
        // a non-ASCII letter, or more than 30 characters.
        QTest::addColumn<QString>("password");
        QTest::addRow("blank inside") << "pass word";
        QTest::addRow("punctuation") << "pa$$word";
        QTest::addRow("accented letter") << QStringLiteral("caf\u00e9");
        QTest::addRow("31 characters") << QString(31, QLatin1Char('x'));
    }

    // A first password the stored form would shorten used to pass once and never
    // again: it is refused with the password change's message and nothing is stored.
    void firstStartRefusesPasswordNotKept()
    {
        QFETCH(QString, password);
        MainWindowFixture f;
        RecordedSleeps sleeps;
        storeLogin({}, {});
        frmLogin& login = startProgram();

        typeAndPressOK(login, QStringLiteral("anna"), password);

        QCOMPARE(shownTexts(f.boxes.service()),
                 QStringList{LoginTitle + QStringLiteral(": ") + password::passwordRuleMessage()});
        // Both values are still empty, so the next start would again be a first start.
        QCOMPARE(stored("QuillarLogin"), QString());
        QCOMPARE(stored("QuillarPassword"), QString());
        QVERIFY(login.isVisible());
        QVERIFY(!DefaultInstance<frmmain>::get().isVisible());

        // Another password in the same window is taken.
        f.boxes.service().clear();
        // The refused attempt leaves the window ready; a password of letters and digits is taken
        // at once.
        typeAndPressOK(login, QStringLiteral("anna"), QStringLiteral("Passw0rd"));
        QCOMPARE(shownTexts(f.boxes.service()),
                 QStringList{LoginTitle + QStringLiteral(": Setting Login and Password")});
        QCOMPARE(stored("QuillarLogin"), QStringLiteral("anna"));
        QVERIFY(DefaultInstance<frmmain>::get().isVisible());
    }

    // A store that cannot be written: the first login does not pass (it used to pass
    // with nothing stored, leaving the next start a first start for anyone).
    void firstStartWithAStoreThatCannotBeWritten()
    {
        MainWindowFixture f;
        RecordedSleeps sleeps;
        storeLogin({}, {});
        frmLogin& login = startProgram();
        // The user hive is where the settings are written in this test. Its permissions are kept
        // so they can be put back.
        const QString hive = registry::hivePath(registry::Hive::CurrentUser);
        const QFile::Permissions permissions = QFile::permissions(hive);
        // Owner read only: the next write of the login fails.
        QVERIFY(QFile::setPermissions(hive, QFile::ReadOwner));

        typeAndPressOK(login, QStringLiteral("anna"), QStringLiteral("Secret7"));
        // Put back straight after the click, before any comparison can fail and return. This keeps
        // the hive writable for the tests that follow.
        QFile::setPermissions(hive, permissions);

        // Two messages in order: the first-start notice, then the failure to store. Only the
        // second one's title and opening words are checked.
        QCOMPARE(f.boxes.service().shown().size(), size_t(2));
        QCOMPARE(f.boxes.service().shown().at(0).text, QStringLiteral("Setting Login and Password"));
        QVERIFY(
            f.boxes.service().shown().at(1).text.startsWith(QLatin1String("The login could not be stored")));
        QCOMPARE(f.boxes.service().shown().at(1).title, LoginTitle);
        QVERIFY(login.isVisible());
        QVERIFY(!DefaultInstance<frmmain>::get().isVisible());
        // Neither value is written, so the next start is again a first start.
        QCOMPARE(stored("QuillarLogin"), QString());
        QCOMPARE(stored("QuillarPassword"), QString());
    }

    void emptyUserName_data()
    {
        QTest::addColumn<bool>("firstStart");
        QTest::addRow("first start") << true;
        QTest::addRow("later start") << false;
    }

    void emptyUserName()
    {
        QFETCH(bool, firstStart);
        MainWindowFixture f;
        const QString scrambled = password::ScrambleLoginPassword(QStringLiteral("Secret7"));
        // On a first start the store is empty; on a later one it holds anna and the scrambled
        // Secret7. Both cases type the right password with no user name.
        storeLogin(firstStart ? QString() : QStringLiteral("anna"), firstStart ? QString() : scrambled);
        frmLogin& login = startProgram();

        typeAndPressOK(login, QString(), QStringLiteral("Secret7"));

        QCOMPARE(shownTexts(f.boxes.service()),
                 QStringList{LoginTitle + QStringLiteral(": Please enter username")});
        // The refusal comes before anything is stored or checked: the store is left exactly as it
        // was set up.
        QCOMPARE(stored("QuillarLogin"), firstStart ? QString() : QStringLiteral("anna"));
        QCOMPARE(stored("QuillarPassword"), firstStart ? QString() : scrambled);
        QVERIFY(login.isVisible());
    }

    void laterStart_data()
    {
        QTest::addColumn<QString>("userName");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        // An empty message means the login passes. The rows show that the comparison is
        // case-sensitive and does not trim. "both wrong" reports the password, so the password is
        // checked first.
        QTest::addRow("right pair") << "anna"
                                    << "Secret7"
                                    << "";
        QTest::addRow("wrong password") << "anna"
                                        << "Secret8"
                                        << "Invalid Password";
        QTest::addRow("password differing in case") << "anna"
                                                    << "secret7"
                                                    << "Invalid Password";
        QTest::addRow("both wrong: password first") << "bob"
                                                    << "nope"
                                                    << "Invalid Password";
        QTest::addRow("user name differing in case") << "Anna"
                                                     << "Secret7"
                                                     << "Invalid Username";
        QTest::addRow("user name with a blank") << "anna "
                                                << "Secret7"
                                                << "Invalid Username";
        QTest::addRow("user name of blanks") << "   "
                                             << "Secret7"
                                             << "Invalid Username";
    }

    // A stored login: the pair typed must match it exactly, the password checked first.
    // A failed attempt changes nothing and the next one is taken at once.
    void laterStart()
    {
        QFETCH(QString, userName);
        QFETCH(QString, password);
        QFETCH(QString, message);
        MainWindowFixture f;
        RecordedSleeps sleeps;
        storeLogin(QStringLiteral("anna"), password::ScrambleLoginPassword(QStringLiteral("Secret7")));
        frmLogin& login = startProgram();
        // "Login", not the first-start caption, because both values are stored.
        QCOMPARE(login.windowTitle(), QStringLiteral("Login"));
        // The main window, still hidden, already shows the stored user before anyone logs in.
        QCOMPARE(control<QLabel>(DefaultInstance<frmmain>::get(), "LblUserloggedin")->text(),
                 QStringLiteral("anna"));

        typeAndPressOK(login, userName, password);

        frmmain& w = DefaultInstance<frmmain>::get();
        // Success path: no message, the login hidden, the main window shown. Nothing more is
        // checked.
        if (message.isEmpty()) {
            QCOMPARE(shownTexts(f.boxes.service()), QStringList());
            QVERIFY(!login.isVisible());
            QVERIFY(w.isVisible());
            return;
        }
        QCOMPARE(shownTexts(f.boxes.service()), QStringList{LoginTitle + QStringLiteral(": ") + message});
        QVERIFY(login.isVisible());
        QVERIFY(!w.isVisible());
        // Both fields keep what was typed after a refusal.
        QCOMPARE(control<QLineEdit>(login, "txtUserName")->text(), userName);
        QCOMPARE(control<QLineEdit>(login, "txtPassword")->text(), password);
        QCOMPARE(stored("QuillarLogin"), QStringLiteral("anna"));
        // There is no splash pause on a failed attempt.
        QVERIFY(sleeps.sleeps.empty());

        f.boxes.service().clear();
        // The right pair, typed straight after a refusal in the same window, passes with no
        // message.
        typeAndPressOK(login, QStringLiteral("anna"), QStringLiteral("Secret7"));
        QCOMPARE(shownTexts(f.boxes.service()), QStringList());
        QVERIFY(w.isVisible());
    }

    void oneStoredValue_data()
    {
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("scrambled");
        QTest::addColumn<QString>("password");
        // With only the user name stored, the stored password is empty, so an empty typed password
        // passes.
        QTest::addRow("only the user name: the password is empty") << "anna"
                                                                   << ""
                                                                   << "";
        // With only the password stored, the right password passes, but "anna" then differs from
        // the empty stored user name.
        QTest::addRow("only the password")
            << "" << password::ScrambleLoginPassword(QStringLiteral("Secret7")) << "Secret7";
    }

    // One stored value is not a first start: nothing is stored, the pair is checked.
    void oneStoredValue()
    {
        QFETCH(QString, login);
        QFETCH(QString, scrambled);
        QFETCH(QString, password);
        MainWindowFixture f;
        RecordedSleeps sleeps;
        storeLogin(login, scrambled);
        frmLogin& form = startProgram();
        // One stored value is enough for the later-start caption.
        QCOMPARE(form.windowTitle(), QStringLiteral("Login"));

        typeAndPressOK(form, QStringLiteral("anna"), password);

        // The password passes; the user name must match the stored one.
        QCOMPARE(shownTexts(f.boxes.service()),
                 login.isEmpty() ? QStringList{LoginTitle + QStringLiteral(": Invalid Username")}
                                 : QStringList());
        // Neither case writes anything: the store keeps the single value it had.
        QCOMPARE(stored("QuillarLogin"), login);
        QCOMPARE(stored("QuillarPassword"), scrambled);
    }

    void missingConfigurationFolder_data()
    {
        QTest::addColumn<QString>("configured");
        // A path that does not exist, and one of only blanks. The blanks count as a configured
        // folder, not as an empty one.
        QTest::addRow("folder missing") << "/nonexistent/quillar-config";
        QTest::addRow("blanks") << "   ";
    }

    // A configured folder that is missing: the message, then the program ends; the
    // main window, loaded hidden by then, is unloaded with the rest.
    void missingConfigurationFolder()
    {
        QFETCH(QString, configured);
        MainWindowFixture f;
        // Written before the login form is first fetched, so that its load reads it.
        settings::writeSetting(QStringLiteral("pellmoorconfigdir"), configured);
        UnloadLog log;
        // get() alone runs the load. startProgram is not used because the load ends the program
        // and unloads the form before a show could happen.
        frmLogin& login = DefaultInstance<frmLogin>::get();

        QCOMPARE(
            shownTexts(f.boxes.service()),
            QStringList{LoginTitle + QStringLiteral(": Unable to find configuration files ") + configured});
        QVERIFY(login.isUnloaded());
        QVERIFY(!DefaultInstance<frmmain>::isLoaded());
        // The login form's unload begins first and End comes last, once. The hidden main window is
        // unloaded in between.
        QCOMPARE(log.order.first(), QString(formnames::frmLogin));
        QCOMPARE(log.order.last(), QStringLiteral("End"));
        QCOMPARE(log.order.count(QStringLiteral("End")), 1);
        QVERIFY(log.order.contains(QString(formnames::frmmain)));
        // The configured value is left as it was, not cleared or replaced.
        QCOMPARE(stored("pellmoorconfigdir"), configured);
    }

    void hrnconfigBesideProgram_data()
    {
        // Whether "hrnconfig" already exists before the load.
        QTest::addColumn<bool>("present");
        QTest::addRow("made") << false;
        QTest::addRow("already there") << true;
    }

    // No configured folder: "hrnconfig" beside the program, made when missing, is
    // stored with its absolute path.
    void hrnconfigBesideProgram()
    {
        QFETCH(bool, present);
        QTemporaryDir programFolder;
        const QString config = QDir(programFolder.path()).absoluteFilePath(QStringLiteral("hrnconfig"));
        // When present, a marker file is put in the folder so that the test can check the load
        // keeps its contents.
        if (present) {
            QVERIFY(QDir().mkdir(config));
            QFile marker(config + QStringLiteral("/qfm.cfg"));
            QVERIFY(marker.open(QIODevice::WriteOnly));
        }
        // The working directory is taken here and set back after the load, so the tests that
        // follow run from where they began.
        const QString before = QDir::currentPath();
        MainWindowFixture f(1, programFolder.path());
        // An empty value means no configured folder, which sends the load to look beside the
        // program folder given to the fixture.
        settings::writeSetting(QStringLiteral("pellmoorconfigdir"), QString());

        frmLogin& login = startProgram();
        QDir::setCurrent(before);

        QCOMPARE(shownTexts(f.boxes.service()), QStringList());
        QVERIFY(login.isVisible());
        QVERIFY(QFileInfo(config).isDir());
        // The absolute path is stored, built the same way as config above.
        QCOMPARE(stored("pellmoorconfigdir"), config);
        // The settings form, loaded by the main window's load before the folder was
        // stored, used to show no folder and refuse to save: it shows the folder.
        QCOMPARE(control<QLineEdit>(DefaultInstance<frmSettings>::get(), "TxtConfigPath")->text(), config);
        // What was there is kept.
        QCOMPARE(QFileInfo::exists(config + QStringLiteral("/qfm.cfg")), present);
    }

    // "hrnconfig" cannot be made (a file of that name is in the way): the load's
    // marker and the error, titled "Load", and the login window is shown all the same.
    void hrnconfigCannotBeMade()
    {
        QTemporaryDir programFolder;
        // A plain file named "hrnconfig" stops the folder from being made.
        QFile inTheWay(programFolder.filePath(QStringLiteral("hrnconfig")));
        QVERIFY(inTheWay.open(QIODevice::WriteOnly));
        inTheWay.close();
        const QString before = QDir::currentPath();
        MainWindowFixture f(1, programFolder.path());
        settings::writeSetting(QStringLiteral("pellmoorconfigdir"), QString());

        frmLogin& login = startProgram();
        QDir::setCurrent(before);

        QCOMPARE(shownTexts(f.boxes.service()),
                 QStringList{QStringLiteral("Load: hrnconfigdir: Path/File access error")});
        // The marker names the step the load had reached when the error came, which is also the
        // text before the error in the message.
        QCOMPARE(login.loadMarker(), QStringLiteral("hrnconfigdir:"));
        QVERIFY(login.isVisible());
        // Nothing is stored, so the next start looks for the folder again.
        QCOMPARE(stored("pellmoorconfigdir"), QString());
        // The steps after the error are skipped: the window keeps its caption.
        QCOMPARE(login.windowTitle(), QStringLiteral("Login"));
    }

    void mainWindowFirstState_data()
    {
        QTest::addColumn<bool>("dataPath");
        QTest::addRow("company data folder chosen") << true;
        QTest::addRow("no company data folder") << false;
    }

    // What the load sets on the main window, hidden, before the login window shows.
    void mainWindowFirstState()
    {
        QFETCH(bool, dataPath);
        MainWindowFixture f;
        // An empty company data path, which is expected to turn off the new-file menu entry and
        // toolbar button 1.
        if (!dataPath)
            settings::writeSetting(QStringLiteral("VorlenDataPath"), QString());
        storeLogin(QStringLiteral("anna"), password::ScrambleLoginPassword(QStringLiteral("Secret7")));

        frmLogin& login = startProgram();

        frmmain& w = DefaultInstance<frmmain>::get();
        QVERIFY(login.isVisible());
        QVERIFY(!w.isVisible());
        // The version label is filled during the load, from ProgramSession::versionText.
        QCOMPARE(control<QLabel>(w, "lblTarnbyVersion")->text(), session::ProgramSession::versionText());
        // Before any file is validated, import and viewing errors are off and the errors-found
        // image is the one shown.
        QVERIFY(!control<QAction>(w, "MnuFileStartImport")->isEnabled());
        QVERIFY(!control<QAction>(w, "MnuFileViewErrors")->isEnabled());
        QVERIFY(!control<QLabel>(w, "ErrorsFoundIMG")->isHidden());
        QVERIFY(control<QLabel>(w, "NoErrorFoundIMG")->isHidden());
        QVERIFY(control<QLabel>(w, "imgRed")->isHidden());
        // Both follow whether a company data folder is set.
        QCOMPARE(control<QAction>(w, "mnuFilenew")->isEnabled(), dataPath);
        QCOMPARE(control<widgets::ToolBar>(w, "tbToolBar")->isButtonEnabled(1), dataPath);
        QCOMPARE(control<QLabel>(w, "LblUserloggedin")->text(), QStringLiteral("anna"));
        QCOMPARE(shownTexts(f.boxes.service()), QStringList());
    }

    void ending_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QStringList>("order");
        // All three ways out of the login window give the same order: the login's unload begins
        // first, then the main window and settings, then End.
        const QStringList fromLogin{formnames::frmLogin, formnames::frmmain, formnames::frmSettings, "End"};
        QTest::addRow("Cancel") << "Cancel" << fromLogin;
        QTest::addRow("Esc") << "Esc" << fromLogin;
        QTest::addRow("close box") << "close" << fromLogin;
        // Closing the main window after login unloads it first, then the forms it loaded, then the
        // login form, whose unload ends the program.
        QTest::addRow("main window closed after login")
            << "main window"
            << QStringList{formnames::frmmain,   formnames::frmSettings, formnames::frmErrors,
                           formnames::FrmErrlog, formnames::frmLogin,    "End"};
    }

    // The program ends in the login form's unload, after every other form: the main
    // window first (its unload unloads the others), the login last, End once.
    void ending()
    {
        QFETCH(QString, how);
        QFETCH(QStringList, order);
        MainWindowFixture f;
        RecordedSleeps sleeps;
        storeLogin(QStringLiteral("anna"), password::ScrambleLoginPassword(QStringLiteral("Secret7")));
        frmLogin& login = startProgram();
        // Made after the load, so only unloads from here on are logged. On the login path the
        // splash's unload still appears and is cleared below.
        UnloadLog log;

        if (how == QLatin1String("Cancel")) {
            QTest::mouseClick(control<QPushButton>(login, "cmdCancel"), Qt::LeftButton);
        } else if (how == QLatin1String("Esc")) {
            QTest::keyClick(control<QLineEdit>(login, "txtUserName"), Qt::Key_Escape);
        } else if (how == QLatin1String("close")) {
            // close() returns true: the login form accepts the close instead of refusing it.
            QVERIFY(login.close());
        } else {
            typeAndPressOK(login, QStringLiteral("anna"), QStringLiteral("Secret7"));
            QVERIFY(DefaultInstance<frmmain>::get().isVisible());
            QCOMPARE(log.order, QStringList{formnames::frmSplash});
            log.order.clear();
            QVERIFY(DefaultInstance<frmmain>::get().close());
        }

        // Prints the actual order when it differs, since QCOMPARE on string lists does not show
        // the whole of both lists.
        if (log.order != order)
            qInfo() << log.order;
        QCOMPARE(log.order, order);
        QVERIFY(login.isUnloaded());
        // Every form named in the orders is unloaded by the end.
        for (bool loaded : {DefaultInstance<frmmain>::isLoaded(), DefaultInstance<frmSettings>::isLoaded(),
                            DefaultInstance<FrmErrlog>::isLoaded(), DefaultInstance<frmErrors>::isLoaded()})
            QVERIFY(!loaded);
    }

    // Enter presses OK.
    void enterPressesOK()
    {
        MainWindowFixture f;
        RecordedSleeps sleeps;
        storeLogin(QStringLiteral("anna"), password::ScrambleLoginPassword(QStringLiteral("Secret7")));
        frmLogin& login = startProgram();
        control<QLineEdit>(login, "txtUserName")->setText(QStringLiteral("anna"));
        control<QLineEdit>(login, "txtPassword")->setText(QStringLiteral("Secret7"));
        // Return in the password field triggers OK, as the default button.
        QTest::keyClick(control<QLineEdit>(login, "txtPassword"), Qt::Key_Return);
        QVERIFY(DefaultInstance<frmmain>::get().isVisible());
    }

    // Minimising the login window used to hide it for good, leaving the program
    // running with no window: now it stays minimised and comes back.
    void minimisingKeepsTheWindow()
    {
        MainWindowFixture f;
        frmLogin& login = startProgram();
        login.showMinimized();
        // Lets the window system apply the state change before it is checked.
        QCoreApplication::processEvents();
        QVERIFY(login.isVisible());
        QVERIFY(login.isMinimized());
        login.showNormal();
        QCoreApplication::processEvents();
        QVERIFY(login.isVisible());
        QVERIFY(!login.isMinimized());
        // The form stays loaded through minimising and restoring.
        QVERIFY(login.isFormLoaded());
    }

    // The window as designed: captions, masking, tab order.
    void window()
    {
        MainWindowFixture f;
        frmLogin& login = startProgram();
        QCOMPARE(control<QLabel>(login, "lblLabels_0")->text(), QStringLiteral("&User Name:"));
        QCOMPARE(control<QLabel>(login, "lblLabels_1")->text(), QStringLiteral("&Password:"));
        QCOMPARE(control<QPushButton>(login, "cmdOK")->text(), QStringLiteral("OK"));
        QCOMPARE(control<QPushButton>(login, "cmdCancel")->text(), QStringLiteral("Cancel"));
        // The password is masked. The user name starts empty even when a login is stored.
        QCOMPARE(control<QLineEdit>(login, "txtPassword")->echoMode(), QLineEdit::Password);
        QCOMPARE(control<QLineEdit>(login, "txtUserName")->text(), QString());
        // Tab goes from the user name to the password, then OK, then Cancel.
        QCOMPARE(nextTabStop(control<QLineEdit>(login, "txtUserName")),
                 control<QLineEdit>(login, "txtPassword"));
        QCOMPARE(nextTabStop(control<QLineEdit>(login, "txtPassword")), control<QPushButton>(login, "cmdOK"));
        QCOMPARE(nextTabStop(control<QPushButton>(login, "cmdOK")), control<QPushButton>(login, "cmdCancel"));
    }
};

// Builds the test executable's main around TestLogin; the moc include supplies the Q_OBJECT code
// for the class defined in this file.
QTEST_MAIN(TestLogin)
#include "tst_login.moc"
