/*
 * Builds the layout editor around the slot-table column boxes and four grouping boxes, moving
 * titles between them and two hidden pick lists. Double-clicking a box returns its title to its
 * list and remembers the box number; double-clicking a list entry fills the box with that number.
 * Loading fills the lists from the settings options and the boxes from the layout pair in the
 * configured folder, creating missing files first. Save runs checkLayout and writes the pair;
 * Store writes it under a template name; Restore reads a named pair back. current() reloads the
 * default instance once folder or options differ from those at its load.
 */
#include "app/setup/FrmFileStructure.h"
#include "ui_FrmFileStructure.h"

#include "app/import/LayoutSlots.h"
#include "app/setup/LayoutFieldBoxes.h"
#include "app/setup/LayoutPairWrite.h"
#include "app/setup/SettingsOptions.h"

#include "platform/basic/Conversions.h"
#include "platform/basic/FileIO.h"
#include "platform/basic/RuntimeError.h"
#include "platform/basic/Strings.h"
#include "platform/forms/DefaultInstance.h"
#include "platform/forms/FileDialog.h"
#include "platform/forms/HandlerBoundary.h"
#include "platform/forms/MessageService.h"
#include "platform/settings/SettingsStore.h"

#include <QEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QSet>

#include <algorithm>
#include <vector>

using importer::EditorLayout;
using importer::LayoutFiles;
namespace slot = importer::slot;

namespace {

const QString Title = QStringLiteral("Quillar - File Structure");
// Used only by the settlement messages in checkLayout; every other box uses Title.
const QString SettlementTitle = QStringLiteral("Quillar-File Structure");
const QString ErrorText = QStringLiteral("An error has occurred, error number ");

// The editor's orders: "Account Reference" first, then "Transaction Type", then
// the others by slot; the column list ends with "Payment Value" and
// "Transaction No". Which of them are offered is the slot table's business.
const std::vector<int>& columnListOrder()
{
    // Built once on first call. Slots are numbered from 1, so the loop runs up to SlotCount
    // inclusive; PaymentValue and TransactionNo are skipped there and appended after it, so they
    // end the list.
    static const std::vector<int> order = [] {
        std::vector<int> slots{slot::AccountReference, slot::TransactionType};
        for (int s = slot::TransactionDate; s <= importer::SlotCount; ++s) {
            if (s != slot::PaymentValue && s != slot::TransactionNo)
                slots.push_back(s);
        }
        slots.push_back(slot::PaymentValue);
        slots.push_back(slot::TransactionNo);
        return slots;
    }();
    return order;
}

const std::vector<int>& groupListOrder()
{
    // Unlike the column order, PaymentValue and TransactionNo keep their slot places here.
    static const std::vector<int> order = [] {
        std::vector<int> slots{slot::AccountReference, slot::TransactionType};
        for (int s = slot::TransactionDate; s <= importer::SlotCount; ++s)
            slots.push_back(s);
        return slots;
    }();
    return order;
}

QString title(int s)
{
    return importer::slotTitle(s);
}

void removeEntries(QListWidget* list, const QString& text)
{
    // Walks from the last row to the first so that taking an item out does not shift rows still to
    // be checked; every row with an equal text goes, not only the first.
    for (int row = list->count() - 1; row >= 0; --row) {
        if (list->item(row)->text() == text)
            delete list->takeItem(row);
    }
}

void message(const QString& text, const QString& boxTitle = Title)
{
    forms::MsgBox(text, forms::OKOnly, boxTitle);
}

bool askYesNo(const QString& text, const QString& boxTitle = Title)
{
    // Any answer other than AnswerYes gives false.
    return forms::MsgBox(text, forms::YesNo | forms::Question, boxTitle) == forms::AnswerYes;
}

// An open-or-create that leaves an existing file as it is.
void createIfMissing(const QString& path)
{
    // Append mode creates a missing file without truncating; the existence check skips opening an
    // existing one at all.
    if (QFileInfo::exists(basic::resolvePath(path)))
        return;
    basic::SequentialFile file;
    file.open(path, basic::OpenMode::Append);
    file.close();
}

// A layout file refused for what it is or holds (a FIFO, a line past the bound)
// is named with the reason, on a line under the message.
QString refusal(const basic::RuntimeError& e)
{
    // An empty detail gives an empty string, so callers can append the result unconditionally.
    const QString detail = basic::fileRefusal(e);
    return detail.isEmpty() ? QString() : QStringLiteral("\r\n") + detail;
}

QString restoreErrorText(int32_t number)
{
    // Three file errors ask for another file to restore; any other number falls back to the
    // generic text with the number.
    switch (number) {
    case basic::err::BadFileNameOrNumber:
        return QStringLiteral("ERROR 52 : File does not exist please select another file to restore");
    case basic::err::FileNotFound:
        return QStringLiteral("ERROR 53: File does not exist please select another file to restore");
    case basic::err::PathFileAccessError:
        return QStringLiteral("ERROR 75: File does not exist please select another file to restore");
    default:
        return ErrorText + QString::number(number);
    }
}

} // namespace

