// Drag and drop between the controls and from a file manager: the drag a control
// starts, the drop target of the other, the data object's formats and its files,
// and the bounds a dropped file list must keep.
#include "tests/support/MachineSkip.h"

#include "ControlFixture.h"

#include "controls/listgrid/DataTransfer.h"
#include "controls/listgrid/GridCtrl.h"
#include "controls/listgrid/Items.h"
#include "controls/listgrid/ListCtrl.h"

#include "platform/basic/RuntimeError.h"
#include "platform/forms/Twips.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QTest>
#include <QUrl>

using namespace listgrid;
using automation::Args;
using basic::ObjectRef;
using basic::Variant;

namespace {

using ListOnForm = ControlOnForm<CListCtrl>;
using GridOnForm = ControlOnForm<CGridCtrl>;

// Drag events go to the viewport, the widget that shows the rows; the view's own drag handlers are
// reached through it, so sending them to the view itself would bypass them.
QWidget* rowsOf(QTableView& view)
{
    return view.viewport();
}

// A drag over a control's rows as the platform delivers it: enter and a move at
// `at`, then the drop there. The effect the target answered (0 when refused).
Qt::DropActions actionsOf(int32_t effects)
{
    // Bit 1 of an effect mask becomes the copy action and bit 2 the move action, so 3 allows both
    // and 0 allows neither.
    Qt::DropActions actions;
    actions.setFlag(Qt::CopyAction, effects & 1);
    actions.setFlag(Qt::MoveAction, effects & 2);
    return actions;
}

// By default both copy and move are allowed. The same event sequence serves drags between controls
// and drops from a file manager.
int32_t dragOnto(QWidget* rows, const QMimeData* mime, QPoint at, Qt::KeyboardModifiers keys,
                 Qt::DropActions allowed = Qt::CopyAction | Qt::MoveAction)
{
    QDragEnterEvent enter(at, allowed, mime, Qt::LeftButton, keys);
    QCoreApplication::sendEvent(rows, &enter);
    // A target that refuses the enter gets no move and no drop, and the result is 0.
    if (!enter.isAccepted())
        return 0;
    // The move is what lets the target answer for the drop point before the drop itself. Tests
    // that record over events see one call from the enter and one from this move.
    QDragMoveEvent move(at, allowed, mime, Qt::LeftButton, keys);
    QCoreApplication::sendEvent(rows, &move);
    // The drop event takes its position as a QPointF, while the enter and move events take a
    // QPoint.
    QDropEvent drop(QPointF(at), allowed, mime, Qt::LeftButton, keys);
    QCoreApplication::sendEvent(rows, &drop);
    if (!drop.isAccepted())
        return 0;
    // This maps the answered action back to an effect code, the inverse of actionsOf: copy gives
    // 1, move gives 2, and any other action gives 0.
    return drop.dropAction() == Qt::CopyAction ? 1 : drop.dropAction() == Qt::MoveAction ? 2 : 0;
}

// Each row goes through the items collection's own Add, so the rows keep the order given.
void addRows(ListOnForm& f, const QStringList& rows)
{
    for (const QString& row : rows)
        f.control->items()->call(QStringLiteral("Add"), {row});
}

// Only column 0 is read, so for a grid each entry is the row's first cell.
QStringList rowTexts(QTableView& view)
{
    QStringList rows;
    for (int r = 0; r < view.model()->rowCount(); ++r)
        rows << view.model()->index(r, 0).data().toString();
    return rows;
}

// The scan runs from the newest entry, so the result is the args of the last raise. The pointer
// points into `raised` and is nullptr if the event never came; callers that dereference it rely on
// the event having been raised.
template <class Raised>
const automation::Args* lastArgs(const std::vector<Raised>& raised, const QString& event)
{
    for (auto it = raised.rbegin(); it != raised.rend(); ++it)
        if (it->name == event)
            return &it->args;
    return nullptr;
}

// Names are kept in raise order. An OLEDragOver entry gets its seventh argument appended, so
// separate calls can be told apart in one list, e.g. "OLEDragOver0".
template <class Raised> QStringList eventNames(const std::vector<Raised>& raised, const QString& prefix)
{
    QStringList names;
    for (const auto& r : raised)
        if (r.name.startsWith(prefix))
            names << r.name + (r.name == QLatin1String("OLEDragOver")
                                   ? QString::number(r.args.at(6).intValue())
                                   : QString());
    return names;
}

// What a left press on a row, a move of `moved` pixels with the button held and the
// release there did to a control that drags automatically and takes drops, whose host
// leaves every proposed effect as it is: the drag loop drops onto the control itself.
struct Gesture
{
    // This is how many times the drag loop ran; 0 means no drag started.
    int loops = 0;
    // These are the names of the OLE events raised during the gesture, in the form eventNames
    // gives them.
    QStringList dragEvents;
    int clicks = 0;
    // These are the first-column texts before the press and after the release, so a move dropped
    // onto the control itself shows as a missing row.
    QStringList rowsBefore, rowsAfter;
};

// The rows are added here, so the form passed in must start empty of items. A grid form needs its
// columns before this call.
template <class Form> Gesture pressMoveRelease(Form& f, const QStringList& rows, int pressedRow, int moved)
{
    for (const QString& row : rows)
        f.control->items()->call(QStringLiteral("Add"), {row});
    // Drag mode 2 and drop mode 1 are the values the other tests use for an automatic drag and a
    // target that takes drops.
    f.object()->put(QStringLiteral("OLEDragMode"), int16_t(2));
    f.object()->put(QStringLiteral("OLEDropMode"), int16_t(1));
    Gesture g;
    g.rowsBefore = rowTexts(f.view());
    // The press lands on the centre of the row's first cell, and the loop below drops at that same
    // point.
    const QPoint pressed = f.view().visualRect(f.view().model()->index(pressedRow, 0)).center();
    // The loop set here drops the control's own drag data back onto its viewport, with only the
    // actions the control allowed. It stays installed until the test's cleanup clears it, because
    // it captures `f` and `g` by reference.
    ListGridControl::setDragLoop([&](ListGridControl& from, int32_t allowed) {
        ++g.loops;
        return dragOnto(rowsOf(f.view()), from.dragMimeData(), pressed, Qt::NoModifier, actionsOf(allowed));
    });
    QWidget* viewport = f.view().viewport();
    QTest::mousePress(viewport, Qt::LeftButton, {}, pressed);
    const QPoint released = pressed + QPoint(moved, 0);
    // With `moved` at 0 no move event is sent, so press and release form a plain click at one
    // point.
    if (moved)
        QTest::mouseMove(viewport, released);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, released);
    // The events and rows are read only after the release, so everything the drag loop raised
    // during the press and move is included.
    g.dragEvents = eventNames(f.raised, QStringLiteral("OLE"));
    g.clicks = f.count(QStringLiteral("MouseClick"));
    g.rowsAfter = rowTexts(f.view());
    return g;
}

