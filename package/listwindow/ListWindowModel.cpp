/*
 * The table model behind the list and grid windows. It keeps every window row in sparse storage
 * (m_rows) but shows Qt only a slice of them: window row r appears as view row r - m_offset for
 * the m_viewRows rows from m_offset, at most m_sliceLimit of them. In the grid, one more blank
 * view row can follow the slice when the slice reaches the last row. A row that has not been
 * filled is made as a placeholder, and loadedRow asks m_loader to fill it when it is first read.
 * Edits come in through setData, which reports the previous text to m_onEdit and reports a blank
 * row turned real to m_onNewRow.
 */
#include "package/listwindow/ListWindowModel.h"

#include "package/listwindow/CellStorage.h"

#include "platform/basic/Conversions.h"

#include <QColor>

#include <algorithm>
#include <limits>
#include <utility>

namespace vllist {

// Colours come as 0x00BBGGRR with -1 for none; none gives an invalid QColor, so the roles below
// return no value and the view's palette applies. For example, 0x00336699 gives red 0x99, green
// 0x66 and blue 0x33.
QColor colourFromRgb(int32_t rgb)
{
    if (rgb == -1)
        return {};
    return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

ListWindowModel::ListWindowModel(bool grid, QObject* parent) : QAbstractTableModel(parent), m_grid(grid) {}

int ListWindowModel::rowCount(const QModelIndex& parent) const
{
    // Child indexes have no rows, so the table is flat. A slice of 100 rows with the blank row in
    // view counts 101.
    return parent.isValid() ? 0 : m_viewRows + (m_blankInView ? 1 : 0);
}

// Only the grid has a blank row, and it is shown only while the slice reaches the end of the rows.
// Adding or taking it goes through the row signals so that the views update their row count.
void ListWindowModel::setBlankRow(bool on)
{
    if (!m_grid || on == m_blankRow)
        return;
    m_blankRow = on;
    if (on && reachesEnd()) {
        beginInsertRows({}, m_viewRows, m_viewRows);
        m_blankInView = true;
        endInsertRows();
    } else if (!on && m_blankInView) {
        beginRemoveRows({}, m_viewRows, m_viewRows);
        m_blankInView = false;
        endRemoveRows();
    }
}

int ListWindowModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : columns();
}

ListWindowModel::Row ListWindowModel::placeholder() const
{
    // The row has a cell for each column but counts as unfilled, so loadedRow hands it to the
    // loader.
    Row row = makeRow();
    row.loaded = false;
    return row;
}

// Returns the stored row, making a placeholder first if row r was never made.
ListWindowModel::Row& ListWindowModel::row(int r)
{
    if (Row* found = m_rows.find(r))
        return *found;
    m_rows.make(r, r, [this] { return placeholder(); });
    return *m_rows.find(r);
}

// Makes placeholders for any unmade rows in first..last, then marks the whole range filled so the
// loader is not called for them again.
void ListWindowModel::markLoaded(int first, int last)
{
    m_rows.make(first, last, [this] { return placeholder(); });
    m_rows.forEachMade(
        [](Row& row, int) {
            row.loaded = true;
            return true;
        },
        first, last);
}

// Only made rows are tested, from max(0, from) on. Returning false from the visitor stops the walk
// at the first match. The result is -1 when nothing matches.
int ListWindowModel::findMade(int from, const std::function<bool(const Row&)>& wanted)
{
    int found = -1;
    m_rows.forEachMade(
        [&](Row& row, int r) {
            if (wanted(row))
                found = r;
            return found < 0;
        },
        std::max(0, from));
    return found;
}

// The limit is at least 1. The model reset makes the views drop all their indexes, because the
// slice starts again at row 0.
void ListWindowModel::setSliceLimit(int rows)
{
    beginResetModel();
    m_sliceLimit = std::max(1, rows);
    resetSlice();
    endResetModel();
}

// With 2,000,000 rows and a limit of 1,000,000, the slice shows rows 0 to 999,999. Callers wrap
// this in a model reset.
void ListWindowModel::resetSlice()
{
    m_offset = 0;
    m_viewRows = std::min(rows(), m_sliceLimit);
    m_blankInView = m_grid && m_blankRow && reachesEnd();
}

// Maps a window row to its index in the view, or to an invalid index outside the slice. With
// offset 100 and 50 view rows, row 120 gives view row 20, and row 150 is valid only as the blank
// row.
QModelIndex ListWindowModel::cellIndex(int r, int c) const
{
    if (r < m_offset)
        return {};
    const int v = r - m_offset;
    return v < m_viewRows || (v == m_viewRows && m_blankInView) ? index(v, c) : QModelIndex();
}

void ListWindowModel::moveSlice(int start)
{
    // The start is clamped so the slice stays full. With 1000 rows and 200 in view, a start of 900
    // becomes 800.
    start = std::clamp(start, 0, std::max(0, rows() - m_viewRows));
    if (start == m_offset)
        return;
    // The blank last row goes with the end of the rows; Qt's views take a change of
    // the row count only from the row signals.
    if (m_blankInView) {
        beginRemoveRows({}, m_viewRows, m_viewRows);
        m_blankInView = false;
        endRemoveRows();
    }
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Persistent indexes (the selection and the current cell) shift by the old offset minus the
    // new one. When the offset goes from 0 to 100, view row 150 becomes 50, and view row 50 falls
    // out as an invalid index. The view row count does not change, so a layout change is enough.
    const int by = m_offset - start;
    m_offset = start;
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& index : before) {
        const int moved = index.row() + by;
        after << (moved >= 0 && moved < m_viewRows ? this->index(moved, index.column()) : QModelIndex());
    }
    changePersistentIndexList(before, after);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    if (m_grid && m_blankRow && reachesEnd()) {
        beginInsertRows({}, m_viewRows, m_viewRows);
        m_blankInView = true;
        endInsertRows();
    }
}

