/*
 * The settings form. On load it fills its stored boxes through FormBoxes and
 * setup::loadStoredBoxes, copies the interval and the Import to SOP tick into the session, and
 * opens the folder lists on the stored program folder. Choosing a folder, by the lists, the typed
 * box or the installation search, refills the company list, where one ticked row is the company.
 * Save runs every check so each problem is shown, writes the settings and the session's batch
 * state only when all pass, then unloads. m_checkEventSeen links the tick event to the click that
 * follows it, and m_searching blocks closing while a search runs.
 */
#include "app/setup/frmSettings.h"
#include "ui_frmSettings.h"

#include "app/import/LayoutFiles.h"
#include "app/import/VorlenConnection.h"
#include "app/session/ProgramSession.h"
#include "app/setup/frmDirPath.h"
#include "app/setup/settingsload/SettingsLoad.h"

#include "platform/basic/Conversions.h"
#include "platform/basic/FileIO.h"
#include "platform/basic/RuntimeError.h"
#include "platform/basic/Strings.h"
#include "platform/forms/CheckBoxValue.h"
#include "platform/forms/FormNames.h"
#include "platform/forms/HandlerBoundary.h"
#include "platform/forms/DefaultInstance.h"
#include "platform/forms/MessageService.h"
#include "platform/settings/SettingsStore.h"
#include "platform/shell/Paths.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QColor>
#include <QFileInfo>
#include <QLineEdit>

#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The caption of Save's messages and of the interval message.
const QString SettingsTitle = QStringLiteral("Quillar - Settings");

// The main window's version label, trimmed as the settings form reads it, is a
// version of the rule (importer::hasEngine, importer::pricesByCustomer).
bool shownVersionIs(importer::MainWindowView& mainWindow, bool (*rule)(const QString&))
{
    // The label is trimmed before the rule sees it, so spaces around the shown version do not
    // change the outcome.
    return rule(basic::Trim(mainWindow.lblCorvelVersion()));
}

QString numberAndText(const basic::RuntimeError& e, const QString& separator)
{
    // For example, error 53 with the separator "  " reads "53  " followed by the error's
    // description.
    return QString::number(e.number()) + separator + e.description();
}

// One step of a routine whose errors skip the step and go on with the next.
template <class Step> void skipOnError(Step&& step)
{
    // Only basic::RuntimeError is swallowed; a std::logic_error from a missing box still reaches
    // the caller.
    try {
        step();
    } catch (const basic::RuntimeError&) {
    }
}

// The form's controls as the load of the stored boxes fills them, found by their
// names; every name the load uses is checked once, when the form is made.
class FormBoxes : public setup::SettingsLoadTarget
{
public:
    // Holds a reference to the form, so each use is a local made inside a method of that form.
    explicit FormBoxes(QWidget& form) : m_form(form) {}

    QString text(const char* box) const override { return lineEdit(box).text(); }
    void setText(const char* box, const QString& text) override { lineEdit(box).setText(text); }
    void setCheckValue(const char* box, int value) override { forms::setCheckBoxValue(checkBox(box), value); }

    QLineEdit& lineEdit(const char* box) const { return found<QLineEdit>(box); }
    QCheckBox& checkBox(const char* box) const { return found<QCheckBox>(box); }
    bool has(const char* box) const
    {
        return m_form.findChild<QLineEdit*>(QLatin1String(box)) ||
               m_form.findChild<QCheckBox*>(QLatin1String(box));
    }

private:
    // findChild searches all descendants, so boxes inside frames and tabs are found too.
    template <class Box> Box& found(const char* name) const
    {
        Box* box = m_form.findChild<Box*>(QLatin1String(name));
        // A std::logic_error, not a RuntimeError, so skipOnError and the handlers' RuntimeError
        // catches do not hide a missing box.
        if (!box)
            throw std::logic_error(std::string("frmSettings has no box ") + name);
        return *box;
    }

    QWidget& m_form;
};

// The Interval box in milliseconds; nothing when the box is not a number or the
// result is not a whole number of the timer's range.
std::optional<int32_t> intervalMilliseconds(const QString& minutes)
{
    try {
        // Minutes to milliseconds: "1.5" gives 90000. A box that is not a number makes CDbl throw.
        // 35791 minutes still fits an int32_t, but 35792 gives 2147520000, which does not fit.
        return basic::CLng(basic::Variant(basic::CDbl(basic::Variant(minutes)) * 60000.0));
    } catch (const basic::RuntimeError&) {
        return std::nullopt;
    }
}

} // namespace

