// The list-window stand-in answers its private messages as docs/listwindow.md says:
// a real window, offscreen, driven by sendMessage only.
#include "package/datetime/TimeStamp.h"
#include "package/listwindow/CellPainter.h"
#include "package/listwindow/CellStorage.h"
#include "package/listwindow/ListWindow.h"
#include "package/listwindow/RowStore.h"
#include "package/listwindow/SelectedRows.h"

#include "platform/basic/Dates.h"

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QImage>
#include <QPixmap>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

#include <algorithm>
#include <cstring>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>
#include <set>

using namespace vllist;

namespace {

// Records every notification code the window sends, in order; the slots clear codes just before
// the step whose notifications they count.
class Owner : public WindowOwner
{
public:
    void windowCommand(Window&, uint16_t code) override { codes.push_back(code); }
    std::vector<uint16_t> codes;
};

// Builds a column definition: bufferSize is maxLength plus one, so the default 32 gives 33, and at
// most sizeof caption - 1 bytes of the caption are copied.
ColumnDefinition column(const char* caption, uint16_t id, int16_t sqlType = sql::Varchar,
                        uint16_t maxLength = 32, uint32_t flags = 0)
{
    ColumnDefinition d;
    d.sqlType = sqlType;
    d.width = 10;
    d.bufferSize = uint16_t(maxLength + 1);
    d.flags = flags;
    d.columnId = id;
    d.editorStyle = EditorStyle::Base | EditorStyle::Visible | EditorStyle::Enabled;
    std::strncpy(d.caption, caption, sizeof d.caption - 1);
    return d;
}

// Sends a RowInsert whose first field 1 marks tab-separated text (fillPage passes 0 with packed
// slots instead); row -1 appends, key sets the row key, and the answer is the index the row got.
int32_t addRow(Window& w, Message insert, const char* text, int32_t row = -1, int32_t key = 0)
{
    RowInsert r{1, text, row, key, 0};
    return int32_t(w.sendMessage(insert, 1, toLParam(&r)));
}

// Reads a row into a zeroed buffer of RowTextBufferSize; -1 in the second field asks for every
// column joined by tabs and the last field 1 for text, as the comparisons show.
QString rowText(Window& w, Message get, int32_t row)
{
    char buffer[RowTextBufferSize] = {};
    RowText r{row, -1, buffer, 1};
    w.sendMessage(get, 0, toLParam(&r));
    return QString::fromLatin1(buffer);
}

} // namespace

class TestListWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void windowClasses();
    void rowsAndText();
    void typedCellValues_data();
    void typedCellValues();
    void columnsByIdAndOrder();
    void columnRebuilds_data();
    void columnRebuilds();
    void rowStoreKeepsOnlyRowsMade();
    void selectedRowsAsRuns();
    void slicedRows_data();
    void slicedRows();
    void slicedGridWithItsBlankRow();
    void pagedFillThatTakesRowsAway();
    void selectionStaysAsColumnsChange();
    void selectionWalk();
    void selectionCostsByTheRowsChanged();
    void viewCommandsOnTheWindowsRecord();
    void coloursAreKept();
    void findAndHitTest();
    void pagedRowsComeFromTheCallback();
    void clearOfPagedRowsFilledApart();
    void gridSettings();
    void notificationsReachTheOwner();
    void drillDownOnlyOnItsButton();
    void gridEditorsByColumnKind_data();
    void gridEditorsByColumnKind();
    void sortKeepsTheSelectionOnItsRows();
    void rowImagesAreDrawn();
    void rowsArePaintedWithTheirColours();
    void tabLeavesTheGridAtItsEdges();
    void timestamps_data();
    void timestamps();
};

void TestListWindow::windowClasses()
{
    Owner owner;
    // create picks the kind from the class name and gives null for a name it does not know.
    QCOMPARE(ListWindow::create(QStringLiteral("#VL32LISTVIEW"), &owner)->kind(), ListWindow::Kind::List);
    QCOMPARE(ListWindow::create(QStringLiteral("#VL32GRIDVIEW"), &owner)->kind(), ListWindow::Kind::Grid);
    QVERIFY(!ListWindow::create(QStringLiteral("EDIT"), &owner));
    ListWindow w(ListWindow::Kind::List, &owner);
    QCOMPARE(w.className(), QStringLiteral("#VL32LISTVIEW"));
    QCOMPARE(w.sendMessage(0x1401, 0, 0), 0); // not a message of the class
}

void TestListWindow::rowsAndText()
{
    // A null owner is allowed; nothing in this slot needs notifications.
    ListWindow w(ListWindow::Kind::List, nullptr);
    auto a = column("Code", 10000), b = column("Name", 10001);
    // The wParam of InsertColumn is the place the column goes.
    w.sendMessage(list::InsertColumn, 0, toLParam(&a));
    w.sendMessage(list::InsertColumn, 1, toLParam(&b));
    QCOMPARE(addRow(w, list::InsertRow, "A1\tAlpha"), 0);
    QCOMPARE(addRow(w, list::InsertRow, "B2\tBeta"), 1);
    // Inserting at 0 answers 0 and pushes the two earlier rows down, so row 0 becomes "C3\tGamma"
    // with key 77.
    QCOMPARE(addRow(w, list::InsertRow, "C3\tGamma", 0, 77), 0);
    QCOMPARE(w.sendMessage(list::GetRowCount, 0, 0), 3);
    QCOMPARE(rowText(w, list::GetRowText, 0), QStringLiteral("C3\tGamma"));
    QCOMPARE(w.sendMessage(list::GetRowKey, 0, 0), 77);
    // RowKey names row 1 and key 5; GetRowKey takes its row in lParam, so (0, 1) reads row 1.
    RowKey key{1, 5};
    w.sendMessage(list::SetRowKey, 0, toLParam(&key));
    QCOMPARE(w.sendMessage(list::GetRowKey, 0, 1), 5);
    QByteArray text("X\tY");
    RowText set{2, -1, text.data(), 1};
    w.sendMessage(list::SetRowText, 0, toLParam(&set));
    QCOMPARE(rowText(w, list::GetRowText, 2), QStringLiteral("X\tY"));
    // Only column 0 of row 2 is replaced in its tab text, and the view's model shows the change
    // too.
    CellText deleted{2, 0, "Deleted"};
    w.sendMessage(list::SetCellText, 0, toLParam(&deleted));
    QCOMPARE(rowText(w, list::GetRowText, 2), QStringLiteral("Deleted\tY"));
    QCOMPARE(w.view()->model()->index(2, 0).data().toString(), QStringLiteral("Deleted"));
    // SetRowImage takes the image index in wParam and the row in lParam.
    w.sendMessage(list::SetRowImage, 3, 1);
    QCOMPARE(w.sendMessage(list::GetRowImage, 0, 1), 3);
    // Deleting row 0 drops "C3\tGamma" and brings "A1\tAlpha" back to the front.
    w.sendMessage(list::DeleteRow, 0, 0);
    QCOMPARE(rowText(w, list::GetRowText, 0), QStringLiteral("A1\tAlpha"));
    w.sendMessage(list::DeleteAllRows, 0, 0);
    QCOMPARE(w.sendMessage(list::GetRowCount, 0, 0), 0);
}

void TestListWindow::typedCellValues_data()
{
    QTest::addColumn<int>("sqlType");
    QTest::addColumn<QString>("text");
    QTest::addRow("string") << int(sql::Varchar) << QStringLiteral("hello");
    QTest::addRow("long") << int(sql::Integer) << QStringLiteral("-123456");
    QTest::addRow("integer") << int(sql::SmallInt) << QStringLiteral("321");
    // The value whole: only the display has the two decimal places.
    QTest::addRow("double") << int(sql::Double) << QStringLiteral("12.5");
    QTest::addRow("double, full precision") << int(sql::Double) << QStringLiteral("0.125");
    QTest::addRow("single") << int(sql::Float) << QStringLiteral("1.0625");
    QTest::addRow("bit") << int(sql::Bit) << QStringLiteral("1");
    QTest::addRow("date") << int(sql::Timestamp) << QStringLiteral("24/12/2025");
}

void TestListWindow::typedCellValues()
{
    QFETCH(int, sqlType);
    QFETCH(QString, text);
    ListWindow w(ListWindow::Kind::Grid, nullptr);
    // Every row type gets a 10-character buffer and 2 decimal places.
    auto d = column("Value", 10000, int16_t(sqlType), 10);
    d.decimalPlaces = 2;
    w.sendMessage(grid::InsertColumn, 0, toLParam(&d));
    addRow(w, grid::InsertRow, text.toLatin1().constData());
    // Read in the storage form, write it back into a second row: the same text.
    QByteArray value(slotSize(d), '\0');
    RowText get{0, 0, value.data(), 0};
    w.sendMessage(grid::GetRowText, 0, toLParam(&get));
    addRow(w, grid::InsertRow, "");
    RowText set{1, 0, value.data(), 0};
    w.sendMessage(grid::SetRowText, 0, toLParam(&set));
    // Text in, storage form out, storage form into a blank second row, text out again: equal text
    // shows each type survives the round trip.
    QCOMPARE(rowText(w, grid::GetRowText, 1), text);
}

