// Items, cells and selection through their automation objects, by name and DISPID,
// on a real list or grid window offscreen.
#include "TestHost.h"

#include "controls/listgrid/Enumerators.h"
#include "controls/listgrid/Items.h"

#include "platform/basic/Dates.h"
#include "platform/basic/RuntimeError.h"

#include <QHeaderView>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace listgrid;
using automation::Args;
using automation::Invoke;
using basic::ObjectRef;
using basic::Variant;

namespace {

// One missing value shared by every call that leaves an optional automation argument out, so Add,
// AddEx and the column add fall back to their defaults for those positions.
const Variant missing = Variant::missing();

// A real offscreen list or grid window with one column per key, plus the Items and SelectedItems
// collections over it. Each test builds its own, so rows, selection and column settings never
// carry from one test to the next.
struct Control
{
    // With the default keys Code and Qty, every row has two cells, so a text such as "A1\t5" fills
    // both cells and a one-word text leaves the second cell empty.
    explicit Control(bool grid, QStringList keys = {QStringLiteral("Code"), QStringLiteral("Qty")})
        : host(grid)
    {
        // The window is created before any column is added, so the columns below appear in the
        // view that the tests read through host.real.
        host.createRealWindow();
        for (const QString& key : keys)
            host.cols->add(missing, key, key, missing);
        // Both collections are built on the same host.wnd, so a row selected through an item from
        // items is counted and walked by selected.
        items = std::make_shared<CItems>(host.wnd);
        selected = std::make_shared<CSelectedItems>(host.wnd);
    }
    // Add with the text alone, so position and bitmap take their defaults; returns the new item's
    // object.
    ObjectRef add(const QString& text) { return items->call(QStringLiteral("Add"), {text}).objectValue(); }

    TestHost host;
    std::shared_ptr<CItems> items;
    std::shared_ptr<CSelectedItems> selected;
};

// The zero-based row behind an item variant, while the automation Index is one-based: the first
// row gives rowOf 0 but Index 1. A variant with no CItem, such as the Nothing from Next past the
// end, gives -99, so a missing item fails the comparison instead of dereferencing null.
int32_t rowOf(const Variant& v)
{
    const auto* item = dynamic_cast<const CItem*>(v.objectValue().get());
    return item ? item->row() : -99;
}

} // namespace

// Each private slot is one QtTest case, and a slot ending in _data supplies the rows for the slot
// of the same name, which reads them with QFETCH.
class TestItems : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void addSplitsTextIntoCells();
    void addPositionsAndImages();
    void itemMembersByDispId();
    void itemColours();
    void cellsByKeyAndNumber();
    void typedCellValues();
    void longListValueShownAsRead();
    void floatingValuesKeptWhole_data();
    void floatingValuesKeptWhole();
    void rebuiltColumnKeepsItsCells_data();
    void rebuiltColumnKeepsItsCells();
    void rebuiltColumnKeepsItsPlace_data();
    void rebuiltColumnKeepsItsPlace();
    void dataTypeChangeConvertsTheCells_data();
    void dataTypeChangeConvertsTheCells();
    void bitmapReadsBackWhatWasSet_data();
    void bitmapReadsBackWhatWasSet();
    void gridRowsHaveNoSelectionOrImage();
    void selectionWalk();
    void selectionClear();
    void enumeration();
    void itemsOfADestroyedControl();
    void screenshot();
};

void TestItems::addSplitsTextIntoCells()
{
    Control c(false);
    const ObjectRef item = c.add(QStringLiteral("A1\t5"));
    QCOMPARE(item->get(QStringLiteral("Text")), Variant(QStringLiteral("A1\t5")));
    // The tab splits the text into cells: model column 1, the Qty cell, holds "5" while the item's
    // Text still reads the whole joined string.
    QCOMPARE(c.host.real->view()->model()->index(0, 1).data().toString(), QStringLiteral("5"));
    const ObjectRef cells = item->get(QStringLiteral("Cells")).objectValue();
    QCOMPARE(cells->get(QStringLiteral("Count")), Variant(int32_t(2)));
    // Cells are numbered from 1, so cell 1 is the Code cell "A1".
    QCOMPARE(cells->value({int32_t(1)}).objectValue()->value(), Variant(QStringLiteral("A1")));
    // Setting Text re-splits it, and the cells object fetched earlier sees the new values without
    // being fetched again.
    item->put(QStringLiteral("Text"), QStringLiteral("B2\t6"));
    QCOMPARE(cells->value({QStringLiteral("Qty")}).objectValue()->value(), Variant(QStringLiteral("6")));
    QCOMPARE(c.items->get(QStringLiteral("Count")), Variant(int32_t(1)));
    c.items->call(QStringLiteral("Clear"));
    QCOMPARE(c.items->get(QStringLiteral("Count")), Variant(int32_t(0)));
}