// Rows out of range, including the blank row, read as the static empty row. The loader may change
// storage even though this method is const.
const ListWindowModel::Row& ListWindowModel::loadedRow(int r) const
{
    static const Row blank; // the blank last row, and a row not there
    if (!validRow(r))
        return blank;
    if (!isLoaded(r) && m_loader)
        m_loader(r);
    // The fill may have taken rows away.
    const Row* found = m_rows.find(r);
    return found ? *found : blank;
}

// Looks for a colour from cell to row to column to alternate colour, and -1 at any level means
// unset. With an alternate count of 3, rows 2, 5, 8 and so on (r % 3 == 2) take m_alternate. A
// count of 0 or 1 turns alternation off. Callers must pass a valid column, because m_columns is
// indexed unchecked.
int32_t ListWindowModel::colourAt(int r, int c, int32_t ColourQuartet::*slot) const
{
    const Row& row = loadedRow(r);
    if (size_t(c) < row.cells.size() && row.cells[size_t(c)].colours.*slot != -1)
        return row.cells[size_t(c)].colours.*slot;
    if (row.colours.*slot != -1)
        return row.colours.*slot;
    if (m_columns[size_t(c)].colours.*slot != -1)
        return m_columns[size_t(c)].colours.*slot;
    if (m_alternateCount > 1 && r % m_alternateCount == m_alternateCount - 1)
        return m_alternate.*slot;
    return -1;
}

Qt::Alignment ListWindowModel::columnAlignment(int c) const
{
    const uint32_t align = m_columns[size_t(c)].definition.flags & ColumnFlag::ColumnAlignMask;
    // 0x100 gives right, 0x200 gives centre, and any other value gives left.
    return align == 0x100 ? Qt::AlignRight : align == 0x200 ? Qt::AlignHCenter : Qt::AlignLeft;
}

