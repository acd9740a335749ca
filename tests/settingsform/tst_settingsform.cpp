/*
 * Drives the settings form through Qt Test against fake drives, a scripted file-search object and
 * a message service that records boxes instead of showing them. initTestCase builds one temporary
 * tree for the whole run: a machine hive, company and program folders on folders mounted as D:, E:
 * and F:, and several templates folders with different column layouts. init then gives each test a
 * fresh user hive, remounts the drives, and creates a new ProgramSession and message recorder.
 * cleanup tears these down in reverse. Tests touch the form through DefaultInstance, which loads
 * it from the store on first use, so a test writes settings and sets the main window's version
 * label before that first touch. Results are checked through widget states, the store and the
 * session's state.
 */
#include "app/session/ProgramSession.h"
#include "app/import/LayoutFiles.h"
#include "app/setup/FrmFileStructure.h"
#include "app/setup/frmDirPath.h"
#include "app/setup/frmSettings.h"
#include "tests/settingsform/SettingsFixture.h"

#include "platform/basic/RuntimeError.h"
#include "platform/forms/DefaultInstance.h"
#include "platform/forms/MessageService.h"
#include "tests/support/FormControls.h"
#include "tests/support/WidgetInputBoxes.h"
#include "platform/settings/SettingsStore.h"
#include "platform/widgets/Animation.h"
#include "platform/widgets/DriveList.h"
#include "platform/widgets/FolderList.h"
#include "platform/widgets/ListView.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QProcess>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

#include <csignal>
#include <optional>

using forms::DefaultInstance;
using settings::readSetting;
using settings::writeSetting;
using testsupport::control;

namespace {

// Title that saveChecks expects on every validation box except the missing-layout one, which
// carries a different title.
const QString SettingsTitle = QStringLiteral("Quillar - Settings");
// Default passed to readSetting so that a key that was never written reads differently from one
// stored as an empty string. Snapshots and the "not written" checks rely on this.
const QString Missing = QStringLiteral("<missing>");

// The exact texts the Save checks show. The tests compare them character for character, spacing
// and wording included, so they must match what the form shows.
const QString LoginMissing = QStringLiteral("Vorlen login has not been entered - please setup");
const QString Unsupported =
    QStringLiteral("Selected path does not contain a supported version of Vorlen Corvel,please reselect");
const QString NoCompany = QStringLiteral("Vorlen company has not been selected - please select");
const QString NoLayout = QStringLiteral("File Structure Setup has not been completed");
const QString TransNoTicked = QStringLiteral(
    "Import Transaction no is ticked, must select transaction no. Please select in filestructure.");
const QString TransNoNotTicked = QStringLiteral(
    "Import Transaction no is not selected, Cannot import transaction no. Please deselect in filestructure.");
const QString CashAndPayment = QStringLiteral(
    "Cannot import payment value if cash with invoice ticked.  Please deselect in filestructure.");
const QString SopAndCash = QStringLiteral("Cannot import payment value to SOP.  Please amend options");
const QString DiscountWithoutPrice =
    QStringLiteral("Cannot give discount unit price without Unit price. Please select in filestructure.");
// With the batch interval kept as int32_t milliseconds, the "40000" row is 2,400,000,000 ms. That
// is beyond the largest int32_t (2,147,483,647), so the form refuses it, as it refuses 0 and
// negatives.
const QString IntervalRefused =
    QStringLiteral("The batch Interval must be more than 0 and at most 35791 Minutes - please correct it");

// The first call loads the form, and loading reads the store and the main window's version label.
// Anything a test stores or sets must come before the first call.
frmSettings& form()
{
    return DefaultInstance<frmSettings>::get();
}
TestMainWindow& mainWindow()
{
    return DefaultInstance<TestMainWindow>::get();
}

// One entry per known key, with Missing for keys never written. Snapshots taken before and after
// an action are passed to changedKeys to prove which keys the action wrote.
QMap<QString, QString> storeSnapshot()
{
    QMap<QString, QString> values;
    for (const settings::KeyInfo& key : settings::knownKeys())
        values.insert(QLatin1String(key.key), readSetting(QLatin1String(key.key), Missing));
    return values;
}

// The keys whose values differ between two snapshots.
QStringList changedKeys(const QMap<QString, QString>& before, const QMap<QString, QString>& after)
{
    // Both snapshots always cover the same known keys, so walking only the later map is enough. A
    // key counts as changed when its text differs, for example Missing turning into "0".
    QStringList changed;
    for (auto it = after.cbegin(); it != after.cend(); ++it)
        if (before.value(it.key()) != it.value())
            changed << it.key();
    return changed;
}

void showForm()
{
    // qFatal ends the whole run rather than failing one test. Every later step of the caller needs
    // a visible, exposed window to click in.
    form().show();
    if (!QTest::qWaitForWindowExposed(&form()))
        qFatal("the settings form was not shown");
}

// A click on a row of the company list: on its check box, or on its company name.
void clickRow(int row, bool onCheckBox)
{
    // Rows are numbered from 1 in the list, as in the tests' item(1). The check box is hit 10 px
    // inside the row's left edge. The name is hit 20 px into column 1, which the list treats as a
    // click on the text rather than on the tick.
    widgets::ListView* list = control<widgets::ListView>(form(), "ListViewCompanyName");
    const QRect rect = list->visualItemRect(list->item(row));
    const int x = onCheckBox ? rect.left() + 10 : list->columnViewportPosition(1) + 20;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(x, rect.center().y()));
}

} // namespace

// Each private slot is one test. Qt Test calls init before each one and cleanup after it, and
// initTestCase once at the start. The _data slots add rows that the slot of the same name fetches
// with QFETCH.
class tst_settingsform : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    // Load
    void loadsEveryKey();
    void loadsDefaultsAndBadValues_data();
    void loadsDefaultsAndBadValues();
    void importReadsWhatTheUserTyped();
    void captionsAndToolTips_data();
    void captionsAndToolTips();

    // Save
    void saveChecks_data();
    void saveChecks();
    void savePassesAndWritesEveryKey_data();
    void savePassesAndWritesEveryKey();
    void cancelWritesNothing();
    void customerPricingRule_data();
    void customerPricingRule();
    void tabChangeAppliesCustomerPricingRule();
    void interlockOfCashAndSop();
    void enableImportForVersion_data();
    void enableImportForVersion();
    void fileStructureEditorHooks();
    void missingFolderChecksNoOtherLayout();
    void saveWhenTheCompanyWentAway();
    void saveTakesTheTickedRow();

    // Company list
    void companyListOfPackageFolder();
    void companyWithMissingSetupFile();
    void unreadableCompanyFile();
    void folderWithoutCompanyFile();
    void tickAndClickRows();
    void typedFolderThatDoesNotExist();
    void driveNotReady();
    void driveChangeMovesTheFolderList();
    void browseShowsAndHidesThePickers();
    void withoutDrivewalk();

    // Installation search
    void searchFindsInstallationsAndFillsTheList();
    void searchInvalidSelection_data();
    void searchInvalidSelection();
    void searchStopped();
    void searchReportShowsItsLines();

    // Folder picker
    void browseButtons_data();
    void browseButtons();
    void browseCancelled();
    void layoutFolderChosenWithThePicker();
    void editorFollowsTheTemplatesFolderAndImportMode();
    void editorTakesTheFormsUnsavedOptions_data();
    void editorTakesTheFormsUnsavedOptions();
    void folderPickerStartFolder_data();
    void folderPickerStartFolder();

    // The picture program
    void pictureProgramEndedBySignalLeavesNothing_data();
    void pictureProgramEndedBySignalLeavesNothing();

private:
    QString path(const QString& relative) const { return m_dir.filePath(relative); }
    // An empty name gives an empty path, not the bare config folder. This lets a saveChecks row
    // leave the templates box empty.
    QString config(const QString& name) const { return name.isEmpty() ? QString() : path("config/" + name); }
    // A store as a user left it after a good Save, with the given company chosen.
    void storeBaseline(const QString& company);
    forms::ScriptedMessageService& messages() { return m_messages->service(); }
    QStringList messageTexts() const;

    // One temporary folder for the whole run. It holds the hives, the fake drives and the
    // templates folders, and it is removed when the test object is destroyed.
    QTemporaryDir m_dir;
    // Registered once and shared by every test. init sets its SearchStopDll property back to false
    // so a stop pressed in one test cannot cancel the next search.
    automation::ObjectRef m_fileSearch;
    std::unique_ptr<session::ProgramSession> m_session;
    std::unique_ptr<forms::ScopedScriptedMessages> m_messages;
    // Counts the per-test user hives. The first test gets user1.hive, because initTestCase already
    // used user0.hive.
    int m_hives = 0;
    QString m_driveD, m_driveE, m_driveF;
};

void tst_settingsform::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Sets both hive locations before any form or store is touched. Only the user hive is switched
    // again per test; the machine hive stays the same for the whole run.
    qputenv("QUILLAR_MACHINE_HIVE", QFile::encodeName(path("machine.hive")));
    qputenv("QUILLAR_USER_HIVE", QFile::encodeName(path("user0.hive")));
    m_fileSearch = registeredFileSearch();

    // D: the demo program folder with three companies, a program folder with a stale
    // company, and a folder without a company file. E: a company file and one program
    // file alone (too few on the drive). F: one more installation and a decoy.
    m_driveD = path("driveD");
    m_driveE = path("driveE");
    m_driveF = path("driveF");
    // Companies are added to the program folder's company file in call order. The company list
    // later shows them as rows 1 First, 2 Second, 3 Old, and the tests index rows by that order.
    const QString program = m_driveD + "/Vorlen";
    makeCompany(m_driveD + "/Data/First", "23.0", "First Trading Ltd", program);
    makeCompany(m_driveD + "/Data/Second", "11.0", "Second Ltd", program);
    makeCompany(m_driveD + "/Data/Old", "9.5", "Old Books Ltd", program);
    // The three stale companies are listed in D:\Broken's company file. Removing Two's setup file
    // below leaves a listed company whose folder no longer qualifies: the list for D:\Broken shows
    // only One and Three, and one error box.
    for (const char* name : {"One", "Two", "Three"})
        makeCompany(m_driveD + "/Stale/" + name, "23.0", QLatin1String(name), m_driveD + "/Broken");
    QVERIFY(QFile::remove(m_driveD + "/Stale/Two/ACCDATA/setup.dta"));
    // A folder with no company file, used to show that selecting it empties the company list.
    QVERIFY(QDir().mkpath(m_driveD + "/Plain"));
    // A link to the program folder is not searched a second time.
    QVERIFY(QDir().mkpath(m_driveD + "/Links"));
    QVERIFY(QFile::link(program, m_driveD + "/Links/Vorlen"));
    writeFile(m_driveE + "/Pair/company", "x");
    writeFile(m_driveE + "/Pair/vorlen.exe", "x");
    // The mixed-case COMPANY and VLW.EXE still make this folder the third installation found. The
    // lone vorlen.exe under Tools is not reported.
    writeFile(m_driveF + "/Apps/Vorlen2/COMPANY", "x");
    writeFile(m_driveF + "/Apps/Vorlen2/VLW.EXE", "x");
    writeFile(m_driveF + "/Tools/vorlen.exe", "x");

    // Six columns without Transaction No, Payment Value or Unit Discount Price. Each variant below
    // adds or drops one column to trigger exactly one Save check. The "nolayout" folder exists but
    // holds no layout file at all.
    const QStringList layout{"Transaction Type", "Account Reference", "Transaction Date",
                             "Product Code",     "Quantity",          "Unit Price"};
    writeLayout(config("older"), layout);
    writeLayout(config("base"), layout);
    writeLayout(config("transno"), layout + QStringList{"Transaction No"});
    writeLayout(config("payment"), layout + QStringList{"Payment Value"});
    writeLayout(config("discount"), {"Account Reference", "Product Code", "Unit Discount Price"});
    QVERIFY(QDir().mkpath(config("nolayout")));
}

void tst_settingsform::init()
{
    // The pre-increment makes the first test's hive user1.hive. Each test therefore starts from an
    // empty user store, and no setting leaks between tests.
    qputenv("QUILLAR_USER_HIVE", QFile::encodeName(path(QStringLiteral("user%1.hive").arg(++m_hives))));
    // Mounting again each time undoes driveNotReady, which remounts with a fourth, unreadable
    // drive.
    mountDrives(path("mounts"), {m_driveD, m_driveE, m_driveF});
    m_fileSearch->put(QStringLiteral("SearchStopDll"), automation::Variant(false));
    // The program folder holds the clip "Search.AVI".
    m_session = std::make_unique<session::ProgramSession>(QStringLiteral(QUILLAR_BIN_DIR));
    wireSession(*m_session, m_fileSearch);
    // Created after the session so that boxes raised while forms load are recorded. messages() and
    // messageTexts() read from it.
    m_messages = std::make_unique<forms::ScopedScriptedMessages>();
}

