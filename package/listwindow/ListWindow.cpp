#include "package/listwindow/ListWindow.h"

#include "package/listwindow/CellPainter.h"
#include "package/listwindow/CellStorage.h"
#include "package/listwindow/DropDownEditors.h"
#include "package/listwindow/EditorWindows.h"
#include "package/listwindow/ListWindowModel.h"

#include "platform/basic/Conversions.h"
#include "platform/basic/Dates.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QLineEdit>
#include <QHeaderView>
#include <QImage>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QHBoxLayout>
#include <QSignalBlocker>

#include <algorithm>
#include <cstring>
#include <span>
#include <utility>
#include <vector>

namespace vllist {

enum class ListWindow::Op
{
    InsertRow,
    SetPagedProc,
    SetPagedUserData,
    AddImage,
    SetViewStyle,
    GetCurrentRow,
    GetCurrentColumn,
    DeleteAllRows,
    DeleteRow,
    SetCurrentCell,
    GetRowText,
    SetRowText,
    SetRowKey,
    GetRowKey,
    SelectRow,
    GetSelectedCount,
    FirstSelected,
    LastSelected,
    NextSelected,
    PreviousSelected,
    IsRowSelected,
    GetClickedColumn,
    SetColumnSort,
    SetAlternateColours,
    SetRowColours,
    SetColumnColours,
    SetCellColours,
    GetFindRequest,
    SetFindResult,
    FindRow,
    SetColumnWidthNow,
    ShowColumn,
    SetCellText,
    GetColumnDefinition,
    CurrentSelected,
    SetColumnDefinition,
    SetVisibleRows,
    RefreshStyle,
    FindColumnById,
    DeleteColumn,
    InsertColumn,
    ClearImages,
    ColumnToWindow,
    ColumnFromWindow,
    GetRowImage,
    SetRowImage,
    GetRowColours,
    GetCellColours,
    SetVirtualRowCount,
    GetColumnWidthNow,
    GetRowCount,
    SetDragEnabled,
    HitTest,
    GetColumnRect,
    GetStateChangeRow,
    SetCaptionColours,
    Initialise,
    MoveColumnTo,
    SetMousePointer,
    Ready,
    TypedChar,
    ColumnRebuild,
    GetColumnEditorAt,
    GetColumnEditor,
    RefuseCellMove,
    SuspendEditing,
    GetDirty,
    SetDirty,
    SetCellEnabled,
    SetFixedRows,
    GetNotifyColumn,
    GetNextCell,
    SetAutoCalculate,
    SetRedraw,
    ClearSelection,
};

namespace {

using Op = ListWindow::Op;

// A column's editor class name, within its fixed-size field.
QByteArray editorClassOf(const ColumnDefinition& definition)
{
    return QByteArray(definition.editorClass,
                      qsizetype(strnlen(definition.editorClass, sizeof definition.editorClass)));
}

const std::pair<Message, Op> listMessages[] = {
    {list::InsertRow, Op::InsertRow},
    {list::SetPagedProc, Op::SetPagedProc},
    {list::SetPagedUserData, Op::SetPagedUserData},
    {list::AddImage, Op::AddImage},
    {list::SetViewStyle, Op::SetViewStyle},
    {list::GetCurrentRow, Op::GetCurrentRow},
    {list::GetCurrentColumn, Op::GetCurrentColumn},
    {list::DeleteAllRows, Op::DeleteAllRows},
    {list::DeleteRow, Op::DeleteRow},
    {list::SetCurrentCell, Op::SetCurrentCell},
    {list::GetRowText, Op::GetRowText},
    {list::SetRowText, Op::SetRowText},
    {list::SetRowKey, Op::SetRowKey},
    {list::GetRowKey, Op::GetRowKey},
    {list::SelectRow, Op::SelectRow},
    {list::GetSelectedCount, Op::GetSelectedCount},
    {list::FirstSelected, Op::FirstSelected},
    {list::LastSelected, Op::LastSelected},
    {list::NextSelected, Op::NextSelected},
    {list::PreviousSelected, Op::PreviousSelected},
    {list::IsRowSelected, Op::IsRowSelected},
    {list::GetClickedColumn, Op::GetClickedColumn},
    {list::SetColumnSort, Op::SetColumnSort},
    {list::SetAlternateColours, Op::SetAlternateColours},
    {list::SetRowColours, Op::SetRowColours},
    {list::SetColumnColours, Op::SetColumnColours},
    {list::SetCellColours, Op::SetCellColours},
    {list::GetFindRequest, Op::GetFindRequest},
    {list::SetFindResult, Op::SetFindResult},
    {list::FindRow, Op::FindRow},
    {list::SetColumnWidthNow, Op::SetColumnWidthNow},
    {list::ShowColumn, Op::ShowColumn},
    {list::SetCellText, Op::SetCellText},
    {list::GetColumnDefinition, Op::GetColumnDefinition},
    {list::CurrentSelected, Op::CurrentSelected},
    {list::SetColumnDefinition, Op::SetColumnDefinition},
    {list::SetVisibleRows, Op::SetVisibleRows},
    {list::RefreshStyle, Op::RefreshStyle},
    {list::FindColumnById, Op::FindColumnById},
    {list::DeleteColumn, Op::DeleteColumn},
    {list::InsertColumn, Op::InsertColumn},
    {list::ClearImages, Op::ClearImages},
    {list::ColumnToWindow, Op::ColumnToWindow},
    {list::ColumnFromWindow, Op::ColumnFromWindow},
    {list::GetRowImage, Op::GetRowImage},
    {list::SetRowImage, Op::SetRowImage},
    {list::GetRowColours, Op::GetRowColours},
    {list::GetCellColours, Op::GetCellColours},
    {list::SetVirtualRowCount, Op::SetVirtualRowCount},
    {list::GetColumnWidthNow, Op::GetColumnWidthNow},
    {list::GetRowCount, Op::GetRowCount},
    {list::SetDragEnabled, Op::SetDragEnabled},
    {list::HitTest, Op::HitTest},
    {list::GetColumnRect, Op::GetColumnRect},
    {list::GetStateChangeRow, Op::GetStateChangeRow},
    {list::SetCaptionColours, Op::SetCaptionColours},
    {list::Initialise, Op::Initialise},
    {list::MoveColumnTo, Op::MoveColumnTo},
    {list::SetMousePointer, Op::SetMousePointer},
    {list::Ready, Op::Ready},
    {list::TypedChar, Op::TypedChar},
    {list::ColumnRebuild, Op::ColumnRebuild},
    {list::ClearSelection, Op::ClearSelection},
    {SetRedraw, Op::SetRedraw},
};

const std::pair<Message, Op> gridMessages[] = {
    {grid::InsertRow, Op::InsertRow},
    {grid::SetPagedProc, Op::SetPagedProc},
    {grid::SetPagedUserData, Op::SetPagedUserData},
    {grid::GetCurrentRow, Op::GetCurrentRow},
    {grid::GetCurrentColumn, Op::GetCurrentColumn},
    {grid::DeleteAllRows, Op::DeleteAllRows},
    {grid::DeleteRow, Op::DeleteRow},
    {grid::SetCurrentCell, Op::SetCurrentCell},
    {grid::GetRowText, Op::GetRowText},
    {grid::SetRowText, Op::SetRowText},
    {grid::SetRowKey, Op::SetRowKey},
    {grid::GetRowKey, Op::GetRowKey},
    {grid::GetRowCount, Op::GetRowCount},
    {grid::GetClickedColumn, Op::GetClickedColumn},
    {grid::GetColumnEditorAt, Op::GetColumnEditorAt},
    {grid::GetColumnEditor, Op::GetColumnEditor},
    {grid::RefuseCellMove, Op::RefuseCellMove},
    {grid::SuspendEditing, Op::SuspendEditing},
    {grid::GetDirty, Op::GetDirty},
    {grid::SetDirty, Op::SetDirty},
    {grid::SetCellEnabled, Op::SetCellEnabled},
    {grid::SetAlternateColours, Op::SetAlternateColours},
    {grid::SetRowColours, Op::SetRowColours},
    {grid::SetColumnColours, Op::SetColumnColours},
    {grid::SetCellColours, Op::SetCellColours},
    {grid::SetFixedRows, Op::SetFixedRows},
    {grid::SetColumnWidthNow, Op::SetColumnWidthNow},
    {grid::ShowColumn, Op::ShowColumn},
    {grid::SetCellText, Op::SetCellText},
    {grid::GetColumnDefinition, Op::GetColumnDefinition},
    {grid::SetColumnDefinition, Op::SetColumnDefinition},
    {grid::SetVisibleRows, Op::SetVisibleRows},
    {grid::RefreshStyle, Op::RefreshStyle},
    {grid::FindColumnById, Op::FindColumnById},
    {grid::DeleteColumn, Op::DeleteColumn},
    {grid::InsertColumn, Op::InsertColumn},
    {grid::ColumnToWindow, Op::ColumnToWindow},
    {grid::ColumnFromWindow, Op::ColumnFromWindow},
    {grid::GetRowColours, Op::GetRowColours},
    {grid::GetCellColours, Op::GetCellColours},
    {grid::GetNotifyColumn, Op::GetNotifyColumn},
    {grid::GetNextCell, Op::GetNextCell},
    {grid::SetVirtualRowCount, Op::SetVirtualRowCount},
    {grid::SetColumnSort, Op::SetColumnSort},
    {grid::SetDragEnabled, Op::SetDragEnabled},
    {grid::HitTest, Op::HitTest},
    {grid::GetColumnRect, Op::GetColumnRect},
    {grid::SetAutoCalculate, Op::SetAutoCalculate},
    {grid::SetCaptionColours, Op::SetCaptionColours},
    {grid::GetColumnWidthNow, Op::GetColumnWidthNow},
    {grid::MoveColumnTo, Op::MoveColumnTo},
    {grid::SetMousePointer, Op::SetMousePointer},
    {grid::Initialise, Op::Initialise},
    {grid::Ready, Op::Ready},
    {grid::TypedChar, Op::TypedChar},
    {grid::ColumnRebuild, Op::ColumnRebuild},
    {SetRedraw, Op::SetRedraw},
};

constexpr int PageSize = 32;

// The current cell moves only when the window allows it (the grid's validation).
class ValidatingSelection : public QItemSelectionModel
{
public:
    ValidatingSelection(QAbstractItemModel* model, ListWindow& window)
        : QItemSelectionModel(model), m_window(&window)
    {
    }