// Each path becomes a file URL, the form in which a file manager offers its selection. The caller
// owns the returned object; the tests hold it in a unique_ptr.
QMimeData* fileManagerSelection(const QStringList& paths)
{
    auto* mime = new QMimeData;
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls << QUrl::fromLocalFile(path);
    mime->setUrls(urls);
    return mime;
}

// The four bytes are copied from memory, so the field is in the host's byte order.
QByteArray dword(uint32_t v)
{
    return QByteArray(reinterpret_cast<const char*>(&v), 4);
}

// A file-list block with names in single bytes.
QByteArray ansiBlock(uint32_t offset, const QByteArray& names)
{
    // The offset comes first, then four zero fields, giving a 20-byte header before the names.
    // With three name bytes, for example, the block is 23 bytes long, the length the error texts
    // below quote.
    return dword(offset) + dword(0) + dword(0) + dword(0) + dword(0) + names;
}

} // namespace

class TestDragDrop : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The drag loop is static, so it is cleared after each test function and data row. Otherwise a
    // later oleDrag could call a lambda whose captured forms are already gone.
    void cleanup() { ListGridControl::setDragLoop({}); }
    void rowDraggedToAnotherList_data();
    void rowDraggedToAnotherList();
    void platformDragEndsAndLetsGo();
    void pressingARowDragsThatRow();
    void dragStartsOnlyWhenThePointerMoves_data();
    void dragStartsOnlyWhenThePointerMoves();
    void textSetWhileTheDragStartsIsDragged();
    void dropModeNoneRefusesWithoutEvents();
    void leavingTellsTheHost();
    void gridDragsTheCurrentCell();
    void filesFromAFileManager();
    void filesEmptiedWhenTheNextDragEnters();
    void overlongDroppedFileNameIsRefused();
    void damagedFileListBlock_data();
    void damagedFileListBlock();
};