void tst_settingsform::cleanup()
{
    // Forms are unloaded while the session and the message recorder still exist, because unloading
    // may still reach both.
    unloadForms();
    // Clears the editor hooks. A test such as fileStructureEditorHooks installs lambdas that
    // capture its locals by reference, and those must not outlive the test.
    frmSettings::fileStructureEditor() = {};
    m_messages.reset();
    m_session.reset();
}

void tst_settingsform::storeBaseline(const QString& company)
{
    // Values as a good Save leaves them. The program path is in drive form, while the data path
    // below is the native folder behind D:. The interval 300000 ms shows as "5" minutes.
    writeSetting("VorlenUsername", "manager");
    writeSetting("VorlenPassword", "secret");
    writeSetting("VorlenProgramPath", "D:\\Vorlen");
    writeSetting("pellmoorconfigdir", config("older"));
    writeSetting("BatchInterval", "300000");
    const QMap<QString, std::pair<QString, QString>> companies{{"First", {"First Trading Ltd", "23.0"}},
                                                               {"Second", {"Second Ltd", "11.0"}},
                                                               {"Old", {"Old Books Ltd", "9.5"}}};
    // A name outside the map, such as "none", stores no data path, company name or version. On
    // load, no row of the company list is ticked.
    if (companies.contains(company)) {
        writeSetting("VorlenDataPath", m_driveD + "/Data/" + company);
        writeSetting("VorlenCompanyName", companies[company].first);
        writeSetting("VorlenVersion", companies[company].second);
    }
}

QStringList tst_settingsform::messageTexts() const
{
    // Texts in the order the boxes were shown, so tests can check both which checks failed and in
    // what order.
    QStringList texts;
    for (const auto& shown : m_messages->service().shown())
        texts << shown.text;
    return texts;
}

// ---- Load ----

void tst_settingsform::loadsEveryKey()
{
    storeBaseline("First");
    // Every check key is stored as "1". The paths and the 120000 ms interval differ from the
    // baseline so a box still showing a default would be caught.
    const QList<std::pair<const char*, const char*>> keys{{"ImportHeaders", "1"},
                                                          {"CheckFileFormat", "1"},
                                                          {"CheckRndQty", "1"},
                                                          {"CheckRndPrice", "1"},
                                                          {"CheckCustomerPricing", "1"},
                                                          {"CheckSettlementDiscount", "1"},
                                                          {"CheckCarriageCharge", "1"},
                                                          {"CheckDeliveryAddress", "1"},
                                                          {"Checkfcprice", "1"},
                                                          {"Checkcashwithinvoice", "1"},
                                                          {"iors", "1"},
                                                          {"OverrideVorlenProductDescription", "1"},
                                                          {"TakeVorlenPriceIfPriceZEro", "1"},
                                                          {"ImportTransno", "1"},
                                                          {"BatchUpdateEnabled", "1"},
                                                          {"BatchSourcePath", "D:\\In"},
                                                          {"BatchErrorlogPath", "D:\\Failed"},
                                                          {"BatchSuccessPath", "D:\\Done"},
                                                          {"BatchInterval", "120000"}};
    for (const auto& [key, value] : keys)
        writeSetting(QLatin1String(key), QLatin1String(value));
    // Set before the first touch: loading applies the Customer Pricing rule from this label, and
    // V23 keeps that box shown and ticked.
    mainWindow().LblCorvelVersion = "V23";

    // Reading a box through the import's view loads the form hidden from the store.
    QCOMPARE(m_session->settingsForm().txtUserName(), QStringLiteral("manager"));
    QVERIFY(DefaultInstance<frmSettings>::isLoaded());
    QVERIFY(!form().isVisible());

    QCOMPARE(control<QLineEdit>(form(), "txtPassword")->text(), QStringLiteral("secret"));
    QCOMPARE(control<QLineEdit>(form(), "Vorlenpath")->text(), QStringLiteral("D:\\Vorlen"));
    QCOMPARE(control<QLineEdit>(form(), "TxtDatapath")->text(), m_driveD + "/Data/First");
    QCOMPARE(control<QLineEdit>(form(), "TxtHiddenVersion")->text(), QStringLiteral("23.0"));
    QCOMPARE(control<QLineEdit>(form(), "txthiddencompanyname")->text(), QStringLiteral("First Trading Ltd"));
    QCOMPARE(control<QLineEdit>(form(), "TxtConfigPath")->text(), config("older"));
    // All 14 boxes expected ticked. The fifteenth, Cash With Invoice, is checked on its own below
    // because Import to SOP clears it.
    for (QCheckBox* box :
         {control<QCheckBox>(form(), "chxColumn"), control<QCheckBox>(form(), "CbxFileFormat"),
          control<QCheckBox>(form(), "cbxrndqty"), control<QCheckBox>(form(), "Cbxrndprice"),
          control<QCheckBox>(form(), "CbxCustomerPricing"),
          control<QCheckBox>(form(), "CbxSettlementDiscount"),
          control<QCheckBox>(form(), "CbxCarriageCharge"), control<QCheckBox>(form(), "cbxdeliveryaddress"),
          control<QCheckBox>(form(), "cbxfcprice"), control<QCheckBox>(form(), "CbxImportToSop"),
          control<QCheckBox>(form(), "Cbxoverridevorlenproductdescription"),
          control<QCheckBox>(form(), "Cbxtakevorlenpriceifpricezero"),
          control<QCheckBox>(form(), "cbximporttransno"),
          control<QCheckBox>(form(), "CheckEnableTranImport")})
        QVERIFY2(box->checkState() == Qt::Checked, qPrintable(box->objectName()));
    // Both stored as "1": Import to SOP, set later, clears Cash With Invoice.
    QCOMPARE(control<QCheckBox>(form(), "cbxCashWithInvoice")->checkState(), Qt::Unchecked);
    // Loading a ticked Import to SOP box already sets the session's import state, without any
    // Save.
    QCOMPARE(m_session->state().pass.ImportToSop, int16_t(1));
    QCOMPARE(control<QLineEdit>(form(), "TextSourcePath")->text(), QStringLiteral("D:\\In"));
    QCOMPARE(control<QLineEdit>(form(), "TextErrorLogPath")->text(), QStringLiteral("D:\\Failed"));
    QCOMPARE(control<QLineEdit>(form(), "TextSuccessPath")->text(), QStringLiteral("D:\\Done"));
    // The store keeps milliseconds and the box shows minutes: 120000 / 60000 = 2.
    QCOMPARE(control<QLineEdit>(form(), "TextInterval")->text(), QStringLiteral("2"));
    QCOMPARE(m_session->state().batch.BatchIntervalMs, 120000);
    // The folder list opened the saved program folder and ticked the saved company.
    QCOMPARE(control<widgets::FolderList>(form(), "Dir1")->path(), QStringLiteral("D:\\Vorlen"));
    QCOMPARE(control<widgets::DriveList>(form(), "Drive1")->drive(), QStringLiteral("d:"));
    QCOMPARE(control<widgets::ListView>(form(), "ListViewCompanyName")->count(), 3);
    // Row 1 is First Trading Ltd, the company whose data path was stored.
    QVERIFY(control<widgets::ListView>(form(), "ListViewCompanyName")->item(1)->checked());
    QCOMPARE(control<QLineEdit>(form(), "TXTCompName")->text(), QStringLiteral("First Trading Ltd"));
    QVERIFY(!control<QCheckBox>(form(), "CbxCustomerPricing")->isHidden());
    QCOMPARE(messageTexts(), QStringList{});
}

void tst_settingsform::loadsDefaultsAndBadValues_data()
{
    // Rows with an empty value leave the key unwritten.
    QTest::addColumn<QString>("headers"); // empty: not stored
    QTest::addColumn<QString>("interval");
    QTest::addColumn<QString>("shownInterval");
    // An empty store shows an empty interval box, not "0".
    QTest::addRow("fresh store") << ""
                                 << ""
                                 << "";
    // A check key that is not a whole number loads unticked. An interval that is not a number is
    // shown as stored, "abc".
    QTest::addRow("check key not a whole number, interval not a number") << "yes"
                                                                         << "abc"
                                                                         << "abc";
    // "7" is outside the values a check box can take and loads unticked. 90000 ms shows as 90000 /
    // 60000 = 1.5.
    QTest::addRow("check key out of the box's range") << "7"
                                                      << "90000"
                                                      << "1.5";
}

void tst_settingsform::loadsDefaultsAndBadValues()
{
    QFETCH(QString, headers);
    QFETCH(QString, interval);
    QFETCH(QString, shownInterval);
    // Only rows with a value write the key, so the "fresh store" row starts with nothing stored at
    // all.
    if (!headers.isEmpty())
        writeSetting("ImportHeaders", headers);
    if (!interval.isEmpty())
        writeSetting("BatchInterval", interval);
    mainWindow().LblCorvelVersion = "V23";

    for (QLineEdit* box :
         {control<QLineEdit>(form(), "txtUserName"), control<QLineEdit>(form(), "txtPassword"),
          control<QLineEdit>(form(), "Vorlenpath"), control<QLineEdit>(form(), "TxtDatapath"),
          control<QLineEdit>(form(), "TxtConfigPath"), control<QLineEdit>(form(), "TextSourcePath"),
          control<QLineEdit>(form(), "TextErrorLogPath"), control<QLineEdit>(form(), "TextSuccessPath"),
          control<QLineEdit>(form(), "TXTCompName")})
        QVERIFY2(box->text().isEmpty(), qPrintable(box->objectName()));
    // Counts every check box on the form. Adding a box to the form means raising the 15 here and
    // covering it in loadsEveryKey.
    const QList<QCheckBox*> boxes = form().findChildren<QCheckBox*>();
    QCOMPARE(boxes.size(), 15);
    for (QCheckBox* box : boxes)
        QVERIFY2(box->checkState() == Qt::Unchecked, qPrintable(box->objectName()));
    QCOMPARE(control<QLineEdit>(form(), "TextInterval")->text(), shownInterval);
    // With no program folder stored there is no company file to read, so the list stays empty and
    // no box is shown.
    QCOMPARE(control<widgets::ListView>(form(), "ListViewCompanyName")->count(), 0);
    QCOMPARE(messageTexts(), QStringList{});
}

void tst_settingsform::importReadsWhatTheUserTyped()
{
    storeBaseline("First");
    mainWindow().LblCorvelVersion = "V23";
    // The view reads the widgets as they stand, not the store. Typed, unsaved values therefore
    // reach the import.
    session::ForwardingSettingsForm& view = m_session->settingsForm();
    QCOMPARE(view.txtUserName(), QStringLiteral("manager"));
    control<QLineEdit>(form(), "txtUserName")->setText("typed, not saved");
    control<QLineEdit>(form(), "txtPassword")->setText("pw");
    control<QCheckBox>(form(), "CbxCustomerPricing")->setCheckState(Qt::Checked);
    control<QCheckBox>(form(), "Cbxtakevorlenpriceifpricezero")->setCheckState(Qt::Checked);
    control<QLineEdit>(form(), "TextSourcePath")->setText("D:\\Source");
    control<QLineEdit>(form(), "TextSuccessPath")->setText("D:\\Loaded");
    control<QLineEdit>(form(), "TextErrorLogPath")->setText("D:\\Errors");
    QCOMPARE(view.txtUserName(), QStringLiteral("typed, not saved"));
    QCOMPARE(view.txtPassword(), QStringLiteral("pw"));
    // The view reports check boxes as 1 for ticked and 0 for clear.
    QCOMPARE(view.cbxCustomerPricing(), 1);
    QCOMPARE(view.cbxtakevorlenpriceifpricezero(), 1);
    QCOMPARE(view.cbxoverridevorlenproductdescription(), 0);
    QCOMPARE(view.textSourcePath(), QStringLiteral("D:\\Source"));
    QCOMPARE(view.textSuccessPath(), QStringLiteral("D:\\Loaded"));
    QCOMPARE(view.textErrorLogPath(), QStringLiteral("D:\\Errors"));
    // The main window's load applies the Customer Pricing rule through the view.
    view.setCbxCustomerPricingVisible(false);
    view.setCbxCustomerPricing(0);
    QVERIFY(control<QCheckBox>(form(), "CbxCustomerPricing")->isHidden());
    QCOMPARE(view.cbxCustomerPricing(), 0);
    view.setCbxCustomerPricingVisible(true);
    view.setCbxCustomerPricing(1);
    QVERIFY(!control<QCheckBox>(form(), "CbxCustomerPricing")->isHidden());
    QCOMPARE(control<QCheckBox>(form(), "CbxCustomerPricing")->checkState(), Qt::Checked);
    // Typing and setting boxes through the view wrote nothing to the store.
    QCOMPARE(readSetting("VorlenUsername"), QStringLiteral("manager"));

    // Unloaded, the next read loads the form again from the store.
    unloadForms();
    QCOMPARE(view.txtUserName(), QStringLiteral("manager"));
}