    // The window is being destroyed: what Qt does to the selection from now on is its own.
    void detach() { m_window = nullptr; }

    void setCurrentIndex(const QModelIndex& index, QItemSelectionModel::SelectionFlags command) override
    {
        // A move the model's own change makes (the current row or column removed)
        // asks nobody: the host must not run while the model is half changed.
        if (!m_window || m_window->changing()) {
            QItemSelectionModel::setCurrentIndex(index, command);
            return;
        }
        QPersistentModelIndex target(index);
        if (index != currentIndex()) {
            m_window->aboutToMove(currentIndex(), index);
            if (!m_window->allowCellMove(currentIndex(), index))
                return;
            // The host's handlers may have removed the cell the move was going to.
            if (index.isValid() && !target.isValid())
                return;
        }
        QItemSelectionModel::setCurrentIndex(target, command);
        // The editor left behind commits as the cell changes: that is no new edit.
        m_window->cellMoved();
    }

    // The list's selection is the window's record of runs: every command of the view
    // (a click, a key, a drag) goes there, and this model holds only what the window
    // mirrors into it, the selected rows about the rows shown, so that no command
    // costs by the whole selection.
    void select(const QModelIndex& index, QItemSelectionModel::SelectionFlags command) override
    {
        select(QItemSelection(index, index), command);
    }
    void select(const QItemSelection& selection, QItemSelectionModel::SelectionFlags command) override
    {
        // What Qt does to its copy while the window changes its rows or columns (the
        // cells of a removed column deselected) is no command: the copy is taken again
        // once the change is done.
        if (m_window && m_window->kind() == ListWindow::Kind::List && !m_mirroring && !m_window->changing()) {
            m_window->applySelection(selection, command);
            return;
        }
        QItemSelectionModel::select(selection, command);
    }
    // Qt clears its model's selection as the model is reset: that is its copy only.
    void clear() override
    {
        m_mirroring = true;
        QItemSelectionModel::clear();
        m_mirroring = false;
    }
    void reset() override
    {
        m_mirroring = true;
        QItemSelectionModel::reset();
        m_mirroring = false;
    }
    void mirror(const QItemSelection& shown)
    {
        m_mirroring = true;
        QItemSelectionModel::select(shown, QItemSelectionModel::ClearAndSelect);
        m_mirroring = false;
    }

private:
    ListWindow* m_window;
    bool m_mirroring = false;
};

// A view that commits an open editor on request, so that the cell's value is in
// the model before the owner validates the move away from it.
class CommittingView : public QTableView
{
public:
    using QTableView::QTableView;
    // Told of a press in the rows once the view has moved the current row to it.
    std::function<void(const QMouseEvent&)> pressed;

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        QTableView::mousePressEvent(event);
        if (pressed)
            pressed(*event);
    }

    // Rows drawn straight; a drag over the view keeps the view's own painting, which
    // shows where a drop would land.
    void paintEvent(QPaintEvent* event) override
    {
        if (state() == QAbstractItemView::DraggingState)
            QTableView::paintEvent(event);
        else
            m_painter.paint(*this, *static_cast<const ListWindowModel*>(model()), event->rect());
    }

private:
    CellPainter m_painter;

public:
    bool isEditing() const { return state() == QAbstractItemView::EditingState; }
    void commitOpenEditor()
    {
        if (isEditing())
            if (QWidget* editor = indexWidget(currentIndex()))
                commitData(editor);
    }
    void closeOpenEditor()
    {
        if (isEditing())
            if (QWidget* editor = indexWidget(currentIndex()))
                closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
};

// Selected rows drawn with the row's, cell's or column's highlighted colours.
class HighlightDelegate : public QStyledItemDelegate
{
public:
    HighlightDelegate(ListWindow& window, QObject* parent) : QStyledItemDelegate(parent), m_window(window) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const QVariant back = index.data(ListWindowModel::HighlightBackRole);
        const QVariant fore = index.data(ListWindowModel::HighlightForeRole);
        if (back.isValid())
            option->palette.setColor(QPalette::Highlight, back.value<QColor>());
        if (fore.isValid())
            option->palette.setColor(QPalette::HighlightedText, fore.value<QColor>());
    }

public:
    // The grid's in-place editor of a cell, by the editor class of its column.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex& index) const override
    {
        const auto* model = static_cast<const ListWindowModel*>(index.model());
        const ColumnDefinition& def = model->column(index.column()).definition;
        const QByteArray editor = editorClassOf(def);
        if (editor == "#VL32DATEEDIT") {
            auto* date = new DateEditorWindow(parent);
            date->applyStyle(def.editorStyle);
            return date;
        }
        if (editor == "ComboBox") {
            // The column's own combo box, with the entries its column was given.
            if (ComboBoxWindow* combo = m_window.comboBoxOf(def.columnId)) {
                combo->setParent(parent);
                return combo;
            }
            auto* combo = new QComboBox(parent);
            combo->setEditable(true);
            return combo;
        }
        auto* line = new LineEditorWindow(editor, parent);
        line->setMaxLength(std::max(1, int(def.bufferSize) - 1));
        line->applyStyle(def.editorStyle);
        line->onButton = [this] { m_window.popupButtonPressed(); };
        line->onEdited = [this, index] { return m_window.editorChanged(index); };
        return line;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        const QString text = index.data(Qt::EditRole).toString();
        if (auto* date = qobject_cast<QDateEdit*>(editor)) {
            const auto parsed = basic::parseDate(text);
            date->setDate(parsed ? basic::toQDate(*parsed) : basic::toQDate(basic::Today()));
        } else if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            // The entry of that text is the selected one (none when it has none).
            combo->setCurrentIndex(combo->findText(text));
            if (combo->isEditable())
                combo->setCurrentText(text);
        } else {
            static_cast<QLineEdit*>(editor)->setText(text);
        }
    }
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override
    {
        QStyledItemDelegate::updateEditorGeometry(editor, option, index);
        // A date editor is never narrower than its date and its arrow.
        if (qobject_cast<QDateEdit*>(editor))
            editor->resize(std::max(editor->width(), editor->sizeHint().width()), editor->height());
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        QString text;
        if (auto* date = qobject_cast<QDateEdit*>(editor))
            text = basic::formatDate(basic::fromQDate(date->date()));
        else if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            // A list the user picked nothing from leaves the cell as it was.
            if (!combo->isEditable() && combo->currentIndex() < 0)
                return;
            text = combo->currentText();
        } else if (static_cast<QLineEdit*>(editor)->isReadOnly())
            return; // a locked column's cell keeps its value
        else
            text = static_cast<QLineEdit*>(editor)->text();
        model->setData(index, text, Qt::EditRole);
    }
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override
    {
        // A column's combo box outlives the edit: it is hidden, not destroyed.
        if (auto* combo = dynamic_cast<ComboBoxWindow*>(editor)) {
            combo->hide();
            return;
        }
        QStyledItemDelegate::destroyEditor(editor, index);
    }

private:
    ListWindow& m_window;
};

} // namespace

