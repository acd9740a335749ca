// What the list and the grid control share, each case run on both: a stored design
// whose columns are damaged, and what the user does with the keyboard and the mouse
// as the events report it.
#include "ControlFixture.h"

#include "controls/listgrid/GridCtrl.h"
#include "controls/listgrid/Items.h"
#include "controls/listgrid/ListCtrl.h"

#include "platform/basic/Conversions.h"
#include "platform/basic/RuntimeError.h"
#include "platform/controlframework/PropertyBag.h"

#include "tests/support/ChildRun.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPixmap>
#include <QLineEdit>
#include <QToolButton>
#include <QTest>

#include <limits>

using namespace listgrid;
using automation::Args;
using basic::ObjectRef;
using basic::Variant;
using controlframework::PropertyBag;

namespace {

// Runs `test` on a control of the class the row names.
template <class Test> void onEither(bool grid, Test&& test)
{
    // Each branch builds its own fixture type without placing the control, so the lambda decides
    // how to place it. The fixture is destroyed when the branch ends.
    if (grid) {
        ControlOnForm<CGridCtrl> f(QStringLiteral("ctl"), false);
        test(f);
    } else {
        ControlOnForm<CListCtrl> f(QStringLiteral("ctl"), false);
        test(f);
    }
}

// Gives a data function two rows, list then grid, for tests whose only column is the control
// class.
void addClassRows()
{
    QTest::addColumn<bool>("grid");
    QTest::newRow("list") << false;
    QTest::newRow("grid") << true;
}

} // namespace

// Each test takes the control class from its data row and runs the same steps on both classes
// through onEither.
class TestBothControls : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void damagedColumnsLeaveAWholeControl_data() { addClassRows(); }
    void damagedColumnsLeaveAWholeControl();
    void emptyDataSourceReadsBackEmpty_data() { addClassRows(); }
    void emptyDataSourceReadsBackEmpty();
    void notifications_data();
    void notifications();
    void mousePointer_data() { addClassRows(); }
    void mousePointer();
    void keyEvents_data();
    void keyEvents();
    void mouseClickReportsTheClickedRow_data();
    void mouseClickReportsTheClickedRow();
    void pagedCountHoldsNoRowPerVirtualRow_data();
    void pagedCountHoldsNoRowPerVirtualRow();
    void formUnloadedWhileTheControlLives_data();
    void formUnloadedWhileTheControlLives();
};

// The block is refused, once, but the control still gets its window, one default
// column and the properties stored after the block.
void TestBothControls::damagedColumnsLeaveAWholeControl()
{
    QFETCH(bool, grid);
    onEither(grid, [](auto& f) {
        PropertyBag bag;
        {
            // A second fixture of the same type produces the design to damage. It is destroyed at
            // the end of the block, leaving only the saved bag.
            std::remove_reference_t<decltype(f)> saved;
            saved.addColumns();
            // A non-default value, so the later check can tell a loaded property from a default
            // one.
            saved.object()->put(QStringLiteral("OLEDragMode"), int16_t(1));
            bag = saved.site->save();
        }
        // The optional result is dereferenced, so the saved design must contain a Columns entry.
        QByteArray block = *bag.readBinary(QStringLiteral("Columns"));
        block[12] = char(99); // more columns than the block holds
        bag.writeBinary(QStringLiteral("Columns"), block);
        // Throws are counted, so either no refusal or a second one fails the test.
        int refusals = 0;
        try {
            // Loading throws after the site is set, so f stays usable for the checks that follow.
            f.placeOnForm(QStringLiteral("ctlDamaged"), &bag);
        } catch (const basic::RuntimeError& e) {
            ++refusals;
            QCOMPARE(e.number(), basic::err::InvalidPropertyValue);
            QVERIFY2(e.description().startsWith(QStringLiteral("The stored \"Columns\" design is damaged")),
                     qPrintable(e.description()));
        }
        QCOMPARE(refusals, 1);
        // The control falls back to one column, and the view shows exactly one.
        QVERIFY(f.control->window());
        QCOMPARE(f.control->columns()->count(), 1);
        QCOMPARE(f.view().model()->columnCount(), 1);
        QCOMPARE(f.object()->get(QStringLiteral("OLEDragMode")), Variant(int16_t(1)));
        // Adding an item shows the control still works after the refused load.
        const ObjectRef item =
            f.control->items()->call(QStringLiteral("Add"), {QStringLiteral("row")}).objectValue();
        QVERIFY(item);
        QCOMPARE(item->get(QStringLiteral("Text")), Variant(QStringLiteral("row")));
        // Saved again: the one column, and nothing refused the next time.
        const PropertyBag again = f.site->save();
        // Loaded without a catch: any throw would end the test, so getting past this line shows
        // the damage was not saved again.
        std::remove_reference_t<decltype(f)> reloaded(QStringLiteral("ctl"), false);
        reloaded.placeOnForm(QStringLiteral("ctlAgain"), &again);
        QCOMPARE(reloaded.control->columns()->count(), 1);
    });
}