void tst_settingsform::captionsAndToolTips_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("toolTip");
    // The row is named after the control. An omitted tool tip means the control is expected to
    // have none.
    const auto row = [](const char* control, const char* caption, const char* toolTip = "") {
        QTest::addRow("%s", control) << QString::fromLatin1(control) << QString::fromLatin1(caption)
                                     << QString::fromLatin1(toolTip);
    };
    row("btnSave", "&Save");
    row("btnCancel", "&Cancel");
    row("fradatasetup", "Vorlen Data Setup");
    row("fradatapath", "Vorlen Data Path");
    row("fraLogin", "Vorlen  Login");
    row("lblLoginHelp",
        "Enter Vorlen Username and Password. Quillar uses this user to import data to Vorlen.");
    row("SearchBtn", "&Search for Vorlen");
    row("BrowseBtn", "&Browse");
    row("CmdFileStructure", "&File Structure");
    row("FraOptions", "Options");
    row("cbximporttransno", "Import Transaction No.",
        "If unticked Vorlen will generate the number, if ticked number must be given in the import file");
    row("cbxCashWithInvoice", "Cash With Invoice",
        "Post the cash with the invoice, will be posted to the ledger when the invoice is updated in Vorlen");
    row("cbxfcprice", "Convert Foreign Currency Price?",
        "If the customery is set to  foreign currency in Vorlen Corvel, is the price supplied in "
        "currency(unticked) or does it need to be converted to the currency (Ticked)");
    row("cbxdeliveryaddress", "Use customer default delivery address",
        "Set delivery address to customer default");
    row("CbxCarriageCharge", "Apply Default Carriage Charge", "Apply Vorlen's default carriage charges?");
    row("CbxSettlementDiscount", "Apply Settlement Discount", "Apply customer's settlement discount ?");
    row("Cbxrndprice", "Round Price",
        "If decimals places are more than vorlen is set to, do you wish to round the price or reject the "
        "file?");
    row("cbxrndqty", "Round Quantity",
        "If decimal places are more than Vorlen is set to , do you wish to round the quantity or reject the "
        "file?");
    row("CbxFileFormat", "Validate File Format", "Check each row of the file is same format as the first");
    row("chxColumn", "Column Headings   ", "Is first line column Headings?");
    row("CbxImportToSop", "Import to SOP", "Import to SOP (ticked) instead of Invoicing");
    row("CbxCustomerPricing", "Apply Customer Pricing",
        "Apply Vorlen customer pricing. If selected is applied on top of the supplied price/discount "
        "information.");
    row("Cbxtakevorlenpriceifpricezero", "Take Vorlen price if price is zero",
        "If the supplied price is zero, set as a zero value line(unticked) or apply vorlen price (ticked)");
    row("Cbxoverridevorlenproductdescription", "Override Vorlen Product Description",
        "Use the supplied product description on the order line. NB will be used for S1,S2,S3 special "
        "product "
        "lines.");
    row("Frame1", "Template File Location");
    row("lblTxtConfigPath", "Templates File Path");
    row("Frame6", "Source File Setup");
    row("lblTextSourcePath", "Source File Path");
    row("Frame7", "Succesful Upload Setup");
    row("lblTextSuccessPath", "Successfull Upload File Stored at");
    row("Frame8", "Error Log Setup");
    row("lblTextErrorLogPath", "Error Log File Path");
    row("Frame9", "Interval");
    row("lblTextInterval", "Start the next batch after every");
    row("lblMinutes", "Minutes");
    row("CheckEnableTranImport", "Enabled Batch Upload");
    // The four folder-browse buttons all carry the caption "_".
    for (const char* browse : {"CmdBrowseConfig", "Command2", "Command3", "Command4"})
        row(browse, "_");
}

void tst_settingsform::captionsAndToolTips()
{
    QFETCH(QString, control);
    QFETCH(QString, caption);
    QFETCH(QString, toolTip);
    mainWindow().LblCorvelVersion = "V23";
    QWidget* widget = form().findChild<QWidget*>(control);
    QVERIFY(widget);
    // Group boxes keep their caption in the "title" property. Buttons, labels and check boxes keep
    // it in "text".
    const QByteArray property = widget->inherits("QGroupBox") ? "title" : "text";
    QCOMPARE(widget->property(property).toString(), caption);
    QCOMPARE(widget->toolTip(), toolTip);
    // Checks that concern the whole form run once, attached to the btnSave row.
    if (control == "btnSave") {
        // The window title is "Settings", while the validation boxes use SettingsTitle.
        QCOMPARE(form().windowTitle(), QStringLiteral("Settings"));
        const QTabWidget* tabs = testsupport::control<QTabWidget>(form(), "SSTab1");
        QCOMPARE(tabs->count(), 3);
        QCOMPARE(tabs->tabText(0), QStringLiteral("Vorlen Data and Quillar Settings"));
        QCOMPARE(tabs->tabText(1), QStringLiteral("Quillar Options"));
        QCOMPARE(tabs->tabText(2), QStringLiteral("Batch Settings"));
        const QTreeWidgetItem* header =
            testsupport::control<widgets::ListView>(form(), "ListViewCompanyName")->headerItem();
        QCOMPARE(header->text(0), QStringLiteral("No"));
        QCOMPARE(header->text(1), QStringLiteral("Company Name"));
        QCOMPARE(header->text(2), QStringLiteral("Version"));
        QCOMPARE(header->text(3), QStringLiteral("Company Data Path"));
        // Hidden boxes that carry the chosen data path, company name and version between steps,
        // plus the stop button and the search clip, which only show during a search.
        for (QWidget* hidden : std::initializer_list<QWidget*>{
                 testsupport::control<QLineEdit>(form(), "TxtDatapath"),
                 testsupport::control<QLineEdit>(form(), "txthiddencompanyname"),
                 testsupport::control<QLineEdit>(form(), "TxtHiddenVersion"),
                 testsupport::control<QPushButton>(form(), "BTNStopSearch"),
                 testsupport::control<widgets::Animation>(form(), "VorlenDrivewalkAVI")})
            QVERIFY2(hidden->isHidden(), qPrintable(hidden->objectName()));
    }
}

// ---- Save ----

void tst_settingsform::saveChecks_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("company"); // the saved company, ticked when the form loads
    QTest::addColumn<QString>("configFolder");
    QTest::addColumn<bool>("importTransNo");
    QTest::addColumn<bool>("cashWithInvoice");
    QTest::addColumn<bool>("importToSop");
    QTest::addColumn<QString>("interval");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<bool>("configStored");

    // %1 takes the folder typed, as the saveChecks rows below fill it in.
    const QString folderMissing = QStringLiteral(
        "Templates File Path '%1' does not exist - please select the folder of the file structure");
    // Row names carry the number of the check they trip. A row with two texts shows that Save
    // reports every failing check, in check order, not just the first.
    QTest::addRow("1 login missing") << ""
                                     << "First" << config("base") << false << false << false << "5"
                                     << QStringList{LoginMissing} << true;
    QTest::addRow("4 version not supported")
        << "manager"
        << "Old" << config("base") << false << false << false << "5" << QStringList{Unsupported} << true;
    QTest::addRow("5 no company ticked")
        << "manager"
        << "none" << config("base") << false << false << false << "5" << QStringList{NoCompany} << true;
    QTest::addRow("7 no column layout file")
        << "manager"
        << "First" << config("nolayout") << false << false << false << "5" << QStringList{NoLayout} << true;
    QTest::addRow("9 transaction no ticked, not in the layout")
        << "manager"
        << "First" << config("base") << true << false << false << "5" << QStringList{TransNoTicked} << true;
    QTest::addRow("10 transaction no in the layout, not ticked")
        << "manager"
        << "First" << config("transno") << false << false << false << "5" << QStringList{TransNoNotTicked}
        << true;
    QTest::addRow("11 cash with invoice and payment value")
        << "manager"
        << "First" << config("payment") << false << true << false << "5" << QStringList{CashAndPayment}
        << true;
    QTest::addRow("12 sales orders and cash with invoice")
        << "manager"
        << "First" << config("base") << false << true << true << "5" << QStringList{SopAndCash} << true;
    QTest::addRow("13 unit discount price without unit price")
        << "manager"
        << "First" << config("discount") << false << false << false << "5"
        << QStringList{DiscountWithoutPrice} << true;
    QTest::addRow("1 and 13 together") << ""
                                       << "First" << config("discount") << false << false << false << "5"
                                       << QStringList{LoginMissing, DiscountWithoutPrice} << true;
    QTest::addRow("4 and 9 together") << "manager"
                                      << "Old" << config("base") << true << false << false << "5"
                                      << QStringList{Unsupported, TransNoTicked} << true;
    // With the login missing, the no-company check is left out: only one box appears, although no
    // company is ticked either.
    QTest::addRow("5 left out after 1")
        << ""
        << "none" << config("base") << false << false << false << "5" << QStringList{LoginMissing} << true;
    // configStored is false only in the two rows whose templates folder is missing or empty. In
    // every other row, the failed Save still writes the folder typed.
    QTest::addRow("configuration folder that does not exist is not stored")
        << "manager"
        << "First" << config("nowhere") << false << false << false << "5"
        << QStringList{folderMissing.arg(config("nowhere"))} << false;
    QTest::addRow("configuration folder empty is not stored")
        << "manager"
        << "First"
        << "" << false << false << false << "5"
        << QStringList{"Templates File Path has not been entered - please select the folder of the file "
                       "structure"}
        << false;
    // 0, -2 and 40000 minutes are each refused with the same text.
    QTest::addRow("interval 0 refused") << "manager"
                                        << "First" << config("base") << false << false << false << "0"
                                        << QStringList{IntervalRefused} << true;
    QTest::addRow("interval below 0 refused") << "manager"
                                              << "First" << config("base") << false << false << false << "-2"
                                              << QStringList{IntervalRefused} << true;
    QTest::addRow("interval past the timer's range refused")
        << "manager"
        << "First" << config("base") << false << false << false << "40000" << QStringList{IntervalRefused}
        << true;
}

void tst_settingsform::saveChecks()
{
    QFETCH(QString, user);
    QFETCH(QString, company);
    QFETCH(QString, configFolder);
    QFETCH(bool, importTransNo);
    QFETCH(bool, cashWithInvoice);
    QFETCH(bool, importToSop);
    QFETCH(QString, interval);
    QFETCH(QStringList, shown);
    QFETCH(bool, configStored);

    storeBaseline(company);
    mainWindow().LblCorvelVersion = "V23"; // as the main window shows the saved company
    showForm();
    // An empty user string leaves the login box blank, which is what the "login missing" rows
    // need.
    control<QLineEdit>(form(), "txtUserName")->setText(user);
    control<QLineEdit>(form(), "TxtConfigPath")->setText(configFolder);
    control<QCheckBox>(form(), "cbximporttransno")
        ->setCheckState(importTransNo ? Qt::Checked : Qt::Unchecked);
    control<QCheckBox>(form(), "cbxCashWithInvoice")
        ->setCheckState(cashWithInvoice ? Qt::Checked : Qt::Unchecked);
    if (importToSop) { // the form never ticks both: only a state set behind its back has them
        const QSignalBlocker quiet(control<QCheckBox>(form(), "CbxImportToSop"));
        control<QCheckBox>(form(), "CbxImportToSop")->setCheckState(Qt::Checked);
    }
    control<QLineEdit>(form(), "TextInterval")->setText(interval);
    // Taken after typing and before Save, so only keys written by Save itself show up as changed.
    const QMap<QString, QString> before = storeSnapshot();
    // The session's interval before Save. A refused Save must leave it as it was.
    const int32_t intervalMs = m_session->state().batch.BatchIntervalMs;

    control<QPushButton>(form(), "btnSave")->click();

    // Save stays on the form after a failed check. Each box shown must be OK-only, and its title
    // depends on which check failed.
    QCOMPARE(messageTexts(), shown);
    for (const auto& box : messages().shown()) {
        QCOMPARE(box.buttons(), int(forms::OKOnly));
        QCOMPARE(box.title, box.text == NoLayout ? QStringLiteral("Quillar") : SettingsTitle);
    }
    QVERIFY(DefaultInstance<frmSettings>::isLoaded());
    QVERIFY(form().isVisible());
    QCOMPARE(control<QLineEdit>(form(), "txtUserName")->text(), user);
    // A Save that fails its checks still stores the templates folder when it exists, and writes no
    // other key.
    QCOMPARE(changedKeys(before, storeSnapshot()),
             configStored ? QStringList{"pellmoorconfigdir"} : QStringList{});
    if (configStored)
        QCOMPARE(readSetting("pellmoorconfigdir"), configFolder);
    QCOMPARE(m_session->state().batch.BatchIntervalMs, intervalMs);
    // A failed Save leaves the new-file menu disabled.
    QVERIFY(!mainWindow().mnuFilenew);
}

