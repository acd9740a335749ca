// The list control on a container form: its properties and style bits, its stored
// design, its methods and events, and its three data modes on a real window.
#include "ControlFixture.h"

#include "controls/listgrid/Items.h"
#include "controls/listgrid/ListCtrl.h"

#include "platform/basic/RuntimeError.h"
#include "platform/forms/ImageList.h"
#include "platform/controlframework/PropertyBag.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QImage>
#include <QPixmap>
#include <QScrollBar>
#include <QTest>

#include <limits>

using namespace listgrid;
using automation::Args;
using basic::ObjectRef;
using basic::Variant;
using controlframework::PropertyBag;

namespace {

using ListOnForm = ControlOnForm<CListCtrl>;

// Ctrl+A as the keyboard gives it (its text the control character 1).
void pressCtrlA(ListOnForm& f)
{
    // Both events go out through sendEvent, which delivers them at once. The control's handlers
    // have run before this function returns.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier, QStringLiteral("\x01"));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::ControlModifier, QStringLiteral("\x01"));
    QApplication::sendEvent(&f.view(), &press);
    QApplication::sendEvent(&f.view(), &release);
}

ObjectRef addRow(ListOnForm& f, const QString& text)
{
    // Items.Add returns the new item, and this returns that item's object.
    return f.control->items()->call(QStringLiteral("Add"), {text}).objectValue();
}

// Reads column 0 of each model row in the order the view holds them, so a sort shows up in the
// result.
QStringList rowTexts(ListOnForm& f)
{
    QStringList rows;
    for (int r = 0; r < f.view().model()->rowCount(); ++r)
        rows << f.cellText(r, 0);
    return rows;
}

} // namespace

class TestListCtrl : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void newControlDefaults();
    void styleBits_data();
    void styleBits();
    void smallIconsSendTheWindowsNumber();
    void selectStyleOfTheClicks_data();
    void selectStyleOfTheClicks();
    void storedDesignRoundTrip();
    void missingAutoRedrawLoadsOff();
    void findAndCurrentItem();
    void eventsWithCurrentItemAndFrozen();
    void captionClickGivesTheColumn();
    void placedAwayDisablesAndRestores();
    void hostRowsAddedSortedRemoved();
    void pagedRowsFetchedAsTheViewScrolls();
    void pagedWithoutColumnsRegistersNothing();
    void boundRowsPackedPageByPage();
    void boundIncrementalFind();
    void wrongDataSourceObjectIsRefused();
    void layoutFailureLeavesUnbound();
    void dataClearEmptiesTheDraggedText();
    void imagesFromTheImageListOnTheForm_data();
    void imagesFromTheImageListOnTheForm();
    void automaticMoveDeletesTheRowThatMoved();
    void stateChangeStopsAtRowsGone_data();
    void stateChangeStopsAtRowsGone();
    void rangeOfRowsNeverFilled_data();
    void rangeOfRowsNeverFilled();
};

void TestListCtrl::stateChangeStopsAtRowsGone_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("handler");
    QTest::addColumn<int>("told");
    // The handler clears every row on the first StateChange, so only that one event may be raised.
    QTest::newRow("Ctrl+A, the host clears the items") << "Ctrl+A"
                                                       << "Items.Clear" << 1;
    // The first StateChange removes rows 200 down to 51, leaving 50. Exactly 50 StateChange events
    // are then expected, the first one included.
    QTest::newRow("Ctrl+A, the host removes the last 150 rows") << "Ctrl+A"
                                                                << "remove 150" << 50;
    // Here Ctrl+A selects all 200 rows before the handler is set. Clearing that selection raises
    // the first StateChange, whose handler then clears the items.
    QTest::newRow("SelectedItems.Clear, the host clears the items") << "SelectedItems.Clear"
                                                                    << "Items.Clear" << 1;
}

