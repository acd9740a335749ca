#pragma once

#include "package/listwindow/ListMessages.h"
#include "package/listwindow/RowStore.h"

#include <QAbstractTableModel>
#include <QPixmap>
#include <QString>

#include <functional>
#include <utility>
#include <vector>

namespace vllist {

// What the list window keeps: columns in the order they were inserted (the
// control's order) and rows of text cells. The header's moves give the window's
// (display) order; the window translates before it comes here.
class ListWindowModel : public QAbstractTableModel
{
public:
    enum Role
    {
        HighlightBackRole = Qt::UserRole + 1,
        HighlightForeRole
    };

    struct Column
    {
        ColumnDefinition definition;
        ColourQuartet colours;
        int32_t captionBack = -1;
        int32_t captionFore = -1;
    };
    struct Cell
    {
        QString text;
        ColourQuartet colours;
        bool enabled = true;
    };
    struct Row
    {
        std::vector<Cell> cells;
        int32_t key = 0;
        int32_t image = 0;
        ColourQuartet colours;
        bool loaded = true; // false: a paged row not asked for yet
    };

    explicit ListWindowModel(bool grid, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Columns by the control's order.
    int columns() const { return int(m_columns.size()); }
    Column& column(int c) { return m_columns[size_t(c)]; }
    const Column& column(int c) const { return m_columns[size_t(c)]; }
    // The column's horizontal alignment, from its definition's alignment bits.
    Qt::Alignment columnAlignment(int c) const;
    void insertColumnAt(int c, const ColumnDefinition& definition);
    // A column's cells, of the rows made, and the same put back into a column
    // re-created with new settings from `from`: each keeps its value, converted to
    // the new type.
    using ColumnCells = std::vector<std::pair<int, Cell>>;
    ColumnCells columnCells(int c);
    void setColumnCells(int c, ColumnCells cells, const ColumnDefinition& from);
    // A column re-created in its place: the new settings, its cells converted.
    void replaceColumn(int c, const ColumnDefinition& definition);
    void removeColumnAt(int c);
    void columnChanged(int c);

    // Rows by the window's numbers (0 to rows() - 1). Of paged rows only those asked
    // for take memory: row() makes the row (not loaded yet) where findRow() gives null.
    int rows() const { return m_rows.size(); }
    bool validRow(int r) const { return r >= 0 && r < rows(); }
    Row& row(int r);
    Row* findRow(int r) { return m_rows.find(r); }
    const Row* findRow(int r) const { return m_rows.find(r); }
    bool isLoaded(int r) const
    {
        const Row* found = m_rows.find(r);
        return found && found->loaded;
    }
    // Makes rows first..last (those not made yet) and marks them loaded.
    void markLoaded(int first, int last);
    // The first row made at or after `from` for which `wanted` holds, or -1.
    int findMade(int from, const std::function<bool(const Row&)>& wanted);
    // Inserts at r (-1 or past the end appends); -1 when the window holds as many rows
    // as it can number.
    int insertRowAt(int r, Row row);
    void removeRowAt(int r);
    void clearRows();
    void setPlaceholderRows(int count);
    void rowChanged(int r);
    void rowsChanged(int first, int last);
    // Sorts the rows when every row is made; the rows' new places by their old ones
    // (empty when nothing was sorted).
    std::vector<int> sortBy(int c, int order);

    // The view sees a slice of the rows: at most sliceRows() of them from
    // sliceStart(), so that Qt's views, which keep something per row, never hold a
    // paged window's every row. With fewer rows the slice is all of them.
    int sliceStart() const { return m_offset; }
    int sliceRows() const { return m_viewRows; }
    int sliceLimit() const { return m_sliceLimit; }
    void setSliceLimit(int rows);
    // A window row's index in the view (invalid outside the slice) and back.
    QModelIndex cellIndex(int r, int c) const;
    int windowRow(const QModelIndex& index) const { return index.isValid() ? m_offset + index.row() : -1; }
    bool inSlice(int r) const { return r >= m_offset && r < m_offset + m_viewRows; }
    // Moves the slice to start at `start` (held within the rows), keeping the view's
    // indexes of the rows it still holds; the others are let go.
    void moveSlice(int start);

    Row makeRow() const;
    void setRowText(Row& row, const QString& tabSeparated) const;
    QString rowText(const Row& row) const;

    // For drawing, by the view's rows: the row, filled first when it is a paged row not
    // asked for yet; a cell's colour of one slot after cell, row, column and alternate
    // colours (-1 none); what a cell shows (its text, a Single or Double number to the
    // column's decimals).
    const Row& rowForDrawing(int viewRow) const { return loadedRow(m_offset + viewRow); }
    int32_t cellColour(int viewRow, int c, int32_t ColourQuartet::*slot) const
    {
        return colourAt(m_offset + viewRow, c, slot);
    }
    QString displayText(int viewRow, int c) const;
    const QPixmap* image(int32_t i) const
    {
        return !m_grid && i >= 0 && size_t(i) < m_images.size() ? &m_images[size_t(i)] : nullptr;
    }

    void setAlternate(int32_t count, const ColourQuartet& colours);
    void clearImages() { m_images.clear(); }
    void addImage(const QPixmap& image) { m_images.push_back(image); }
    // Asked for a row (by the window's number) that is not loaded yet (paged data).
    void setLoader(std::function<void(int row)> loader) { m_loader = std::move(loader); }
    // The user edited a cell; told the cell and the text it held before.
    void setDirtyHandler(std::function<void(const QModelIndex&, const QString&)> handler)
    {
        m_onEdit = std::move(handler);
    }
    // The grid's blank last row (AllowBlankLastRow): one more row than rows(), empty;
    // the user's first edit in it makes it a row, and a new blank row follows. In the
    // view it follows the last row, when the slice reaches it.
    void setBlankRow(bool on);
    bool isBlankRow(int viewRow) const { return m_blankInView && viewRow == m_viewRows; }
    void setNewRowHandler(std::function<void()> handler) { m_onNewRow = std::move(handler); }

    static constexpr int DefaultSliceLimit = 1 << 20;

private:
    const Row& loadedRow(int r) const;
    int32_t colourAt(int r, int c, int32_t ColourQuartet::*slot) const;
    bool reachesEnd() const { return m_offset + m_viewRows == rows(); }
    void resetSlice();
    Row placeholder() const;

    bool m_grid;
    std::vector<Column> m_columns;
    RowStore<Row> m_rows;
    int m_offset = 0;
    int m_viewRows = 0;
    int m_sliceLimit = DefaultSliceLimit;
    int32_t m_alternateCount = 1;
    ColourQuartet m_alternate;
    std::vector<QPixmap> m_images;
    std::function<void(int)> m_loader;
    std::function<void(const QModelIndex&, const QString&)> m_onEdit;
    std::function<void()> m_onNewRow;
    bool m_blankRow = false;
    bool m_blankInView = false; // the blank row is the view's last row
};

// An RGB value of the records as a colour; invalid for -1.
QColor colourFromRgb(int32_t rgb);

} // namespace vllist