void tst_settingsform::savePassesAndWritesEveryKey_data()
{
    QTest::addColumn<QString>("interval");
    QTest::addColumn<QString>("storedInterval");
    QTest::addColumn<int>("intervalMs");
    // The box's minutes are stored as milliseconds: 1.5 × 60000 = 90000.
    QTest::addRow("1.5 minutes") << "1.5"
                                 << "90000" << 90000;
    QTest::addRow("2 minutes") << "2"
                               << "120000" << 120000;
    // An empty or non-numeric box keeps the baseline 300000 ms, both in the store and in the
    // session.
    QTest::addRow("empty box leaves the interval") << ""
                                                   << "300000" << 300000;
    QTest::addRow("box not a number leaves the interval") << "soon"
                                                          << "300000" << 300000;
}

void tst_settingsform::savePassesAndWritesEveryKey()
{
    QFETCH(QString, interval);
    QFETCH(QString, storedInterval);
    QFETCH(int, intervalMs);

    storeBaseline("First");
    mainWindow().LblCorvelVersion = "V23";
    showForm();
    // Leading and trailing blanks are kept. The expected map stores "clerk " and " pass word"
    // unchanged.
    control<QLineEdit>(form(), "txtUserName")->setText("clerk ");
    control<QLineEdit>(form(), "txtPassword")->setText(" pass word");
    control<QLineEdit>(form(), "TxtConfigPath")->setText(" " + config("base") + " ");
    // Each box starts unticked from the baseline, so a click ticks it. Every box not listed is
    // expected to be stored as "0".
    for (QCheckBox* box :
         {control<QCheckBox>(form(), "chxColumn"), control<QCheckBox>(form(), "cbxrndqty"),
          control<QCheckBox>(form(), "CbxCustomerPricing"),
          control<QCheckBox>(form(), "CbxSettlementDiscount"),
          control<QCheckBox>(form(), "cbxdeliveryaddress"), control<QCheckBox>(form(), "CbxImportToSop"),
          control<QCheckBox>(form(), "Cbxoverridevorlenproductdescription"),
          control<QCheckBox>(form(), "CheckEnableTranImport")})
        box->click();
    control<QLineEdit>(form(), "TextSourcePath")->setText("D:\\In");
    control<QLineEdit>(form(), "TextSuccessPath")->setText("D:\\Done");
    control<QLineEdit>(form(), "TextErrorLogPath")->setText("D:\\Failed");
    control<QLineEdit>(form(), "TextInterval")->setText(interval);

    control<QPushButton>(form(), "btnSave")->click();

    QCOMPARE(messageTexts(), QStringList{});
    // A passing Save unloads the form, and the next touch below loads it again from the store.
    QVERIFY(!DefaultInstance<frmSettings>::isLoaded());
    const QMap<QString, QString> expected{{"VorlenUsername", "clerk "},
                                          {"VorlenPassword", " pass word"},
                                          {"ImportHeaders", "1"},
                                          {"CheckFileFormat", "0"},
                                          {"CheckRndQty", "1"},
                                          {"CheckRndPrice", "0"},
                                          {"CheckCustomerPricing", "1"},
                                          {"CheckSettlementDiscount", "1"},
                                          {"CheckCarriageCharge", "0"},
                                          {"CheckDeliveryAddress", "1"},
                                          {"Checkfcprice", "0"},
                                          {"Checkcashwithinvoice", "0"},
                                          {"iors", "1"},
                                          {"OverrideVorlenProductDescription", "1"},
                                          {"TakeVorlenPriceIfPriceZEro", "0"},
                                          {"ImportTransno", "0"},
                                          {"BatchUpdateEnabled", "1"},
                                          {"BatchSourcePath", "D:\\In"},
                                          {"BatchErrorlogPath", "D:\\Failed"},
                                          {"BatchSuccessPath", "D:\\Done"},
                                          {"BatchInterval", storedInterval},
                                          {"VorlenCompanyName", "First Trading Ltd"},
                                          {"VorlenVersion", "23.0"},
                                          {"VorlenProgramPath", "D:\\Vorlen"},
                                          {"VorlenDataPath", m_driveD + "/Data/First"},
                                          {"pellmoorconfigdir", " " + config("base") + " "}};
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        QVERIFY2(readSetting(it.key(), Missing) == it.value(),
                 qPrintable(it.key() + ": " + readSetting(it.key(), Missing)));
    // Keys Save never writes stay absent.
    QCOMPARE(readSetting("QuillarLogin", Missing), Missing);
    QCOMPARE(readSetting("ImportPath", Missing), Missing);

    // Save also applies the batch settings to the session at once, not only to the store.
    const importer::BatchState& batch = m_session->state().batch;
    QVERIFY(batch.BatchModeEnabled);
    QCOMPARE(batch.SourceFolder, QStringLiteral("D:\\In"));
    QCOMPARE(batch.SuccessFolder, QStringLiteral("D:\\Done"));
    QCOMPARE(batch.ErrorFolder, QStringLiteral("D:\\Failed"));
    QCOMPARE(batch.BatchIntervalMs, intervalMs);
    QCOMPARE(m_session->state().pass.ImportToSop, int16_t(1));
    QCOMPARE(mainWindow().LblCorvelVersion, QStringLiteral("V23"));
    QCOMPARE(mainWindow().lblconame, QStringLiteral("First Trading Ltd"));
    // A passing Save with a V23 company enables the new-file menu and toolbar button 1.
    QVERIFY(mainWindow().mnuFilenew);
    QVERIFY(mainWindow().toolbarEnabled.value(1));

    // The next touch loads the saved values.
    QCOMPARE(control<QLineEdit>(form(), "txtUserName")->text(), QStringLiteral("clerk "));
    // The reloaded box shows the stored milliseconds as minutes, e.g. 90000 / 60000.0 gives "1.5".
    QCOMPARE(control<QLineEdit>(form(), "TextInterval")->text(), QString::number(intervalMs / 60000.0));
}

void tst_settingsform::cancelWritesNothing()
{
    storeBaseline("First");
    mainWindow().LblCorvelVersion = "V23";
    showForm();
    // Taken once the form has loaded, so edits followed by Cancel must leave every key as it was.
    const QMap<QString, QString> before = storeSnapshot();
    control<QLineEdit>(form(), "txtUserName")->setText("someone else");
    control<QCheckBox>(form(), "chxColumn")->click();
    control<QLineEdit>(form(), "TxtConfigPath")->setText(config("base"));
    control<QPushButton>(form(), "btnCancel")->click();
    // Cancel unloads the form. The checks below load it anew from the store, showing that the
    // edits are gone.
    QVERIFY(!DefaultInstance<frmSettings>::isLoaded());
    QCOMPARE(changedKeys(before, storeSnapshot()), QStringList{});
    QCOMPARE(control<QLineEdit>(form(), "txtUserName")->text(), QStringLiteral("manager"));
    QCOMPARE(control<QCheckBox>(form(), "chxColumn")->checkState(), Qt::Unchecked);
    QCOMPARE(messageTexts(), QStringList{});
}

void tst_settingsform::customerPricingRule_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("shown");
    // Of these labels, only V12 and V23 show the Customer Pricing box. Every other label hides it
    // and clears its tick.
    QTest::addRow("V11 hides and clears it") << "V11" << false;
    QTest::addRow("V9 hides it") << "V9" << false;
    QTest::addRow("V12 shows it") << "V12" << true;
    QTest::addRow("V23 shows it") << "V23" << true;
    QTest::addRow("V24 hides it") << "V24" << false;
    QTest::addRow("version not recognised hides it")
        << "Vorlen Version not recognised - check Vorlen data path" << false;
}

void tst_settingsform::customerPricingRule()
{
    QFETCH(QString, label);
    QFETCH(bool, shown);
    // The second company's version is 11.0. With "1" stored for Customer Pricing, a hidden box
    // must come up cleared, not ticked.
    storeBaseline("Second");
    writeSetting("CheckCustomerPricing", "1");
    mainWindow().LblCorvelVersion = label;

    // Both the visibility and the tick follow the label read when the form loaded.
    QCOMPARE(control<QCheckBox>(form(), "CbxCustomerPricing")->isHidden(), !shown);
    QCOMPARE(control<QCheckBox>(form(), "CbxCustomerPricing")->checkState(),
             shown ? Qt::Checked : Qt::Unchecked);
    // The import's view reports the cleared value too, so a hidden box is never applied.
    QCOMPARE(m_session->settingsForm().cbxCustomerPricing(), shown ? 1 : 0);
    // Only the V11 row goes on to Save.
    if (label != "V11")
        return;
    // The company of version 11 saves the box as it stands: clear.
    control<QLineEdit>(form(), "TxtConfigPath")->setText(config("base"));
    control<QPushButton>(form(), "btnSave")->click();
    QCOMPARE(messageTexts(), QStringList{});
    // The hidden, cleared box is saved as "0", overwriting the stored "1".
    QCOMPARE(readSetting("CheckCustomerPricing"), QStringLiteral("0"));
    QCOMPARE(mainWindow().LblCorvelVersion, QStringLiteral("V11"));
}

void tst_settingsform::tabChangeAppliesCustomerPricingRule()
{
    // No company is stored, so the label set below alone drives the rule.
    writeSetting("CheckCustomerPricing", "1");
    mainWindow().LblCorvelVersion = "V23";
    QVERIFY(!control<QCheckBox>(form(), "CbxCustomerPricing")->isHidden());
    // Changing the label after load does nothing until the tab changes, which applies the rule
    // again.
    mainWindow().LblCorvelVersion = "V11";
    control<QTabWidget>(form(), "SSTab1")->setCurrentIndex(1);
    QVERIFY(control<QCheckBox>(form(), "CbxCustomerPricing")->isHidden());
    QCOMPARE(control<QCheckBox>(form(), "CbxCustomerPricing")->checkState(), Qt::Unchecked);
    // V15 shows the box again on the next tab change. The tick cleared under V11 is not restored.
    mainWindow().LblCorvelVersion = "V15";
    control<QTabWidget>(form(), "SSTab1")->setCurrentIndex(2);
    QVERIFY(!control<QCheckBox>(form(), "CbxCustomerPricing")->isHidden());
}

void tst_settingsform::interlockOfCashAndSop()
{
    // No company is stored. Only the two boxes and the session's import state are under test.
    mainWindow().LblCorvelVersion = "V23";
    showForm();
    control<QTabWidget>(form(), "SSTab1")->setCurrentIndex(1);
    control<QCheckBox>(form(), "cbxCashWithInvoice")->click();
    QCOMPARE(control<QCheckBox>(form(), "cbxCashWithInvoice")->checkState(), Qt::Checked);
    // Ticking Import to SOP clears Cash With Invoice and sets the session state at once.
    control<QCheckBox>(form(), "CbxImportToSop")->click();
    QCOMPARE(control<QCheckBox>(form(), "CbxImportToSop")->checkState(), Qt::Checked);
    QCOMPARE(control<QCheckBox>(form(), "cbxCashWithInvoice")->checkState(), Qt::Unchecked);
    QCOMPARE(m_session->state().pass.ImportToSop, int16_t(1));
    // Ticking Cash With Invoice in turn clears Import to SOP.
    control<QCheckBox>(form(), "cbxCashWithInvoice")->click();
    QCOMPARE(control<QCheckBox>(form(), "cbxCashWithInvoice")->checkState(), Qt::Checked);
    QCOMPARE(control<QCheckBox>(form(), "CbxImportToSop")->checkState(), Qt::Unchecked);
    // Import to SOP takes effect at once, also when the form is then cancelled.
    QCOMPARE(m_session->state().pass.ImportToSop, int16_t(0));
    // Ticking Import to SOP and then cancelling keeps the session at 1, yet the store has no
    // "iors" key at all.
    control<QCheckBox>(form(), "CbxImportToSop")->click();
    control<QPushButton>(form(), "btnCancel")->click();
    QCOMPARE(m_session->state().pass.ImportToSop, int16_t(1));
    QCOMPARE(readSetting("iors", Missing), Missing);
}

