// The grid control on a container form: its stored design, the edit cycle with its
// validation events, the popup editor, Tab out to the container's next control, and
// its three data modes.
#include "ControlFixture.h"

#include "controls/listgrid/GridCtrl.h"
#include "controls/listgrid/Items.h"

#include "package/listwindow/DropDownEditors.h"

#include "platform/basic/Conversions.h"
#include "platform/basic/RuntimeError.h"
#include "platform/controlframework/PropertyBag.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QFrame>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

using namespace listgrid;
using automation::Args;
using basic::ObjectRef;
using basic::Variant;
using controlframework::PropertyBag;

namespace {

using GridOnForm = ControlOnForm<CGridCtrl>;

// Adds the fixture's columns, then three items whose tab-separated text fills one column per
// field, so view row 0 reads A1 | Alpha | 10 and row 2 reads C3 | Charlie | 30; most tests below
// rely on these values.
void fillRows(GridOnForm& f)
{
    f.addColumns();
    for (const char* row : {"A1\tAlpha\t10", "B2\tBravo\t20", "C3\tCharlie\t30"})
        f.control->items()->call(QStringLiteral("Add"), {QString::fromLatin1(row)});
}

// Types into cell (row, column) through its in-place editor and leaves it for `to`.
void editAndLeave(GridOnForm& f, int row, int column, const QString& text, QModelIndex to)
{
    // The cell is made current before edit() so the open editor belongs to the current cell;
    // moving the current index to `to` afterwards is what ends the edit and sends the typed text
    // through the grid's commit and ValidateCell path.
    const QModelIndex cell = f.view().model()->index(row, column);
    f.view().setCurrentIndex(cell);
    f.view().edit(cell);
    auto* editor = qobject_cast<QLineEdit*>(f.view().indexWidget(cell));
    // QVERIFY returns from this void helper on failure, so the caller goes on but the test is
    // already marked as failed.
    QVERIFY(editor);
    editor->setText(text);
    f.view().setCurrentIndex(to);
}

// With the form active and the focus in the grid, types into cell (row, column)
// through its in-place editor, which keeps the focus; false when no editor opened.
bool typeWithTheFocus(GridOnForm& f, int row, int column, const QString& text)
{
    // Focus-driven behaviour only happens in an active window, so the form is activated and
    // awaited first; the helper returns false instead of using QVERIFY so callers can wrap it in
    // QVERIFY themselves.
    f.form.activateWindow();
    if (!QTest::qWaitForWindowActive(&f.form))
        return false;
    const QModelIndex cell = f.view().model()->index(row, column);
    f.view().setFocus();
    f.view().setCurrentIndex(cell);
    f.view().edit(cell);
    auto* editor = qobject_cast<QLineEdit*>(f.view().indexWidget(cell));
    if (!editor)
        return false;
    // The editor takes the focus itself, so a later move of the focus elsewhere is a focus loss
    // from the editor and not just from the view.
    editor->setFocus();
    editor->setText(text);
    return true;
}

} // namespace

// Qt Test runs each private slot below as one test function; a slot whose name ends in _data runs
// first and supplies the rows its namesake is run once for, each row read back through QFETCH.
class TestGridCtrl : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void newAndLoadedGridLines();
    void validateAcceptsAndRefuses();
    void validateOnLostFocus_data();
    void validateOnLostFocus();
    void hostChangesColumnsWhileValidating_data();
    void hostChangesColumnsWhileValidating();
    void rebuildLeavesTheCurrentCell_data();
    void rebuildLeavesTheCurrentCell();
    void slashOpensThePopupInstead();
    void popupEditorSetsTheValue();
    void dropDownGivesTheEditorsValue_data();
    void dropDownGivesTheEditorsValue();
    void controlStyleLocksTheOpenEditor_data();
    void controlStyleLocksTheOpenEditor();
    void editorStylesAsTheEditorOpens_data();
    void editorStylesAsTheEditorOpens();
    void tabOutReachesTheNextControl();
    void pagedRowsFromOne();
    void pagedStyleBitAtCreation();
    void boundFillAndModeSwitchReleases();
    void wrongDataSourceObjectIsRefused();
    void hitTestOutsideColumnsIsNothing();
};