ListWindow::ListWindow(Kind kind, WindowOwner* owner, QWidget* parent)
    : QWidget(parent), m_kind(kind), m_owner(owner)
{
    m_model = new ListWindowModel(kind == Kind::Grid, this);
    m_view = new CommittingView(this);
    m_view->setModel(m_model);
    {
        QItemSelectionModel* old = m_view->selectionModel();
        m_view->setSelectionModel(new ValidatingSelection(m_model, *this));
        delete old;
    }
    m_view->setItemDelegate(new HighlightDelegate(*this, m_view));
    m_view->verticalHeader()->hide();
    fitRowsToFont();
    m_view->horizontalHeader()->setHighlightSections(false);
    m_view->setShowGrid(kind == Kind::Grid);
    m_view->setWordWrap(false);
    if (kind == Kind::List) {
        m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
        m_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
        m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    } else {
        m_view->setSelectionBehavior(QAbstractItemView::SelectItems);
        m_view->setSelectionMode(QAbstractItemView::SingleSelection);
        m_view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                QAbstractItemView::AnyKeyPressed);
    }
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_view);
    // With more rows than the view's slice holds, this bar scrolls through all of them.
    m_rowBar = new QScrollBar(Qt::Vertical, this);
    m_rowBar->hide();
    layout->addWidget(m_rowBar);
    connect(m_rowBar, &QScrollBar::valueChanged, this, [this](int top) { rowBarMoved(top); });
    QScrollBar* own = m_view->verticalScrollBar();
    connect(own, &QScrollBar::valueChanged, this, [this](int) { viewScrolled(); });
    connect(own, &QScrollBar::rangeChanged, this, [this](int, int) {
        updateRowBar();
        syncMirror();
    });

    m_model->setLoader([this](int row) { loadPage(row); });
    m_model->setDirtyHandler([this](const QModelIndex& cell, const QString& before) {
        m_dirty = 1;
        // The value the cell had when its editing began, for a refusal as the focus leaves.
        if (!m_cellEdited || m_editedCell != QPersistentModelIndex(cell)) {
            m_editedCell = cell;
            m_valueBefore = before;
        }
        m_cellEdited = true;
        if (m_kind != Kind::Grid)
            return;
        if (std::exchange(m_rowAdded, false))
            notify(notify::NewRow);
    });
    m_model->setNewRowHandler([this] { m_rowAdded = true; });
    if (kind == Kind::Grid)
        m_focusWatch = connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
            if (old && isAncestorOf(old) && !(now && isAncestorOf(now)))
                focusLeft();
        });

    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        if (m_quiet > 0)
            return;
        m_parkedRow = -1;
        notify(notify::SelChange);
        keepCurrentInSlice();
        syncMirror();
    });
    if (kind == Kind::Grid)
        connect(m_view->selectionModel(), &QItemSelectionModel::currentColumnChanged, this, [this] {
            if (m_quiet == 0)
                notify(notify::ColumnSelChange);
        });
    connect(m_view, &QAbstractItemView::doubleClicked, this, [this] { notify(notify::DblClk); });
    connect(m_view->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        m_clickedColumn = windowOrder(section);
        m_clickedButton = 1;
        notify(notify::CaptionLeftClick);
    });
    // A click in the rows is reported with the row (and cell) it made current.
    static_cast<CommittingView*>(m_view)->pressed = [this](const QMouseEvent& mouse) {
        if (!(mouse.button() == Qt::LeftButton && m_dragEnabled))
            notify(mouse.button() == Qt::RightButton ? notify::RightClick : notify::LeftClick);
        // A drill-down column's button: the right end of its cells.
        const QPoint at = mouse.position().toPoint();
        const QModelIndex pressed = m_view->indexAt(at);
        if (mouse.button() == Qt::LeftButton && pressed.isValid() &&
            (m_model->column(pressed.column()).definition.flags & ColumnFlag::DrillDown) &&
            drillDownButton(*m_view, m_view->visualRect(pressed)).contains(at))
            notify(notify::DrillDown);
    };
    m_view->viewport()->installEventFilter(this);
    m_view->horizontalHeader()->viewport()->installEventFilter(this);
    m_view->installEventFilter(this);
}

void ListWindow::fitRowsToFont()
{
    m_view->verticalHeader()->setDefaultSectionSize(m_view->fontMetrics().height() + 6);
}

// The focus moves off the window's children while QWidget takes them down: by then
// this is no ListWindow to tell.
ListWindow::~ListWindow()
{
    disconnect(m_focusWatch);
    // The view and its parts are destroyed after this window has stopped being one:
    // nothing they send or filter may reach it then.
    for (QObject* watched : {static_cast<QObject*>(m_view), static_cast<QObject*>(m_view->viewport()),
                             static_cast<QObject*>(m_view->horizontalHeader()->viewport())})
        watched->removeEventFilter(this);
    for (QObject* sender : {static_cast<QObject*>(m_view), static_cast<QObject*>(m_view->verticalScrollBar()),
                            static_cast<QObject*>(m_view->horizontalHeader()),
                            static_cast<QObject*>(m_rowBar), static_cast<QObject*>(m_view->selectionModel())})
        QObject::disconnect(sender, nullptr, this, nullptr);
    static_cast<ValidatingSelection*>(m_view->selectionModel())->detach();
}

std::unique_ptr<ListWindow> ListWindow::create(const QString& className, WindowOwner* owner, QWidget* parent)
{
    if (className.compare(QLatin1String(ListViewClass), Qt::CaseInsensitive) == 0)
        return std::make_unique<ListWindow>(Kind::List, owner, parent);
    if (className.compare(QLatin1String(GridViewClass), Qt::CaseInsensitive) == 0)
        return std::make_unique<ListWindow>(Kind::Grid, owner, parent);
    return nullptr;
}

QString ListWindow::className() const
{
    return QLatin1String(m_kind == Kind::List ? ListViewClass : GridViewClass);
}

QSize ListWindow::sizeHint() const
{
    QSize hint = QWidget::sizeHint();
    if (m_visibleRows > 0)
        hint.setHeight(m_view->horizontalHeader()->sizeHint().height() +
                       m_visibleRows * m_view->verticalHeader()->defaultSectionSize() +
                       2 * m_view->frameWidth());
    return hint;
}

void ListWindow::setWindowStyle(uint32_t style)
{
    m_style = style;
    const bool grid = m_kind == Kind::Grid;
    m_view->horizontalHeader()->setVisible(!(style & (grid ? 0x20u : 0x100u)));
    if (grid) {
        m_view->setShowGrid(style & 0x100u);
        const Changing changing(*this);
        m_model->setBlankRow(style & 0x2000u);
        return;
    }
    // The list's selection: 0x410 extended (Shift and Ctrl), 0x10 each click toggles
    // its row, neither one row at a time.
    const auto mode = (style & 0x410u) == 0x410u ? QAbstractItemView::ExtendedSelection
                      : (style & 0x10u)          ? QAbstractItemView::MultiSelection
                                                 : QAbstractItemView::SingleSelection;
    if (m_view->selectionMode() != mode) {
        m_view->setSelectionMode(mode);
        if (mode == QAbstractItemView::SingleSelection && m_selected.count() > 1) {
            // Only the current row stays selected, in the slice and beyond it.
            const int keep = currentRow();
            m_pending.clear();
            std::vector<std::pair<int, int>> rows;
            const auto told = [&](int from, int to) { rows.emplace_back(from, to); };
            if (keep >= 0)
                m_selected.add(keep, keep, told);
            m_selected.remove(0, keep - 1, told);
            m_selected.remove(keep + 1, std::max(keep + 1, m_model->rows() - 1), told);
            syncMirror();
            tellStateChanges(rows);
        }
    }
}

bool ListWindow::allowCellMove(const QModelIndex& from, const QModelIndex& to)
{
    if (m_kind != Kind::Grid || m_validating)
        return true;
    static_cast<CommittingView*>(m_view)->commitOpenEditor();
    if (!m_cellEdited || !from.isValid())
        return true;
    const bool refused = !askOwner(notify::ValidateCell, to);
    if (!refused)
        m_cellEdited = false;
    return !refused;
}

void ListWindow::aboutToMove(const QModelIndex& from, const QModelIndex& to)
{
    if (m_validating)
        return;
    if (from.row() != to.row()) {
        // A current row the slice left behind loses the focus as well.
        if (from.isValid() || m_parkedRow >= 0)
            notify(notify::PreItemLostFocus);
        notify(notify::PreSelChange);
    } else if (m_kind == Kind::Grid && from.column() != to.column()) {
        notify(notify::PreColumnSelChange);
    }
}

bool ListWindow::editorChanged(const QModelIndex& cell)
{
    return m_validating || askOwner(notify::ValidateOnChange, cell);
}

bool ListWindow::askOwner(uint16_t code, const QModelIndex& next)
{
    m_validating = true;
    m_moveRefused = false;
    m_nextRow = m_model->windowRow(next);
    m_nextColumn = next.isValid() ? windowOrder(next.column()) : -1;
    notify(code);
    m_validating = false;
    m_nextRow = m_nextColumn = -1;
    return !std::exchange(m_moveRefused, false);
}

void ListWindow::popupButtonPressed()
{
    m_notifySubCode = 3;
    notify(notify::EditorButton);
    m_notifySubCode = 0;
}

void ListWindow::focusLeft()
{
    static_cast<CommittingView*>(m_view)->commitOpenEditor();
    if (!(m_style & 0x800u) || !m_cellEdited || m_validating || !m_editedCell.isValid())
        return;
    // Validated as a move would be, to the same cell; a refused value does not stay.
    const uint16_t columnId = m_model->column(m_editedCell.column()).definition.columnId;
    const bool refused = !askOwner(notify::ValidateCell, m_editedCell);
    m_cellEdited = false;
    // The host's handler may have removed or moved the cell's row or column: the
    // value goes back only into the cell it came from, where it still is.
    if (!refused || !m_editedCell.isValid())
        return;
    const int row = m_model->windowRow(m_editedCell);
    const int column = m_editedCell.column();
    if (!m_model->validRow(row) || column >= m_model->columns() ||
        m_model->column(column).definition.columnId != columnId ||
        size_t(column) >= m_model->row(row).cells.size())
        return;
    m_model->row(row).cells[size_t(column)].text = m_valueBefore;
    m_model->rowChanged(row);
}

void ListWindow::cellMoved()
{
    if (!m_validating)
        m_cellEdited = false;
}

QString editorWindowText(LParam editor)
{
    QWidget* widget = editorWidget(editor);
    if (auto* line = qobject_cast<QLineEdit*>(widget))
        return line->text();
    if (auto* combo = qobject_cast<QComboBox*>(widget))
        return combo->currentText();
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(widget))
        return spin->text();
    return {};
}