void TestItems::addPositionsAndImages()
{
    Control c(false);
    // Worked trace of positions: a goes to row 0; b with Index 0 is appended at row 1, not put in
    // front; c with a missing Index and Bitmap 1 is appended at row 2.
    QCOMPARE(rowOf(c.items->call(QStringLiteral("Add"), {QStringLiteral("a")})), 0);
    QCOMPARE(rowOf(c.items->call(QStringLiteral("Add"), {QStringLiteral("b"), int32_t(0)})), 1);
    QCOMPARE(rowOf(c.items->call(QStringLiteral("Add"), {QStringLiteral("c"), missing, int32_t(1)})), 2);
    // With three rows, Index 10 becomes position 2.
    const ObjectRef tenth =
        c.items->call(QStringLiteral("Add"), {QStringLiteral("d"), int32_t(10)}).objectValue();
    // The one-based Index of row 2 is 3. Since d was inserted there, c moved down to Index 4.
    QCOMPARE(tenth->get(QStringLiteral("Index")), Variant(int32_t(3)));
    // Text joins every cell with a tab, so c with an empty Qty cell reads "c\t".
    QCOMPARE(c.items->value({int32_t(4)}).objectValue()->get(QStringLiteral("Text")),
             Variant(QStringLiteral("c\t")));
    // Bitmap 1 and no Bitmap both give the window's image 0, read back as 1.
    QCOMPARE(c.host.real->sendMessage(vllist::list::GetRowImage, 0, 0), 0);
    QCOMPARE(c.host.real->sendMessage(vllist::list::GetRowImage, 0, 3), 0);
    QCOMPARE(c.items->value({int32_t(1)}).objectValue()->get(QStringLiteral("Bitmap")), Variant(int16_t(1)));
    QCOMPARE(c.items->value({int32_t(4)}).objectValue()->get(QStringLiteral("Bitmap")), Variant(int16_t(1)));
    // AddEx carries the row's key.
    const ObjectRef keyed =
        c.items->call(QStringLiteral("AddEx"), {QStringLiteral("e"), int32_t(4711)}).objectValue();
    // AddEx's second argument becomes the row's Key.
    QCOMPARE(keyed->get(QStringLiteral("Key")), Variant(int32_t(4711)));
    // An argument that does not convert counts as missing.
    QCOMPARE(
        rowOf(c.items->call(QStringLiteral("Add"), {QStringLiteral("f"), QStringLiteral("not a number")})),
        5);
    // Six rows now: a, b, d, c, e, f.
    QCOMPARE(c.items->get(QStringLiteral("Count")), Variant(int32_t(6)));
    // Remove takes a number, ignores one past the end without raising, and also takes an item
    // object. Two of the three calls remove a row, so six rows become four.
    c.items->call(QStringLiteral("Remove"), {int32_t(1)});
    c.items->call(QStringLiteral("Remove"), {int32_t(99)}); // ignored
    c.items->call(QStringLiteral("Remove"), {Variant(keyed)});
    QCOMPARE(c.items->get(QStringLiteral("Count")), Variant(int32_t(4)));
    // Index 0 yields no object, because items are numbered from 1.
    QVERIFY(!c.items->value({int32_t(0)}).objectValue());
}

void TestItems::itemMembersByDispId()
{
    Control c(false);
    const ObjectRef item = c.add(QStringLiteral("x\ty"));
    Args none;
    // DISPID 1 reads the Index (1) and DISPID 2 reads the Text.
    QCOMPARE(item->invoke(1, Invoke::PropertyGet, none), Variant(int32_t(1)));
    QCOMPARE(item->invoke(2, Invoke::PropertyGet, none), Variant(QStringLiteral("x\ty")));
    item->invoke(6, Invoke::PropertyPut, none, int32_t(12));
    QCOMPARE(item->invoke(6, Invoke::PropertyGet, none), Variant(int32_t(12)));
    // DISPIDs 4 and 5 take a boolean and a 16-bit value and return them unchanged.
    item->invoke(4, Invoke::PropertyPut, none, true);
    QCOMPARE(item->invoke(4, Invoke::PropertyGet, none), Variant(true));
    item->invoke(5, Invoke::PropertyPut, none, int16_t(3));
    QCOMPARE(item->invoke(5, Invoke::PropertyGet, none), Variant(int16_t(3)));
    // The name is given in lower case, so the lookup ignores case.
    QCOMPARE(item->idOfName(QStringLiteral("highlightedforecolor")), 10);
    Args first{int32_t(1)};
    // DispIdValue with one argument is the collection's default member, the same indexer as
    // value().
    const ObjectRef same = c.items->invoke(automation::DispIdValue, Invoke::PropertyGet, first).objectValue();
    // A new wrapper comes back on every request, so compare rows, Index or Key, never object
    // pointers.
    QVERIFY(same != item); // a new object for every request
    QCOMPARE(same->get(QStringLiteral("Key")), Variant(int32_t(12)));
}