// m_search gets two callbacks. The first fetches the session's file-search object each time it is
// called. The second writes the search's progress text into LBLSearchDisp.
frmSettings::frmSettings()
    : m_ui(std::make_unique<Ui::frmSettings>()),
      m_search([this] { return programSession().fileSearchObj(); },
               [this](const QString& text) { m_ui->LBLSearchDisp->setText(text); })
{
    m_ui->setupUi(this);
    setObjectName(QLatin1String(forms::formnames::frmSettings));
    // The load and Save find the stored boxes by name: a box renamed in the .ui stops here.
    for (const char* box : setup::loadedBoxes())
        if (!FormBoxes(*this).has(box))
            throw std::logic_error(std::string("frmSettings has no box ") + box);
    // The three hidden boxes carry the chosen company's data path, name and version to Save and to
    // the other parts that read them. The stop button and the animation appear only during a
    // search.
    m_ui->TxtDatapath->hide();
    m_ui->txthiddencompanyname->hide();
    m_ui->TxtHiddenVersion->hide();
    m_ui->BTNStopSearch->hide();
    m_ui->VorlenDrivewalkAVI->hide();

    widgets::ListView* list = m_ui->ListViewCompanyName;
    // The row's text is the "No" column. FillCompanyList and takeCompany use sub-items 1 to 3 for
    // name, version and data path.
    list->addColumn(QStringLiteral("No"), 40);
    list->addColumn(QStringLiteral("Company Name"), 190);
    list->addColumn(QStringLiteral("Version"), 60);
    list->addColumn(QStringLiteral("Company Data Path"), 260);
    // The tick on a row, not the selection, marks the company that Save takes.
    list->setCheckboxes(true);
    // Runs after setupUi, since the handlers are attached to the controls it creates.
    connectControls();
}

frmSettings::~frmSettings() = default;

int frmSettings::cbxCashWithInvoice() const
{
    return forms::checkBoxValue(*m_ui->cbxCashWithInvoice);
}

int frmSettings::cbximporttransno() const
{
    return forms::checkBoxValue(*m_ui->cbximporttransno);
}

int16_t frmSettings::ImportToSop() const
{
    // Read from the session, not the box. The load and each change of the box keep the two the
    // same.
    return programSession().state().pass.ImportToSop;
}

frmSettings::FileStructureEditor& frmSettings::fileStructureEditor()
{
    // A single editor shared by every instance of the form. Its callbacks may be empty, so every
    // caller tests them before calling.
    static FileStructureEditor editor;
    return editor;
}

session::ProgramSession& frmSettings::programSession() const
{
    // Every handler and the load go through here, so they all need a current session.
    session::ProgramSession* session = session::ProgramSession::current();
    if (!session)
        throw std::logic_error("the settings form needs the program session");
    return *session;
}