QVariant ListWindowModel::data(const QModelIndex& index, int role) const
{
    const int r = windowRow(index);
    if (!validRow(r) || index.column() >= columns())
        return {};
    const int c = index.column();
    const Row& row = loadedRow(r);
    // DisplayRole formats the stored text through the column definition, while EditRole gives the
    // raw text, so editors work on what is stored.
    switch (role) {
    case Qt::DisplayRole:
        return size_t(c) < row.cells.size()
                   ? vllist::displayText(m_columns[size_t(c)].definition, row.cells[size_t(c)].text)
                   : QString();
    case Qt::EditRole:
        return size_t(c) < row.cells.size() ? row.cells[size_t(c)].text : QString();
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(columnAlignment(c) | Qt::AlignVCenter);
    case Qt::BackgroundRole: {
        const QColor colour = colourFromRgb(colourAt(r, c, &ColourQuartet::back));
        return colour.isValid() ? QVariant(colour) : QVariant();
    }
    case Qt::ForegroundRole: {
        const QColor colour = colourFromRgb(colourAt(r, c, &ColourQuartet::fore));
        return colour.isValid() ? QVariant(colour) : QVariant();
    }
    case HighlightBackRole: {
        const QColor colour = colourFromRgb(colourAt(r, c, &ColourQuartet::highlightedBack));
        return colour.isValid() ? QVariant(colour) : QVariant();
    }
    case HighlightForeRole: {
        const QColor colour = colourFromRgb(colourAt(r, c, &ColourQuartet::highlightedFore));
        return colour.isValid() ? QVariant(colour) : QVariant();
    }
    case Qt::DecorationRole:
        // Only column 0 of the list shows a row's image, and only when the image number indexes
        // m_images.
        if (c == 0 && !m_grid && row.image >= 0 && size_t(row.image) < m_images.size())
            return m_images[size_t(row.image)];
        return {};
    default:
        return {};
    }
}

bool ListWindowModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid())
        return false;
    const int r = windowRow(index);
    // Editing the blank row first turns it into a real row appended at the end. The new blank row
    // goes one place further down, into view row m_viewRows + 1. Beyond int's maximum the edit is
    // refused.
    if (isBlankRow(index.row())) {
        if (rows() == std::numeric_limits<int>::max())
            return false;
        // The blank row becomes a row of its own; a new blank row follows it.
        beginInsertRows({}, m_viewRows + 1, m_viewRows + 1);
        m_rows.insert(rows(), makeRow());
        ++m_viewRows;
        endInsertRows();
        // With a limit of 100 and a slice already at 100, the new row makes 101, so the first view
        // row leaves and the offset grows by one.
        if (m_viewRows > m_sliceLimit) {
            // The slice moves on by the row, to keep its size.
            beginRemoveRows({}, 0, 0);
            ++m_offset;
            --m_viewRows;
            endRemoveRows();
        }
        if (m_onNewRow)
            m_onNewRow();
    }
    if (!validRow(r))
        return false;
    Row& row = this->row(r);
    if (size_t(index.column()) >= row.cells.size())
        return false;
    QString text = value.toString();
    const Column& col = m_columns[size_t(index.column())];
    // The text keeps at most bufferSize - 1 characters: a buffer size of 11 keeps 10, and a size
    // of 0 or 1 empties the text. The previous text goes to m_onEdit after dataChanged.
    text.truncate(std::max(0, int(col.definition.bufferSize) - 1));
    const QString before = std::exchange(row.cells[size_t(index.column())].text, text);
    Q_EMIT dataChanged(index, index);
    if (m_onEdit)
        m_onEdit(index, before);
    return true;
}

QVariant ListWindowModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columns())
        return QAbstractTableModel::headerData(section, orientation, role);
    const Column& col = m_columns[size_t(section)];
    switch (role) {
    case Qt::DisplayRole:
        // The caption is a fixed char array read as Latin-1 up to its first NUL, or up to the
        // array size when it has none.
        return QString::fromLatin1(col.definition.caption,
                                   qsizetype(strnlen(col.definition.caption, sizeof col.definition.caption)));
    case Qt::TextAlignmentRole: {
        const uint32_t align = col.definition.flags & ColumnFlag::CaptionAlignMask;
        // For caption alignment, 1 gives right, 2 gives centre, and any other value gives left.
        const Qt::Alignment h = align == 1 ? Qt::AlignRight : align == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
        return QVariant::fromValue(h | Qt::AlignVCenter);
    }
    case Qt::BackgroundRole: {
        const QColor colour = colourFromRgb(col.captionBack);
        return colour.isValid() ? QVariant(colour) : QVariant();
    }
    case Qt::ForegroundRole: {
        const QColor colour = colourFromRgb(col.captionFore);
        return colour.isValid() ? QVariant(colour) : QVariant();
    }
    default:
        return {};
    }
}