void TestItems::itemColours()
{
    Control c(false);
    const ObjectRef item = c.add(QStringLiteral("x"));
    // -1 means the row has no colour of its own and uses the window's.
    QCOMPARE(item->get(QStringLiteral("BackColor")), Variant(int32_t(-1)));
    item->put(QStringLiteral("BackColor"), int32_t(0x0000FF));
    item->put(QStringLiteral("ForeColor"), int32_t(0x80000008u)); // its default: back to the window's own
    QCOMPARE(item->get(QStringLiteral("BackColor")), Variant(int32_t(0x0000FF)));
    QCOMPARE(item->get(QStringLiteral("ForeColor")), Variant(int32_t(-1)));
    // 0x0000FF is drawn as QColor(255, 0, 0): the lowest byte of the automation colour is the red
    // part.
    QCOMPARE(c.host.real->view()->model()->index(0, 0).data(Qt::BackgroundRole).value<QColor>(),
             QColor(255, 0, 0));
    const ObjectRef cell =
        item->get(QStringLiteral("Cells")).objectValue()->value({int32_t(2)}).objectValue();
    // A highlighted colour set on cell 2 stays with that cell; the item's own HighlightedBackColor
    // still reads -1.
    cell->put(QStringLiteral("HighlightedBackColor"), int32_t(0x00FF00));
    QCOMPARE(cell->get(QStringLiteral("HighlightedBackColor")), Variant(int32_t(0x00FF00)));
    QCOMPARE(item->get(QStringLiteral("HighlightedBackColor")), Variant(int32_t(-1)));
}

void TestItems::cellsByKeyAndNumber()
{
    Control c(false);
    const ObjectRef cells = c.add(QStringLiteral("x\t7"))->get(QStringLiteral("Cells")).objectValue();
    const ObjectRef qty = cells->value({QStringLiteral("Qty")}).objectValue();
    // A cell looked up by key knows its one-based column number as a 16-bit Index, while its Item
    // gives back the row with a 32-bit Index.
    QCOMPARE(qty->get(QStringLiteral("Index")), Variant(int16_t(2)));
    QCOMPARE(qty->get(QStringLiteral("Item")).objectValue()->get(QStringLiteral("Index")),
             Variant(int32_t(1)));
    try {
        // A cell number past the last cell raises a RuntimeError instead of returning Nothing,
        // unlike the item and selection indexers.
        cells->value({int32_t(99)});
        QFAIL("no error");
    } catch (const basic::RuntimeError& e) {
        // Both the error number and the description are compared, so a change to either fails this
        // test.
        QCOMPARE(e.number(), int32_t(0x8002000Bu));
        QCOMPARE(e.description(), QStringLiteral("Invalid index specified for item retrieval"));
    }
}

void TestItems::typedCellValues()
{
    Control c(true, {QStringLiteral("Name"), QStringLiteral("Qty"), QStringLiteral("Due")});
    // Column 0 cuts text at five characters, column 1 holds Long values and column 2 holds dates.
    c.host.cols->at(0)->setMaxLength(5);
    c.host.cols->at(1)->setDataType(lstDataLong);
    c.host.cols->at(2)->setDataType(lstDataDate);
    const ObjectRef cells = c.add(QString())->get(QStringLiteral("Cells")).objectValue();
    const ObjectRef name = cells->value({int32_t(1)}).objectValue();
    const ObjectRef qty = cells->value({int32_t(2)}).objectValue();
    const ObjectRef due = cells->value({int32_t(3)}).objectValue();
    // Eight characters into a MaxLength of 5 column are kept as the first five.
    name->setValue({}, QStringLiteral("Abcdefgh"));
    QCOMPARE(name->value(), Variant(QStringLiteral("Abcde")));
    qty->setValue({}, QStringLiteral("42"));
    QCOMPARE(qty->value(), Variant(int32_t(42)));
    // Text that does not convert to the column's type leaves the earlier value in place; it
    // neither clears the cell nor raises.
    qty->setValue({}, QStringLiteral("many")); // does not convert: unchanged
    QCOMPARE(qty->value(), Variant(int32_t(42)));
    const basic::DateValue date = basic::DateSerial(2026, 3, 31);
    due->put(QStringLiteral("Value"), date);
    QCOMPARE(due->get(QStringLiteral("Value")), Variant(date));
    // A date cell shows day/month/year with two-digit day and month.
    QCOMPARE(c.host.real->view()->model()->index(0, 2).data().toString(), QStringLiteral("31/03/2026"));
    qty->put(QStringLiteral("Enabled"), false);
    QCOMPARE(qty->get(QStringLiteral("Enabled")), Variant(false));
    // Disabling a cell removes ItemIsEditable from that model index, so the view offers no editor
    // for it.
    QVERIFY(!(c.host.real->view()->model()->index(0, 1).flags() & Qt::ItemIsEditable));
}