// Each row gives the class, an action name that notifications() acts on, and the expected filtered
// events joined by spaces in the order raised. The list and grid rows expect different selection
// events.
void TestBothControls::notifications_data()
{
    QTest::addColumn<bool>("grid");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("events");
    QTest::newRow("list, row changes")
        << false << "row 1"
        << "PreItemLostFocus PreSelChange StateChange StateChange PostStateChange SelChange";
    QTest::newRow("list, a click selects")
        << false << "click row 1"
        << "PreItemLostFocus PreSelChange SelChange StateChange StateChange "
           "PostStateChange MouseClick";
    QTest::newRow("list, drill-down button") << false << "drill down"
                                             << "MouseClick DrillDownButtonClick";
    QTest::newRow("grid, row changes")
        << true << "row 1"
        << "PreItemLostFocus PreItemSelChange PreSelChange ItemSelChange SelChange";
    QTest::newRow("grid, column changes") << true << "column 2"
                                          << "PreColumnSelChange PreSelChange ColumnSelChange SelChange";
    QTest::newRow("grid, drill-down button")
        << true << "drill down"
        << "PreColumnSelChange PreSelChange ColumnSelChange SelChange MouseClick "
           "DrillDownButtonClick";
    // The handler set in notifications() answers each ValidateOnChange, so two typed characters
    // give two events and leave the text unchanged.
    QTest::newRow("grid, typing, the host refuses") << true << "type"
                                                    << "ValidateOnChange ValidateOnChange";
    // With a blank last row allowed, editing that row and then leaving it adds a new item.
    QTest::newRow("grid, the blank last row")
        << true << "blank row"
        << "PreItemLostFocus PreItemSelChange PreSelChange NewItem ItemSelChange "
           "SelChange";
    QTest::newRow("grid, the popup button") << true << "popup button"
                                            << "Popup";
}