// Keys hold the modifier flags as an int. The rows show that only the automatic move takes "Bravo"
// out of the source; the copy and the manual move leave it in place.
void TestDragDrop::rowDraggedToAnotherList_data()
{
    QTest::addColumn<int>("keys");
    QTest::addColumn<int>("dragMode");
    QTest::addColumn<int>("effect");
    QTest::addColumn<QStringList>("sourceAfter");
    QTest::newRow("move, automatic") << int(Qt::NoModifier) << 2 << 2 << QStringList{"Alpha", "Charlie"};
    QTest::newRow("copy with Ctrl") << int(Qt::ControlModifier) << 2 << 1
                                    << QStringList{"Alpha", "Bravo", "Charlie"};
    QTest::newRow("move, manual") << int(Qt::NoModifier) << 1 << 2
                                  << QStringList{"Alpha", "Bravo", "Charlie"};
}

void TestDragDrop::rowDraggedToAnotherList()
{
    QFETCH(int, keys);
    QFETCH(int, dragMode);
    QFETCH(int, effect);
    QFETCH(QStringList, sourceAfter);
    ListOnForm source(QStringLiteral("lstFrom"));
    ListOnForm target(QStringLiteral("lstTo"));
    addRows(source, {"Alpha", "Bravo", "Charlie"});
    addRows(target, {"One", "Two"});
    source.object()->put(QStringLiteral("OLEDragMode"), int16_t(dragMode));
    target.object()->put(QStringLiteral("OLEDropMode"), int16_t(1));
    // The items collection counts from 1, so item 2 is "Bravo", the row that is dragged.
    source.object()->put(QStringLiteral("CurrentItem"), source.control->items()->value({int32_t(2)}));
    // In mode 1 the data comes from the host's OLEStartDrag handler, which puts the same text in
    // format 1. That way both modes drop "Bravo".
    if (dragMode == 1)
        source.onEvent = [](const QString& event, Args& args) {
            if (event == QLatin1String("OLEStartDrag"))
                args.at(0).objectValue()->call(QStringLiteral("SetData"),
                                               {QStringLiteral("Bravo"), int16_t(1)});
        };
    // The host of the target puts the text where it was dropped.
    bool text = false, files = true;
    Variant hit;
    target.onEvent = [&](const QString& event, Args& args) {
        if (event != QLatin1String("OLEDragDrop"))
            return;
        const ObjectRef data = args.at(0).objectValue();
        text = data->call(QStringLiteral("GetFormat"), {int16_t(1)}).boolValue();
        files = data->call(QStringLiteral("GetFormat"), {int16_t(15)}).boolValue();
        // Arguments 4 and 5 are the drop point handed to HitTest.
        hit = target.object()->call(QStringLiteral("HitTest"), {args.at(4), args.at(5)});
        // A drop that hits no row gives -1 as the position.
        const int32_t at =
            hit.objectValue() ? hit.objectValue()->get(QStringLiteral("Index")).intValue() : -1;
        // The drop lands on the centre of "Two", item 2, so Add at 2 puts "Bravo" between "One"
        // and "Two".
        target.control->items()->call(QStringLiteral("Add"),
                                      {data->call(QStringLiteral("GetData"), {int16_t(1)}), at});
    };
    // Model row 1 is "Two", the second target row.
    const QModelIndex two = target.view().model()->index(1, 0);
    const QPoint at = target.view().visualRect(two).center();
    // The loop turns the allowed effects into drop actions and drops at the centre of "Two" with
    // the row's modifiers. The target's answer becomes the drag's effect.
    ListGridControl::setDragLoop([&](ListGridControl& from, int32_t allowed) {
        Qt::DropActions actions;
        actions.setFlag(Qt::CopyAction, allowed & 1);
        actions.setFlag(Qt::MoveAction, allowed & 2);
        return dragOnto(rowsOf(target.view()), from.dragMimeData(), at, Qt::KeyboardModifiers(keys), actions);
    });
    // oleDrag runs the loop to its end before it returns, so every event of both forms has been
    // raised by the next line.
    source.control->oleDrag();
    QVERIFY(text);
    QVERIFY(!files);
    // The drop point, given in the container's coordinates, is the row it was dropped on.
    QVERIFY(hit.objectValue());
    QCOMPARE(rowTexts(target.view()), (QStringList{"One", "Bravo", "Two"}));
    QCOMPARE(eventNames(target.raised, QStringLiteral("OLE")),
             (QStringList{"OLEDragOver0", "OLEDragOver2", "OLEDragDrop"}));
    const Args* over = lastArgs(target.raised, QStringLiteral("OLEDragOver"));
    QCOMPARE(over->at(1), Variant(int32_t(effect))); // proposed: copy with Ctrl, else move
    // The shift argument is 2 with Ctrl held and 0 without it.
    QCOMPARE(over->at(3), Variant(int16_t(keys == int(Qt::ControlModifier) ? 2 : 0)));
    // The source's completion reports the effect that the target answered.
    QCOMPARE(lastArgs(source.raised, QStringLiteral("OLECompleteDrag"))->at(0), Variant(int32_t(effect)));
    QCOMPARE(rowTexts(source.view()), sourceAfter);
    // After the drag the data object is out of reach.
    QCOMPARE(source.control->dataObject()->getData(1), Variant());
}

