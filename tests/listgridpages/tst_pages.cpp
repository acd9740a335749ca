// The property pages of the list and grid controls, driven through their items on
// the property frame, each change read back from the control and from its saved
// and reloaded design.
#include "FakeObjects.h"

#include "tests/listgrid/ControlFixture.h"

#include "controls/listgrid/ColumnsBlock.h"
#include "controls/listgrid/GridCtrl.h"
#include "controls/listgrid/ListCtrl.h"
#include "controls/listgrid/Registration.h"
#include "controls/listgrid/pages/ColumnsPage.h"
#include "controls/listgrid/pages/GeneralPages.h"
#include "controls/listgrid/pages/PageItems.h"

#include "platform/basic/Conversions.h"
#include "platform/controlframework/ControlSite.h"
#include "platform/controlframework/PropertyPage.h"
#include "platform/controlframework/StockPages.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFontComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

using basic::Variant;

namespace controlframework {
// How a failed comparison of fonts reads.
char* toString(const FontInfo& f)
{
    // Prints the name, the size and the four style flags, each as 0 or 1, so a failed QCOMPARE on
    // FontInfo reads clearly. QTest::toString returns a new string that the test framework frees.
    return QTest::toString(QStringLiteral("%1 %2 b%3 i%4 u%5 s%6")
                               .arg(f.name)
                               .arg(f.size)
                               .arg(f.bold)
                               .arg(f.italic)
                               .arg(f.underline)
                               .arg(f.strikethrough));
}
} // namespace controlframework
using controlframework::PropertyFrame;
using listgrid::CColumnsPropPage;
using listgrid::CGridCtrl;
using listgrid::CListCtrl;

namespace {

// Takes the second ImageList class id, whereas the host program uses the first. The General page
// still offers imgIcons, so either id counts as an ImageList.
const QString ImageListClass = QLatin1String(listgrid::ImageListClassIds[1]);

// An object standing for an ImageList control on the form.
std::shared_ptr<PropertyObject> imageList()
{
    // An empty PropertyObject; the pages list it by its name on the form, not by anything it
    // holds.
    return std::make_shared<PropertyObject>();
}

// A data control whose field layout has a group and a field that is never offered.
class GroupedData : public PropertyObject, public vldata::DataControlInterface
{
public:
    // Builds three levels. The top holds ACCOUNT_REF, PICTURE, the ADDRESS group, BALANCE and
    // OPENED; ADDRESS holds LINE1, a nested GEO group and LINE2; GEO holds LAT. fieldList expects
    // only ACCOUNT_REF, ADDRESS.LINE1, ADDRESS.LINE2, BALANCE and OPENED, so PICTURE and the group
    // inside a group are not offered.
    GroupedData()
    {
        layout = std::make_shared<vldata::FieldLayout>();
        auto address = std::make_shared<vldata::FieldLayout>();
        auto geo = std::make_shared<vldata::FieldLayout>();
        geo->m_fields = {field("LAT", 8, 8, 4)};
        address->m_fields = {field("LINE1", 40, 12, 0), field("GEO", 0, -2, 0, geo),
                             field("LINE2", 40, 12, 0)};
        layout->m_fields = {field("ACCOUNT_REF", 8, 12, 0), field("PICTURE", 0, -3, 0),
                            field("ADDRESS", 0, -2, 0, address), field("BALANCE", 8, 8, 2),
                            field("OPENED", 16, 11, 0)};
    }
    // Reports end of data and a record count of 0, and every navigation call returns 0. The data
    // control looks empty but answers, and only the layout carries content.
    int32_t IsEOF(uint8_t& eof) const override
    {
        eof = 1;
        return 0;
    }
    int32_t GetFieldLayout(std::shared_ptr<vldata::FieldLayout>& out) override
    {
        out = layout;
        return 0;
    }
    int32_t GetRecordCount(int32_t& count) const override
    {
        count = 0;
        return 0;
    }
    int32_t MoveToRecord(int32_t) override { return 0; }
    int32_t MoveToFirstRecord() override { return 0; }
    int32_t MoveToNextRecord() override { return 0; }
    // Every search sets r to -1 and still returns 0.
    int32_t FindRecord(const Variant&, const Variant&, const Variant&, const Variant&,
                       int32_t& r) const override
    {
        r = -1;
        return 0;
    }
    int32_t ReadRecord(int32_t& status) override
    {
        status = 0;
        return 0;
    }

    // GetFieldLayout hands out this same shared pointer, so a change to it is seen by the next
    // caller.
    std::shared_ptr<vldata::FieldLayout> layout;

private:
    // Arguments are the name, size, SQL type, decimal places and an optional nested layout. The
    // groups here get size 0, type -2 and a nested layout.
    static vldata::Field field(const char* name, int32_t size, int16_t sqlType, int16_t decimals,
                               std::shared_ptr<vldata::FieldLayout> nested = {})
    {
        vldata::Field f;
        f.name = QLatin1String(name);
        f.size = size;
        f.sqlType = sqlType;
        f.decimalPlaces = decimals;
        f.nested = std::move(nested);
        return f;
    }
};

// A site whose form holds one data control, a member of a control array (index 2).
struct ArraySite : controlframework::ControlSite, listgrid::ClientSite
{
    // Hosts the control under the name ctl. containerObjects answers for the form, so no
    // ContainerForm is involved.
    explicit ArraySite(automation::ObjectRef control)
        : ControlSite(std::move(control), QStringLiteral("ctl"), nullptr)
    {
    }
    // Each call builds new objects: an extended object named datArr with Index 2, an empty object
    // and the data-control class id. The DataSource list then shows it as datArr(2).
    std::vector<listgrid::ContainerObject> containerObjects() const override
    {
        auto extended = std::make_shared<PropertyObject>();
        extended->set(QStringLiteral("Name"), QStringLiteral("datArr"))
            .set(QStringLiteral("Index"), int16_t(2));
        return {{extended, std::make_shared<PropertyObject>(), QLatin1String(listgrid::DataControlClassId)}};
    }
    void setFocusToWindow(const Variant&) override {}
};

// A control of either class on a form with an ImageList and a data control, and
// its property frame.
template <class C> struct PagesOnForm : ControlOnForm<C>
{
    // The ImageList and the data control are added before placeOnForm, so both are already on the
    // form when the control is placed.
    PagesOnForm() : ControlOnForm<C>(QStringLiteral("ctl"), false)
    {
        this->form.addObject(QStringLiteral("imgIcons"), imageList(), ImageListClass);
        this->form.addObject(QStringLiteral("datCustomers"), data,
                             QLatin1String(listgrid::DataControlClassId));
        this->placeOnForm(QStringLiteral("ctl"));
    }
    PropertyFrame& open()
    {
        // Builds a new frame on each call; replacing the unique_ptr destroys any earlier one. open
        // must come before page, item or apply, which all dereference frame.
        frame = PropertyFrame::forControl(QStringLiteral("ctl Properties"), this->control);
        frame->show();
        return *frame;
    }
    controlframework::PropertyPage& page(int index) { return frame->page(index); }
    template <class W> W* item(int page, const char* name)
    {
        // Searches one page by object name. A missing item stops the whole test run through
        // qFatal, rather than failing just one test.
        W* w = frame->page(page).template findChild<W*>(QLatin1String(name));
        if (!w)
            qFatal("no item %s", name);
        return w;
    }
    // Clicks the real Apply button, so nothing is written while the button is disabled.
    void apply() { QTest::mouseClick(frame->applyButton(), Qt::LeftButton); }
    // The control's property read back from its saved design, loaded on a new form.
    automation::ObjectRef reloadedControl()
    {
        // Saves the live form's design and loads it onto a new form, creating each control as a
        // new C. The new form is held in reloadedForm until the next reload replaces it.
        reloadedForm = std::make_unique<listgrid::ContainerForm>();
        reloadedForm->loadDesign(this->form.saveDesign(),
                                 [](const QString&) { return std::make_shared<C>(); });
        return reloadedForm->site(QStringLiteral("ctl"))->object();
    }
    // When column is set, the property is read from the reloaded control's first column, with Item
    // given a 16-bit index of 1.
    Variant reloaded(const char* property, bool column = false)
    {
        automation::ObjectRef object = reloadedControl();
        if (column)
            object = object->get(QStringLiteral("Columns"))
                         .objectValue()
                         ->get(QStringLiteral("Item"), {Variant(int16_t(1))})
                         .objectValue();
        return object->get(QLatin1String(property));
    }
    // Reads the live control's first column through automation, the same path that reloaded uses
    // for the copy.
    automation::ObjectRef firstColumn() const
    {
        return this->object()
            ->get(QStringLiteral("Columns"))
            .objectValue()
            ->get(QStringLiteral("Item"), {Variant(int16_t(1))})
            .objectValue();
    }

    std::shared_ptr<GroupedData> data = std::make_shared<GroupedData>();
    std::unique_ptr<PropertyFrame> frame;
    std::unique_ptr<listgrid::ContainerForm> reloadedForm;
};

// The stock pages' place in the frame of both controls.
constexpr int FontPage = 2;
// Font and Color come after the two library pages, General at 0 and Columns at 1.
constexpr int ColourPage = 3;
// Listed in the order of the control's alternate colour slots; colourPageApplies passes a
// property's index here to alternateColour.
const QStringList colourProperties{"AlternateBackColor", "AlternateForeColor",
                                   "AlternateHighlightedBackColor", "AlternateHighlightedForeColor"};

// A list or a grid on its form, for the pages both controls share.
struct StockPages
{
    // Builds only one of the two forms; the other pointer stays null, and every accessor chooses
    // by whether grids is set.
    explicit StockPages(bool grid)
    {
        if (grid)
            grids = std::make_unique<PagesOnForm<CGridCtrl>>();
        else
            lists = std::make_unique<PagesOnForm<CListCtrl>>();
    }
    automation::ObjectRef object() const { return grids ? grids->object() : lists->object(); }
    listgrid::ListGridControl* control() const
    {
        // The grid control is cast to the shared base explicitly, while the list control's pointer
        // converts implicitly.
        return grids ? static_cast<listgrid::ListGridControl*>(grids->control.get()) : lists->control.get();
    }
    listgrid::ContainerForm& form() const { return grids ? grids->form : lists->form; }
    PropertyFrame& open()
    {
        // Keeps a raw pointer to the frame owned by the chosen PagesOnForm. apply uses that
        // pointer, so open must come first.
        frame = grids ? &grids->open() : &lists->open();
        return *frame;
    }
    template <class W> W* item(int page, const char* name)
    {
        return grids ? grids->template item<W>(page, name) : lists->template item<W>(page, name);
    }
    void apply() { QTest::mouseClick(frame->applyButton(), Qt::LeftButton); }
    Variant reloaded(const char* property)
    {
        return grids ? grids->reloaded(property) : lists->reloaded(property);
    }