// A fresh grid starts without grid lines, while one loaded from a bag that holds only _Version
// starts with them; the last part saves the fresh grid and reloads it to check the values
// round-trip.
void TestGridCtrl::newAndLoadedGridLines()
{
    GridOnForm fresh;
    QCOMPARE(fresh.object()->get(QStringLiteral("GridLinesVisible")), Variant(false));
    QVERIFY(!fresh.view().showGrid());
    QCOMPARE(fresh.window().initialisedWith(), 1);
    const auto bag = PropertyBag::fromText(QStringLiteral(R"({"_Version": 65536})"));
    // Built without being placed, so placeOnForm can load it from the bag on the next line.
    GridOnForm loaded(QStringLiteral("ctl"), false);
    loaded.placeOnForm(QStringLiteral("grdLoaded"), &*bag);
    QCOMPARE(loaded.object()->get(QStringLiteral("GridLinesVisible")), Variant(true));
    QVERIFY(loaded.view().showGrid());
    // The loaded grid's style carries the 0x100 bit; masking keeps the comparison to that bit
    // alone.
    QCOMPARE(loaded.control->style() & 0x100u, 0x100u);
    // Saved and loaded again, the settings come back.
    fresh.object()->put(QStringLiteral("FixedItemCount"), int32_t(2));
    fresh.object()->put(QStringLiteral("ValidateOnLostFocus"), false);
    // The bag saved from the fresh site is loaded into a third grid; FixedItemCount 2 must come
    // back both as the property and as the window's fixedRows().
    const PropertyBag saved = fresh.site->save();
    GridOnForm again(QStringLiteral("ctl"), false);
    again.placeOnForm(QStringLiteral("grdAgain"), &saved);
    QCOMPARE(again.object()->get(QStringLiteral("FixedItemCount")), Variant(int32_t(2)));
    QCOMPARE(again.object()->get(QStringLiteral("GridLinesVisible")), Variant(false));
    QCOMPARE(again.object()->get(QStringLiteral("ValidateOnLostFocus")), Variant(false));
    QCOMPARE(again.window().fixedRows(), 2);
}

// ValidateCell passes the edited cell object, a flag telling whether the move changes rows, and a
// cancel argument the host writes; this test sets that cancel argument from `refuse`.
void TestGridCtrl::validateAcceptsAndRefuses()
{
    GridOnForm f;
    fillRows(f);
    bool refuse = true;
    Variant itemChange;
    QString seen;
    f.onEvent = [&](const QString& event, Args& args) {
        if (event != QLatin1String("ValidateCell"))
            return;
        seen = basic::CStr(args.at(0).objectValue()->get(QStringLiteral("Value")));
        itemChange = args.at(1);
        args.at(2) = Variant(refuse);
    };
    // Row 0, column 1 is edited to Alfa and left for row 1: the row changes, so itemChange is
    // true, and the refusal keeps the current row at 0.
    editAndLeave(f, 0, 1, QStringLiteral("Alfa"), f.view().model()->index(1, 1));
    QCOMPARE(f.count(QStringLiteral("ValidateCell")), 1);
    QCOMPARE(seen, QStringLiteral("Alfa"));
    QCOMPARE(itemChange, Variant(true));
    QCOMPARE(f.view().currentIndex().row(), 0); // refused: the focus stays in the cell
    refuse = false;
    // Moving within row 0 from column 1 to column 2 raises ValidateCell a second time with
    // itemChange false; accepted this time, the current column becomes 2 and Alfa is stored.
    f.view().setCurrentIndex(f.view().model()->index(0, 2));
    QCOMPARE(f.count(QStringLiteral("ValidateCell")), 2);
    QCOMPARE(itemChange, Variant(false)); // same row
    QCOMPARE(f.view().currentIndex().column(), 2);
    QCOMPARE(f.cellText(0, 1), QStringLiteral("Alfa"));
    // A move out of a cell that was not edited is not validated.
    f.view().setCurrentIndex(f.view().model()->index(2, 2));
    QCOMPARE(f.count(QStringLiteral("ValidateCell")), 2);
}

// With validation on, the refusal puts back Alpha and one event is counted; with it off, no event
// is raised and the typed text is stored.
void TestGridCtrl::validateOnLostFocus_data()
{
    QTest::addColumn<bool>("validate");
    QTest::addColumn<int>("raised");
    QTest::addColumn<QString>("kept");
    QTest::newRow("on: refused, the old value back") << true << 1 << QStringLiteral("Alpha");
    QTest::newRow("off: not asked") << false << 0 << QStringLiteral("Typed");
}