void ListWindow::notify(uint16_t code)
{
    if (!m_owner)
        return;
    if (m_changing > 0) {
        // Told once the model is whole again; a column rebuild tells nothing.
        if (m_rebuildDepth == 0)
            m_deferred.push_back({code, m_stateChangeRow});
        return;
    }
    m_owner->windowCommand(*this, code);
}

ListWindow::Changing::Changing(ListWindow& window) : m_window(window)
{
    ++m_window.m_changing;
}

ListWindow::Changing::~Changing()
{
    if (--m_window.m_changing > 0)
        return;
    // Rows or columns changed: the rows a drag changed are no longer where they were,
    // and Qt's copy of the selection about the rows shown is taken again.
    m_window.m_pending.clear();
    m_window.syncMirror(true);
    // What the change made Qt report (the current cell moved off a removed row,
    // selected rows removed), in its order, with the model whole.
    const std::vector<Deferred> deferred = std::exchange(m_window.m_deferred, {});
    for (const Deferred& d : deferred) {
        // A row that an earlier handler took away is told no more.
        if (d.code == notify::StateChange && !m_window.m_model->validRow(d.stateChangeRow))
            continue;
        const int32_t stateRow = std::exchange(m_window.m_stateChangeRow, d.stateChangeRow);
        m_window.notify(d.code);
        m_window.m_stateChangeRow = stateRow;
    }
}