FrmFileStructure::FrmFileStructure() : m_ui(std::make_unique<Ui::FrmFileStructure>())
{
    // The boxes keep their fixed layout; on a screen lower than the form they scroll.
    auto* content = new QWidget;
    // The column boxes come from the slot table. They are made before the rest of
    // the window, so that they come first in its tab order.
    const std::vector<setup::FieldBox> boxes = setup::makeFieldBoxes(importer::layoutSlots(), *content);
    // setupUi runs on the scroll content, not on the form, so the designer widgets become children
    // of content.
    m_ui->setupUi(content);
    setup::placeFieldBoxes(boxes, *m_ui->gridFields1, *m_ui->gridFields2);
    // m_fields[i] takes the i-th box made, so TxtField(i + 1) is the box for the i-th entry of
    // layoutSlots().
    for (size_t i = 0; i < m_fields.size(); ++i)
        m_fields[i] = boxes[i].box;
    m_index = {m_ui->TxtIndex_1, m_ui->TxtIndex_2, m_ui->TxtIndex_3, m_ui->TxtIndex_4};
    // The form takes the designer's name and title, and the content is renamed so the two objects
    // do not share a name.
    setObjectName(content->objectName());
    content->setObjectName(QStringLiteral("FrmFileStructureContent"));
    setWindowTitle(content->windowTitle());
    setScrollableContent(content);

    // The form filters the boxes' events so eventFilter can turn their double-clicks into the box
    // handlers.
    for (QLineEdit* box : m_fields)
        box->installEventFilter(this);
    for (QLineEdit* box : m_index)
        box->installEventFilter(this);

    for (QListWidget* list : {m_ui->LstVorlenFields, m_ui->LstVorlenFields2}) {
        QSizePolicy policy = list->sizePolicy();
        policy.setRetainSizeWhenHidden(true); // the window keeps its size when a list shows
        list->setSizePolicy(policy);
        // Both lists start hidden; a box double-click shows the matching one and a list
        // double-click hides it again.
        list->hide();
    }

    using forms::connectHandler;
    connectHandler(m_ui->LstVorlenFields, &QListWidget::itemDoubleClicked, this,
                   QStringLiteral("LstVorlenFields_DblClick"),
                   [this](QListWidgetItem* item) { LstVorlenFields_DblClick(item); });
    connectHandler(m_ui->LstVorlenFields2, &QListWidget::itemDoubleClicked, this,
                   QStringLiteral("LstVorlenFields2_DblClick"),
                   [this](QListWidgetItem* item) { LstVorlenFields2_DblClick(item); });
    connectHandler(m_ui->btnSave, &QPushButton::clicked, this, QStringLiteral("btnSave_Click"),
                   [this] { btnSave_Click(); });
    connectHandler(m_ui->btnCancel, &QPushButton::clicked, this, QStringLiteral("btnCancel_Click"),
                   [this] { btnCancel_Click(); });
    connectHandler(m_ui->CmdStore, &QPushButton::clicked, this, QStringLiteral("CmdStore_Click"),
                   [this] { CmdStore_Click(); });
    connectHandler(m_ui->CmdRestorefromFile, &QPushButton::clicked, this,
                   QStringLiteral("CmdRestorefromFile_Click"), [this] { CmdRestorefromFile_Click(); });
}

FrmFileStructure::~FrmFileStructure() = default;

QString FrmFileStructure::TxtField(int i) const
{
    // Numbers out of range, 0 included, give an empty string instead of indexing the array.
    return i >= 1 && i <= FieldCount ? m_fields[size_t(i - 1)]->text() : QString();
}

QString FrmFileStructure::TxtIndex(int i) const
{
    return i >= 1 && i <= IndexCount ? m_index[size_t(i - 1)]->text() : QString();
}