// Drag here goes through Qt's own drag, since no loop is installed after cleanup.
void TestDragDrop::platformDragEndsAndLetsGo()
{
    // Qt's own drag (here without a screen to drop on): it ends, with no effect, and
    // what it carried is gone with it. On a real screen it would wait for the mouse.
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        QUILLAR_SKIP_FOR_MACHINE("Qt's drag needs the offscreen platform here");
    ListOnForm source;
    addRows(source, {"Alpha"});
    source.object()->put(QStringLiteral("OLEDragMode"), int16_t(2));
    source.object()->put(QStringLiteral("CurrentItem"), source.control->items()->value({int32_t(1)}));
    source.control->oleDrag();
    // The drag's objects are deleted later, so pending deferred deletions are run before the
    // checks.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // With nothing to drop on, the completion reports effect 0 and no row is moved out.
    QCOMPARE(lastArgs(source.raised, QStringLiteral("OLECompleteDrag"))->at(0), Variant(int32_t(0)));
    QVERIFY(!source.control->dragMimeData());
    QCOMPARE(rowTexts(source.view()), QStringList{"Alpha"});
}

// The current item is Alpha, but the press is on the third row; the dragged text shows that the
// pressed row wins.
void TestDragDrop::pressingARowDragsThatRow()
{
    ListOnForm source;
    addRows(source, {"Alpha", "Bravo", "Charlie"});
    source.object()->put(QStringLiteral("OLEDragMode"), int16_t(2));
    source.object()->put(QStringLiteral("CurrentItem"), source.control->items()->value({int32_t(1)}));
    QString dragged;
    ListGridControl::setDragLoop([&](ListGridControl& from, int32_t) {
        dragged = from.dataObject()->getData(1).stringValue();
        // Returning 0 means nothing was dropped, so no row is moved out of the source.
        return 0;
    });
    const QPoint third = source.view().visualRect(source.view().model()->index(2, 0)).center();
    // A move of exactly the start-drag distance is enough to start the drag, as the next test's
    // data also checks.
    const QPoint away = third + QPoint(QApplication::startDragDistance(), 0);
    QTest::mousePress(source.view().viewport(), Qt::LeftButton, {}, third);
    QTest::mouseMove(source.view().viewport(), away);
    QTest::mouseRelease(source.view().viewport(), Qt::LeftButton, {}, away);
    QCOMPARE(dragged, QStringLiteral("Charlie"));
    // The click is still raised after the drag, and its item has Index 3, the pressed row counted
    // from 1.
    QCOMPARE(lastArgs(source.raised, QStringLiteral("MouseClick"))
                 ->at(2)
                 .objectValue()
                 ->get(QStringLiteral("Index")),
             Variant(int32_t(3)));
}