// A host that refuses every value; the focus leaves the grid with a typed value.
void TestGridCtrl::validateOnLostFocus()
{
    QFETCH(bool, validate);
    QFETCH(int, raised);
    QFETCH(QString, kept);
    GridOnForm f;
    fillRows(f);
    f.object()->put(QStringLiteral("ValidateOnLostFocus"), validate);
    // A second widget on the same form gives the focus somewhere to go outside the grid.
    auto* elsewhere = new QLineEdit(&f.form);
    elsewhere->show();
    f.onEvent = [](const QString& event, Args& args) {
        if (event == QLatin1String("ValidateCell"))
            args.at(2) = Variant(true);
    };
    QVERIFY(typeWithTheFocus(f, 0, 1, QStringLiteral("Typed")));
    elsewhere->setFocus();
    // The focus change is processed through the event loop, so QTRY_VERIFY waits for it before the
    // event count is read.
    QTRY_VERIFY(elsewhere->hasFocus());
    QCOMPARE(f.count(QStringLiteral("ValidateCell")), raised);
    // QTRY_COMPARE waits, allowing the stored text to settle after the focus change before it is
    // compared.
    QTRY_COMPARE(f.cellText(0, 1), kept);
}

// Each case runs twice, once leaving the edit by a focus loss and once by a cell move, with the
// same host change and the text item 1 must hold afterwards.
void TestGridCtrl::hostChangesColumnsWhileValidating_data()
{
    QTest::addColumn<bool>("lostFocus");
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("left");
    for (const bool lostFocus : {true, false}) {
        const char* how = lostFocus ? "focus leaves" : "cell move";
        // Remove(3) drops the Balance column, so item 1's A1\tAlpha\t10 reads A1\tAlpha whether or
        // not the typed 99 was wanted.
        QTest::addRow("%s, refused, Remove(3)", how) << lostFocus << true << "Remove"
                                                     << "A1\tAlpha";
        // After Clear there are no columns, so the expected item text is empty.
        QTest::addRow("%s, refused, Clear", how) << lostFocus << true << "Clear"
                                                 << "";
        // New columns where the old ones stood: none of them is the cell edited.
        QTest::addRow("%s, refused, Clear and three columns added", how) << lostFocus << true << "Clear, Add"
                                                                         << "\t\t";
        QTest::addRow("%s, accepted, Remove(3)", how) << lostFocus << false << "Remove"
                                                      << "A1\tAlpha";
        // Refused as the focus leaves, the value the cell had comes back; a refused
        // move keeps the cell, with what was typed.
        QTest::addRow("%s, refused, Remove(1)", how)
            << lostFocus << true << "Remove first" << (lostFocus ? "Alpha\t10" : "Alpha\t99");
    }
}

// The user edits Balance and leaves it; the host's ValidateCell changes the columns
// before it answers. What the window writes back after the event lands in the
// cells that are still there.
void TestGridCtrl::hostChangesColumnsWhileValidating()
{
    QFETCH(bool, lostFocus);
    QFETCH(bool, cancel);
    QFETCH(QString, change);
    QFETCH(QString, left);
    GridOnForm f;
    fillRows(f);
    auto* elsewhere = new QLineEdit(&f.form);
    elsewhere->show();
    // Inside the event the host sets the cancel argument and then changes the Columns collection,
    // so the grid has to write back into a column layout it did not start the edit with.
    f.onEvent = [&](const QString& event, Args& args) {
        if (event != QLatin1String("ValidateCell"))
            return;
        args.at(2) = Variant(cancel);
        const ObjectRef columns = f.object()->get(QStringLiteral("Columns")).objectValue();
        if (change.startsWith(QLatin1String("Clear"))) {
            columns->call(QStringLiteral("Clear"));
            if (change.endsWith(QLatin1String("Add")))
                for (int c = 0; c < 3; ++c)
                    columns->call(QStringLiteral("Add"));
        } else {
            // The collection index is 1-based: Remove with 3 takes the third column (Balance) and
            // Remove with 1 takes the first (the account code).
            columns->call(QStringLiteral("Remove"), {int32_t(change == QLatin1String("Remove") ? 3 : 1)});
        }
    };
    // Edits view column 2, the Balance column, of row 0 to 99, before the host's change removes or
    // replaces columns.
    QVERIFY(typeWithTheFocus(f, 0, 2, QStringLiteral("99")));
    if (lostFocus) {
        elsewhere->setFocus();
        QTRY_VERIFY(elsewhere->hasFocus());
    } else {
        f.view().setCurrentIndex(f.view().model()->index(1, 2));
    }
    QCOMPARE(f.count(QStringLiteral("ValidateCell")), 1);
    // Lets any deferred write-back or rebuild run before the model and items are inspected.
    QCoreApplication::processEvents();
    const int columns = f.control->columns()->count();
    // The view's model must report as many columns as the control's column collection now holds.
    QCOMPARE(f.view().model()->columnCount(), columns);
    QCOMPARE(f.control->items()->get(QStringLiteral("Count")), Variant(int32_t(3)));
    QCOMPARE(f.control->items()->value({int32_t(1)}).objectValue()->get(QStringLiteral("Text")),
             Variant(left));
    // Item 2 was never edited, so its text only reflects the column change: with the first column
    // removed, B2\tBravo\t20 becomes Bravo\t20.
    QCOMPARE(f.control->items()->value({int32_t(2)}).objectValue()->get(QStringLiteral("Text")),
             Variant(change == QLatin1String("Clear")          ? QString()
                     : change == QLatin1String("Clear, Add")   ? QStringLiteral("\t\t")
                     : change == QLatin1String("Remove first") ? QStringLiteral("Bravo\t20")
                                                               : QStringLiteral("B2\tBravo")));
    // The current cell, if any, is one of the cells the grid still has.
    const QModelIndex current = f.view().currentIndex();
    QVERIFY(!current.isValid() || current.column() < columns);
    // CurrentCell may be null once the columns are gone; when present, its 1-based Index can be at
    // most the column count.
    const ObjectRef now = f.object()->get(QStringLiteral("CurrentCell")).objectValue();
    if (now)
        QVERIFY(now->get(QStringLiteral("Index")).intValue() <= columns);
}