std::array<QString, FrmFileStructure::FieldCount> FrmFileStructure::fieldTexts() const
{
    std::array<QString, FieldCount> texts;
    // Element 0 holds box 1, matching the order writeLayoutPair and checkLayout receive.
    for (size_t i = 0; i < texts.size(); ++i)
        texts[i] = m_fields[i]->text();
    return texts;
}

importer::GroupTitles FrmFileStructure::indexTexts() const
{
    importer::GroupTitles texts;
    for (size_t i = 0; i < texts.size(); ++i)
        texts[i] = m_index[i]->text();
    return texts;
}

void FrmFileStructure::faddvorlenfields()
{
    // The options are read once per call. Any non-zero Cash With Invoice counts as on, while
    // Import Transaction No. counts only when exactly 1.
    const setup::SettingsOptions& options = setup::settingsOptions();
    const int16_t importToSop = options.ImportToSop();
    const bool cashWithInvoice = options.cbxCashWithInvoice() != 0;
    const bool transNo = options.cbximporttransno() == 1;
    const auto& slots = importer::layoutSlots();
    for (const int s : columnListOrder()) {
        // s - 1 turns the 1-based slot number into the table index; a slot is listed only when
        // editorOffers accepts its columnList entry for the current options.
        if (importer::editorOffers(slots[size_t(s - 1)].columnList, importToSop, cashWithInvoice, transNo))
            m_ui->LstVorlenFields->addItem(title(s));
    }
    for (const int s : groupListOrder()) {
        if (importer::editorOffers(slots[size_t(s - 1)].groupList, importToSop, cashWithInvoice, transNo))
            m_ui->LstVorlenFields2->addItem(title(s));
    }
}

void FrmFileStructure::showLayout(const EditorLayout& layout)
{
    // Box texts are set as read, but list entries are removed by the trimmed title, so a title
    // padded with spaces in the file still leaves the list. Boxes past the layout's size keep
    // their text.
    for (size_t i = 0; i < layout.columns.size(); ++i) {
        m_fields[i]->setText(layout.columns[i]);
        removeEntries(m_ui->LstVorlenFields, basic::Trim(layout.columns[i]));
    }
    for (size_t i = 0; i < layout.groups.size(); ++i) {
        m_index[i]->setText(layout.groups[i]);
        removeEntries(m_ui->LstVorlenFields2, basic::Trim(layout.groups[i]));
    }
}

FrmFileStructure::Options FrmFileStructure::optionsNow()
{
    const setup::SettingsOptions& options = setup::settingsOptions();
    return {options.ImportToSop(), options.cbxCashWithInvoice(), options.cbximporttransno()};
}

FrmFileStructure& FrmFileStructure::current()
{
    using Instance = forms::DefaultInstance<FrmFileStructure>;
    if (Instance::isLoaded()) {
        const FrmFileStructure& loaded = Instance::get();
        // Paths are compared resolved, so two spellings of one folder are not a change. After
        // unload, the get() below loads a fresh instance that reads the folder and options now in
        // force.
        if (basic::resolvePath(loaded.m_loadedFolder) != basic::resolvePath(LayoutFiles::configFolder()) ||
            !(loaded.m_loadedOptions == optionsNow()))
            Instance::unload();
    }
    return Instance::get();
}

void FrmFileStructure::formLoad()
{
    // Reset so that a list double-click before any box double-click fills nothing.
    m_currentBoxIndex = 0;
    const QString folder = LayoutFiles::configFolder();
    // Remembered for current(), which compares these with the values in force on later reads.
    m_loadedFolder = folder;
    m_loadedOptions = optionsNow();
    faddvorlenfields();

    const QString columnFile = LayoutFiles::columnFilePath(folder);
    const QString groupFile = LayoutFiles::groupFilePath(folder);
    bool columnsReadable = true;
    try {
        createIfMissing(columnFile);
    } catch (const basic::RuntimeError& e) {
        // Reported once; the boxes stay empty, since the pair cannot be read.
        message(ErrorText + QString::number(e.number()));
        // The group file is still created after a column-file failure; only a group-file failure
        // unloads the form.
        columnsReadable = false;
    }
    try {
        createIfMissing(groupFile);
    } catch (const basic::RuntimeError& e) {
        message(ErrorText + QString::number(e.number()));
        unload();
        return;
    }
    // With the column file unusable the form stays loaded with empty boxes, and the error has been
    // reported only once.
    if (!columnsReadable)
        return;
    try {
        showLayout(LayoutFiles::readForEditor(folder));
    } catch (const basic::RuntimeError& e) {
        message(ErrorText + QString::number(e.number()) + refusal(e));
        // Only a read failure in the group file unloads the form; a column-file failure leaves it
        // open with empty boxes, since showLayout was never reached.
        if (basic::resolvePath(e.source()) == basic::resolvePath(groupFile))
            unload();
    }
}

