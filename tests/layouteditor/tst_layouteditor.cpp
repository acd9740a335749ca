// The layout editor driven as a user drives it: double-clicks on its boxes and
// lists, its buttons, the message boxes answered by script, and the layout files
// it writes read back by the import's own reader.
#include "tests/layouteditor/EditorFixture.h"

#include "app/import/LayoutFiles.h"
#include "app/import/LayoutSlots.h"
#include "app/setup/FrmFileStructure.h"
#include "app/setup/LayoutFieldBoxes.h"
#include "app/setup/LayoutPairWrite.h"

#include "platform/forms/DefaultInstance.h"
#include "platform/settings/SettingsStore.h"
#include "tests/support/FifoWatchdog.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <vector>

using namespace layouteditor;
using importer::LayoutFiles;

namespace {

// Caption of the editor's own message boxes; each expected message is built from it with line()
// and compared to what the fixture recorded.
const QString Title = QStringLiteral("Quillar - File Structure");
// Caption the settlement checks use; it has no spaces around the hyphen, so it cannot stand in for
// Title.
const QString Settlement = QStringLiteral("Quillar-File Structure");

// Joins caption and text with a bar, the form in which the fixture's shown() records each message
// box; line(Title, "75") gives "Quillar - File Structure|75".
QString line(const QString& title, const QString& text)
{
    return title + QLatin1Char('|') + text;
}

// Finds column box i by its object name TxtField_i among the editor's children; the cast yields
// null if no such child exists or it is not a QLineEdit.
QLineEdit* field(int i)
{
    return qobject_cast<QLineEdit*>(EditorFixture::child(qPrintable(QStringLiteral("TxtField_%1").arg(i))));
}
// Finds grouping box i by its object name TxtIndex_i, the same way field() finds column boxes.
QLineEdit* index(int i)
{
    return qobject_cast<QLineEdit*>(EditorFixture::child(qPrintable(QStringLiteral("TxtIndex_%1").arg(i))));
}
// Finds a list by object name: "LstVorlenFields" holds the column titles on offer and
// "LstVorlenFields2" the grouping titles, as the tests use them.
QListWidget* list(const char* name)
{
    return qobject_cast<QListWidget*>(EditorFixture::child(name));
}

// Sends a real left mouse click to the named button, so its clicked handler runs as it would on a
// user's press.
void click(const char* button)
{
    QTest::mouseClick(qobject_cast<QPushButton*>(EditorFixture::child(button)), Qt::LeftButton);
}

// Reads every column box, 1 to FieldCount, through the editor's TxtField accessor, so the result
// lines up entry for entry with columnLines() and can be compared to it directly.
QStringList boxes()
{
    QStringList texts;
    for (int i = 1; i <= FrmFileStructure::FieldCount; ++i)
        texts << EditorFixture::editor().TxtField(i);
    return texts;
}
// Reads the four grouping boxes in order; the result has the same shape as groupLines(), which the
// tests compare against it.
QStringList groupBoxes()
{
    QStringList texts;
    for (int i = 1; i <= 4; ++i)
        texts << EditorFixture::editor().TxtIndex(i);
    return texts;
}

// The plainest layout every check passes: an invoice import grouped by customer.
const QStringList Valid = {QStringLiteral("Transaction Type"), QStringLiteral("Account Reference"),
                           QStringLiteral("Transaction Date"), QStringLiteral("Product Code"),
                           QStringLiteral("Quantity"),         QStringLiteral("Unit Price")};
// A single grouping title that is also in Valid, so the check that grouping titles must be columns
// passes.
const QStringList ByAccount = {QStringLiteral("Account Reference")};

// Takes the list by value and appends to the copy, so constants such as Valid stay unchanged;
// with(Valid, {"Payment Value"}) gives seven titles.
QStringList with(QStringList titles, const QStringList& more)
{
    return titles << more;
}
// Drops every copy of the title from a copy of the list; a title that is not present leaves the
// list as it was.
QStringList without(QStringList titles, const QString& title)
{
    titles.removeAll(title);
    return titles;
}

// Writes the column and grouping files into the fixture folder; with prefix "ACME" they become
// ACMEqfm.cfg and ACMEqfm2.cfg, the pair a template store writes.
void writeLayout(const EditorFixture& f, const QStringList& columns, const QStringList& groups,
                 const QString& prefix = {})
{
    writeLines(f.path(prefix + QStringLiteral("qfm.cfg")), columnLines(columns));
    writeLines(f.path(prefix + QStringLiteral("qfm2.cfg")), groupLines(groups));
}

// Lists files, folders and hidden entries, sorted by name, so a leftover temporary file or stray
// folder from a failed write shows up in the comparison.
QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

// Each test slot builds its own EditorFixture first and then reaches the editor through
// EditorFixture's static accessors; messages, answers, inputs and file choices go through the
// fixture's queues, not real dialogs.
class TestLayoutEditor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Checks the static texts, that boxes 53 and 54 stay hidden while 52 shows, that both lists
    // start closed, and that no box is current before any double-click.
    void caption()
    {
        EditorFixture f;
        FrmFileStructure& form = EditorFixture::editor();
        QCOMPARE(form.windowTitle(), QStringLiteral("CSV file Structure & Grouping"));
        QCOMPARE(qobject_cast<QPushButton*>(EditorFixture::child("btnSave"))->toolTip(),
                 QStringLiteral("Save Settings"));
        QCOMPARE(qobject_cast<QPushButton*>(EditorFixture::child("CmdStore"))->text(),
                 QStringLiteral("Store To &File"));
        QCOMPARE(field(1)->toolTip(), QStringLiteral("Double Click to select fields"));
        QCOMPARE(index(4)->toolTip(), QStringLiteral("Double Click to select fields"));
        // The editor must be shown before isVisible() can report true for any child, so the
        // visibility checks come after this call.
        EditorFixture::shownEditor();
        QVERIFY(field(52)->isVisible());
        QVERIFY(!field(53)->isVisible());
        QVERIFY(!field(54)->isVisible());
        QVERIFY(!list("LstVorlenFields")->isVisible());
        QVERIFY(!list("LstVorlenFields2")->isVisible());
        // Zero means no box has been double-clicked yet; after a pick in box 5 the same accessor
        // gives 5.
        QCOMPARE(form.CurrentBoxIndex(), 0);
    }

    // The column boxes are made from the slot table: a slot added to it gets its box
    // and label with nothing else changed; a slot the editor never offers adds a
    // box that is not shown. The builder takes the table, so the rows extend it.
    void boxesFromTheSlotTable_data()
    {
        QTest::addColumn<std::vector<importer::LayoutSlot>>("slots");
        QTest::addColumn<int>("shown");
        // The real slot table, copied into a vector so the rows below can append a slot to their
        // own copy.
        const auto& table = importer::layoutSlots();
        const std::vector<importer::LayoutSlot> real(table.begin(), table.end());
        using O = importer::EditorOffer;
        // Copies the real table and adds a slot numbered one past SlotCount with the given offer;
        // that slot gets box 55 of 55.
        auto added = [&](O offer) {
            std::vector<importer::LayoutSlot> slots = real;
            slots.push_back({importer::SlotCount + 1, "Added Field", offer, false, O::Never});
            return slots;
        };
        // The real table gives a box for every slot, but only 52 of them are shown.
        QTest::addRow("the slot table: boxes 53 and 54 hidden") << real << 52;
        // A slot offered in one mode counts as shown, so the shown boxes become the first 53.
        QTest::addRow("a slot added, offered in one mode") << added(O::WhenSopImport) << 53;
        // A slot never offered still gets a box, but it stays hidden, so 52 remain shown.
        QTest::addRow("a slot added, never offered") << added(O::Never) << 52;
    }