// Each row pairs a selection event with the column property its handler sets; the 2000-row case
// runs the rebuild over many items.
void TestGridCtrl::rebuildLeavesTheCurrentCell_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("handler");
    QTest::addColumn<QString>("property");
    QTest::newRow("DecimalPlaces from ColumnSelChange, 5 rows") << 5 << "ColumnSelChange"
                                                                << "DecimalPlaces";
    QTest::newRow("MaxLength from SelChange, 2000 rows") << 2000 << "SelChange"
                                                         << "MaxLength";
    QTest::newRow("ControlType from PreColumnSelChange, 5 rows") << 5 << "PreColumnSelChange"
                                                                 << "ControlType";
}

// The host sets Columns(2).MaxLength with the current cell in that column; its
// selection handlers change the same column again. The rebuild tells nothing, the
// current cell stays where it was and the column keeps every value.
void TestGridCtrl::rebuildLeavesTheCurrentCell()
{
    QFETCH(int, rows);
    QFETCH(QString, handler);
    QFETCH(QString, property);
    GridOnForm f;
    f.addColumns();
    for (int r = 0; r < rows; ++r)
        f.control->items()->call(QStringLiteral("Add"), {QStringLiteral("C%1\tName %1\t%1").arg(r)});
    // The current cell is row 2, view column 1, which is Columns(2) in the 1-based object
    // collection.
    f.view().setCurrentIndex(f.view().model()->index(2, 1));
    // Earlier events from the fill and selection are dropped so `told` reflects only the MaxLength
    // change.
    f.raised.clear();
    int nested = 0;
    f.onEvent = [&](const QString& event, Args&) {
        // The handler stops after three nested calls (nested reaching 3); with MaxLength it writes
        // 41, 42 and 43 in turn, so a re-entered handler still sees a changed value.
        if (event != handler || nested > 2)
            return;
        ++nested;
        const ObjectRef second =
            f.object()->get(QStringLiteral("Columns")).objectValue()->value({int32_t(2)}).objectValue();
        second->put(property, property == QLatin1String("DecimalPlaces") ? Variant(int16_t(3))
                              : property == QLatin1String("ControlType") ? Variant(int16_t(1))
                                                                         : Variant(int16_t(40 + nested)));
    };
    const ObjectRef name =
        f.object()->get(QStringLiteral("Columns")).objectValue()->value({int32_t(2)}).objectValue();
    name->put(QStringLiteral("MaxLength"), int16_t(50));
    QStringList told;
    for (const auto& r : f.raised)
        told << r.name;
    // No event at all may be raised by the rebuild, so the joined name list must be empty.
    QCOMPARE(told.join(QLatin1Char(' ')), QString());
    QCOMPARE(f.view().currentIndex().row(), 2);
    QCOMPARE(f.view().currentIndex().column(), 1);
    const ObjectRef current = f.object()->get(QStringLiteral("CurrentCell")).objectValue();
    // CurrentCell reports Index 2 for view column 1, as the object model counts columns from 1.
    QCOMPARE(current->get(QStringLiteral("Index")), Variant(int16_t(2)));
    int kept = 0;
    // Each row r must still read Name r in the rebuilt column; kept counts the matches and must
    // equal the number of rows added.
    for (int r = 0; r < rows; ++r)
        kept += f.cellText(r, 1) == QStringLiteral("Name %1").arg(r) ? 1 : 0;
    QCOMPARE(kept, rows);
}