Qt::ItemFlags ListWindowModel::flags(const QModelIndex& index) const
{
    // The blank row is editable exactly when its column's editor style has Enabled.
    if (index.isValid() && isBlankRow(index.row()) && index.column() < columns())
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable |
               ((m_columns[size_t(index.column())].definition.editorStyle & EditorStyle::Enabled)
                    ? Qt::ItemIsEditable
                    : Qt::NoItemFlags);
    const int r = windowRow(index);
    if (!validRow(r) || index.column() >= columns())
        return Qt::NoItemFlags;
    // find is used so that no placeholder is made and the loader is not called. An unmade row, or
    // a missing cell, counts as enabled.
    const Row* row = m_rows.find(r);
    const bool columnEnabled =
        m_columns[size_t(index.column())].definition.editorStyle & EditorStyle::Enabled;
    const bool cellEnabled =
        !row || size_t(index.column()) >= row->cells.size() || row->cells[size_t(index.column())].enabled;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (m_grid && columnEnabled && cellEnabled)
        f |= Qt::ItemIsEditable;
    return f;
}

// The position is clamped into 0..columns(). Each made row gets an empty cell at that place, or at
// its end if it is shorter. Rows made later take their size from makeRow.
void ListWindowModel::insertColumnAt(int c, const ColumnDefinition& definition)
{
    c = std::clamp(c, 0, columns());
    beginInsertColumns({}, c, c);
    Column col;
    col.definition = definition;
    m_columns.insert(m_columns.begin() + c, col);
    m_rows.forEachMade([&](Row& row, int) {
        row.cells.insert(row.cells.begin() + std::min<int>(c, int(row.cells.size())), Cell{});
        return true;
    });
    endInsertColumns();
}

void ListWindowModel::removeColumnAt(int c)
{
    if (c < 0 || c >= columns())
        return;
    beginRemoveColumns({}, c, c);
    m_columns.erase(m_columns.begin() + c);
    m_rows.forEachMade([&](Row& row, int) {
        if (size_t(c) < row.cells.size())
            row.cells.erase(row.cells.begin() + c);
        return true;
    });
    endRemoveColumns();
}

// Takes a view row, not a window row.
QString ListWindowModel::displayText(int viewRow, int c) const
{
    const Row& row = loadedRow(m_offset + viewRow);
    if (size_t(c) >= row.cells.size())
        return {};
    return vllist::displayText(m_columns[size_t(c)].definition, row.cells[size_t(c)].text);
}

// Copies column c out of every made row, with each row's number, so that ListWindow's Rebuilt can
// keep it. A row short of the column gives an empty cell.
ListWindowModel::ColumnCells ListWindowModel::columnCells(int c)
{
    ColumnCells cells;
    m_rows.forEachMade([&](const Row& row, int r) {
        cells.emplace_back(r, size_t(c) < row.cells.size() ? row.cells[size_t(c)] : Cell{});
        return true;
    });
    return cells;
}

// Restores only to rows still made, converting each text from the definition it was kept under
// into the column's current one. Rows gone since are skipped.
void ListWindowModel::setColumnCells(int c, ColumnCells cells, const ColumnDefinition& from)
{
    if (c < 0 || c >= columns())
        return;
    const ColumnDefinition& def = m_columns[size_t(c)].definition;
    for (auto& [r, kept] : cells) {
        Row* row = m_rows.find(r);
        if (!row || size_t(c) >= row->cells.size())
            continue;
        Cell& cell = row->cells[size_t(c)];
        cell = std::move(kept);
        cell.text = convertedText(from, def, cell.text);
    }
    columnChanged(c);
}