    std::unique_ptr<PagesOnForm<CListCtrl>> lists;
    std::unique_ptr<PagesOnForm<CGridCtrl>> grids;
    PropertyFrame* frame = nullptr;
};

// The font a value holds; a value that is no font gives a face no font has.
controlframework::FontInfo fontIn(const Variant& value)
{
    return controlframework::fontOf(value).value_or(controlframework::FontInfo{QStringLiteral("(no font)")});
}

// A control of another library: one font and one colour property of its own.
struct ReportingObject : PropertyObject, controlframework::PropertyPageProvider
{
    // TitleFont starts as a font made from a default FontInfo and TitleColor as 0. set records no
    // put, so putNames later shows only what the pages wrote.
    ReportingObject()
    {
        set(QStringLiteral("TitleFont"), controlframework::makeFont({}));
        set(QStringLiteral("TitleColor"), int32_t(0));
    }
    // Lists no pages of its own; the stock pages take their property lists from fontProperties and
    // colourProperties.
    QStringList propertyPageIds() const override { return {}; }
    QStringList fontProperties() const override { return {QStringLiteral("TitleFont")}; }
    QStringList colourProperties() const override { return {QStringLiteral("TitleColor")}; }
};

// Changes an item as a user would: a check box is clicked, a list gets the entry
// of that text or index, a spin the number, an edit field the text.
void change(QWidget* w, const QVariant& value)
{
    // A check box is clicked only when its state differs, at a point near its left edge, so the
    // click toggles it with the usual signals. Asking for the state it already has does nothing.
    if (auto* box = qobject_cast<QCheckBox*>(w)) {
        if (box->isChecked() != value.toBool())
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
        // A string is looked up by item text, and anything else is used as an index. "Center"
        // finds its entry, while QVariant(3) selects index 3 directly; text that is not found
        // fails with the text as the message.
        const int at =
            value.typeId() == QMetaType::QString ? combo->findText(value.toString()) : value.toInt();
        QVERIFY2(at >= 0, qPrintable(value.toString()));
        combo->setCurrentIndex(at);
        // setCurrentIndex does not emit activated, which Qt sends only for a user's choice, so it
        // is emitted here to look like one.
        Q_EMIT combo->activated(at);
    } else if (auto* spin = qobject_cast<QSpinBox*>(w)) {
        // setValue emits valueChanged whenever the value actually changes, so no extra signal is
        // sent.
        spin->setValue(value.toInt());
    } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        edit->setText(value.toString());
        // setText does not emit textEdited, which Qt sends only for typing, so it is emitted by
        // hand.
        Q_EMIT edit->textEdited(value.toString());
    } else {
        // QFAIL and QVERIFY2 return from this helper only. The test is marked failed, but the
        // caller carries on.
        QFAIL("unknown item");
    }
}

QVariant toQt(const Variant& v)
{
    // Booleans and strings keep their type. Every other variant, such as a 16-bit Style of 3,
    // becomes a 32-bit integer through CLng, so it compares equal to a QVariant holding an int.
    switch (v.type()) {
    case basic::VarType::Boolean:
        return v.boolValue();
    case basic::VarType::String:
        return v.stringValue();
    default:
        return basic::CLng(v);
    }
}

// The item texts in order, so a whole list can be compared at once.
QStringList entries(const QComboBox* combo)
{
    QStringList out;
    for (int i = 0; i < combo->count(); ++i)
        out << combo->itemText(i);
    return out;
}

} // namespace