void TestGridCtrl::slashOpensThePopupInstead()
{
    GridOnForm f;
    fillRows(f);
    // Column collection at() is 0-based here, so index 1 is the Name column shown in view column
    // 1.
    f.control->columns()->at(1)->setControlType(lstCtlPopup);
    // On a popup column a value starting with a slash raises Popup instead of ValidateCell, and
    // the current row stays at 0.
    editAndLeave(f, 0, 1, QStringLiteral("/al"), f.view().model()->index(1, 1));
    QCOMPARE(f.count(QStringLiteral("Popup")), 1);
    QCOMPARE(f.count(QStringLiteral("ValidateCell")), 0);
    QCOMPARE(f.view().currentIndex().row(), 0);
    // With IgnoreForwardSlash the cell is validated as any other.
    f.object()->put(QStringLiteral("IgnoreForwardSlash"), true);
    // Popup keeps its earlier count of 1 while ValidateCell counts its first call, showing the
    // slash now goes through validation.
    editAndLeave(f, 0, 1, QStringLiteral("/al"), f.view().model()->index(1, 1));
    QCOMPARE(f.count(QStringLiteral("Popup")), 1);
    QCOMPARE(f.count(QStringLiteral("ValidateCell")), 1);
}

void TestGridCtrl::popupEditorSetsTheValue()
{
    GridOnForm f;
    fillRows(f);
    f.control->columns()->at(1)->setControlType(lstCtlPopup);
    Variant x, y;
    // The host shows its pick list at (X, Y) and puts the chosen value in the cell.
    f.onEvent = [&](const QString& event, Args& args) {
        if (event != QLatin1String("Popup"))
            return;
        x = args.at(0);
        y = args.at(1);
        f.object()
            ->get(QStringLiteral("CurrentCell"))
            .objectValue()
            ->put(QStringLiteral("Value"), QStringLiteral("Picked"));
    };
    // Items(2).Cells(2) is the 1-based address of view row 1, column 1, which is why cellText(1,
    // 1) is checked below.
    const ObjectRef cell = f.control->items()
                               ->value({int32_t(2)})
                               .objectValue()
                               ->get(QStringLiteral("Cells"))
                               .objectValue()
                               ->value({int32_t(2)})
                               .objectValue();
    cell->call(QStringLiteral("ShowPopup"));
    QCOMPARE(f.count(QStringLiteral("Popup")), 1);
    QCOMPARE(f.cellText(1, 1), QStringLiteral("Picked"));
    QVERIFY(x.doubleValue() > 0 && y.doubleValue() > 0);
    // The popup path must not leave editing suspended after the event returns.
    QVERIFY(!f.window().editingSuspended());
}

void TestGridCtrl::dropDownGivesTheEditorsValue_data()
{
    QTest::addColumn<int>("controlType");
    QTest::addColumn<QString>("expected");
    // The Double column shows the number to its two decimal places.
    QTest::addRow("calculator keypad") << int(lstCtlCalculator) << QStringLiteral("15.00");
    QTest::addRow("date calendar") << int(lstCtlDate) << QStringLiteral("05/04/2026");
}