bool FrmFileStructure::eventFilter(QObject* watched, QEvent* event)
{
    // A double-click on any box is consumed (true), so the line edit does not handle it too; the
    // handler gets the 1-based box number.
    if (event->type() == QEvent::MouseButtonDblClick) {
        for (size_t i = 0; i < m_fields.size(); ++i) {
            if (watched == m_fields[i]) {
                forms::runHandler(QStringLiteral("TxtField_DblClick"),
                                  [&] { TxtField_DblClick(int(i + 1)); });
                return true;
            }
        }
        for (size_t i = 0; i < m_index.size(); ++i) {
            if (watched == m_index[i]) {
                forms::runHandler(QStringLiteral("TxtIndex_DblClick"),
                                  [&] { TxtIndex_DblClick(int(i + 1)); });
                return true;
            }
        }
    }
    // Every other event, and double-clicks elsewhere, go on to the base form.
    return forms::Form::eventFilter(watched, event);
}

void FrmFileStructure::TxtField_DblClick(int index)
{
    if (index < 1 || index > FieldCount)
        return;
    m_ui->LstVorlenFields->show();
    QLineEdit* box = m_fields[size_t(index - 1)];
    const QString held = box->text();
    if (!held.isEmpty()) {
        // Titles the present import mode does not offer go nowhere.
        const int16_t importToSop = setup::settingsOptions().ImportToSop();
        // For example, with ImportToSop 1, Transaction Type is dropped and Despatch Due Date goes
        // back to the list; with 0, the reverse; with any other value, both are dropped.
        const bool dropped = (held == title(slot::TransactionType) && importToSop != 0) ||
                             (held == title(slot::DespatchDueDate) && importToSop != 1);
        if (!dropped)
            m_ui->LstVorlenFields->addItem(held);
        box->clear();
    }
    // Remembered even for an empty box, so the next column-list double-click fills this box.
    m_currentBoxIndex = index;
}

void FrmFileStructure::TxtIndex_DblClick(int index)
{
    if (index < 1 || index > IndexCount)
        return;
    m_ui->LstVorlenFields2->show();
    QLineEdit* box = m_index[size_t(index - 1)];
    // No mode filter here: any held title goes back to the grouping list.
    if (!box->text().isEmpty()) {
        m_ui->LstVorlenFields2->addItem(box->text());
        box->clear();
    }
    m_currentBoxIndex = index;
}

void FrmFileStructure::LstVorlenFields_DblClick(QListWidgetItem* item)
{
    // The box last double-clicked may have been a grouping box; its number names a
    // column box all the same. Before any double-click there is no box to fill.
    if (item && m_currentBoxIndex >= 1 && m_currentBoxIndex <= FieldCount) {
        m_fields[size_t(m_currentBoxIndex - 1)]->setText(item->text());
        // The chosen entry leaves the list, so it cannot be placed in a second box.
        delete m_ui->LstVorlenFields->takeItem(m_ui->LstVorlenFields->row(item));
    }
    // The list hides even when nothing was placed.
    m_ui->LstVorlenFields->hide();
}

void FrmFileStructure::LstVorlenFields2_DblClick(QListWidgetItem* item)
{
    if (item) {
        const QString chosen = item->text();
        const auto fields = fieldTexts();
        // A grouping title must already be in some column box, compared exactly and untrimmed.
        if (std::find(fields.begin(), fields.end(), chosen) == fields.end()) {
            message(QStringLiteral("That item has not been selected for import"));
        } else if (m_currentBoxIndex >= 1 && m_currentBoxIndex <= IndexCount) {
            // A column box double-clicked last leaves no grouping box to fill.
            m_index[size_t(m_currentBoxIndex - 1)]->setText(chosen);
            delete m_ui->LstVorlenFields2->takeItem(m_ui->LstVorlenFields2->row(item));
        }
    }
    m_ui->LstVorlenFields2->hide();
}