void TestListWindow::columnsByIdAndOrder()
{
    ListWindow w(ListWindow::Kind::List, nullptr);
    auto a = column("A", 10000, sql::Varchar, 32, ColumnFlag::AllowMove), b = column("B", 10001),
         c = column("C", 10002);
    for (auto* d : {&a, &b, &c})
        w.sendMessage(list::InsertColumn, WParam(-1), toLParam(d));
    // FindColumnById answers the column's place in the window, not in the control.
    QCOMPARE(w.sendMessage(list::FindColumnById, 0, 10002), 2);
    // The user drags C to the front: the window's order changes, the control's stays.
    w.view()->horizontalHeader()->moveSection(2, 0);
    // After the drag, control column 2 shows at window place 0; ColumnToWindow maps control order
    // to window order and ColumnFromWindow back.
    QCOMPARE(w.sendMessage(list::FindColumnById, 0, 10002), 0);
    QCOMPARE(w.sendMessage(list::ColumnToWindow, 0, 2), 0);
    QCOMPARE(w.sendMessage(list::ColumnFromWindow, 0, 0), 2);
    ColumnDefinition read;
    // GetColumnDefinition reads window place 0, which is C after the drag.
    w.sendMessage(list::GetColumnDefinition, 0, toLParam(&read));
    QCOMPARE(QByteArray(read.caption), QByteArray("C"));
    std::strcpy(read.caption, "Third");
    w.sendMessage(list::SetColumnDefinition, 0, toLParam(&read));
    // The model keeps control order, so the renamed C is still its header section 2 though shown
    // first.
    QCOMPARE(w.view()->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Third"));
    // Window place 1 is A after the drag; lParam 0 hides it, and the header hides logical section
    // 0.
    w.sendMessage(list::ShowColumn, 1, 0);
    QVERIFY(w.view()->horizontalHeader()->isSectionHidden(0));
    Rect rect;
    QCOMPARE(w.sendMessage(list::GetColumnRect, 1, toLParam(&rect)), 0);
    // Deleting window place 0 removes C; B then sits at window place 1, after the hidden A.
    w.sendMessage(list::DeleteColumn, 0, 0);
    QCOMPARE(w.sendMessage(list::FindColumnById, 0, 10002), -1);
    QCOMPARE(w.sendMessage(list::FindColumnById, 0, 10001), 1);
}

void TestListWindow::columnRebuilds_data()
{
    // Steps: "[" begins a rebuild, "]" ends one, "-A" deletes column A and "+A"
    // inserts it again (at the place the control asks for, as the wrapper maps it),
    // "?" is another message in between.
    QTest::addColumn<QString>("steps");
    QTest::newRow("one column") << "[ -B +B ]";
    QTest::newRow("a message between delete and insert") << "[ -B ? +B ]";
    QTest::newRow("nested, between the outer delete and insert") << "[ -B [ -C +C ] +B ]";
    QTest::newRow("nested, after the outer insert") << "[ -B +B [ -B +B ] ]";
    QTest::newRow("two columns") << "[ -B -C +B +C ]";
}

// Columns re-created between the rebuild messages keep their cells and their place
// (the user dragged C to the front), the current cell stays in B, and nothing is told.
void TestListWindow::columnRebuilds()
{
    QFETCH(QString, steps);
    Owner owner;
    ListWindow w(ListWindow::Kind::Grid, &owner);
    ColumnDefinition defs[] = {column("A", 10000, sql::Varchar, 32, ColumnFlag::AllowMove),
                               column("B", 10001), column("C", 10002)};
    for (auto& d : defs)
        w.sendMessage(grid::InsertColumn, WParam(-1), toLParam(&d));
    for (const char* t : {"a0\tb0\tc0", "a1\tb1\tc1", "a2\tb2\tc2"})
        addRow(w, grid::InsertRow, t);
    // The user's drag puts C first, so the visual order is C A B before any rebuild step.
    w.view()->horizontalHeader()->moveSection(2, 0);
    // The current cell is row 1 in control column B, given to the grid by its window place.
    w.sendMessage(grid::SetCurrentCell, WParam(w.sendMessage(grid::ColumnToWindow, 0, 1)), 1);
    // Codes are cleared here so only what the rebuild steps send is compared with the empty list.
    owner.codes.clear();
    for (const QString& step : steps.split(QLatin1Char(' '))) {
        if (step == QLatin1String("[") || step == QLatin1String("]")) {
            w.sendMessage(grid::ColumnRebuild, 0, step == QLatin1String("[") ? 1 : 0);
        } else if (step == QLatin1String("?")) {
            w.sendMessage(grid::GetRowCount, 0, 0);
        } else {
            // The letter after the sign picks the control index: B is 1 and C is 2.
            const int control = step.at(1).unicode() - 'A';
            // The column's place in the window, as the wrapper finds it: by id to
            // delete, from its place in the control's order to insert.
            if (step.at(0) == QLatin1Char('-')) {
                w.sendMessage(grid::DeleteColumn, 0,
                              w.sendMessage(grid::FindColumnById, 0, defs[control].columnId));
            } else {
                ColumnDefinition d = defs[control];
                d.bufferSize = 11; // MaxLength 10
                w.sendMessage(grid::InsertColumn, WParam(w.sendMessage(grid::ColumnToWindow, 0, control)),
                              toLParam(&d));
            }
        }
    }
    QCOMPARE(w.sendMessage(grid::ColumnRebuild, 0, 0), 0); // an extra end changes nothing
    QCOMPARE(rowText(w, grid::GetRowText, 2), QStringLiteral("a2\tb2\tc2"));
    QHeaderView* header = w.view()->horizontalHeader();
    QStringList shown;
    for (int visual = 0; visual < 3; ++visual)
        shown << w.view()->model()->headerData(header->logicalIndex(visual), Qt::Horizontal).toString();
    QCOMPARE(shown.join(QLatin1Char(' ')), QStringLiteral("C A B"));
    QCOMPARE(w.sendMessage(grid::GetCurrentRow, 0, 0), 1);
    // The current column, mapped back to control order, is still 1, column B.
    QCOMPARE(w.sendMessage(grid::ColumnFromWindow, 0, w.sendMessage(grid::GetCurrentColumn, 0, 0)), 1);
    QCOMPARE(owner.codes, std::vector<uint16_t>{});
}

// The rows made and the rows not made yet, against a plain list of the same: the same
// rows in the same places after any mix of makes, inserts and removals.
void TestListWindow::rowStoreKeepsOnlyRowsMade()
{
    struct Row
    {
        int value = 0;
    };
    RowStore<Row> store;
    std::vector<std::optional<int>> plain;
    // The fixed seed makes a failing sequence repeat the same way on every run.
    QRandomGenerator random(42);
    // made counts the values the store's maker hands out, numbered the values the plain list
    // gives; they stay equal only if make calls the maker once per row not yet made, in ascending
    // order.
    int made = 0, numbered = 0;
    // Compares the size, each row's presence and value, and that forEachMade visits exactly the
    // made rows in ascending order.
    const auto check = [&](const char* after, int step) {
        QCOMPARE(store.size(), int(plain.size()));
        for (int r = 0; r < int(plain.size()); ++r) {
            const Row* row = store.find(r);
            QVERIFY2(bool(row) == plain[size_t(r)].has_value(),
                     qPrintable(QStringLiteral("%1 %2: row %3").arg(after).arg(step).arg(r)));
            if (row)
                QCOMPARE(row->value, *plain[size_t(r)]);
        }
        std::vector<int> seen;
        store.forEachMade([&](Row& row, int r) {
            seen.push_back(r);
            return row.value == *plain[size_t(r)];
        });
        std::vector<int> expected;
        for (int r = 0; r < int(plain.size()); ++r)
            if (plain[size_t(r)])
                expected.push_back(r);
        QCOMPARE(seen, expected);
    };
    // 300 rows that exist but none made yet, matched by 300 empty places in the plain list.
    store.setVirtual(300);
    plain.assign(300, std::nullopt);
    for (int step = 0; step < 2000; ++step) {
        const int size = int(plain.size());
        switch (random.bounded(4)) {
        case 0: {
            // The rows not made yet are made in order; those made keep their values.
            const int first = int(random.bounded(size + 1)), last = first + int(random.bounded(40));
            store.make(first, last, [&] { return Row{++made}; });
            for (int r = first; r <= std::min(last, size - 1); ++r)
                if (!plain[size_t(r)])
                    plain[size_t(r)] = ++numbered;
            break;
        }
        case 1: {
            // The place may be the size itself, so inserting at the end is covered; an inserted
            // row arrives made.
            const int r = int(random.bounded(size + 1));
            store.insert(r, Row{-step});
            plain.insert(plain.begin() + r, -step);
            break;
        }
        case 2:
            // Erasing needs a row, so an empty store skips this step.
            if (size > 0) {
                const int r = int(random.bounded(size));
                store.erase(r);
                plain.erase(plain.begin() + r);
            }
            break;
        default:
            store.insert(size, Row{step}); // appended, as a host adds rows
            plain.push_back(step);
            break;
        }
        check("step", step);
        if (QTest::currentTestFailed())
            return;
    }
    // Each run covers at least one row, so there are never more runs than rows.
    QVERIFY(store.runs() <= plain.size());
    // Made all, the rows are one run, in order.
    store.make(0, store.size() - 1, [] { return Row{0}; });
    QVERIFY(store.allMade());
    QCOMPARE(store.runs(), size_t(1));
    // Put in reverse order, each row goes where it is told; an order that leaves a
    // row out moves nothing.
    std::vector<int> reversed;
    std::vector<int> before;
    // before takes the values in row order, and reversed names the rows from the last down, so
    // after reorder row r must hold what row size-1-r held.
    for (int r = store.size() - 1; r >= 0; --r) {
        reversed.push_back(r);
        before.push_back(store.find(store.size() - 1 - r)->value);
    }
    QVERIFY(store.reorder(reversed));
    for (int r = 0; r < store.size(); ++r)
        QCOMPARE(store.find(r)->value, before[size_t(store.size() - 1 - r)]);
    // All zeros names row 0 again and again and leaves the others out, so reorder refuses it and
    // row 0 keeps the value it got from the reversal.
    QVERIFY(!store.reorder(std::vector<int>(size_t(store.size()), 0)));
    QCOMPARE(store.find(0)->value, before.back());
    // Two thousand million rows not made cost nothing, and one made in the middle its own.
    store.setVirtual(std::numeric_limits<int>::max());
    store.make(1'000'000'000, 1'000'000'031, [] { return Row{7}; });
    // Three runs: the rows before, the 32 made rows, and the rows after.
    QCOMPARE(store.runs(), size_t(3));
    QCOMPARE(store.find(1'000'000'031)->value, 7);
    // The row just past the made block and the last row of all both stay not made and give null.
    QVERIFY(!store.find(1'000'000'032));
    QVERIFY(!store.find(std::numeric_limits<int>::max() - 1));
}

// The selected rows as runs, against a plain set of rows: the same answers after any
// mix of selecting and deselecting ranges and rows coming and going, and every change
// told once.
void TestListWindow::selectedRowsAsRuns()
{
    SelectedRows runs;
    std::set<int> plain;
    // A fixed seed, so a failing sequence repeats.
    QRandomGenerator random(7);
    constexpr int Rows = 400;
    for (int step = 0; step < 3000; ++step) {
        const int first = int(random.bounded(Rows)),
                  last = std::min(Rows - 1, first + int(random.bounded(30)));
        std::set<int> told;
        // Each reported range must be in order and no row may be told twice in one step; told is
        // then compared with the rows whose state really changed.
        const auto tell = [&](int from, int to) {
            QVERIFY(from <= to);
            for (int r = from; r <= to; ++r)
                QVERIFY2(told.insert(r).second, "a row told twice");
        };
        std::set<int> expected;
        switch (random.bounded(4)) {
        case 0:
            // Only rows not already selected go into expected, so reselecting a row must tell
            // nothing.
            for (int r = first; r <= last; ++r)
                if (plain.insert(r).second)
                    expected.insert(r);
            runs.add(first, last, tell);
            break;
        case 1:
            for (int r = first; r <= last; ++r)
                if (plain.erase(r))
                    expected.insert(r);
            runs.remove(first, last, tell);
            break;
        case 2: {
            std::set<int> moved;
            for (int r : plain)
                if (r < Rows - 1)
                    moved.insert(r >= first ? r + 1 : r);
            plain = moved;
            runs.inserted(first);
            // An inserted row starts unselected, so expected stays empty and this cleanup must
            // tell nothing either.
            runs.remove(Rows, Rows, [](int, int) {});
            break;
        }
        default: {
            std::set<int> moved;
            // The removed row goes and every later selected row moves up one: 10 and 20 with 15
            // removed become 10 and 19.
            for (int r : plain)
                if (r != first)
                    moved.insert(r > first ? r - 1 : r);
            plain = moved;
            runs.removed(first);
            break;
        }
        }
        QCOMPARE(told, expected);
        QCOMPARE(runs.count(), int64_t(plain.size()));
        QCOMPARE(runs.first(), plain.empty() ? -1 : *plain.begin());
        QCOMPARE(runs.last(), plain.empty() ? -1 : *plain.rbegin());
        // The probes include -1 and 400 to test both edges; next is strictly after r, previous
        // strictly before, and -1 means none.
        for (int r = -1; r <= Rows; ++r) {
            QCOMPARE(runs.contains(r), plain.count(r) == 1);
            const auto after = plain.upper_bound(r);
            QCOMPARE(runs.next(r), after == plain.end() ? -1 : *after);
            const auto before = plain.lower_bound(r);
            QCOMPARE(runs.previous(r), before == plain.begin() ? -1 : *std::prev(before));
        }
        if (QTest::currentTestFailed())
            return;
    }
    // Selecting all of two thousand million rows is one run.
    runs.clear();
    int told = 0;
    // The whole range is told in one call, and count needs int64_t: the range holds 2,147,483,647
    // rows, the largest int.
    runs.add(0, std::numeric_limits<int>::max() - 1, [&](int, int) { ++told; });
    QCOMPARE(told, 1);
    QCOMPARE(runs.count(), int64_t(std::numeric_limits<int>::max()));
    QCOMPARE(runs.next(1'000'000'000), 1'000'000'001);
}

void TestListWindow::slicedRows_data()
{
    QTest::addColumn<bool>("paged");
    QTest::newRow("host rows") << false;
    QTest::newRow("paged rows") << true;
}

// A window whose view holds a slice of 100 of its 1,000 rows: every row is reached
// through the row bar, the keys and the messages, and the current row and the
// selection stay on their rows as the slice moves.
void TestListWindow::slicedRows()
{
    QFETCH(bool, paged);
    Owner owner;
    ListWindow w(ListWindow::Kind::List, &owner);
    w.resize(400, 300);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The view's model then holds at most 100 rows at a time.
    w.setSliceLimit(100);
    auto a = column("A", 10000);
    w.sendMessage(list::InsertColumn, 0, toLParam(&a));
    // Unary + turns the fill lambda into a plain function pointer, which only a lambda with no
    // captures allows, so it reaches the window and the fill count through statics.
    static ListWindow* filling = nullptr;
    static int asked = 0;
    filling = &w;
    asked = 0;
    if (paged) {
        w.sendMessage(list::SetVirtualRowCount, 0, 1000);
        w.sendMessage(
            list::SetPagedProc, 0, reinterpret_cast<LParam>(+[](Window*, const PagedData* rows, LParam) {
                for (int32_t r = rows->first; r <= rows->last; ++r, ++asked)
                    addRow(*filling, list::InsertRow, QStringLiteral("r%1").arg(r).toLatin1().constData());
                return int32_t(1);
            }));
    } else {
        for (int r = 0; r < 1000; ++r)
            addRow(w, list::InsertRow, QStringLiteral("r%1").arg(r).toLatin1().constData());
    }
    QCOMPARE(w.sendMessage(list::GetRowCount, 0, 0), 1000);
    QCOMPARE(w.view()->model()->rowCount(), 100);
    // The row bar is the window's own scroll bar over all 1,000 rows, so its maximum passes 900
    // where a bar over the slice could not.
    QVERIFY(w.rowBar()->isVisible());
    QVERIFY(w.rowBar()->maximum() > 900);

    // The host makes row 750 current: the slice moves to hold it.
    w.sendMessage(list::SetCurrentCell, WParam(uint16_t(-2)), 750);
    QCOMPARE(w.sendMessage(list::GetCurrentRow, 0, 0), 750);
    QCOMPARE(w.view()->currentIndex().data().toString(), QStringLiteral("r750"));
    // Rows selected inside and outside the slice.
    w.sendMessage(list::SelectRow, 1, 10);
    w.sendMessage(list::SelectRow, 1, 760);
    QCOMPARE(w.sendMessage(list::GetSelectedCount, 0, 0), 2);
    QCOMPARE(w.sendMessage(list::IsRowSelected, 0, 10), 1);
    // The view's rows count from the slice start, so row 760 is at 760 - sliceStart in Qt's
    // selection model.
    QVERIFY(w.view()->selectionModel()->isRowSelected(760 - w.sliceStart(), {}));
    int32_t cursor = 0;
    QCOMPARE(w.sendMessage(list::FirstSelected, 0, toLParam(&cursor)), 10);
    QCOMPARE(w.sendMessage(list::NextSelected, 0, toLParam(&cursor)), 760);
    QCOMPARE(w.sendMessage(list::NextSelected, 0, toLParam(&cursor)), -1);

    // The row bar to the top: the current row stays 750, row 10 shows selected.
    w.rowBar()->setValue(0);
    QCOMPARE(w.sliceStart(), 0);
    QCOMPARE(w.view()->verticalScrollBar()->value(), 0);
    QCOMPARE(w.sendMessage(list::GetCurrentRow, 0, 0), 750);
    QVERIFY(w.view()->selectionModel()->isRowSelected(10, {}));
    // The current row the slice left behind moves with the rows before it.
    addRow(w, list::InsertRow, "before", 0);
    QCOMPARE(w.sendMessage(list::GetCurrentRow, 0, 0), 751);
    QCOMPARE(w.sendMessage(list::IsRowSelected, 0, 11), 1);
    w.sendMessage(list::DeleteRow, 0, 0);
    QCOMPARE(w.sendMessage(list::GetCurrentRow, 0, 0), 750);
    // To the end: the last row shows, filled.
    w.rowBar()->setValue(w.rowBar()->maximum());
    // Events are processed so the slice can move and fill after the bar jumps to its end.
    QCoreApplication::processEvents();
    const int last = w.view()->model()->rowCount() - 1;
    QCOMPARE(w.sliceStart() + last, 999);
    QCOMPARE(w.view()->model()->index(last, 0).data().toString(), QStringLiteral("r999"));
    // Back over row 750: it is the view's current row again.
    w.rowBar()->setValue(740);
    QVERIFY(w.view()->currentIndex().isValid());
    QCOMPARE(w.sliceStart() + w.view()->currentIndex().row(), 750);
    QVERIFY(w.view()->selectionModel()->isRowSelected(760 - w.sliceStart(), {}));

    // Rows removed and inserted before the selected and current rows move them.
    w.sendMessage(list::DeleteRow, 0, 5);
    QCOMPARE(w.sendMessage(list::IsRowSelected, 0, 9), 1);
    QCOMPARE(w.sendMessage(list::GetCurrentRow, 0, 0), 749);
    addRow(w, list::InsertRow, "new", 0);
    QCOMPARE(w.sendMessage(list::IsRowSelected, 0, 10), 1);
    QCOMPARE(w.sendMessage(list::GetCurrentRow, 0, 0), 750);
    QCOMPARE(rowText(w, list::GetRowText, 0), QStringLiteral("new"));

    // Ctrl+End reaches the last of all rows; selecting all selects every row, each told
    // once, but for paged rows never asked for, which the PostStateChange tells.
    w.view()->setFocus();
    QTest::keyClick(w.view(), Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(w.sendMessage(list::GetCurrentRow, 0, 0), 999);
    owner.codes.clear();
    QTest::keyClick(w.view(), Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(w.sendMessage(list::GetSelectedCount, 0, 0), 1000);
    // Rows 10 and 760 were selected already, so host rows tell 1,000 - 2 = 998 changes; paged rows
    // tell only rows filled, at least one.
    const auto told = std::count(owner.codes.begin(), owner.codes.end(), notify::StateChange);
    if (paged)
        QVERIFY2(told > 0 && told <= asked,
                 qPrintable(QStringLiteral("%1 told, %2 filled").arg(told).arg(asked)));
    else
        QCOMPARE(told, 998);
    QCOMPARE(std::count(owner.codes.begin(), owner.codes.end(), notify::PostStateChange), 1);
    // Ctrl+Home the first.
    QTest::keyClick(w.view(), Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(w.sendMessage(list::GetCurrentRow, 0, 0), 0);
    QCOMPARE(w.sliceStart(), 0);
    if (paged)
        QVERIFY2(asked < 1000, qPrintable(QString::number(asked))); // only the rows shown or read
    // Cleared so nothing later uses the window through the static after the slot returns.
    filling = nullptr;
}

// The grid's blank last row follows the last row when the slice reaches it, and an
// edit in it adds a row there.
void TestListWindow::slicedGridWithItsBlankRow()
{
    Owner owner;
    ListWindow w(ListWindow::Kind::Grid, &owner);
    w.setSliceLimit(10);
    w.setWindowStyle(0x2000);
    auto a = column("A", 10000);
    w.sendMessage(grid::InsertColumn, 0, toLParam(&a));
    for (int r = 0; r < 25; ++r)
        addRow(w, grid::InsertRow, QStringLiteral("g%1").arg(r).toLatin1().constData());
    QCOMPARE(w.view()->model()->rowCount(), 10); // the blank row is not in this slice
    w.sendMessage(grid::SetCurrentCell, 0, 24);
    // Making row 24 current moves the slice to start at 15: rows 15 to 24, the last row, so the
    // blank row joins them and the model has 11 rows.
    QCOMPARE(w.sliceStart(), 15);
    QCOMPARE(w.view()->model()->rowCount(), 11);
    const QModelIndex blank = w.view()->model()->index(10, 0);
    // Editing the blank row, slice row 10, appends row 25, so the count becomes 26.
    QVERIFY(w.view()->model()->setData(blank, QStringLiteral("typed")));
    QCOMPARE(w.sendMessage(grid::GetRowCount, 0, 0), 26);
    QCOMPARE(rowText(w, grid::GetRowText, 25), QStringLiteral("typed"));
    QCOMPARE(w.view()->model()->rowCount(), 11); // ten rows and the blank one again
    // The slice moves on by one, to start at 16, so slice row 9 is row 25, the new "typed", while
    // the current row stays 24.
    QCOMPARE(w.view()->model()->index(9, 0).data().toString(), QStringLiteral("typed"));
    QCOMPARE(w.sendMessage(grid::GetCurrentRow, 0, 0), 24);
    w.sendMessage(grid::SetCurrentCell, 0, 0);
    QCOMPARE(w.sliceStart(), 0);
    // Back at row 0 the slice ends at row 9, so the blank row leaves it again.
    QCOMPARE(w.view()->model()->rowCount(), 10);
}

// A host whose paged fill empties the window instead: what the window was reading or
// drawing is not there any more, and nothing is read or written where it was.
void TestListWindow::pagedFillThatTakesRowsAway()
{
    ListWindow w(ListWindow::Kind::Grid, nullptr);
    w.resize(300, 200);
    auto a = column("A", 10000), b = column("B", 10001);
    w.sendMessage(grid::InsertColumn, 0, toLParam(&a));
    w.sendMessage(grid::InsertColumn, 1, toLParam(&b));
    static ListWindow* filling = nullptr;
    filling = &w;
    w.sendMessage(grid::SetVirtualRowCount, 0, 100);
    // The fill answers a read of row 50 by emptying the window and adding one row: the read gives
    // empty text and the count falls from 100 to 1.
    w.sendMessage(grid::SetPagedProc, 0, reinterpret_cast<LParam>(+[](Window*, const PagedData*, LParam) {
                      filling->sendMessage(grid::DeleteAllRows, 0, 0);
                      addRow(*filling, grid::InsertRow, "x\ty");
                      return int32_t(1);
                  }));
    QCOMPARE(rowText(w, grid::GetRowText, 50), QString());
    QCOMPARE(w.sendMessage(grid::GetRowCount, 0, 0), 1);
    // This fill leaves no rows at all; rendering the viewport makes the view read rows, and it
    // must get empty data, not the rows that were there.
    w.sendMessage(grid::SetPagedProc, 0, reinterpret_cast<LParam>(+[](Window*, const PagedData*, LParam) {
                      filling->sendMessage(grid::DeleteAllRows, 0, 0);
                      return int32_t(1);
                  }));
    QPixmap picture(w.view()->viewport()->size());
    w.view()->viewport()->render(&picture);
    QCOMPARE(w.view()->model()->index(0, 0).data().toString(), QString());
    filling = nullptr;
}

// Selected rows stay selected, and nothing is told, as columns are removed or added.
void TestListWindow::selectionStaysAsColumnsChange()
{
    Owner owner;
    ListWindow w(ListWindow::Kind::List, &owner);
    ColumnDefinition defs[] = {column("A", 10000), column("B", 10001), column("C", 10002)};
    for (auto& d : defs)
        w.sendMessage(list::InsertColumn, WParam(-1), toLParam(&d));
    for (const char* t : {"r0", "r1", "r2", "r3", "r4"})
        addRow(w, list::InsertRow, t);
    w.sendMessage(list::SelectRow, 1, 1);
    w.sendMessage(list::SelectRow, 1, 3);
    owner.codes.clear();
    // Deleting and inserting a column rebuilds the model's columns, yet rows 1 and 3 stay selected
    // in the window's record and in Qt's model.
    w.sendMessage(list::DeleteColumn, 0, 0);
    QCOMPARE(w.sendMessage(list::GetSelectedCount, 0, 0), 2);
    QCOMPARE(w.sendMessage(list::IsRowSelected, 0, 1), 1);
    auto d = column("D", 10003);
    w.sendMessage(list::InsertColumn, 0, toLParam(&d));
    QCOMPARE(w.sendMessage(list::IsRowSelected, 0, 3), 1);
    QVERIFY(w.view()->selectionModel()->isRowSelected(3, {}));
    QVERIFY(!w.view()->selectionModel()->isRowSelected(2, {}));
    QCOMPARE(owner.codes, std::vector<uint16_t>{});
}

// A selection built, changed and cleared row by row: the window's record holds it
// all, Qt's selection model never more than the runs about the rows shown (the work
// of every later command went by its ranges), and rows added and removed above and
// among the selected rows move them.
void TestListWindow::selectionCostsByTheRowsChanged()
{
    Owner owner;
    ListWindow w(ListWindow::Kind::List, &owner);
    w.resize(400, 300);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto a = column("A", 10000);
    w.sendMessage(list::InsertColumn, 0, toLParam(&a));
    constexpr int Rows = 20000;
    for (int r = 0; r < Rows; ++r)
        addRow(w, list::InsertRow, "row");
    QItemSelectionModel* qt = w.view()->selectionModel();
    // The number of rows shown is the row under the viewport's last pixel line plus one.
    const int shown = w.view()->rowAt(w.view()->viewport()->height() - 1) + 1;
    // With 10 rows shown, say, the bound is 10 + 128 + 1 = 139 ranges, whatever the number of rows
    // selected.
    const qsizetype bound = shown + 2 * 64 + 1;
    qsizetype mostRanges = 0;
    // Every other row selected makes 10,000 separate runs, far more than the bound allows in Qt's
    // model.
    for (int r = 0; r < Rows; r += 2) {
        w.sendMessage(list::SelectRow, 1, r);
        mostRanges = std::max(mostRanges, qt->selection().size());
    }
    QCOMPARE(w.sendMessage(list::GetSelectedCount, 0, 0), Rows / 2);
    QVERIFY2(mostRanges <= bound, qPrintable(QStringLiteral("%1 ranges in Qt's model").arg(mostRanges)));
    // Each single-row select is told by one StateChange, 10,000 in all.
    QCOMPARE(std::count(owner.codes.begin(), owner.codes.end(), notify::StateChange), Rows / 2);

    // 1,000 rows added above the selection, and rows among it added and removed.
    for (int i = 0; i < 1000; ++i)
        addRow(w, list::InsertRow, "above", 0);
    // 1,000 rows above move old row 0 to 1000; old row 1, unselected, is now 1001.
    QCOMPARE(w.sendMessage(list::IsRowSelected, 0, 1000), 1);
    QCOMPARE(w.sendMessage(list::IsRowSelected, 0, 1001), 0);
    // The new row at 1001 pushes old row 2 from 1002 to 1003.
    addRow(w, list::InsertRow, "among", 1001); // between row 0 and row 2 of before
    QCOMPARE(w.sendMessage(list::IsRowSelected, 0, 1002), 0);
    QCOMPARE(w.sendMessage(list::IsRowSelected, 0, 1003), 1);
    w.sendMessage(list::DeleteRow, 0, 1001);
    w.sendMessage(list::DeleteRow, 0, 0);
    // Deleting rows 1001 and 0 moves old row 0 to 999 and old row 2 to 1001.
    QCOMPARE(w.sendMessage(list::IsRowSelected, 0, 999), 1);
    QCOMPARE(w.sendMessage(list::IsRowSelected, 0, 1001), 1);
    QCOMPARE(w.sendMessage(list::GetSelectedCount, 0, 0), Rows / 2);
    int32_t cursor = 0;
    // The last selected row was old row 19,998, now 999 further down.
    QCOMPARE(w.sendMessage(list::LastSelected, 0, toLParam(&cursor)), 999 + Rows - 2);
    QVERIFY(qt->selection().size() <= bound);

    // Every 10th row of a whole selection deselected, then the rest cleared, row by row.
    owner.codes.clear();
    w.view()->setFocus();
    // Ctrl+A selects all, then every tenth row is deselected, leaving 2,000 gaps in the selection.
    QTest::keyClick(w.view(), Qt::Key_A, Qt::ControlModifier);
    for (int r = 0; r < Rows; r += 10)
        w.sendMessage(list::SelectRow, 0, r);
    mostRanges = std::max(mostRanges, qt->selection().size());
    w.sendMessage(list::ClearSelection, 0, 0);
    QCOMPARE(w.sendMessage(list::GetSelectedCount, 0, 0), 0);
    QVERIFY2(mostRanges <= bound, qPrintable(QStringLiteral("%1 ranges in Qt's model").arg(mostRanges)));
    // After the clear Qt's model holds no ranges at all.
    QCOMPARE(qt->selection().size(), 0);
}

// What the user does with the mouse and the keys, on the window's record, gives the
// rows Qt's own selection model gives a plain view for the same clicks, keys and
// drags (Shift+clicks that grow and shrink their range, Ctrl+clicks, Shift+keys, a
// drag back and forth), and each row whose state changed is told once a command.
void TestListWindow::viewCommandsOnTheWindowsRecord()
{
    Owner owner;
    ListWindow w(ListWindow::Kind::List, &owner);
    w.setWindowStyle(0x410);
    w.resize(400, 400);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto a = column("A", 10000);
    w.sendMessage(list::InsertColumn, 0, toLParam(&a));
    constexpr int Rows = 12;
    for (int r = 0; r < Rows; ++r)
        addRow(w, list::InsertRow, "row");

    // A plain table with row selection and extended selection is the reference the window is held
    // to.
    QStandardItemModel plainModel(Rows, 1);
    QTableView plain;
    plain.setModel(&plainModel);
    plain.setSelectionBehavior(QAbstractItemView::SelectRows);
    plain.setSelectionMode(QAbstractItemView::ExtendedSelection);
    plain.resize(400, 400);
    plain.show();
    QVERIFY(QTest::qWaitForWindowExposed(&plain));

    // The window's selection, walked with the cursor from FirstSelected until -1.
    const auto windowRows = [&] {
        std::set<int> rows;
        int32_t cursor = 0;
        for (int32_t r = int32_t(w.sendMessage(list::FirstSelected, 0, toLParam(&cursor))); r >= 0;
             r = int32_t(w.sendMessage(list::NextSelected, 0, toLParam(&cursor))))
            rows.insert(r);
        return rows;
    };
    const auto plainRows = [&] {
        std::set<int> rows;
        for (const QModelIndex& index : plain.selectionModel()->selectedRows())
            rows.insert(index.row());
        return rows;
    };
    // The centre of a row's first cell, where each click and drag lands.
    const auto at = [](QTableView* view, int row) {
        return view->visualRect(view->model()->index(row, 0)).center();
    };
    using Action = std::function<void(QTableView*)>;
    const auto click = [&](int row, Qt::KeyboardModifiers keys) {
        return Action(
            [=](QTableView* v) { QTest::mouseClick(v->viewport(), Qt::LeftButton, keys, at(v, row)); });
    };
    const auto key = [](Qt::Key k, Qt::KeyboardModifiers keys) {
        return Action([=](QTableView* v) { QTest::keyClick(v, k, keys); });
    };
    // Press on one row, move with the left button held over each listed row, release on the last.
    const auto drag = [&](int from, std::vector<int> over) {
        return Action([=](QTableView* v) {
            QTest::mousePress(v->viewport(), Qt::LeftButton, {}, at(v, from));
            for (const int row : over) {
                const QPointF p(at(v, row));
                QMouseEvent move(QEvent::MouseMove, p, v->viewport()->mapToGlobal(p), Qt::NoButton,
                                 Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(v->viewport(), &move);
            }
            QTest::mouseRelease(v->viewport(), Qt::LeftButton, {}, at(v, over.back()));
        });
    };
    const std::vector<std::pair<const char*, Action>> steps = {
        {"click", click(2, {})},
        {"Shift+click below", click(6, Qt::ShiftModifier)},
        {"Shift+click nearer", click(4, Qt::ShiftModifier)},
        {"Ctrl+click", click(9, Qt::ControlModifier)},
        {"Ctrl+click a selected row", click(3, Qt::ControlModifier)},
        {"Shift+Down", key(Qt::Key_Down, Qt::ShiftModifier)},
        {"Shift+Down again", key(Qt::Key_Down, Qt::ShiftModifier)},
        {"Shift+Up", key(Qt::Key_Up, Qt::ShiftModifier)},
        {"Down", key(Qt::Key_Down, {})},
        {"click", click(1, {})},
        {"drag down and back", drag(5, {8, 10, 6})},
        {"Ctrl+click after the drag", click(11, Qt::ControlModifier)},
        {"Ctrl+A", key(Qt::Key_A, Qt::ControlModifier)},
        {"Ctrl+click in the whole selection", click(7, Qt::ControlModifier)},
    };
    w.view()->setFocus();
    // Each action is done on both views; with rows 2 to 6 selected, a Shift+click on 4 leaves 2 to
    // 4, so 5 and 6 changed and two StateChanges are required.
    for (const auto& [name, action] : steps) {
        const std::set<int> before = windowRows();
        owner.codes.clear();
        action(w.view());
        action(&plain);
        const std::set<int> after = windowRows();
        QVERIFY2(after == plainRows(), name);
        std::vector<int> changed;
        std::set_symmetric_difference(before.begin(), before.end(), after.begin(), after.end(),
                                      std::back_inserter(changed));
        // A drag is one command a move: a row it passes and leaves again is told each time.
        const auto told = qsizetype(std::count(owner.codes.begin(), owner.codes.end(), notify::StateChange));
        QVERIFY2(QByteArray(name).startsWith("drag") ? told >= qsizetype(changed.size())
                                                     : told == qsizetype(changed.size()),
                 name);
        // Qt's selection model in the view must agree with the window's record on every row.
        for (int r = 0; r < Rows; ++r)
            QVERIFY2(w.view()->selectionModel()->isRowSelected(r, {}) == (after.count(r) == 1), name);
    }
}

void TestListWindow::selectionWalk()
{
    ListWindow w(ListWindow::Kind::List, nullptr);
    auto a = column("A", 10000);
    w.sendMessage(list::InsertColumn, 0, toLParam(&a));
    for (const char* t : {"r0", "r1", "r2", "r3", "r4"})
        addRow(w, list::InsertRow, t);
    w.sendMessage(list::SelectRow, 1, 1);
    w.sendMessage(list::SelectRow, 1, 3);
    w.sendMessage(list::SelectRow, 1, 4);
    // wParam 0 deselects, so row 4 is selected and then cleared.
    w.sendMessage(list::SelectRow, 0, 4);
    QCOMPARE(w.sendMessage(list::GetSelectedCount, 0, 0), 2);
    QCOMPARE(w.sendMessage(list::IsRowSelected, 0, 3), 1);
    QCOMPARE(w.sendMessage(list::IsRowSelected, 0, 4), 0);
    int32_t cursor = 0;
    // Before any walk the cursor points at nothing, so CurrentSelected gives -1.
    QCOMPARE(w.sendMessage(list::CurrentSelected, 0, toLParam(&cursor)), -1);
    QCOMPARE(w.sendMessage(list::FirstSelected, 0, toLParam(&cursor)), 1);
    QCOMPARE(w.sendMessage(list::CurrentSelected, 0, toLParam(&cursor)), 1);
    QCOMPARE(w.sendMessage(list::NextSelected, 0, toLParam(&cursor)), 3);
    QCOMPARE(w.sendMessage(list::NextSelected, 0, toLParam(&cursor)), -1);
    // After NextSelected found nothing the cursor stays on 3, so the previous row is 1.
    QCOMPARE(w.sendMessage(list::PreviousSelected, 0, toLParam(&cursor)), 1);
    QCOMPARE(w.sendMessage(list::PreviousSelected, 0, toLParam(&cursor)), -1);
    QCOMPARE(w.sendMessage(list::LastSelected, 0, toLParam(&cursor)), 3);
    w.sendMessage(list::SetCurrentCell, WParam(uint16_t(-2)), 2);
    QCOMPARE(w.sendMessage(list::GetCurrentRow, 0, 0), 2);
    // Moving the current row does not change which rows are selected.
    QCOMPARE(w.sendMessage(list::GetSelectedCount, 0, 0), 2); // moving the focus keeps the selection
    // Row -1 leaves no current row.
    w.sendMessage(list::SetCurrentCell, WParam(uint16_t(-2)), -1);
    QCOMPARE(w.sendMessage(list::GetCurrentRow, 0, 0), -1);
}

void TestListWindow::coloursAreKept()
{
    ListWindow w(ListWindow::Kind::Grid, nullptr);
    auto a = column("A", 10000), b = column("B", 10001);
    w.sendMessage(grid::InsertColumn, 0, toLParam(&a));
    w.sendMessage(grid::InsertColumn, 1, toLParam(&b));
    addRow(w, grid::InsertRow, "x\ty");
    // back comes first and fore second, -1 leaves a colour unset; 0x0000FF reads back as
    // QColor(255, 0, 0), red in the low byte.
    RowColours row{0, {0x0000FF, -1, -1, -1}};
    w.sendMessage(grid::SetRowColours, 0, toLParam(&row));
    // The cell's green background covers column 1 only; column 0 keeps the row's red.
    CellColours cell{0, 1, {0x00FF00, 0xFFFFFF, -1, -1}};
    w.sendMessage(grid::SetCellColours, 0, toLParam(&cell));
    RowColours readRow{0, {}};
    w.sendMessage(grid::GetRowColours, 0, toLParam(&readRow));
    QCOMPARE(readRow.colours.back, 0x0000FF);
    QCOMPARE(readRow.colours.fore, -1);
    CellColours readCell{0, 1, {}};
    w.sendMessage(grid::GetCellColours, 0, toLParam(&readCell));
    QCOMPARE(readCell.colours.fore, 0xFFFFFF);
    const QAbstractItemModel* m = w.view()->model();
    QCOMPARE(m->index(0, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(255, 0, 0));
    QCOMPARE(m->index(0, 1).data(Qt::BackgroundRole).value<QColor>(), QColor(0, 255, 0));
    // Caption colours for column 1 give its header a grey background.
    CaptionColours caption{1, 0x808080, 0, -1, -1};
    w.sendMessage(grid::SetCaptionColours, 0, toLParam(&caption));
    QCOMPARE(m->headerData(1, Qt::Horizontal, Qt::BackgroundRole).value<QColor>(), QColor(128, 128, 128));
    // The column's foreground 0x000080 shows as QColor(128, 0, 0) in its cell.
    ColumnColours colours{0, {-1, 0x000080, -1, -1}};
    w.sendMessage(grid::SetColumnColours, 0, toLParam(&colours));
    QCOMPARE(m->index(0, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(128, 0, 0));
}

void TestListWindow::findAndHitTest()
{
    ListWindow w(ListWindow::Kind::List, nullptr);
    w.resize(300, 200);
    auto a = column("Name", 10000);
    w.sendMessage(list::InsertColumn, 0, toLParam(&a));
    for (const char* t : {"Apple", "Banana", "Blueberry"})
        addRow(w, list::InsertRow, t);
    // wParam 0 needs the whole text, matched regardless of case; wParam 1 takes a prefix; the last
    // field is the start row.
    Find exact{"banana", 1, 0};
    QCOMPARE(w.sendMessage(list::FindRow, 0, toLParam(&exact)), 1);
    Find partial{"Blu", 1, 0};
    QCOMPARE(w.sendMessage(list::FindRow, 1, toLParam(&partial)), 2);
    Find from{"Apple", 1, 1};
    // Starting at row 1 passes over "Apple" at row 0, and the search does not wrap round to it.
    QCOMPARE(w.sendMessage(list::FindRow, 0, toLParam(&from)), -1);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const QRect second = w.view()->visualRect(w.view()->model()->index(1, 0));
    const QPoint p = w.view()->viewport()->mapTo(&w, second.center());
    // y goes in the high 16 bits and x in the low 16, in window coordinates; the point at x 5, y
    // 190 has no row.
    QCOMPARE(w.sendMessage(list::HitTest, 0, LParam((p.y() << 16) | p.x())), 1);
    QCOMPARE(w.sendMessage(list::HitTest, 0, LParam((190 << 16) | 5)), -1);
}

namespace {

int32_t fillPage(Window* window, const PagedData* rows, LParam userData)
{
    // userData is the vector of ranges the test reads back to see which pages were asked for.
    auto* asked = reinterpret_cast<std::vector<std::pair<int, int>>*>(userData);
    asked->emplace_back(rows->first, rows->last);
    for (int32_t r = rows->first; r <= rows->last; ++r) {
        // One Long slot and one String slot of 8 + 1 bytes.
        char packed[4 + 9] = {};
        // The 4-byte Long slot holds the row number; snprintf writes at most 8 characters and a
        // terminator into the 9-byte String slot.
        std::memcpy(packed, &r, 4);
        std::snprintf(packed + 4, 9, "row %d", r);
        // First field 0: the row is given in packed storage form, not text.
        RowInsert insert{0, packed, -1, 0, 0};
        window->sendMessage(list::InsertRow, 1, toLParam(&insert));
    }
    return 1;
}

} // namespace

void TestListWindow::pagedRowsComeFromTheCallback()
{
    ListWindow w(ListWindow::Kind::List, nullptr);
    auto number = column("No", 10000, sql::Integer, 4), name = column("Name", 10001, sql::Varchar, 8);
    w.sendMessage(list::InsertColumn, 0, toLParam(&number));
    w.sendMessage(list::InsertColumn, 1, toLParam(&name));
    std::vector<std::pair<int, int>> asked;
    w.sendMessage(list::SetVirtualRowCount, 0, 100);
    w.sendMessage(list::SetPagedUserData, 0, reinterpret_cast<LParam>(&asked));
    QCOMPARE(w.sendMessage(list::SetPagedProc, 0, reinterpret_cast<LParam>(&fillPage)), 1);
    QCOMPARE(w.sendMessage(list::GetRowCount, 0, 0), 100);
    // Setting the count and the callback asks for nothing; only a read fills a page.
    QVERIFY(asked.empty());
    QCOMPARE(rowText(w, list::GetRowText, 40), QStringLiteral("40\trow 40"));
    QCOMPARE(asked.size(), size_t(1));
    QCOMPARE(asked[0].first, 40);
    QCOMPARE(rowText(w, list::GetRowText, 41), QStringLiteral("41\trow 41"));
    // Row 41 came with the page that began at 40, so no second call is made.
    QCOMPARE(asked.size(), size_t(1)); // the page held it
    QCOMPARE(rowText(w, list::GetRowText, 99), QStringLiteral("99\trow 99"));
}

// The largest paged list, every row selected, rows filled at its start and far into
// it: the clear tells each filled row by itself (its 100, then its 105), and each
// stretch of rows never filled by one 105; Qt's model is left empty.
void TestListWindow::clearOfPagedRowsFilledApart()
{
    Owner owner;
    ListWindow w(ListWindow::Kind::List, &owner);
    auto number = column("No", 10000, sql::Integer, 4), name = column("Name", 10001, sql::Varchar, 8);
    w.sendMessage(list::InsertColumn, 0, toLParam(&number));
    w.sendMessage(list::InsertColumn, 1, toLParam(&name));
    std::vector<std::pair<int, int>> asked;
    // Two thousand million rows and more, all virtual, so only pages read or shown are ever
    // filled.
    constexpr int32_t Rows = std::numeric_limits<int32_t>::max();
    w.sendMessage(list::SetVirtualRowCount, 0, Rows);
    w.sendMessage(list::SetPagedUserData, 0, reinterpret_cast<LParam>(&asked));
    w.sendMessage(list::SetPagedProc, 0, reinterpret_cast<LParam>(&fillPage));
    QCOMPARE(rowText(w, list::GetRowText, 0), QStringLiteral("0\trow 0"));
    QVERIFY(rowText(w, list::GetRowText, 1'000'000'000).startsWith(QStringLiteral("1000000000\t")));
    w.setWindowStyle(0x410);
    w.resize(300, 200);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.view()->setFocus();
    QTest::keyClick(w.view(), Qt::Key_A, Qt::ControlModifier);
    int filled = 0; // with the rows the view asked for to show them
    for (const auto& [first, last] : asked)
        filled += last - first + 1;
    QCOMPARE(w.sendMessage(list::GetSelectedCount, 0, 0), Rows);
    owner.codes.clear();
    w.sendMessage(list::ClearSelection, 0, 0);
    QCOMPARE(w.sendMessage(list::GetSelectedCount, 0, 0), 0);
    // One StateChange per filled row, never one per row of the whole selection.
    QCOMPARE(std::count(owner.codes.begin(), owner.codes.end(), notify::StateChange), filled);
    // Filled rows: 0 to 31 and 1,000,000,000 onwards; stretches never filled: between
    // them and after them.
    QCOMPARE(std::count(owner.codes.begin(), owner.codes.end(), notify::PostStateChange), filled + 2);
    // Qt's model keeps nothing after the clear, however large the selection was.
    QCOMPARE(w.view()->selectionModel()->selection().size(), 0);
}

void TestListWindow::gridSettings()
{
    ListWindow w(ListWindow::Kind::Grid, nullptr);
    w.sendMessage(grid::Initialise, 0, 1);
    QCOMPARE(w.initialisedWith(), 1);
    w.sendMessage(grid::SetFixedRows, 0, 2);
    QCOMPARE(w.fixedRows(), 2);
    w.sendMessage(grid::SetVisibleRows, 0, 5);
    QCOMPARE(w.visibleRows(), 5);
    // 0x1413 and 0x1414 mean something else to the grid than to the list.
    w.sendMessage(grid::RefuseCellMove, 0, 1);
    QVERIFY(w.moveRefused());
    w.sendMessage(grid::SuspendEditing, 0, 1);
    QVERIFY(w.editingSuspended());
    // Suspended editing removes all edit triggers; turning it off brings some back.
    QCOMPARE(w.view()->editTriggers(), QAbstractItemView::NoEditTriggers);
    w.sendMessage(grid::SuspendEditing, 0, 0);
    QVERIFY(w.view()->editTriggers() != QAbstractItemView::NoEditTriggers);
    QCOMPARE(w.sendMessage(grid::SetDirty, 0, 1), 1);
    QCOMPARE(w.sendMessage(grid::GetDirty, 0, 0), 1);
    w.sendMessage(grid::SetAutoCalculate, 0, 1);
    QVERIFY(w.autoCalculate());
    auto a = column("Qty", 10000, sql::Varchar, 3);
    w.sendMessage(grid::InsertColumn, 0, toLParam(&a));
    addRow(w, grid::InsertRow, "1");
    // Row 0, column 0, 0 disables the cell, so the model no longer marks it editable.
    CellState off{0, 0, 0};
    w.sendMessage(grid::SetCellEnabled, 0, toLParam(&off));
    QVERIFY(!(w.view()->model()->index(0, 0).flags() & Qt::ItemIsEditable));
    // An edit longer than the column's MaxLength is cut to it.
    CellState on{0, 0, 1};
    w.sendMessage(grid::SetCellEnabled, 0, toLParam(&on));
    QVERIFY(w.view()->model()->setData(w.view()->model()->index(0, 0), QStringLiteral("12345")));
    // The column's MaxLength is 3, so "12345" is stored as "123".
    QCOMPARE(rowText(w, grid::GetRowText, 0), QStringLiteral("123"));
}

// The click reports a drill-down exactly where the button is painted, not a pixel
// to its left.
void TestListWindow::drillDownOnlyOnItsButton()
{
    Owner owner;
    ListWindow w(ListWindow::Kind::List, &owner);
    w.resize(300, 200);
    auto a = column("A", 10000, sql::Varchar, 32, ColumnFlag::DrillDown);
    w.sendMessage(list::InsertColumn, 0, toLParam(&a));
    addRow(w, list::InsertRow, "x");
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The button's rect is computed from the cell's rect, so the test clicks where it is drawn.
    const QRect button = drillDownButton(*w.view(), w.view()->visualRect(w.view()->model()->index(0, 0)));
    const auto drilled = [&] {
        return std::count(owner.codes.begin(), owner.codes.end(), notify::DrillDown);
    };
    QTest::mouseClick(w.view()->viewport(), Qt::LeftButton, {},
                      QPoint(button.left() - 1, button.center().y()));
    QCOMPARE(drilled(), 0);
    QTest::mouseClick(w.view()->viewport(), Qt::LeftButton, {}, QPoint(button.left(), button.center().y()));
    QCOMPARE(drilled(), 1);
}

void TestListWindow::notificationsReachTheOwner()
{
    Owner owner;
    ListWindow w(ListWindow::Kind::List, &owner);
    w.resize(300, 200);
    auto a = column("A", 10000), b = column("B", 10001);
    w.sendMessage(list::InsertColumn, 0, toLParam(&a));
    w.sendMessage(list::InsertColumn, 1, toLParam(&b));
    addRow(w, list::InsertRow, "x\ty");
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const QRect cell = w.view()->visualRect(w.view()->model()->index(0, 1));
    // One click on a cell tells both LeftClick and SelChange.
    QTest::mouseClick(w.view()->viewport(), Qt::LeftButton, {}, cell.center());
    QVERIFY(std::find(owner.codes.begin(), owner.codes.end(), notify::LeftClick) != owner.codes.end());
    QVERIFY(std::find(owner.codes.begin(), owner.codes.end(), notify::SelChange) != owner.codes.end());
    QHeaderView* header = w.view()->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(1) + 5, 5));
    QCOMPARE(owner.codes.back(), notify::CaptionLeftClick);
    // A click on header section 1 is told last as CaptionLeftClick, and the low 16 bits of
    // GetClickedColumn give column 1.
    QCOMPARE(w.sendMessage(list::GetClickedColumn, 0, 0) & 0xFFFF, 1);
    owner.codes.clear();
    // A typed character in wParam is told only as FindRequest; the request holds that text and
    // starts at row 0.
    w.sendMessage(list::TypedChar, 'x', 0);
    QCOMPARE(owner.codes, std::vector<uint16_t>{notify::FindRequest});
    FindRequest request;
    w.sendMessage(list::GetFindRequest, 0, toLParam(&request));
    QCOMPARE(QByteArray(request.text), QByteArray("x"));
    QCOMPARE(request.startRow, 0);
}

void TestListWindow::gridEditorsByColumnKind_data()
{
    QTest::addColumn<QByteArray>("editorClass");
    QTest::addColumn<QByteArray>("widget");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    // With MaxLength 10 the twelve letters are stored as their first ten; the other kinds store
    // the text typed.
    QTest::addRow("edit") << QByteArray("EDIT") << QByteArray("QLineEdit") << QStringLiteral("abcdefghijkl")
                          << QStringLiteral("abcdefghij");
    QTest::addRow("numeric") << QByteArray("#VL32NUMBEREDIT") << QByteArray("QLineEdit")
                             << QStringLiteral("12.5") << QStringLiteral("12.5");
    QTest::addRow("date") << QByteArray("#VL32DATEEDIT") << QByteArray("QDateEdit")
                          << QStringLiteral("05/04/2026") << QStringLiteral("05/04/2026");
    QTest::addRow("combo box") << QByteArray("ComboBox") << QByteArray("QComboBox") << QStringLiteral("Yes")
                               << QStringLiteral("Yes");
}

void TestListWindow::gridEditorsByColumnKind()
{
    QFETCH(QByteArray, editorClass);
    QFETCH(QByteArray, widget);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    ListWindow w(ListWindow::Kind::Grid, nullptr);
    auto d = column("Value", 10000, sql::Varchar, 10);
    std::strncpy(d.editorClass, editorClass.constData(), sizeof d.editorClass - 1);
    w.sendMessage(grid::InsertColumn, 0, toLParam(&d));
    addRow(w, grid::InsertRow, typed.toLatin1().constData());
    QAbstractItemDelegate* delegate = w.view()->itemDelegate();
    const QModelIndex cell = w.view()->model()->index(0, 0);
    // The editor class in the definition picks the widget kind, compared by its class name.
    QWidget* editor = delegate->createEditor(w.view()->viewport(), {}, cell);
    QCOMPARE(QByteArray(editor->metaObject()->className()), widget);
    w.view()->model()->setData(cell, typed); // the window itself cuts to MaxLength
    // The value goes into the editor and back to the model, so each editor must keep it unchanged.
    delegate->setEditorData(editor, cell);
    delegate->setModelData(editor, w.view()->model(), cell);
    QCOMPARE(rowText(w, grid::GetRowText, 0), stored);
    delete editor;
}

void TestListWindow::sortKeepsTheSelectionOnItsRows()
{
    ListWindow w(ListWindow::Kind::List, nullptr);
    auto d = column("Due", 10000, sql::Timestamp, 16);
    w.sendMessage(list::InsertColumn, 0, toLParam(&d));
    for (const char* t : {"01/02/2026", "15/01/2026", "03/12/2025"})
        addRow(w, list::InsertRow, t);
    w.sendMessage(list::SelectRow, 1, 0); // 01/02/2026
    // Sorting column 0 orders the rows by date, earliest first, as the rows read back show.
    w.sendMessage(list::SetColumnSort, 0, 1);
    QCOMPARE(rowText(w, list::GetRowText, 0), QStringLiteral("03/12/2025"));
    QCOMPARE(rowText(w, list::GetRowText, 2), QStringLiteral("01/02/2026")); // by date, not by text
    // The selected row moves with its text from place 0 to place 2.
    QCOMPARE(w.sendMessage(list::IsRowSelected, 0, 2), 1);
    QCOMPARE(w.sendMessage(list::IsRowSelected, 0, 0), 0);
}

void TestListWindow::rowImagesAreDrawn()
{
    ListWindow w(ListWindow::Kind::List, nullptr);
    auto d = column("Name", 10000);
    w.sendMessage(list::InsertColumn, 0, toLParam(&d));
    QImage red(16, 16, QImage::Format_RGB32), blue(16, 16, QImage::Format_RGB32);
    red.fill(Qt::red);
    blue.fill(Qt::blue);
    // The image list is emptied first, then red and blue added, at indexes 0 and 1.
    w.sendMessage(list::ClearImages, 0, 0);
    for (const QImage* image : {&red, &blue}) {
        ImagePair pair{image, nullptr, 0};
        w.sendMessage(list::AddImage, 1, toLParam(&pair));
    }
    // The last field picks image 1, so the row shows blue.
    RowInsert insert{1, "with an image", -1, 0, 1};
    w.sendMessage(list::InsertRow, 1, toLParam(&insert));
    const QPixmap shown = w.view()->model()->index(0, 0).data(Qt::DecorationRole).value<QPixmap>();
    QCOMPARE(shown.toImage().pixelColor(8, 8), QColor(Qt::blue));
}

void TestListWindow::rowsArePaintedWithTheirColours()
{
    ListWindow w(ListWindow::Kind::List, nullptr);
    w.resize(400, 200);
    auto a = column("A", 10000), b = column("B", 10001);
    w.sendMessage(list::InsertColumn, 0, toLParam(&a));
    w.sendMessage(list::InsertColumn, 1, toLParam(&b));
    for (const char* text : {"x\ty", "x\ty", "x\ty"})
        addRow(w, list::InsertRow, text);
    CellColours red{0, 1, {0x0000FF, -1, -1, -1}};
    w.sendMessage(list::SetCellColours, 0, toLParam(&red));
    w.sendMessage(list::SelectRow, 1, 2);
    w.show();
    QTableView* view = w.view();
    const QImage picture = view->viewport()->grab().toImage();
    // A point of each cell right of its short text.
    const auto at = [&](int row, int c) {
        const QRect cell = view->visualRect(view->model()->index(row, c));
        // Four pixels in from the cell's right edge, past the short text, shows only the
        // background.
        return picture.pixelColor(cell.right() - 4, cell.center().y());
    };
    QCOMPARE(at(0, 1), QColor(Qt::red));
    QCOMPARE(at(0, 0), view->palette().color(QPalette::Base));
    const QColor highlight = view->palette().color(QPalette::Inactive, QPalette::Highlight);
    const QColor activeHighlight = view->palette().color(QPalette::Active, QPalette::Highlight);
    // The window may or may not be active when grabbed, so either highlight colour is accepted.
    QVERIFY(at(2, 0) == highlight || at(2, 0) == activeHighlight);
    QVERIFY(at(2, 1) == highlight || at(2, 1) == activeHighlight);
    // Text is drawn: the cell's first pixels are not all its background.
    const QRect first = view->visualRect(view->model()->index(1, 0));
    bool inked = false;
    // The first 16 pixels of row 1, column 0 are searched for any pixel not the base colour.
    for (int x = first.left(); x < first.left() + 16 && !inked; ++x)
        for (int y = first.top(); y <= first.bottom() && !inked; ++y)
            inked = picture.pixelColor(x, y) != view->palette().color(QPalette::Base);
    QVERIFY(inked);
}

void TestListWindow::tabLeavesTheGridAtItsEdges()
{
    Owner owner;
    ListWindow w(ListWindow::Kind::Grid, &owner);
    auto a = column("A", 10000), b = column("B", 10001);
    w.sendMessage(grid::InsertColumn, 0, toLParam(&a));
    w.sendMessage(grid::InsertColumn, 1, toLParam(&b));
    addRow(w, grid::InsertRow, "1\t2");
    addRow(w, grid::InsertRow, "3\t4");
    // Row 1, column 1 is the last cell, so Tab leaves the grid and tells only NextControl.
    w.sendMessage(grid::SetCurrentCell, 1, 1);
    owner.codes.clear();
    QTest::keyClick(w.view(), Qt::Key_Tab);
    QCOMPARE(owner.codes, std::vector<uint16_t>{notify::NextControl});
    // Row 0, column 0 is the first cell, so Shift+Tab tells only PreviousControl.
    w.sendMessage(grid::SetCurrentCell, 0, 0);
    owner.codes.clear();
    QTest::keyClick(w.view(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(owner.codes, std::vector<uint16_t>{notify::PreviousControl});
}

void TestListWindow::timestamps_data()
{
    QTest::addColumn<double>("serial");
    QTest::addRow("a date") << basic::DateSerial(2024, 2, 29).serial;
    QTest::addRow("with a time") << basic::DateSerial(1999, 12, 31).serial + 0.75;
    QTest::addRow("the epoch") << 0.0;
}

void TestListWindow::timestamps()
{
    QFETCH(double, serial);
    vldt::TimeStamp stamp;
    QVERIFY(vldt::timeStampFromDate(serial, stamp));
    double back = -1;
    QVERIFY(vldt::dateFromTimeStamp(stamp, back));
    // The date, and the date with a time of day, come back exactly as given.
    QCOMPARE(back, serial);
    // A serial far past any date is refused, as is a default-made TimeStamp.
    QVERIFY(!vldt::timeStampFromDate(1e12, stamp));
    QVERIFY(!vldt::dateFromTimeStamp(vldt::TimeStamp{}, back));
}

QTEST_MAIN(TestListWindow)
#include "tst_listwindow.moc"