void TestGridCtrl::dropDownGivesTheEditorsValue()
{
    QFETCH(int, controlType);
    QFETCH(QString, expected);
    GridOnForm f;
    fillRows(f);
    // Column 2 is Balance; each row swaps in the drop-down editor under test.
    f.control->columns()->at(2)->setControlType(int16_t(controlType));
    const QModelIndex cell = f.view().model()->index(0, 2);
    f.view().setCurrentIndex(cell);
    f.view().edit(cell);
    QWidget* editor = f.view().indexWidget(cell);
    QVERIFY(editor);
    // ShowPopup on the cell being edited opens the editor's drop-down part.
    const ObjectRef cellObject = f.control->items()
                                     ->value({int32_t(1)})
                                     .objectValue()
                                     ->get(QStringLiteral("Cells"))
                                     .objectValue()
                                     ->value({int32_t(3)})
                                     .objectValue();
    cellObject->call(QStringLiteral("ShowPopup"));
    QVERIFY(!f.window().editingSuspended());
    if (controlType == lstCtlCalculator) {
        // The cast follows the control type: a calculator column's editor is taken as a line
        // editor window with a drop-down frame, a date column's as a QDateEdit.
        QFrame* keypad = static_cast<vllist::LineEditorWindow*>(editor)->dropDown();
        QVERIFY(keypad && keypad->isVisible());
        // Typing 12+3 and Return evaluates to 15 and closes the keypad; the Balance column then
        // shows 15.00.
        QTest::keyClicks(keypad, QStringLiteral("12+3"));
        QTest::keyClick(keypad, Qt::Key_Return);
        QVERIFY(!keypad->isVisible());
    } else {
        QCalendarWidget* calendar = static_cast<QDateEdit*>(editor)->calendarWidget();
        QTRY_VERIFY(calendar->window()->isVisible());
        calendar->setSelectedDate(QDate(2026, 4, 5));
        // Return on the calendar's inner table view accepts the selected date and closes the
        // calendar's popup window, which QTRY_VERIFY waits for.
        QTest::keyClick(calendar->findChild<QTableView*>(), Qt::Key_Return);
        QTRY_VERIFY(!calendar->window()->isVisible());
    }
    // Leaving the cell stores what the drop-down left in the editor.
    f.view().setCurrentIndex(f.view().model()->index(1, 2));
    QCOMPARE(f.cellText(0, 2), expected);
}

// Each control type is paired with the style value the test expects to make that editor read-only:
// 0x800 for a plain edit, 0x20 for the others.
void TestGridCtrl::controlStyleLocksTheOpenEditor_data()
{
    QTest::addColumn<int>("controlType");
    QTest::addColumn<int>("lockedStyle");
    QTest::addRow("edit") << int(lstCtlEdit) << 0x800;
    QTest::addRow("numeric") << int(lstCtlNumeric) << 0x20;
    QTest::addRow("calculator") << int(lstCtlCalculator) << 0x20;
    QTest::addRow("date") << int(lstCtlDate) << 0x20;
    QTest::addRow("popup") << int(lstCtlPopup) << 0x20;
}

void TestGridCtrl::controlStyleLocksTheOpenEditor()
{
    QFETCH(int, controlType);
    QFETCH(int, lockedStyle);
    GridOnForm f;
    fillRows(f);
    CColumn& column = *f.control->columns()->at(1);
    column.setControlType(int16_t(controlType));
    const QModelIndex cell = f.view().model()->index(0, 1);
    f.view().setCurrentIndex(cell);
    f.view().edit(cell);
    QWidget* editor = f.view().indexWidget(cell);
    QVERIFY(editor);
    // Edit, numeric, calculator and popup editors are read as QLineEdit; anything else, here only
    // the date type, is read as QDateEdit.
    const auto locked = [editor] {
        if (auto* line = qobject_cast<QLineEdit*>(editor))
            return line->isReadOnly();
        return static_cast<QDateEdit*>(editor)->isReadOnly();
    };
    // At run time the style goes to the editor that is open, as messages to its window.
    column.setControlStyle(lockedStyle);
    QVERIFY(locked());
    column.setControlStyle(0);
    QVERIFY(!locked());
}

// The style is set before the editor opens; the stored text shows whether typing was possible and
// whether upper-casing applied, as with 0x8, where ab7 is stored as AB7.
void TestGridCtrl::editorStylesAsTheEditorOpens_data()
{
    QTest::addColumn<int>("controlType");
    QTest::addColumn<int>("controlStyle");
    QTest::addColumn<QString>("stored");
    QTest::newRow("edit") << int(lstCtlEdit) << 0 << QStringLiteral("ab7");
    QTest::newRow("edit, locked") << int(lstCtlEdit) << 0x800 << QStringLiteral("Alpha");
    QTest::newRow("edit, upper case") << int(lstCtlEdit) << 0x8 << QStringLiteral("AB7");
    QTest::newRow("numeric, locked") << int(lstCtlNumeric) << 0x20 << QStringLiteral("Alpha");
    QTest::newRow("calculator, locked") << int(lstCtlCalculator) << 0x20 << QStringLiteral("Alpha");
    QTest::newRow("popup") << int(lstCtlPopup) << 0 << QStringLiteral("ab7");
    QTest::newRow("popup, locked") << int(lstCtlPopup) << 0x20 << QStringLiteral("Alpha");
}