// What the user does, and the events it raises in their order (the selection and
// editing events only).
void TestBothControls::notifications()
{
    QFETCH(bool, grid);
    QFETCH(QString, action);
    QFETCH(QString, events);
    onEither(grid, [&](auto& f) {
        // Events are recorded from the start. The setup below raises events too, and those are
        // cleared before the action.
        f.placeOnForm(QStringLiteral("ctl"));
        f.addColumns();
        for (const char* row : {"A\ta\t1", "B\tb\t2", "C\tc\t3"})
            f.control->items()->call(QStringLiteral("Add"), {QString::fromLatin1(row)});
        QAbstractItemModel& model = *f.view().model();
        // Every action starts from row 0, column 0, so each one is a move away from a known cell.
        f.view().setCurrentIndex(model.index(0, 0));
        const auto column = f.control->columns()->at(1);
        // Options are set before events are cleared, so turning them on raises nothing that is
        // counted.
        if (action == QLatin1String("blank row"))
            f.object()->put(QStringLiteral("AllowBlankLastRow"), true);
        if (action == QLatin1String("popup button"))
            column->setControlType(lstCtlPopup);
        if (action == QLatin1String("drill down"))
            column->put(QStringLiteral("AllowDrillDown"), true);
        // Sets the third argument of each ValidateOnChange to true, which the type row expects to
        // refuse every change.
        f.onEvent = [](const QString& event, Args& args) {
            if (event == QLatin1String("ValidateOnChange"))
                args.at(2) = Variant(true);
        };
        f.raised.clear();
        // Makes the cell current, opens its editor and returns it as a line edit. It returns null
        // if no editor opened or the editor is another kind of widget.
        const auto editorOf = [&](const QModelIndex& cell) {
            f.view().setCurrentIndex(cell);
            f.view().edit(cell);
            return qobject_cast<QLineEdit*>(f.view().indexWidget(cell));
        };
        if (action == QLatin1String("row 1")) {
            f.view().setCurrentIndex(model.index(1, 0));
        } else if (action == QLatin1String("column 2")) {
            f.view().setCurrentIndex(model.index(0, 1));
        } else if (action == QLatin1String("click row 1")) {
            // Clicks the centre of row 1, column 0.
            QTest::mouseClick(f.view().viewport(), Qt::LeftButton, {},
                              f.view().visualRect(model.index(1, 0)).center());
        } else if (action == QLatin1String("drill down")) {
            // Clicks 2 pixels inside the right edge of row 0, column 1, the spot the drill-down
            // row expects to hit its button.
            const QRect cell = f.view().visualRect(model.index(0, 1));
            QTest::mouseClick(f.view().viewport(), Qt::LeftButton, {},
                              QPoint(cell.right() - 2, cell.center().y()));
        } else if (action == QLatin1String("type")) {
            QLineEdit* editor = editorOf(model.index(0, 1));
            QVERIFY(editor);
            // Cleared again after the editor opens, so only events from the typing count.
            f.raised.clear();
            QTest::keyClicks(editor, QStringLiteral("xy"));
            QCOMPARE(editor->text(), QStringLiteral("a")); // each change refused
        } else if (action == QLatin1String("blank row")) {
            // Three items plus the blank row.
            QCOMPARE(model.rowCount(), 4);
            QLineEdit* editor = editorOf(model.index(3, 1));
            QVERIFY(editor);
            // The text is set directly on the editor; moving to another row below commits it.
            editor->setText(QStringLiteral("new"));
            f.raised.clear();
            f.view().setCurrentIndex(model.index(0, 1));
            // The committed blank row became the fourth item.
            QCOMPARE(f.control->items()->get(QStringLiteral("Count")), Variant(int32_t(4)));
            QCOMPARE(model.rowCount(), 5); // a blank row again below the new one
            QCOMPARE(f.cellText(3, 1), QStringLiteral("new"));
        } else if (action == QLatin1String("popup button")) {
            QLineEdit* editor = editorOf(model.index(0, 1));
            QVERIFY(editor);
            auto* button = editor->findChild<QToolButton*>();
            QVERIFY(button && button->isVisible());
            f.raised.clear();
            // The popup event may arrive after click() returns, so QTRY_COMPARE keeps processing
            // events until it appears or the wait runs out.
            button->click();
            QTRY_COMPARE(f.count(QStringLiteral("Popup")), 1);
        }
        // Only these events are compared; all others raised are dropped.
        static const QStringList shown{
            "PreItemLostFocus", "PreSelChange",  "PreItemSelChange",     "PreColumnSelChange",
            "SelChange",        "ItemSelChange", "ColumnSelChange",      "StateChange",
            "PostStateChange",  "MouseClick",    "DrillDownButtonClick", "ValidateOnChange",
            "NewItem",          "Popup"};
        QStringList seen;
        for (const auto& r : f.raised)
            if (shown.contains(r.name))
                seen << r.name;
        QCOMPARE(seen.join(QLatin1Char(' ')), events);
    });
}

