/*
 * Connects the main window to batch-upload mode. Small adapters turn the window's controls, its
 * three form timers and the status list into the batch interfaces. A batch::BatchMode is built
 * over these adapters, together with a callback that uploads one named file. The journal and the
 * BatchUpload that uses it are made lazily by openUpload, which the mode calls through its
 * starting hook, so a journal that cannot be opened refuses the start. start, stop, setStopped and
 * fileInProgress only forward to the mode.
 */
#include "app/mainwindow/MainWindowBatch.h"

#include "app/mainwindow/MainWindowForms.h"
#include "app/mainwindow/batch/BatchJournal.h"
#include "app/mainwindow/batch/BatchUpload.h"
#include "app/session/ProgramSession.h"

#include "platform/basic/RuntimeError.h"
#include "platform/forms/MessageService.h"
#include "platform/forms/Pump.h"
#include "platform/forms/Timer.h"
#include "platform/widgets/ListView.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

namespace mainwindow {

// Writes the mode's captions and visibility straight to the window's widgets; it keeps its own
// copy of the control pointers, so the widgets must outlive it.
class MainWindowBatch::WindowView : public batch::BatchWindowView
{
public:
    explicit WindowView(const BatchControls& c) : c(c) {}

    QString commandStartCaption() const override { return c.CommandStart->text(); }
    void setCommandStartCaption(const QString& caption) override { c.CommandStart->setText(caption); }
    // Only the weight changes: the button's current font is copied, made bold or not, and set
    // back, so its family and size stay.
    void setCommandStartBold(bool bold) override
    {
        QFont font = c.CommandStart->font();
        font.setBold(bold);
        c.CommandStart->setFont(font);
    }
    void setLabel1Visible(bool visible) override { c.Label1->setVisible(visible); }
    void setLabelCountDown(const QString& caption) override { c.LabelCountDown->setText(caption); }
    void setLabelCountDownVisible(bool visible) override { c.LabelCountDown->setVisible(visible); }
    void setTxtwhereat(const QString& text) override { c.txtwhereat->setText(text); }
    void setStatusBarPanel1(const QString& text) override { c.statusPanel1->setText(text); }
    void setSettingsMenuEnabled(bool enabled) override { c.Settings->menuAction()->setEnabled(enabled); }

private:
    BatchControls c;
};

// Forwards each property to the form timer it refers to, which must outlive this adapter.
class MainWindowBatch::FormTimer : public batch::BatchTimer
{
public:
    explicit FormTimer(forms::Timer& timer) : m_timer(timer) {}
    bool enabled() const override { return m_timer.Enabled(); }
    void setEnabled(bool enabled) override { m_timer.setEnabled(enabled); }
    int interval() const override { return m_timer.Interval(); }
    void setInterval(int milliseconds) override { m_timer.setInterval(milliseconds); }

private:
    forms::Timer& m_timer;
};

// ListViewBatchStatus as the refresh changes it: rows from 0, the shown path as
// the row's key.
class MainWindowBatch::ListRows : public batch::StatusListView
{
public:
    explicit ListRows(widgets::ListView& list) : m_list(list) {}

    int rowCount() const override { return m_list.count(); }
    // The list's items are counted from 1 and rows from 0, so row 0 is item 1.
    batch::StatusRow row(int index) const override
    {
        const widgets::ListItem* item = m_list.item(index + 1);
        return {item->text(), item->subItem(1), item->subItem(2), item->subItem(3)};
    }
    void setRow(int index, const batch::StatusRow& row) override { write(m_list.item(index + 1), row); }
    void removeRow(int index) override { m_list.removeItem(index + 1); }
    void appendRow(const batch::StatusRow& row) override
    {
        // The list's keys ignore case, the folders' names do not: two paths that
        // differ only in case both get their row.
        write(m_list.addItem(row.name, m_list.contains(row.path) ? QString() : row.path), row);
    }
    void clear() override { m_list.clearItems(); }
    // The rows sorted once by the clicked column; later files are appended, as
    // rows keep their places between refreshes.
    void setSortKey(int key) override
    {
        m_list.setSortKey(key);
        m_list.sortItems(key, Qt::AscendingOrder);
    }

private:
    // The name goes in the item's text and state, date and path in sub-items 1 to 3, the same
    // columns row reads them back from.
    static void write(widgets::ListItem* item, const batch::StatusRow& row)
    {
        item->setText(row.name);
        item->setSubItem(1, row.state);
        item->setSubItem(2, row.date);
        item->setSubItem(3, row.path);
    }