// The column's styles hold in the editor the user opens, set before it opened.
void TestGridCtrl::editorStylesAsTheEditorOpens()
{
    QFETCH(int, controlType);
    QFETCH(int, controlStyle);
    QFETCH(QString, stored);
    GridOnForm f;
    fillRows(f);
    const auto name = f.control->columns()->at(1);
    name->setControlType(int16_t(controlType));
    // Set through the property interface instead of setControlStyle, so the style must be read
    // again when the editor opens.
    name->put(QStringLiteral("ControlStyle"), int32_t(controlStyle));
    const QModelIndex cell = f.view().model()->index(0, 1);
    f.view().setCurrentIndex(cell);
    f.view().edit(cell);
    auto* editor = qobject_cast<QLineEdit*>(f.view().indexWidget(cell));
    QVERIFY(editor);
    // A read-only editor is left as it is; keyClicks then change nothing and the cell keeps Alpha.
    if (!editor->isReadOnly())
        editor->clear();
    QTest::keyClicks(editor, QStringLiteral("ab7"));
    f.view().setCurrentIndex(f.view().model()->index(1, 1));
    QCOMPARE(f.cellText(0, 1), stored);
}

void TestGridCtrl::tabOutReachesTheNextControl()
{
    GridOnForm f;
    fillRows(f);
    // The second argument is the text box's tab index; txtNext gets 1 and txtPrevious 2.
    QLineEdit* next = f.form.addTextBox(QStringLiteral("txtNext"), 1);
    next->setGeometry(10, 330, 200, 24);
    QLineEdit* previous = f.form.addTextBox(QStringLiteral("txtPrevious"), 2);
    previous->setGeometry(220, 330, 200, 24);
    f.form.activateWindow();
    f.view().setFocus();
    // (2, 2) is the last cell of the three rows and three columns, so Tab there leaves the grid
    // for the next control.
    f.view().setCurrentIndex(f.view().model()->index(2, 2));
    QTest::keyClick(&f.view(), Qt::Key_Tab);
    QTRY_COMPARE(QApplication::focusWidget(), next);
    // Shift+Tab in the first cell wraps to the highest tab index.
    f.view().setFocus();
    f.view().setCurrentIndex(f.view().model()->index(0, 0));
    // Backtab from (0, 0), the first cell, leaves the grid backwards and lands on txtPrevious, the
    // box with the higher tab index.
    QTest::keyClick(&f.view(), Qt::Key_Backtab, Qt::ShiftModifier);
    QTRY_COMPARE(QApplication::focusWidget(), previous);
}

// Created with "Paged Data", the window has the paged bit from the start and keeps it.
void TestGridCtrl::pagedStyleBitAtCreation()
{
    // The bag names the paged mode at creation time, so the style bit must already be set when
    // placeOnForm returns.
    const auto bag =
        PropertyBag::fromText(QStringLiteral(R"({"_Version": 65536, "DataSource": "Paged Data"})"));
    QVERIFY(bag);
    GridOnForm f(QStringLiteral("ctl"), false);
    f.placeOnForm(QStringLiteral("grdPaged"), &*bag);
    QCOMPARE(f.window().windowStyle() & 0x1000u, 0x1000u);
    // Switching the source away and setting Sort must not clear the 0x1000 bit once the window has
    // it.
    f.object()->put(QStringLiteral("DataSource"), QStringLiteral("None"));
    f.object()->put(QStringLiteral("Sort"), true);
    QCOMPARE(f.window().windowStyle() & 0x1000u, 0x1000u);
}

void TestGridCtrl::pagedRowsFromOne()
{
    GridOnForm f;
    f.addColumns();
    std::vector<std::pair<int32_t, int32_t>> asked;
    // PagedFill gives the first and last row it wants; the handler records the pair and adds one
    // item per row, so row 1 becomes G1\tRow 1.
    f.onEvent = [&](const QString& event, Args& args) {
        if (event != QLatin1String("PagedFill"))
            return;
        asked.emplace_back(args.at(0).intValue(), args.at(1).intValue());
        for (int32_t row = args.at(0).intValue(); row <= args.at(1).intValue(); ++row)
            f.control->items()->call(QStringLiteral("Add"), {QStringLiteral("G%1\tRow %1").arg(row)});
    };
    // The page count is set before the mode switch so the grid has rows to ask for as soon as
    // paging starts.
    f.object()->put(QStringLiteral("PagedCount"), int32_t(100));
    f.object()->put(QStringLiteral("DataSource"), QStringLiteral("Paged Data"));
    // The fill request may come from a later event, so QTRY_VERIFY waits until at least one range
    // has been asked for.
    QTRY_VERIFY(!asked.empty());
    // Paged row numbers start at 1: the first range begins at 1 and that row appears in view row
    // 0.
    QCOMPARE(asked.front().first, int32_t(1));
    QCOMPARE(f.cellText(0, 0), QStringLiteral("G1"));
}