void frmSettings::connectControls()
{
    Ui::frmSettings& ui = *m_ui;
    // Attaches each handler under the name given, through forms::connectHandler.
    const auto on = [this](auto* control, auto signal, const char* name, auto handler) {
        forms::connectHandler(control, signal, this, QLatin1String(name), std::move(handler));
    };
    on(ui.btnSave, &QPushButton::clicked, "btnSave_Click", [this] { btnSave_Click(); });
    on(ui.btnCancel, &QPushButton::clicked, "btnCancel_Click", [this] { btnCancel_Click(); });
    on(ui.CmdFileStructure, &QPushButton::clicked, "CmdFileStructure_Click",
       [this] { CmdFileStructure_Click(); });
    on(ui.CmdBrowseConfig, &QPushButton::clicked, "CmdBrowseConfig_Click", [this] {
        browseFolder(m_ui->TxtConfigPath, QStringLiteral("Select the template configuration files Path...."));
    });
    on(ui.Command2, &QPushButton::clicked, "Command2_Click",
       [this] { browseFolder(m_ui->TextSourcePath, QStringLiteral("Select CSV file Source Path....")); });
    on(ui.Command3, &QPushButton::clicked, "Command3_Click", [this] {
        browseFolder(m_ui->TextSuccessPath, QStringLiteral("Select Successfully Loaded Csv Path...."));
    });
    on(ui.Command4, &QPushButton::clicked, "Command4_Click",
       [this] { browseFolder(m_ui->TextErrorLogPath, QStringLiteral("Select Error Log Csv Path....")); });
    // A box set from code raises its handler as a click does.
    on(ui.cbxCashWithInvoice, &QCheckBox::stateChanged, "cbxCashWithInvoice_Click",
       [this] { cbxCashWithInvoice_Click(); });
    on(ui.CbxImportToSop, &QCheckBox::stateChanged, "CbxImportToSop_Click",
       [this] { CbxImportToSop_Click(); });
    // Switching tabs raises both signals, so the rule runs twice; it sets the same state each
    // time. A click on the tab already shown raises only tabBarClicked.
    on(ui.SSTab1, &QTabWidget::currentChanged, "SSTab1_Click", [this] { applyCustomerPricingRule(); });
    on(ui.SSTab1, &QTabWidget::tabBarClicked, "SSTab1_Click", [this] { applyCustomerPricingRule(); });

    on(ui.Dir1, &widgets::FolderList::change, "Dir1_Change", [this] { Dir1_Change(); });
    on(ui.Drive1, &widgets::DriveList::driveChange, "Drive1_Change", [this] { Drive1_Change(); });
    on(ui.BrowseBtn, &QPushButton::clicked, "BrowseBtn_Click", [this] { BrowseBtn_Click(); });
    // Enter and leaving the box both take the typed folder.
    on(ui.Vorlenpath, &QLineEdit::editingFinished, "Vorlenpath_LostFocus",
       [this] { Vorlenpath_LostFocus(); });
    on(ui.ListViewCompanyName, &widgets::ListView::itemCheck, "ListViewCompanyName_ItemCheck",
       [this](widgets::ListItem* item) { ListViewCompanyName_ItemCheck(item); });
    on(ui.ListViewCompanyName, &widgets::ListView::itemClick, "ListViewCompanyName_Click",
       [this] { ListViewCompanyName_Click(); });

    on(ui.SearchBtn, &QPushButton::clicked, "SearchBtn_Click", [this] { SearchBtn_Click(); });
    on(ui.BTNStopSearch, &QPushButton::clicked, "BTNStopSearch_Click", [this] { BTNStopSearch_Click(); });
}

// ---- The boxes other parts read ----

QString frmSettings::txtDatapath() const
{
    // TxtDatapath is hidden. It holds the data path of the row last taken, or is empty when none
    // is.
    return m_ui->TxtDatapath->text();
}
void frmSettings::setTxtDatapath(const QString& text)
{
    m_ui->TxtDatapath->setText(text);
}
QString frmSettings::txtHiddenVersion() const
{
    return m_ui->TxtHiddenVersion->text();
}
QString frmSettings::txthiddencompanyname() const
{
    return m_ui->txthiddencompanyname->text();
}
QString frmSettings::txtUserName() const
{
    return m_ui->txtUserName->text();
}
QString frmSettings::txtPassword() const
{
    return m_ui->txtPassword->text();
}
int frmSettings::cbxCustomerPricing() const
{
    return forms::checkBoxValue(*m_ui->CbxCustomerPricing);
}
int frmSettings::cbxoverridevorlenproductdescription() const
{
    return forms::checkBoxValue(*m_ui->Cbxoverridevorlenproductdescription);
}
int frmSettings::cbxtakevorlenpriceifpricezero() const
{
    return forms::checkBoxValue(*m_ui->Cbxtakevorlenpriceifpricezero);
}
QString frmSettings::textSourcePath() const
{
    return m_ui->TextSourcePath->text();
}
QString frmSettings::textSuccessPath() const
{
    return m_ui->TextSuccessPath->text();
}
QString frmSettings::textErrorLogPath() const
{
    return m_ui->TextErrorLogPath->text();
}
void frmSettings::setCbxCustomerPricingVisible(bool visible)
{
    m_ui->CbxCustomerPricing->setVisible(visible);
}
void frmSettings::setCbxCustomerPricing(int value)
{
    forms::setCheckBoxValue(*m_ui->CbxCustomerPricing, value);
}
void frmSettings::setTxtConfigPath(const QString& text)
{
    m_ui->TxtConfigPath->setText(text);
}

// ---- Public methods ----

void frmSettings::EnableImportForVersion()
{
    // Only enables. When the shown version has no engine, the menu item and button stay as the
    // login's load left them.
    importer::MainWindowView& main = programSession().mainWindow();
    if (!shownVersionIs(main, importer::hasEngine))
        return;
    main.setMnuFilenewEnabled(true);
    main.setToolbarButtonEnabled(1, true); // "SelectFile"
}

void frmSettings::applyCustomerPricingRule()
{
    // A hidden box is also cleared, so a tick the user can no longer see is never saved.
    if (shownVersionIs(programSession().mainWindow(), importer::pricesByCustomer)) {
        setCbxCustomerPricingVisible(true);
        return;
    }
    setCbxCustomerPricingVisible(false);
    setCbxCustomerPricing(0);
}