// Each kind gets three rows around the start-drag distance: no move, one pixel short of it, and
// exactly the distance.
void TestDragDrop::dragStartsOnlyWhenThePointerMoves_data()
{
    QTest::addColumn<bool>("grid");
    QTest::addColumn<int>("moved");
    QTest::addColumn<bool>("drags");
    const int distance = QApplication::startDragDistance();
    for (const bool grid : {false, true}) {
        const char* kind = grid ? "grid" : "list";
        QTest::addRow("%s: click", kind) << grid << 0 << false;
        QTest::addRow("%s: move shorter than the drag distance", kind) << grid << distance - 1 << false;
        QTest::addRow("%s: move of the drag distance", kind) << grid << distance << true;
    }
}

void TestDragDrop::dragStartsOnlyWhenThePointerMoves()
{
    QFETCH(bool, grid);
    QFETCH(int, moved);
    QFETCH(bool, drags);
    const QStringList rows{"Alpha", "Bravo", "Charlie"};
    Gesture g;
    // A grid needs its columns before rows can be added. Each form is scoped to its branch, while
    // `g` is copied out.
    if (grid) {
        GridOnForm f;
        f.addColumns();
        g = pressMoveRelease(f, rows, 1, moved);
    } else {
        ListOnForm f;
        g = pressMoveRelease(f, rows, 1, moved);
    }
    QCOMPARE(g.rowsBefore, rows);
    // Every row expects exactly one MouseClick, whether or not a drag started.
    QCOMPARE(g.clicks, 1);
    if (drags) {
        // Dropped on itself as a move: the pressed row is the one moved away.
        QCOMPARE(g.loops, 1);
        QCOMPARE(g.dragEvents, (QStringList{"OLEStartDrag", "OLEDragOver0", "OLEDragOver2", "OLEDragDrop",
                                            "OLECompleteDrag"}));
        QCOMPARE(g.rowsAfter, (QStringList{"Alpha", "Charlie"}));
    } else {
        // A click is no drag: nothing dropped, nothing moved away.
        QCOMPARE(g.rowsAfter, rows);
        QCOMPARE(g.dragEvents, QStringList());
        QCOMPARE(g.loops, 0);
    }
}

void TestDragDrop::textSetWhileTheDragStartsIsDragged()
{
    ListOnForm source;
    addRows(source, {"row text"});
    // Mode 1 makes the host supply the data in its OLEStartDrag handler.
    source.object()->put(QStringLiteral("OLEDragMode"), int16_t(1));
    source.object()->put(QStringLiteral("CurrentItem"), source.control->items()->value({int32_t(1)}));
    bool announced = false;
    source.onEvent = [&](const QString& event, Args& args) {
        if (event != QLatin1String("OLEStartDrag"))
            return;
        const ObjectRef data = args.at(0).objectValue();
        // Text is on offer before the host gives it.
        announced = data->call(QStringLiteral("GetFormat"), {int16_t(1)}).boolValue();
        // Format 1 gets "chosen". The later call with an empty value for the same format still
        // leaves "chosen" dropped, as the check of `dropped` shows.
        data->call(QStringLiteral("SetData"), {QStringLiteral("chosen"), int16_t(1)});
        data->call(QStringLiteral("SetData"), {QStringLiteral("other format"), int16_t(2)});
        data->call(QStringLiteral("SetData"), {Variant(), int16_t(1)});
    };
    QString dropped;
    ListGridControl::setDragLoop([&](ListGridControl& from, int32_t) {
        dropped = from.dragMimeData()->text();
        // Returning 1 reports a copy, so the source keeps its row.
        return 1;
    });
    source.control->oleDrag();
    QVERIFY(announced);
    QCOMPARE(dropped, QStringLiteral("chosen"));
    QCOMPARE(rowTexts(source.view()), QStringList{"row text"});
}