bool FrmFileStructure::checkLayout()
{
    // 1. Grouping boxes: each one given names a column box's title exactly.
    const auto fields = fieldTexts();
    const QSet<QString> present(fields.begin(), fields.end());
    bool anyIndex = false;
    // Blank or all-space boxes are skipped, but a filled box is compared untrimmed against the
    // column texts, so stray spaces make it invalid.
    for (const QLineEdit* box : m_index) {
        if (basic::Trim(box->text()).isEmpty())
            continue;
        anyIndex = true;
        if (!present.contains(box->text())) {
            message(QStringLiteral("Index fields are invalid - please reselect"));
            return false;
        }
    }
    // All four grouping boxes blank refuses the save.
    if (!anyIndex) {
        message(QStringLiteral("At least one index field must be selected"));
        return false;
    }

    // 2. The titles the checks ask about.
    const auto has = [&](int s) { return present.contains(title(s)); };
    // transactionDate and transactionType stay mutable: the user may accept the system date in
    // place of a date column, and SOP imports count the type as given.
    bool transactionDate = has(slot::TransactionDate);
    bool transactionType = has(slot::TransactionType);
    const bool settlementRate = has(slot::SettlementDiscountRate);
    const bool settlementDays = has(slot::SettlementDueDays);
    const bool transactionNo = has(slot::TransactionNo);

    // 3.
    if (!transactionDate)
        transactionDate = askYesNo(QStringLiteral("Confirm taking system date as transaction date"));
    // 4.
    if (settlementRate && !settlementDays) {
        // Rate and due days must be chosen together; either one alone refuses the save.
        message(QStringLiteral("Cannot have Settlement Discount without Settlement Due Days"),
                SettlementTitle);
        return false;
    }
    if (settlementDays && !settlementRate) {
        message(QStringLiteral("Cannot have Settlement Due Days without Settlement Discount"),
                SettlementTitle);
        return false;
    }
    // 5.
    const double settlementSetting =
        basic::Val(settings::readSetting(QStringLiteral("CheckSettlementDiscount"), QStringLiteral("0")));
    // Asks only when the setting reads exactly 1 and both settlement titles are present; answering
    // No cancels the save.
    if (settlementSetting == 1 && settlementRate && settlementDays &&
        !askYesNo(QStringLiteral("You have selected Settlement Options, however you have also selected "
                                 "Settlement Discount from settings. Any values supplied in the import file "
                                 "will override the values in Vorlen. Do you wish to continue?"),
                  SettlementTitle))
        return false;
    // 6.
    const int importTransNo = setup::settingsOptions().cbximporttransno();
    // The option and the transaction number column must agree: present when the option is 1,
    // absent when it is 0; any other value checks neither.
    if (importTransNo == 1 && !transactionNo) {
        message(QStringLiteral("Import Transaction no is ticked, must select transaction."));
        return false;
    }
    if (importTransNo == 0 && transactionNo) {
        message(QStringLiteral(
            "Import Transaction no is not selected in options, Cannot import transaction no."));
        return false;
    }
    // 7.
    if (setup::settingsOptions().ImportToSop() == 1) {
        // For an SOP import the type column is refused, then counted as given so that the
        // mandatory check below does not demand it.
        if (transactionType) {
            message(QStringLiteral("Transaction Type Not Allowed In SOP Inport. Remove And Try again"));
            return false;
        }
        transactionType = true;
    }
    // 8.
    if (!(has(slot::AccountReference) && transactionDate && transactionType && has(slot::Quantity) &&
          has(slot::ProductCode))) {
        // Mandatory: account reference, a date (column or confirmed system date), a type (column
        // or SOP import), quantity and product code.
        message(QStringLiteral("Not all mandatory fields have been selected"));
        return false;
    }
    // 9.
    if (setup::settingsOptions().cbxCashWithInvoice() == 1 && has(slot::PaymentValue)) {
        // Cash With Invoice counts here only when exactly 1, unlike faddvorlenfields, which takes
        // any non-zero value.
        message(QStringLiteral("Cannot import payment value if cash with invoice ticked"));
        return false;
    }
    // 10.
    if (has(slot::UnitDiscountPrice) && !has(slot::UnitPrice)) {
        // A discount unit price is meaningful only alongside a unit price column.
        message(QStringLiteral("Cannot give discount unit price without Unit price"));
        return false;
    }
    return true;
}

void FrmFileStructure::btnSave_Click()
{
    // A failed check has already shown its reason and leaves the form open with the boxes
    // unchanged.
    if (!checkLayout())
        return;
    try {
        setup::writeLayoutPair(LayoutFiles::configFolder(), fieldTexts(), indexTexts());
    } catch (const setup::LayoutWriteError& e) {
        // The number goes under a title naming file 1 or the other, then the description follows
        // in a second box; the form stays open.
        message(QString::number(e.number()), e.file() == 1
                                                 ? QStringLiteral("Quillar Structure File 1 Error")
                                                 : QStringLiteral("Quillar Structure File 2 Error"));
        message(e.description(), {}); // under the program's title
        return;
    }
    // Unloads only after a successful write, so the instance current() hands out next loads the
    // pair just saved.
    unload();
}