QStringList frmSettings::GetCompanyName(const QString& companyFile)
{
    // Three entries per company, in the order name, data folder, version: two companies give six
    // entries.
    QStringList triples;
    for (const companies::CompanyEntry& company : companies::GetCompanyName(companyFile))
        triples << company.name << company.dataFolder << company.version;
    return triples;
}

QStringList frmSettings::GetVorlenPath()
{
    // The search may throw basic::RuntimeError, which SearchBtn_Click reports.
    return m_search.GetVorlenPath();
}

// ---- Load ----

void frmSettings::formLoad()
{
    Ui::frmSettings& ui = *m_ui;
    session::ProgramSession& session = programSession();

    FormBoxes boxes(*this);
    // The interval goes to the session only when the box holds a number that fits; otherwise the
    // session keeps its interval.
    setup::loadStoredBoxes(boxes);
    if (const std::optional<int32_t> ms = intervalMilliseconds(ui.TextInterval->text()))
        session.state().batch.BatchIntervalMs = *ms;
    session.state().pass.ImportToSop = int16_t(forms::checkBoxValue(*ui.CbxImportToSop));

    // Two separate steps: a stored folder that cannot be opened still lets the drive list follow
    // the folder list's current folder. Its first letter, e.g. "C" of "C:\Tools", names the drive.
    skipOnError([&] { ui.Dir1->setPath(ui.Vorlenpath->text()); });
    skipOnError([&] { ui.Drive1->setDrive(ui.Dir1->path().left(1)); });
    // Sets the Customer Pricing box to match the version the main window shows.
    applyCustomerPricingRule();
}

// ---- Save ----

void frmSettings::btnSave_Click()
{
    Ui::frmSettings& ui = *m_ui;
    session::ProgramSession& session = programSession();
    // Each check records its failure and goes on, so the user sees every problem in one Save.
    bool failed = false;
    const auto fail = [&](const QString& text) {
        forms::MsgBox(text, forms::OKOnly, SettingsTitle);
        failed = true;
    };

    if (ui.txtUserName->text().isEmpty())
        fail(QStringLiteral("Vorlen login has not been entered - please setup"));

    // The ticked row is the company: it is the selected row whenever the mouse chose
    // it, and moving the selection with the keys does not choose another company.
    bool companyChosen = false;
    // Cleared first: with no ticked row, the data path stays empty and the version check below
    // looks at "\accdata" alone.
    ui.TxtDatapath->clear();
    // The list's rows are numbered from 1 to count here.
    for (int i = 1; i <= ui.ListViewCompanyName->count(); ++i) {
        const widgets::ListItem* row = ui.ListViewCompanyName->item(i);
        if (!row->checked())
            continue;
        ui.TxtDatapath->setText(row->subItem(3));
        ui.TxtHiddenVersion->setText(row->subItem(2));
        // The hidden name comes from the visible name box, not from the row's name column.
        ui.txthiddencompanyname->setText(ui.TXTCompName->text());
        companyChosen = true;
        break;
    }

    // Runs before the version check below, which judges the main window's version label.
    importer::ShowVorlenVersion(session.context(), ui.TxtDatapath->text() + QStringLiteral("\\accdata"));

    if (!shownVersionIs(session.mainWindow(), importer::hasEngine))
        fail(QStringLiteral(
            "Selected path does not contain a supported version of Vorlen Corvel,please reselect"));
    // Only reported when nothing failed before it, so without a login the missing company is not
    // mentioned.
    if (!companyChosen && !failed)
        fail(QStringLiteral("Vorlen company has not been selected - please select"));

    // Set before the outcome is known: a failed Save still changes batch mode.
    session.state().batch.BatchModeEnabled = ui.CheckEnableTranImport->checkState() == Qt::Checked;
    // All three checks run, whatever the others give. checkConfigFolder writes the setting even
    // when a later check fails.
    const bool configFolderValid = checkConfigFolder();
    // Told whether the folder is valid, so no layout is read from a folder that does not exist.
    const bool layoutPassed = checkLayout(configFolderValid);
    const bool intervalPassed = checkInterval();
    if (failed || !configFolderValid || !layoutPassed || !intervalPassed)
        return; // the form stays open with the user's entries

    // Reached only when every check passed.
    writeSettings();
    importer::BatchState& batch = session.state().batch;
    batch.SuccessFolder = ui.TextSuccessPath->text();
    batch.ErrorFolder = ui.TextErrorLogPath->text();
    batch.SourceFolder = ui.TextSourcePath->text();
    if (const std::optional<int32_t> ms = intervalMilliseconds(ui.TextInterval->text()))
        batch.BatchIntervalMs = *ms;
    settings::writeSetting(QStringLiteral("VorlenCompanyName"), ui.txthiddencompanyname->text());
    settings::writeSetting(QStringLiteral("VorlenVersion"), ui.TxtHiddenVersion->text());
    settings::writeSetting(QStringLiteral("VorlenProgramPath"), ui.Vorlenpath->text());
    settings::writeSetting(QStringLiteral("VorlenDataPath"), ui.TxtDatapath->text());

    // The session and store are updated before the import is enabled and the form closes.
    EnableImportForVersion();
    unload();
}