void tst_settingsform::enableImportForVersion_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("enabled");
    // The rows show the range V10 to V23 enabled and V9 and V24 left disabled. Blanks around the
    // label are ignored, and any non-version text leaves the import disabled.
    QTest::addRow("V9 leaves them") << "V9" << false;
    QTest::addRow("V10") << "V10" << true;
    QTest::addRow("V23") << "V23" << true;
    QTest::addRow("blanks around V15") << "  V15 " << true;
    QTest::addRow("V24 leaves them") << "V24" << false;
    QTest::addRow("error text leaves them")
        << "Unable to read version information please check datapath in settings" << false;
}

void tst_settingsform::enableImportForVersion()
{
    QFETCH(QString, label);
    QFETCH(bool, enabled);
    mainWindow().LblCorvelVersion = label;
    // Called directly, without loading from the store, so only the label decides the result.
    form().EnableImportForVersion();
    QCOMPARE(mainWindow().mnuFilenew, enabled);
    // Toolbar button 1 is recorded only when enabled, so "contains" and "value" agree for both
    // outcomes.
    QCOMPARE(mainWindow().toolbarEnabled.contains(1), enabled);
    QCOMPARE(mainWindow().toolbarEnabled.value(1), enabled);
}

void tst_settingsform::fileStructureEditorHooks()
{
    storeBaseline("First");
    mainWindow().LblCorvelVersion = "V23";
    QWidget* shownOver = nullptr;
    QString storedWhenAsked;
    // Replaces the editor's modal display with a hook that records the owner widget. cleanup
    // clears it.
    frmSettings::fileStructureEditor().showModal = [&](QWidget* owner) { shownOver = owner; };
    // The editor's boxes, not the file, decide: they hold what the user has not saved yet.
    frmSettings::fileStructureEditor().fieldTexts = [&] {
        // Records the folder the layout code sees at the moment Save asks for the fields.
        storedWhenAsked = importer::LayoutFiles::configFolder();
        return QStringList{"Account Reference", "Unit Discount Price"};
    };
    // The editor is shown over the settings form itself.
    control<QPushButton>(form(), "CmdFileStructure")->click();
    QCOMPARE(shownOver, static_cast<QWidget*>(&form()));
    // The blanks around the folder are stored as typed. The layout code reports it without them,
    // as the comparison below shows.
    control<QLineEdit>(form(), "TxtConfigPath")->setText(" " + config("base") + " ");
    control<QPushButton>(form(), "btnSave")->click();
    // Asked once the folder typed is the one stored, which the editor loads from.
    QCOMPARE(storedWhenAsked, config("base"));
    // The hook's fields hold Unit Discount Price without Unit Price, so Save shows only the
    // discount message. The file in "base" has Unit Price and would pass.
    QCOMPARE(messageTexts(), QStringList{DiscountWithoutPrice});
}

// A Save with a templates folder that does not exist checks no layout: not the one
// of the folder stored before, which the editor would load.
void tst_settingsform::missingFolderChecksNoOtherLayout()
{
    storeBaseline("First");
    writeSetting("pellmoorconfigdir", config("transno")); // its layout holds "Transaction No"
    mainWindow().LblCorvelVersion = "V23";
    showForm();
    // Unticked while the stored folder's layout has Transaction No. If Save read that layout, it
    // would show the "not ticked" message, which it must not.
    control<QCheckBox>(form(), "cbximporttransno")->setCheckState(Qt::Unchecked);
    control<QLineEdit>(form(), "TxtConfigPath")->setText(config("nowhere"));
    control<QPushButton>(form(), "btnSave")->click();
    QCOMPARE(messageTexts(),
             QStringList{QStringLiteral("Templates File Path '%1' does not exist - please select "
                                        "the folder of the file structure")
                             .arg(config("nowhere"))});
    // The missing folder is not stored, so the earlier folder stays.
    QCOMPARE(readSetting("pellmoorconfigdir"), config("transno"));
}

void tst_settingsform::saveWhenTheCompanyWentAway()
{
    // A company of its own, outside the fake drives, so its setup file can be removed without
    // touching the shared fixture.
    const QString program = path("gone/Vorlen");
    makeCompany(path("gone/Company"), "23.0", "Gone Ltd", program);
    writeSetting("VorlenUsername", "manager");
    writeSetting("VorlenProgramPath", program);
    writeSetting("VorlenDataPath", path("gone/Company"));
    mainWindow().LblCorvelVersion = "V23";
    // With only a data path stored, loading still ticks the company whose folder matches it.
    QVERIFY(control<widgets::ListView>(form(), "ListViewCompanyName")->item(1)->checked());
    // Removed after load, so the list still shows the company but Save finds its data gone.
    QVERIFY(QFile::remove(path("gone/Company/ACCDATA/setup.dta")));
    control<QLineEdit>(form(), "TxtConfigPath")->setText(config("base"));
    // Save shows the not-found box, titled differently, and then the version check fails on the
    // company it could no longer read.
    control<QPushButton>(form(), "btnSave")->click();
    QCOMPARE(messageTexts(), (QStringList{"Vorlen data not found - check settings ", Unsupported}));
    QCOMPARE(messages().shown()[0].title, QStringLiteral("Quillar"));
    // The failed read also replaces the main window's version label.
    QCOMPARE(mainWindow().LblCorvelVersion,
             QStringLiteral("Unable to read version information please check datapath in settings"));
    // The form's data path box is emptied, while the store keeps the old path because Save did not
    // pass.
    QVERIFY(control<QLineEdit>(form(), "TxtDatapath")->text().isEmpty());
    QCOMPARE(readSetting("VorlenDataPath"), path("gone/Company"));
    QVERIFY(DefaultInstance<frmSettings>::isLoaded());
}

void tst_settingsform::saveTakesTheTickedRow()
{
    storeBaseline("First");
    mainWindow().LblCorvelVersion = "V23";
    showForm();
    widgets::ListView* list = control<widgets::ListView>(form(), "ListViewCompanyName");
    // The selection moved by the keys, away from the ticked company.
    list->setFocus();
    // Down moves the selection to row 2 while the tick stays on row 1. Save must take the ticked
    // row, not the selected one.
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(list->selectedItem(), list->item(2));
    QVERIFY(list->item(1)->checked());
    control<QLineEdit>(form(), "TxtConfigPath")->setText(config("base"));
    control<QPushButton>(form(), "btnSave")->click();
    QCOMPARE(messageTexts(), QStringList{});
    // All three company keys come from row 1, the ticked First Trading Ltd.
    QCOMPARE(readSetting("VorlenDataPath"), m_driveD + "/Data/First");
    QCOMPARE(readSetting("VorlenVersion"), QStringLiteral("23.0"));
    QCOMPARE(readSetting("VorlenCompanyName"), QStringLiteral("First Trading Ltd"));
}

// ---- Company list ----

void tst_settingsform::companyListOfPackageFolder()
{
    storeBaseline("Second");
    // A V11 label hides Customer Pricing but does not change which companies are listed.
    mainWindow().LblCorvelVersion = "V11";
    const widgets::ListView* list = control<widgets::ListView>(form(), "ListViewCompanyName");
    QCOMPARE(list->count(), 3);
    const QStringList names{"First Trading Ltd", "Second Ltd", "Old Books Ltd"};
    const QStringList versions{"23.0", "11.0", "9.5"};
    const QStringList folders{"First", "Second", "Old"};
    for (int i = 1; i <= 3; ++i) {
        const widgets::ListItem* row = list->item(i);
        // The first column holds the row number counted from 1.
        QCOMPARE(row->text(), QString::number(i));
        QCOMPARE(row->subItem(1), names[i - 1]);
        QCOMPARE(row->subItem(2), versions[i - 1]);
        QCOMPARE(row->subItem(3), m_driveD + "/Data/" + folders[i - 1]);
        // The saved company: bold, red, ticked and selected.
        QCOMPARE(row->checked(), i == 2);
        // Only the saved company's row is bold, and only its column 1 is red.
        QCOMPARE(row->bold(), i == 2);
        QCOMPARE(row->foreground(1).color() == QColor(255, 0, 0), i == 2);
    }
    // The saved company is also the selected row, and its name fills the name box.
    QCOMPARE(list->selectedItem(), list->item(2));
    QCOMPARE(control<QLineEdit>(form(), "TXTCompName")->text(), QStringLiteral("Second Ltd"));
    QCOMPARE(messageTexts(), QStringList{});

    // The public method gives the same companies, three entries each.
    QCOMPARE(
        form().GetCompanyName("D:\\Vorlen\\company"),
        (QStringList{"First Trading Ltd", m_driveD + "/Data/First", "23.0", "Second Ltd",
                     m_driveD + "/Data/Second", "11.0", "Old Books Ltd", m_driveD + "/Data/Old", "9.5"}));
}

void tst_settingsform::companyWithMissingSetupFile()
{
    // D:\Broken's company file lists One, Two and Three, but Two's setup file was removed in
    // initTestCase.
    writeSetting("VorlenProgramPath", "D:\\Broken");
    mainWindow().LblCorvelVersion = "V23";
    const widgets::ListView* list = control<widgets::ListView>(form(), "ListViewCompanyName");
    // Rows are renumbered after a skip: Three becomes row 2 and shows "2".
    QCOMPARE(list->count(), 2);
    QCOMPARE(list->item(1)->subItem(1), QStringLiteral("One"));
    QCOMPARE(list->item(2)->text(), QStringLiteral("2"));
    QCOMPARE(list->item(2)->subItem(1), QStringLiteral("Three"));
    const auto& shown = messages().shown();
    QCOMPARE(int(shown.size()), 1);
    // The box names the native folder of the skipped company and the drive-form path of the
    // company file that lists it.
    QCOMPARE(shown[0].text, QStringLiteral("Vorlen Data Path '%1' in the Company File located at path "
                                           "D:\\Broken\\company, does not exist.")
                                .arg(m_driveD + "/Stale/Two"));
    QCOMPARE(shown[0].title, QStringLiteral("Vorlen Company File Data Path Error"));
    QCOMPARE(shown[0].icon(), int(forms::Critical));
}

void tst_settingsform::unreadableCompanyFile()
{
    mainWindow().LblCorvelVersion = "V23";
    // Given a folder rather than a company file, the method returns an empty list after one
    // OK-only box with the error number and text.
    QCOMPARE(form().GetCompanyName(m_driveD + "/Data"), QStringList{});
    const auto& shown = messages().shown();
    QCOMPARE(int(shown.size()), 1);
    QCOMPARE(shown[0].text, QStringLiteral("75  Path/File access error"));
    QCOMPARE(shown[0].buttons(), int(forms::OKOnly));
}

void tst_settingsform::folderWithoutCompanyFile()
{
    storeBaseline("First");
    mainWindow().LblCorvelVersion = "V23";
    QCOMPARE(control<widgets::ListView>(form(), "ListViewCompanyName")->count(), 3);
    // Moving the folder list to a folder without a company file updates the program path box and
    // empties the list.
    control<widgets::FolderList>(form(), "Dir1")->setPath("D:\\Plain");
    // The box follows the folder list in its drive form.
    QCOMPARE(control<QLineEdit>(form(), "Vorlenpath")->text(), QStringLiteral("D:\\Plain"));
    QCOMPARE(control<widgets::ListView>(form(), "ListViewCompanyName")->count(), 0);
    QVERIFY(control<QLineEdit>(form(), "TXTCompName")->text().isEmpty());
    QVERIFY(control<QLineEdit>(form(), "TxtDatapath")->text().isEmpty());
    // The hidden name and version stay.
    QCOMPARE(control<QLineEdit>(form(), "txthiddencompanyname")->text(), QStringLiteral("First Trading Ltd"));
    QCOMPARE(control<QLineEdit>(form(), "TxtHiddenVersion")->text(), QStringLiteral("23.0"));
    QCOMPARE(messageTexts(), QStringList{});
}