    // Builds the boxes into a bare window with two grids of its own, so only makeFieldBoxes and
    // placeFieldBoxes are tested, without the form.
    void boxesFromTheSlotTable()
    {
        QFETCH(std::vector<importer::LayoutSlot>, slots);
        QFETCH(int, shown);
        QWidget window;
        auto* columns = new QHBoxLayout(&window);
        auto* first = new QGridLayout;
        auto* second = new QGridLayout;
        columns->addLayout(first);
        columns->addLayout(second);
        const std::vector<setup::FieldBox> boxes = setup::makeFieldBoxes(slots, window);
        setup::placeFieldBoxes(boxes, *first, *second);
        window.show();

        // One FieldBox per slot, and the window holds no line edit other than these boxes.
        QCOMPARE(boxes.size(), slots.size());
        QCOMPARE(window.findChildren<QLineEdit*>().size(), qsizetype(slots.size()));
        for (int i = 1; i <= int(slots.size()); ++i) {
            const auto* box = window.findChild<QLineEdit*>(QStringLiteral("TxtField_%1").arg(i));
            const auto* label = window.findChild<QLabel*>(QStringLiteral("lblField_%1").arg(i));
            // The message names the failing box number, so a missing box or label is reported by
            // its index.
            QVERIFY2(box && label, qPrintable(QString::number(i)));
            QCOMPARE(boxes[size_t(i - 1)].box, box);
            // Only the first label carries the word "Field"; every other label is the bare number,
            // for example "12".
            QCOMPARE(label->text(), i == 1 ? QStringLiteral("Field 1") : QString::number(i));
            QCOMPARE(box->toolTip(), QStringLiteral("Double Click to select fields"));
            QVERIFY(box->isReadOnly());
            // Visibility follows the row's count: boxes 1 to shown are visible, the rest are
            // hidden along with their labels.
            QCOMPARE(box->isVisible(), i <= shown);
            QCOMPARE(label->isVisible(), i <= shown);
            // Boxes up to FirstColumnRows go to the first grid; later ones restart at row 0 of the
            // second, so with FirstColumnRows equal to R, box R+1 sits in row 0.
            QGridLayout* grid = i <= setup::FirstColumnRows ? first : second;
            int row = -1, column = -1, rowSpan = 0, columnSpan = 0;
            grid->getItemPosition(grid->indexOf(box), &row, &column, &rowSpan, &columnSpan);
            QCOMPARE(row, i <= setup::FirstColumnRows ? i - 1 : i - 1 - setup::FirstColumnRows);
            QCOMPARE(column, 1);
            // Each label is added directly before its box, so in either grid the label's index
            // plus one is the box's index.
            QCOMPARE(grid->indexOf(label) + 1, grid->indexOf(box));
        }
    }