// The configuration folder is stored before the outcome of Save is known, as the
// layout editor and the next import read it; a folder that does not exist is never
// stored, since the next start would end at once on it.
bool frmSettings::checkConfigFolder()
{
    const QString typed = m_ui->TxtConfigPath->text();
    // The checks use the trimmed text, but the setting gets the text as typed.
    const QString folder = basic::Trim(typed);
    QString problem;
    if (folder.isEmpty())
        problem = QStringLiteral("Templates File Path has not been entered - please select the folder of the "
                                 "file structure");
    else if (!QFileInfo(shell::nativePath(folder)).isDir())
        problem = QStringLiteral("Templates File Path '%1' does not exist - please select the folder of the "
                                 "file structure")
                      .arg(folder);
    if (!problem.isEmpty()) {
        forms::MsgBox(problem, forms::OKOnly, SettingsTitle);
        return false;
    }
    // Written right away, before the rest of Save is known.
    settings::writeSetting(QStringLiteral("pellmoorconfigdir"), typed);
    return true;
}

// The layout against the options. True when it passes.
bool frmSettings::checkLayout(bool configFolderValid)
{
    const Ui::frmSettings& ui = *m_ui;
    const QString folder = basic::Trim(ui.TxtConfigPath->text());
    bool passed = true;
    const auto fail = [&](const QString& text, const QString& title = SettingsTitle) {
        forms::MsgBox(text, forms::OKOnly, title);
        passed = false;
    };

    // Only the column file's existence is tested: it is opened for input and closed at once. A
    // failure is shown with an empty caption.
    if (configFolderValid) {
        try {
            basic::SequentialFile layout;
            layout.open(importer::LayoutFiles::columnFilePath(folder), basic::OpenMode::Input);
            layout.close();
        } catch (const basic::RuntimeError&) {
            fail(QStringLiteral("File Structure Setup has not been completed"), QString());
        }
    }

    // No folder stored: no layout file, never the one of the folder stored before.
    QStringList fields;
    try {
        const FileStructureEditor& editor = fileStructureEditor();
        // The open editor's fields take precedence when it offers them; otherwise the layout is
        // read from the folder.
        if (configFolderValid && editor.fieldTexts) {
            fields = editor.fieldTexts();
        } else if (configFolderValid) {
            for (const QString& text : importer::LayoutFiles::readForEditor(folder).columns)
                fields << text;
        }
    } catch (const basic::RuntimeError&) {
        fields.clear(); // no layout to read: every field box counts as empty
    }
    // Titles must match exactly, e.g. "Transaction No" and not "Transaction no".
    const auto holds = [&fields](const char* title) { return fields.contains(QLatin1String(title)); };
    const bool transactionNo = holds("Transaction No");
    const bool unitPrice = holds("Unit Price");
    const bool unitDiscountPrice = holds("Unit Discount Price");
    const bool paymentValue = holds("Payment Value");

    const bool importTransNo = ui.cbximporttransno->checkState() == Qt::Checked;
    const bool cashWithInvoice = ui.cbxCashWithInvoice->checkState() == Qt::Checked;
    // The two rules make the tick and the layout agree: ticked needs a "Transaction No" field, and
    // unticked forbids one.
    if (importTransNo && !transactionNo)
        fail(QStringLiteral("Import Transaction no is ticked, must select transaction no. Please select in "
                            "filestructure."));
    if (!importTransNo && transactionNo)
        fail(QStringLiteral("Import Transaction no is not selected, Cannot import transaction no. Please "
                            "deselect in filestructure."));
    if (cashWithInvoice && paymentValue)
        fail(QStringLiteral("Cannot import payment value if cash with invoice ticked.  Please deselect in "
                            "filestructure."));
    // The interlock handlers normally keep these two apart, but a stored pair is checked here too.
    if (ui.CbxImportToSop->checkState() == Qt::Checked && cashWithInvoice)
        fail(QStringLiteral("Cannot import payment value to SOP.  Please amend options"));
    if (unitDiscountPrice && !unitPrice)
        fail(QStringLiteral(
            "Cannot give discount unit price without Unit price. Please select in filestructure."));
    return passed;
}