void tst_settingsform::tickAndClickRows()
{
    storeBaseline("First");
    mainWindow().LblCorvelVersion = "V23";
    showForm();
    widgets::ListView* list = control<widgets::ListView>(form(), "ListViewCompanyName");
    // Disabled first, so the test can see that ticking a company enables it again.
    control<QPushButton>(form(), "btnSave")->setEnabled(false);

    // Ticking row 2 while row 1 is ticked.
    clickRow(2, true);
    // Only one row can be ticked: ticking row 2 unticks row 1 and selects row 2.
    QVERIFY(!list->item(1)->checked());
    QVERIFY(list->item(2)->checked());
    QCOMPARE(list->selectedItem(), list->item(2));
    QCOMPARE(control<QLineEdit>(form(), "TXTCompName")->text(), QStringLiteral("Second Ltd"));
    QCOMPARE(control<QLineEdit>(form(), "txthiddencompanyname")->text(), QStringLiteral("Second Ltd"));
    QCOMPARE(control<QLineEdit>(form(), "TxtDatapath")->text(), m_driveD + "/Data/Second");
    QCOMPARE(control<QLineEdit>(form(), "TxtHiddenVersion")->text(), QStringLiteral("11.0"));
    QVERIFY(control<QPushButton>(form(), "btnSave")->isEnabled());
    // Ticking applies the company at once. The main window shows "V11", derived from the row's
    // version "11.0", and the company name, without any Save.
    QCOMPARE(mainWindow().LblCorvelVersion, QStringLiteral("V11"));
    QCOMPARE(mainWindow().lblconame, QStringLiteral("Second Ltd"));

    // Unticking it by its check box empties the name and data-path boxes.
    clickRow(2, true);
    QVERIFY(!list->item(2)->checked());
    QVERIFY(control<QLineEdit>(form(), "TXTCompName")->text().isEmpty());
    QVERIFY(control<QLineEdit>(form(), "TxtDatapath")->text().isEmpty());
    QVERIFY(control<QLineEdit>(form(), "txthiddencompanyname")->text().isEmpty());
    // Unticking by the check box empties the name, data path and hidden name, but leaves the
    // hidden version.
    QCOMPARE(control<QLineEdit>(form(), "TxtHiddenVersion")->text(), QStringLiteral("11.0"));

    // A click on the text of row 3 ticks it; a second click unticks it and empties
    // only the name box.
    clickRow(3, false);
    QVERIFY(list->item(3)->checked());
    QCOMPARE(control<QLineEdit>(form(), "TXTCompName")->text(), QStringLiteral("Old Books Ltd"));
    QCOMPARE(control<QLineEdit>(form(), "TxtDatapath")->text(), m_driveD + "/Data/Old");
    // Version "9.5" gives the main window label "V9".
    QCOMPARE(mainWindow().LblCorvelVersion, QStringLiteral("V9"));
    // A second click on the text unticks the row but empties only the visible name box. The data
    // path and hidden name keep row 3's values.
    clickRow(3, false);
    QVERIFY(!list->item(3)->checked());
    QVERIFY(control<QLineEdit>(form(), "TXTCompName")->text().isEmpty());
    QCOMPARE(control<QLineEdit>(form(), "TxtDatapath")->text(), m_driveD + "/Data/Old");
    QCOMPARE(control<QLineEdit>(form(), "txthiddencompanyname")->text(), QStringLiteral("Old Books Ltd"));
    for (int i = 1; i <= 3; ++i)
        QVERIFY(!list->item(i)->checked());
    QCOMPARE(messageTexts(), QStringList{});
}

void tst_settingsform::typedFolderThatDoesNotExist()
{
    storeBaseline("First");
    mainWindow().LblCorvelVersion = "V23";
    showForm();
    // Focus on the box so Return below goes to it and triggers the folder check.
    control<QLineEdit>(form(), "Vorlenpath")->setFocus();
    control<QLineEdit>(form(), "Vorlenpath")->setText("D:\\Nowhere");
    QTest::keyClick(control<QLineEdit>(form(), "Vorlenpath"), Qt::Key_Return);
    QCOMPARE(messageTexts(), QStringList{"Not a valid system path."});
    // A folder that does not exist shows one box and leaves both the typed text and the folder
    // list as they were.
    QCOMPARE(control<QLineEdit>(form(), "Vorlenpath")->text(), QStringLiteral("D:\\Nowhere"));
    QCOMPARE(control<widgets::FolderList>(form(), "Dir1")->path(), QStringLiteral("D:\\Vorlen"));

    // A folder that exists is taken as the folder list's.
    messages().clear();
    // A native path with a trailing separator is accepted. Both the folder list and the box end up
    // with the drive form without the trailing separator.
    control<QLineEdit>(form(), "Vorlenpath")->setText(m_driveD + "/Broken/");
    QTest::keyClick(control<QLineEdit>(form(), "Vorlenpath"), Qt::Key_Return);
    QCOMPARE(control<widgets::FolderList>(form(), "Dir1")->path(), QStringLiteral("D:\\Broken"));
    QCOMPARE(control<QLineEdit>(form(), "Vorlenpath")->text(), QStringLiteral("D:\\Broken"));
    QCOMPARE(control<widgets::ListView>(form(), "ListViewCompanyName")->count(), 2);
}

void tst_settingsform::driveNotReady()
{
    // G: is in the mount table, but its folder cannot be read.
    mountDrives(path("mounts"), {m_driveD, m_driveE, m_driveF, path("unmounted")});
    // Store and label are set after the remount, so the form loads with the fourth drive in its
    // list.
    storeBaseline("First");
    mainWindow().LblCorvelVersion = "V23";
    // Drive letters may be given in either case. The list reports them in lower case with a colon.
    control<widgets::DriveList>(form(), "Drive1")->setDrive("G");
    QCOMPARE(messageTexts(), QStringList{"g: Drive not ready."});
    // After the not-ready box, the drive list falls back to c: and the folder list to a folder on
    // C:.
    QCOMPARE(control<widgets::DriveList>(form(), "Drive1")->drive(), QStringLiteral("c:"));
    QVERIFY(control<widgets::FolderList>(form(), "Dir1")->path().startsWith(QLatin1String("C:\\")));
}

void tst_settingsform::driveChangeMovesTheFolderList()
{
    storeBaseline("First");
    mainWindow().LblCorvelVersion = "V23";
    // A new drive moves the folder list to that drive, and the program path box follows it.
    control<widgets::DriveList>(form(), "Drive1")->setDrive("F");
    QCOMPARE(control<widgets::FolderList>(form(), "Dir1")->path().left(3), QStringLiteral("F:\\"));
    QCOMPARE(control<QLineEdit>(form(), "Vorlenpath")->text(),
             control<widgets::FolderList>(form(), "Dir1")->path());
    // F:'s root holds no company file, so the list empties.
    QCOMPARE(control<widgets::ListView>(form(), "ListViewCompanyName")->count(), 0);
    // Back on D: the folder list opens the folder last open there.
    control<widgets::DriveList>(form(), "Drive1")->setDrive("d:");
    // Each drive remembers the folder last open there, so D: reopens at the stored program folder.
    QCOMPARE(control<widgets::FolderList>(form(), "Dir1")->path(), QStringLiteral("D:\\Vorlen"));
    QCOMPARE(control<widgets::ListView>(form(), "ListViewCompanyName")->count(), 3);
    QCOMPARE(messageTexts(), QStringList{});
}

void tst_settingsform::browseShowsAndHidesThePickers()
{
    mainWindow().LblCorvelVersion = "V23";
    QVERIFY(!control<widgets::DriveList>(form(), "Drive1")->isHidden());
    // With both pickers shown, Browse hides both.
    control<QPushButton>(form(), "BrowseBtn")->click();
    QVERIFY(control<widgets::DriveList>(form(), "Drive1")->isHidden());
    QVERIFY(control<widgets::FolderList>(form(), "Dir1")->isHidden());
    // With both hidden, Browse shows both.
    control<QPushButton>(form(), "BrowseBtn")->click();
    QVERIFY(!control<widgets::DriveList>(form(), "Drive1")->isHidden());
    QVERIFY(!control<widgets::FolderList>(form(), "Dir1")->isHidden());
    control<widgets::FolderList>(form(), "Dir1")->hide(); // one of them hidden: both are shown
    control<QPushButton>(form(), "BrowseBtn")->click();
    QVERIFY(!control<widgets::DriveList>(form(), "Drive1")->isHidden());
    QVERIFY(!control<widgets::FolderList>(form(), "Dir1")->isHidden());
}

void tst_settingsform::withoutDrivewalk()
{
    // Every object creation now throws, as if the file-search component were not installed.
    m_session->createObject = [](const QString&) -> automation::ObjectRef {
        throw basic::RuntimeError(basic::err::CantCreateObject, "ActiveX component can't create object");
    };
    storeBaseline("First");
    mainWindow().LblCorvelVersion = "V23";
    // Touching the form loads it, and the load already reports the failed creation once.
    form();
    // The error number and its text appear in the box, and the company list stays empty.
    QCOMPARE(messageTexts(), QStringList{"429 ActiveX component can't create object"});
    QCOMPARE(control<widgets::ListView>(form(), "ListViewCompanyName")->count(), 0);

    messages().clear();
    // Search reports the same failure with its own spacing, two blanks after the number. It asks
    // for no choice and leaves the search controls as they were before.
    control<QPushButton>(form(), "SearchBtn")->click();
    QCOMPARE(messageTexts(), QStringList{"429  ActiveX component can't create object"});
    QCOMPARE(int(messages().inputsShown().size()), 0);
    QVERIFY(control<QPushButton>(form(), "SearchBtn")->isEnabled());
    QVERIFY(control<QPushButton>(form(), "BTNStopSearch")->isHidden());
    control<QPushButton>(form(), "BTNStopSearch")->click(); // Stop without an object still does no harm
}

// ---- Installation search ----

void tst_settingsform::searchFindsInstallationsAndFillsTheList()
{
    mainWindow().LblCorvelVersion = "V23";
    showForm();
    // Kept so the check below can show the search really moved the folder list.
    const QString before = control<widgets::FolderList>(form(), "Dir1")->path();
    // The recorder answers the next input box with "2", choosing the second installation of the
    // report.
    messages().queueInput(QStringLiteral("2"));
    // The click returns only after the search, the report and the folder change have all run.
    control<QPushButton>(form(), "SearchBtn")->click();

    // The report lists D:\Broken, D:\Vorlen and F:\Apps\Vorlen2. The link under D:\Links does not
    // add D:\Vorlen a second time.
    const auto& asked = messages().inputsShown();
    QCOMPARE(int(asked.size()), 1);
    QCOMPARE(asked[0].title, QStringLiteral("Vorlen Installation Search Report"));
    // E: holds two matching files only; a folder of F: with one program file is no installation.
    QCOMPARE(asked[0].text, QStringLiteral("Found 3 Installations of Vorlen in this Computer.\r"
                                           "Please select the desired path, Default is 1.\r"
                                           "1) D:\\Broken and\r2) D:\\Vorlen and\r3) F:\\Apps\\Vorlen2"));
    QCOMPARE(messageTexts(), QStringList{});
    // The answer "2" moved the folder list to D:\Vorlen and filled the list with its three
    // companies.
    QVERIFY(before != control<widgets::FolderList>(form(), "Dir1")->path());
    QCOMPARE(control<widgets::FolderList>(form(), "Dir1")->path(), QStringLiteral("D:\\Vorlen"));
    QCOMPARE(control<widgets::DriveList>(form(), "Drive1")->drive(), QStringLiteral("d:"));
    QCOMPARE(control<QLineEdit>(form(), "Vorlenpath")->text(), QStringLiteral("D:\\Vorlen"));
    QCOMPARE(control<widgets::ListView>(form(), "ListViewCompanyName")->count(), 3);
    QCOMPARE(control<widgets::ListView>(form(), "ListViewCompanyName")->item(1)->subItem(1),
             QStringLiteral("First Trading Ltd"));
    // No company is ticked after a search, so the name box stays empty.
    QVERIFY(control<QLineEdit>(form(), "TXTCompName")->text().isEmpty());
    // The form is unlocked again, Save stays disabled until a company is ticked.
    for (QWidget* box : std::initializer_list<QWidget*>{
             control<QPushButton>(form(), "SearchBtn"), control<QPushButton>(form(), "CmdFileStructure"),
             control<QPushButton>(form(), "btnCancel"), control<QPushButton>(form(), "BrowseBtn"),
             control<QGroupBox>(form(), "fraLogin"), control<QGroupBox>(form(), "fradatasetup"),
             control<widgets::DriveList>(form(), "Drive1"), control<widgets::FolderList>(form(), "Dir1")})
        QVERIFY2(box->isEnabled(), qPrintable(box->objectName()));
    // Save stays disabled until a row is ticked, while the other controls are enabled again.
    QVERIFY(!control<QPushButton>(form(), "btnSave")->isEnabled());
    QVERIFY(control<QPushButton>(form(), "BTNStopSearch")->isHidden());
    QVERIFY(control<widgets::Animation>(form(), "VorlenDrivewalkAVI")->isHidden());
    QVERIFY(control<QLabel>(form(), "LBLSearchDisp")->text().isEmpty());
    clickRow(1, true);
    QVERIFY(control<QPushButton>(form(), "btnSave")->isEnabled());
}