// Each test builds its own form and frame, so nothing carries over between tests except the static
// colour chooser that the colour tests install.
class PagesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Registers the library's page classes once, before any frame is created.
    void initTestCase() { listgrid::registerPropertyPages(); }

    // ---- the general pages ----

    void listPageShowsTheControl()
    {
        PagesOnForm<CListCtrl> f;
        auto o = f.object();
        // Every property is set through automation before the frame opens, so the page has to read
        // each one back from the control.
        o->put(QStringLiteral("Style"), Variant(int16_t(1)));
        o->put(QStringLiteral("SelectStyle"), Variant(int16_t(2)));
        o->put(QStringLiteral("Sort"), Variant(true));
        o->put(QStringLiteral("GuideVisible"), Variant(false));
        o->put(QStringLiteral("ImageList"), Variant(QStringLiteral("imgIcons")));
        o->put(QStringLiteral("DataSource"), Variant(QStringLiteral("Paged Data")));
        o->put(QStringLiteral("AlternateItems"), Variant(int16_t(3)));
        PropertyFrame& frame = f.open();

        // The library's pages in the control's order, then the framework's stock pages.
        QCOMPARE(frame.pageCount(), 4);
        QCOMPARE(frame.tabs()->tabText(0), QStringLiteral("General"));
        QCOMPARE(frame.tabs()->tabText(1), QStringLiteral("Columns"));
        auto* style = f.item<QComboBox>(0, "Style");
        QCOMPARE(entries(style), (QStringList{"0 - List", "1 - Report", "2 - Icon", "3 - Small Icon"}));
        // Style 1 shows as index 1, "1 - Report", because the entries are in value order.
        QCOMPARE(style->currentIndex(), 1);
        auto* select = f.item<QComboBox>(0, "SelectStyle");
        QCOMPARE(entries(select), (QStringList{"0 - Single", "1 - Multi Select", "2 - Multi Select Order"}));
        QCOMPARE(select->currentIndex(), 2);
        // After "None", only the ImageList object is offered; the data control on the same form is
        // not.
        QCOMPARE(entries(f.item<QComboBox>(0, "ImageList")), (QStringList{"None", "imgIcons"}));
        QCOMPARE(f.item<QComboBox>(0, "ImageList")->currentText(), QStringLiteral("imgIcons"));
        QCOMPARE(f.item<QComboBox>(0, "SmallImageList")->currentText(), QStringLiteral("None"));
        // Besides None and the form's data control, the list holds a fixed "Paged Data" entry.
        QCOMPARE(entries(f.item<QComboBox>(0, "DataSource")),
                 (QStringList{"None", "Paged Data", "datCustomers"}));
        QCOMPARE(f.item<QComboBox>(0, "DataSource")->currentText(), QStringLiteral("Paged Data"));
        QVERIFY(f.item<QCheckBox>(0, "Sort")->isChecked());
        QVERIFY(!f.item<QCheckBox>(0, "GuideVisible")->isChecked());
        // IntegralHeight was never set, so the ticked box shows that it starts on.
        QVERIFY(f.item<QCheckBox>(0, "IntegralHeight")->isChecked());
        QCOMPARE(f.item<QSpinBox>(0, "AlternateItems")->value(), 3);
        // Loading values into the page does not count as a change.
        QVERIFY(!frame.applyButton()->isEnabled());
    }

    // Each row gives the item's object name, the value passed to change, the property read back,
    // and its expected value after toQt.
    void listPageApplies_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("property");
        QTest::addColumn<QVariant>("expected");
        // The combo index 3 is read back as the integer 3 once toQt widens it.
        QTest::newRow("Style") << "Style" << QVariant(3) << "Style" << QVariant(3);
        QTest::newRow("SelectStyle") << "SelectStyle" << QVariant(1) << "SelectStyle" << QVariant(1);
        QTest::newRow("ImageList") << "ImageList" << QVariant("imgIcons") << "ImageList"
                                   << QVariant("imgIcons");
        QTest::newRow("SmallImageList")
            << "SmallImageList" << QVariant("imgIcons") << "SmallImageList" << QVariant("imgIcons");
        QTest::newRow("Sort") << "Sort" << QVariant(true) << "Sort" << QVariant(true);
        QTest::newRow("GuideVisible")
            << "GuideVisible" << QVariant(false) << "GuideVisible" << QVariant(false);
        QTest::newRow("IntegralHeight")
            << "IntegralHeight" << QVariant(false) << "IntegralHeight" << QVariant(false);
        QTest::newRow("AllowRowSize") << "AllowRowSize" << QVariant(true) << "AllowRowSize" << QVariant(true);
        QTest::newRow("CaptionVisible")
            << "CaptionVisible" << QVariant(false) << "CaptionVisible" << QVariant(false);
        QTest::newRow("RefreshOnScroll")
            << "RefreshOnScroll" << QVariant(true) << "RefreshOnScroll" << QVariant(true);
        QTest::newRow("DataSource") << "DataSource" << QVariant("Paged Data") << "DataSource"
                                    << QVariant("Paged Data");
        QTest::newRow("AlternateItems") << "AlternateItems" << QVariant(7) << "AlternateItems" << QVariant(7);
    }
    // Apply is enabled by the change and disabled again after applying. The value is checked on
    // the live control and again after a save and reload, so the change must reach the stored
    // design too.
    void listPageApplies()
    {
        QFETCH(QString, item);
        QFETCH(QVariant, value);
        QFETCH(QString, property);
        QFETCH(QVariant, expected);
        PagesOnForm<CListCtrl> f;
        PropertyFrame& frame = f.open();
        // findChild searches the whole page, so an item is found by name on any tab.
        change(f.frame->page(0).findChild<QWidget*>(item), value);
        QVERIFY(frame.applyButton()->isEnabled());
        f.apply();
        QVERIFY(!frame.applyButton()->isEnabled());
        QCOMPARE(toQt(f.object()->get(property)), expected);
        QCOMPARE(toQt(f.reloaded(qPrintable(property))), expected);
    }

    // Here the item name is also the property name.
    void gridPageApplies_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("GridLinesVisible") << "GridLinesVisible" << QVariant(true) << QVariant(true);
        QTest::newRow("GuideVisible") << "GuideVisible" << QVariant(false) << QVariant(false);
        QTest::newRow("IntegralHeight") << "IntegralHeight" << QVariant(false) << QVariant(false);
        QTest::newRow("AllowRowSize") << "AllowRowSize" << QVariant(true) << QVariant(true);
        QTest::newRow("CaptionVisible") << "CaptionVisible" << QVariant(false) << QVariant(false);
        QTest::newRow("DataSource") << "DataSource" << QVariant("Paged Data") << QVariant("Paged Data");
        // 256 is the top of the spin's range, as alternateItemsSpinStopsAt256 checks.
        QTest::newRow("AlternateItems") << "AlternateItems" << QVariant(256) << QVariant(256);
        QTest::newRow("Sort") << "Sort" << QVariant(true) << QVariant(true);
        QTest::newRow("ValidateOnLostFocus") << "ValidateOnLostFocus" << QVariant(false) << QVariant(false);
        QTest::newRow("AllowBlankLastRow") << "AllowBlankLastRow" << QVariant(true) << QVariant(true);
    }
    void gridPageApplies()
    {
        QFETCH(QString, item);
        QFETCH(QVariant, value);
        QFETCH(QVariant, expected);
        PagesOnForm<CGridCtrl> f;
        f.open();
        // A new grid starts with ValidateOnLostFocus on and GridLinesVisible off, which is why
        // those rows ask for the other state.
        QVERIFY(f.item<QCheckBox>(0, "ValidateOnLostFocus")->isChecked());
        QVERIFY(!f.item<QCheckBox>(0, "GridLinesVisible")->isChecked());
        change(f.frame->page(0).findChild<QWidget*>(item), value);
        // OK applies the change and closes the frame, so both the visibility and the value are
        // checked afterwards.
        QTest::mouseClick(f.frame->okButton(), Qt::LeftButton);
        QVERIFY(!f.frame->isVisible());
        QCOMPARE(toQt(f.object()->get(item)), expected);
        QCOMPARE(toQt(f.reloaded(qPrintable(item))), expected);
    }

    // Applying writes only what the user changed on the page: a value the control
    // took after the page opened stays.
    void applyWritesOnlyChangedItems()
    {
        PagesOnForm<CListCtrl> f;
        f.open();
        // Sort is changed behind the open page, which still shows it off. Applying another item
        // must not write that stale value back.
        f.object()->put(QStringLiteral("Sort"), Variant(true));
        change(f.item<QCheckBox>(0, "CaptionVisible"), false);
        f.apply();
        QCOMPARE(f.object()->get(QStringLiteral("Sort")).boolValue(), true);
        QCOMPARE(f.object()->get(QStringLiteral("CaptionVisible")).boolValue(), false);
        // Cancel leaves a further change unapplied.
        change(f.item<QCheckBox>(0, "GuideVisible"), false);
        QTest::mouseClick(f.frame->cancelButton(), Qt::LeftButton);
        QCOMPARE(f.object()->get(QStringLiteral("GuideVisible")).boolValue(), true);
    }

    // The window style bits the page does not show (AlwaysShowIcon) survive its apply.
    void unshownWindowStyleBitsAreKept()
    {
        PagesOnForm<CListCtrl> f;
        f.object()->put(QStringLiteral("AlwaysShowIcon"), Variant(true));
        f.object()->put(QStringLiteral("SelectStyle"), Variant(int16_t(2)));
        f.open();
        change(f.item<QCheckBox>(0, "Sort"), true);
        change(f.item<QCheckBox>(0, "GuideVisible"), false);
        f.apply();
        // The expected value is 0x4000|0x1000|0x410|0x80 = 0x5490, so within the 0x54F0 mask only
        // the 0x60 bits must be clear.
        QCOMPARE(f.control->style() & 0x54F0u, 0x4000u | 0x1000u | 0x410u | 0x80u);
        // AlwaysShowIcon has no box on the page, yet it is still true after the apply.
        QCOMPARE(f.object()->get(QStringLiteral("AlwaysShowIcon")).boolValue(), true);
    }

    void alternateItemsSpinStopsAt256()
    {
        PagesOnForm<CGridCtrl> f;
        f.open();
        auto* spin = f.item<QSpinBox>(0, "AlternateItems");
        // The range runs from 0 to 256, and QSpinBox clamps a step past either end.
        spin->setValue(255);
        spin->stepUp();
        QCOMPARE(spin->value(), 256);
        spin->stepUp();
        QCOMPARE(spin->value(), 256);
        spin->setValue(0);
        spin->stepDown();
        QCOMPARE(spin->value(), 0);
    }

    // Without ImageList controls only "None" is offered; a data control that is a
    // member of a control array shows its index; without a selected control the
    // style lists stay empty and the name lists hold their fixed entries.
    void nameListsAndMissingObjects()
    {
        auto control = std::make_shared<CListCtrl>();
        // ArraySite supplies only one container object, a data control, so the ImageList list
        // holds nothing but None.
        ArraySite site(control);
        site.initNew();
        auto frame = PropertyFrame::forControl(QStringLiteral("p"), control);
        auto* images = frame->page(0).findChild<QComboBox*>(QStringLiteral("ImageList"));
        QCOMPARE(entries(images), QStringList{"None"});
        QCOMPARE(images->currentText(), QStringLiteral("None"));
        QCOMPARE(entries(frame->page(0).findChild<QComboBox*>(QStringLiteral("DataSource"))),
                 (QStringList{"None", "Paged Data", "datArr(2)"}));

        // A frame with no objects at all, so the page has nothing to read from.
        std::vector<std::unique_ptr<controlframework::PropertyPage>> pages;
        pages.push_back(std::make_unique<listgrid::CListPropPage>());
        PropertyFrame empty(QStringLiteral("p"), {}, std::move(pages));
        // The style entries come from the control, so with none selected the combo stays empty at
        // index -1. DataSource still lists None and Paged Data.
        QCOMPARE(empty.page(0).findChild<QComboBox*>(QStringLiteral("Style"))->count(), 0);
        QCOMPARE(entries(empty.page(0).findChild<QComboBox*>(QStringLiteral("DataSource"))),
                 (QStringList{"None", "Paged Data"}));
        QCOMPARE(empty.page(0).findChild<QComboBox*>(QStringLiteral("Style"))->currentIndex(), -1);
    }

    // The property browser's display strings and predefined values.
    void predefinedValues_data()
    {
        QTest::addColumn<bool>("grid");
        QTest::addColumn<int>("dispId");
        QTest::addColumn<QStringList>("strings");
        // Each row gives the class, the dispatch id the property browser asks with, and the
        // strings expected. Ids differ between the classes: DataSource is 18 on the list and 14 on
        // the grid.
        QTest::newRow("list Style") << false << 1
                                    << QStringList{"0 - List", "1 - Report", "2 - Icon", "3 - Small Icon"};
        QTest::newRow("list Appearance") << false << -520 << QStringList{"0 - Flat", "1 - 3D"};
        QTest::newRow("list BorderStyle") << false << -504 << QStringList{"0 - None", "1 - Fixed Single"};
        QTest::newRow("list SelectStyle")
            << false << 2 << QStringList{"0 - Single", "1 - Multi Select", "2 - Multi Select Order"};
        QTest::newRow("list ImageList") << false << 8 << QStringList{"None", "imgIcons"};
        QTest::newRow("list DataSource") << false << 18 << QStringList{"None", "Paged Data", "datCustomers"};
        QTest::newRow("grid Appearance") << true << -520 << QStringList{"0 - Flat", "1 - 3D"};
        QTest::newRow("grid DataSource") << true << 14 << QStringList{"None", "Paged Data", "datCustomers"};
    }
    // Both forms are built so the row can pick either class; only the chosen control is queried.
    void predefinedValues()
    {
        QFETCH(bool, grid);
        QFETCH(int, dispId);
        QFETCH(QStringList, strings);
        PagesOnForm<CListCtrl> list;
        PagesOnForm<CGridCtrl> gridForm;
        listgrid::ListGridControl& c = grid ? static_cast<listgrid::ListGridControl&>(*gridForm.control)
                                            : static_cast<listgrid::ListGridControl&>(*list.control);
        QStringList offered;
        std::vector<uint32_t> cookies;
        // predefinedStrings fills the display strings and a matching list of cookies; the last
        // cookie is turned into its value.
        QVERIFY(c.predefinedStrings(dispId, offered, cookies));
        QCOMPARE(offered, strings);
        Variant last;
        QVERIFY(c.predefinedValue(dispId, cookies.back(), last));
        if (strings.first() == QLatin1String("None")) {
            QCOMPARE(last.stringValue(), strings.last()); // a name's value is the name
        } else {
            QCOMPARE(last.type(), basic::VarType::Integer); // a 16-bit value
            // Values run from 0 to count - 1, so the last entry gives size - 1: 2 for the three
            // SelectStyle entries.
            QCOMPARE(last.intValue(), int(strings.size()) - 1);
        }
        QString shown;
        // The display string for the current value must be one of the offered strings.
        QVERIFY(c.displayString(dispId, shown));
        QVERIFY(strings.contains(shown));
    }
    void otherPropertiesAreLeftToTheDefault()
    {
        PagesOnForm<CGridCtrl> f;
        QStringList offered;
        std::vector<uint32_t> cookies;
        QString shown;
        // Returning false for an id without a list, such as the grid's 1 or 5, leaves it to the
        // browser's default handling.
        QVERIFY(!f.control->predefinedStrings(1, offered, cookies)); // the grid's AllowRowSize
        QVERIFY(!f.control->displayString(5, shown));
        PagesOnForm<CListCtrl> l;
        l.object()->put(QStringLiteral("Style"), Variant(int16_t(3)));
        // After Style is set to 3, the display string is the matching entry.
        QVERIFY(l.control->displayString(1, shown));
        QCOMPARE(shown, QStringLiteral("3 - Small Icon"));
    }

    // ---- the stock font and colour pages ----

    void stockPagesFollowTheLibrarysOwn_data()
    {
        QTest::addColumn<bool>("grid");
        QTest::newRow("list") << false;
        QTest::newRow("grid") << true;
    }
    void stockPagesFollowTheLibrarysOwn()
    {
        QFETCH(bool, grid);
        StockPages f(grid);
        PropertyFrame& frame = f.open();
        // Both classes get the same four pages. The Font page lists only Font, and the Color page
        // exactly the four alternate colours.
        QCOMPARE(frame.pageCount(), 4);
        QCOMPARE(frame.tabs()->tabText(2), QStringLiteral("Font"));
        QCOMPARE(frame.tabs()->tabText(3), QStringLiteral("Color"));
        QCOMPARE(entries(f.item<QComboBox>(FontPage, "Property")), QStringList{"Font"});
        QCOMPARE(entries(f.item<QComboBox>(ColourPage, "Property")),
                 (QStringList{"AlternateBackColor", "AlternateForeColor", "AlternateHighlightedBackColor",
                              "AlternateHighlightedForeColor"}));
    }

    // The page shows the control's font as it is: a face the machine lacks stays the
    // face, and showing it changes nothing.
    void fontPageShowsTheFont()
    {
        StockPages f(false);
        // Sets face "No Such Face", size 12, bold and underline on, and italic and strikethrough
        // off.
        controlframework::FontInfo set{QStringLiteral("No Such Face"), 12, true, false, true, false, 0};
        f.object()->put(QStringLiteral("Font"), controlframework::makeFont(set));
        PropertyFrame& frame = f.open();
        // The face is shown as stored, even though no installed font has that name.
        QCOMPARE(f.item<QFontComboBox>(FontPage, "Name")->currentText(), QStringLiteral("No Such Face"));
        QCOMPARE(f.item<QComboBox>(FontPage, "Size")->currentText(), QStringLiteral("12"));
        QVERIFY(f.item<QCheckBox>(FontPage, "Bold")->isChecked());
        QVERIFY(!f.item<QCheckBox>(FontPage, "Italic")->isChecked());
        QVERIFY(f.item<QCheckBox>(FontPage, "Underline")->isChecked());
        // The sample label is drawn in the shown font, so it is bold as well.
        QVERIFY(f.item<QLabel>(FontPage, "Sample")->font().bold());
        QVERIFY(!frame.applyButton()->isEnabled());

        // Only bold is changed: the face and size stay what they were.
        change(f.item<QCheckBox>(FontPage, "Bold"), false);
        f.apply();
        set.bold = false;
        // The whole FontInfo must match, so the face and size must have survived untouched.
        QCOMPARE(fontIn(f.object()->get(QStringLiteral("Font"))), set);
        QCOMPARE(fontIn(f.reloaded("Font")), set);
    }

    void fontPageApplies_data()
    {
        QTest::addColumn<bool>("grid");
        QTest::addColumn<QString>("face"); // empty: the font list's last entry
        QTest::addColumn<QString>("size");
        QTest::addColumn<QString>("box");
        QTest::addColumn<double>("expectedSize");
        // 8.25 is the size the control starts with; rows that give no usable size expect it to
        // stay.
        QTest::newRow("list bold") << false << QString() << QString() << "Bold" << 8.25;
        QTest::newRow("list face and size") << false << QString() << "14"
                                            << "" << 14.0;
        QTest::newRow("list typed face") << false << "Typed Face"
                                         << ""
                                         << "Italic" << 8.25;
        QTest::newRow("grid underline") << true << QString() << ""
                                        << "Underline" << 8.25;
        QTest::newRow("grid strikethrough, size 10.5") << true << QString() << "10.5"
                                                       << "Strikethrough" << 10.5;
        // A size that is no size keeps the last one.
        QTest::newRow("grid bad size") << true << QString() << "big"
                                       << "Bold" << 8.25;
        // Zero is refused just like text, so 8.25 stays.
        QTest::newRow("grid zero size") << true << QString() << "0"
                                        << "Italic" << 8.25;
    }
    // An empty face picks the font list's last entry, so the result is an installed face; a named
    // face is typed into the editable combo instead.
    void fontPageApplies()
    {
        QFETCH(bool, grid);
        QFETCH(QString, face);
        QFETCH(QString, size);
        QFETCH(QString, box);
        QFETCH(double, expectedSize);
        StockPages f(grid);
        PropertyFrame& frame = f.open();
        frame.tabs()->setCurrentIndex(FontPage);
        auto* name = f.item<QFontComboBox>(FontPage, "Name");
        if (face.isEmpty()) {
            QVERIFY(name->count() > 0);
            name->setCurrentIndex(name->count() - 1);
            face = name->itemText(name->count() - 1);
        } else {
            name->setEditText(face);
        }
        if (!size.isEmpty())
            f.item<QComboBox>(FontPage, "Size")->setEditText(size);
        if (!box.isEmpty())
            change(f.item<QCheckBox>(FontPage, qPrintable(box)), true);
        QVERIFY(frame.applyButton()->isEnabled());
        f.apply();
        QVERIFY(!frame.applyButton()->isEnabled());

        // The expected font is the chosen face and size with only the ticked box set; every other
        // flag is false because these rows start from a font with none of them set.
        controlframework::FontInfo expected;
        expected.name = face;
        expected.size = expectedSize;
        expected.bold = box == QLatin1String("Bold");
        expected.italic = box == QLatin1String("Italic");
        expected.underline = box == QLatin1String("Underline");
        expected.strikethrough = box == QLatin1String("Strikethrough");
        QCOMPARE(fontIn(f.object()->get(QStringLiteral("Font"))), expected);
        QCOMPARE(fontIn(f.reloaded("Font")), expected);
        // The control's window draws with it.
        const QFont drawn = f.control()->window()->view()->font();
        QCOMPARE(drawn.bold(), expected.bold);
        QCOMPARE(drawn.strikeOut(), expected.strikethrough);
        // Sizes are compared by pixel size, with the expected value converted through
        // FontInfo::toQFont.
        QCOMPARE(drawn.pixelSize(), expected.toQFont().pixelSize());
    }

    void colourPageShowsTheColour()
    {
        StockPages f(true);
        // 0x0000FF shows as red in the swatch, so the low byte is the red part.
        f.object()->put(QStringLiteral("AlternateBackColor"), Variant(int32_t(0x0000FF)));
        f.open();
        auto* system = f.item<QComboBox>(ColourPage, "SystemColor");
        QCOMPARE(system->currentIndex(), -1); // a plain colour is no system colour
        // The value label writes the colour as &H, eight hex digits and a closing &.
        QCOMPARE(f.item<QLabel>(ColourPage, "Value")->text(), QStringLiteral("&H000000FF&"));
        QCOMPARE(f.item<QFrame>(ColourPage, "Swatch")->palette().color(QPalette::Window), QColor(255, 0, 0));
        change(f.item<QComboBox>(ColourPage, "Property"), QStringLiteral("AlternateHighlightedForeColor"));
        // Switching to AlternateHighlightedForeColor shows its starting value, a system colour,
        // both by name and as &H8000000E&.
        QCOMPARE(system->currentText(), QStringLiteral("Highlight Text"));
        QCOMPARE(f.item<QLabel>(ColourPage, "Value")->text(), QStringLiteral("&H8000000E&"));
        QVERIFY(!f.frame->applyButton()->isEnabled()); // choosing a property is no change
    }

    void colourPageApplies_data()
    {
        QTest::addColumn<bool>("grid");
        QTest::addColumn<QString>("property");
        QTest::addColumn<QString>("way"); // a system colour's name, "Palette<n>" or "Custom"
        QTest::addColumn<int>("expected");
        // Expected values are stored colours: the system colours here have 0x80000000 set, and
        // palette entries put red in the low byte, so Palette9 gives 0x0000FF and Palette4 gives
        // 0x800000.
        QTest::newRow("list back, system") << false << "AlternateBackColor"
                                           << "Button Face" << int(0x8000000F);
        QTest::newRow("list fore, palette") << false << "AlternateForeColor"
                                            << "Palette9" << 0x0000FF;
        // Custom always gives 0x563412, which is the chooser's QColor(0x12, 0x34, 0x56) with red
        // in the low byte.
        QTest::newRow("list highlighted back, custom") << false << "AlternateHighlightedBackColor"
                                                       << "Custom" << 0x563412;
        QTest::newRow("grid back, palette") << true << "AlternateBackColor"
                                            << "Palette4" << 0x800000;
        QTest::newRow("grid highlighted fore, system") << true << "AlternateHighlightedForeColor"
                                                       << "Tooltip Text" << int(0x80000017);
        QTest::newRow("grid fore, custom") << true << "AlternateForeColor"
                                           << "Custom" << 0x563412;
    }
    void colourPageApplies()
    {
        QFETCH(bool, grid);
        QFETCH(QString, property);
        QFETCH(QString, way);
        QFETCH(int, expected);
        StockPages f(grid);
        f.open();
        QColor offered;
        // Replaces the dialog with a lambda that records the colour it is offered and returns a
        // fixed colour. The chooser is static and stays installed for later tests until one
        // replaces it.
        controlframework::StockColourPage::setChooser([&](const QColor& initial, QWidget*) {
            offered = initial;
            return std::optional<QColor>(QColor(0x12, 0x34, 0x56));
        });
        change(f.item<QComboBox>(ColourPage, "Property"), property);
        // The property's value before any change, as a QColor, to compare with what the chooser is
        // offered.
        const QColor before = forms::toQColor(controlframework::toOleColor(f.object()->get(property)));
        // Palette and Custom rows click the button named by the row; system rows pick the name
        // from the SystemColor list.
        if (way.startsWith(QLatin1String("Palette")) || way == QLatin1String("Custom"))
            QTest::mouseClick(f.item<QPushButton>(ColourPage, qPrintable(way)), Qt::LeftButton);
        else
            change(f.item<QComboBox>(ColourPage, "SystemColor"), way);
        if (way == QLatin1String("Custom"))
            QCOMPARE(offered, before);
        // The value label and the swatch update at once, before OK is pressed.
        QCOMPARE(f.item<QLabel>(ColourPage, "Value")->text(),
                 controlframework::oleColourText(uint32_t(expected)));
        QCOMPARE(f.item<QFrame>(ColourPage, "Swatch")->palette().color(QPalette::Window),
                 forms::toQColor(uint32_t(expected)));
        QTest::mouseClick(f.frame->okButton(), Qt::LeftButton);
        QVERIFY(!f.frame->isVisible());
        QCOMPARE(f.object()->get(property).intValue(), expected);
        QCOMPARE(f.reloaded(qPrintable(property)).intValue(), expected);
        // The value also reaches the control's alternate colour slot at the property's index in
        // colourProperties, such as 2 for AlternateHighlightedBackColor.
        QCOMPARE(f.control()->alternateColour(int(colourProperties.indexOf(property))), uint32_t(expected));
    }

    // Changes to several colours apply together; a colour only looked at is not
    // written, so a value the control took since stays; a cancelled custom colour
    // is no change.
    void colourPageKeepsEachProperty()
    {
        StockPages f(false);
        f.open();
        controlframework::StockColourPage::setChooser([](const QColor&, QWidget*) { return std::nullopt; });
        QTest::mouseClick(f.item<QPushButton>(ColourPage, "Custom"), Qt::LeftButton);
        QVERIFY(!f.frame->applyButton()->isEnabled());
        // Palette0 goes to the property the page shows first, AlternateBackColor.
        QTest::mouseClick(f.item<QPushButton>(ColourPage, "Palette0"), Qt::LeftButton);
        change(f.item<QComboBox>(ColourPage, "Property"), QStringLiteral("AlternateForeColor"));
        change(f.item<QComboBox>(ColourPage, "SystemColor"), QStringLiteral("Window"));
        change(f.item<QComboBox>(ColourPage, "Property"), QStringLiteral("AlternateHighlightedBackColor"));
        // This property was only looked at on the page, never changed, so applying keeps the
        // 0x00FF00 set here behind the page.
        f.object()->put(QStringLiteral("AlternateHighlightedBackColor"), Variant(int32_t(0x00FF00)));
        change(f.item<QComboBox>(ColourPage, "Property"), QStringLiteral("AlternateBackColor"));
        // Returning to AlternateBackColor shows the pending Palette0 value rather than the
        // control's, so each property keeps its own choice.
        QCOMPARE(f.item<QLabel>(ColourPage, "Value")->text(), QStringLiteral("&H00000000&"));
        f.apply();
        QCOMPARE(f.reloaded("AlternateBackColor").intValue(), 0);
        // Window from the system list is stored as 0x80000005.
        QCOMPARE(f.reloaded("AlternateForeColor").intValue(), int(0x80000005));
        QCOMPARE(f.reloaded("AlternateHighlightedBackColor").intValue(), 0x00FF00);
    }

    void cancelChangesNothing_data()
    {
        QTest::addColumn<bool>("grid");
        QTest::newRow("list") << false;
        QTest::newRow("grid") << true;
    }
    void cancelChangesNothing()
    {
        QFETCH(bool, grid);
        StockPages f(grid);
        // The design is saved before the frame opens, so the comparison covers everything the
        // pages could have written.
        const QJsonObject design = f.form().saveDesign();
        f.open();
        change(f.item<QCheckBox>(FontPage, "Italic"), true);
        f.item<QComboBox>(FontPage, "Size")->setEditText(QStringLiteral("20"));
        QTest::mouseClick(f.item<QPushButton>(ColourPage, "Palette12"), Qt::LeftButton);
        // Edits on both stock pages enable Apply; Cancel must then discard all of them.
        QVERIFY(f.frame->applyButton()->isEnabled());
        QTest::mouseClick(f.frame->cancelButton(), Qt::LeftButton);
        QVERIFY(!f.frame->isVisible());
        // The font still equals a default FontInfo, and AlternateBackColor keeps its starting
        // 0x80000005.
        QCOMPARE(fontIn(f.object()->get(QStringLiteral("Font"))), controlframework::FontInfo{});
        QCOMPARE(f.object()->get(QStringLiteral("AlternateBackColor")).intValue(), int(0x80000005));
        // The saved design compares equal as JSON, so none of the edits reached it.
        QCOMPARE(f.form().saveDesign(), design);
    }

    // The pages of any control: what it reports besides the stock members, written
    // to every selected object; a control without such properties gets empty pages.
    void stockPagesOfOtherObjects()
    {
        // Two selected objects, so each stock page must write to both of them.
        auto first = std::make_shared<ReportingObject>();
        auto second = std::make_shared<ReportingObject>();
        std::vector<std::unique_ptr<controlframework::PropertyPage>> pages;
        pages.push_back(
            controlframework::createPropertyPage(QLatin1String(controlframework::StockFontPageClassId)));
        pages.push_back(
            controlframework::createPropertyPage(QLatin1String(controlframework::StockColourPageClassId)));
        // A frame over both objects holding only the two stock pages, created by their class ids.
        PropertyFrame frame(QStringLiteral("p"), {first, second}, std::move(pages));
        auto* fontList = frame.page(0).findChild<QComboBox*>(QStringLiteral("Property"));
        QCOMPARE(entries(fontList), QStringList{"TitleFont"});
        QCOMPARE(entries(frame.page(1).findChild<QComboBox*>(QStringLiteral("Property"))),
                 QStringList{"TitleColor"});
        change(frame.page(0).findChild<QCheckBox*>(QStringLiteral("Bold")), true);
        // Palette15 gives 0xFFFFFF, as checked below.
        frame.page(1).findChild<QPushButton*>(QStringLiteral("Palette15"))->click();
        frame.applyAll();
        for (const auto& object : {first, second}) {
            // Each object gets exactly one put per page, in page order: the font first, then the
            // colour.
            QCOMPARE(object->putNames(), (QStringList{"TitleFont", "TitleColor"}));
            QVERIFY(fontIn(object->values[QStringLiteral("TitleFont")]).bold);
            QCOMPARE(object->values[QStringLiteral("TitleColor")].intValue(), 0xFFFFFF);
        }

        std::vector<std::unique_ptr<controlframework::PropertyPage>> plain;
        plain.push_back(
            controlframework::createPropertyPage(QLatin1String(controlframework::StockFontPageClassId)));
        // A plain PropertyObject reports no font properties, so the page's Property list is empty
        // and its boxes are disabled.
        PropertyFrame empty(QStringLiteral("p"), {std::make_shared<PropertyObject>()}, std::move(plain));
        QCOMPARE(empty.page(0).findChild<QComboBox*>(QStringLiteral("Property"))->count(), 0);
        QVERIFY(!empty.page(0).findChild<QCheckBox*>(QStringLiteral("Bold"))->isEnabled());
    }

    // A new control has the ambient font, which its design does not store; the
    // stock Font takes only a font.
    void stockFont()
    {
        StockPages f(true);
        QCOMPARE(fontIn(f.object()->get(QStringLiteral("Font"))), f.control()->host().ambientFont());
        // The serialized JSON text is searched, so "Font" must not appear anywhere in the design.
        QVERIFY(!QJsonDocument(f.form().saveDesign()).toJson().contains("Font"));
        try {
            // A string is not a font: the put must throw a RuntimeError with TypeMismatch, and
            // reaching QFAIL means it did not throw.
            f.object()->put(QStringLiteral("Font"), Variant(QStringLiteral("Arial")));
            QFAIL("no error");
        } catch (const basic::RuntimeError& e) {
            QCOMPARE(e.number(), basic::err::TypeMismatch);
        }
    }

    // ---- the Columns page ----

    void columnsPageTabs_data()
    {
        QTest::addColumn<bool>("grid");
        QTest::addColumn<QStringList>("tabs");
        QTest::newRow("list") << false << QStringList{"General", "Advanced", "Data"};
        // Only the grid has the Control tab here; in onlyTheCaptionIsWritten, an object that is
        // not a list control also gets it.
        QTest::newRow("grid") << true << QStringList{"General", "Advanced", "Data", "Control"};
    }
    void columnsPageTabs()
    {
        QFETCH(bool, grid);
        QFETCH(QStringList, tabs);
        // Both forms are built, but only the row's form is opened, since page needs an open frame.
        PagesOnForm<CListCtrl> list;
        PagesOnForm<CGridCtrl> gridForm;
        if (grid)
            gridForm.open();
        else
            list.open();
        auto& page = static_cast<CColumnsPropPage&>(grid ? gridForm.page(1) : list.page(1));
        QStringList shown;
        for (int i = 0; i < page.tabs()->count(); ++i)
            shown << page.tabs()->tabText(i);
        QCOMPARE(shown, tabs);
        // The Columns page opens on its General tab.
        QCOMPARE(page.tabs()->currentIndex(), 0);
    }

    void columnsPageApplies_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("property");
        QTest::addColumn<QVariant>("expected");
        // Each row gives the item name, the user's value, the property read from the first column,
        // and the expected value.
        QTest::newRow("Key") << "Key" << QVariant("CODE") << "Key" << QVariant("CODE");
        QTest::newRow("Caption") << "Caption" << QVariant("Account") << "Caption" << QVariant("Account");
        // Combo texts become numbers: Center is 2, Right 1, Double 3, Descending 2 and Popup 4.
        QTest::newRow("CaptionAlignment")
            << "CaptionAlignment" << QVariant("Center") << "CaptionAlignment" << QVariant(2);
        QTest::newRow("ColumnAlignment")
            << "ColumnAlignment" << QVariant("Right") << "ColumnAlignment" << QVariant(1);
        QTest::newRow("Visible") << "Visible" << QVariant(false) << "Visible" << QVariant(false);
        QTest::newRow("Enabled") << "Enabled" << QVariant(false) << "Enabled" << QVariant(false);
        QTest::newRow("AllowMove") << "AllowMove" << QVariant(true) << "AllowMove" << QVariant(true);
        QTest::newRow("AllowSelect") << "AllowSelect" << QVariant(true) << "AllowSelect" << QVariant(true);
        QTest::newRow("AllowSize") << "AllowSize" << QVariant(true) << "AllowSize" << QVariant(true);
        QTest::newRow("AutoSize") << "AutoSize" << QVariant(true) << "AutoSize" << QVariant(true);
        QTest::newRow("Fixed") << "Fixed" << QVariant(true) << "Fixed" << QVariant(true);
        QTest::newRow("DataType") << "DataType" << QVariant("Double") << "DataType" << QVariant(3);
        QTest::newRow("MaxLength") << "MaxLength" << QVariant(40) << "MaxLength" << QVariant(40);
        QTest::newRow("DecimalPlaces") << "DecimalPlaces" << QVariant(4) << "DecimalPlaces" << QVariant(4);
        QTest::newRow("Width") << "Width" << QVariant(30) << "Width" << QVariant(30);
        QTest::newRow("Sort") << "Sort" << QVariant("Descending") << "Sort" << QVariant(2);
        // ADDRESS.LINE1 comes from GroupedData's ADDRESS group and is offered once DataSource is
        // datCustomers.
        QTest::newRow("DataField") << "DataField" << QVariant("ADDRESS.LINE1") << "DataField"
                                   << QVariant("ADDRESS.LINE1");
        QTest::newRow("ControlType") << "ControlType" << QVariant("Popup") << "ControlType" << QVariant(4);
        // The Control tab's boxes write bits of ControlStyle: for an Edit column, Locked is 0x800,
        // Uppercase 0x8 and Numeric 0x2000, each alone since the style starts at 0.
        QTest::newRow("Locked") << "Locked" << QVariant(true) << "ControlStyle" << QVariant(0x800);
        QTest::newRow("Uppercase") << "Uppercase" << QVariant(true) << "ControlStyle" << QVariant(0x8);
        QTest::newRow("Numeric") << "Numeric" << QVariant(true) << "ControlStyle" << QVariant(0x2000);
    }
    void columnsPageApplies()
    {
        QFETCH(QString, item);
        QFETCH(QVariant, value);
        QFETCH(QString, property);
        QFETCH(QVariant, expected);
        PagesOnForm<CGridCtrl> f;
        // The data source is set first so that the field list holds ADDRESS.LINE1.
        f.object()->put(QStringLiteral("DataSource"), Variant(QStringLiteral("datCustomers")));
        PropertyFrame& frame = f.open();
        auto& page = static_cast<CColumnsPropPage&>(f.page(1));
        frame.tabs()->setCurrentIndex(1);
        QWidget* w = page.findChild<QWidget*>(item);
        QVERIFY(w);
        // An item's parent widget is its tab, which is made current so the item is shown when it
        // is changed.
        page.tabs()->setCurrentWidget(w->parentWidget());
        change(w, value);
        QVERIFY(frame.applyButton()->isEnabled());
        f.apply();
        // The value is read back from the live first column, then from the reloaded design.
        QCOMPARE(toQt(f.firstColumn()->get(property)), expected);
        QCOMPARE(toQt(f.reloaded(qPrintable(property), true)), expected);
    }

    void columnsPageShowsTheColumn()
    {
        PagesOnForm<CGridCtrl> f;
        // The fixture's addColumns gives three columns captioned Code, Name and Balance, as the
        // checks below show.
        f.addColumns();
        auto second = f.object()
                          ->get(QStringLiteral("Columns"))
                          .objectValue()
                          ->get(QStringLiteral("Item"), {Variant(int16_t(2))})
                          .objectValue();
        second->put(QStringLiteral("ControlType"), Variant(int16_t(1)));
        // With control type 1, Numeric, and style 0x60, the page shows Locked ticked and
        // ButtonVisible clear. Edit's Locked bit, 0x800, is not in this style, so what a bit means
        // depends on the control type.
        second->put(QStringLiteral("ControlStyle"), Variant(int32_t(0x20 | 0x40)));
        PropertyFrame& frame = f.open();
        frame.tabs()->setCurrentIndex(1);
        auto& page = static_cast<CColumnsPropPage&>(f.page(1));
        auto* spin = page.findChild<QSpinBox*>(QStringLiteral("Column"));
        QCOMPARE(spin->minimum(), 1);
        // The spin spans the column count, from 1 to 3.
        QCOMPARE(spin->maximum(), 3);
        QCOMPARE(page.findChild<QLineEdit*>(QStringLiteral("Caption"))->text(), QStringLiteral("Code"));
        // The first column has no DataField, which the combo shows as None.
        QCOMPARE(page.findChild<QComboBox*>(QStringLiteral("DataField"))->currentText(),
                 QStringLiteral("None"));
        spin->setValue(2);
        // currentColumn follows the spin.
        QCOMPARE(page.currentColumn(), 2);
        QCOMPARE(page.findChild<QLineEdit*>(QStringLiteral("Caption"))->text(), QStringLiteral("Name"));
        QCOMPARE(page.findChild<QComboBox*>(QStringLiteral("ControlType"))->currentText(),
                 QStringLiteral("Numeric"));
        QVERIFY(page.findChild<QCheckBox*>(QStringLiteral("Locked"))->isChecked());
        // Button Visible is checked while its bit is clear.
        QVERIFY(!page.findChild<QCheckBox*>(QStringLiteral("ButtonVisible"))->isChecked());
        // A change on one column is stored when the spin moves on.
        change(page.findChild<QLineEdit*>(QStringLiteral("Caption")), QStringLiteral("Customer"));
        spin->setValue(3);
        // The stored caption is read through automation, and no Apply was clicked.
        QCOMPARE(second->get(QStringLiteral("Caption")).stringValue(), QStringLiteral("Customer"));
        QCOMPARE(page.findChild<QLineEdit*>(QStringLiteral("Caption"))->text(), QStringLiteral("Balance"));
        QCOMPARE(page.findChild<QComboBox*>(QStringLiteral("DataType"))->currentText(),
                 QStringLiteral("Double"));
    }

    void addInsertRemove()
    {
        PagesOnForm<CListCtrl> f;
        f.addColumns();
        f.open();
        auto& page = static_cast<CColumnsPropPage&>(f.page(1));
        auto* spin = page.findChild<QSpinBox*>(QStringLiteral("Column"));
        auto columns = f.control->columns();
        // Captions are read from the control's own collection, not from the page.
        auto captions = [&] {
            QStringList out;
            for (const auto& c : columns->items())
                out << c->settings().caption;
            return out;
        };
        // Insert on column 1 puts the new column first.
        QTest::mouseClick(page.findChild<QPushButton*>(QStringLiteral("Insert")), Qt::LeftButton);
        QCOMPARE(captions(), (QStringList{"Column", "Code", "Name", "Balance"}));
        QCOMPARE(spin->value(), 1);
        QCOMPARE(spin->maximum(), 4);
        // A new column gets the caption "Column" and width 16.
        QCOMPARE(columns->at(0)->settings().width, int16_t(16));
        // Add on the last column appends.
        spin->setValue(4);
        change(page.findChild<QLineEdit*>(QStringLiteral("Caption")), QStringLiteral("Total"));
        QTest::mouseClick(page.findChild<QPushButton*>(QStringLiteral("Add")), Qt::LeftButton);
        QCOMPARE(captions(), (QStringList{"Column", "Code", "Name", "Total", "Column"})); // stored first
        // After Add, the spin moves to the new column, 5.
        QCOMPARE(spin->value(), 5);
        // Removing the last column moves the spin to the one now last.
        QTest::mouseClick(page.findChild<QPushButton*>(QStringLiteral("Remove")), Qt::LeftButton);
        QCOMPARE(captions(), (QStringList{"Column", "Code", "Name", "Total"}));
        QCOMPARE(spin->value(), 4);
        QCOMPARE(page.findChild<QLineEdit*>(QStringLiteral("Caption"))->text(), QStringLiteral("Total"));
        // Remove stays enabled while four columns are left.
        QVERIFY(page.findChild<QPushButton*>(QStringLiteral("Remove"))->isEnabled());
        // The reloaded design already has 4 columns without any Apply, so the buttons change the
        // collection at once.
        QCOMPARE(
            f.reloadedControl()->get(QStringLiteral("Columns")).objectValue()->get(QStringLiteral("Count")),
            Variant(int32_t(4)));
        // Closing the frame lets go of the control's columns.
        QTest::mouseClick(f.frame->cancelButton(), Qt::LeftButton);
        QVERIFY(!page.holdsColumns());
    }

    // The field list: "None", then the fields, groups at the top level expanded,
    // type -3 left out; choosing a field takes its size, type and decimals.
    void fieldList()
    {
        PagesOnForm<CGridCtrl> f;
        f.open();
        auto& page = static_cast<CColumnsPropPage&>(f.page(1));
        auto* field = page.findChild<QComboBox*>(QStringLiteral("DataField"));
        QCOMPARE(entries(field), QStringList{"None"}); // DataSource "None"

        f.object()->put(QStringLiteral("DataSource"), Variant(QStringLiteral("datCustomers")));
        // refresh re-reads the control so that the field list picks up the new data source.
        page.refresh();
        QCOMPARE(entries(field),
                 (QStringList{"None", "ACCOUNT_REF", "ADDRESS.LINE1", "ADDRESS.LINE2", "BALANCE", "OPENED"}));
        auto* type = page.findChild<QComboBox*>(QStringLiteral("DataType"));
        auto* maxLength = page.findChild<QSpinBox*>(QStringLiteral("MaxLength"));
        auto* decimals = page.findChild<QSpinBox*>(QStringLiteral("DecimalPlaces"));
        // With no field chosen, type and length can be edited, while decimals is off for the
        // starting type.
        QVERIFY(type->isEnabled() && maxLength->isEnabled() && !decimals->isEnabled());
        change(field, QStringLiteral("BALANCE"));
        QCOMPARE(type->currentText(), QStringLiteral("Double"));
        QCOMPARE(maxLength->value(), 8);
        QCOMPARE(decimals->value(), 2);
        // A chosen field fixes all three: BALANCE gives Double, 8 and 2 from its layout entry.
        QVERIFY(!type->isEnabled() && !maxLength->isEnabled() && !decimals->isEnabled());
        change(field, QStringLiteral("None"));
        // With None chosen again the items are editable, and since the type stays Double, decimals
        // is on.
        QVERIFY(type->isEnabled() && decimals->isEnabled()); // Double
    }

    void controlTypeFollowsDataType_data()
    {
        QTest::addColumn<QString>("controlType");
        QTest::addColumn<QString>("dataType");
        QTest::addColumn<QString>("expected");
        // A data type that does not allow the chosen control type resets it to Edit, while an
        // allowed type keeps it. Numeric stays on Long but becomes Edit on Date.
        QTest::newRow("Numeric on Date") << "Numeric"
                                         << "Date"
                                         << "Edit";
        QTest::newRow("Numeric on Long") << "Numeric"
                                         << "Long"
                                         << "Numeric";
        QTest::newRow("ComboBox on Bit") << "ComboBox"
                                         << "Bit"
                                         << "ComboBox";
        QTest::newRow("ComboBox on Double") << "ComboBox"
                                            << "Double"
                                            << "Edit";
        QTest::newRow("Date on String") << "Date"
                                        << "String"
                                        << "Edit";
    }
    void controlTypeFollowsDataType()
    {
        QFETCH(QString, controlType);
        QFETCH(QString, dataType);
        QFETCH(QString, expected);
        PagesOnForm<CGridCtrl> f;
        f.open();
        auto& page = static_cast<CColumnsPropPage&>(f.page(1));
        // The order matters: the control type is set first, then the data type, which may reset
        // it.
        change(page.findChild<QComboBox*>(QStringLiteral("ControlType")), controlType);
        change(page.findChild<QComboBox*>(QStringLiteral("DataType")), dataType);
        QCOMPARE(page.findChild<QComboBox*>(QStringLiteral("ControlType"))->currentText(), expected);
    }

    // The offered boxes fill the grid's free cells in order: the first row's right
    // cell, then left and right of each row below.
    void optionBoxLayout_data()
    {
        QTest::addColumn<QString>("controlType");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("Edit") << "Edit" << QStringList{"Locked", "Uppercase", "Numeric"};
        QTest::newRow("Numeric") << "Numeric" << QStringList{"Locked", "ButtonVisible", "Negatives"};
        QTest::newRow("Date") << "Date" << QStringList{"Locked", "ButtonVisible"};
        QTest::newRow("Popup") << "Popup" << QStringList{"Locked",  "ButtonVisible", "Uppercase",
                                                         "Numeric", "Alpha",         "FwdSlash"};
        QTest::newRow("ComboBox") << "ComboBox" << QStringList{};
    }
    void optionBoxLayout()
    {
        QFETCH(QString, controlType);
        QFETCH(QStringList, shown);
        PagesOnForm<CGridCtrl> f;
        PropertyFrame& frame = f.open();
        frame.tabs()->setCurrentIndex(1);
        auto& page = static_cast<CColumnsPropPage&>(f.page(1));
        auto* controlTab = page.findChild<QWidget*>(QStringLiteral("ControlTab"));
        page.tabs()->setCurrentWidget(controlTab);
        // Any type change clears the offered boxes.
        page.findChild<QCheckBox*>(QStringLiteral("Locked"))->setChecked(true);
        // Locked is ticked directly, and the type changes below must clear it. Bit allows every
        // control type, so the chosen type is kept.
        change(page.findChild<QComboBox*>(QStringLiteral("DataType")), QStringLiteral("Bit"));
        change(page.findChild<QComboBox*>(QStringLiteral("ControlType")), controlType);
        auto* grid = qobject_cast<QGridLayout*>(controlTab->layout());
        // The n-th shown box must sit at cells[n]. For Numeric, Negatives is third and goes to
        // (1,1).
        const QList<QPair<int, int>> cells{{0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}, {3, 0}};
        for (const char* name :
             {"Locked", "ButtonVisible", "Negatives", "Uppercase", "Numeric", "Alpha", "FwdSlash"}) {
            auto* b = page.findChild<QCheckBox*>(QLatin1String(name));
            const qsizetype at = shown.indexOf(QLatin1String(name));
            QCOMPARE(b->isVisible(), at >= 0);
            if (at < 0)
                continue;
            int row, column, rs, cs;
            grid->getItemPosition(grid->indexOf(b), &row, &column, &rs, &cs);
            QCOMPARE((QPair<int, int>(row, column)), cells[at]);
            // After the type change only ButtonVisible is ticked; every other box has been
            // cleared.
            QCOMPARE(b->isChecked(), QLatin1String(name) == QLatin1String("ButtonVisible"));
        }
    }

    void numericGovernsUppercaseAndFwdSlash()
    {
        PagesOnForm<CGridCtrl> f;
        PropertyFrame& frame = f.open();
        frame.tabs()->setCurrentIndex(1);
        auto& page = static_cast<CColumnsPropPage&>(f.page(1));
        page.tabs()->setCurrentWidget(page.findChild<QWidget*>(QStringLiteral("ControlTab")));
        auto* numeric = page.findChild<QCheckBox*>(QStringLiteral("Numeric"));
        auto* upper = page.findChild<QCheckBox*>(QStringLiteral("Uppercase"));
        auto* slash = page.findChild<QCheckBox*>(QStringLiteral("FwdSlash"));
        // The column starts as Edit, where ticking Numeric disables Uppercase.
        change(numeric, true); // Edit
        QVERIFY(!upper->isEnabled());
        change(numeric, false);
        QVERIFY(upper->isEnabled());
        change(page.findChild<QComboBox*>(QStringLiteral("ControlType")), QStringLiteral("Popup"));
        // On Popup the relation is reversed: FwdSlash is enabled only while Numeric is ticked.
        QVERIFY(!slash->isEnabled());
        change(numeric, true);
        QVERIFY(slash->isEnabled());
        change(slash, true);
        change(numeric, false);
        // Clearing Numeric also clears FwdSlash, not just disables it.
        QVERIFY(!slash->isChecked() && !slash->isEnabled());
        change(numeric, true);
        change(slash, true);
        f.apply();
        QCOMPARE(f.firstColumn()->get(QStringLiteral("ControlStyle")).intValue(),
                 0x100 | 0x1000); // Button Visible stays checked
    }

    // By name: changing only the caption writes only Caption, even for values the
    // spins do not reach (a width of -1, a length above 256).
    void onlyTheCaptionIsWritten()
    {
        // A fake control whose column is a plain PropertyObject, so every write the page makes
        // shows in putNames.
        FakeControl fake;
        fake.items = {fakeColumn(QStringLiteral("One"))};
        // Width -1 and MaxLength 500 are set, and DataField is already None, so only the caption
        // edit differs from what the page loaded.
        fake.items[0]
            ->set(QStringLiteral("Width"), int16_t(-1))
            .set(QStringLiteral("MaxLength"), int16_t(500))
            .set(QStringLiteral("DataField"), QStringLiteral("None"));
        std::vector<std::unique_ptr<controlframework::PropertyPage>> pages;
        pages.push_back(std::make_unique<CColumnsPropPage>());
        // A frame holding only the Columns page, at index 0.
        PropertyFrame frame(QStringLiteral("p"), {fake.control}, std::move(pages));
        auto& page = frame.page(0);
        QCOMPARE(page.findChild<QSpinBox*>(QStringLiteral("Width"))->value(), -1);
        change(page.findChild<QLineEdit*>(QStringLiteral("Caption")), QStringLiteral("Two"));
        frame.applyAll();
        // Exactly one put: the unusual width and length are not written back.
        QCOMPARE(fake.items[0]->putNames(), QStringList{"Caption"});
        QCOMPARE(fake.items[0]->values[QStringLiteral("Caption")].stringValue(), QStringLiteral("Two"));
        // A page with one object that is no list control has the Control tab.
        QCOMPARE(static_cast<CColumnsPropPage&>(page).tabs()->count(), 4);
    }

    // An empty DataField shows "None"; applying writes "None".
    void emptyDataFieldBecomesNone()
    {
        FakeControl fake;
        fake.items = {fakeColumn(QStringLiteral("One"))};
        std::vector<std::unique_ptr<controlframework::PropertyPage>> pages;
        pages.push_back(std::make_unique<CColumnsPropPage>());
        PropertyFrame frame(QStringLiteral("p"), {fake.control}, std::move(pages));
        QCOMPARE(frame.page(0).findChild<QComboBox*>(QStringLiteral("DataField"))->currentText(),
                 QStringLiteral("None"));
        change(frame.page(0).findChild<QCheckBox*>(QStringLiteral("Fixed")), true);
        frame.applyAll();
        // Fixed is written because it changed. DataField is written as None because its empty
        // value was shown as None.
        QCOMPARE(fake.items[0]->putNames(), (QStringList{"Fixed", "DataField"}));
        QCOMPARE(fake.items[0]->values[QStringLiteral("DataField")].stringValue(), QStringLiteral("None"));
    }

    // The buttons call the collection by name, Index and Width as 16-bit values.
    void buttonsCallTheCollection()
    {
        FakeControl fake;
        fake.items = {fakeColumn(QStringLiteral("One")), fakeColumn(QStringLiteral("Two"))};
        std::vector<std::unique_ptr<controlframework::PropertyPage>> pages;
        pages.push_back(std::make_unique<CColumnsPropPage>());
        PropertyFrame frame(QStringLiteral("p"), {fake.control}, std::move(pages));
        // Calls made while the page loaded are dropped, so only the Add click's calls are
        // searched.
        fake.calls.clear();
        QTest::mouseClick(frame.page(0).findChild<QPushButton*>(QStringLiteral("Add")), Qt::LeftButton);
        const auto add = std::find_if(fake.calls.begin(), fake.calls.end(),
                                      [](const auto& c) { return c.first == QLatin1String("Add"); });
        QVERIFY(add != fake.calls.end());
        // Add gets four arguments: the 16-bit position 2 (after current column 1), an empty key,
        // the caption "Column" and a 16-bit width of 16.
        QCOMPARE(add->second.size(), size_t(4));
        QCOMPARE(add->second[0], Variant(int16_t(2)));
        QCOMPARE(add->second[0].type(), basic::VarType::Integer);
        QCOMPARE(add->second[1], Variant(QString()));
        QCOMPARE(add->second[2], Variant(QStringLiteral("Column")));
        QCOMPARE(add->second[3].type(), basic::VarType::Integer);
        QCOMPARE(add->second[3].intValue(), 16);
        // The fake inserted the column, and the page moved to it.
        QCOMPARE(fake.items.size(), size_t(3));
        QCOMPARE(static_cast<CColumnsPropPage&>(frame.page(0)).currentColumn(), 2);
    }

    // ---- mends ----

    // The page keeps the ControlStyle bits its boxes do not show.
    void unshownStyleBitsAreKept_data()
    {
        QTest::addColumn<int>("controlType");
        QTest::addColumn<int>("style");
        QTest::addColumn<QString>("chooseType");
        QTest::addColumn<int>("expected");
        // Each row gives the column's control type, its starting ControlStyle, a type to choose
        // (empty for none) and the style expected after a caption change is applied.
        QTest::newRow("edit, caption only")
            << 0 << (0x800 | 0x4 | 0x10000) << QString() << (0x800 | 0x4 | 0x10000);
        QTest::newRow("numeric, caption only") << 1 << (0x40 | 0x2) << QString() << (0x40 | 0x2);
        QTest::newRow("combo box, caption only") << 5 << 0x3 << QString() << 0x3;
        // Another type clears what the old type's boxes showed, and keeps the rest.
        QTest::newRow("edit to popup") << 0 << (0x800 | 0x8 | 0x4) << QStringLiteral("Popup") << 0x4;
    }
    // In the edit-to-popup row, 0x800 and 0x8 are Edit's Locked and Uppercase bits (see
    // columnsPageApplies). Choosing Popup clears them, and 0x4, which no box shows, stays.
    void unshownStyleBitsAreKept()
    {
        QFETCH(int, controlType);
        QFETCH(int, style);
        QFETCH(QString, chooseType);
        QFETCH(int, expected);
        PagesOnForm<CGridCtrl> f;
        auto column = f.firstColumn();
        column->put(QStringLiteral("DataType"), Variant(int16_t(6))); // Bit allows every type
        column->put(QStringLiteral("ControlType"), Variant(int16_t(controlType)));
        column->put(QStringLiteral("ControlStyle"), Variant(int32_t(style)));
        f.open();
        auto& page = f.page(1);
        change(page.findChild<QLineEdit*>(QStringLiteral("Caption")), QStringLiteral("Changed"));
        if (!chooseType.isEmpty())
            change(page.findChild<QComboBox*>(QStringLiteral("ControlType")), chooseType);
        f.apply();
        QCOMPARE(f.firstColumn()->get(QStringLiteral("ControlStyle")).intValue(), expected);
        // Checked on the live column and again after a reload.
        QCOMPARE(f.reloaded("ControlStyle", true).intValue(), expected);
    }

    // A DataField the field list does not offer stays when another item is applied.
    void unofferedDataFieldIsKept()
    {
        PagesOnForm<CListCtrl> f;
        // NAME is not among the offered fields, so the combo shows no entry, index -1.
        f.firstColumn()->put(QStringLiteral("DataField"), Variant(QStringLiteral("NAME")));
        f.open();
        auto& page = f.page(1);
        QCOMPARE(page.findChild<QComboBox*>(QStringLiteral("DataField"))->currentIndex(), -1);
        change(page.findChild<QLineEdit*>(QStringLiteral("Caption")), QStringLiteral("Name"));
        f.apply();
        // Applying the caption leaves DataField as NAME. Compare emptyDataFieldBecomesNone, where
        // an empty value is written as None.
        QCOMPARE(f.firstColumn()->get(QStringLiteral("DataField")).stringValue(), QStringLiteral("NAME"));
    }

    // Caption colours set on a column are saved with the design and reach the window
    // of the reloaded control; a block without them loads the defaults.
    void captionColoursAreSaved()
    {
        PagesOnForm<CListCtrl> f;
        f.firstColumn()->put(QStringLiteral("CaptionBackColor"), Variant(int32_t(0x0000FF)));
        f.firstColumn()->put(QStringLiteral("CaptionForeColor"), Variant(int32_t(0xFFFFFF)));
        // Set through automation and read back from the reloaded design's first column.
        QCOMPARE(f.reloaded("CaptionBackColor", true).intValue(), 0x0000FF);
        QCOMPARE(f.reloaded("CaptionForeColor", true).intValue(), 0xFFFFFF);

        listgrid::ColumnSettings s;
        s.captionBackColor = 0x123456;
        // Writes one ColumnSettings to the binary columns block and reads it back.
        QByteArray block = listgrid::writeColumnsBlock({s});
        std::vector<listgrid::ColumnSettings> read;
        QString error;
        QVERIFY(listgrid::readColumnsBlock(block, read, error));
        QCOMPARE(read.at(0).captionBackColor, 0x123456u);
        // captionForeColor was never set, so it reads back as the settings default, 0x80000008.
        QCOMPARE(read.at(0).captionForeColor, 0x80000008u);
        // Zeroes the 8 bytes of both caption colours in the first record after the header; the
        // reader then gives the defaults 0x8000000F and 0x80000008 instead of 0.
        block.replace(listgrid::ColumnsHeaderSize + listgrid::CaptionColoursOffset, 8, QByteArray(8, '\0'));
        QVERIFY(listgrid::readColumnsBlock(block, read, error));
        QCOMPARE(read.at(0).captionBackColor, 0x8000000Fu);
        QCOMPARE(read.at(0).captionForeColor, 0x80000008u);
    }
};

// QTEST_MAIN creates the application the widgets need and runs each private slot, calling a test's
// _data slot before it.
QTEST_MAIN(PagesTest)
#include "tst_pages.moc"