// The list sends a long value whole; the cell shows what Value reads: MaxLength characters.
void TestItems::longListValueShownAsRead()
{
    Control c(false, {QStringLiteral("Name")});
    c.host.cols->at(0)->setMaxLength(5);
    const ObjectRef cell =
        c.add(QString())->get(QStringLiteral("Cells")).objectValue()->value({int32_t(1)}).objectValue();
    // In list mode too, the text is cut to MaxLength, and the view shows the same five characters
    // that Value reads.
    cell->setValue({}, QStringLiteral("Abcdefgh"));
    QCOMPARE(cell->value(), Variant(QStringLiteral("Abcde")));
    QCOMPARE(c.host.real->view()->model()->index(0, 0).data().toString(), QStringLiteral("Abcde"));
}

void TestItems::floatingValuesKeptWhole_data()
{
    QTest::addColumn<bool>("grid");
    QTest::addColumn<int>("dataType");
    QTest::addColumn<Variant>("value");
    QTest::addColumn<QString>("shown");
    // Two decimal places are shown by default: 0.125 shows as "0.13", 1e-7 as "0.00" and 0.1 as
    // "0.10".
    QTest::newRow("grid double") << true << int(lstDataDouble) << Variant(0.125) << QStringLiteral("0.13");
    QTest::newRow("list double") << false << int(lstDataDouble) << Variant(0.125) << QStringLiteral("0.13");
    QTest::newRow("double, tiny") << true << int(lstDataDouble) << Variant(1e-7) << QStringLiteral("0.00");
    QTest::newRow("double, 0.1") << true << int(lstDataDouble) << Variant(0.1) << QStringLiteral("0.10");
    // Single rows start from float literals widened to double, so the expected Value is exactly
    // what a float holds, which for 1.1f is not the double 1.1.
    QTest::newRow("single") << true << int(lstDataSingle) << Variant(double(1.0625f))
                            << QStringLiteral("1.06");
    QTest::newRow("single, 1.1") << false << int(lstDataSingle) << Variant(double(1.1f))
                                 << QStringLiteral("1.10");
}

// Numbers are kept in their own width; only what the cell shows is rounded.
void TestItems::floatingValuesKeptWhole()
{
    QFETCH(bool, grid);
    QFETCH(int, dataType);
    QFETCH(Variant, value);
    QFETCH(QString, shown);
    Control c(grid, {QStringLiteral("Amount")});
    c.host.cols->at(0)->setDataType(int16_t(dataType));
    const ObjectRef cell =
        c.add(QString())->get(QStringLiteral("Cells")).objectValue()->value({int32_t(1)}).objectValue();
    cell->setValue({}, value);
    // Value returns the number exactly as set, not the rounded text that the view shows.
    QCOMPARE(cell->value(), value);
    QCOMPARE(c.host.real->view()->model()->index(0, 0).data().toString(), shown);
    // More decimals show more of the same value.
    c.host.cols->at(0)->setDecimalPlaces(4);
    QCOMPARE(cell->value(), value);
}

void TestItems::rebuiltColumnKeepsItsCells_data()
{
    QTest::addColumn<bool>("grid");
    QTest::addColumn<QString>("property");
    QTest::addColumn<Variant>("value");
    QTest::addColumn<QString>("text");
    // The first row's Text when the change leaves every cell as it was.
    const QString kept = QStringLiteral("A\talpha\t1.5");
    for (const bool grid : {false, true}) {
        const char* kind = grid ? "grid" : "list";
        QTest::addRow("%s MaxLength", kind)
            << grid << QStringLiteral("MaxLength") << Variant(int16_t(50)) << kept;
        // MaxLength 3 also cuts the cells already in the Name column, so "alpha" becomes "alp" in
        // Text and "beta" shows as "bet".
        QTest::addRow("%s MaxLength shorter", kind)
            << grid << QStringLiteral("MaxLength") << Variant(int16_t(3)) << QStringLiteral("A\talp\t1.5");
        QTest::addRow("%s ControlType", kind)
            << grid << QStringLiteral("ControlType") << Variant(int16_t(4)) << kept;
        QTest::addRow("%s DataType", kind)
            << grid << QStringLiteral("DataType") << Variant(int16_t(0)) << kept;
        QTest::addRow("%s DecimalPlaces", kind)
            << grid << QStringLiteral("DecimalPlaces") << Variant(int16_t(4)) << kept;
        QTest::addRow("%s DataField", kind)
            << grid << QStringLiteral("DataField") << Variant(QStringLiteral("NAME")) << kept;
    }
}