// The report as the program shows it: one line per entry, the box within the screen.
void tst_settingsform::searchReportShowsItsLines()
{
    mainWindow().LblCorvelVersion = "V23";
    showForm();
    QStringList lines;
    QRect box;
    {
        // Instead of the recorder, a real QInputDialog is shown. The hook reads its label and
        // geometry, then answers "2" itself.
        testsupport::WidgetInputBoxes boxes([&](QInputDialog* dialog) {
            // The report is joined with "\r". The dialog's label holds each part on its own line,
            // split here at '\n'.
            lines = dialog->findChild<QLabel*>()->text().split(QLatin1Char('\n'));
            box = dialog->frameGeometry();
            dialog->setTextValue(QStringLiteral("2"));
            dialog->accept();
        });
        // The hook is active only inside this block. Leaving the block removes it before the
        // comparisons.
        control<QPushButton>(form(), "SearchBtn")->click();
    }
    QCOMPARE(lines, (QStringList{"Found 3 Installations of Vorlen in this Computer.",
                                 "Please select the desired path, Default is 1.", "1) D:\\Broken and",
                                 "2) D:\\Vorlen and", "3) F:\\Apps\\Vorlen2"}));
    // The dialog's frame must fit within the primary screen's available area.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QVERIFY2(box.width() <= screen.width() && box.height() <= screen.height(),
             qPrintable(QStringLiteral("%1 x %2").arg(box.width()).arg(box.height())));
    QCOMPARE(control<QLineEdit>(form(), "Vorlenpath")->text(), QStringLiteral("D:\\Vorlen"));
}

void tst_settingsform::searchInvalidSelection_data()
{
    // A value that holds nothing stands for a cancelled input box.
    QTest::addColumn<std::optional<QString>>("answer");
    QTest::addRow("0") << std::optional<QString>("0");
    QTest::addRow("4 of 3") << std::optional<QString>("4");
    QTest::addRow("abc") << std::optional<QString>("abc");
    QTest::addRow("empty") << std::optional<QString>("");
    // Every answer here, whether cancelled, empty, 0, beyond the three found, or not a number,
    // gives the same critical box.
    QTest::addRow("cancelled") << std::optional<QString>();
}

void tst_settingsform::searchInvalidSelection()
{
    QFETCH(std::optional<QString>, answer);
    storeBaseline("First");
    mainWindow().LblCorvelVersion = "V23";
    // queueInput takes the optional as given, so the "cancelled" row answers with a cancel.
    messages().queueInput(answer);
    control<QPushButton>(form(), "SearchBtn")->click();
    QCOMPARE(int(messages().inputsShown().size()), 1);
    QCOMPARE(messageTexts(), QStringList{"Invalid Selection"});
    QCOMPARE(messages().shown()[0].icon(), int(forms::Critical));
    // An invalid choice leaves the stored program folder and the ticked company in place.
    QCOMPARE(control<widgets::FolderList>(form(), "Dir1")->path(), QStringLiteral("D:\\Vorlen"));
    QCOMPARE(control<QLineEdit>(form(), "TXTCompName")->text(), QStringLiteral("First Trading Ltd"));
    QVERIFY(control<QPushButton>(form(), "BTNStopSearch")->isHidden());
    QVERIFY(control<QPushButton>(form(), "SearchBtn")->isEnabled());
}

void tst_settingsform::searchStopped()
{
    storeBaseline("First");
    mainWindow().LblCorvelVersion = "V23";
    showForm();
    QStringList during;
    // Set by the timer's close() call. false means the form refused to close.
    bool closed = true;
    // Stop is pressed as soon as the search lets events run.
    QTimer::singleShot(0, this, [&] {
        // Runs once the search first lets events run. Only problems are recorded, so during the
        // search every listed control should be disabled, the stop button shown and the clip
        // playing.
        for (QWidget* box : std::initializer_list<QWidget*>{
                 control<QPushButton>(form(), "SearchBtn"), control<QPushButton>(form(), "CmdFileStructure"),
                 control<QPushButton>(form(), "btnCancel"), control<QPushButton>(form(), "btnSave"),
                 control<QPushButton>(form(), "BrowseBtn"), control<QGroupBox>(form(), "fraLogin"),
                 control<QGroupBox>(form(), "fradatasetup"), control<widgets::DriveList>(form(), "Drive1"),
                 control<widgets::FolderList>(form(), "Dir1")})
            if (box->isEnabled())
                during << box->objectName() + " enabled";
        if (control<QPushButton>(form(), "BTNStopSearch")->isHidden())
            during << "stop hidden";
        if (!control<widgets::Animation>(form(), "VorlenDrivewalkAVI")->isPlaying())
            during << "clip not playing";
        // The status label is recorded as it reads during the first drive's search.
        during << control<QLabel>(form(), "LBLSearchDisp")->text();
        // Closing is attempted mid-search. The form must refuse, and it stays loaded afterwards.
        closed = form().close();
        // Stop is pressed from inside the search's event processing.
        control<QPushButton>(form(), "BTNStopSearch")->click();
    });
    // Blocks until the search ends. The timer above fires inside it.
    control<QPushButton>(form(), "SearchBtn")->click();

    // Only the status text was recorded, so nothing was wrongly enabled, hidden or stopped.
    QCOMPARE(during, QStringList{"Searching in Drive D"});
    QVERIFY(!closed);
    QVERIFY(DefaultInstance<frmSettings>::isLoaded());
    QCOMPARE(messageTexts(), QStringList{"Search Canceled by User."});
    QCOMPARE(messages().shown()[0].icon(), int(forms::Exclamation));
    QCOMPARE(int(messages().inputsShown().size()), 0);
    QCOMPARE(control<widgets::FolderList>(form(), "Dir1")->path(), QStringLiteral("D:\\Vorlen"));
    QVERIFY(control<QPushButton>(form(), "SearchBtn")->isEnabled());
    QVERIFY(control<QGroupBox>(form(), "fraLogin")->isEnabled());
    QVERIFY(!control<QPushButton>(form(), "btnSave")->isEnabled());
    QVERIFY(control<QPushButton>(form(), "BTNStopSearch")->isHidden());
    QVERIFY(control<widgets::Animation>(form(), "VorlenDrivewalkAVI")->isHidden());
    QVERIFY(!control<widgets::Animation>(form(), "VorlenDrivewalkAVI")->isPlaying());
    QVERIFY(control<QLabel>(form(), "LBLSearchDisp")->text().isEmpty());
    // After the stop, the search object's flag is back to false, so the next search is not stopped
    // at once.
    QCOMPARE(m_fileSearch->get(QStringLiteral("SearchStopDll")), automation::Variant(false));

    // The next search starts clean.
    messages().clear();
    // "3" picks F:\Apps\Vorlen2. Its company file was written with the single character "x", which
    // the form reads as a data path.
    messages().queueInput(QStringLiteral("3"));
    control<QPushButton>(form(), "SearchBtn")->click();
    QCOMPARE(control<widgets::FolderList>(form(), "Dir1")->path(), QStringLiteral("F:\\Apps\\Vorlen2"));
    // That folder's company file names a folder that holds no company.
    QCOMPARE(messageTexts(), QStringList{"Vorlen Data Path 'x' in the Company File located at path "
                                         "F:\\Apps\\Vorlen2\\company, does not exist."});
    // That path leads to no company, so the list stays empty after the box.
    QCOMPARE(control<widgets::ListView>(form(), "ListViewCompanyName")->count(), 0);
}

// ---- Folder picker ----

void tst_settingsform::browseButtons_data()
{
    // Each row pairs a form button with the text box it fills and the caption the folder picker
    // shows.
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("caption");
    QTest::addRow("templates") << "CmdBrowseConfig"
                               << "TxtConfigPath"
                               << "Select the template configuration files Path....";
    QTest::addRow("source") << "Command2"
                            << "TextSourcePath"
                            << "Select CSV file Source Path....";
    QTest::addRow("success") << "Command3"
                             << "TextSuccessPath"
                             << "Select Successfully Loaded Csv Path....";
    QTest::addRow("errors") << "Command4"
                            << "TextErrorLogPath"
                            << "Select Error Log Csv Path....";
}

void tst_settingsform::browseButtons()
{
    QFETCH(QString, button);
    QFETCH(QString, box);
    QFETCH(QString, caption);
    mainWindow().LblCorvelVersion = "V23";
    showForm();
    auto* text = form().findChild<QLineEdit*>(box);
    // A native path in the box becomes the picker's start folder, shown in drive form as
    // "F:\Apps".
    text->setText(m_driveF + "/Apps");
    QString seenCaption, seenStart;
    // The button opens the picker modally and returns only when it closes, so the picker is driven
    // from a zero-delay timer.
    QTimer::singleShot(0, this, [&] {
        frmDirPath& picker = DefaultInstance<frmDirPath>::get();
        seenCaption = picker.windowTitle();
        seenStart = control<QLabel>(picker, "Label3")->text();
        // Command1 is the picker's select button. It confirms the folder chosen here.
        control<widgets::FolderList>(picker, "Dir1")->setPath("D:\\Data\\Second");
        control<QPushButton>(picker, "Command1")->click();
    });
    form().findChild<QPushButton*>(button)->click();
    QCOMPARE(seenCaption, caption);
    QCOMPARE(seenStart, QStringLiteral("F:\\Apps"));
    QCOMPARE(text->text(), QStringLiteral("D:\\Data\\Second"));
    // The chosen folder also reaches the session's DirPathResult, which the form reads into the
    // text box.
    QCOMPARE(m_session->DirPathResult, QStringLiteral("D:\\Data\\Second"));
    // The picker unloads when it closes.
    QVERIFY(!DefaultInstance<frmDirPath>::isLoaded());
}

void tst_settingsform::browseCancelled()
{
    mainWindow().LblCorvelVersion = "V23";
    showForm();
    control<QLineEdit>(form(), "TextSourcePath")->setText("D:\\In");
    // Stale text that Cancel must clear.
    m_session->DirPathResult = "left from before";
    QTimer::singleShot(0, this, [&] {
        frmDirPath& picker = DefaultInstance<frmDirPath>::get();
        control<widgets::FolderList>(picker, "Dir1")->setPath("D:\\Data");
        control<widgets::FolderList>(picker, "Dir1")->setPath("D:\\Data\\First");
        // Command2 is the picker's cancel button. The two folder moves before it must not leak
        // into the result.
        control<QPushButton>(picker, "Command2")->click();
    });
    control<QPushButton>(form(), "Command2")->click();
    QCOMPARE(control<QLineEdit>(form(), "TextSourcePath")->text(), QStringLiteral("D:\\In"));
    // Cancel empties the session result and leaves the text box unchanged.
    QVERIFY(m_session->DirPathResult.isEmpty());
    QVERIFY(!DefaultInstance<frmDirPath>::isLoaded());
}

void tst_settingsform::folderPickerStartFolder_data()
{
    // An empty expected value means the picker keeps whatever folder it opened at.
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("shown"); // empty: the current folder
    // An empty start and a folder that does not exist both keep the current folder.
    QTest::addRow("empty start path") << ""
                                      << "";
    QTest::addRow("folder that does not exist") << "D:\\Nowhere"
                                                << "";
    QTest::addRow("drive root") << "F:\\"
                                << "F:\\";
    // A native path with a trailing separator is shown in drive form without it.
    QTest::addRow("native path") << m_driveD + "/Data/"
                                 << "D:\\Data";
    // A start given in another case is shown in the case of the folders on disk.
    QTest::addRow("folder in another case") << "d:\\data\\FIRST"
                                            << "D:\\Data\\First";
}

void tst_settingsform::folderPickerStartFolder()
{
    QFETCH(QString, start);
    QFETCH(QString, shown);
    frmDirPath& picker = DefaultInstance<frmDirPath>::get();
    // Read before FormLoadValue so the rows that keep the current folder have something to compare
    // with.
    const QString current = control<widgets::FolderList>(picker, "Dir1")->path();
    picker.FormLoadValue(start);
    const QString expected = shown.isEmpty() ? current : shown;
    QCOMPARE(control<widgets::FolderList>(picker, "Dir1")->path(), expected);
    QCOMPARE(control<QLabel>(picker, "Label3")->text(), expected);
    // The drive list shows the first two characters of the folder, lower-cased, e.g. "F:\" gives
    // "f:".
    QCOMPARE(control<widgets::DriveList>(picker, "Drive1")->drive(), expected.left(2).toLower());
    QCOMPARE(control<QLabel>(picker, "Label1")->text(), QStringLiteral("Select Drive"));
    QCOMPARE(control<QLabel>(picker, "Label2")->text(), QStringLiteral("Select Driectory"));
    QCOMPARE(control<QPushButton>(picker, "Command1")->text(), QStringLiteral("&Select"));
    QCOMPARE(control<QPushButton>(picker, "Command2")->text(), QStringLiteral("&Cancel"));
}