void FrmFileStructure::btnCancel_Click()
{
    unload();
}

bool FrmFileStructure::acceptTemplateName(const QString& name)
{
    // The name goes in front of both file names in the template folder: it must
    // neither leave that folder (a "\" or "/") nor be left empty, which would be the
    // layout in use. Dots are part of a file name ("v1..2qfm.cfg" stays in the folder).
    const QString trimmed = basic::Trim(name);
    // Characters below 0x20 are refused too. For example, "  sales " is accepted and later stored
    // as "sales", while "a/b" or a name holding a tab is refused.
    const bool unsafe =
        trimmed.isEmpty() || trimmed.contains(QLatin1Char('\\')) || trimmed.contains(QLatin1Char('/')) ||
        std::any_of(trimmed.begin(), trimmed.end(), [](QChar c) { return c.unicode() < 0x20; });
    if (unsafe)
        message(QStringLiteral(
            "A structure name cannot be blank or contain \\ or / - please enter another name"));
    return !unsafe;
}

void FrmFileStructure::CmdStore_Click()
{
    const QString answer = forms::InputBox(QStringLiteral("Enter Name for this structure "),
                                           QStringLiteral("Quillar -Save File Structure Template"));
    // An empty answer ends without a message; acceptTemplateName reports the other refusals
    // itself.
    if (answer.isEmpty() || !acceptTemplateName(answer))
        return;
    const QString name = basic::Trim(answer);
    const QString folder = LayoutFiles::configFolder();
    // Only the column file decides whether the template exists; its group partner is overwritten
    // along with it.
    if (QFileInfo::exists(basic::resolvePath(LayoutFiles::columnFilePath(folder, name))) &&
        !askYesNo(QStringLiteral("A structure with that prefix already exists, Overwrite?")))
        return;
    try {
        setup::writeLayoutPair(folder, fieldTexts(), indexTexts(), name);
    } catch (const setup::LayoutWriteError& e) {
        // The form stays open after both success and failure, so Store never changes what Save
        // writes.
        message(ErrorText + QString::number(e.number()), e.file() == 1
                                                             ? QStringLiteral("Quillar - File Structure 1")
                                                             : QStringLiteral("Quillar - File Structure 2"));
    }
}

void FrmFileStructure::CmdRestorefromFile_Click()
{
    forms::FileOpenRequest request;
    request.title = QStringLiteral("Select Structure template file");
    request.control = QStringLiteral("CommonDialog1");
    request.filter = QStringLiteral("Import File(*qfm.cfg)|*qfm.cfg");
    request.initialFolder = settings::readSetting(QStringLiteral("pellmoorconfigdir"));
    const std::optional<QString> chosen = forms::ShowOpen(request);
    // A cancelled or empty choice changes nothing.
    if (!chosen || chosen->isEmpty())
        return;

    // The template's name is what stands before "qfm.cfg", in any case; its
    // partner "qfm2.cfg" lies in the same folder, kept as chosen.
    const QFileInfo info(*chosen);
    const QString suffix = QString::fromLatin1(LayoutFiles::ColumnFileName);
    const QString fileName = info.fileName();
    // For example, "salesqfm.cfg" gives "sales" and "SALESQFM.CFG" gives "SALES"; " salesqfm.cfg"
    // is refused because its name has a leading space.
    const QString name = fileName.left(fileName.size() - suffix.size());
    if (!fileName.endsWith(suffix, Qt::CaseInsensitive) || name != basic::Trim(name)) {
        message(QStringLiteral("That file is not a structure template (its name must end in qfm.cfg) - "
                               "please select another file to restore"));
        return;
    }
    // Both files are read before anything is shown, so a template that cannot be
    // read whole changes nothing.
    EditorLayout layout;
    try {
        // Read from the chosen file's own folder, not from the configured folder.
        layout = LayoutFiles::readForEditor(info.path(), name);
    } catch (const basic::RuntimeError& e) {
        message(restoreErrorText(e.number()) + refusal(e));
        return;
    }
    // The lists are emptied and refilled before showLayout, so titles taken out by the earlier
    // layout return and the template's titles leave again.
    m_ui->LstVorlenFields->clear();
    m_ui->LstVorlenFields2->clear();
    faddvorlenfields();
    showLayout(layout);
}
