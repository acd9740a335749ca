/*
 * Turns each operation on the list or grid into a message sent to the host's window, choosing the
 * message numbers from one of two WindowMessages tables picked at construction. A table entry of 0
 * means that window kind has no such message; sendOr then answers a fixed default instead of
 * sending. Column indexes cross between the control's order and the window's order through in()
 * and out() once column mapping is on, and a tracked row index is shifted as rows are inserted and
 * deleted. With no host or no window yet, every message is skipped and reads as 0. CGridViewWnd
 * adds grid-only calls that send the grid's numbers directly.
 */
#include "controls/listgrid/ListViewWnd.h"

#include "controls/listgrid/Columns.h"

#include "package/datetime/TimeStamp.h"

#include "platform/basic/Conversions.h"
#include "platform/basic/RuntimeError.h"
#include "platform/forms/OleColor.h"

#include <QByteArray>

namespace listgrid {

using namespace vllist;

// The message number of each operation for one kind of window; an entry of 0 marks an operation
// that kind of window does not have.
struct WindowMessages
{
    Message deleteColumn, insertColumn, findColumnById, getColumnDefinition, setColumnDefinition,
        setColumnSort, showColumn, getRowCount, deleteRow, deleteAllRows, getCurrentRow, getStateChangeRow,
        getCurrentColumn, insertRow, setRowText, getRowText, setCellEnabled, isRowSelected, selectRow,
        getSelectedCount, firstSelected, lastSelected, nextSelected, previousSelected, currentSelected,
        columnToWindow, columnFromWindow, refreshStyle, setCurrentCell, getClickedColumn, getRowImage,
        setRowImage, getRowKey, setRowKey, setVisibleRows, setCellColours, getCellColours, setColumnColours,
        setRowColours, getRowColours, setAlternateColours, setCaptionColours, getFindRequest, setFindResult,
        getColumnEditor, getColumnEditorAt, setVirtualRowCount, findRow, setDragEnabled, getColumnRect,
        setCellText, setColumnWidthNow, getColumnWidthNow, moveColumnTo, columnRebuild, setPagedProc,
        setPagedUserData, initialise, ready, setViewStyle, setMousePointer, typedChar, hitTest,
        clearSelection;
};

namespace {

// The grid has no selection walk, no row images and no incremental find: the list's
// numbers for them mean other things to the grid (0x1413 refuses a cell move, 0x1414
// suspends editing, 0x1426 reads a column definition), so nothing is sent.
constexpr WindowMessages listNumbers{list::DeleteColumn,
                                     list::InsertColumn,
                                     list::FindColumnById,
                                     list::GetColumnDefinition,
                                     list::SetColumnDefinition,
                                     list::SetColumnSort,
                                     list::ShowColumn,
                                     list::GetRowCount,
                                     list::DeleteRow,
                                     list::DeleteAllRows,
                                     list::GetCurrentRow,
                                     list::GetStateChangeRow,
                                     list::GetCurrentColumn,
                                     list::InsertRow,
                                     list::SetRowText,
                                     list::GetRowText,
                                     0,
                                     list::IsRowSelected,
                                     list::SelectRow,
                                     list::GetSelectedCount,
                                     list::FirstSelected,
                                     list::LastSelected,
                                     list::NextSelected,
                                     list::PreviousSelected,
                                     list::CurrentSelected,
                                     list::ColumnToWindow,
                                     list::ColumnFromWindow,
                                     list::RefreshStyle,
                                     list::SetCurrentCell,
                                     list::GetClickedColumn,
                                     list::GetRowImage,
                                     list::SetRowImage,
                                     list::GetRowKey,
                                     list::SetRowKey,
                                     list::SetVisibleRows,
                                     list::SetCellColours,
                                     list::GetCellColours,
                                     list::SetColumnColours,
                                     list::SetRowColours,
                                     list::GetRowColours,
                                     list::SetAlternateColours,
                                     list::SetCaptionColours,
                                     list::GetFindRequest,
                                     list::SetFindResult,
                                     0,
                                     0,
                                     list::SetVirtualRowCount,
                                     list::FindRow,
                                     list::SetDragEnabled,
                                     list::GetColumnRect,
                                     list::SetCellText,
                                     list::SetColumnWidthNow,
                                     list::GetColumnWidthNow,
                                     list::MoveColumnTo,
                                     list::ColumnRebuild,
                                     list::SetPagedProc,
                                     list::SetPagedUserData,
                                     list::Initialise,
                                     list::Ready,
                                     list::SetViewStyle,
                                     list::SetMousePointer,
                                     list::TypedChar,
                                     list::HitTest,
                                     list::ClearSelection};

// The grid's table: zero for the selection walk, row images, find, view style and clear selection,
// so those calls fall back to their defaults in sendOr; the state-change row is asked with the
// list's number here as well.
constexpr WindowMessages gridNumbers{grid::DeleteColumn,
                                     grid::InsertColumn,
                                     grid::FindColumnById,
                                     grid::GetColumnDefinition,
                                     grid::SetColumnDefinition,
                                     grid::SetColumnSort,
                                     grid::ShowColumn,
                                     grid::GetRowCount,
                                     grid::DeleteRow,
                                     grid::DeleteAllRows,
                                     grid::GetCurrentRow,
                                     list::GetStateChangeRow,
                                     grid::GetCurrentColumn,
                                     grid::InsertRow,
                                     grid::SetRowText,
                                     grid::GetRowText,
                                     grid::SetCellEnabled,
                                     0,
                                     0,
                                     0,
                                     0,
                                     0,
                                     0,
                                     0,
                                     0,
                                     grid::ColumnToWindow,
                                     grid::ColumnFromWindow,
                                     grid::RefreshStyle,
                                     grid::SetCurrentCell,
                                     grid::GetClickedColumn,
                                     0,
                                     0,
                                     grid::GetRowKey,
                                     grid::SetRowKey,
                                     grid::SetVisibleRows,
                                     grid::SetCellColours,
                                     grid::GetCellColours,
                                     grid::SetColumnColours,
                                     grid::SetRowColours,
                                     grid::GetRowColours,
                                     grid::SetAlternateColours,
                                     grid::SetCaptionColours,
                                     0,
                                     0,
                                     grid::GetColumnEditor,
                                     grid::GetColumnEditorAt,
                                     grid::SetVirtualRowCount,
                                     0,
                                     grid::SetDragEnabled,
                                     grid::GetColumnRect,
                                     grid::SetCellText,
                                     grid::SetColumnWidthNow,
                                     grid::GetColumnWidthNow,
                                     grid::MoveColumnTo,
                                     grid::ColumnRebuild,
                                     grid::SetPagedProc,
                                     grid::SetPagedUserData,
                                     grid::Initialise,
                                     grid::Ready,
                                     0,
                                     grid::SetMousePointer,
                                     grid::TypedChar,
                                     grid::HitTest,
                                     0};

// A count of 0 reaches the window as -1 (the window's own choice).
constexpr LParam zeroAsNone(int32_t count)
{
    // For example, 0 is sent as -1 and 5 is sent as 5.
    return count == 0 ? -1 : count;
}

// Keeps only the low 16 bits, read as signed and then widened without sign: -2 becomes 0xFFFE, and
// 70000 becomes 4464.
WParam low16(int32_t value)
{
    return WParam(uint16_t(int16_t(value)));
}

} // namespace

// The slot's default colour goes to the window as -1; any other OLE colour is resolved to RGB and
// packed with red in the low byte, so pure red gives 255 and pure blue gives 0xFF0000.
int32_t windowColour(uint32_t oleColor, uint32_t slotDefault)
{
    if (oleColor == slotDefault)
        return -1;
    const QColor c = forms::toQColor(oleColor);
    return int32_t(uint32_t(c.red()) | (uint32_t(c.green()) << 8) | (uint32_t(c.blue()) << 16));
}

// A plain list wrapper uses the list's message numbers; the host may be null, and then every call
// sends nothing.
CListViewWnd::CListViewWnd(ListControlHost* host) : CListViewWnd(host, listNumbers) {}
CListViewWnd::CListViewWnd(ListControlHost* host, const WindowMessages& messages)
    : m_messages(messages), m_host(host)
{
}
CListViewWnd::~CListViewWnd() = default;

// Decided by the identity of the table passed at construction, so only a wrapper built with
// gridNumbers counts as a grid.
bool CListViewWnd::isGrid() const
{
    return &m_messages == &gridNumbers;
}

// The window is looked up on every call, so messages sent before the window is created, or with no
// host, do nothing and return 0.
LParam CListViewWnd::send(Message message, WParam wParam, LParam lParam) const
{
    Window* window = m_host ? m_host->listWindow() : nullptr;
    return window ? window->sendMessage(message, wParam, lParam) : 0;
}

// A message number of 0 means this window kind has no such operation: `none` is returned and
// nothing is sent.
LParam CListViewWnd::sendOr(Message message, WParam wParam, LParam lParam, LParam none) const
{
    return message == 0 ? none : send(message, wParam, lParam);
}

// Control order to window order, only once mapping is on; -1 passes through unchanged. Each
// mapping is itself a round trip to the window.
int32_t CListViewWnd::in(int32_t column)
{
    return m_columnMapping && column != -1 ? ColumnToWindow(column) : column;
}

// Window order back to control order, with the same rules as in().
int32_t CListViewWnd::out(int32_t column)
{
    return m_columnMapping && column != -1 ? ColumnFromWindow(column) : column;
}

bool CListViewWnd::IsCreated() const
{
    return m_host && m_host->listWindow();
}
bool CListViewWnd::IsUserMode() const
{
    return m_host && m_host->isUserMode();
}
bool CListViewWnd::IsAutoRedraw() const
{
    return m_host && m_host->isAutoRedraw();
}

int32_t CListViewWnd::ColumnCount() const
{
    const auto cols = m_host ? m_host->columns() : nullptr;
    return cols ? cols->count() : 0;
}

std::shared_ptr<CColumn> CListViewWnd::ColumnAt(int32_t column) const
{
    const auto cols = m_host ? m_host->columns() : nullptr;
    return cols ? cols->at(column) : nullptr;
}

std::shared_ptr<CColumn> CListViewWnd::ColumnByIndexOrKey(const basic::Variant& index) const
{
    const auto cols = m_host ? m_host->columns() : nullptr;
    return cols ? cols->at(cols->findColumn(index)) : nullptr;
}

void CListViewWnd::SetCurrentItemObject(const basic::ObjectRef& item)
{
    if (m_host)
        m_host->setCurrentItem(item);
}

bool CListViewWnd::ReadFieldInfo(const QString& dataField, FieldInfo& info)
{
    return m_host && m_host->readFieldInfo(dataField, info);
}

void CListViewWnd::ShowColumnPopup(CColumn& column)
{
    if (m_host && isGrid())
        m_host->showColumnPopup(column);
}

void CListViewWnd::Repaint()
{
    if (m_host)
        m_host->repaint();
}

void CListViewWnd::RepaintColumn(int32_t)
{
    Repaint();
}

void CListViewWnd::SetModified()
{
    if (m_host)
        m_host->setModified();
}

// Without a host the pixels are converted to twips.
double CListViewWnd::ToContainerUnits(int32_t pixels) const
{
    return m_host ? m_host->toContainerUnits(pixels) : double(forms::pixelsToTwips(pixels));
}

void CListViewWnd::DeleteColumn(int32_t column)
{
    send(m_messages.deleteColumn, 0, in(column));
}

// setColumnMapping is called before the insert is sent, so a movable column's own index already
// goes through in().
void CListViewWnd::InsertColumn(int32_t column, ColumnDefinition& definition)
{
    // Only definitions that allow moving change the mapping; other inserts leave it as it is.
    if (definition.flags & ColumnFlag::AllowMove)
        setColumnMapping();
    send(m_messages.insertColumn, WParam(in(column)), toLParam(&definition));
}

// The window answers in its own order; callers pass the index on to operations that
// map it again, so it comes back in the control's order.
int32_t CListViewWnd::FindColumnById(uint32_t columnId)
{
    return out(int32_t(send(m_messages.findColumnById, 0, LParam(columnId & 0xFFFF))));
}

void CListViewWnd::GetColumnDefinition(int32_t column, ColumnDefinition& definition)
{
    send(m_messages.getColumnDefinition, WParam(in(column)), toLParam(&definition));
}

void CListViewWnd::SetColumnDefinition(int32_t column, ColumnDefinition& definition)
{
    send(m_messages.setColumnDefinition, WParam(in(column)), toLParam(&definition));
}

void CListViewWnd::SetColumnSort(int32_t column, int16_t sort)
{
    send(m_messages.setColumnSort, WParam(in(column)), sort);
}

void CListViewWnd::ShowColumn(int32_t column, bool visible)
{
    // The mapped column travels in the low 16 bits of wParam, the visibility flag in lParam.
    send(m_messages.showColumn, low16(in(column)), visible ? 1 : 0);
}

// Raw translation with no mapping of its own; in() and out() rely on these two.
int32_t CListViewWnd::ColumnToWindow(int32_t column)
{
    return int32_t(send(m_messages.columnToWindow, 0, column));
}

int32_t CListViewWnd::ColumnFromWindow(int32_t column)
{
    return int32_t(send(m_messages.columnFromWindow, 0, column));
}

void CListViewWnd::SetColumnColours(int32_t column, const ColourQuartet& colours)
{
    // The mapped column is narrowed to 16 bits and sign-extended, so -1 stays -1.
    ColumnColours record{int32_t(int16_t(in(column))), colours};
    send(m_messages.setColumnColours, 0, toLParam(&record));
}

void CListViewWnd::SetCaptionColours(int32_t column, int32_t back, int32_t fore)
{
    // Only the first two colours of the caption are given; the last two fields are sent as -1.
    CaptionColours record{in(column), back, fore, -1, -1};
    send(m_messages.setCaptionColours, 0, toLParam(&record));
}

intptr_t CListViewWnd::GetColumnEditor(uint32_t columnId)
{
    // The id is masked to its low 16 bits; the list has no editor message and always gets 0.
    return sendOr(m_messages.getColumnEditor, 0, LParam(columnId & 0xFFFF), 0);
}

intptr_t CListViewWnd::GetColumnEditorAt(int32_t column)
{
    return sendOr(m_messages.getColumnEditorAt, 0, in(column), 0);
}

// Mapped like every other column argument: the callers address a column by its
// place in Columns.
bool CListViewWnd::GetColumnRect(int32_t column, Rect& rect)
{
    return send(m_messages.getColumnRect, WParam(in(column)), toLParam(&rect)) != 0;
}

void CListViewWnd::SetColumnWidthNow(int32_t column, int16_t width)
{
    send(m_messages.setColumnWidthNow, WParam(in(column)), width);
}

int32_t CListViewWnd::GetColumnWidthNow(int32_t column)
{
    return int32_t(send(m_messages.getColumnWidthNow, 0, in(column)));
}

void CListViewWnd::MoveColumnTo(int32_t column, int16_t position)
{
    send(m_messages.moveColumnTo, WParam(in(column)), position);
}

int32_t CListViewWnd::GetColumnPosition(int32_t column)
{
    // The column is mapped into window order, sent through the column-to-window message, and the
    // answer mapped back into control order.
    return out(int32_t(send(m_messages.columnToWindow, 0, in(column))));
}

// The rebuild is opened with 1 and closed with 0 by EndColumnRebuild, so the two calls are
// expected in pairs.
void CListViewWnd::BeginColumnRebuild()
{
    send(m_messages.columnRebuild, 0, 1);
}
void CListViewWnd::EndColumnRebuild()
{
    send(m_messages.columnRebuild, 0, 0);
}
void CListViewWnd::SetRedraw(bool on)
{
    // Uses the message both window kinds share rather than a table entry.
    send(vllist::SetRedraw, on ? 1 : 0, 0);
}

int32_t CListViewWnd::GetRowCount()
{
    return int32_t(send(m_messages.getRowCount, 0, 0));
}
void CListViewWnd::DeleteRow(int32_t row)
{
    send(m_messages.deleteRow, 0, row);
    // Keeps the tracked row on the same row after the delete: with the tracked row at 5, deleting
    // row 2 moves it to 4, deleting row 5 clears it to -1, and deleting row 7 leaves it at 5. A
    // tracked value below 0 or a negative row is left alone.
    if (m_tracked && *m_tracked >= 0 && row >= 0)
        *m_tracked = row == *m_tracked ? -1 : row < *m_tracked ? *m_tracked - 1 : *m_tracked;
}

void CListViewWnd::DeleteAllRows()
{
    send(m_messages.deleteAllRows, 0, 0);
    // Every row is gone, so a tracked row can only become -1.
    if (m_tracked)
        *m_tracked = -1;
}

// Takes the row the window reports for a new row: with the tracked row at 3, an insert at 3 or
// before pushes it to 4, an insert at 6 leaves it. A negative answer changes nothing and is
// returned as is.
int32_t CListViewWnd::inserted(int32_t row)
{
    if (m_tracked && *m_tracked >= 0 && row >= 0 && row <= *m_tracked)
        ++*m_tracked;
    return row;
}
int32_t CListViewWnd::GetCurrentRow()
{
    return int32_t(send(m_messages.getCurrentRow, 0, 0));
}
int32_t CListViewWnd::GetStateChangeRow()
{
    return int32_t(send(m_messages.getStateChangeRow, 0, 0));
}
int32_t CListViewWnd::GetCurrentColumn()
{
    return out(int32_t(send(m_messages.getCurrentColumn, 0, 0)));
}

int32_t CListViewWnd::InsertTextRow(int32_t row, const QString& text, int32_t key, int16_t image)
{
    // The list's image lists are made ready before its first text row; the grid skips this.
    if (!isGrid() && m_host)
        m_host->ensureImageLists();
    // The window takes 8-bit text, so characters outside Latin-1 are lost here.
    const QByteArray ansi = text.toLatin1();
    // A text row carries 1 in the first field where a packed data row carries 0, plus its
    // position, key and image.
    RowInsert record{1, ansi.constData(), row, key, int32_t(image)};
    return inserted(int32_t(send(m_messages.insertRow, 1, toLParam(&record))));
}

int32_t CListViewWnd::InsertDataRow(const void* packedRow)
{
    // A packed row goes in at -1, with key and image 0.
    RowInsert record{0, packedRow, -1, 0, 0};
    return inserted(int32_t(send(m_messages.insertRow, 1, toLParam(&record))));
}

void CListViewWnd::SetRowText(int32_t row, const QString& text)
{
    QByteArray ansi = text.toLatin1();
    // Column -1 addresses the whole row's text.
    RowText record{row, -1, ansi.data(), 1};
    send(m_messages.setRowText, 0, toLParam(&record));
}

QString CListViewWnd::rowText(int32_t row, int32_t windowColumn)
{
    // A fixed-size buffer; the last byte is forced to 0 after the call, so longer text is cut and
    // the result is always terminated.
    QByteArray buffer(RowTextBufferSize, '\0');
    RowText record{row, windowColumn, buffer.data(), 1};
    send(m_messages.getRowText, 0, toLParam(&record));
    buffer[RowTextBufferSize - 1] = '\0';
    return QString::fromLatin1(buffer.constData());
}

QString CListViewWnd::GetRowText(int32_t row)
{
    return rowText(row, -1);
}

QString CListViewWnd::GetDragText(int32_t row)
{
    // The list drags column 0's text; the grid drags its current column, mapped into window order,
    // or the whole row (-1) when there is no current column.
    const int32_t column = isGrid() ? GetCurrentColumn() : 0;
    return rowText(row, column >= 0 && isGrid() ? in(column) : column);
}

namespace {

// The storage type codes that ColumnSettings::dataType holds; anything else is read and written as
// text.
enum DataType : int16_t
{
    String = 0,
    Long = 1,
    Integer = 2,
    Double = 3,
    Single = 4,
    Date = 5,
    Bit = 6
};

} // namespace

basic::Variant CListViewWnd::GetCellValue(int32_t row, int32_t column)
{
    // An unknown column gives an empty Variant without asking the window.
    const auto col = ColumnAt(column);
    if (!col)
        return {};
    const ColumnSettings& s = col->settings();
    RowText record{row, in(column), nullptr, 0};
    // The window writes the value in its storage form straight into `v`.
    const auto read = [&](auto v) {
        record.data = &v;
        send(m_messages.getRowText, 0, toLParam(&record));
        return v;
    };
    switch (s.dataType) {
    case Long:
        return read(int32_t(0));
    case Integer:
        return read(int16_t(0));
    case Double:
        return read(0.0);
    case Single:
        // A Single is read as float and widened to double.
        return double(read(0.0f));
    case Bit:
        return read(uint8_t(0));
    case Date: {
        double serial = 0;
        // Dates come back as a TimeStamp and are converted to a serial date value.
        vldt::dateFromTimeStamp(read(vldt::TimeStamp{}), serial);
        return basic::DateValue{serial};
    }
    default: {
        // Text is read into a buffer one byte longer than the column's maxLength; the last byte is
        // then zeroed, so the string is always terminated.
        QByteArray buffer(int(s.maxLength) + 1, '\0');
        record.data = buffer.data();
        send(m_messages.getRowText, 0, toLParam(&record));
        buffer[buffer.size() - 1] = '\0';
        return QString::fromLatin1(buffer.constData());
    }
    }
}

void CListViewWnd::SetCellValue(int32_t row, int32_t column, const basic::Variant& value)
{
    const auto col = ColumnAt(column);
    if (!col)
        return;
    const ColumnSettings& s = col->settings();
    // The same record layout as GetCellValue; the value's address replaces the null data pointer
    // before sending.
    RowText record{row, in(column), nullptr, 0};
    const auto sendValue = [&](auto v) {
        record.data = &v;
        send(m_messages.setRowText, 0, toLParam(&record));
    };
    // Each conversion can raise a RuntimeError before anything is sent, which the catch below
    // absorbs.
    try {
        switch (s.dataType) {
        case Long:
            return sendValue(basic::CLng(value));
        case Integer:
            return sendValue(basic::CInt(value));
        case Double:
            return sendValue(basic::CDbl(value));
        case Single:
            // A Single is converted through double and narrowed to float, which is the size the
            // window stores.
            return sendValue(float(basic::CDbl(value)));
        case Bit:
            return sendValue(basic::CByte(value));
        case Date: {
            vldt::TimeStamp stamp;
            vldt::timeStampFromDate(basic::CDate(value).serial, stamp);
            return sendValue(stamp);
        }
        default: {
            QString text = basic::CStr(value);
            // Only the grid cuts text to the column's maxLength; the list sends the full text.
            if (isGrid())
                text.truncate(s.maxLength);
            QByteArray ansi = text.toLatin1();
            record.data = ansi.data();
            send(m_messages.setRowText, 0, toLParam(&record));
            return;
        }
        }
    } catch (const basic::RuntimeError&) {
        // A value that does not convert to the column's type leaves the cell as it is.
    }
}

void CListViewWnd::SetCellEnabled(int32_t row, int32_t column, bool enabled)
{
    // Grid only: the list's table has 0 here, so for a list nothing is sent.
    CellState record{row, in(column), enabled ? 1 : 0};
    sendOr(m_messages.setCellEnabled, 0, toLParam(&record), 0);
}

void CListViewWnd::SetCellText(int32_t row, int32_t column, const QString& text)
{
    const QByteArray ansi = text.toLatin1();
    CellText record{row, in(column), ansi.constData()};
    send(m_messages.setCellText, 0, toLParam(&record));
}

void CListViewWnd::SetCurrentCell(int32_t row, int32_t column)
{
    // -2 goes to the window unmapped; any other column is mapped into window order, and both
    // travel in the low 16 bits.
    send(m_messages.setCurrentCell, low16(column == -2 ? -2 : in(column)), row);
}

// Keeps the high half of the window's answer and maps only the low half, read as a signed column:
// if window column 2 is the control's column 0, 0x00030002 becomes 0x00030000. A low half of
// 0xFFFF (-1) comes back as 0xFFFF.
int32_t CListViewWnd::outLow16(LParam result)
{
    const auto packed = uint32_t(result);
    const int32_t column = int16_t(packed & 0xFFFF);
    return int32_t((packed & 0xFFFF0000u) | (uint32_t(out(column)) & 0xFFFF));
}

int32_t CListViewWnd::GetClickedColumn()
{
    return outLow16(send(m_messages.getClickedColumn, 0, 0));
}

int32_t CListViewWnd::GetRowImage(int32_t row)
{
    // The grid has no row images and reads -1.
    return int32_t(sendOr(m_messages.getRowImage, 0, row, -1));
}
void CListViewWnd::SetRowImage(int32_t row, int16_t image)
{
    sendOr(m_messages.setRowImage, low16(image), row, 0);
}
int32_t CListViewWnd::GetRowKey(int32_t row)
{
    return int32_t(send(m_messages.getRowKey, 0, row));
}

void CListViewWnd::SetRowKey(int32_t row, int32_t key)
{
    RowKey record{row, key};
    send(m_messages.setRowKey, 0, toLParam(&record));
}

void CListViewWnd::SetVisibleRows(int32_t count)
{
    // 0 goes to the window as -1.
    send(m_messages.setVisibleRows, 0, zeroAsNone(count));
}
void CListViewWnd::SetVirtualRowCount(int32_t count)
{
    send(m_messages.setVirtualRowCount, 0, zeroAsNone(count));
}
void CListViewWnd::SetPagedUserData(LParam userData)
{
    send(m_messages.setPagedUserData, 0, userData);
}
int32_t CListViewWnd::SetPagedProc(PagedProc proc)
{
    // The callback's address is passed as the lParam; the window's answer is returned as it comes.
    return int32_t(send(m_messages.setPagedProc, 0, reinterpret_cast<LParam>(proc)));
}
void CListViewWnd::Initialise(int32_t kind)
{
    // Initialise is always followed at once by ready, in that order.
    send(m_messages.initialise, 0, kind);
    send(m_messages.ready, 0, 0);
}
void CListViewWnd::SetViewStyle(int32_t viewBits)
{
    // The grid has no view style and ignores this.
    sendOr(m_messages.setViewStyle, 0, viewBits, 0);
}
void CListViewWnd::SetMousePointer(int32_t pointer)
{
    send(m_messages.setMousePointer, 0, pointer);
}
void CListViewWnd::SendTypedChar(uint16_t character)
{
    send(m_messages.typedChar, character, 0);
}
int32_t CListViewWnd::HitTestRow(int32_t x, int32_t y)
{
    // Packs x into the low 16 bits and y into the high 16: x=10, y=20 gives 0x0014000A.
    return int32_t(send(m_messages.hitTest, 0, LParam((uint32_t(y & 0xFFFF) << 16) | uint32_t(x & 0xFFFF))));
}

bool CListViewWnd::IsRowSelected(int32_t row)
{
    // List only: for the grid nothing is sent and no row reads as selected, with a count of 0.
    return sendOr(m_messages.isRowSelected, 0, row, 0) != 0;
}
void CListViewWnd::SelectRow(int32_t row, bool selected)
{
    sendOr(m_messages.selectRow, selected ? 1 : 0, row, 0);
}
void CListViewWnd::ClearSelection()
{
    sendOr(m_messages.clearSelection, 0, 0, 0);
}
int32_t CListViewWnd::GetSelectedCount()
{
    return int32_t(sendOr(m_messages.getSelectedCount, 0, 0, 0));
}

// The cursor is passed by address, so the window can move it between calls in a walk; for the grid
// it returns -1 and the cursor stays as it is.
int32_t CListViewWnd::walk(Message message, int32_t& cursor)
{
    return int32_t(sendOr(message, 0, toLParam(&cursor), -1));
}

int32_t CListViewWnd::FirstSelected(int32_t& cursor)
{
    return walk(m_messages.firstSelected, cursor);
}
int32_t CListViewWnd::LastSelected(int32_t& cursor)
{
    return walk(m_messages.lastSelected, cursor);
}
int32_t CListViewWnd::NextSelected(int32_t& cursor)
{
    return walk(m_messages.nextSelected, cursor);
}
int32_t CListViewWnd::PreviousSelected(int32_t& cursor)
{
    return walk(m_messages.previousSelected, cursor);
}
int32_t CListViewWnd::CurrentSelected(int32_t& cursor)
{
    return walk(m_messages.currentSelected, cursor);
}

void CListViewWnd::SetCellColours(int32_t row, int32_t column, const ColourQuartet& colours)
{
    CellColours record{row, in(column), colours};
    send(m_messages.setCellColours, 0, toLParam(&record));
}

ColourQuartet CListViewWnd::GetCellColours(int32_t row, int32_t column)
{
    CellColours record{row, in(column), {}};
    send(m_messages.getCellColours, 0, toLParam(&record));
    return record.colours;
}

void CListViewWnd::SetRowColours(int32_t row, const ColourQuartet& colours)
{
    RowColours record{row, colours};
    send(m_messages.setRowColours, 0, toLParam(&record));
}

ColourQuartet CListViewWnd::GetRowColours(int32_t row)
{
    RowColours record{row, {}};
    send(m_messages.getRowColours, 0, toLParam(&record));
    return record.colours;
}

void CListViewWnd::SetAlternateColours(int16_t alternateItems, const ColourQuartet& colours)
{
    // The window is given the count plus one, narrowed to 16 bits: 0 sends 1, 2 sends 3.
    AlternateColours record{int32_t(int16_t(alternateItems + 1)), colours};
    send(m_messages.setAlternateColours, 0, toLParam(&record));
}

void CListViewWnd::RefreshStyle()
{
    send(m_messages.refreshStyle, 0, 0);
}

void CListViewWnd::GetFindRequest(FindRequest& request)
{
    // Cleared first, so the grid, which sends nothing, hands back an empty request.
    request = {};
    sendOr(m_messages.getFindRequest, 0, toLParam(&request), 0);
}

void CListViewWnd::SetFindResult(int32_t row)
{
    sendOr(m_messages.setFindResult, 0, row, 0);
}

int32_t CListViewWnd::FindRow(const QString& text, int32_t start, int16_t partial)
{
    const QByteArray ansi = text.toLatin1();
    Find record{ansi.constData(), 1, start};
    // The partial flag goes in the low 16 bits of wParam, the text and start row in the record;
    // the grid returns -1.
    return int32_t(sendOr(m_messages.findRow, low16(partial), toLParam(&record), -1));
}

void CListViewWnd::SetDragEnabled(bool enabled)
{
    send(m_messages.setDragEnabled, 0, enabled ? 1 : 0);
}

// A grid wrapper: the grid's table, and therefore isGrid() true.
CGridViewWnd::CGridViewWnd(ListControlHost* host) : CListViewWnd(host, gridNumbers) {}

int32_t CGridViewWnd::InsertGridDataRow(const void* packedRow)
{
    RowInsert record{0, packedRow, -1, 0, 0};
    // Sends the grid's insert number directly rather than through the table, and updates the
    // tracked row as any insert does.
    return inserted(int32_t(send(grid::InsertRow, 1, toLParam(&record))));
}

void CGridViewWnd::SetFixedRows(int32_t count)
{
    // A count of 0 reaches the window as -1, as with the visible and virtual row counts.
    send(grid::SetFixedRows, 0, zeroAsNone(count));
}

int32_t CGridViewWnd::GetNotifyColumn()
{
    // Split and mapped like GetClickedColumn: only the low 16 bits are a column.
    return outLow16(send(grid::GetNotifyColumn, 0, 0));
}

bool CGridViewWnd::GetDirty()
{
    return send(grid::GetDirty, 0, 0) != 0;
}
void CGridViewWnd::SetDirty(bool dirty)
{
    send(grid::SetDirty, 0, dirty ? 1 : 0);
}
void CGridViewWnd::RefuseCellMove()
{
    // The refusal is always sent as 1; there is no way to withdraw it here.
    send(grid::RefuseCellMove, 0, 1);
}

void CGridViewWnd::SuspendEditing(bool suspend)
{
    send(grid::SuspendEditing, 0, suspend ? 1 : 0);
}

NextCell CGridViewWnd::GetNextCell()
{
    NextCell record;
    send(grid::GetNextCell, 0, toLParam(&record));
    // Only the column is mapped back into control order; the rest of the record is returned as the
    // window filled it.
    record.column = out(record.column);
    return record;
}

void CGridViewWnd::SetAutoCalculate(bool on)
{
    send(grid::SetAutoCalculate, 0, on ? 1 : 0);
}

} // namespace listgrid