// A change that re-creates the column in the window leaves its cells filled.
void TestItems::rebuiltColumnKeepsItsCells()
{
    QFETCH(bool, grid);
    QFETCH(QString, property);
    QFETCH(Variant, value);
    QFETCH(QString, text);
    Control c(grid, {QStringLiteral("Code"), QStringLiteral("Name"), QStringLiteral("Amount")});
    c.host.cols->at(2)->setDataType(lstDataDouble);
    // Two rows, so both the first row's Text and the second row's shown text are checked after the
    // rebuild.
    c.add(QStringLiteral("A\talpha\t1.5"));
    c.add(QStringLiteral("B\tbeta\t2.5"));
    // The Name column is changed through its automation object, which re-creates it in the window.
    c.host.cols->value({QStringLiteral("Name")}).objectValue()->put(property, value);
    QCOMPARE(c.items->value({int32_t(1)}).objectValue()->get(QStringLiteral("Text")), Variant(text));
    // The expected display depends on whether this row shortened Name to three characters.
    QCOMPARE(c.host.real->view()->model()->index(1, 1).data().toString(),
             text.contains(QLatin1String("alp\t")) ? QStringLiteral("bet") : QStringLiteral("beta"));
    // Once the rebuild is over, a column deleted for good takes its cells with it.
    c.host.cols->remove(Variant(int32_t(2)));
    c.host.cols->add(missing, QStringLiteral("Again"), missing, missing);
    QCOMPARE(c.host.real->view()->model()->index(0, 2).data().toString(), QString());
}

void TestItems::rebuiltColumnKeepsItsPlace_data()
{
    QTest::addColumn<bool>("grid");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("property");
    QTest::addColumn<Variant>("value");
    for (const bool grid : {false, true}) {
        const char* kind = grid ? "grid" : "list";
        // The first four rows change the column that was dragged; the last changes a column that
        // stayed in place.
        QTest::addRow("%s, the moved column's MaxLength", kind) << grid << "Balance"
                                                                << "MaxLength" << Variant(int16_t(50));
        QTest::addRow("%s, the moved column's DataType", kind) << grid << "Balance"
                                                               << "DataType" << Variant(int16_t(4));
        QTest::addRow("%s, the moved column's DecimalPlaces", kind) << grid << "Balance"
                                                                    << "DecimalPlaces" << Variant(int16_t(3));
        QTest::addRow("%s, the moved column's ControlType", kind) << grid << "Balance"
                                                                  << "ControlType" << Variant(int16_t(1));
        QTest::addRow("%s, another column's MaxLength", kind) << grid << "Name"
                                                              << "MaxLength" << Variant(int16_t(50));
    }
}

// The user dragged Balance in front of Code and Name; a change that re-creates a
// column leaves every column where the user put it, with its own cells.
void TestItems::rebuiltColumnKeepsItsPlace()
{
    QFETCH(bool, grid);
    QFETCH(QString, column);
    QFETCH(QString, property);
    QFETCH(Variant, value);
    Control c(grid, {QStringLiteral("Code"), QStringLiteral("Name"), QStringLiteral("Balance")});
    c.host.cols->at(2)->setDataType(lstDataDouble);
    // AllowMove is turned on for all three columns before the header moves a section.
    for (int i = 0; i < 3; ++i)
        c.host.cols->at(i)->put(QStringLiteral("AllowMove"), true);
    c.add(QStringLiteral("A\talpha\t1.5"));
    c.add(QStringLiteral("B\tbeta\t2.5"));
    QHeaderView* header = c.host.real->view()->horizontalHeader();
    // Moves the Balance section to the first visual position while its logical index stays 2.
    header->moveSection(2, 0);
    // Lists "caption=value" for row 1 (row B) in visual order, mapping each visual position to its
    // logical column so the checks see what the user sees.
    const auto shown = [&] {
        QStringList captions;
        for (int visual = 0; visual < header->count(); ++visual)
            captions << c.host.real->view()
                                ->model()
                                ->headerData(header->logicalIndex(visual), Qt::Horizontal)
                                .toString() +
                            QLatin1Char('=') +
                            c.host.real->view()
                                ->model()
                                ->index(1, header->logicalIndex(visual))
                                .data(Qt::EditRole)
                                .toString();
        return captions.join(QLatin1Char(' '));
    };
    // Checked before the change, so the comparison after it shows that the rebuild alone left the
    // order and cells as they were.
    QCOMPARE(shown(), QStringLiteral("Balance=2.5 Code=B Name=beta"));
    c.host.cols->value({column}).objectValue()->put(property, value);
    QCOMPARE(shown(), QStringLiteral("Balance=2.5 Code=B Name=beta"));
    // CurrentIndex is the one-based visual position, so the dragged Balance reads 1.
    for (const auto& [key, place] : {std::pair{"Balance", 1}, {"Code", 2}, {"Name", 3}})
        QCOMPARE(
            c.host.cols->value({QString::fromLatin1(key)}).objectValue()->get(QStringLiteral("CurrentIndex")),
            Variant(int16_t(place)));
    // Text still follows the collection's column order, Code, Name, Balance, not the visual order.
    QCOMPARE(c.items->value({int32_t(2)}).objectValue()->get(QStringLiteral("Text")),
             Variant(QStringLiteral("B\tbeta\t2.5")));
}