// Swaps in the new definition and converts the text of made rows. Unmade rows have no text to
// convert.
void ListWindowModel::replaceColumn(int c, const ColumnDefinition& definition)
{
    if (c < 0 || c >= columns())
        return;
    const ColumnDefinition from = std::exchange(m_columns[size_t(c)].definition, definition);
    m_rows.forEachMade([&](Row& row, int) {
        if (size_t(c) < row.cells.size())
            row.cells[size_t(c)].text = convertedText(from, definition, row.cells[size_t(c)].text);
        return true;
    });
    columnChanged(c);
}

// Repaints the caption and the column's cells in the slice, not including the blank row.
void ListWindowModel::columnChanged(int c)
{
    Q_EMIT headerDataChanged(Qt::Horizontal, c, c);
    if (m_viewRows > 0)
        Q_EMIT dataChanged(index(0, c), index(m_viewRows - 1, c));
}

ListWindowModel::Row ListWindowModel::makeRow() const
{
    Row row;
    row.cells.resize(m_columns.size());
    return row;
}

// Tab-separated parts fill the cells in order; extra parts are dropped, and missing ones leave the
// cell empty. "a\tb" over 3 columns gives "a", "b" and "". Each part is truncated as in setData.
void ListWindowModel::setRowText(Row& row, const QString& tabSeparated) const
{
    const QStringList parts = tabSeparated.split(QLatin1Char('\t'));
    for (size_t c = 0; c < row.cells.size(); ++c) {
        QString text = c < size_t(parts.size()) ? parts[qsizetype(c)] : QString();
        text.truncate(std::max(0, int(m_columns[c].definition.bufferSize) - 1));
        row.cells[c].text = text;
    }
}

QString ListWindowModel::rowText(const Row& row) const
{
    QStringList parts;
    for (const Cell& cell : row.cells)
        parts << cell.text;
    return parts.join(QLatin1Char('\t'));
}

// Returns -1 at int's maximum, and a row number out of range appends. A row before the slice only
// raises the offset, because the view still shows the same rows. A row past the slice end sends no
// signal.
int ListWindowModel::insertRowAt(int r, Row row)
{
    if (rows() == std::numeric_limits<int>::max())
        return -1;
    if (r < 0 || r > rows())
        r = rows();
    if (r < m_offset) {
        // Before the slice: the rows it shows stay, one further on.
        m_rows.insert(r, std::move(row));
        ++m_offset;
        return r;
    }
    if (r > m_offset + m_viewRows) {
        m_rows.insert(r, std::move(row)); // after the slice, which is full
        return r;
    }
    const int v = r - m_offset;
    beginInsertRows({}, v, v);
    m_rows.insert(r, std::move(row));
    ++m_viewRows;
    endInsertRows();
    // With offset 10, a limit of 5 and 5 rows in view, inserting at row 15 makes view row 5, and
    // then that last row and the blank row leave again.
    if (m_viewRows > m_sliceLimit) {
        // The slice keeps its size: its last row (and the blank row) leaves it.
        const int last = m_viewRows - 1;
        beginRemoveRows({}, last, last + (m_blankInView ? 1 : 0));
        --m_viewRows;
        m_blankInView = false;
        endRemoveRows();
    }
    return r;
}

// As in insertRowAt, a row outside the slice changes storage and, before the slice, the offset,
// without signals.
void ListWindowModel::removeRowAt(int r)
{
    if (!validRow(r))
        return;
    if (r < m_offset) {
        m_rows.erase(r);
        --m_offset;
        return;
    }
    if (r >= m_offset + m_viewRows) {
        m_rows.erase(r);
        return;
    }
    const int v = r - m_offset;
    beginRemoveRows({}, v, v);
    m_rows.erase(r);
    --m_viewRows;
    endRemoveRows();
    // The slice keeps its size: the row after it, or else the one before it, comes in.
    if (m_viewRows < m_sliceLimit && m_offset + m_viewRows < rows()) {
        beginInsertRows({}, m_viewRows, m_viewRows);
        ++m_viewRows;
        endInsertRows();
    } else if (m_viewRows < m_sliceLimit && m_offset > 0) {
        beginInsertRows({}, 0, 0);
        --m_offset;
        ++m_viewRows;
        endInsertRows();
    }
}