void TestBothControls::emptyDataSourceReadsBackEmpty()
{
    QFETCH(bool, grid);
    onEither(grid, [](auto& f) {
        f.placeOnForm(QStringLiteral("ctl"));
        // An empty string is accepted, not refused. It reads back as an empty string and leaves
        // the control unbound.
        f.object()->put(QStringLiteral("DataSource"), QString());
        QCOMPARE(f.object()->get(QStringLiteral("DataSource")), Variant(QString()));
        QVERIFY(!f.control->isBound());
    });
}

// 1 (the initial value) is the ordinary pointer, 0 the busy one, and a later
// value takes the busy pointer away again.
void TestBothControls::mousePointer()
{
    QFETCH(bool, grid);
    onEither(grid, [](auto& f) {
        f.placeOnForm(QStringLiteral("ctl"));
        // Busy when either the window or the control's widget has its own cursor set to the wait
        // cursor. WA_SetCursor is checked so that an inherited cursor does not count.
        const auto busy = [&] {
            return (f.window().testAttribute(Qt::WA_SetCursor) &&
                    f.window().cursor().shape() == Qt::WaitCursor) ||
                   (f.control->widget()->testAttribute(Qt::WA_SetCursor) &&
                    f.control->widget()->cursor().shape() == Qt::WaitCursor);
        };
        QCOMPARE(f.object()->get(QStringLiteral("MousePointer")), Variant(int32_t(1)));
        // Setting the initial value again must not make the control busy.
        f.object()->put(QStringLiteral("MousePointer"), int32_t(1));
        QVERIFY(!busy());
        f.object()->put(QStringLiteral("MousePointer"), int32_t(0));
        QVERIFY(busy());
        f.object()->put(QStringLiteral("MousePointer"), int32_t(1));
        QVERIFY(!busy());
    });
}