// The target's drop mode is never set. The drag over it raises no OLE event there and ends with
// effect 0.
void TestDragDrop::dropModeNoneRefusesWithoutEvents()
{
    ListOnForm source(QStringLiteral("lstFrom"));
    GridOnForm target(QStringLiteral("grdTo"));
    addRows(source, {"Alpha"});
    source.object()->put(QStringLiteral("OLEDragMode"), int16_t(2));
    source.object()->put(QStringLiteral("CurrentItem"), source.control->items()->value({int32_t(1)}));
    ListGridControl::setDragLoop([&](ListGridControl& from, int32_t) {
        return dragOnto(rowsOf(target.view()), from.dragMimeData(), QPoint(20, 10), Qt::NoModifier);
    });
    source.control->oleDrag();
    QCOMPARE(eventNames(target.raised, QStringLiteral("OLE")), QStringList());
    QCOMPARE(lastArgs(source.raised, QStringLiteral("OLECompleteDrag"))->at(0), Variant(int32_t(0)));
    QCOMPARE(rowTexts(source.view()), QStringList{"Alpha"});
}

void TestDragDrop::leavingTellsTheHost()
{
    ListOnForm target;
    target.object()->put(QStringLiteral("OLEDropMode"), int16_t(1));
    // The host refuses this drag over it: the effect it leaves is the answer.
    target.onEvent = [](const QString& event, Args& args) {
        if (event == QLatin1String("OLEDragOver") && args.at(6).intValue() != 1)
            args[1] = int32_t(0);
    };
    QMimeData mime;
    mime.setText(QStringLiteral("passing"));
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton,
                          Qt::NoModifier);
    QCoreApplication::sendEvent(rowsOf(target.view()), &enter);
    QDragMoveEvent move(QPoint(6, 6), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(rowsOf(target.view()), &move);
    QVERIFY(!move.isAccepted());
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(rowsOf(target.view()), &leave);
    const Args* left = lastArgs(target.raised, QStringLiteral("OLEDragOver"));
    // The leave call carries no data object, effect 0 and -1 for both coordinates.
    QVERIFY(left->at(0).isObject() && !left->at(0).objectValue());
    QCOMPARE(left->at(1), Variant(int32_t(0)));
    QCOMPARE(left->at(4), Variant(-1.0));
    QCOMPARE(left->at(5), Variant(-1.0));
    QCOMPARE(left->at(6), Variant(int16_t(1)));
    // Outside a drag the data object gives nothing.
    QCOMPARE(target.control->dataObject()->getData(1), Variant());
}

// The current index is on column 1, so "Alpha" is dragged rather than the first cell "A1".
void TestDragDrop::gridDragsTheCurrentCell()
{
    GridOnForm source;
    source.addColumns();
    source.control->items()->call(QStringLiteral("Add"), {QStringLiteral("A1\tAlpha\t10")});
    source.object()->put(QStringLiteral("OLEDragMode"), int16_t(2));
    source.view().setCurrentIndex(source.view().model()->index(0, 1));
    QString dragged;
    ListGridControl::setDragLoop([&](ListGridControl& from, int32_t) {
        dragged = from.dataObject()->getData(1).stringValue();
        return 0;
    });
    source.control->oleDrag();
    QCOMPARE(dragged, QStringLiteral("Alpha"));
    QCOMPARE(source.count(QStringLiteral("OLECompleteDrag")), 1);
}