    // The boxes made in code stand where the form's layout puts them and come first
    // in the tab order, before the grouping boxes and the buttons.
    void boxesInTheFormsColumnsAndTabOrder()
    {
        EditorFixture f;
        FrmFileStructure& form = EditorFixture::shownEditor();
        // The two grids come by name from the form's own layout; the code-made boxes must land in
        // these grids and not in a window of their own.
        auto* first = form.findChild<QGridLayout*>(QStringLiteral("gridFields1"));
        auto* second = form.findChild<QGridLayout*>(QStringLiteral("gridFields2"));
        QVERIFY(first && second);
        const int rows = setup::FirstColumnRows;
        // Each grid holds a label and a box per row, so the first holds 2 × FirstColumnRows items
        // and the second twice the remaining boxes.
        QCOMPARE(first->count(), 2 * rows);
        QCOMPARE(second->count(), 2 * (FrmFileStructure::FieldCount - rows));
        // Box 1 sits at index 1 because its label takes index 0.
        QCOMPARE(first->indexOf(field(1)), 1);
        QCOMPARE(first->indexOf(field(rows)), 2 * rows - 1);
        QCOMPARE(second->indexOf(field(rows + 1)), 1);
        // The first box of each grid shares the same top edge, and the first column ends left of
        // the second: the two columns stand side by side.
        QCOMPARE(field(1)->geometry().top(), field(rows + 1)->geometry().top());
        QVERIFY(field(1)->geometry().right() < field(rows + 1)->geometry().left());
        // The last shown column box ends above the first grouping box.
        QVERIFY(field(52)->geometry().bottom() < index(1)->geometry().top());

        // Focus and Tab move only inside an active window, so the test waits for the window to
        // become active before it sets focus.
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        field(1)->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), field(1));
        QStringList expected;
        // Hidden boxes 53 and 54 take no focus, so the expected tab order lists only the boxes
        // that are visible.
        for (int i = 1; i <= FrmFileStructure::FieldCount; ++i) {
            if (field(i)->isVisible())
                expected << field(i)->objectName();
        }
        // After the column boxes come the grouping boxes, then the four buttons, in the order they
        // appear on the form.
        for (int i = 1; i <= FrmFileStructure::IndexCount; ++i)
            expected << index(i)->objectName();
        expected << QStringList{"CmdStore", "CmdRestorefromFile", "btnSave", "btnCancel"};
        QStringList reached;
        // Records the focused widget and presses Tab, once for each expected stop; where the last
        // Tab lands is not checked.
        for (qsizetype i = 0; i < expected.size(); ++i) {
            reached << QApplication::focusWidget()->objectName();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QCOMPARE(reached, expected);
    }

    // sop, cash and transNo are the option values; rows with 2 are those the row names call a grey
    // box.
    void offeredLists_data()
    {
        QTest::addColumn<int>("sop");
        QTest::addColumn<int>("cash");
        QTest::addColumn<int>("transNo");
        QTest::addColumn<QStringList>("offered");
        QTest::addColumn<QStringList>("notOffered");
        QTest::addColumn<QStringList>("groupOffered");
        QTest::addColumn<QStringList>("groupNotOffered");
        const QString tt = QStringLiteral("Transaction Type"), ddd = QStringLiteral("Despatch Due Date"),
                      pv = QStringLiteral("Payment Value"), tn = QStringLiteral("Transaction No");
        // Invoices offer Transaction Type and Payment Value as columns but not Despatch Due Date
        // or Transaction No; the grouping list offers Transaction Type only.
        QTest::addRow("invoices") << 0 << 0 << 0 << QStringList{tt, pv} << QStringList{ddd, tn}
                                  << QStringList{tt} << QStringList{tn, pv};
        QTest::addRow("sales orders")
            << 1 << 0 << 0 << QStringList{ddd, pv} << QStringList{tt, tn} << QStringList{} << QStringList{tt};
        QTest::addRow("cash with invoice")
            << 0 << 1 << 0 << QStringList{tt} << QStringList{pv} << QStringList{tt} << QStringList{};
        QTest::addRow("transaction no from file")
            << 0 << 0 << 1 << QStringList{tn} << QStringList{} << QStringList{tn} << QStringList{};
        // With cash and transaction no both at 2, neither Payment Value nor Transaction No is
        // offered as a column, and Transaction No is not offered for grouping.
        QTest::addRow("grey cash box offers no payment")
            << 0 << 2 << 2 << QStringList{} << QStringList{pv, tn} << QStringList{} << QStringList{tn};
    }
    void offeredLists()
    {
        QFETCH(int, sop);
        QFETCH(int, cash);
        QFETCH(int, transNo);
        QFETCH(QStringList, offered);
        QFETCH(QStringList, notOffered);
        QFETCH(QStringList, groupOffered);
        QFETCH(QStringList, groupNotOffered);
        EditorFixture f;
        // The options are set on the fixture before either list is read, so the lists reflect
        // these values.
        f.options().importToSop = int16_t(sop);
        f.options().cashWithInvoice = cash;
        f.options().importTransNo = transNo;
        const QStringList columns = EditorFixture::entries("LstVorlenFields");
        const QStringList groups = EditorFixture::entries("LstVorlenFields2");
        for (const QString& t : offered)
            QVERIFY2(columns.contains(t), qPrintable(t));
        for (const QString& t : notOffered)
            QVERIFY2(!columns.contains(t), qPrintable(t));
        for (const QString& t : groupOffered)
            QVERIFY2(groups.contains(t), qPrintable(t));
        for (const QString& t : groupNotOffered)
            QVERIFY2(!groups.contains(t), qPrintable(t));
        // Whatever the options, the column list starts with Account Reference, holds at most 51
        // titles, and never offers Net Value Discount Amount.
        QCOMPARE(columns.first(), QStringLiteral("Account Reference"));
        QVERIFY(columns.size() <= 51);
        QVERIFY(!columns.contains(QStringLiteral("Net Value Discount Amount")));
    }

    // With Transaction No enabled, every title is on offer, so the full order of both lists can be
    // pinned.
    void offeredOrder()
    {
        EditorFixture f;
        f.options().importTransNo = 1;
        const QStringList columns = EditorFixture::entries("LstVorlenFields");
        // 51 titles in all; the checks below fix the start, one adjacent pair in the middle, and
        // the last three.
        QCOMPARE(columns.size(), 51);
        QCOMPARE(columns.mid(0, 4),
                 (QStringList{"Account Reference", "Transaction Type", "Transaction Date", "Order Number"}));
        QCOMPARE(columns.mid(columns.indexOf("Global-Tax Code"), 2),
                 (QStringList{"Global-Tax Code", "Settlement Discount Rate"}));
        QCOMPARE(columns.mid(48), (QStringList{"Bank Account", "Payment Value", "Transaction No"}));
        // The grouping list is a fixed 24 titles in this order, a subset of the column titles.
        QCOMPARE(EditorFixture::entries("LstVorlenFields2"), (QStringList{"Account Reference",
                                                                          "Transaction Type",
                                                                          "Transaction Date",
                                                                          "Order Number",
                                                                          "Notes 1",
                                                                          "Notes 2",
                                                                          "Notes 3",
                                                                          "Product Code",
                                                                          "Comment 1",
                                                                          "Comment 2",
                                                                          "Details Line 1",
                                                                          "Details Line 2",
                                                                          "Details Line 3",
                                                                          "Details Line 4",
                                                                          "Details Line 5",
                                                                          "Delivery Address Name",
                                                                          "Delivery Address 1",
                                                                          "Delivery Address 2",
                                                                          "Delivery Address 3",
                                                                          "Delivery Address 4",
                                                                          "Delivery Address 5",
                                                                          "Transaction No",
                                                                          "Customer Order Number",
                                                                          "Consignment Reference"}));
    }

    // A layout is shown exactly as written: unknown titles and repeats stay in their boxes and no
    // message appears.
    void loadShowsFilesAsRead()
    {
        EditorFixture f;
        // columnLines({}) gives an all-empty line set; entries 1, 2, 3 and 8 fill boxes 2, 3, 4
        // and 9.
        QStringList columns = columnLines({});
        columns[1] = "Unknown Title";
        columns[2] = "Transaction Date";
        columns[3] = "Quantity";
        columns[8] = "Quantity";
        writeLines(f.path("qfm.cfg"), columns);
        writeLines(f.path("qfm2.cfg"), {"Order Number", "", "", ""});
        QCOMPARE(boxes(), columns);
        QCOMPARE(groupBoxes(), (QStringList{"Order Number", "", "", ""}));
        const QStringList offered = EditorFixture::entries("LstVorlenFields");
        // Quantity sits in two boxes and is offered in neither list, not once for each box.
        QVERIFY(!offered.contains("Quantity"));
        QVERIFY(!offered.contains("Transaction Date"));
        // Order Number appears only in the grouping file, so the column list still offers it while
        // the grouping list drops it.
        QVERIFY(offered.contains("Order Number"));
        QVERIFY(!EditorFixture::entries("LstVorlenFields2").contains("Order Number"));
        QVERIFY(f.shown().isEmpty());
    }

    // With no layout files present, loading the editor creates a column file and an empty grouping
    // file, then shows all-empty boxes without any message.
    void loadCreatesMissingFiles()
    {
        EditorFixture f;
        EditorFixture::editor();
        QVERIFY(QFile::exists(f.path("qfm.cfg")));
        QCOMPARE(QFileInfo(f.path("qfm2.cfg")).size(), 0);
        QCOMPARE(boxes(), columnLines({}));
        QVERIFY(f.shown().isEmpty());
    }

    // A folder put where a file should be makes it unreadable; a bad column file leaves the editor
    // loaded, while a bad grouping file unloads it.
    void loadErrors_data()
    {
        QTest::addColumn<QString>("folderName");
        QTest::addColumn<bool>("staysLoaded");
        QTest::addRow("column file unreadable") << "qfm.cfg" << true;
        QTest::addRow("grouping file unreadable") << "qfm2.cfg" << false;
    }
    void loadErrors()
    {
        QFETCH(QString, folderName);
        QFETCH(bool, staysLoaded);
        EditorFixture f;
        writeLayout(f, Valid, ByAccount);
        // The file is replaced by a folder of the same name, so opening it for reading fails.
        QFile::remove(f.path(folderName));
        QDir().mkdir(f.path(folderName));
        EditorFixture::editor();
        // Exactly one message, with the error number as the editor shows it.
        QCOMPARE(f.shown(), QStringList{line(Title, "An error has occurred, error number 75")});
        QCOMPARE(EditorFixture::editorLoaded(), staysLoaded);
    }

    // A layout file the editor cannot take (a FIFO, which would block the open for
    // ever; a line past the readers' bound) is named in the box of the error, at
    // loading and at a restore; nothing else changes. (The readers' memory bound is
    // asserted in tst_LayoutFiles' refusedLayoutFiles, in a child.)
    void refusedLayoutNamedInTheBox_data()
    {
        // The inline notes on these columns give the values each column takes.
        QTest::addColumn<QString>("how");     // load, restore
        QTest::addColumn<QString>("file");    // the file planted
        QTest::addColumn<QString>("content"); // fifo, huge line
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("staysLoaded");
        const QString fifo = QStringLiteral("Not an ordinary file, refused: {path}");
        // The message states the readers' line bound as a number, 1,048,576 characters.
        const QString huge = QStringLiteral(
            "The layout file {path} is refused: it holds a line longer than 1,048,576 characters.");
        QTest::addRow("load, qfm.cfg a FIFO") << "load"
                                              << "qfm.cfg"
                                              << "fifo"
                                              << "An error has occurred, error number 75\r\n" + fifo << true;
        QTest::addRow("load, qfm2.cfg a FIFO")
            << "load"
            << "qfm2.cfg"
            << "fifo"
            << "An error has occurred, error number 75\r\n" + fifo << false;
        QTest::addRow("load, qfm.cfg a 512 MiB line")
            << "load"
            << "qfm.cfg"
            << "huge line"
            << "An error has occurred, error number 14\r\n" + huge << true;
        QTest::addRow("load, qfm2.cfg a 512 MiB line")
            << "load"
            << "qfm2.cfg"
            << "huge line"
            << "An error has occurred, error number 14\r\n" + huge << false;
        // The restore rows plant a template file; a refused grouping template gives a different
        // first line from a refused column template.
        QTest::addRow("restore, ACMEqfm2.cfg a FIFO")
            << "restore"
            << "ACMEqfm2.cfg"
            << "fifo"
            << "ERROR 75: File does not exist please select another file to restore\r\n" + fifo << true;
        QTest::addRow("restore, ACMEqfm.cfg a 512 MiB line")
            << "restore"
            << "ACMEqfm.cfg"
            << "huge line"
            << "An error has occurred, error number 14\r\n" + huge << true;
    }
    void refusedLayoutNamedInTheBox()
    {
        QFETCH(QString, how);
        QFETCH(QString, file);
        QFETCH(QString, content);
        QFETCH(QString, message);
        QFETCH(bool, staysLoaded);
        EditorFixture f;
        writeLayout(f, Valid, ByAccount);
        // An ACME template pair exists, so a restore has a template to read; the file named in the
        // row is then replaced.
        writeLayout(f, {"Notes 1"}, {"Notes 1"}, "ACME");
        const QString planted = f.path(file);
        QVERIFY(QFile::remove(planted));
        if (content == QLatin1String("fifo")) {
            // mkfifo with owner read and write only; opening a FIFO for reading blocks until some
            // process opens it for writing.
            QCOMPARE(::mkfifo(QFile::encodeName(planted).constData(), 0600), 0);
        } else {
            QFile big(planted);
            // qint64(512) << 20 is 536,870,912 bytes with no line break, so the whole file is one
            // line far past the bound.
            QVERIFY(big.open(QIODevice::WriteOnly) && big.resize(qint64(512) << 20)); // NULs, no disk room
        }
        // A load reads from LayoutFiles::configFolder() and a restore from the fixture folder, so
        // the expected path is built by LayoutFiles from the right folder and prefix.
        const QString folder = LayoutFiles::configFolder();
        const QString prefix = file.startsWith(QLatin1String("ACME")) ? QStringLiteral("ACME") : QString();
        const QString named =
            file.endsWith(QLatin1String("qfm2.cfg"))
                ? LayoutFiles::groupFilePath(how == QLatin1String("load") ? folder : f.folder(), prefix)
                : LayoutFiles::columnFilePath(how == QLatin1String("load") ? folder : f.folder(), prefix);
        // The {path} placeholder in the row's message is replaced by that path.
        const QString expected = line(Title, QString(message).replace(QStringLiteral("{path}"), named));
        {
            // The watchdog gets the FIFO's path, or an empty array for the huge-line rows; it
            // lives only in this block, around the load or restore.
            testsupport::FifoWatchdog watchdog(content == QLatin1String("fifo") ? QFile::encodeName(planted)
                                                                                : QByteArray());
            if (how == QLatin1String("load")) {
                EditorFixture::editor();
            } else {
                EditorFixture::shownEditor();
                // The dialog always returns the column template; for the grouping row it is the
                // partner ACMEqfm2.cfg that the restore then refuses.
                f.dialogs().queueFile(f.path(QStringLiteral("ACMEqfm.cfg")));
                click("CmdRestorefromFile");
            }
        }
        QCOMPARE(f.shown(), QStringList{expected});
        QCOMPARE(EditorFixture::editorLoaded(), staysLoaded);
        // A refused restore leaves the boxes showing the layout in use.
        if (how == QLatin1String("restore"))
            QCOMPARE(boxes(), columnLines(Valid));
    }

    // The settings form's Save reads the boxes through the default instance.
    void fieldBoxesThroughDefaultInstance()
    {
        // The settings form's Save reaches the editor only through DefaultInstance, so get() must
        // load the boxes from the files even when the editor is neither loaded nor shown.
        EditorFixture f;
        writeLayout(f, Valid, ByAccount);
        QVERIFY(!EditorFixture::editorLoaded());
        QCOMPARE(forms::DefaultInstance<FrmFileStructure>::get().TxtField(3),
                 QStringLiteral("Transaction Date"));
        QVERIFY(!EditorFixture::editor().isVisible());
        // Box 54 exists but holds nothing; 55 is past the last box, and the accessor still returns
        // an empty string.
        QCOMPARE(EditorFixture::editor().TxtField(54), QString());
        QCOMPARE(EditorFixture::editor().TxtField(55), QString());
    }

    // A pick fills the box, removes the title from the list, closes the list, and makes the box
    // current.
    void doubleClickMovesTitleIntoBox()
    {
        EditorFixture f;
        QVERIFY(EditorFixture::pickColumn(5, "Quantity"));
        QCOMPARE(field(5)->text(), QStringLiteral("Quantity"));
        QVERIFY(!EditorFixture::entries("LstVorlenFields").contains("Quantity"));
        QVERIFY(!list("LstVorlenFields")->isVisible());
        QCOMPARE(EditorFixture::editor().CurrentBoxIndex(), 5);

        // Double-clicking the box again puts the title back at the end of the list.
        EditorFixture::doubleClick(field(5));
        // The second double-click opens the list again and empties the box.
        QVERIFY(list("LstVorlenFields")->isVisible());
        QCOMPARE(field(5)->text(), QString());
        QCOMPARE(EditorFixture::entries("LstVorlenFields").last(), QStringLiteral("Quantity"));
    }

    // A cleared title returns to the list only if the current options offer it; a title the list
    // never offered, such as Transaction No with that option off, returns anyway.
    void clearedTitleGoesBack_data()
    {
        QTest::addColumn<int>("sop");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("back");
        QTest::addRow("invoices keep Transaction Type") << 0 << "Transaction Type" << true;
        QTest::addRow("sales orders drop Transaction Type") << 1 << "Transaction Type" << false;
        QTest::addRow("invoices drop Despatch Due Date") << 0 << "Despatch Due Date" << false;
        QTest::addRow("sales orders keep Despatch Due Date") << 1 << "Despatch Due Date" << true;
        QTest::addRow("a title the list did not offer goes back") << 0 << "Transaction No" << true;
    }
    void clearedTitleGoesBack()
    {
        QFETCH(int, sop);
        QFETCH(QString, title);
        QFETCH(bool, back);
        EditorFixture f;
        f.options().importToSop = int16_t(sop);
        // The title reaches box 5 through the file, not through a pick, so the list never handed
        // it out.
        writeLayout(f, {"", "", "", "", title}, {});
        EditorFixture::shownEditor();
        QVERIFY(!EditorFixture::entries("LstVorlenFields").contains(title));
        EditorFixture::doubleClick(field(5));
        QCOMPARE(field(5)->text(), QString());
        QCOMPARE(EditorFixture::entries("LstVorlenFields").contains(title), back);
    }

    // A title can be grouped only once it is in a column box; a refused pick shows a message,
    // leaves the box empty, keeps the title on offer and closes the list.
    void groupingTakesOnlyColumnTitles()
    {
        EditorFixture f;
        QVERIFY(EditorFixture::pickGroup(1, "Order Number"));
        QCOMPARE(f.shown(), QStringList{line(Title, "That item has not been selected for import")});
        QCOMPARE(index(1)->text(), QString());
        QVERIFY(EditorFixture::entries("LstVorlenFields2").contains("Order Number"));
        QVERIFY(!list("LstVorlenFields2")->isVisible());

        // Once Order Number is in column box 9, the same pick succeeds, and no second message is
        // shown.
        QVERIFY(EditorFixture::pickColumn(9, "Order Number"));
        QVERIFY(EditorFixture::pickGroup(1, "Order Number"));
        QCOMPARE(index(1)->text(), QStringLiteral("Order Number"));
        QVERIFY(!EditorFixture::entries("LstVorlenFields2").contains("Order Number"));
        QCOMPARE(f.shown().size(), 1);

        // Clearing the grouping box puts the title back in the grouping list.
        EditorFixture::doubleClick(index(1));
        QCOMPARE(index(1)->text(), QString());
        QCOMPARE(EditorFixture::entries("LstVorlenFields2").last(), QStringLiteral("Order Number"));
    }

    // Column boxes and grouping boxes share one current number: grouping box 2 set it to 2, so the
    // column entry goes into column box 2, not 7.
    void lastBoxDoubleClickedDecides()
    {
        EditorFixture f;
        EditorFixture::shownEditor();
        EditorFixture::doubleClick(field(7));
        EditorFixture::doubleClick(index(2));
        QVERIFY(EditorFixture::doubleClickEntry("LstVorlenFields", "Notes 1"));
        QCOMPARE(field(2)->text(), QStringLiteral("Notes 1"));
        QCOMPARE(field(7)->text(), QString());
    }

    // A column box double-clicked last names no grouping box: the entry stays.
    void groupingEntryAfterColumnBoxChangesNothing()
    {
        EditorFixture f;
        writeLayout(f, Valid, {});
        EditorFixture::shownEditor();
        // Column box 30 is double-clicked last, so the current number is 30, past the four
        // grouping boxes.
        EditorFixture::doubleClick(index(1));
        EditorFixture::doubleClick(field(30));
        QVERIFY(EditorFixture::doubleClickEntry("LstVorlenFields2", "Account Reference"));
        QCOMPARE(groupBoxes(), (QStringList{"", "", "", ""}));
        QVERIFY(EditorFixture::entries("LstVorlenFields2").contains("Account Reference"));
        QVERIFY(f.shown().isEmpty());
    }

    // Box 7 is left empty, so Order Number is the eighth column; Save writes both files and
    // unloads the editor.
    void savedLayoutIsWhatTheImportReads()
    {
        EditorFixture f;
        const QStringList picks = {"Transaction Type",
                                   "Account Reference",
                                   "Transaction Date",
                                   "Product Code",
                                   "Quantity",
                                   "Unit Price",
                                   "",
                                   "Order Number"};
        for (int i = 0; i < picks.size(); ++i) {
            if (!picks[i].isEmpty())
                QVERIFY2(EditorFixture::pickColumn(i + 1, picks[i]), qPrintable(picks[i]));
        }
        QVERIFY(EditorFixture::pickGroup(1, "Account Reference"));
        QVERIFY(EditorFixture::pickGroup(2, "Order Number"));
        click("btnSave");
        QCOMPARE(f.shown(), QStringList{});
        QVERIFY(!EditorFixture::editorLoaded());

        QCOMPARE(readLines(f.path("qfm.cfg")), columnLines(picks));
        QCOMPARE(readLines(f.path("qfm2.cfg")), (QStringList{"Account Reference", "Order Number", "", ""}));
        // The file is read back through the import's own reader, which maps each title to its
        // 1-based column.
        const importer::ImportLayout layout = LayoutFiles::readColumnLayout(f.folder() + "\\qfm.cfg");
        namespace slot = importer::slot;
        QCOMPARE(layout.colPos[slot::TransactionType], 1);
        QCOMPARE(layout.colPos[slot::AccountReference], 2);
        QCOMPARE(layout.colPos[slot::TransactionDate], 3);
        QCOMPARE(layout.colPos[slot::ProductCode], 4);
        QCOMPARE(layout.colPos[slot::Quantity], 5);
        QCOMPARE(layout.colPos[slot::UnitPrice], 6);
        QCOMPARE(layout.colPos[slot::OrderNumber], 8);
        // The gap at box 7 counts: the last column read is 8, not 7.
        QCOMPARE(layout.lastCol, 8);
        const auto groups = LayoutFiles::readGroupTitles(f.folder() + "\\qfm2.cfg");
        QVERIFY(groups);
        // The group spec joins the grouping titles' column numbers with "+": Account Reference is
        // column 2 and Order Number column 8, giving "2+8".
        QCOMPARE(LayoutFiles::buildGroupSpec(*groups, layout.colPos), QStringLiteral("2+8"));
        // Only the two layout files remain; no temporary file is left behind by the save.
        QCOMPARE(filesIn(f.folder()), (QStringList{"qfm.cfg", "qfm2.cfg"}));
    }

    // Each of Save's checks alone, in a layout that passes every other one.
    void saveChecks_data()
    {
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<QStringList>("groups");
        QTest::addColumn<QList<int>>("options"); // ImportToSop, cash with invoice, transaction no
        QTest::addColumn<QString>("settlementSetting");
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<bool>("saved");
        const QList<int> invoices{0, 0, 0};
        const QString mandatory = line(Title, "Not all mandatory fields have been selected");
        const QString dateQuestion = line(Title, "Confirm taking system date as transaction date");
        const QString settlementQuestion = line(
            Settlement, "You have selected Settlement Options, however you have also selected Settlement "
                        "Discount from settings. Any values supplied in the import file will override the "
                        "values in Vorlen. Do you wish to continue?");
        // Valid plus both settlement titles, so the two checks that require each other pass.
        const QStringList settlement = with(Valid, {"Settlement Discount Rate", "Settlement Due Days"});

        QTest::addRow("valid") << Valid << ByAccount << invoices << "0" << QList<int>{} << QStringList{}
                               << true;
        QTest::addRow("1 grouping title not a column")
            << Valid << QStringList{"Account Reference", "Order Number"} << invoices << "0" << QList<int>{}
            << QStringList{line(Title, "Index fields are invalid - please reselect")} << false;
        // A quoted title with a leading space is not taken as Account Reference; the titles must
        // match character for character.
        QTest::addRow("1 grouping title must match exactly")
            << Valid << QStringList{"\" Account Reference\""} << invoices << "0" << QList<int>{}
            << QStringList{line(Title, "Index fields are invalid - please reselect")} << false;
        QTest::addRow("1 no grouping title")
            << Valid << QStringList{} << invoices << "0" << QList<int>{}
            << QStringList{line(Title, "At least one index field must be selected")} << false;
        QTest::addRow("3 no date, system date taken")
            << without(Valid, "Transaction Date") << ByAccount << invoices << "0"
            << QList<int>{forms::AnswerYes} << QStringList{dateQuestion} << true;
        // Refusing the system date ends in the mandatory-fields message, since the layout has no
        // date.
        QTest::addRow("3 no date, refused")
            << without(Valid, "Transaction Date") << ByAccount << invoices << "0"
            << QList<int>{forms::AnswerNo} << QStringList{dateQuestion, mandatory} << false;
        QTest::addRow("4 discount without due days")
            << with(Valid, {"Settlement Discount Rate"}) << ByAccount << invoices << "0" << QList<int>{}
            << QStringList{line(Settlement, "Cannot have Settlement Discount without Settlement Due Days")}
            << false;
        QTest::addRow("4 due days without discount")
            << with(Valid, {"Settlement Due Days"}) << ByAccount << invoices << "0" << QList<int>{}
            << QStringList{line(Settlement, "Cannot have Settlement Due Days without Settlement Discount")}
            << false;
        QTest::addRow("5 settlement also in settings, go on")
            << settlement << ByAccount << invoices << "1" << QList<int>{forms::AnswerYes}
            << QStringList{settlementQuestion} << true;
        QTest::addRow("5 settlement also in settings, stop")
            << settlement << ByAccount << invoices << "1" << QList<int>{forms::AnswerNo}
            << QStringList{settlementQuestion} << false;
        // With the setting at "0", a layout that includes settlement raises no question and saves.
        QTest::addRow("5 settlement setting off asks nothing")
            << settlement << ByAccount << invoices << "0" << QList<int>{} << QStringList{} << true;
        QTest::addRow("6 transaction no ticked but absent")
            << Valid << ByAccount << QList<int>{0, 0, 1} << "0" << QList<int>{}
            << QStringList{line(Title, "Import Transaction no is ticked, must select transaction.")} << false;
        QTest::addRow("6 transaction no present but not ticked")
            << with(Valid, {"Transaction No"}) << ByAccount << invoices << "0" << QList<int>{}
            << QStringList{line(
                   Title, "Import Transaction no is not selected in options, Cannot import transaction no.")}
            << false;
        // Transaction No with its option at 2 is accepted: neither of the two transaction-no
        // messages appears.
        QTest::addRow("6 grey transaction no box passes")
            << with(Valid, {"Transaction No"}) << ByAccount << QList<int>{0, 0, 2} << "0" << QList<int>{}
            << QStringList{} << true;
        QTest::addRow("7 transaction type in a sales-order import")
            << Valid << ByAccount << QList<int>{1, 0, 0} << "0" << QList<int>{}
            << QStringList{line(Title, "Transaction Type Not Allowed In SOP Inport. Remove And Try again")}
            << false;
        QTest::addRow("7 sales orders need no transaction type")
            << without(Valid, "Transaction Type") << ByAccount << QList<int>{1, 0, 0} << "0" << QList<int>{}
            << QStringList{} << true;
        QTest::addRow("8 no quantity") << without(Valid, "Quantity") << ByAccount << invoices << "0"
                                       << QList<int>{} << QStringList{mandatory} << false;
        QTest::addRow("8 no transaction type in invoices")
            << without(Valid, "Transaction Type") << ByAccount << invoices << "0" << QList<int>{}
            << QStringList{mandatory} << false;
        QTest::addRow("9 payment value with cash with invoice")
            << with(Valid, {"Payment Value"}) << ByAccount << QList<int>{0, 1, 0} << "0" << QList<int>{}
            << QStringList{line(Title, "Cannot import payment value if cash with invoice ticked")} << false;
        QTest::addRow("10 discount price without unit price")
            << with(without(Valid, "Unit Price"), {"Unit Discount Price"}) << ByAccount << invoices << "0"
            << QList<int>{} << QStringList{line(Title, "Cannot give discount unit price without Unit price")}
            << false;
        // Quantity is missing and the due days have no discount; only the settlement message
        // shows, so the checks run in order and stop at the first that fails.
        QTest::addRow("first failing check alone speaks")
            << with(without(Valid, "Quantity"), {"Settlement Due Days"}) << ByAccount << invoices << "0"
            << QList<int>{}
            << QStringList{line(Settlement, "Cannot have Settlement Due Days without Settlement Discount")}
            << false;
    }
    // Each row sets the options and the settlement setting, queues its answers, and then presses
    // Save once.
    void saveChecks()
    {
        QFETCH(QStringList, columns);
        QFETCH(QStringList, groups);
        QFETCH(QList<int>, options);
        QFETCH(QString, settlementSetting);
        QFETCH(QList<int>, answers);
        QFETCH(QStringList, messages);
        QFETCH(bool, saved);
        EditorFixture f;
        f.options().importToSop = int16_t(options[0]);
        f.options().cashWithInvoice = options[1];
        f.options().importTransNo = options[2];
        // The setting is written to the test's settings store before the editor loads, so Save's
        // settlement check reads the row's value.
        settings::writeSetting("CheckSettlementDiscount", settlementSetting);
        // Answers are queued before the click; each question Save asks uses the next one.
        for (const int answer : answers)
            f.boxes().queueAnswer(forms::Answer(answer));
        // The boxes hold the layout; the files hold something else until a save.
        writeLayout(f, columns, groups);
        EditorFixture::shownEditor();
        // After the editor has shown the row's layout, the files are overwritten with "Old": a
        // refused save leaves "Old" on disk, and a successful one writes the boxes.
        writeLayout(f, {"Old"}, {"Old"});

        click("btnSave");
        QCOMPARE(f.shown(), messages);
        // A successful save unloads the editor; any refusal keeps it loaded.
        QCOMPARE(EditorFixture::editorLoaded(), !saved);
        QCOMPARE(readLines(f.path("qfm.cfg")), saved ? columnLines(columns) : columnLines({"Old"}));
        QCOMPARE(readLines(f.path("qfm2.cfg")), saved ? groupLines(groups) : groupLines({"Old"}));
    }

    // Cancel unloads the editor and leaves the column file as it was before the pick.
    void cancelWritesNothing()
    {
        EditorFixture f;
        writeLayout(f, Valid, ByAccount);
        QVERIFY(EditorFixture::pickColumn(10, "Notes 1"));
        click("btnCancel");
        QVERIFY(!EditorFixture::editorLoaded());
        QCOMPARE(readLines(f.path("qfm.cfg")), columnLines(Valid));
    }

    // Neither file is replaced unless both are.
    void saveIsOneUnit_data()
    {
        QTest::addColumn<QString>("blocked");
        QTest::addColumn<QString>("title");
        QTest::addRow("column file cannot be replaced") << "qfm.cfg"
                                                        << "Quillar Structure File 1 Error";
        QTest::addRow("grouping file cannot be replaced") << "qfm2.cfg"
                                                          << "Quillar Structure File 2 Error";
    }
    // One file is blocked and the save must fail without touching the other file, which keeps its
    // old contents.
    void saveIsOneUnit()
    {
        QFETCH(QString, blocked);
        QFETCH(QString, title);
        EditorFixture f;
        writeLayout(f, Valid, ByAccount);
        EditorFixture::shownEditor();
        QVERIFY(EditorFixture::pickColumn(10, "Notes 1"));
        // A folder where the file should be: renaming a file over it fails.
        QFile::remove(f.path(blocked));
        QVERIFY(QDir().mkdir(f.path(blocked)));
        // A file is put inside, so the blocking folder is not empty.
        QVERIFY(writeFileInto(f.path(blocked)));

        click("btnSave");
        QCOMPARE(f.shown().size(), 2);
        // The first message carries a caption naming the failing file, with just the number as its
        // text; the second names a path or file access error.
        QCOMPARE(f.shown()[0], line(title, "75"));
        QVERIFY(f.shown()[1].startsWith("Quillar|Path/File access error"));
        QVERIFY(EditorFixture::editorLoaded());
        const QString other = blocked == "qfm.cfg" ? "qfm2.cfg" : "qfm.cfg";
        // The file that was not blocked still holds the layout from before the save.
        QCOMPARE(readLines(f.path(other)), other == "qfm.cfg" ? columnLines(Valid) : groupLines(ByAccount));
        QVERIFY(QFileInfo(f.path(blocked)).isDir());
        // The blocked name is still a folder and no temporary file is left.
        QCOMPARE(filesIn(f.folder()), (QStringList{"qfm.cfg", "qfm2.cfg"}));
    }

    // A write that fails only at its last flush (here a file-size limit, as a full
    // disk would) leaves the old layout whole and says why.
    void saveUnderAFileSizeLimitKeepsTheOldLayout()
    {
        EditorFixture f;
        writeLayout(f, Valid, ByAccount);
        const QStringList before = readLines(f.path("qfm.cfg"));
        EditorFixture::shownEditor();
        QVERIFY(EditorFixture::pickColumn(10, "Notes 1"));

        // The current limit is saved so it can be restored right after the click.
        struct rlimit old
        {
        };
        QCOMPARE(::getrlimit(RLIMIT_FSIZE, &old), 0);
        // SIGXFSZ is ignored, so a write past the limit fails with EFBIG instead of ending the
        // process; the old handler is put back afterwards.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = old;
        small.rlim_cur = 150; // the new column file is some 230 bytes
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
        click("btnSave");
        ::setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);

        QCOMPARE(f.shown().size(), 2);
        QCOMPARE(f.shown()[0], line("Quillar Structure File 1 Error", "75"));
        // The second message carries the system's text for EFBIG, so the user is told why the
        // write failed.
        QVERIFY2(f.shown()[1].contains(QString::fromLocal8Bit(std::strerror(EFBIG))),
                 qPrintable(f.shown()[1]));
        QVERIFY(EditorFixture::editorLoaded());
        QCOMPARE(readLines(f.path("qfm.cfg")), before);
        QCOMPARE(filesIn(f.folder()), (QStringList{"qfm.cfg", "qfm2.cfg"}));
    }

    // Calls the pair writer directly: the prefix " ACME " is trimmed, so the files are ACMEqfm.cfg
    // and ACMEqfm2.cfg.
    void unitWriteOfANewPair()
    {
        QTemporaryDir dir;
        // One title per box, 54 in all; only the first is filled.
        std::array<QString, 54> columns;
        columns[0] = "Account Reference";
        setup::writeLayoutPair(dir.path(), columns, {"Account Reference", "", "", ""}, " ACME ");
        QCOMPARE(filesIn(dir.path()), (QStringList{"ACMEqfm.cfg", "ACMEqfm2.cfg"}));
        QCOMPARE(readLines(dir.path() + "/ACMEqfm.cfg"), columnLines({"Account Reference"}));

        // With no column file before, a failed grouping file leaves none after.
        QVERIFY(QDir().mkdir(dir.path() + "/qfm2.cfg"));
        QVERIFY(writeFileInto(dir.path() + "/qfm2.cfg"));
        try {
            setup::writeLayoutPair(dir.path(), columns, {"Account Reference", "", "", ""});
            QFAIL("the write did not fail");
        } catch (const setup::LayoutWriteError& e) {
            // The error names which file failed (2 for the grouping file, as the blocked file here
            // is qfm2.cfg) and its number.
            QCOMPARE(e.file(), 2);
            QCOMPARE(e.number(), 75);
        }
        // No qfm.cfg was left behind; only the blocking folder stands beside the ACME pair.
        QCOMPARE(filesIn(dir.path()), (QStringList{"ACMEqfm.cfg", "ACMEqfm2.cfg", "qfm2.cfg"}));
    }

    // Store asks for a name in an input box, trims it, writes the prefixed pair, and leaves the
    // editor open.
    void storeAndRestore()
    {
        EditorFixture f;
        const QStringList stored = with(Valid, {"", "Order Number"});
        writeLayout(f, stored, {"Account Reference", "Order Number"});
        EditorFixture::shownEditor();
        f.boxes().queueInput(QStringLiteral(" ACME "));
        click("CmdStore");
        QCOMPARE(f.boxes().inputsShown().size(), size_t(1));
        QCOMPARE(f.boxes().inputsShown()[0].text, QStringLiteral("Enter Name for this structure "));
        QCOMPARE(f.boxes().inputsShown()[0].title, QStringLiteral("Quillar -Save File Structure Template"));
        QCOMPARE(f.shown(), QStringList{});
        QVERIFY(EditorFixture::editorLoaded());
        QCOMPARE(readLines(f.path("ACMEqfm.cfg")), columnLines(stored));
        QCOMPARE(readLines(f.path("ACMEqfm2.cfg")), groupLines({"Account Reference", "Order Number"}));

        // Changed boxes come back from the template; the lists follow.
        EditorFixture::doubleClick(field(8));
        EditorFixture::doubleClick(index(2));
        QVERIFY(EditorFixture::pickColumn(12, "Notes 2"));
        f.dialogs().queueFile(f.path("ACMEqfm.cfg"));
        click("CmdRestorefromFile");
        // The restore puts back the template's boxes; Notes 2 returns to the list exactly once,
        // and Order Number leaves both lists again.
        QCOMPARE(boxes(), columnLines(stored));
        QCOMPARE(groupBoxes(), groupLines({"Account Reference", "Order Number"}));
        QVERIFY(!EditorFixture::entries("LstVorlenFields").contains("Order Number"));
        QVERIFY(EditorFixture::entries("LstVorlenFields").contains("Notes 2"));
        QCOMPARE(EditorFixture::entries("LstVorlenFields").count("Notes 2"), 1);
        QVERIFY(!EditorFixture::entries("LstVorlenFields2").contains("Order Number"));
        QCOMPARE(f.shown(), QStringList{});

        // Exactly one open-file request was made, with this title, a filter for *qfm.cfg, the
        // fixture folder to start in, and no preset file name.
        QCOMPARE(f.dialogs().requests().size(), size_t(1));
        const forms::FileOpenRequest& request = f.dialogs().requests()[0];
        QCOMPARE(request.title, QStringLiteral("Select Structure template file"));
        QCOMPARE(request.filter, QStringLiteral("Import File(*qfm.cfg)|*qfm.cfg"));
        QCOMPARE(request.initialFolder, f.folder());
        QCOMPARE(request.fileName, QString());
        // Nothing of the layout in use changed.
        QCOMPARE(readLines(f.path("qfm.cfg")), columnLines(stored));
    }

    void storeOverAnExistingTemplateAsks_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("overwritten");
        QTest::addRow("yes") << int(forms::AnswerYes) << true;
        QTest::addRow("no") << int(forms::AnswerNo) << false;
    }
    // An ACME pair already exists, so Store asks before it overwrites; Yes replaces both files, No
    // leaves both as they were.
    void storeOverAnExistingTemplateAsks()
    {
        QFETCH(int, answer);
        QFETCH(bool, overwritten);
        EditorFixture f;
        writeLayout(f, Valid, ByAccount);
        writeLayout(f, {"Before"}, {"Before"}, "ACME");
        EditorFixture::shownEditor();
        // The name is queued first and the overwrite answer second, the order in which Store asks
        // for them.
        f.boxes().queueInput(QStringLiteral("ACME"));
        f.boxes().queueAnswer(forms::Answer(answer));
        click("CmdStore");
        QCOMPARE(f.shown(),
                 QStringList{line(Title, "A structure with that prefix already exists, Overwrite?")});
        QCOMPARE(readLines(f.path("ACMEqfm.cfg")),
                 overwritten ? columnLines(Valid) : columnLines({"Before"}));
        QCOMPARE(readLines(f.path("ACMEqfm2.cfg")),
                 overwritten ? groupLines(ByAccount) : groupLines({"Before"}));
    }

    void storeFailureIsReported_data()
    {
        QTest::addColumn<QString>("blocked");
        QTest::addColumn<QString>("title");
        QTest::addRow("column template cannot be replaced") << "ACMEqfm.cfg"
                                                            << "Quillar - File Structure 1";
        QTest::addRow("grouping template cannot be replaced") << "ACMEqfm2.cfg"
                                                              << "Quillar - File Structure 2";
    }
    // No answer is queued for the overwrite question; the write is still tried and fails under a
    // caption naming the file, and the editor stays loaded.
    void storeFailureIsReported()
    {
        QFETCH(QString, blocked);
        QFETCH(QString, title);
        EditorFixture f;
        writeLayout(f, Valid, ByAccount);
        writeLayout(f, {"Before"}, {"Before"}, "ACME");
        QFile::remove(f.path(blocked));
        QVERIFY(QDir().mkdir(f.path(blocked)));
        QVERIFY(writeFileInto(f.path(blocked)));
        EditorFixture::shownEditor();
        f.boxes().queueInput(QStringLiteral("ACME"));
        click("CmdStore");
        QCOMPARE(f.shown(),
                 (QStringList{line(Title, "A structure with that prefix already exists, Overwrite?"),
                              line(title, "An error has occurred, error number 75")}));
        // The other template keeps its "Before" contents.
        const QString other = blocked == "ACMEqfm.cfg" ? "ACMEqfm2.cfg" : "ACMEqfm.cfg";
        QCOMPARE(readLines(f.path(other)),
                 other == "ACMEqfm.cfg" ? columnLines({"Before"}) : groupLines({"Before"}));
        QVERIFY(EditorFixture::editorLoaded());
        // Only the two pairs remain; no temporary file is left.
        QCOMPARE(filesIn(f.folder()), (QStringList{"ACMEqfm.cfg", "ACMEqfm2.cfg", "qfm.cfg", "qfm2.cfg"}));
    }

    // Each of these names is refused with the same message, before any file is written.
    void storeRefusesUnsafeNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addRow("blanks only would overwrite the layout in use") << "   ";
        QTest::addRow("parent folder") << "../evil";
        QTest::addRow("slash") << "sub/evil";
        QTest::addRow("backslash") << "sub\\evil";
        QTest::addRow("line break") << "two\nlines";
    }
    // The fixture folder sits inside outer and holds a sub folder, so a name leading up to outer
    // or down into sub would leave files there; the checks below cover both.
    void storeRefusesUnsafeNames()
    {
        QFETCH(QString, name);
        QTemporaryDir outer;
        const QString folder = outer.path() + "/config";
        QVERIFY(QDir().mkpath(folder + "/sub"));
        EditorFixture f(folder);
        writeLayout(f, Valid, ByAccount);
        EditorFixture::shownEditor();
        f.boxes().queueInput(name);
        click("CmdStore");
        QCOMPARE(
            f.shown(),
            QStringList{line(
                Title, "A structure name cannot be blank or contain \\ or / - please enter another name")});
        // Nothing new in the fixture folder, in sub, or beside it in outer.
        QCOMPARE(filesIn(folder), (QStringList{"qfm.cfg", "qfm2.cfg", "sub"}));
        QCOMPARE(filesIn(folder + "/sub"), QStringList{});
        QCOMPARE(filesIn(outer.path()), QStringList{"config"});
        QCOMPARE(readLines(f.path("qfm.cfg")), columnLines(Valid));
    }

    // Dots alone, even "..", are taken as part of the file name.
    void storeTakesNamesWithDots_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addRow("two dots inside") << "v1..2";
        QTest::addRow("two dots alone") << "..";
    }
    // Dots keep the files in the template folder: the name is stored as given.
    void storeTakesNamesWithDots()
    {
        QFETCH(QString, name);
        EditorFixture f;
        writeLayout(f, Valid, ByAccount);
        EditorFixture::shownEditor();
        f.boxes().queueInput(name);
        click("CmdStore");
        QCOMPARE(f.shown(), QStringList{});
        // Sorted to match filesIn's order by name, where the "..qfm.cfg" and "v1..2qfm.cfg"
        // entries take their places among the rest.
        QStringList expected{name + "qfm.cfg", name + "qfm2.cfg", "qfm.cfg", "qfm2.cfg"};
        expected.sort();
        QCOMPARE(filesIn(f.folder()), expected);
        QCOMPARE(readLines(f.path(name + "qfm.cfg")), columnLines(Valid));
    }

    // A nullopt input stands for an input box that was cancelled: no message appears and no file
    // is written.
    void storeCancelledDoesNothing()
    {
        EditorFixture f;
        writeLayout(f, Valid, ByAccount);
        f.boxes().queueInput(std::nullopt);
        EditorFixture::shownEditor();
        click("CmdStore");
        QCOMPARE(f.shown(), QStringList{});
        QCOMPARE(filesIn(f.folder()), (QStringList{"qfm.cfg", "qfm2.cfg"}));
    }

    // The template's file name is matched without regard to case; its folder is
    // used as chosen.
    void restoreFindsTemplatesInAnyCase_data()
    {
        QTest::addColumn<QString>("columnFile");
        QTest::addColumn<QString>("groupFile");
        QTest::addRow("capitals in the folder and name") << "ACMEqfm.cfg"
                                                         << "ACMEqfm2.cfg";
        QTest::addRow("file names in capitals") << "ACMEQFM.CFG"
                                                << "ACMEQFM2.CFG";
    }
    // The templates live in a Templates sub folder; the dialog returns the column file, and the
    // grouping partner is found even when its name is in capitals.
    void restoreFindsTemplatesInAnyCase()
    {
        QFETCH(QString, columnFile);
        QFETCH(QString, groupFile);
        EditorFixture f;
        const QString templates = f.path("Templates");
        QVERIFY(QDir().mkdir(templates));
        writeLines(templates + "/" + columnFile, columnLines(Valid));
        writeLines(templates + "/" + groupFile, groupLines(ByAccount));
        EditorFixture::shownEditor();
        f.dialogs().queueFile(templates + "/" + columnFile);
        click("CmdRestorefromFile");
        QCOMPARE(f.shown(), QStringList{});
        QCOMPARE(boxes(), columnLines(Valid));
        QCOMPARE(groupBoxes(), groupLines(ByAccount));
    }

    // Every failed or cancelled restore leaves the boxes and the column list as they were.
    void restoreAllOrNothing_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QStringList>("messages");
        // LONEqfm.cfg exists with no grouping partner, so the restore refuses it.
        QTest::addRow("grouping partner missing")
            << "LONEqfm.cfg"
            << QStringList{
                   line(Title, "ERROR 53: File does not exist please select another file to restore")};
        QTest::addRow("template missing")
            << "GONEqfm.cfg"
            << QStringList{
                   line(Title, "ERROR 53: File does not exist please select another file to restore")};
        QTest::addRow("not a template")
            << "notes.txt"
            << QStringList{line(Title,
                                "That file is not a structure template (its name must end in qfm.cfg) - "
                                "please select another file to restore")};
        QTest::addRow("a grouping file chosen")
            << "ACMEqfm2.cfg"
            << QStringList{line(Title,
                                "That file is not a structure template (its name must end in qfm.cfg) - "
                                "please select another file to restore")};
        // An empty name makes the dialog report a cancel, and no message is shown.
        QTest::addRow("dialog cancelled") << QString() << QStringList{};
    }
    void restoreAllOrNothing()
    {
        QFETCH(QString, chosen);
        QFETCH(QStringList, messages);
        EditorFixture f;
        writeLayout(f, Valid, ByAccount);
        // A column template with no partner, for the "grouping partner missing" row.
        writeLines(f.path("LONEqfm.cfg"), columnLines({"Order Number"}));
        writeLayout(f, {"Notes 1"}, {"Notes 1"}, "ACME");
        writeLines(f.path("notes.txt"), {"Notes 1"});
        EditorFixture::shownEditor();
        // The column list before the restore, compared with the list afterwards.
        const QStringList offered = EditorFixture::entries("LstVorlenFields");
        // An empty row value queues a cancelled dialog; any other value queues that file from the
        // fixture folder.
        f.dialogs().queueFile(chosen.isEmpty() ? std::nullopt : std::optional<QString>(f.path(chosen)));
        click("CmdRestorefromFile");
        QCOMPARE(f.shown(), messages);
        QCOMPARE(boxes(), columnLines(Valid));
        QCOMPARE(groupBoxes(), groupLines(ByAccount));
        QCOMPARE(EditorFixture::entries("LstVorlenFields"), offered);
    }

    // A restore shows the template and nothing else: a hand-made grouping file of
    // fewer than four lines leaves the other grouping boxes empty.
    void restoreReplacesEveryGroupingBox()
    {
        // The layout in use groups by two titles; the template's grouping file holds only one
        // line.
        EditorFixture f;
        writeLayout(f, with(Valid, {"Order Number"}), {"Account Reference", "Order Number"});
        writeLines(f.path("ACMEqfm.cfg"), columnLines(Valid));
        writeLines(f.path("ACMEqfm2.cfg"), {"Account Reference"});
        EditorFixture::shownEditor();
        f.dialogs().queueFile(f.path("ACMEqfm.cfg"));
        click("CmdRestorefromFile");
        QCOMPARE(f.shown(), QStringList{});
        // groupLines pads the single title to four lines, so boxes 2 to 4 must be empty.
        QCOMPARE(groupBoxes(), groupLines({"Account Reference"}));
        // Order Number, no longer in any grouping box, is offered again for grouping.
        QVERIFY(EditorFixture::entries("LstVorlenFields2").contains("Order Number"));
    }

    // A plain "qfm.cfg" chosen reloads the layout in use, with the lists as the
    // options now stand.
    void restoreOfTheLayoutInUse()
    {
        // Notes 3 is picked into box 20, then the options change to sales orders before the layout
        // in use is restored.
        EditorFixture f;
        writeLayout(f, Valid, ByAccount);
        EditorFixture::shownEditor();
        QVERIFY(EditorFixture::pickColumn(20, "Notes 3"));
        f.options().importToSop = 1;
        f.dialogs().queueFile(f.path("qfm.cfg"));
        click("CmdRestorefromFile");
        QCOMPARE(boxes(), columnLines(Valid));
        // The list is rebuilt for sales orders, so Despatch Due Date is offered, and Notes 3, gone
        // from box 20, is back.
        QVERIFY(EditorFixture::entries("LstVorlenFields").contains("Despatch Due Date"));
        QVERIFY(EditorFixture::entries("LstVorlenFields").contains("Notes 3"));
    }

private:
    // Writes one byte to a file named keep in the folder; returns true only if both the open and
    // the write succeed.
    static bool writeFileInto(const QString& folder)
    {
        QFile file(folder + "/keep");
        return file.open(QIODevice::WriteOnly) && file.write("x") == 1;
    }
};

// Runs every private slot as a test, each _data slot feeding its namesake row by row.
QTEST_MAIN(TestLayoutEditor)

#include "tst_layouteditor.moc"