void TestBothControls::keyEvents_data()
{
    QTest::addColumn<bool>("grid");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("text");
    QTest::addColumn<uint>("scanCode");
    QTest::addColumn<QString>("events");
    // One key to press: its Qt key, modifiers, text and expected events. Each event is written as
    // its name followed by its arguments, and events are joined by |.
    struct Key
    {
        const char* name;
        int key;
        int modifiers;
        const char* text;
        const char* events;
        uint scanCode = 0; // the platform's: the key's Linux input code + 8; 0 none
    };
    const Key keys[] = {
        {"F1", Qt::Key_F1, 0, "", "KeyDown 112 0|KeyUp 112 0"},
        {"Delete", Qt::Key_Delete, 0, "", "KeyDown 46 0|KeyUp 46 0"},
        {"Home", Qt::Key_Home, 0, "", "KeyDown 36 0|KeyUp 36 0"},
        {"PageDown", Qt::Key_PageDown, 0, "", "KeyDown 34 0|KeyUp 34 0"},
        {"Insert", Qt::Key_Insert, 0, "", "KeyDown 45 0|KeyUp 45 0"},
        {"Shift", Qt::Key_Shift, 0, "", "KeyDown 16 1|KeyUp 16 1"},
        {"Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier, "", "KeyDown 9 1|KeyUp 9 1"},
        {"Backspace", Qt::Key_Backspace, 0, "\b", "KeyDown 8 0|KeyPress 8|KeyUp 8 0"},
        {"Escape", Qt::Key_Escape, 0, "\x1b", "KeyDown 27 0|KeyPress 27|KeyUp 27 0"},
        {"Enter", Qt::Key_Return, 0, "\r", "KeyDown 13 0|KeyPress 13|KeyUp 13 0"},
        {"letter", Qt::Key_K, 0, "k", "KeyDown 75 0|KeyPress 107|KeyUp 75 0"},
        {"Ctrl+digit", Qt::Key_7, Qt::ControlModifier, "", "KeyDown 55 2|KeyUp 55 2"},
        // The key's code, not the character's.
        {"Shift+1", Qt::Key_Exclam, Qt::ShiftModifier, "!", "KeyDown 49 1|KeyPress 33|KeyUp 49 1"},
        {"semicolon", Qt::Key_Semicolon, 0, ";", "KeyDown 186 0|KeyPress 59|KeyUp 186 0"},
        {"Shift+semicolon", Qt::Key_Colon, Qt::ShiftModifier, ":", "KeyDown 186 1|KeyPress 58|KeyUp 186 1"},
        {"Shift+slash", Qt::Key_Question, Qt::ShiftModifier, "?", "KeyDown 191 1|KeyPress 63|KeyUp 191 1"},
        {"keypad plus", Qt::Key_Plus, Qt::KeypadModifier, "+", "KeyDown 107 0|KeyPress 43|KeyUp 107 0"},
        {"keypad star", Qt::Key_Asterisk, Qt::KeypadModifier, "*", "KeyDown 106 0|KeyPress 42|KeyUp 106 0"},
        {"keypad 5", Qt::Key_5, Qt::KeypadModifier, "5", "KeyDown 101 0|KeyPress 53|KeyUp 101 0"},
        {"keypad 5 without Num Lock", Qt::Key_Clear, Qt::KeypadModifier, "", "KeyDown 12 0|KeyUp 12 0"},
        {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, "\r", "KeyDown 13 0|KeyPress 13|KeyUp 13 0"},
        {"volume up", Qt::Key_VolumeUp, 0, "", "KeyDown 175 0|KeyUp 175 0"},
        // Characters outside Latin-1 come from the key they are on; without it known,
        // the code of a character without a key.
        {"Cyrillic on the semicolon key", 0x0416, 0, "\u0436", "KeyDown 186 0|KeyUp 186 0", 39 + 8},
        {"Cyrillic, key unknown", 0x0416, 0, "\u0436", "KeyDown 231 0|KeyUp 231 0"},
        {"French e acute on the 2 key", Qt::Key_Eacute, 0, "\u00e9", "KeyDown 50 0|KeyPress 233|KeyUp 50 0",
         3 + 8},
        {"French a on the Q key", Qt::Key_A, 0, "a", "KeyDown 65 0|KeyPress 97|KeyUp 65 0", 16 + 8},
        {"German sharp s on the minus key", Qt::Key_ssharp, 0, "\u00df",
         "KeyDown 189 0|KeyPress 223|KeyUp 189 0", 12 + 8},
    };
    // The same key table runs on both classes; rows are named like "list F1" and "grid F1".
    for (const bool grid : {false, true})
        for (const Key& k : keys)
            QTest::addRow("%s %s", grid ? "grid" : "list", k.name)
                << grid << k.key << k.modifiers << QString::fromUtf8(k.text) << k.scanCode
                << QString::fromLatin1(k.events);
}

// One key, pressed and let go on the rows: each event once, with the key's code.
void TestBothControls::keyEvents()
{
    QFETCH(bool, grid);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, text);
    QFETCH(uint, scanCode);
    QFETCH(QString, events);
    onEither(grid, [&](auto& f) {
        f.placeOnForm(QStringLiteral("ctl"));
        f.control->items()->call(QStringLiteral("Add"), {QStringLiteral("row")});
        f.raised.clear();
        const auto mods = Qt::KeyboardModifiers(modifiers);
        // Built by hand so the scan code and text reach the control exactly as listed. The native
        // virtual key and native modifiers are 0.
        QKeyEvent press(QEvent::KeyPress, key, mods, scanCode, 0, 0, text);
        QKeyEvent release(QEvent::KeyRelease, key, mods, scanCode, 0, 0, text);
        // Sent straight to the view, without needing focus, and delivered synchronously, so the
        // events are recorded before the loop below reads them.
        QApplication::sendEvent(&f.view(), &press);
        QApplication::sendEvent(&f.view(), &release);
        QStringList seen;
        // Only events whose names start with Key are kept. Each becomes its name followed by its
        // arguments as strings; for F1 the result is "KeyDown 112 0|KeyUp 112 0".
        for (const auto& r : f.raised)
            if (r.name.startsWith(QLatin1String("Key"))) {
                QStringList parts{r.name};
                for (const Variant& a : r.args)
                    parts << basic::CStr(a);
                seen << parts.join(QLatin1Char(' '));
            }
        QCOMPARE(seen.join(QLatin1Char('|')), events);
    });
}