void TestDragDrop::filesFromAFileManager()
{
    GridOnForm target;
    target.object()->put(QStringLiteral("OLEDropMode"), int16_t(1));
    QStringList files;
    int32_t count = -1;
    bool hasFiles = false, hasText = true;
    // Starting from a string, the comparison with an empty Variant proves that GetData ran and
    // gave nothing for format 1.
    Variant text = QStringLiteral("not asked");
    QStringList errors;
    target.onEvent = [&](const QString& event, Args& args) {
        if (event != QLatin1String("OLEDragDrop"))
            return;
        const ObjectRef data = args.at(0).objectValue();
        hasFiles = data->call(QStringLiteral("GetFormat"), {int16_t(15)}).boolValue();
        hasText = data->call(QStringLiteral("GetFormat"), {int16_t(1)}).boolValue();
        text = data->call(QStringLiteral("GetData"), {int16_t(1)});
        const ObjectRef list = data->get(QStringLiteral("Files")).objectValue();
        count = list->get(QStringLiteral("Count")).intValue();
        // The Files collection counts from 1, like the items.
        for (int32_t i = 1; i <= count; ++i)
            files << list->value({i}).stringValue();
        // Both 0 and Count + 1 lie outside 1..Count, and each raises a RuntimeError whose number
        // is recorded in hex.
        for (int32_t wrong : {0, count + 1}) {
            try {
                list->call(QStringLiteral("Item"), {wrong});
            } catch (const basic::RuntimeError& e) {
                errors << QStringLiteral("%1 %2").arg(e.number(), 0, 16).arg(e.description());
            }
        }
    };
    // A name with a space and one with non-ASCII letters check that paths come back unchanged
    // after the URL conversion.
    const QStringList paths{QStringLiteral("/home/anna/imports/March invoices.csv"),
                            QStringLiteral("/home/anna/imports/Ääkköset.csv"), QStringLiteral("/tmp/b.csv")};
    std::unique_ptr<QMimeData> mime(fileManagerSelection(paths));
    // No handler changes the effect, so the proposed move stands and the drop answers 2.
    QCOMPARE(dragOnto(rowsOf(target.view()), mime.get(), QPoint(10, 10), Qt::NoModifier), 2);
    QVERIFY(hasFiles);
    QVERIFY(!hasText);
    QCOMPARE(text, Variant());
    QCOMPARE(count, 3);
    QCOMPARE(files, paths);
    QCOMPARE(errors, (QStringList{"ffff Invalid index specified", "ffff Invalid index specified"}));
}

// Each drop's handler reads item 1, so the second entry shows that the second drag's list replaced
// the first.
void TestDragDrop::filesEmptiedWhenTheNextDragEnters()
{
    ListOnForm target;
    target.object()->put(QStringLiteral("OLEDropMode"), int16_t(1));
    QStringList seen;
    target.onEvent = [&](const QString& event, Args& args) {
        if (event == QLatin1String("OLEDragDrop"))
            seen << args.at(0)
                        .objectValue()
                        ->get(QStringLiteral("Files"))
                        .objectValue()
                        ->value({int32_t(1)})
                        .stringValue();
    };
    std::unique_ptr<QMimeData> first(fileManagerSelection({QStringLiteral("/data/first.csv")}));
    std::unique_ptr<QMimeData> second(fileManagerSelection({QStringLiteral("/data/second.csv")}));
    dragOnto(rowsOf(target.view()), first.get(), QPoint(10, 10), Qt::NoModifier);
    dragOnto(rowsOf(target.view()), second.get(), QPoint(10, 10), Qt::NoModifier);
    QCOMPARE(seen, (QStringList{"/data/first.csv", "/data/second.csv"}));
}