void ListWindowModel::clearRows()
{
    beginResetModel();
    m_rows.clear();
    resetSlice();
    endResetModel();
}

// Sets a row count whose rows are made only as they are reached, and starts the slice again at 0.
void ListWindowModel::setPlaceholderRows(int count)
{
    beginResetModel();
    m_rows.setVirtual(count);
    resetSlice();
    endResetModel();
}

void ListWindowModel::rowChanged(int r)
{
    rowsChanged(r, r);
}

// The range is clipped to the slice and to the existing rows, so changes outside the view send
// nothing.
void ListWindowModel::rowsChanged(int first, int last)
{
    first = std::max(first, m_offset);
    last = std::min({last, rows() - 1, m_offset + m_viewRows - 1});
    if (first <= last && columns() > 0)
        Q_EMIT dataChanged(index(first - m_offset, 0), index(last - m_offset, columns() - 1));
}

std::vector<int> ListWindowModel::sortBy(int c, int order)
{
    // Nothing is sorted when the order is 0, the column is out of range, or some row was never
    // made; the result is then empty.
    if (c < 0 || c >= columns() || order == 0 || !m_rows.allMade())
        return {};
    const int16_t type = m_columns[size_t(c)].definition.sqlType;
    const bool text = isTextType(type);
    const bool date = type == sql::Timestamp || type == sql::DateTime;
    // Dates compare by their serial number and other non-text types by value; text that fails to
    // parse counts as 0. Text types compare case-insensitively.
    const auto number = [&](const QString& t) {
        if (date) {
            const auto d = basic::parseDate(t);
            return d ? d->serial : 0.0;
        }
        return basic::parseNumber(t).value_or(0.0);
    };
    const auto cell = [&](int r) {
        const Row& row = *m_rows.find(r);
        return size_t(c) < row.cells.size() ? row.cells[size_t(c)].text : QString();
    };
    std::vector<int> order_(size_t(m_rows.size()));
    for (size_t i = 0; i < order_.size(); ++i)
        order_[i] = int(i);
    // The sort is stable, and order 2 sorts descending while any other non-zero order sorts
    // ascending.
    std::stable_sort(order_.begin(), order_.end(), [&](int a, int b) {
        const QString x = cell(a), y = cell(b);
        int cmp = 0;
        if (text) {
            cmp = QString::compare(x, y, Qt::CaseInsensitive);
        } else {
            const double dx = number(x), dy = number(y);
            cmp = dx < dy ? -1 : dx > dy ? 1 : 0;
        }
        return order == 2 ? cmp > 0 : cmp < 0;
    });
    // Selection and the current row move with their rows.
    Q_EMIT layoutAboutToBeChanged();
    // newPlace[old] = new: sorting the cells "b", "a", "c" ascending gives order_ [1, 0, 2] and
    // newPlace [1, 0, 2]. It is returned so that row numbers held elsewhere can follow.
    std::vector<int> newPlace(order_.size());
    for (size_t i = 0; i < order_.size(); ++i)
        newPlace[size_t(order_[i])] = int(i);
    m_rows.reorder(order_);
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    for (const QModelIndex& index : before) {
        const int r = windowRow(index);
        // A persistent index whose row now lies outside the slice becomes invalid through
        // cellIndex.
        after << (validRow(r) ? cellIndex(newPlace[size_t(r)], index.column()) : index);
    }
    changePersistentIndexList(before, after);
    Q_EMIT layoutChanged();
    return newPlace;
}

// The whole slice is repainted, because any row can change its alternate colour.
void ListWindowModel::setAlternate(int32_t count, const ColourQuartet& colours)
{
    m_alternateCount = count;
    m_alternate = colours;
    if (m_viewRows > 0 && columns() > 0)
        Q_EMIT dataChanged(index(0, 0), index(m_viewRows - 1, columns() - 1));
}

} // namespace vllist