void TestBothControls::mouseClickReportsTheClickedRow_data()
{
    QTest::addColumn<bool>("grid");
    QTest::addColumn<int>("button");
    QTest::newRow("list, left") << false << int(Qt::LeftButton);
    QTest::newRow("list, right") << false << int(Qt::RightButton);
    QTest::newRow("grid, left") << true << int(Qt::LeftButton);
    QTest::newRow("grid, right") << true << int(Qt::RightButton);
}

void TestBothControls::mouseClickReportsTheClickedRow()
{
    QFETCH(bool, grid);
    QFETCH(int, button);
    onEither(grid, [&](auto& f) {
        f.placeOnForm(QStringLiteral("ctl"));
        f.addColumns();
        for (const char* row : {"A\ta\t1", "B\tb\t2", "C\tc\t3"})
            f.control->items()->call(QStringLiteral("Add"), {QString::fromLatin1(row)});
        f.view().setCurrentIndex(f.view().model()->index(0, 0));
        QString clicked;
        f.onEvent = [&](const QString& event, Args& args) {
            if (event != QLatin1String("MouseClick"))
                return;
            // The third argument is the clicked target; the first is the button number checked
            // below.
            const ObjectRef target = args.at(2).objectValue();
            // The grid reports the clicked cell's Value, the list the row's Text.
            clicked = basic::CStr(args.at(0)) + QLatin1Char(' ') +
                      basic::CStr(grid ? target->get(QStringLiteral("Value"))
                                       : target->get(QStringLiteral("Text")));
        };
        const QRect cell = f.view().visualRect(f.view().model()->index(2, 1));
        QTest::mouseClick(f.view().viewport(), Qt::MouseButton(button), {}, cell.center());
        const QString buttonNumber = button == Qt::LeftButton ? QStringLiteral("1") : QStringLiteral("2");
        // Row 2, column 1 is clicked. The grid reports that cell's value, c, and the list reports
        // the whole row text with its tabs.
        QCOMPARE(clicked, buttonNumber + (grid ? QStringLiteral(" c") : QStringLiteral(" C\tc\t3")));
    });
}

void TestBothControls::pagedCountHoldsNoRowPerVirtualRow_data()
{
    QTest::addColumn<bool>("grid");
    QTest::addColumn<bool>("stored");
    QTest::newRow("list, stored") << false << true;
    QTest::newRow("grid, stored") << true << true;
    QTest::newRow("list, set at run time") << false << false;
    QTest::newRow("grid, set at run time") << true << false;
}