// A pass timer of 0 or less would run one pass after the other without a pause,
// and one past the timer's range could not be kept. An empty box, or one that is not
// a number, leaves the stored interval as it is.
bool frmSettings::checkInterval()
{
    const QString text = m_ui->TextInterval->text();
    // For example "abc" passes here. intervalMilliseconds then gives nothing, so the interval
    // stays as stored.
    if (text.isEmpty() || !basic::IsNumeric(basic::Variant(text)))
        return true;
    // "0" gives 0 and "-2" gives -120000, both refused. "40000" does not fit an int32_t, so it
    // gives nothing and is refused too. The message's limit is 35791.
    const std::optional<int32_t> ms = intervalMilliseconds(text);
    if (ms && *ms > 0)
        return true;
    forms::MsgBox(
        QStringLiteral("The batch Interval must be more than 0 and at most %1 Minutes - please correct it")
            .arg(std::numeric_limits<int32_t>::max() / 60000),
        forms::OKOnly, SettingsTitle);
    return false;
}

// A key that cannot be written is skipped; Save goes on with the next.
void frmSettings::writeSettings()
{
    using settings::writeSetting;
    const Ui::frmSettings& ui = *m_ui;
    writeSetting(QStringLiteral("VorlenUsername"), ui.txtUserName->text());
    writeSetting(QStringLiteral("VorlenPassword"), ui.txtPassword->text());
    FormBoxes boxes(*this);
    // Each stored check box is written by its key. A box name that is missing throws
    // std::logic_error and is not skipped.
    for (const setup::StoredCheckBox& stored : setup::storedCheckBoxes())
        writeSetting(QLatin1String(stored.key),
                     QString::number(forms::checkBoxValue(boxes.checkBox(stored.box))));
    writeSetting(QStringLiteral("BatchSourcePath"), ui.TextSourcePath->text());
    writeSetting(QStringLiteral("BatchErrorlogPath"), ui.TextErrorLogPath->text());
    writeSetting(QStringLiteral("BatchSuccessPath"), ui.TextSuccessPath->text());
    // Stored in milliseconds. A box that is not a number makes CDbl throw, so the key is not
    // written and keeps its old value.
    skipOnError([&] {
        writeSetting(QStringLiteral("BatchInterval"),
                     basic::formatDouble(basic::CDbl(basic::Variant(ui.TextInterval->text())) * 60000.0));
    });
}

void frmSettings::btnCancel_Click()
{
    unload();
}

void frmSettings::CmdFileStructure_Click()
{
    // Does nothing when no editor has been installed.
    if (const FileStructureEditor& editor = fileStructureEditor(); editor.showModal)
        editor.showModal(this);
}

void frmSettings::browseFolder(QLineEdit* box, const QString& caption)
{
    session::ProgramSession& session = programSession();
    // Emptied first: a Cancel in the picker leaves it empty, so the box keeps its text.
    session.DirPathResult.clear();
    frmDirPath& picker = forms::DefaultInstance<frmDirPath>::get();
    picker.setWindowTitle(caption);
    picker.FormLoadValue(box->text());
    // Returns after the picker unloads itself on Select or Cancel.
    picker.showModal(this);
    if (!session.DirPathResult.isEmpty())
        box->setText(session.DirPathResult);
}

// ---- Interlock of Cash With Invoice and Import to SOP ----

void frmSettings::cbxCashWithInvoice_Click()
{
    // Unticking Import to SOP from here raises its own handler, which stores 0 in the session.
    if (m_ui->cbxCashWithInvoice->checkState() == Qt::Checked)
        m_ui->CbxImportToSop->setCheckState(Qt::Unchecked);
}

void frmSettings::CbxImportToSop_Click()
{
    const int value = forms::checkBoxValue(*m_ui->CbxImportToSop);
    programSession().state().pass.ImportToSop = int16_t(value);
    // A value of 1 is a ticked box, which clears Cash With Invoice.
    if (value == 1)
        m_ui->cbxCashWithInvoice->setCheckState(Qt::Unchecked);
}

// ---- The program folder and the company list ----