void TestDragDrop::overlongDroppedFileNameIsRefused()
{
    ListOnForm target;
    target.object()->put(QStringLiteral("OLEDropMode"), int16_t(1));
    QString error;
    bool askedAgain = false;
    target.onEvent = [&](const QString& event, Args& args) {
        if (event != QLatin1String("OLEDragDrop"))
            return;
        const ObjectRef data = args.at(0).objectValue();
        try {
            data->get(QStringLiteral("Files"));
        } catch (const basic::RuntimeError& e) {
            error = e.description();
        }
        // Refused whole: asked again, it refuses again and lists nothing.
        try {
            data->get(QStringLiteral("Files"));
        } catch (const basic::RuntimeError&) {
            askedAgain = true;
        }
    };
    // One slash and 258 letters make 259 characters, the most a name may have; one more letter
    // makes 260.
    const QString longest = QStringLiteral("/") + QString(258, QLatin1Char('n'));
    const QString tooLong = longest + QLatin1Char('x');
    std::unique_ptr<QMimeData> fits(fileManagerSelection({longest}));
    dragOnto(rowsOf(target.view()), fits.get(), QPoint(10, 10), Qt::NoModifier);
    QCOMPARE(error, QString());
    // Only file 2 is too long, yet the whole list, "/ok.csv" included, is refused.
    std::unique_ptr<QMimeData> mime(fileManagerSelection({QStringLiteral("/ok.csv"), tooLong}));
    dragOnto(rowsOf(target.view()), mime.get(), QPoint(10, 10), Qt::NoModifier);
    QCOMPARE(error, QStringLiteral("The dropped file list is refused: file 2 has a name of 260 characters; a "
                                   "name may have at most 259."));
    QVERIFY(askedAgain);
    // After a refusal the data object's file list is left empty.
    QCOMPARE(target.control->dataObject()->files()->m_files, QStringList());
}

void TestDragDrop::damagedFileListBlock_data()
{
    QTest::addColumn<QByteArray>("block");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("error");
    const QString refused = QStringLiteral("The dropped file list is refused: ");
    QTest::newRow("single-byte names")
        << ansiBlock(20, QByteArray("a.csv\0b.csv\0\0", 13)) << QStringList{"a.csv", "b.csv"} << QString();
    QTest::newRow("wide names") << fileListBlock({QStringLiteral("c.csv")}) << QStringList{"c.csv"}
                                << QString();
    // 12 bytes fall short of the 20-byte header.
    QTest::newRow("short header") << QByteArray(12, '\0') << QStringList()
                                  << refused +
                                         QStringLiteral("its header needs 20 bytes and the block has 12.");
    // An offset of 4000 lies past the end of the 23-byte block.
    QTest::newRow("names past the end")
        << ansiBlock(4000, QByteArray("a\0\0", 3)) << QStringList()
        << refused + QStringLiteral("its names begin at byte 4000, outside the block of 23 bytes.");
    // Offset 8 lies within the header and is refused with the same message as an offset past the
    // end.
    QTest::newRow("names inside the header")
        << ansiBlock(8, QByteArray("a\0\0", 3)) << QStringList()
        << refused + QStringLiteral("its names begin at byte 8, outside the block of 23 bytes.");
    // The second name, "b.c", runs to the end of the block without its zero byte.
    QTest::newRow("name without its end")
        << ansiBlock(20, QByteArray("a.csv\0b.c", 9)) << QStringList()
        << refused + QStringLiteral("name 2 does not end within the block.");
    // One name ends properly, but the zero byte that closes the list is missing.
    QTest::newRow("list without its end")
        << ansiBlock(20, QByteArray("a.csv\0", 6)) << QStringList()
        << refused + QStringLiteral("the list does not end within the block.");
    // A single name of 300 bytes is measured against the same 259-character limit that applies to
    // dropped URLs.
    QTest::newRow("overlong single-byte name")
        << ansiBlock(20, QByteArray(300, 'z') + QByteArray("\0\0", 2)) << QStringList()
        << refused + QStringLiteral("file 1 has a name of 300 characters; a name may have at most 259.");
}

// readFileListBlock gives the names and an error text together. Every accepted row expects an
// empty error, and every refused row an empty file list.
void TestDragDrop::damagedFileListBlock()
{
    QFETCH(QByteArray, block);
    QFETCH(QStringList, files);
    QFETCH(QString, error);
    const FileList list = readFileListBlock(block);
    QCOMPARE(list.files, files);
    QCOMPARE(list.error, error);
}

QTEST_MAIN(TestDragDrop)

#include "tst_dragdrop.moc"