void TestItems::dataTypeChangeConvertsTheCells_data()
{
    QTest::addColumn<bool>("grid");
    QTest::addColumn<int>("from");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("shown");
    // An empty expected value is compared against a cell that was never filled, so the test does
    // not fix what an empty cell reads.
    QTest::addColumn<Variant>("value"); // empty: the value of a cell never given one
    struct Change
    {
        const char* name;
        int from;
        const char* text;
        int to;
        const char* shown;
        Variant value;
    };
    const Change changes[] = {
        {"a word to Long", lstDataString, "alpha", lstDataLong, "", Variant()},
        {"a number to Long", lstDataString, "12", lstDataLong, "12", Variant(int32_t(12))},
        {"too large for Integer", lstDataString, "70000", lstDataInteger, "", Variant()},
        {"a negative Integer", lstDataString, "-7", lstDataInteger, "-7", Variant(int16_t(-7))},
        {"Double to Date", lstDataDouble, "1.5", lstDataDate, "", Variant()},
        {"a date text to Date", lstDataString, "31/12/1999", lstDataDate, "31/12/1999",
         Variant(basic::DateSerial(1999, 12, 31))},
        {"Date to Long", lstDataDate, "31/12/1999", lstDataLong, "", Variant()},
        {"Double to String", lstDataDouble, "1.5", lstDataString, "1.5", Variant(QStringLiteral("1.5"))},
        {"Long to Double", lstDataLong, "42", lstDataDouble, "42.00", Variant(42.0)},
        {"too large for Single", lstDataDouble, "1e300", lstDataSingle, "", Variant()},
        {"a word to Bit", lstDataString, "yes", lstDataBit, "", Variant()},
        {"one to Bit", lstDataString, "1", lstDataBit, "1", Variant(uint8_t(1))},
    };
    // Every change runs in both list and grid mode.
    for (const bool grid : {false, true})
        for (const Change& change : changes)
            QTest::addRow("%s, %s", grid ? "grid" : "list", change.name)
                << grid << change.from << QString::fromLatin1(change.text) << change.to
                << QString::fromLatin1(change.shown) << change.value;
}

// A DataType change converts the cells the column keeps, or empties those that do
// not convert, so that each cell shows what its Value reads.
void TestItems::dataTypeChangeConvertsTheCells()
{
    QFETCH(bool, grid);
    QFETCH(int, from);
    QFETCH(QString, text);
    QFETCH(int, to);
    QFETCH(QString, shown);
    QFETCH(Variant, value);
    Control c(grid, {QStringLiteral("Code"), QStringLiteral("Value")});
    const auto column = c.host.cols->at(1);
    column->setDataType(int16_t(from));
    // Row A holds the text in the Value column; row B fills only Code, so its Value cell was never
    // given one.
    const ObjectRef cells = c.add(QStringLiteral("A\t") + text)->get(QStringLiteral("Cells")).objectValue();
    const ObjectRef untouched = c.add(QStringLiteral("B"))->get(QStringLiteral("Cells")).objectValue();
    // Before the change, the raw EditRole text is the text that was added.
    QCOMPARE(c.host.real->view()->model()->index(0, 1).data(Qt::EditRole).toString(), text);
    // The type is changed through put, which converts or empties the cells already in the column.
    column->put(QStringLiteral("DataType"), int16_t(to));
    QCOMPARE(c.host.real->view()->model()->index(0, 1).data().toString(), shown);
    const Variant read = cells->value({int32_t(2)}).objectValue()->value();
    QCOMPARE(read, value.isEmpty() ? untouched->value({int32_t(2)}).objectValue()->value() : value);
    // The Code cell of the same row is left as it was.
    QCOMPARE(cells->value({int32_t(1)}).objectValue()->value(), Variant(QStringLiteral("A")));
}

void TestItems::bitmapReadsBackWhatWasSet_data()
{
    QTest::addColumn<int>("bitmap");
    QTest::addColumn<int>("windowImage");
    // Bitmap is one-based and the window's image is zero-based: 1 gives 0, 3 gives 2, and 0 gives
    // -1 for no image.
    QTest::newRow("first image") << 1 << 0;
    QTest::newRow("third image") << 3 << 2;
    QTest::newRow("none") << 0 << -1;
}

void TestItems::bitmapReadsBackWhatWasSet()
{
    QFETCH(int, bitmap);
    QFETCH(int, windowImage);
    Control c(false);
    const ObjectRef item = c.add(QStringLiteral("x"));
    item->put(QStringLiteral("Bitmap"), int16_t(bitmap));
    // GetRowImage is compared as an LParam, with the row in the last argument.
    QCOMPARE(c.host.real->sendMessage(vllist::list::GetRowImage, 0, 0), vllist::LParam(windowImage));
    QCOMPARE(item->get(QStringLiteral("Bitmap")), Variant(int16_t(bitmap)));
    // Added with a Bitmap, the same.
    const ObjectRef added =
        c.items
            ->call(QStringLiteral("Add"), {QStringLiteral("y"), missing, int16_t(bitmap == 0 ? 1 : bitmap)})
            .objectValue();
    QCOMPARE(added->get(QStringLiteral("Bitmap")), Variant(int16_t(bitmap == 0 ? 1 : bitmap)));
}