// The StateChange events of one change stop at the rows a handler took away: every
// Item they give is a row that exists.
void TestListCtrl::stateChangeStopsAtRowsGone()
{
    QFETCH(QString, change);
    QFETCH(QString, handler);
    QFETCH(int, told);
    ListOnForm f;
    // SelectStyle 2 is the style in which Ctrl+A selects every row.
    f.object()->put(QStringLiteral("SelectStyle"), int16_t(2));
    for (int r = 1; r <= 200; ++r)
        addRow(f, QStringLiteral("R%1").arg(r));
    // The rows are selected before the handler is installed, so none of this setup counts toward
    // the StateChange total.
    if (change == QLatin1String("SelectedItems.Clear"))
        pressCtrlA(f);
    int stateChanges = 0;
    bool pastTheEnd = false;
    f.onEvent = [&](const QString& event, Args& args) {
        if (event != QLatin1String("StateChange"))
            return;
        const ObjectRef items = f.control->items();
        // Records whether any StateChange gives an Item whose Index lies beyond the current Count.
        // Count is read after every earlier removal.
        pastTheEnd = pastTheEnd || args.at(0).objectValue()->get(QStringLiteral("Index")).intValue() >
                                       items->get(QStringLiteral("Count")).intValue();
        // Only the first StateChange changes the rows. Later events are just counted and checked.
        if (stateChanges++ > 0)
            return;
        if (handler == QLatin1String("Items.Clear"))
            items->call(QStringLiteral("Clear"));
        else
            for (int32_t r = 200; r > 50; --r)
                items->call(QStringLiteral("Remove"), {r});
    };
    // Clears the events raised while the rows were added, so the counts below cover only this one
    // change.
    f.raised.clear();
    if (change == QLatin1String("Ctrl+A"))
        pressCtrlA(f);
    else
        f.object()->get(QStringLiteral("SelectedItems")).objectValue()->call(QStringLiteral("Clear"));
    QCOMPARE(stateChanges, told);
    QVERIFY(!pastTheEnd);
    // A PostStateChange still ends the change, even when a handler cut it short.
    QVERIFY(f.count(QStringLiteral("PostStateChange")) >= 1);
}

void TestListCtrl::rangeOfRowsNeverFilled_data()
{
    QTest::addColumn<int32_t>("pagedCount");
    // A value of 0 means no paged mode: the host adds 40 rows itself.
    QTest::newRow("host rows in memory") << 0;
    QTest::newRow("paged, 2,147,483,647 rows") << std::numeric_limits<int32_t>::max();
}

// Ctrl+A and SelectedItems.Clear on the largest paged list: a StateChange for each
// row the host filled, none for the rows never asked for, whose change the
// PostStateChange ends; a host whose rows are all in memory is told as before: each
// row by Ctrl+A and one PostStateChange, each row with its own PostStateChange by
// Clear, whose walk deselects one row at a time.
void TestListCtrl::rangeOfRowsNeverFilled()
{
    QFETCH(int32_t, pagedCount);
    ListOnForm f;
    f.object()->put(QStringLiteral("SelectStyle"), int16_t(2));
    int32_t filled = 0;
    f.onEvent = [&](const QString& event, Args& args) {
        if (event != QLatin1String("PagedFill"))
            return;
        // The two arguments give a range that includes both ends. Each row in it is added and
        // counted, so filled is the number of rows the host produced.
        for (int32_t r = args.at(0).intValue(); r <= args.at(1).intValue(); ++r, ++filled)
            addRow(f, QStringLiteral("R%1").arg(r));
    };
    if (pagedCount > 0) {
        // PagedCount is set before DataSource switches to paged mode, so the mode starts with the
        // full count.
        f.object()->put(QStringLiteral("PagedCount"), pagedCount);
        f.object()->put(QStringLiteral("DataSource"), QStringLiteral("Paged Data"));
        // Drawing the viewport makes the view ask for its visible rows. Only those rows get
        // filled, and the other rows in the range are never asked for.
        QPixmap picture(f.view().viewport()->size());
        f.view().viewport()->render(&picture);
        QVERIFY(filled > 0);
    } else {
        for (int r = 1; r <= 40; ++r)
            addRow(f, QStringLiteral("R%1").arg(r));
        filled = 40;
    }
    // Count is the full row count of the mode. In paged mode that is the PagedCount, not the
    // number of rows filled.
    const int32_t rows = f.control->items()->get(QStringLiteral("Count")).intValue();
    const ObjectRef selected = f.object()->get(QStringLiteral("SelectedItems")).objectValue();
    QStringList told;
    f.raised.clear();
    pressCtrlA(f);
    // Collects the Item text of each StateChange in the order raised, so the first and last can be
    // checked below.
    for (const auto& r : f.raised)
        if (r.name == QLatin1String("StateChange"))
            told << r.args.at(0).objectValue()->get(QStringLiteral("Text")).stringValue();
    QCOMPARE(selected->get(QStringLiteral("Count")), Variant(rows));
    QCOMPARE(f.count(QStringLiteral("StateChange")), filled);
    QCOMPARE(told.first(), QStringLiteral("R1"));
    // The filled rows are reported in order, from R1 to the last one filled.
    QCOMPARE(told.last(), QStringLiteral("R%1").arg(filled));
    QCOMPARE(f.count(QStringLiteral("PostStateChange")), 1);

    f.raised.clear();
    selected->call(QStringLiteral("Clear"));
    QCOMPARE(selected->get(QStringLiteral("Count")), Variant(int32_t(0)));
    QCOMPARE(f.count(QStringLiteral("StateChange")), filled);
    // Filled rows each as SelectRow tells them; the rows never filled in one change.
    QCOMPARE(f.count(QStringLiteral("PostStateChange")), pagedCount > 0 ? filled + 1 : filled);
    // Checks that the first 2 × filled events alternate strictly between StateChange and
    // PostStateChange.
    for (int i = 0; i + 1 < 2 * filled; i += 2) {
        QCOMPARE(f.raised.at(size_t(i)).name, QStringLiteral("StateChange"));
        QCOMPARE(f.raised.at(size_t(i + 1)).name, QStringLiteral("PostStateChange"));
    }
    // Clearing the selection also leaves no current item.
    QVERIFY(!f.object()->get(QStringLiteral("CurrentItem")).objectValue());
}

