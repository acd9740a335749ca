/*
 * Builds the error list window: a four-column ListView that is filled row by row through
 * addListView1Row, plus the printer and editor row shared through LogViewerForm. Refresh runs
 * validation again from this window as the error-list caller. It starts the second pass only when
 * the first pass ran through with an empty log. A double-click opens the import file at the row's
 * line number, either in the editor or in the read-only viewer.
 */
#include "app/mainwindow/FrmErrlog.h"

#include "ui_FrmErrlog.h"

#include "app/import/StageOne.h"
#include "app/import/StageTwo.h"
#include "app/mainwindow/EditorOrViewer.h"
#include "app/mainwindow/ReadOnlyFileViewer.h"
#include "app/session/ProgramSession.h"

#include "platform/basic/Conversions.h"
#include "platform/basic/FileIO.h"
#include "platform/basic/RuntimeError.h"
#include "platform/forms/DefaultInstance.h"
#include "platform/forms/HandlerBoundary.h"
#include "platform/forms/MessageService.h"
#include "platform/forms/Twips.h"
#include "platform/shell/TextEditor.h"

#include <QFileInfo>

#include <algorithm>
#include <limits>

namespace {

// Thrown by addListView1Row, as a basic::RuntimeError, for a position outside 1 to count+1.
constexpr int32_t IndexOutOfBounds = 35600;

// The columns of ListView1, widths in twips.
struct Column
{
    const char* header;
    int32_t width;
};
// The columns are added in this order, which is also the sub-item order that addListView1Row
// writes. Each width goes through forms::twipsToPixels when it is added.
constexpr Column Columns[] = {
    {"Error Description", 6575}, {"Line No.", 760}, {"Error Column", 1125}, {"Error Value", 1180}};

// Whether the editor command opens a file at a line.
bool editorTakesLine()
{
    // The command must contain the literal {line} placeholder. Without it, a double-click goes to
    // the viewer, which can show the line.
    return shell::editorCommand().contains(QLatin1String("{line}"));
}

} // namespace

FrmErrlog::FrmErrlog() : m_ui(std::make_unique<Ui::FrmErrlog>())
{
    m_ui->setupUi(this);
    for (const Column& column : Columns)
        m_ui->ListView1->addColumn(QLatin1String(column.header), forms::twipsToPixels(column.width));
    m_ui->ListView1->setRootIsDecorated(false);
    connectSharedControls();
    forms::connectHandler(m_ui->CmdRefresh, &QPushButton::clicked, this, QStringLiteral("CmdRefresh_Click"),
                          [this] { CmdRefresh_Click(); });
    forms::connectHandler(m_ui->ListView1, &widgets::ListView::itemDblClick, this,
                          QStringLiteral("ListView1_DblClick"),
                          [this](widgets::ListItem* item) { ListView1_DblClick(item); });
}

FrmErrlog::~FrmErrlog() = default;

widgets::ListView* FrmErrlog::listView1() const
{
    return m_ui->ListView1;
}

void FrmErrlog::clearListView1()
{
    m_ui->ListView1->clearItems();
}

int32_t FrmErrlog::listView1Count() const
{
    return m_ui->ListView1->count();
}

void FrmErrlog::addListView1Row(int32_t position, const QString& description, const QString& lineNo,
                                const QString& column, const QString& value)
{
    widgets::ListView* list = m_ui->ListView1;
    // Positions are 1-based and may name one past the end to append. With 3 rows, positions 1 to 4
    // are taken, while 0 or 5 throw.
    if (position < 1 || position > list->count() + 1)
        throw basic::RuntimeError(IndexOutOfBounds);
    widgets::ListItem* item = list->addItem(description);
    // addItem always appends, so a position short of the end takes the new last row back out and
    // inserts it at position-1. For example, position 2 with 3 rows: after the add there are 4
    // rows, 2 <= 3, so index 3 moves to index 1.
    if (position <= list->count() - 1) {
        list->takeTopLevelItem(list->count() - 1);
        list->insertTopLevelItem(position - 1, item);
    }
    const QString texts[] = {description, lineNo, column, value};
    for (int sub = 0; sub < 4; ++sub) {
        item->setSubItem(sub, texts[sub]);
        // Each cell's text is also kept under TagRole, beside the text that is shown.
        item->setData(sub, widgets::ListItem::TagRole, texts[sub]);
    }
}

void FrmErrlog::showModal()
{
    // A window that is already shown is only brought to the front rather than shown modally a
    // second time.
    if (isVisible()) {
        raise();
        activateWindow();
        return;
    }
    forms::Form::showModal(mainWindowWidget());
}

void FrmErrlog::CmdRefresh_Click()
{
    session::ProgramSession* s = session::ProgramSession::current();
    if (!s)
        return;
    importer::ImportContext& context = s->context();
    importer::PassState& pass = context.state.pass;
    const auto logEmpty = [&] { return s->importLog().text().isEmpty(); };

    s->importLog().setTxtImportText(QString());
    // The log is emptied and FileValid is set before the run, so any text or false found
    // afterwards comes from this validation.
    pass.FileValid = true;
    // Stage one may stop with only a message box; such a stop is no pass.
    pass.StageOneCompleted = true;
    importer::ValidateImportFile(context, importer::CallerErrorList, QStringLiteral("validate"));
    // Stage two runs only after a stage one that ran through, left no log entries and kept the
    // file valid.
    if (!pass.StageOneCompleted || !logEmpty() || !pass.FileValid)
        return;
    importer::PostImportFile(context, importer::CallerErrorList, QStringLiteral("validate"));
    // A log entry and a false ValidateOK both count as a failed pass. Only a clean pass switches
    // the captions to Import and tells the user.
    if (!logEmpty() || !pass.ValidateOK)
        return;
    s->mainWindow().setToolbarButtonCaption(2, QStringLiteral("&Import"));
    s->mainWindow().setMnuFileStartImportCaption(QStringLiteral("&Import"));
    forms::MsgBox(QStringLiteral("File has passed validation, please run import to update to Vorlen"),
                  forms::OKOnly, QStringLiteral("Quillar-Validation"));
}

void FrmErrlog::ListView1_DblClick(widgets::ListItem* item)
{
    session::ProgramSession* s = session::ProgramSession::current();
    if (!item || !s)
        return;
    const QString importFile = s->mainWindow().txtImportFile();
    const QString lineText = item->subItem(1).trimmed();
    // A line cell that is not numeric gives 0. A number is clamped to 0 through the int32 maximum
    // before the cast, so 1e12 becomes 2147483647 and -3 becomes 0, and the conversion stays in
    // range.
    const double number = basic::IsNumeric(lineText) ? basic::Val(lineText) : 0.0;
    const int line = int(std::clamp(number, 0.0, double(std::numeric_limits<int32_t>::max())));
    // A missing file is reported by the viewer rather than opened empty by the editor.
    const bool exists = QFileInfo(basic::resolvePath(importFile)).isFile();
    // The viewer is owned by the list, so that it takes keys and clicks while the
    // list is modal.
    const QString value = item->subItem(3).trimmed();
    // The editor is used only when the file exists and the command takes a line; every other case
    // goes to the viewer.
    if (exists && editorTakesLine())
        mainwindow::openFileInEditor(importFile, line, value, this);
    else
        mainwindow::ReadOnlyFileViewer::showFile(importFile, line, value, this);
}