// scripts/screenshot ends the picture program by a signal: its fake installation
// (a "Vorlen" folder under the temporary folder) goes with it, or the settings
// form's installation search would offer it to a user.
void tst_settingsform::pictureProgramEndedBySignalLeavesNothing_data()
{
    // The argument tells the picture program what to show: a tab index such as "0", or "report"
    // for the search report's box.
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("signal");
    // SIGTERM while a tab is shown, and SIGINT while the report box is open, must each leave the
    // temporary folder empty.
    QTest::addRow("a tab, ended as scripts/screenshot ends it") << "0" << int(SIGTERM);
    QTest::addRow("the search report's box, interrupted") << "report" << int(SIGINT);
}

void tst_settingsform::pictureProgramEndedBySignalLeavesNothing()
{
    QFETCH(QString, shown);
    QFETCH(int, signal);
    QTemporaryDir tmp, runtime; // the toolkit's runtime folder is not the program's to remove
    QVERIFY(tmp.isValid() && runtime.isValid());
    // The program starts with TMPDIR pointing at a folder of its own, so anything it leaves behind
    // is seen there.
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TMPDIR"), tmp.path());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    program.setProcessEnvironment(environment);
    // QUILLAR_BIN_DIR is a string literal, joined at compile time with the program's file name.
    program.start(QStringLiteral(QUILLAR_BIN_DIR "/settingsform_screens"), {shown});
    QVERIFY2(program.waitForStarted(), qPrintable(program.errorString()));
    // Its set-up is made once the installation's folder stands.
    const auto installations = [&] {
        QStringList found;
        // Searches the whole temporary tree for any folder named like the installation the program
        // makes.
        QDirIterator it(tmp.path(), {QStringLiteral("Vorlen")}, QDir::Dirs, QDirIterator::Subdirectories);
        while (it.hasNext())
            found << it.next();
        return found;
    };
    // Polls for up to 30 s until the installation folder exists, which marks the end of the
    // program's set-up.
    QTRY_VERIFY_WITH_TIMEOUT(!installations().isEmpty(), 30000);
    QTest::qWait(500); // into its event loop
    // The signal goes to the process id directly. kill returning 0 only says it was delivered.
    QCOMPARE(::kill(pid_t(program.processId()), signal), 0);
    QVERIFY(program.waitForFinished(30000));
    // After the program ends, neither the installation folder nor any other entry, hidden ones
    // included, may remain.
    QCOMPARE(installations(), QStringList());
    QCOMPARE(QDir(tmp.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());
}

// Generates main, which creates the application object and runs every private slot of
// tst_settingsform. The slots defined below this line are run as well.
QTEST_MAIN(tst_settingsform)
// The picker gives the folder in its drive form ("D:\\Layouts\\Picked"): the
// settings form, the layout editor and the import read and write the layout files
// in that folder, not in a relative "D:/..." one.
void tst_settingsform::layoutFolderChosenWithThePicker()
{
    storeBaseline("First");
    mainWindow().LblCorvelVersion = "V23";
    // A native folder on D: that the picker will show in drive form.
    const QString picked = m_driveD + "/Layouts/Picked";
    writeLayout(picked, {"Transaction Type", "Account Reference", "Transaction Date", "Product Code",
                         "Quantity", "Unit Price"});
    // A second layout file next to qfm.cfg. The editor's first index field is expected to show
    // "Account Reference" when it loads.
    writeFile(picked + "/qfm2.cfg", "Account Reference\r\n\r\n\r\n\r\n");
    showForm();
    // The picker opens modally, so it is driven from a zero-delay timer that runs inside the
    // browse click.
    QTimer::singleShot(0, this, [] {
        frmDirPath& picker = DefaultInstance<frmDirPath>::get();
        control<widgets::FolderList>(picker, "Dir1")->setPath("D:\\Layouts\\Picked");
        control<QPushButton>(picker, "Command1")->click();
    });
    control<QPushButton>(form(), "CmdBrowseConfig")->click();
    // The box takes the picker's drive form of the folder, not the native path.
    QCOMPARE(control<QLineEdit>(form(), "TxtConfigPath")->text(), QStringLiteral("D:\\Layouts\\Picked"));
    control<QPushButton>(form(), "btnSave")->click();
    QCOMPARE(messageTexts(), QStringList{});
    // The drive form is stored as chosen, and Save passes with the six-column layout found there.
    QCOMPARE(readSetting("pellmoorconfigdir"), QStringLiteral("D:\\Layouts\\Picked"));

    // The layout code turns the stored drive form into a folder it can read. Column 1 of that
    // folder's layout is read back as Account Reference.
    const QString folder = importer::LayoutFiles::configFolder();
    QCOMPARE(importer::LayoutFiles::readForEditor(folder).columns[1], QStringLiteral("Account Reference"));
    FrmFileStructure& editor = DefaultInstance<FrmFileStructure>::get();
    // The editor loads the same folder's files: field 1 and index field 1 as written above.
    QCOMPARE(editor.TxtField(1), QStringLiteral("Transaction Type"));
    QCOMPARE(editor.TxtIndex(1), QStringLiteral("Account Reference"));
    // Removed so that the check below proves the editor's Save wrote qfm.cfg afresh into the
    // picked folder.
    QFile::remove(picked + "/qfm.cfg");
    editor.btnSave_Click();
    QCOMPARE(messageTexts(), QStringList{});
    QFile written(picked + "/qfm.cfg");
    QVERIFY(written.open(QIODevice::ReadOnly));
    QVERIFY(written.readAll().startsWith("Transaction Type\r\nAccount Reference\r\n"));
    // Nothing named "D:" appeared in the working folder, so no file was written to a relative
    // path.
    QVERIFY(!QFileInfo::exists("D:"));
}

// The editor Save loads hidden is loaded again once the templates folder or the
// import mode changed: Save checks the layout of the folder now set, and the editor
// shows it with the titles of the mode now chosen, leaving the files as they are.
void tst_settingsform::editorFollowsTheTemplatesFolderAndImportMode()
{
    // Returns a fixed marker for a file that cannot be opened. The before and after contents below
    // can then be compared even for unreadable files.
    const auto bytes = [](const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
    };
    storeBaseline("First");
    mainWindow().LblCorvelVersion = "V23";
    const QString folderA = config("base"), folderB = config("transno");
    // The layouts are read before any Save so the end of the test can show that they were left as
    // they were.
    const QByteArray layoutA = bytes(folderA + "/qfm.cfg"), layoutB = bytes(folderB + "/qfm.cfg");
    showForm();
    control<QLineEdit>(form(), "TxtConfigPath")->setText(folderA);
    // The first Save passes with folder A and loads the editor hidden.
    control<QPushButton>(form(), "btnSave")->click();
    QCOMPARE(messageTexts(), QStringList{});
    QVERIFY(DefaultInstance<FrmFileStructure>::isLoaded());

    showForm();
    control<QLineEdit>(form(), "TxtConfigPath")
        ->setText(folderB); // B's layout holds "Transaction No", A's not
    // B's layout has Transaction No, so the box must be ticked for Save to pass.
    control<QCheckBox>(form(), "cbximporttransno")->setCheckState(Qt::Checked);
    control<QPushButton>(form(), "btnSave")->click();
    QCOMPARE(messageTexts(), QStringList{});

    showForm();
    // Ticking Import to SOP changes the import mode at once, without a Save.
    control<QCheckBox>(form(), "CbxImportToSop")->click();
    QCOMPARE(m_session->state().pass.ImportToSop, int16_t(1));
    QString seventh;
    QStringList offered;
    // Runs inside the editor's modal loop, opened by the click below, then cancels it.
    QTimer::singleShot(0, this, [&] {
        FrmFileStructure& editor = DefaultInstance<FrmFileStructure>::get();
        // Field 7 shows folder B's Transaction No, so the editor reloaded for the new folder.
        seventh = editor.TxtField(7);
        const QListWidget* list = editor.findChild<QListWidget*>("LstVorlenFields");
        for (int row = 0; row < list->count(); ++row)
            offered << list->item(row)->text();
        editor.btnCancel_Click();
    });
    control<QPushButton>(form(), "CmdFileStructure")->click();
    QCOMPARE(seventh, QStringLiteral("Transaction No"));
    // In SOP mode, the field list offers Despatch Due Date and no longer offers Transaction Type.
    QVERIFY(offered.contains("Despatch Due Date"));
    QVERIFY(!offered.contains("Transaction Type"));
    // Opening and cancelling the editor wrote neither folder's layout.
    QCOMPARE(bytes(folderA + "/qfm.cfg"), layoutA);
    QCOMPARE(bytes(folderB + "/qfm.cfg"), layoutB);
}

void tst_settingsform::editorTakesTheFormsUnsavedOptions_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("offered");
    // Each row ticks one box without saving, then checks whether the editor offers the matching
    // field.
    QTest::addRow("Import Transaction No. ticked, not saved") << "cbximporttransno"
                                                              << "Transaction No" << true;
    QTest::addRow("Cash With Invoice ticked, not saved") << "cbxCashWithInvoice"
                                                         << "Payment Value" << false;
}

// The editor opened from the form follows the options as they stand on it, saved or
// not, also when an earlier Save had loaded it hidden with other options: with
// Import Transaction No. just ticked it offers "Transaction No", and once that is in
// the layout the form's Save passes.
void tst_settingsform::editorTakesTheFormsUnsavedOptions()
{
    QFETCH(QString, box);
    QFETCH(QString, title);
    QFETCH(bool, offered);
    storeBaseline("First");
    mainWindow().LblCorvelVersion = "V23";
    // Each row gets its own folder, so the layout saved by one row cannot feed the other.
    const QString folder = config("unsaved-" + box);
    writeLayout(folder, {"Transaction Type", "Account Reference", "Transaction Date", "Product Code",
                         "Quantity", "Unit Price"});
    writeFile(folder + "/qfm2.cfg", "Account Reference\r\n\r\n\r\n\r\n");
    showForm();
    control<QLineEdit>(form(), "TxtConfigPath")->setText(folder);
    control<QPushButton>(form(), "btnSave")->click(); // loads the editor hidden, with both boxes clear
    QCOMPARE(messageTexts(), QStringList{});
    // The editor is still loaded, hidden, holding options from before the tick below.
    QVERIFY(DefaultInstance<FrmFileStructure>::isLoaded());

    showForm();
    // Ticked on the form only. The store still holds the option cleared.
    form().findChild<QCheckBox*>(box)->setCheckState(Qt::Checked);
    QStringList entries;
    QTimer::singleShot(0, this, [&] {
        FrmFileStructure& editor = DefaultInstance<FrmFileStructure>::get();
        const QListWidget* list = editor.findChild<QListWidget*>("LstVorlenFields");
        for (int row = 0; row < list->count(); ++row)
            entries << list->item(row)->text();
        // For Cash With Invoice, Payment Value must not be offered. The editor is closed without
        // changes.
        if (!offered) {
            editor.btnCancel_Click();
            return;
        }
        // Double-clicking field 7 and then the list entry puts that title into field 7 before the
        // editor's Save.
        editor.TxtField_DblClick(7);
        editor.LstVorlenFields_DblClick(list->findItems(title, Qt::MatchExactly).value(0));
        editor.btnSave_Click();
        // If the editor's Save refuses, it stays loaded and would hold the modal loop, so it is
        // cancelled here.
        if (DefaultInstance<FrmFileStructure>::isLoaded())
            editor.btnCancel_Click(); // refused: the messages tell why
    });
    control<QPushButton>(form(), "CmdFileStructure")->click();
    // The editor offered the title exactly when the row expects it, following the unsaved tick.
    QCOMPARE(entries.contains(title), offered);
    if (!offered)
        return;
    QCOMPARE(messageTexts(), QStringList{});
    // With Transaction No now in the layout and the box ticked, the form's Save passes and stores
    // ImportTransno as "1".
    control<QPushButton>(form(), "btnSave")->click();
    QCOMPARE(messageTexts(), QStringList{});
    QVERIFY(!DefaultInstance<frmSettings>::isLoaded());
    QCOMPARE(readSetting("ImportTransno"), QStringLiteral("1"));
}

#include "tst_settingsform.moc"