void TestListCtrl::newControlDefaults()
{
    ListOnForm f;
    const ObjectRef list = f.object();
    QCOMPARE(list->get(QStringLiteral("Style")), Variant(int16_t(0)));
    QCOMPARE(list->get(QStringLiteral("IntegralHeight")), Variant(true));
    QCOMPARE(list->get(QStringLiteral("DataSource")), Variant(QStringLiteral("None")));
    QCOMPARE(list->get(QStringLiteral("AutoRedraw")), Variant(true));
    QCOMPARE(list->get(QStringLiteral("Appearance")), Variant(int16_t(1)));
    QCOMPARE(list->get(QStringLiteral("AlternateBackColor")), Variant(int32_t(0x80000005u)));
    QCOMPARE(list->get(QStringLiteral("MousePointer")), Variant(int32_t(1)));
    // Columns is the default member: one column on a new control.
    QCOMPARE(list->value().objectValue()->get(QStringLiteral("Count")), Variant(int32_t(1)));
    QCOMPARE(list->idOfName(QStringLiteral("Columns")), 19);
    QCOMPARE(f.window().initialisedWith(), 2);
    QVERIFY(f.control->controlId() > 0);
    // This is the style word of a control with default settings, on which each row of styleBits
    // builds.
    QCOMPARE(f.control->style(), 0x200u); // AllowRowSize false
}

void TestListCtrl::styleBits_data()
{
    QTest::addColumn<QString>("property");
    QTest::addColumn<Variant>("value");
    QTest::addColumn<uint32_t>("bits");
    // Each row changes one property from the default word 0x200. Sort adds 0x1000, so the word
    // becomes 0x1200.
    QTest::addRow("Sort") << "Sort" << Variant(true) << 0x1200u;
    // Turning AllowRowSize on clears the only default bit, which leaves 0.
    QTest::addRow("AllowRowSize clears 0x200") << "AllowRowSize" << Variant(true) << 0x0u;
    // Turning these properties off sets bits. IntegralHeight off gives 0x200 | 0x20 = 0x220, and
    // CaptionVisible and GuideVisible off add 0x100 and 0x80.
    QTest::addRow("IntegralHeight off") << "IntegralHeight" << Variant(false) << 0x220u;
    QTest::addRow("CaptionVisible off") << "CaptionVisible" << Variant(false) << 0x300u;
    QTest::addRow("GuideVisible off") << "GuideVisible" << Variant(false) << 0x280u;
    QTest::addRow("RefreshOnScroll") << "RefreshOnScroll" << Variant(true) << 0x2200u;
    QTest::addRow("AlwaysShowIcon") << "AlwaysShowIcon" << Variant(true) << 0x4200u;
    // SelectStyle 1 adds 0x10. SelectStyle 2 adds both 0x10 and 0x400, which gives 0x610.
    QTest::addRow("SelectStyle 1") << "SelectStyle" << Variant(int16_t(1)) << 0x210u;
    QTest::addRow("SelectStyle 2 sets both bits") << "SelectStyle" << Variant(int16_t(2)) << 0x610u;
}

void TestListCtrl::styleBits()
{
    QFETCH(QString, property);
    QFETCH(Variant, value);
    QFETCH(uint32_t, bits);
    ListOnForm f;
    f.object()->put(property, value);
    // The control's word and the window's style must be the same value. The property must also
    // read back as it was written.
    QCOMPARE(f.control->style(), bits);
    QCOMPARE(f.window().windowStyle(), bits);
    QCOMPARE(f.object()->get(property), value);
}

void TestListCtrl::selectStyleOfTheClicks_data()
{
    QTest::addColumn<int>("selectStyle");
    QTest::addColumn<int>("afterCtrlClick");
    QTest::addColumn<int>("afterShiftClick");
    QTest::newRow("single") << 0 << 1 << 1;
    // In multiple style, each click toggles its row. The Ctrl+click adds row 3 for a count of 2,
    // and the Shift+click adds row 4 for a count of 3.
    QTest::newRow("multiple: each click toggles") << 1 << 2 << 3;
    // In single style, every click leaves exactly one row selected.
    QTest::newRow("extended") << 2 << 2 << 3;
}