// The largest PagedCount, stored or set by the host: the window holds that many rows
// without a row object for each, asks the host for the rows it shows, and the last
// row is reached. Run in a child whose memory may not grow past a bound.
void TestBothControls::pagedCountHoldsNoRowPerVirtualRow()
{
    QFETCH(bool, grid);
    QFETCH(bool, stored);
    // The largest int32 value, 2147483647, the same number the stored bag gives as PagedCount.
    constexpr int32_t Rows = std::numeric_limits<int32_t>::max();
    // 96 MiB, expressed in KiB.
    constexpr long BoundKiB = 96 * 1024;
    // rlim_t(4) << 30 is 4294967296 bytes.
    const testsupport::ChildLimits limits =
        testsupport::addressSpaceGrowthOf(rlim_t(4) << 30); // the host's 4 GB
    // The work runs in a child process so the limit applies only there. The lambda's result is
    // checked below as run.code.
    const testsupport::ChildOutcome run = testsupport::runInChild(
        [&] {
            int failed = 0;
            onEither(grid, [&](auto& f) {
                int64_t asked = 0;
                // Answers each PagedFill by adding one item per row, from the first argument to
                // the second inclusive, and counts each one in asked. The text R plus the row
                // number lets the checks find the row again.
                f.onEvent = [&](const QString& event, Args& args) {
                    if (event != QLatin1String("PagedFill"))
                        return;
                    for (int64_t r = args.at(0).intValue(); r <= args.at(1).intValue(); ++r, ++asked)
                        f.control->items()->call(QStringLiteral("Add"), {QStringLiteral("R%1").arg(r)});
                };
                if (stored) {
                    const auto bag = PropertyBag::fromText(QStringLiteral(
                        R"({"_Version": 65536, "DataSource": "Paged Data", "PagedCount": 2147483647})"));
                    // fromText's result is dereferenced and its address passed in as the stored
                    // design.
                    f.placeOnForm(QStringLiteral("ctlPaged"), &*bag);
                } else {
                    f.placeOnForm(QStringLiteral("ctlPaged"));
                    f.object()->put(QStringLiteral("PagedCount"), Rows);
                    f.object()->put(QStringLiteral("DataSource"), QStringLiteral("Paged Data"));
                }
                // Rendering the viewport makes the control ask for the rows it shows.
                QPixmap picture(f.view().viewport()->size());
                f.view().viewport()->render(&picture);
                const ObjectRef items = f.control->items();
                // Item Rows is the last one, so items are numbered from 1 here.
                const ObjectRef last = items->value({Rows}).objectValue();
                // The last item is made current, then rendered again, so the view must reach and
                // show that row.
                f.object()->put(QStringLiteral("CurrentItem"), Variant(last));
                f.view().viewport()->render(&picture);
                // Everything is folded into one boolean because QVERIFY cannot report from inside
                // the child. asked between 1 and 999 shows that only a few rows were requested.
                const bool ok =
                    items->get(QStringLiteral("Count")) == Variant(Rows) && last &&
                    last->get(QStringLiteral("Text")) == Variant(QStringLiteral("R%1").arg(Rows)) &&
                    f.object()
                            ->get(QStringLiteral("CurrentItem"))
                            .objectValue()
                            ->get(QStringLiteral("Index")) == Variant(Rows) &&
                    f.view().currentIndex().data().toString() == QStringLiteral("R%1").arg(Rows) &&
                    asked > 0 && asked < 1000;
                failed = ok ? 0 : 1;
            });
            return failed;
        },
        limits);
    // false means the child did not end by returning.
    QVERIFY2(run.exited, "the child did not finish");
    QCOMPARE(run.code, 0);
    // Peak growth is reported in KiB and must stay below the bound; the printed number shows how
    // far it went over.
    QVERIFY2(run.peakGrowthKiB < BoundKiB, qPrintable(QString::number(run.peakGrowthKiB)));
}

void TestBothControls::formUnloadedWhileTheControlLives_data()
{
    QTest::addColumn<bool>("grid");
    QTest::addColumn<QString>("event");
    QTest::newRow("grid, ValidateCell as the user leaves an edited cell") << true << "ValidateCell";
    QTest::newRow("grid, SelChange") << true << "SelChange";
    QTest::newRow("grid, PagedFill") << true << "PagedFill";
    QTest::newRow("list, PreSelChange") << false << "PreSelChange";
    QTest::newRow("list, StateChange") << false << "StateChange";
    QTest::newRow("list, DblClk") << false << "DblClk";
    QTest::newRow("list, PagedFill") << false << "PagedFill";
    // No event: the host holds the control in a variable of its own past its form.
    QTest::newRow("grid, held by the host") << true << "";
    QTest::newRow("list, held by the host") << false << "";
}