void frmSettings::Dir1_Change()
{
    Ui::frmSettings& ui = *m_ui;
    // The typed box follows the folder list. The old rows go before the folder is read.
    ui.Vorlenpath->setText(ui.Dir1->path());
    ui.ListViewCompanyName->clearItems();
    companies::CompanyListing listing;
    try {
        const automation::ObjectRef fileSearch = programSession().fileSearchObj();
        // The current data path is passed along with the folder; the listing's saved flags and
        // savedRow mark rows by it.
        listing = companies::readProgramFolder(*fileSearch, ui.Vorlenpath->text(), ui.TxtDatapath->text());
    } catch (const basic::RuntimeError& e) {
        // On an error the list stays empty and the boxes keep their values.
        forms::MsgBox(numberAndText(e, QStringLiteral(" ")));
        return;
    }
    // Not a package folder: the name and data path are cleared, so Save finds no company.
    if (!listing.packageFolder) {
        ui.TXTCompName->clear();
        ui.TxtDatapath->clear();
        return;
    }
    FillCompanyList(listing);
}

void frmSettings::FillCompanyList(const companies::CompanyListing& listing)
{
    widgets::ListView* list = m_ui->ListViewCompanyName;
    // Listing rows count from 0. A savedRow of 2 ticks the third row, which the list numbers as 3.
    for (size_t i = 0; i < listing.rows.size(); ++i) {
        const companies::CompanyRow& company = listing.rows[i];
        widgets::ListItem* row = list->addItem(company.number);
        row->setSubItem(1, company.name);
        row->setSubItem(2, company.version);
        row->setSubItem(3, company.dataFolder);
        // Rows the listing marks as saved are shown bold and red.
        if (company.saved) {
            row->setBold(true);
            row->setForeColor(QColor(255, 0, 0));
        }
        if (int(i) == listing.savedRow) {
            row->setChecked(true);
            list->setSelectedItem(row);
            m_ui->TXTCompName->setText(company.name);
        }
    }
}

void frmSettings::Drive1_Change()
{
    Ui::frmSettings& ui = *m_ui;
    const QString drive = ui.Drive1->drive();
    try {
        // Only the drive's letter is upper-cased. Drive "d:" with folder "D:\x" counts as the same
        // drive, and the folder stays.
        if (basic::UCase(drive.left(1)) != ui.Dir1->path().left(1))
            ui.Dir1->setPath(drive);
    } catch (const basic::RuntimeError&) {
        // After the message the drive list goes back to C:\, and a failure there is ignored.
        forms::MsgBox(drive + QStringLiteral(" Drive not ready."));
        skipOnError([&] { ui.Drive1->setDrive(QStringLiteral("C:\\")); });
    }
}

void frmSettings::BrowseBtn_Click()
{
    // Both lists are hidden only when both were shown. If either was hidden, both are shown.
    const bool shown = !m_ui->Drive1->isHidden() && !m_ui->Dir1->isHidden();
    m_ui->Drive1->setHidden(shown);
    m_ui->Dir1->setHidden(shown);
}

void frmSettings::Vorlenpath_LostFocus()
{
    try {
        // The folder list stays where it was when the typed folder cannot be opened.
        m_ui->Dir1->setPath(m_ui->Vorlenpath->text());
    } catch (const basic::RuntimeError&) {
        forms::MsgBox(QStringLiteral("Not a valid system path."));
    }
}

void frmSettings::takeCompany(widgets::ListItem* row)
{
    // Column 1 goes to both name boxes, column 3 to the data path, and column 2 to the version.
    m_ui->TXTCompName->setText(row->subItem(1));
    m_ui->txthiddencompanyname->setText(row->subItem(1));
    m_ui->TxtDatapath->setText(row->subItem(3));
    m_ui->TxtHiddenVersion->setText(row->subItem(2));
}

void frmSettings::showVorlenVersion()
{
    // The data path is trimmed here, while Save passes it untrimmed.
    importer::ShowVorlenVersion(programSession().context(),
                                basic::Trim(m_ui->TxtDatapath->text()) + QStringLiteral("\\accdata"));
}