// Row 1 clicked, row 3 Ctrl+clicked, row 4 Shift+clicked: how many rows are selected.
void TestListCtrl::selectStyleOfTheClicks()
{
    QFETCH(int, selectStyle);
    QFETCH(int, afterCtrlClick);
    QFETCH(int, afterShiftClick);
    ListOnForm f;
    f.object()->put(QStringLiteral("SelectStyle"), int16_t(selectStyle));
    for (const char* row : {"A", "B", "C", "D", "E"})
        addRow(f, QString::fromLatin1(row));
    const auto click = [&](int row, Qt::KeyboardModifiers keys) {
        // Clicks the centre of the row's cell in column 0, in viewport coordinates, with the given
        // modifier keys held.
        QTest::mouseClick(f.view().viewport(), Qt::LeftButton, keys,
                          f.view().visualRect(f.view().model()->index(row, 0)).center());
    };
    // Counts through the SelectedItems collection, not the view's selection model.
    const auto selected = [&] { return f.control->selectedItems()->get(QStringLiteral("Count")).intValue(); };
    click(0, {});
    QCOMPARE(selected(), 1);
    click(2, Qt::ControlModifier);
    QCOMPARE(selected(), afterCtrlClick);
    click(3, Qt::ShiftModifier);
    QCOMPARE(selected(), afterShiftClick);
}

void TestListCtrl::smallIconsSendTheWindowsNumber()
{
    ListOnForm f;
    // The Style value and the number the window receives differ: Style 3 sends 4, while Style 1
    // sends 1.
    f.object()->put(QStringLiteral("Style"), int16_t(3));
    QCOMPARE(f.window().viewStyle(), 4);
    f.object()->put(QStringLiteral("Style"), int16_t(1));
    QCOMPARE(f.window().viewStyle(), 1);
    // The view bits of the style word stay those of the window's creation.
    QCOMPARE(f.control->style() & 0xFu, 0u);
}