// The host unloads the control's whole form: from the handler of one of the control's
// events (a double click that picks a row and closes), or while it still holds the
// control. The form's end takes nothing of the control with it; the control lives
// until the event is over (the sanitizer build reports any use of it after it was
// freed) and then goes with its window.
void TestBothControls::formUnloadedWhileTheControlLives()
{
    QFETCH(bool, grid);
    QFETCH(QString, event);
    // The form is held by a unique_ptr so a handler can destroy it in the middle of an event with
    // reset.
    auto form = std::make_unique<ContainerForm>();
    form->resize(640, 400);
    // The test keeps its own owner, and alive tells when the last owner is gone.
    std::shared_ptr<ListGridControl> control;
    if (grid)
        control = std::make_shared<CGridCtrl>();
    else
        control = std::make_shared<CListCtrl>();
    const std::weak_ptr<ListGridControl> alive = control;
    FormControlSite& site =
        form->addControl(control, QStringLiteral("Vorlen.Ctrl"), QStringLiteral("ctlPick"), 0);
    site.initNew();
    site.move(150, 150, 7500, 4500);
    form->show();
    site.setVisible(true);
    if (event == QLatin1String("PagedFill")) {
        // A paged control with 1000 rows, so rendering raises PagedFill. The other rows use five
        // plain items.
        site.object()->put(QStringLiteral("PagedCount"), int32_t(1000));
        site.object()->put(QStringLiteral("DataSource"), QStringLiteral("Paged Data"));
    } else {
        for (int r = 0; r < 5; ++r)
            control->items()->call(QStringLiteral("Add"), {QStringLiteral("Row %1").arg(r)});
    }
    // Used after the form is gone, so it relies on the control and its window still living.
    QTableView& view = *control->window()->view();
    if (event.isEmpty()) {
        // Held-by-host row: the form goes first while the control keeps its window, and dropping
        // the test's pointer then frees the control.
        form.reset();
        QVERIFY(control->window());
        control.reset();
        QVERIFY(alive.expired());
        return;
    }
    // Row 0 is made current first, so the later move to row 1 changes the selection. The paged row
    // leaves the selection alone.
    if (event != QLatin1String("PagedFill"))
        view.setCurrentIndex(view.model()->index(0, 0));
    // From here only the form side holds the control, so unloading the form inside the handler
    // removes its last outside owner.
    control.reset();
    int raised = 0;
    // Acts only on the first event of the chosen name; later ones, and all other events, pass
    // through untouched.
    site.onEvent = [&](automation::DispId, const QString& name, Args& args) {
        if (name != event || raised++ > 0)
            return;
        if (name == QLatin1String("ValidateCell"))
            args.at(2) = Variant(true);
        // Destroys the form while the control is still inside the event.
        form.reset();
    };
    const QModelIndex second = view.model()->index(1, 0);
    if (event == QLatin1String("ValidateCell")) {
        // Edits cell 0,0 and then moves to row 1, so leaving the changed cell raises ValidateCell.
        view.edit(view.model()->index(0, 0));
        auto* editor = qobject_cast<QLineEdit*>(view.indexWidget(view.model()->index(0, 0)));
        QVERIFY(editor);
        editor->setText(QStringLiteral("Changed"));
        view.setCurrentIndex(second);
    } else if (event == QLatin1String("PagedFill")) {
        QPixmap picture(view.viewport()->size());
        view.viewport()->render(&picture);
    } else if (event == QLatin1String("DblClk")) {
        const QPoint at = view.visualRect(second).center();
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, at);
    } else {
        view.setCurrentIndex(second);
    }
    // The chosen event fired exactly once.
    QCOMPARE(raised, 1);
    QVERIFY(!form);
    // The control is still alive after the form is gone, held through the event.
    QVERIFY(!alive.expired());
    // Runs the deferred deletions queued during the unload; only after them is the control's last
    // owner released.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(alive.expired());
}

QTEST_MAIN(TestBothControls)

#include "tst_bothcontrols.moc"