    widgets::ListView& m_list;
};

// The program session's DoSecurity, created on first use and kept.
class MainWindowBatch::SessionDoSecurity : public batch::DoSecurityProvider
{
public:
    // Asked of the current session on every call; nothing is held here.
    basic::ObjectRef doSecurity() override { return session::ProgramSession::current()->doSecurity(); }
};

// m_mode is declared after the adapters and m_files it is given, so they exist before it is built;
// its last argument uploads one file by name and reports whether it was imported.
MainWindowBatch::MainWindowBatch(importer::ImportContext& context, BatchControls controls,
                                 forms::Timer& Timer1, forms::Timer& Timer2, forms::Timer& Timer3,
                                 std::function<void(const std::function<void()>&)> paced)
    : m_context(context), m_view(std::make_unique<WindowView>(controls)),
      m_timer1(std::make_unique<FormTimer>(Timer1)), m_timer2(std::make_unique<FormTimer>(Timer2)),
      m_timer3(std::make_unique<FormTimer>(Timer3)),
      m_rows(std::make_unique<ListRows>(*controls.ListViewBatchStatus)),
      m_security(std::make_unique<SessionDoSecurity>()), m_paced(std::move(paced)),
      m_mode(context, *m_view, {*m_timer1, *m_timer2, *m_timer3}, m_files, *m_rows,
             [this](const QString& name) {
                 bool imported = false;
                 // imported is a local captured by reference, so m_paced must run the upload
                 // before it returns; the result is read only after that.
                 m_paced([&] { imported = m_upload->BatchUploadFile(name); });
                 return imported;
             })
{
    // Errors the mode reports go to the program's error log, with the same failure handling as
    // errors caught at any handler.
    m_mode.errorLog = [this](const QString& message) { writeProgramErrorLog(m_context, message); };
    // Once the source folder is held: a refused start leaves the journal alone.
    m_mode.starting = [this] { return openUpload(); };
}

MainWindowBatch::~MainWindowBatch() = default;

bool MainWindowBatch::openUpload()
{
    // An upload already made is reused unless its journal has refused since; then both are made
    // again.
    if (m_upload && !m_journal->refused())
        return true;
    // A journal refused while the mode ran is read again whole: a record it
    // does not know still there refuses the start.
    m_upload.reset();
    // The upload is reset first, as it holds a reference to the journal.
    m_journal.reset();
    try {
        const QString path = batch::BatchJournal::defaultPath();
        // Unfinished imports of this source folder recorded in the journal's former location are
        // moved into the current journal before it is opened.
        batch::BatchJournal::takeOver(batch::BatchJournal::formerPath(), path,
                                      m_context.state.batch.SourceFolder);
        m_journal = std::make_unique<batch::BatchJournal>(path);
    } catch (const batch::JournalRefused& e) {
        // A refused journal (a record not known, or damage) shows its atStart text and any other
        // failure its description; either way the start is refused.
        forms::MsgBox(e.atStart(), forms::Critical);
        return false;
    } catch (const basic::RuntimeError& e) {
        forms::MsgBox(e.description(), forms::Critical);
        return false;
    }
    m_upload = std::make_unique<batch::BatchUpload>(
        batch::BatchSession{m_context, *m_view, m_files, *m_journal, *m_security, [] { forms::DoEvents(); }});
    return true;
}

void MainWindowBatch::start()
{
    m_mode.start();
}

bool MainWindowBatch::stop()
{
    return m_mode.stop();
}

void MainWindowBatch::setStopped(std::function<void()> stopped)
{
    m_mode.stopped = std::move(stopped);
}

bool MainWindowBatch::fileInProgress() const
{
    return m_mode.fileInProgress();
}

void MainWindowBatch::ListViewBatchStatus_ColumnClick(int column)
{
    batch::ListViewBatchStatus_ColumnClick(*m_rows, column);
}

} // namespace mainwindow