void TestListCtrl::storedDesignRoundTrip()
{
    PropertyBag bag;
    {
        ListOnForm f;
        f.addColumns();
        const ObjectRef list = f.object();
        list->put(QStringLiteral("Sort"), true);
        list->put(QStringLiteral("VisibleItems"), int32_t(12));
        list->put(QStringLiteral("AlternateItems"), int16_t(2));
        list->put(QStringLiteral("AlternateBackColor"), int32_t(0xE0FFE0));
        list->put(QStringLiteral("PagedCount"), int32_t(40));
        list->put(QStringLiteral("OLEDragMode"), int16_t(1));
        bag = f.site->save();
    }
    // 0x10000 is the same version as the 65536 in the text bag of missingAutoRedrawLoadsOff.
    QCOMPARE(bag.read(QStringLiteral("_Version"), 0), Variant(int32_t(0x10000)));
    QVERIFY(bag.readBinary(QStringLiteral("Columns")).has_value());
    // The false argument keeps the control off the form until placeOnForm gives it the saved bag.
    ListOnForm loaded(QStringLiteral("ctl"), false);
    loaded.placeOnForm(QStringLiteral("lstLoaded"), &bag);
    const ObjectRef list = loaded.object();
    QCOMPARE(list->get(QStringLiteral("Sort")), Variant(true));
    QCOMPARE(list->get(QStringLiteral("VisibleItems")), Variant(int32_t(12)));
    QCOMPARE(list->get(QStringLiteral("AlternateBackColor")), Variant(int32_t(0xE0FFE0)));
    QCOMPARE(list->get(QStringLiteral("PagedCount")), Variant(int32_t(40)));
    QCOMPARE(list->get(QStringLiteral("AutoRedraw")), Variant(true));
    QCOMPARE(list->get(QStringLiteral("OLEDragMode")), Variant(int16_t(1)));
    // The three columns from addColumns come back from the binary Columns entry, header text
    // included.
    QCOMPARE(loaded.control->columns()->count(), 3);
    QCOMPARE(loaded.view().model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Name"));
    // The stored values must reach the window as well, not only the properties.
    QCOMPARE(loaded.window().visibleRows(), 12);
    QVERIFY(loaded.window().dragEnabled());
}

void TestListCtrl::missingAutoRedrawLoadsOff()
{
    // This bag has no AutoRedraw entry and no Columns entry.
    const auto bag = PropertyBag::fromText(QStringLiteral(R"({"_Version": 65536, "Style": 1})"));
    QVERIFY(bag);
    ListOnForm f(QStringLiteral("ctl"), false);
    f.placeOnForm(QStringLiteral("lst"), &*bag);
    // An AutoRedraw entry missing from a stored design loads as false, although a new control
    // starts with true.
    QCOMPARE(f.object()->get(QStringLiteral("AutoRedraw")), Variant(false));
    QCOMPARE(f.window().viewStyle(), 1);
    // Without a stored Columns entry, the control keeps its one default column.
    QCOMPARE(f.control->columns()->count(), 1);
}

void TestListCtrl::findAndCurrentItem()
{
    ListOnForm f;
    for (const char* name : {"Alpha", "Beta", "Bravo"})
        addRow(f, QLatin1String(name));
    const ObjectRef list = f.object();
    // Find ignores case and returns a 1-based index: "beta" finds Beta at 2.
    QCOMPARE(list->call(QStringLiteral("Find"), {QStringLiteral("beta")}), Variant(int32_t(2)));
    // With 1 as the third argument, the prefix "Br" finds Bravo at 3. Without it, "Br" matches
    // nothing and Find returns 0.
    QCOMPARE(list->call(QStringLiteral("Find"), {QStringLiteral("Br"), Variant::missing(), int16_t(1)}),
             Variant(int32_t(3)));
    QCOMPARE(list->call(QStringLiteral("Find"), {QStringLiteral("Br")}), Variant(int32_t(0)));
    // Given 1 as the second argument, Find does not report Alpha at index 1.
    QCOMPARE(list->call(QStringLiteral("Find"), {QStringLiteral("Alpha"), int32_t(1)}), Variant(int32_t(0)));

    QVERIFY(!list->get(QStringLiteral("CurrentItem")).objectValue());
    const ObjectRef second = f.control->items()->value({int32_t(2)}).objectValue();
    list->put(QStringLiteral("CurrentItem"), second);
    QCOMPARE(list->get(QStringLiteral("CurrentItem")).objectValue()->get(QStringLiteral("Index")),
             Variant(int32_t(2)));
    // An object of another kind changes nothing; Nothing clears the current row.
    list->put(QStringLiteral("CurrentItem"), Variant(ObjectRef(f.control->columns())));
    // GetCurrentRow counts from 0, so item 2 is row 1. The put with the Columns object left that
    // row current.
    QCOMPARE(f.control->wrapper()->GetCurrentRow(), 1);
    list->put(QStringLiteral("CurrentItem"), Variant::nothing());
    QCOMPARE(f.control->wrapper()->GetCurrentRow(), -1);
}

void TestListCtrl::eventsWithCurrentItemAndFrozen()
{
    ListOnForm f;
    addRow(f, QStringLiteral("one"));
    addRow(f, QStringLiteral("two"));
    f.raised.clear();
    f.view().setCurrentIndex(f.view().model()->index(1, 0));
    // One current-row change raises exactly one SelChange, and its argument is the item of the new
    // row.
    QCOMPARE(f.count(QStringLiteral("SelChange")), 1);
    const ObjectRef item = f.raised.back().args.at(0).objectValue();
    QCOMPARE(item->get(QStringLiteral("Text")), Variant(QStringLiteral("two")));
    // Frozen: nothing is raised.
    f.control->freezeEvents(true);
    f.view().setCurrentIndex(f.view().model()->index(0, 0));
    QCOMPARE(f.count(QStringLiteral("SelChange")), 1);
    // Events are unfrozen here, or the checks below would pass only because nothing is ever
    // raised.
    f.control->freezeEvents(false);
    // No current row: the events with CurrentItem stay silent.
    f.object()->put(QStringLiteral("CurrentItem"), Variant::nothing());
    f.raised.clear();
    // With no current row, each of these commands may raise at most what the checks allow.
    // Together, the three commands raise only one PostStateChange.
    f.control->windowCommand(f.window(), 2);
    QCOMPARE(f.count(QStringLiteral("DblClk")), 0);
    f.control->windowCommand(f.window(), 105);
    f.control->windowCommand(f.window(), 150); // beyond the table
    QCOMPARE(f.raised.size(), size_t(1));
    QCOMPARE(f.raised.back().name, QStringLiteral("PostStateChange"));
}

void TestListCtrl::captionClickGivesTheColumn()
{
    ListOnForm f;
    f.addColumns();
    f.raised.clear();
    QHeaderView* header = f.view().horizontalHeader();
    // Clicks 5 pixels inside the header section of column 1.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(1) + 5, 5));
    QCOMPARE(f.count(QStringLiteral("CaptionMouseClick")), 1);
    const auto clicked = std::find_if(f.raised.begin(), f.raised.end(), [](const auto& r) {
        return r.name == QLatin1String("CaptionMouseClick");
    });
    // The first argument is the column's index as a 16-bit value, and the third is the Column
    // object, whose Key is checked below.
    QCOMPARE(clicked->args.at(0), Variant(int16_t(1)));
    const ObjectRef column = clicked->args.at(2).objectValue();
    QVERIFY(column);
    QCOMPARE(column->get(QStringLiteral("Key")), Variant(QStringLiteral("Name")));
}

void TestListCtrl::placedAwayDisablesAndRestores()
{
    ListOnForm f;
    // An x of -9000 places the control outside the form, and that alone disables it.
    f.site->move(-9000, 150, 7500, 4500);
    QCOMPARE(f.object()->get(QStringLiteral("Enabled")), Variant(false));
    f.site->move(150, 150, 7500, 4500);
    QCOMPARE(f.object()->get(QStringLiteral("Enabled")), Variant(true));
    // Disabled by the host while away: it stays disabled when it comes back.
    f.site->move(-9000, 150, 7500, 4500);
    f.object()->put(QStringLiteral("Enabled"), false);
    f.site->move(150, 150, 7500, 4500);
    // The host's own Enabled false, set while the control was away, is kept when it comes back.
    QCOMPARE(f.object()->get(QStringLiteral("Enabled")), Variant(false));
}

void TestListCtrl::hostRowsAddedSortedRemoved()
{
    ListOnForm f;
    f.addColumns();
    // The tabs split each text across the three columns. The rows stay in the order they were
    // added until a sort is set.
    for (const char* row : {"C3\tCharlie\t30", "A1\tAlpha\t10", "B2\tBravo\t20"})
        addRow(f, QLatin1String(row));
    QCOMPARE(rowTexts(f), (QStringList{"C3", "A1", "B2"}));
    // Sorting on column 1, the names, orders the rows as Alpha, Bravo, Charlie.
    f.control->columns()->at(1)->setSort(1);
    QCOMPARE(rowTexts(f), (QStringList{"A1", "B2", "C3"}));
    // Remove takes the index in sorted order. Index 2 is B2 here, which leaves A1 and C3. In the
    // order the rows were added, index 2 would have been A1.
    f.control->items()->call(QStringLiteral("Remove"), {int32_t(2)});
    QCOMPARE(rowTexts(f), (QStringList{"A1", "C3"}));
    QCOMPARE(f.object()->get(QStringLiteral("Items")).objectValue()->get(QStringLiteral("Count")),
             Variant(int32_t(2)));
    f.control->items()->call(QStringLiteral("Clear"));
    QCOMPARE(f.view().model()->rowCount(), 0);
}

void TestListCtrl::pagedRowsFetchedAsTheViewScrolls()
{
    ListOnForm f;
    f.addColumns();
    std::vector<std::pair<int32_t, int32_t>> asked;
    f.onEvent = [&](const QString& event, Args& args) {
        if (event != QLatin1String("PagedFill"))
            return;
        const int32_t from = args.at(0).intValue(), to = args.at(1).intValue();
        asked.emplace_back(from, to);
        // Adds the asked rows in order. Each text carries the row number, so cells can be matched
        // to requests.
        for (int32_t row = from; row <= to; ++row)
            addRow(f, QStringLiteral("R%1\tName %1\t%1").arg(row));
    };
    f.object()->put(QStringLiteral("PagedCount"), int32_t(500));
    f.object()->put(QStringLiteral("DataSource"), QStringLiteral("Paged Data"));
    QTRY_VERIFY(!asked.empty());
    // The first request covers the first visible page, rows 1 to 32, counted from 1 and including
    // both ends.
    QCOMPARE(asked.front(), std::make_pair(int32_t(1), int32_t(32))); // 1-based, both ends
    QCOMPARE(f.cellText(0, 0), QStringLiteral("R1"));
    // The model reports all 500 rows at once, although only the requested rows have been filled.
    QCOMPARE(f.view().model()->rowCount(), 500);
    f.view().scrollToBottom();
    QTRY_COMPARE(asked.back().second, int32_t(500));
    QCOMPARE(f.cellText(499, 1), QStringLiteral("Name 500"));
    // Each request stays within 1 to 500 and asks for at most 32 rows.
    for (const auto& [from, to] : asked)
        QVERIFY(from >= 1 && to <= 500 && to - from < 32);
    // A PagedCount of 0 reaches the window as none.
    f.object()->put(QStringLiteral("PagedCount"), int32_t(0));
    f.object()->call(QStringLiteral("Refresh"));
    QCOMPARE(f.view().model()->rowCount(), 0);
}

void TestListCtrl::pagedWithoutColumnsRegistersNothing()
{
    ListOnForm f;
    f.control->columns()->clear();
    int fills = 0;
    f.onEvent = [&](const QString& event, Args&) { fills += event == QLatin1String("PagedFill"); };
    f.object()->put(QStringLiteral("PagedCount"), int32_t(10));
    f.object()->put(QStringLiteral("DataSource"), QStringLiteral("Paged Data"));
    // Refresh returns 1 in this case, and PagedFill is never raised without columns.
    QCOMPARE(f.object()->call(QStringLiteral("Refresh")), Variant(int32_t(1)));
    // Gives any queued fill requests time to run before the count is checked.
    QTest::qWait(20);
    QCOMPARE(fills, 0);
    // Only the exact name is paged mode: another case names a data control.
    f.object()->put(QStringLiteral("DataSource"), QStringLiteral("paged data"));
    QVERIFY(!f.control->isPaged());
}

void TestListCtrl::boundRowsPackedPageByPage()
{
    ListOnForm f(QStringLiteral("ctl"), false);
    auto data = std::make_shared<MemoryData>();
    for (int i = 1; i <= 100; ++i)
        data->records.push_back({QStringLiteral("C%1").arg(i, 3, 10, QLatin1Char('0')),
                                 QStringLiteral("Customer %1").arg(i), i * 1.5, i == 3});
    // The data control is put on the form before the list is placed, so the list can find it by
    // name.
    f.form.addObject(QStringLiteral("datCustomers"), data, QLatin1String(DataControlClassId));
    f.placeOnForm(QStringLiteral("lstCustomers"));
    f.addColumns();
    f.object()->put(QStringLiteral("DataSource"), QStringLiteral("datCustomers"));
    QVERIFY(f.control->isBound());
    f.control->columns()->at(0)->setDataField(QStringLiteral("ACCOUNT_REF"));
    f.control->columns()->at(1)->setDataField(QStringLiteral("NAME"));
    f.control->columns()->at(2)->setDataField(QStringLiteral("BALANCE"));
    // The field's layout reached the column.
    QCOMPARE(f.control->columns()->at(1)->settings().maxLength, int16_t(30));
    QCOMPARE(f.control->columns()->at(2)->settings().dataType, int16_t(lstDataDouble));
    f.object()->call(QStringLiteral("Refresh"));
    QCOMPARE(f.view().model()->rowCount(), 100);
    QTRY_COMPARE(f.cellText(0, 1), QStringLiteral("Customer 1"));
    // Reading starts at record 1.
    QCOMPARE(data->moves.front(), 1); // records from 1
    // The balance of record 2 is 2 × 1.5 = 3, which is shown as "3.00".
    QCOMPARE(f.cellText(1, 2), QStringLiteral("3.00"));
    // The deleted record 3, in row 2, shows "Deleted" in the first column and an empty name.
    QCOMPARE(f.cellText(2, 0), QStringLiteral("Deleted"));
    QCOMPARE(f.cellText(2, 1), QString());
    const int readBefore = data->reads;
    f.view().scrollToBottom();
    QTRY_COMPARE(f.cellText(99, 0), QStringLiteral("C100"));
    QVERIFY(data->reads > readBefore);
    // Scrolling down reads more records, but never more reads than there are records.
    QVERIFY(data->reads <= 100);
    // An edit of the record shows after Refresh.
    data->records[0].name = QStringLiteral("Renamed");
    // The rows are not refreshed automatically after a data change. Only Refresh shows the edited
    // record.
    f.object()->call(QStringLiteral("Refresh"));
    f.view().scrollToTop();
    QTRY_COMPARE(f.cellText(0, 1), QStringLiteral("Renamed"));
    // Back to host rows: the binding is let go.
    f.object()->put(QStringLiteral("DataSource"), QStringLiteral("None"));
    QVERIFY(!f.control->isBound());
}

void TestListCtrl::boundIncrementalFind()
{
    ListOnForm f(QStringLiteral("ctl"), false);
    auto data = std::make_shared<MemoryData>();
    for (const char* name : {"Apple", "Banana", "Cherry"})
        data->records.push_back({QStringLiteral("X"), QLatin1String(name), 0, false});
    f.form.addObject(QStringLiteral("datFruit"), data, QLatin1String(DataControlClassId));
    f.placeOnForm(QStringLiteral("lstFruit"));
    f.object()->put(QStringLiteral("DataSource"), QStringLiteral("datFruit"));
    f.control->columns()->at(0)->setDataField(QStringLiteral("NAME"));
    f.object()->call(QStringLiteral("Refresh"));
    f.view().setFocus();
    f.view().setCurrentIndex(f.view().model()->index(0, 0));
    // Typing C from row 0 searches the data through its find and lands on Cherry, at row 2. The
    // key is still raised once as KeyPress.
    QTest::keyClick(&f.view(), Qt::Key_C);
    QCOMPARE(f.control->wrapper()->GetCurrentRow(), 2);
    QVERIFY(!data->finds.empty());
    // The first find call names the bound field, NAME, as its second argument.
    QCOMPARE(data->finds.front().at(1), Variant(QStringLiteral("NAME")));
    QCOMPARE(f.count(QStringLiteral("KeyPress")), 1);
}

void TestListCtrl::wrongDataSourceObjectIsRefused()
{
    ListOnForm f;
    // The Columns collection is an object, but not a data source.
    expectDataSourceRefused(f, f.control->columns());
}

void TestListCtrl::layoutFailureLeavesUnbound()
{
    ListOnForm f;
    auto data = std::make_shared<MemoryData>();
    // noLayout makes the data object refuse its layout, so the DataSource put must throw.
    data->noLayout = true;
    try {
        f.object()->put(QStringLiteral("DataSource"), Variant(ObjectRef(data)));
        QFAIL("no error");
    } catch (const basic::RuntimeError& e) {
        QCOMPARE(e.description(), QStringLiteral("Data Source is not valid"));
    }
    // After the failed put, no binding is left behind.
    QVERIFY(!f.control->isBound());
}

void TestListCtrl::dataClearEmptiesTheDraggedText()
{
    ListOnForm f;
    addRow(f, QStringLiteral("dragged"));
    f.object()->put(QStringLiteral("CurrentItem"), f.control->items()->value({int32_t(1)}));
    f.onEvent = [](const QString& event, Args& args) {
        if (event == QLatin1String("OLEStartDrag"))
            args.at(0).objectValue()->call(QStringLiteral("Clear"));
    };
    Variant carried = QStringLiteral("not asked");
    bool hadText = true;
    // setDragLoop replaces a hook that every control shares. It is reset below, so the next tests
    // get the default loop again.
    ListGridControl::setDragLoop([&](ListGridControl& source, int32_t) {
        // The loop reads format 1 as a drop target would, and the return value 1 is given back as
        // the drop's result.
        carried = source.dataObject()->getData(1);
        hadText = source.dataObject()->getFormat(1);
        return 1;
    });
    f.object()->put(QStringLiteral("OLEDragMode"), int16_t(2));
    f.control->oleDrag();
    ListGridControl::setDragLoop({});
    QCOMPARE(carried, Variant());
    QVERIFY(!hadText);
    QCOMPARE(f.count(QStringLiteral("OLECompleteDrag")), 1);
    // Outside a drag the data object changes nothing and gives nothing.
    f.control->dataObject()->setData(QStringLiteral("late"), int16_t(1));
    QCOMPARE(f.control->dataObject()->getData(1), Variant());
}

void TestListCtrl::automaticMoveDeletesTheRowThatMoved()
{
    ListOnForm f;
    for (const char* row : {"A", "B", "C"})
        addRow(f, QLatin1String(row));
    f.object()->put(QStringLiteral("OLEDragMode"), int16_t(2));
    f.object()->put(QStringLiteral("CurrentItem"), f.control->items()->value({int32_t(3)}));
    QString text;
    // The drop lands in the same list, above the dragged row.
    ListGridControl::setDragLoop([&](ListGridControl& source, int32_t allowed) {
        text = source.dataObject()->getData(1).stringValue();
        f.control->items()->call(QStringLiteral("Add"), {text, int32_t(1)});
        return allowed & 2;
    });
    f.control->oleDrag();
    ListGridControl::setDragLoop({});
    QCOMPARE(text, QStringLiteral("C"));
    // A, B, C becomes C, A, B, C after the insert. Deleting the dragged row, which has moved from
    // index 3 to 4, leaves C, A, B.
    QCOMPARE(rowTexts(f), (QStringList{"C", "A", "B"}));
}

void TestListCtrl::imagesFromTheImageListOnTheForm_data()
{
    QTest::addColumn<int>("imageWidth");
    QTest::addColumn<QSize>("shownSize");
    // An image size of 16 scales each picture to 16 × 16. A size of 0 keeps each picture's own 20
    // × 12.
    QTest::addRow("the list's image size") << 16 << QSize(16, 16);
    QTest::addRow("each picture's own size") << 0 << QSize(20, 12);
}

void TestListCtrl::imagesFromTheImageListOnTheForm()
{
    QFETCH(int, imageWidth);
    QFETCH(QSize, shownSize);
    ListOnForm f(QStringLiteral("ctl"), false);
    auto icons = std::make_shared<forms::ImageList>();
    for (const QColor& colour : {QColor(Qt::red), QColor(Qt::blue)}) {
        // Each image is filled with one colour, so the shown image can be identified by its centre
        // pixel.
        QImage image(20, 12, QImage::Format_RGB32);
        image.fill(colour);
        icons->addImage(image);
    }
    icons->m_imageWidth = imageWidth;
    icons->m_imageHeight = imageWidth;
    f.form.addObject(QStringLiteral("imlIcons"), icons, forms::ImageList::ClassId);
    f.placeOnForm(QStringLiteral("lstFiles"));
    f.object()->put(QStringLiteral("ImageList"), QStringLiteral("imlIcons"));
    const ObjectRef item =
        f.control->items()
            ->call(QStringLiteral("Add"), {QStringLiteral("second image"), Variant::missing(), int16_t(2)})
            .objectValue();
    // Bitmap 2 picks the second image, which is the blue one.
    QCOMPARE(item->get(QStringLiteral("Bitmap")), Variant(int16_t(2))); // reads back what was set
    const QPixmap shown = f.view().model()->index(0, 0).data(Qt::DecorationRole).value<QPixmap>();
    QCOMPARE(shown.size(), shownSize);
    QCOMPARE(shown.toImage().pixelColor(shown.width() / 2, shown.height() / 2), QColor(Qt::blue));
    // A name that resolves to no image list leaves the list without images, and no error.
    f.object()->put(QStringLiteral("ImageList"), QStringLiteral("imlMissing"));
    QVERIFY(f.view().model()->index(0, 0).data(Qt::DecorationRole).isNull());
}

QTEST_MAIN(TestListCtrl)

#include "tst_listctrl.moc"