void TestGridCtrl::boundFillAndModeSwitchReleases()
{
    GridOnForm f(QStringLiteral("ctl"), false);
    auto data = std::make_shared<MemoryData>();
    // Each record's fourth field marks it deleted; B2 has true and is shown as Deleted with an
    // empty name, while balances show two decimals, so 3.5 reads 3.50.
    data->records = {{QStringLiteral("A1"), QStringLiteral("Alpha"), 1.5, false},
                     {QStringLiteral("B2"), QStringLiteral("Bravo"), 2.5, true},
                     {QStringLiteral("C3"), QStringLiteral("Charlie"), 3.5, false}};
    // The data control is added to the form under the name DataSource later refers to, with the
    // class id the grid checks.
    f.form.addObject(QStringLiteral("datCustomers"), data, QLatin1String(DataControlClassId));
    f.placeOnForm(QStringLiteral("grdCustomers"));
    f.addColumns();
    // DataSource is set once before the data fields exist and again after them; the second put
    // binds with the fields in place.
    f.object()->put(QStringLiteral("DataSource"), QStringLiteral("datCustomers"));
    f.control->columns()->at(0)->setDataField(QStringLiteral("ACCOUNT_REF"));
    f.control->columns()->at(1)->setDataField(QStringLiteral("NAME"));
    f.control->columns()->at(2)->setDataField(QStringLiteral("BALANCE"));
    f.object()->put(QStringLiteral("DataSource"), QStringLiteral("datCustomers"));
    QVERIFY(f.control->isBound());
    QCOMPARE(f.view().model()->rowCount(), 3);
    QCOMPARE(f.cellText(0, 1), QStringLiteral("Alpha"));
    QCOMPARE(f.cellText(2, 2), QStringLiteral("3.50"));
    QCOMPARE(f.cellText(1, 0), QStringLiteral("Deleted"));
    QCOMPARE(f.cellText(1, 1), QString());
    // Switching the mode lets go of the data control and its rows.
    f.object()->put(QStringLiteral("DataSource"), QStringLiteral("Paged Data"));
    QVERIFY(!f.control->isBound());
    QCOMPARE(f.view().model()->rowCount(), 0);
    f.object()->put(QStringLiteral("DataSource"), QStringLiteral("datCustomers"));
    QVERIFY(f.control->isBound());
    f.object()->put(QStringLiteral("DataSource"), QStringLiteral("None"));
    QVERIFY(!f.control->isBound());
}

void TestGridCtrl::wrongDataSourceObjectIsRefused()
{
    GridOnForm f;
    // The shared fixture check tries a data source object of the wrong kind on the items
    // collection and expects it to be refused.
    expectDataSourceRefused(f, f.control->items());
}

void TestGridCtrl::hitTestOutsideColumnsIsNothing()
{
    GridOnForm f;
    fillRows(f);
    // visualRect is in viewport coordinates, so the centre of row 0, column 1 is mapped into the
    // grid window's coordinates.
    const QRect first = f.view().visualRect(f.view().model()->index(0, 1));
    const QPoint inWindow = f.view().viewport()->mapTo(&f.window(), first.center());
    // Both window coordinates are multiplied by 15 before HitTest; a centre at (40, 30) is passed
    // as (600, 450).
    const ObjectRef cell =
        f.object()
            ->call(QStringLiteral("HitTest"), {double(inWindow.x() * 15), double(inWindow.y() * 15)})
            .objectValue();
    QVERIFY(cell);
    // View column 1 comes back as the cell with 1-based Index 2.
    QCOMPARE(cell->get(QStringLiteral("Index")), Variant(int16_t(2)));
    // A point 40 pixels past the header's full length lies right of every column, so HitTest must
    // return a null object.
    const int past = f.view().horizontalHeader()->length() + 40;
    QVERIFY(!f.object()
                 ->call(QStringLiteral("HitTest"), {double(past * 15), double(inWindow.y() * 15)})
                 .objectValue());
}

// QTEST_MAIN creates the application object and runs every slot of TestGridCtrl; the moc include
// below is needed because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestGridCtrl)

#include "tst_gridctrl.moc"