bool ListWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_view && event->type() == QEvent::KeyPress && m_sliced) {
        // Ctrl+Home and Ctrl+End reach the first and last of all the rows, not of the
        // slice, and selecting all selects all of them.
        const auto* key = static_cast<QKeyEvent*>(event);
        const int k = key->key();
        if ((key->modifiers() & Qt::ControlModifier) && (k == Qt::Key_Home || k == Qt::Key_End) &&
            m_model->rows() > 0) {
            const int row = k == Qt::Key_Home ? 0 : m_model->rows() - 1;
            setCurrentCell(-2, row);
            if (m_kind == Kind::List && m_view->selectionMode() == QAbstractItemView::SingleSelection)
                selectRow(row, true);
            return true;
        }
        // A key that moves from the current row moves from where it is, though the
        // slice has scrolled away from it.
        const bool moves = k == Qt::Key_Up || k == Qt::Key_Down || k == Qt::Key_PageUp ||
                           k == Qt::Key_PageDown || k == Qt::Key_Home || k == Qt::Key_End ||
                           k == Qt::Key_Left || k == Qt::Key_Right;
        if (moves && m_parkedRow >= 0 && !m_view->currentIndex().isValid())
            moveSliceTo(m_parkedRow - m_model->sliceLimit() / 2);
        if (key->matches(QKeySequence::SelectAll) && m_kind == Kind::List &&
            m_view->selectionMode() != QAbstractItemView::SingleSelection) {
            selectAllRows();
            return true;
        }
    }
    if (event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (watched == m_view->viewport() && mouse->button() == Qt::LeftButton && m_dragEnabled) {
            // A drag may start from this click: the pressed row is the current one first.
            const QModelIndex pressed = m_view->indexAt(mouse->position().toPoint());
            if (pressed.isValid())
                m_view->setCurrentIndex(pressed);
            notify(notify::LeftClick);
        } else if (watched == m_view->horizontalHeader()->viewport() && mouse->button() == Qt::RightButton) {
            const int section = m_view->horizontalHeader()->logicalIndexAt(mouse->position().toPoint());
            m_clickedColumn = section < 0 ? -1 : windowOrder(section);
            m_clickedButton = 2;
            notify(notify::CaptionRightClick);
        }
    } else if (watched == m_view->viewport() && event->type() == QEvent::Resize) {
        syncMirror();
    } else if (watched == m_view && event->type() == QEvent::FocusIn) {
        notify(notify::GotFocus);
    } else if (watched == m_view && event->type() == QEvent::FocusOut) {
        notify(notify::LostFocus);
    } else if (watched == m_view && event->type() == QEvent::KeyPress && m_kind == Kind::Grid) {
        // Tab past the grid's last cell, or Shift+Tab before its first, leaves the grid.
        const auto* key = static_cast<QKeyEvent*>(event);
        const QModelIndex current = m_view->currentIndex();
        const int lastColumn = m_model->columns() - 1;
        if (key->key() == Qt::Key_Tab && m_model->windowRow(current) == m_model->rows() - 1 &&
            windowOrder(current.column()) == lastColumn) {
            notify(notify::NextControl);
            return true;
        }
        if (key->key() == Qt::Key_Backtab && m_model->windowRow(current) <= 0 &&
            windowOrder(current.column()) <= 0) {
            notify(notify::PreviousControl);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

int ListWindow::logical(int32_t windowColumn) const
{
    if (windowColumn < 0 || windowColumn >= m_model->columns())
        return -1;
    return m_view->horizontalHeader()->logicalIndex(windowColumn);
}

int32_t ListWindow::windowOrder(int logicalColumn) const
{
    if (logicalColumn < 0 || logicalColumn >= m_model->columns())
        return -1;
    return m_view->horizontalHeader()->visualIndex(logicalColumn);
}

int ListWindow::currentRow() const
{
    const QModelIndex current = m_view->currentIndex();
    return current.isValid() ? m_model->windowRow(current) : m_parkedRow;
}

int32_t ListWindow::currentWindowColumn() const
{
    const QModelIndex current = m_view->currentIndex();
    if (current.isValid())
        return windowOrder(current.column());
    return m_parkedRow >= 0 ? windowOrder(m_parkedColumn) : -1;
}

namespace {

// Flips first..last in `runs`: the rows selected there are not any more, the others are.
// Calls changed(from, to) for each run of rows flipped either way.
template <class F> void flipRows(SelectedRows& runs, int first, int last, F&& changed)
{
    std::vector<std::pair<int, int>> were;
    runs.remove(first, last, [&](int from, int to) { were.emplace_back(from, to); });
    int64_t next = first;
    for (const auto& [from, to] : were) {
        if (next < from)
            runs.add(int(next), from - 1, changed);
        next = int64_t(to) + 1;
    }
    if (next <= last)
        runs.add(int(next), last, changed);
    for (const auto& [from, to] : were)
        changed(from, to);
}

} // namespace

// A selection command of the view, as Qt's selection model would carry it out, on
// the window's record: Clear empties the selection; Select, Deselect and Toggle change
// the rows of the command's ranges; with Current the rows the previous command
// changed are put back first (a drag or a Shift+key that grows or shrinks its range).
// Each row whose state changed, all told, is told once, the rows now selected first.
void ListWindow::applySelection(const QItemSelection& selection, QItemSelectionModel::SelectionFlags command)
{
    if (command == QItemSelectionModel::NoUpdate || m_model->columns() == 0)
        return;
    SelectedRows changed; // the rows whose state changed, flipped back where a row changed twice
    const auto record = [&](int from, int to) { flipRows(changed, from, to, [](int, int) {}); };
    const SelectedRows previous = std::exchange(m_pending, {});
    if (command & QItemSelectionModel::Current)
        previous.forEachRun([&](int from, int to) { flipRows(m_selected, from, to, record); });
    if (command & QItemSelectionModel::Clear)
        m_selected.remove(0, std::numeric_limits<int>::max(), record);
    const int offset = m_model->sliceStart();
    const auto pending = [&](int from, int to) {
        record(from, to);
        flipRows(m_pending, from, to, [](int, int) {});
    };
    for (const QItemSelectionRange& range : selection) {
        if (!range.isValid())
            continue;
        const int first = offset + range.top(), last = offset + range.bottom();
        if (command & QItemSelectionModel::Toggle)
            flipRows(m_selected, first, last, pending);
        else if (command & QItemSelectionModel::Select)
            m_selected.add(first, last, pending);
        else if (command & QItemSelectionModel::Deselect)
            m_selected.remove(first, last, pending);
    }
    std::vector<std::pair<int, int>> nowSelected, nowDeselected;
    changed.forEachRun([&](int from, int to) {
        int64_t next = from;
        m_selected.forEachRunIn(from, to, [&](int a, int b) {
            if (next < a)
                nowDeselected.emplace_back(int(next), a - 1);
            nowSelected.emplace_back(a, b);
            next = int64_t(b) + 1;
        });
        if (next <= to)
            nowDeselected.emplace_back(int(next), to);
    });
    nowSelected.insert(nowSelected.end(), nowDeselected.begin(), nowDeselected.end());
    syncMirror();
    tellStateChanges(nowSelected);
}

// Qt's selection model holds the selected rows about those the view shows (and the
// current row), taken from the window's record whenever it changes, the view scrolls
// or the current row moves: what the view paints and asks about a clicked row.
void ListWindow::syncMirror(bool force)
{
    if (m_kind != Kind::List)
        return;
    std::vector<std::pair<int, int>> shown;
    const int columns = m_model->columns();
    if (columns > 0 && m_model->sliceRows() > 0) {
        // The rows shown, from the scroll bar and the rows' heights rather than the
        // header's positions, which Qt works out again, row by row, after every row
        // inserted or removed; the margin covers rows of other heights.
        const QHeaderView* rowsHeader = m_view->verticalHeader();
        const int rowHeight =
            std::max(1, std::min(rowsHeader->defaultSectionSize(), rowsHeader->minimumSectionSize()));
        const int value = m_view->verticalScrollBar()->value();
        const int top =
            m_view->verticalScrollMode() == QAbstractItemView::ScrollPerItem ? value : value / rowHeight;
        const int bottom = top + m_view->viewport()->height() / rowHeight + 1;
        const int first = m_model->sliceStart() + std::max(0, top - MirrorMargin);
        const int last = m_model->sliceStart() + std::min(m_model->sliceRows() - 1, bottom + MirrorMargin);
        m_selected.forEachRunIn(first, last, [&](int a, int b) { shown.emplace_back(a, b); });
        const int current = m_model->windowRow(m_view->currentIndex());
        if (current >= 0 && (current < first || current > last) && m_selected.contains(current))
            shown.emplace_back(current, current);
    }
    if (!force && !m_mirrorStale && shown == m_mirrored && columns == m_mirroredColumns)
        return;
    m_mirrored = shown;
    m_mirroredColumns = columns;
    m_mirrorStale = false;
    QItemSelection selection;
    for (const auto& [from, to] : shown)
        selection.append(
            QItemSelectionRange(m_model->cellIndex(from, 0), m_model->cellIndex(to, columns - 1)));
    ++m_quiet;
    static_cast<ValidatingSelection*>(m_view->selectionModel())->mirror(selection);
    --m_quiet;
}

void ListWindow::tellStateChanges(const std::vector<std::pair<int, int>>& rows)
{
    if (rows.empty())
        return;
    const auto filled = [](const ListWindowModel::Row& row) { return row.loaded; };
    for (const auto& [first, last] : rows)
        for (int64_t from = first; from <= last;) {
            const int row = m_model->findMade(int(from), filled);
            if (row < 0 || row > last)
                break;
            m_stateChangeRow = int32_t(row);
            notify(notify::StateChange);
            from = int64_t(row) + 1;
        }
    m_stateChangeRow = -1;
    notify(notify::PostStateChange);
}

// SelectedItems.Clear's walk in one message: from the first selected row on, a row the
// host filled is deselected as SelectRow deselects it (its StateChange, then its
// PostStateChange), and the selected rows never filled up to the next filled one in
// one change, told by its PostStateChange; the next row is found before each change,
// as the walk finds it.
void ListWindow::clearSelection()
{
    const auto filled = [](const ListWindowModel::Row& row) { return row.loaded; };
    for (int row = m_selected.first(); row >= 0;) {
        if (m_model->isLoaded(row)) {
            const int following = m_selected.next(row);
            selectRow(row, false);
            row = following;
            continue;
        }
        const int nextFilled = m_model->findMade(row, filled);
        const int to = nextFilled < 0 ? m_selected.last() : nextFilled - 1;
        const int following = m_selected.next(to);
        deselectRows(row, to);
        row = following;
    }
}

// first..last deselected as one change.
void ListWindow::deselectRows(int first, int last)
{
    if (first > last)
        return;
    m_pending.clear();
    std::vector<std::pair<int, int>> rows;
    m_selected.remove(first, last, [&](int from, int to) { rows.emplace_back(from, to); });
    syncMirror();
    tellStateChanges(rows);
}

void ListWindow::selectRow(int row, bool select)
{
    if (!m_model->validRow(row) || m_model->columns() == 0)
        return;
    m_pending.clear();
    std::vector<std::pair<int, int>> rows;
    if (select)
        m_selected.add(row, row, [&](int from, int to) { rows.emplace_back(from, to); });
    else
        m_selected.remove(row, row, [&](int from, int to) { rows.emplace_back(from, to); });
    syncMirror();
    tellStateChanges(rows);
}

// Every row selected, those outside the slice as well, each told once.
void ListWindow::selectAllRows()
{
    if (m_model->rows() == 0 || m_model->columns() == 0)
        return;
    m_pending.clear();
    std::vector<std::pair<int, int>> rows;
    m_selected.add(0, m_model->rows() - 1, [&](int from, int to) { rows.emplace_back(from, to); });
    syncMirror();
    tellStateChanges(rows);
}

// The cursor holds row + 1 of the position reached, 0 for none.
int32_t ListWindow::walkSelection(Op op, int32_t* cursor) const
{
    if (!cursor)
        return -1;
    const int at = *cursor - 1;
    int found = -1;
    switch (op) {
    case Op::FirstSelected:
        found = m_selected.first();
        break;
    case Op::LastSelected:
        found = m_selected.last();
        break;
    case Op::NextSelected:
        found = m_selected.next(at);
        break;
    case Op::PreviousSelected:
        found = at < 0 ? m_selected.last() : m_selected.previous(at);
        break;
    default: // CurrentSelected
        return at >= 0 && m_selected.contains(at) ? at : -1;
    }
    if (found >= 0)
        *cursor = found + 1;
    return found;
}

void ListWindow::setCurrentCell(int32_t windowColumn, int32_t row)
{
    if (row < 0 || !m_model->validRow(row)) {
        m_parkedRow = -1;
        m_view->selectionModel()->setCurrentIndex({}, QItemSelectionModel::NoUpdate);
        return;
    }
    int column = windowColumn == -2 ? (m_view->currentIndex().isValid() ? m_view->currentIndex().column()
                                       : m_parkedRow >= 0               ? m_parkedColumn
                                                                        : -1)
                                    : logical(windowColumn);
    if (column < 0)
        column = m_model->columns() > 0 ? logical(0) : 0;
    // A row beyond the view's slice: the slice moves to hold it.
    if (!m_model->inSlice(row))
        moveSliceTo(row - m_model->sliceLimit() / 2);
    const QModelIndex index = m_model->cellIndex(row, column);
    m_view->selectionModel()->setCurrentIndex(
        index, m_kind == Kind::Grid ? QItemSelectionModel::ClearAndSelect : QItemSelectionModel::NoUpdate);
    if (const QModelIndex now = m_view->currentIndex(); now.isValid())
        m_view->scrollTo(now);
}

// The slice of rows the view holds moves to start at `start` (kept within the rows);
// the current cell and the selection stay on their rows, and nothing is told.
void ListWindow::moveSliceTo(int start)
{
    start = std::clamp(start, 0, std::max(0, m_model->rows() - m_model->sliceRows()));
    if (start == m_model->sliceStart())
        return;
    const Changing changing(*this);
    ++m_quiet;
    static_cast<CommittingView*>(m_view)->commitOpenEditor();
    const QModelIndex current = m_view->currentIndex();
    if (current.isValid()) {
        m_parkedRow = m_model->windowRow(current);
        m_parkedColumn = current.column();
    }
    // Qt's selection would keep an index for each selected cell while the rows move:
    // the slice takes it again from the window's own record.
    static_cast<ValidatingSelection*>(m_view->selectionModel())->mirror({});
    m_pending.clear();
    m_model->moveSlice(start);
    restoreSliceState();
    --m_quiet;
    updateRowBar();
}

// The current cell and the selection of the rows the slice now holds, from the
// window's own record of them.
void ListWindow::restoreSliceState()
{
    QItemSelectionModel* selection = m_view->selectionModel();
    if (m_parkedRow >= 0 && m_model->inSlice(m_parkedRow)) {
        const QModelIndex cell = m_model->cellIndex(m_parkedRow, m_parkedColumn);
        selection->setCurrentIndex(cell, m_kind == Kind::Grid ? QItemSelectionModel::ClearAndSelect
                                                              : QItemSelectionModel::NoUpdate);
        m_parkedRow = -1;
    } else if (m_view->currentIndex().isValid()) {
        m_parkedRow = -1;
    }
    syncMirror(true);
}

// Keys and clicks move the current cell within the slice; near its ends the slice
// moves on, once Qt has finished with the move.
void ListWindow::keepCurrentInSlice()
{
    if (!m_sliced)
        return;
    const QModelIndex current = m_view->currentIndex();
    if (!current.isValid())
        return;
    const int margin = std::min(SliceMargin, m_model->sliceRows() / 4);
    const int row = m_model->windowRow(current);
    const bool nearTop = current.row() < margin && m_model->sliceStart() > 0;
    const bool nearEnd = current.row() >= m_model->sliceRows() - margin &&
                         m_model->sliceStart() + m_model->sliceRows() < m_model->rows();
    if (nearTop || nearEnd)
        QTimer::singleShot(0, this, [this, row] {
            if (currentRow() == row)
                moveSliceTo(row - m_model->sliceLimit() / 2);
        });
}

// The view's own scrolling, kept in the row bar; near the slice's ends the slice
// moves on.
void ListWindow::viewScrolled()
{
    syncMirror();
    if (m_syncingBars || !m_sliced)
        return;
    const QScrollBar* own = m_view->verticalScrollBar();
    const int top = m_model->sliceStart() + own->value();
    {
        const QSignalBlocker blocker(m_rowBar);
        m_rowBar->setValue(top);
    }
    const int margin = std::min(SliceMargin, m_model->sliceRows() / 4);
    if ((own->value() < margin && m_model->sliceStart() > 0) ||
        (own->value() > own->maximum() - margin &&
         m_model->sliceStart() + m_model->sliceRows() < m_model->rows()))
        QTimer::singleShot(0, this, [this, top] { rowBarMoved(top); });
}

// The row bar moved to show `top` first: within the slice the view scrolls, beyond it
// the slice moves first.
void ListWindow::rowBarMoved(int top)
{
    if (m_syncingBars || !m_sliced)
        return;
    QScrollBar* own = m_view->verticalScrollBar();
    const int margin = std::min(SliceMargin, m_model->sliceRows() / 4);
    const int within = top - m_model->sliceStart();
    const bool holds = within >= 0 && within <= own->maximum() &&
                       (within >= margin || m_model->sliceStart() == 0) &&
                       (within <= own->maximum() - margin ||
                        m_model->sliceStart() + m_model->sliceRows() == m_model->rows());
    if (!holds)
        moveSliceTo(top - (m_model->sliceLimit() - own->pageStep()) / 2);
    m_syncingBars = true;
    own->setValue(top - m_model->sliceStart());
    m_syncingBars = false;
    const QSignalBlocker blocker(m_rowBar);
    m_rowBar->setValue(m_model->sliceStart() + own->value());
}

// The row bar shows while the view holds only a slice of the rows; its range is all
// of them.
void ListWindow::updateRowBar()
{
    const bool sliced = m_model->rows() > m_model->sliceRows();
    QScrollBar* own = m_view->verticalScrollBar();
    if (sliced != m_sliced) {
        m_sliced = sliced;
        m_view->setVerticalScrollBarPolicy(sliced ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
        m_rowBar->setVisible(sliced);
    }
    if (!sliced)
        return;
    const QSignalBlocker blocker(m_rowBar);
    const int hidden = m_model->sliceRows() - own->maximum(); // the rows a page shows
    m_rowBar->setRange(0, std::max(0, m_model->rows() - hidden));
    m_rowBar->setPageStep(own->pageStep());
    m_rowBar->setSingleStep(1);
    m_rowBar->setValue(m_model->sliceStart() + own->value());
}

void ListWindow::setSliceLimit(int rows)
{
    const Changing changing(*this);
    ++m_quiet;
    m_parkedRow = -1;
    m_model->setSliceLimit(rows);
    restoreSliceState();
    --m_quiet;
    updateRowBar();
}

int ListWindow::sliceStart() const
{
    return m_model->sliceStart();
}

int ListWindow::charWidth() const
{
    return std::max(1, m_view->fontMetrics().averageCharWidth());
}

void ListWindow::applyColumnLayout(int logicalColumn)
{
    const ColumnDefinition& def = m_model->column(logicalColumn).definition;
    const int chars = def.width > 0 ? def.width : 16;
    m_view->horizontalHeader()->resizeSection(logicalColumn, chars * charWidth() + 8);
    m_model->columnChanged(logicalColumn);
}

void ListWindow::loadPage(int row)
{
    // Every row asked for counts as loaded, filled or not, so that drawing never asks twice.
    int last = row;
    while (last + 1 < m_model->rows() && last - row + 1 < PageSize && !m_model->isLoaded(last + 1))
        ++last;
    m_model->markLoaded(row, last);
    if (!m_pagedProc || m_fillNext >= 0)
        return;
    m_fillNext = row;
    m_fillEnd = last;
    const PagedData rows{row, last};
    m_pagedProc(this, &rows, m_pagedUserData);
    m_fillNext = m_fillEnd = -1;
    QTimer::singleShot(0, this, [this, row, last] { m_model->rowsChanged(row, last); });
}

void ListWindow::fillRowFromPacked(int row, const void* packed)
{
    auto& cells = m_model->row(row).cells;
    const auto* bytes = static_cast<const char*>(packed);
    for (int c = 0; c < m_model->columns() && size_t(c) < cells.size(); ++c) {
        const ColumnDefinition& def = m_model->column(c).definition;
        const int32_t size = slotSize(def);
        cells[size_t(c)].text = textFromStorage(def, bytes, size);
        bytes += size;
    }
}

int ListWindow::insertRow(const RowInsert& insert)
{
    // Rows a paged callback appends land on the placeholders it was asked for.
    // The host's fill may have taken those places away: then its rows are appended.
    if (m_fillNext >= 0 && !m_model->validRow(m_fillNext))
        m_fillEnd = -1;
    if (m_fillNext >= 0 && m_fillNext <= m_fillEnd && insert.row == -1) {
        const int row = m_fillNext++;
        auto& target = m_model->row(row);
        target = m_model->makeRow();
        target.key = insert.key;
        if (insert.kind == 1) {
            target.image = insert.image;
            if (insert.data)
                m_model->setRowText(target, QString::fromLatin1(static_cast<const char*>(insert.data)));
        } else if (insert.data) {
            fillRowFromPacked(row, insert.data);
        }
        return row;
    }
    auto row = m_model->makeRow();
    row.key = insert.key;
    if (insert.kind == 1) {
        row.image = insert.image;
        if (insert.data)
            m_model->setRowText(row, QString::fromLatin1(static_cast<const char*>(insert.data)));
    }
    const int at = m_model->insertRowAt(insert.row, std::move(row));
    if (at < 0)
        return -1;
    if (!m_selected.empty() && at <= m_selected.last())
        m_selected.inserted(at);
    if (m_parkedRow >= at)
        ++m_parkedRow;
    if (insert.kind == 0 && insert.data)
        fillRowFromPacked(at, insert.data);
    updateRowBar();
    return at;
}

bool ListWindow::getColumnRect(int32_t windowColumn, Rect& rect) const
{
    const int column = logical(windowColumn);
    if (column < 0)
        return false;
    const QHeaderView* header = m_view->horizontalHeader();
    const QPoint origin = m_view->viewport()->mapTo(this, QPoint(0, 0));
    rect.left = origin.x() + header->sectionViewportPosition(column);
    rect.right = rect.left + header->sectionSize(column);
    rect.top = 0;
    rect.bottom = height();
    return !header->isSectionHidden(column) && rect.right > origin.x() &&
           rect.left < origin.x() + m_view->viewport()->width();
}

LParam ListWindow::sendMessage(Message message, WParam wParam, LParam lParam)
{
    const std::span<const std::pair<Message, Op>> table =
        m_kind == Kind::List ? std::span<const std::pair<Message, Op>>(listMessages)
                             : std::span<const std::pair<Message, Op>>(gridMessages);
    for (const auto& [number, op] : table)
        if (number == message)
            return handle(op, wParam, lParam);
    return 0; // not a message of this class
}

// Columns a rebuild deleted stay in the model, as places only (found by id they are
// gone), while nothing but the rebuild's own column messages comes in between: their
// places count in the positions a rebuild computes and inserts at.
bool ListWindow::keepsPendingColumns(Op op)
{
    switch (op) {
    case Op::ColumnRebuild:
    case Op::ColumnToWindow:
    case Op::ColumnFromWindow:
    case Op::FindColumnById:
    case Op::DeleteColumn:
    case Op::InsertColumn:
        return true;
    default:
        return false;
    }
}

void ListWindow::removePendingColumns()
{
    for (const uint16_t id : std::exchange(m_pendingDeletes, {})) {
        int column = -1;
        for (int c = 0; c < m_model->columns() && column < 0; ++c)
            if (m_model->column(c).definition.columnId == id)
                column = c;
        if (column < 0)
            continue;
        // Kept for the column's insertion with the same id: its cells, its settings
        // (to convert the cells to the new ones), where it was shown, the current row.
        Rebuilt& kept = m_rebuiltCells[id];
        kept.cells = m_model->columnCells(column);
        kept.definition = m_model->column(column).definition;
        kept.shownAt = windowOrder(column);
        const QModelIndex current = m_view->currentIndex();
        kept.currentRow = current.isValid() && current.column() == column ? m_model->windowRow(current) : -1;
        removeColumn(column);
    }
}

void ListWindow::removeColumn(int column)
{
    const Changing changing(*this);
    const uint16_t id = m_model->column(column).definition.columnId;
    m_model->removeColumnAt(column);
    dropComboBox(id);
}

// A column's combo box goes with it, once it is done with what it is doing: the
// host may change the column from the box's own notification.
void ListWindow::dropComboBox(uint16_t columnId)
{
    const auto it = m_comboBoxes.find(columnId);
    if (it == m_comboBoxes.end())
        return;
    if (ComboBoxWindow* combo = it->second.data()) {
        // An open edit in it ends with it.
        if (m_view->indexWidget(m_view->currentIndex()) == combo)
            static_cast<CommittingView*>(m_view)->closeOpenEditor();
        combo->retireLater();
    }
    m_comboBoxes.erase(it);
}

void ListWindow::makeComboBox(const ColumnDefinition& definition)
{
    if (m_kind != Kind::Grid || editorClassOf(definition) != "ComboBox")
        return;
    dropComboBox(definition.columnId);
    auto* combo = new ComboBoxWindow(this, m_view->viewport());
    combo->setWindowStyle(definition.editorStyle);
    m_comboBoxes[definition.columnId] = combo;
}

// A column deleted and inserted again in a rebuild is re-made where it stands: its
// new settings, its cells converted, a new combo box; the rows, the current cell and
// the columns' order do not move, so nothing is told.
int32_t ListWindow::remakeColumn(const ColumnDefinition& definition)
{
    int column = -1;
    for (int c = 0; c < m_model->columns() && column < 0; ++c)
        if (m_model->column(c).definition.columnId == definition.columnId)
            column = c;
    if (column < 0)
        return -1;
    dropComboBox(definition.columnId);
    m_model->replaceColumn(column, definition);
    makeComboBox(definition);
    if (definition.flags & ColumnFlag::AllowMove)
        m_view->horizontalHeader()->setSectionsMovable(true);
    applyColumnLayout(column);
    return windowOrder(column);
}

LParam ListWindow::handle(Op op, WParam wParam, LParam lParam)
{
    if (!m_pendingDeletes.empty() && !keepsPendingColumns(op))
        removePendingColumns();
    QHeaderView* header = m_view->horizontalHeader();
    const int16_t wColumn = int16_t(wParam & 0xFFFF);
    switch (op) {
    case Op::InsertRow: {
        const Changing changing(*this);
        return lParam ? insertRow(*fromLParam<RowInsert>(lParam)) : -1;
    }
    case Op::SetPagedProc: {
        const Changing changing(*this);
        m_pagedProc = reinterpret_cast<PagedProc>(lParam);
        if (m_pagedProc) {
            m_selected.clear();
            m_parkedRow = -1;
            m_model->setPlaceholderRows(std::max(0, m_virtualRows));
            updateRowBar();
        }
        return 1;
    }
    case Op::SetPagedUserData:
        m_pagedUserData = lParam;
        return 0;
    case Op::AddImage: {
        const auto* pair = fromLParam<ImagePair>(lParam);
        if (pair && pair->large)
            m_model->addImage(QPixmap::fromImage(*static_cast<const QImage*>(pair->large)));
        return 0;
    }
    case Op::SetViewStyle:
        m_viewStyle = int32_t(lParam);
        return 0;
    case Op::GetCurrentRow:
        return currentRow();
    case Op::GetCurrentColumn:
        return currentWindowColumn();
    case Op::DeleteAllRows: {
        const Changing changing(*this);
        m_selected.clear();
        m_parkedRow = -1;
        m_model->clearRows();
        updateRowBar();
        return 0;
    }
    case Op::DeleteRow: {
        const Changing changing(*this);
        const int row = int(lParam);
        if (!m_model->validRow(row))
            return 0;
        m_model->removeRowAt(row);
        if (!m_selected.empty() && row <= m_selected.last()) {
            std::vector<std::pair<int, int>> told;
            m_selected.remove(row, row, [&](int from, int to) { told.emplace_back(from, to); });
            m_selected.removed(row);
            tellStateChanges(told);
        }
        if (m_parkedRow >= 0)
            m_parkedRow = m_parkedRow == row ? -1 : m_parkedRow > row ? m_parkedRow - 1 : m_parkedRow;
        updateRowBar();
        return 0;
    }
    case Op::SetCurrentCell:
        setCurrentCell(wColumn, int32_t(lParam));
        return 0;
    case Op::GetRowText:
    case Op::SetRowText: {
        auto* record = fromLParam<RowText>(lParam);
        if (!record || !record->data || !m_model->validRow(record->row))
            return 0;
        if (!m_model->isLoaded(record->row))
            loadPage(record->row);
        // The host's fill may have taken the row away.
        if (!m_model->validRow(record->row))
            return 0;
        auto& row = m_model->row(record->row);
        if (record->kind == 1) {
            if (op == Op::SetRowText) {
                m_model->setRowText(row, QString::fromLatin1(static_cast<const char*>(record->data)));
            } else {
                // The grid gives one cell's text when a column is named (a dragged cell).
                const int column = m_kind == Kind::Grid && record->column >= 0 ? logical(record->column) : -1;
                const QString whole = column >= 0 && size_t(column) < row.cells.size()
                                          ? row.cells[size_t(column)].text
                                          : m_model->rowText(row);
                const QByteArray text = whole.toLatin1().left(RowTextBufferSize - 1);
                std::memcpy(record->data, text.constData(), size_t(text.size()) + 1);
            }
        } else {
            const int column = logical(record->column);
            if (column < 0 || size_t(column) >= row.cells.size())
                return 0;
            const ColumnDefinition& def = m_model->column(column).definition;
            const int32_t size = slotSize(def);
            if (op == Op::SetRowText)
                row.cells[size_t(column)].text = textFromStorage(def, record->data, size);
            else
                storageFromText(def, row.cells[size_t(column)].text, record->data, size);
        }
        if (op == Op::SetRowText)
            m_model->rowChanged(record->row);
        return 0;
    }
    case Op::SetRowKey: {
        const auto* record = fromLParam<RowKey>(lParam);
        if (record && m_model->validRow(record->row))
            m_model->row(record->row).key = record->key;
        return 0;
    }
    case Op::GetRowKey: {
        const ListWindowModel::Row* row = m_model->findRow(int(lParam));
        return row ? row->key : 0;
    }
    case Op::SelectRow:
        selectRow(int(lParam), wParam != 0);
        return 0;
    case Op::GetSelectedCount:
        return LParam(m_selected.count());
    case Op::ClearSelection:
        clearSelection();
        return 0;
    case Op::FirstSelected:
    case Op::LastSelected:
    case Op::NextSelected:
    case Op::PreviousSelected:
    case Op::CurrentSelected:
        return walkSelection(op, fromLParam<int32_t>(lParam));
    case Op::IsRowSelected:
        return m_selected.contains(int(lParam)) ? 1 : 0;
    case Op::GetClickedColumn:
        return LParam((uint32_t(m_clickedButton) << 16) | (uint32_t(m_clickedColumn) & 0xFFFF));
    case Op::SetColumnSort: {
        const Changing changing(*this);
        const std::vector<int> newPlace = m_model->sortBy(logical(wColumn), int(lParam));
        // The window's record of the selection and a parked current row move with their rows.
        if (!newPlace.empty() && (!m_selected.empty() || m_parkedRow >= 0)) {
            SelectedRows moved;
            m_selected.forEachRun([&](int first, int last) {
                for (int r = first; r <= last; ++r)
                    moved.add(newPlace[size_t(r)], newPlace[size_t(r)], [](int, int) {});
            });
            m_selected = std::move(moved);
            if (m_parkedRow >= 0)
                m_parkedRow = newPlace[size_t(m_parkedRow)];
        }
        return 0;
    }
    case Op::SetAlternateColours: {
        const auto* record = fromLParam<AlternateColours>(lParam);
        if (record)
            m_model->setAlternate(int16_t(record->count), record->colours);
        return 0;
    }
    case Op::SetRowColours:
    case Op::GetRowColours: {
        auto* record = fromLParam<RowColours>(lParam);
        if (!record || !m_model->validRow(record->row))
            return 0;
        auto& colours = m_model->row(record->row).colours;
        if (op == Op::SetRowColours) {
            colours = record->colours;
            m_model->rowChanged(record->row);
        } else {
            record->colours = colours;
        }
        return 0;
    }
    case Op::SetCellColours:
    case Op::GetCellColours: {
        auto* record = fromLParam<CellColours>(lParam);
        const int column = record ? logical(record->column) : -1;
        if (column < 0 || !m_model->validRow(record->row))
            return 0;
        auto& colours = m_model->row(record->row).cells[size_t(column)].colours;
        if (op == Op::SetCellColours) {
            colours = record->colours;
            m_model->rowChanged(record->row);
        } else {
            record->colours = colours;
        }
        return 0;
    }
    case Op::SetColumnColours: {
        const auto* record = fromLParam<ColumnColours>(lParam);
        const int column = record ? logical(int16_t(record->column)) : -1;
        if (column >= 0) {
            m_model->column(column).colours = record->colours;
            m_model->columnChanged(column);
        }
        return 0;
    }
    case Op::SetCaptionColours: {
        const auto* record = fromLParam<CaptionColours>(lParam);
        const int column = record ? logical(record->column) : -1;
        if (column >= 0) {
            m_model->column(column).captionBack = record->back;
            m_model->column(column).captionFore = record->fore;
            m_model->columnChanged(column);
        }
        return 0;
    }
    case Op::GetFindRequest: {
        auto* record = fromLParam<FindRequest>(lParam);
        if (!record)
            return 0;
        record->text = m_typed.constData();
        record->exact = 0;
        record->wrap = 1;
        record->startRow = std::max(0, currentRow());
        const QModelIndex current = m_view->currentIndex();
        record->column = current.isValid() ? windowOrder(current.column()) : 0;
        return 0;
    }
    case Op::SetFindResult:
        if (m_model->validRow(int(lParam)))
            setCurrentCell(-2, int32_t(lParam));
        return 0;
    case Op::FindRow: {
        const auto* record = fromLParam<Find>(lParam);
        if (!record || !record->text || m_model->columns() == 0)
            return -1;
        const QString wanted = QString::fromLatin1(record->text);
        const size_t first = size_t(logical(0));
        const bool partial = (wParam & 0xFFFF) != 0;
        // Only rows that are there can match: a paged row not asked for has no text yet.
        return m_model->findMade(record->start, [&](const ListWindowModel::Row& row) {
            if (first >= row.cells.size())
                return false;
            const QString& text = row.cells[first].text;
            return partial ? text.startsWith(wanted, Qt::CaseInsensitive)
                           : text.compare(wanted, Qt::CaseInsensitive) == 0;
        });
    }
    case Op::SetColumnWidthNow: {
        const int column = logical(wColumn);
        if (column >= 0)
            header->resizeSection(column, std::max<int>(0, int16_t(lParam)) * charWidth() + 8);
        return 0;
    }
    case Op::GetColumnWidthNow: {
        const int column = logical(int32_t(lParam));
        return column < 0 ? 0 : std::max(0, header->sectionSize(column) - 8) / charWidth();
    }
    case Op::ShowColumn: {
        const int column = logical(wColumn);
        if (column >= 0)
            header->setSectionHidden(column, lParam == 0);
        return 0;
    }
    case Op::SetCellText: {
        const auto* record = fromLParam<CellText>(lParam);
        const int column = record ? logical(record->column) : -1;
        if (column >= 0 && m_model->validRow(record->row)) {
            m_model->row(record->row).cells[size_t(column)].text =
                record->text ? QString::fromLatin1(record->text) : QString();
            m_model->rowChanged(record->row);
        }
        return 0;
    }
    case Op::GetColumnDefinition:
    case Op::SetColumnDefinition: {
        auto* record = fromLParam<ColumnDefinition>(lParam);
        const int column = logical(wColumn);
        if (!record || column < 0)
            return 0;
        if (op == Op::GetColumnDefinition) {
            *record = m_model->column(column).definition;
        } else {
            m_model->column(column).definition = *record;
            header->setSectionsMovable(header->sectionsMovable() || (record->flags & ColumnFlag::AllowMove));
            applyColumnLayout(column);
        }
        return 0;
    }
    case Op::SetVisibleRows:
        m_visibleRows = int32_t(lParam);
        updateGeometry();
        return 0;
    case Op::RefreshStyle:
        m_view->viewport()->update();
        return 0;
    case Op::FindColumnById:
        if (std::find(m_pendingDeletes.begin(), m_pendingDeletes.end(), uint16_t(lParam)) !=
            m_pendingDeletes.end())
            return -1;
        for (int c = 0; c < m_model->columns(); ++c)
            if (m_model->column(c).definition.columnId == uint16_t(lParam))
                return windowOrder(c);
        return -1;
    case Op::DeleteColumn: {
        const int column = logical(int32_t(lParam));
        if (column < 0)
            return 0;
        const uint16_t id = m_model->column(column).definition.columnId;
        // In a rebuild the column stays until it is inserted again (then it is
        // re-made in its place) or something else needs it gone.
        if (m_rebuilding) {
            if (std::find(m_pendingDeletes.begin(), m_pendingDeletes.end(), id) == m_pendingDeletes.end())
                m_pendingDeletes.push_back(id);
            return 0;
        }
        removeColumn(column);
        return 0;
    }
    case Op::InsertColumn: {
        const auto* record = fromLParam<ColumnDefinition>(lParam);
        if (!record)
            return -1;
        if (const auto pending =
                std::find(m_pendingDeletes.begin(), m_pendingDeletes.end(), record->columnId);
            pending != m_pendingDeletes.end()) {
            m_pendingDeletes.erase(pending);
            return remakeColumn(*record);
        }
        const Changing changing(*this);
        const int count = m_model->columns();
        const int at = wColumn >= 0 && wColumn < count ? logical(wColumn) : count;
        m_model->insertColumnAt(at, *record);
        makeComboBox(*record);
        if (record->flags & ColumnFlag::AllowMove)
            header->setSectionsMovable(true);
        int to = wColumn >= 0 && wColumn < count ? wColumn : count;
        const auto kept = m_rebuiltCells.find(record->columnId);
        // A rebuilt column comes back where the user saw it.
        if (kept != m_rebuiltCells.end())
            to = std::clamp(kept->second.shownAt, 0, count);
        header->moveSection(header->visualIndex(at), to);
        applyColumnLayout(at);
        // The selected rows are selected in the new column's cells too.
        ++m_quiet;
        syncMirror(true);
        --m_quiet;
        if (kept != m_rebuiltCells.end()) {
            m_model->setColumnCells(at, std::move(kept->second.cells), kept->second.definition);
            if (const QModelIndex cell = m_model->cellIndex(kept->second.currentRow, at); cell.isValid())
                m_view->selectionModel()->setCurrentIndex(cell, m_kind == Kind::Grid
                                                                    ? QItemSelectionModel::ClearAndSelect
                                                                    : QItemSelectionModel::NoUpdate);
            m_rebuiltCells.erase(kept);
        }
        return to;
    }
    case Op::ClearImages:
        m_model->clearImages();
        return 0;
    case Op::ColumnToWindow:
        return windowOrder(int(lParam));
    case Op::ColumnFromWindow:
        return logical(int32_t(lParam));
    case Op::GetRowImage: {
        if (!m_model->validRow(int(lParam)))
            return -1;
        const ListWindowModel::Row* row = m_model->findRow(int(lParam));
        return row ? row->image : 0;
    }
    case Op::SetRowImage:
        if (m_model->validRow(int(lParam))) {
            m_model->row(int(lParam)).image = int16_t(wParam & 0xFFFF);
            m_model->rowChanged(int(lParam));
        }
        return 0;
    case Op::SetVirtualRowCount:
        m_virtualRows = int32_t(lParam);
        return 0;
    case Op::GetRowCount:
        return m_model->rows();
    case Op::SetDragEnabled:
        m_dragEnabled = lParam != 0;
        m_view->setDragEnabled(m_dragEnabled);
        return 0;
    case Op::HitTest: {
        const QPoint inWindow(int16_t(lParam & 0xFFFF), int16_t((lParam >> 16) & 0xFFFF));
        const QPoint inViewport = m_view->viewport()->mapFrom(this, inWindow);
        if (!m_view->viewport()->rect().contains(inViewport))
            return -1;
        const int viewRow = m_view->rowAt(inViewport.y());
        return viewRow < 0 ? -1 : m_model->sliceStart() + viewRow;
    }
    case Op::GetColumnRect: {
        auto* record = fromLParam<Rect>(lParam);
        return record && getColumnRect(wColumn, *record) ? 1 : 0;
    }
    case Op::GetStateChangeRow:
        return m_stateChangeRow;
    case Op::Initialise:
        m_initialisedWith = int32_t(lParam);
        return 0;
    case Op::Ready:
        return 0;
    case Op::MoveColumnTo:
        if (logical(wColumn) >= 0)
            header->moveSection(wColumn, std::clamp<int>(int16_t(lParam), 0, m_model->columns() - 1));
        return 0;
    case Op::SetMousePointer:
        // 0 (as the control sends it) and 11 are the busy pointer; 1, the initial
        // value, and every other the window's own.
        if (lParam == 0 || lParam == 11)
            setCursor(Qt::WaitCursor);
        else
            unsetCursor();
        return 0;
    case Op::TypedChar: {
        if (!m_typedAt.isValid() || m_typedAt.elapsed() > 1000)
            m_typed.clear();
        m_typedAt.start();
        if (wParam >= 0x20 && wParam < 0x100)
            m_typed.append(char(wParam));
        if (m_kind == Kind::List)
            notify(notify::FindRequest);
        return 0;
    }
    case Op::ColumnRebuild:
        // Rebuilds nest (a host may change a column from an event raised inside
        // one); only the outermost end lets go of what was kept.
        m_rebuildDepth = lParam != 0 ? m_rebuildDepth + 1 : std::max(0, m_rebuildDepth - 1);
        if (m_rebuildDepth == 0) {
            // A column deleted in the rebuild and not inserted again has gone for good.
            removePendingColumns();
            m_rebuiltCells.clear();
        }
        m_rebuilding = m_rebuildDepth > 0;
        return 0;
    case Op::GetColumnEditorAt:
    case Op::GetColumnEditor: {
        // A combo-box column's editor lives with its column; other editors only
        // while a cell of that column is being edited.
        int32_t columnId = -1;
        if (op == Op::GetColumnEditor)
            columnId = uint16_t(lParam);
        else if (const int column = logical(int32_t(lParam)); column >= 0)
            columnId = m_model->column(column).definition.columnId;
        if (const ComboBoxWindow* combo = columnId >= 0 ? comboBoxOf(uint16_t(columnId)) : nullptr)
            return combo->handle();
        const QModelIndex current = m_view->currentIndex();
        if (!current.isValid() || !static_cast<CommittingView*>(m_view)->isEditing())
            return 0;
        const bool ofColumn = op == Op::GetColumnEditorAt
                                  ? windowOrder(current.column()) == int32_t(lParam)
                                  : m_model->column(current.column()).definition.columnId == uint16_t(lParam);
        return ofColumn ? editorHandle(m_view->indexWidget(current)) : 0;
    }
    case Op::RefuseCellMove:
        m_moveRefused = lParam != 0;
        return 0;
    case Op::SuspendEditing:
        m_editingSuspended = lParam != 0;
        m_view->setEditTriggers(m_editingSuspended
                                    ? QAbstractItemView::NoEditTriggers
                                    : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                          QAbstractItemView::AnyKeyPressed);
        return 0;
    case Op::GetDirty:
        return m_dirty;
    case Op::SetDirty:
        m_dirty = int32_t(lParam);
        return m_dirty;
    case Op::SetCellEnabled: {
        const auto* record = fromLParam<CellState>(lParam);
        const int column = record ? logical(record->column) : -1;
        if (column >= 0 && m_model->validRow(record->row))
            m_model->row(record->row).cells[size_t(column)].enabled = record->enabled != 0;
        return 0;
    }
    case Op::SetFixedRows:
        m_fixedRows = int32_t(lParam);
        return 0;
    case Op::GetNotifyColumn: {
        const QModelIndex current = m_view->currentIndex();
        const int32_t column = current.isValid() ? windowOrder(current.column()) : -1;
        return LParam((uint32_t(column) & 0xFFFF) | (uint32_t(m_notifySubCode) << 16));
    }
    case Op::GetNextCell: {
        auto* record = fromLParam<NextCell>(lParam);
        if (record && m_validating) {
            record->row = m_nextRow;
            record->column = m_nextColumn;
        } else if (record) {
            record->row = currentRow();
            record->column = currentWindowColumn();
        }
        return 0;
    }
    case Op::SetAutoCalculate:
        m_autoCalculate = lParam != 0;
        return 0;
    case Op::SetRedraw:
        setUpdatesEnabled(wParam != 0);
        return 0;
    }
    return 0;
}

} // namespace vllist