void TestItems::gridRowsHaveNoSelectionOrImage()
{
    Control c(true);
    const ObjectRef item = c.add(QStringLiteral("x"));
    // A grid row ignores Selected and reads false.
    item->put(QStringLiteral("Selected"), true);
    QCOMPARE(item->get(QStringLiteral("Selected")), Variant(false));
    item->put(QStringLiteral("Bitmap"), int16_t(3));
    // A grid row also ignores Bitmap and reads -1, the value that bitmapReadsBackWhatWasSet gets
    // for no image.
    QCOMPARE(item->get(QStringLiteral("Bitmap")), Variant(int16_t(-1)));
}

void TestItems::selectionWalk()
{
    Control c(false);
    for (int i = 0; i < 6; ++i)
        c.add(QStringLiteral("row %1").arg(i));
    for (int i : {1, 3, 4})
        c.items->value({int32_t(i + 1)}).objectValue()->put(QStringLiteral("Selected"), true);
    const auto& s = c.selected;
    QCOMPARE(s->get(QStringLiteral("Count")), Variant(int32_t(3)));
    // Before any move, CurrentItem gives the first selected row.
    QCOMPARE(rowOf(s->get(QStringLiteral("CurrentItem"))), 1); // no position yet: as First
    QCOMPARE(rowOf(s->call(QStringLiteral("Next"))), 3);
    // IsEOF only reports the position and leaves the cursor on row 3.
    QCOMPARE(s->get(QStringLiteral("IsEOF")), Variant(false));
    QCOMPARE(rowOf(s->get(QStringLiteral("CurrentItem"))), 3); // IsEOF left the cursor
    QCOMPARE(rowOf(s->call(QStringLiteral("Next"))), 4);
    // IsEOF becomes true as soon as the cursor is on the last selected row, before any Next past
    // it.
    QCOMPARE(s->get(QStringLiteral("IsEOF")), Variant(true));
    // Next past the end returns Nothing, and Last still works afterwards.
    QVERIFY(!s->call(QStringLiteral("Next")).objectValue());
    QCOMPARE(rowOf(s->call(QStringLiteral("Last"))), 4);
    QCOMPARE(rowOf(s->call(QStringLiteral("Previous"))), 3);
    QCOMPARE(rowOf(s->call(QStringLiteral("First"))), 1);
    QCOMPARE(s->get(QStringLiteral("IsBOF")), Variant(true));
    // The indexer counts selected rows from 1, so 2 is row 3, and 4 is past the three selected
    // rows.
    QCOMPARE(rowOf(s->value({int32_t(2)})), 3);
    QVERIFY(!s->value({int32_t(4)}).objectValue());
    Args none;
    // DISPID 3 as a method is Last.
    QCOMPARE(rowOf(s->invoke(3, Invoke::Method, none)), 4); // Last by DISPID
}

void TestItems::selectionClear()
{
    Control c(false);
    for (int i = 0; i < 4; ++i)
        c.add(QStringLiteral("row %1").arg(i));
    c.selected->call(QStringLiteral("Clear"));
    // currentItemSets counts how often the host's current item was set; Clear with nothing
    // selected leaves it at 0.
    QCOMPARE(c.host.currentItemSets, 0); // nothing selected: nothing changes, not even the current item
    for (int i : {0, 2, 3})
        c.items->value({int32_t(i + 1)}).objectValue()->put(QStringLiteral("Selected"), true);
    c.selected->call(QStringLiteral("Clear"));
    QCOMPARE(c.selected->get(QStringLiteral("Count")), Variant(int32_t(0)));
    // With three rows selected, Clear empties the selection and sets the current item once, to
    // nothing.
    QCOMPARE(c.host.currentItemSets, 1);
    QVERIFY(!c.host.currentItem);
}