// The user ticked or unticked a row by its check box; its click follows.
void frmSettings::ListViewCompanyName_ItemCheck(widgets::ListItem* item)
{
    Ui::frmSettings& ui = *m_ui;
    widgets::ListView* list = ui.ListViewCompanyName;
    // A row matches only when its number text equals its position, e.g. the third row must read
    // "3". When none matches, every row is unticked and nothing else changes.
    const QString acted = item->text();
    widgets::ListItem* actedRow = nullptr;
    for (int i = 1; i <= list->count(); ++i) {
        widgets::ListItem* row = list->item(i);
        if (acted == QString::number(i))
            actedRow = row;
        else
            row->setChecked(false);
    }
    if (!actedRow)
        return;
    list->setSelectedItem(actedRow);
    if (actedRow->checked()) {
        takeCompany(actedRow);
        // Save is enabled here because a search leaves it disabled.
        ui.btnSave->setEnabled(true);
        showVorlenVersion();
    } else {
        ui.TXTCompName->clear();
        ui.TxtDatapath->clear();
        ui.txthiddencompanyname->clear();
    }
    // Tells the click that follows this event to do nothing.
    m_checkEventSeen = true;
}

// A click on a row's text toggles its tick; a click on its check box was handled
// by the tick event just before.
void frmSettings::ListViewCompanyName_Click()
{
    widgets::ListView* list = m_ui->ListViewCompanyName;
    // The flag is reset on every click, so only the click right after a tick event is skipped.
    widgets::ListItem* selected = m_checkEventSeen ? nullptr : list->selectedItem();
    m_checkEventSeen = false;
    if (!selected)
        return;
    // At most one row stays ticked.
    for (int i = 1; i <= list->count(); ++i)
        if (list->item(i) != selected)
            list->item(i)->setChecked(false);
    if (selected->checked()) {
        selected->setChecked(false);
        m_ui->TXTCompName->clear();
        return;
    }
    selected->setChecked(true);
    takeCompany(selected);
    showVorlenVersion();
}

// ---- The installation search ----

void frmSettings::lockForSearch(bool locked)
{
    Ui::frmSettings& ui = *m_ui;
    // Locking disables the controls that could start another action during the search; unlocking
    // enables them again.
    for (QWidget* control :
         std::initializer_list<QWidget*>{ui.SearchBtn, ui.CmdFileStructure, ui.btnCancel, ui.BrowseBtn,
                                         ui.fraLogin, ui.fradatasetup, ui.Drive1, ui.Dir1})
        control->setEnabled(!locked);
    // Save stays disabled after a search until a company row is ticked.
    ui.btnSave->setEnabled(false);
}

void frmSettings::endSearchDisplay()
{
    m_ui->LBLSearchDisp->clear();
    m_ui->BTNStopSearch->hide();
    m_ui->VorlenDrivewalkAVI->hide();
    m_searching = false;
}

void frmSettings::SearchBtn_Click()
{
    Ui::frmSettings& ui = *m_ui;
    // Set before any work, so closeEvent refuses to close from here on.
    m_searching = true;
    ui.BTNStopSearch->show();
    ui.VorlenDrivewalkAVI->show();
    // The animation plays only if its file opens; the search runs either way.
    if (ui.VorlenDrivewalkAVI->open(programSession().programFolder() + QStringLiteral("/Search.AVI")))
        ui.VorlenDrivewalkAVI->play();
    lockForSearch(true);
    ui.BTNStopSearch->setFocus();

    QStringList found;
    bool searched = true;
    try {
        // The search runs inside this handler. The stop button reaches it through m_search.stop.
        found = GetVorlenPath();
    } catch (const basic::RuntimeError& e) {
        searched = false;
        forms::MsgBox(numberAndText(e, QStringLiteral("  ")), forms::Critical);
    }

    // A stopped search is reported as canceled, and no installation is offered even if some were
    // found.
    if (m_search.stopRequested()) {
        ui.LBLSearchDisp->clear();
        ui.VorlenDrivewalkAVI->stop();
        m_search.reportCanceled();
        endSearchDisplay();
        lockForSearch(false);
        return;
    }
    lockForSearch(false);
    ui.VorlenDrivewalkAVI->stop();
    if (searched) {
        // Gives a folder only when the user chose one of those found.
        if (const std::optional<QString> folder = m_search.askForInstallation(found)) {
            ui.TXTCompName->clear();
            skipOnError([&] {
                // One step: when the folder cannot be opened, the drive is not changed either.
                ui.Dir1->setPath(*folder);
                ui.Drive1->setDrive(ui.Dir1->path().left(1));
            });
        }
    }
    endSearchDisplay();
}

void frmSettings::BTNStopSearch_Click()
{
    m_search.stop();
}

// While a search runs the form cannot be closed: the search is under way in its
// own handler.
void frmSettings::closeEvent(QCloseEvent* event)
{
    if (m_searching) {
        // The close is refused while m_searching is set; endSearchDisplay clears it.
        event->ignore();
        return;
    }
    forms::Form::closeEvent(event);
}