void TestItems::enumeration()
{
    Control c(false);
    // An empty collection enumerates to nothing.
    QVERIFY(automation::enumerate(c.items).empty());
    Args none;
    auto emptyEnum = std::dynamic_pointer_cast<CEnum>(
        c.items->invoke(automation::DispIdNewEnum, Invoke::Method, none).objectValue());
    std::vector<Variant> got;
    // Next on an empty enumerator returns S_False and fills nothing.
    QCOMPARE(emptyEnum->Next(1, got), S_False);
    QVERIFY(got.empty());

    for (int i = 0; i < 3; ++i)
        c.add(QStringLiteral("r%1\t%1").arg(i));
    const auto items = automation::enumerate(c.items);
    QCOMPARE(items.size(), size_t(3));
    // Items enumerate in row order.
    QCOMPARE(items[2].objectValue()->get(QStringLiteral("Text")), Variant(QStringLiteral("r2\t2")));
    const auto cells =
        automation::enumerate(items[1].objectValue()->get(QStringLiteral("Cells")).objectValue());
    QCOMPARE(cells.size(), size_t(2));
    QCOMPARE(cells[1].objectValue()->value(), Variant(QStringLiteral("1")));

    items[0].objectValue()->put(QStringLiteral("Selected"), true);
    items[2].objectValue()->put(QStringLiteral("Selected"), true);
    auto e = std::dynamic_pointer_cast<CEnum>(
        c.selected->invoke(automation::DispIdNewEnum, Invoke::Method, none).objectValue());
    // The selected rows are 0 and 2, so the first Next returns row 0.
    QCOMPARE(e->Next(1, got), S_Ok);
    QCOMPARE(rowOf(got[0]), 0);
    // The clone is taken after one step, so it starts at row 2 and moves on its own.
    const auto clone = e->Clone();
    // Asking for two with one left returns S_False; got is replaced rather than appended to, so it
    // holds just row 2.
    QCOMPARE(e->Next(2, got), S_False);
    QCOMPARE(got.size(), size_t(1));
    QCOMPARE(rowOf(got[0]), 2);
    // The clone skips its one remaining row, then has nothing left to skip.
    QCOMPARE(clone->Skip(1), S_Ok);
    QCOMPARE(clone->Skip(1), S_False);
    e->Reset();
    // Reset goes back to the start, so both selected rows come back with S_Ok.
    QCOMPARE(e->Next(2, got), S_Ok);
}

void TestItems::itemsOfADestroyedControl()
{
    auto c = std::make_unique<Control>(false);
    const ObjectRef item = c->add(QStringLiteral("x"));
    // A copy of the collection is kept so it is still held after the Control is gone.
    const auto items = c->items;
    // Once the window is destroyed, the item and the collection read empty and count 0 instead of
    // failing.
    c->host.destroy();
    QCOMPARE(item->get(QStringLiteral("Text")), Variant(QString()));
    QCOMPARE(items->get(QStringLiteral("Count")), Variant(int32_t(0)));
    QVERIFY(automation::enumerate(items).empty());
    // Frees the Control; the item still reads Index 1 afterwards.
    c.reset();
    QCOMPARE(item->get(QStringLiteral("Index")), Variant(int32_t(1)));
}

// Renders a filled list and grid into pictures (to look at: set QUILLAR_SCREENSHOT_DIR).
void TestItems::screenshot()
{
    // Into QUILLAR_SCREENSHOT_DIR to look at; without it, into a folder of the test's own.
    QTemporaryDir own;
    // The temporary folder is removed when own goes out of scope; the environment variable sends
    // the pictures to a folder that is kept.
    const QString folder = qEnvironmentVariableIsEmpty("QUILLAR_SCREENSHOT_DIR")
                               ? own.path()
                               : qEnvironmentVariable("QUILLAR_SCREENSHOT_DIR");
    for (const bool grid : {false, true}) {
        Control c(grid, {QStringLiteral("Code"), QStringLiteral("Description"), QStringLiteral("Qty")});
        c.host.cols->at(1)->setCaption(QStringLiteral("Product description"));
        c.host.cols->at(1)->setWidth(24);
        c.host.cols->at(2)->setDataType(lstDataLong);
        c.host.cols->at(2)->setColumnAlignment(1);
        c.host.cols->at(0)->setCaptionColour(&ColumnSettings::captionBackColor, 0x00C0E0FF);
        const QStringList rows{"A100\tBlue widget\t12", "B220\tRed gadget, boxed\t3", "C310\tSpare part\t150",
                               "D400\tService hour\t1"};
        for (const QString& r : rows)
            c.add(r);
        // Row 2 gets its own back colour and row 3 is selected, so the picture shows both.
        c.items->value({int32_t(2)}).objectValue()->put(QStringLiteral("BackColor"), int32_t(0x00CCFFFF));
        c.items->value({int32_t(3)}).objectValue()->put(QStringLiteral("Selected"), true);
        c.host.wnd->SetCurrentCell(2, 1);
        c.host.real->resize(420, 160);
        c.host.real->show();
        // grab runs only after the window is exposed, and the 50 ms wait gives it time to paint
        // before the picture is taken.
        QVERIFY(QTest::qWaitForWindowExposed(c.host.real.get()));
        QTest::qWait(50);
        // The save is verified, so a folder that cannot be written fails the test.
        QVERIFY(c.host.real->grab().save(folder + (grid ? "/gridwindow.png" : "/listwindow.png")));
    }
}

// QTEST_MAIN builds main to run every private slot; the moc include is needed because Q_OBJECT is
// declared in this .cpp file.
QTEST_MAIN(TestItems)

#include "tst_items.moc"
