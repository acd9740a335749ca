// Stored designs with damage in them: one value of the wrong kind in a control's
// properties, an unusable "Columns" block, and one damaged control among others on a
// container form. The damage stays where it is; everything else loads.
#include "ControlFixture.h"

#include "controls/listgrid/GridCtrl.h"
#include "controls/listgrid/Items.h"
#include "controls/listgrid/ListCtrl.h"

#include "platform/basic/RuntimeError.h"
#include "platform/controlframework/Font.h"
#include "platform/controlframework/PropertyBag.h"

#include <QJsonArray>
#include <QTest>

using namespace listgrid;
using basic::ObjectRef;
using basic::Variant;
using controlframework::PropertyBag;

namespace {

const QString ListProgId = QStringLiteral("Vorlen.ListCtrl.1");
const QString GridProgId = QStringLiteral("Vorlen.GridCtrl.1");

ObjectRef makeControl(const QString& progId)
{
    if (progId == ListProgId)
        return std::make_shared<CListCtrl>();
    if (progId == GridProgId)
        return std::make_shared<CGridCtrl>();
    throw basic::RuntimeError(basic::err::CantCreateObject, QStringLiteral("No such class: %1").arg(progId));
}

// Columns "Code", "Name" and "Balance", replacing the default one.
void addColumns(ListGridControl& control)
{
    auto cols = control.columns();
    cols->clear();
    cols->add(Variant::missing(), QStringLiteral("Code"), QStringLiteral("Code"), int16_t(8));
    cols->add(Variant::missing(), QStringLiteral("Name"), QStringLiteral("Name"), int16_t(20));
    cols->add(Variant::missing(), QStringLiteral("Balance"), QStringLiteral("Balance"), int16_t(10));
}

// A stored design of either control with three columns and every property that can
// be set without a data source away from its default, so that a property left
// unread shows in what is saved again.
PropertyBag designOf(bool grid)
{
    ContainerForm form;
    FormControlSite& site = form.addControl(makeControl(grid ? GridProgId : ListProgId),
                                            grid ? GridProgId : ListProgId, QStringLiteral("ctl"), 0);
    site.initNew();
    addColumns(dynamic_cast<ListGridControl&>(site.control()));
    const ObjectRef o = site.object();
    controlframework::FontInfo font;
    font.name = QStringLiteral("Arial");
    font.size = 11;
    o->put(QStringLiteral("Font"), controlframework::makeFont(font));
    o->put(QStringLiteral("Appearance"), int16_t(0));
    o->put(QStringLiteral("BorderStyle"), int16_t(1));
    o->put(QStringLiteral("Enabled"), false);
    o->put(QStringLiteral("VisibleItems"), int32_t(7));
    o->put(QStringLiteral("AlternateItems"), int16_t(2));
    o->put(QStringLiteral("AlternateBackColor"), int32_t(0x112233));
    o->put(QStringLiteral("AlternateForeColor"), int32_t(0x445566));
    o->put(QStringLiteral("AlternateHighlightedBackColor"), int32_t(0x778899));
    o->put(QStringLiteral("AlternateHighlightedForeColor"), int32_t(0x0000FF));
    o->put(QStringLiteral("AutoRedraw"), true);
    o->put(QStringLiteral("OLEDragMode"), int16_t(1));
    o->put(QStringLiteral("OLEDropMode"), int16_t(1));
    o->put(QStringLiteral("Sort"), true);
    o->put(QStringLiteral("AllowRowSize"), true);
    o->put(QStringLiteral("IntegralHeight"), false);
    o->put(QStringLiteral("CaptionVisible"), false);
    o->put(QStringLiteral("GuideVisible"), false);
    if (grid) {
        o->put(QStringLiteral("GridLinesVisible"), false);
        o->put(QStringLiteral("FixedItemCount"), int32_t(1));
        o->put(QStringLiteral("ValidateOnLostFocus"), false);
        o->put(QStringLiteral("AutoCalculate"), true);
        o->put(QStringLiteral("AllowBlankLastRow"), true);
    } else {
        o->put(QStringLiteral("Style"), int16_t(1));
        o->put(QStringLiteral("SelectStyle"), int16_t(2));
        o->put(QStringLiteral("ImageList"), QStringLiteral("imgLarge"));
        o->put(QStringLiteral("SmallImageList"), QStringLiteral("imgSmall"));
        o->put(QStringLiteral("RefreshOnScroll"), true);
    }
    PropertyBag bag = site.save();
    // Stored at their defaults, and so only as a host's hand-made design holds them.
    bag.write(QStringLiteral("DataSource"), QStringLiteral("None"));
    bag.write(QStringLiteral("PagedCount"), int32_t(0));
    return bag;
}

// A control of the stored kind loaded from `bag` on a form, and the error its
// ReadProperties raised, if any.
struct Loaded
{
    Loaded(bool grid, const PropertyBag& bag)
    {
        form.resize(640, 400);
        site = &form.addControl(makeControl(grid ? GridProgId : ListProgId), grid ? GridProgId : ListProgId,
                                QStringLiteral("ctl"), 0);
        try {
            site->load(bag);
        } catch (const basic::RuntimeError& e) {
            error = e;
        }
        site->move(150, 150, 7500, 4500);
        form.show();
        site->setVisible(true);
    }
    ListGridControl& control() const { return dynamic_cast<ListGridControl&>(site->control()); }

    ContainerForm form;
    FormControlSite* site = nullptr;
    std::optional<basic::RuntimeError> error;
};

void addRows()
{
    QTest::addColumn<bool>("grid");
    QTest::newRow("list") << false;
    QTest::newRow("grid") << true;
}

} // namespace

class TestStoredDesigns : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void oneDamagedValueStaysInItsProperty_data();
    void oneDamagedValueStaysInItsProperty();
    void severalDamagedValuesOneError_data() { addRows(); }
    void severalDamagedValuesOneError();
    void damagedControlStaysInItsControl_data();
    void damagedControlStaysInItsControl();
};

void TestStoredDesigns::oneDamagedValueStaysInItsProperty_data()
{
    QTest::addColumn<bool>("grid");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("damage");
    QTest::addColumn<int>("error");
    for (const bool grid : {false, true}) {
        const char* cls = grid ? "grid" : "list";
        const PropertyBag design = designOf(grid);
        for (const QString& name : design.names()) {
            if (name == QLatin1String("Columns")) {
                // Every unusable block is refused alike: one default column.
                for (const char* damage : {"text", "number", "null", "short block"})
                    QTest::addRow("%s: Columns holds a %s", cls, damage)
                        << grid << name << damage << basic::err::InvalidPropertyValue;
                continue;
            }
            const bool text = design.read(name).isString();
            // A text where a number, a Boolean or a font belongs; Null where a text does.
            QTest::addRow("%s: %s holds %s", cls, qPrintable(name), text ? "Null" : "\"abc\"")
                << grid << name << (text ? "null" : "text")
                << (text ? basic::err::InvalidUseOfNull : basic::err::TypeMismatch);
            QTest::addRow("%s: %s holds a binary block", cls, qPrintable(name))
                << grid << name << "block" << basic::err::TypeMismatch;
        }
        QTest::addRow("%s: AlternateItems beyond 16 bits", cls)
            << grid << QStringLiteral("AlternateItems") << "number" << basic::err::Overflow;
    }
}

void TestStoredDesigns::oneDamagedValueStaysInItsProperty()
{
    QFETCH(bool, grid);
    QFETCH(QString, name);
    QFETCH(QString, damage);
    QFETCH(int, error);
    PropertyBag damaged = designOf(grid);
    if (damage == QLatin1String("text"))
        damaged.write(name, name == QLatin1String("Columns") ? QStringLiteral("not binary")
                                                             : QStringLiteral("abc"));
    else if (damage == QLatin1String("number"))
        damaged.write(name, int32_t(100000));
    else if (damage == QLatin1String("null"))
        damaged.write(name, Variant::null());
    else if (damage == QLatin1String("short block"))
        damaged.writeBinary(name, QByteArray::fromBase64("AAAA"));
    else
        damaged.writeBinary(name, QByteArray("\x01\x02\x03", 3));
    // Loaded from the stored text, as a host keeps it.
    damaged = *PropertyBag::fromText(damaged.toText());
    PropertyBag without = designOf(grid);
    without.remove(name);

    const Loaded x(grid, damaged);
    QVERIFY(x.error);
    QCOMPARE(x.error->number(), error);
    QVERIFY2(x.error->description().contains(QLatin1Char('"') + name + QLatin1Char('"')),
             qPrintable(x.error->description()));
    // A whole control: its window, its columns, rows.
    const int columns = name == QLatin1String("Columns") ? 1 : 3;
    QVERIFY(x.control().window());
    QCOMPARE(x.control().columns()->count(), columns);
    QCOMPARE(x.control().window()->view()->model()->columnCount(), columns);
    const ObjectRef item =
        x.control().items()->call(QStringLiteral("Add"), {QStringLiteral("row")}).objectValue();
    QVERIFY(item);
    QCOMPARE(item->get(QStringLiteral("Text")).stringValue().section(QLatin1Char('\t'), 0, 0),
             QStringLiteral("row"));
    // Every other property read, the damaged one at its default: what is saved is
    // what a design without that value gives, and it loads again without a fault.
    const Loaded y(grid, without);
    QVERIFY2(!y.error, y.error ? qPrintable(y.error->description()) : "");
    const PropertyBag saved = x.site->save();
    QCOMPARE(saved.toText(), y.site->save().toText());
    const Loaded again(grid, saved);
    QVERIFY(!again.error);
}

// Three values damaged: each takes its default, and the one error raised (the first
// met, its number kept) names the other two.
void TestStoredDesigns::severalDamagedValuesOneError()
{
    QFETCH(bool, grid);
    PropertyBag damaged = designOf(grid);
    damaged.write(QStringLiteral("Enabled"), QStringLiteral("abc"));
    damaged.write(QStringLiteral("Columns"), QStringLiteral("not binary"));
    damaged.write(QStringLiteral("OLEDropMode"), Variant::null());
    const Loaded x(grid, damaged);
    QVERIFY(x.error);
    QCOMPARE(x.error->number(), basic::err::TypeMismatch);
    const QString d = x.error->description();
    QVERIFY2(d.startsWith(QStringLiteral("The stored value of \"Enabled\" cannot be used")), qPrintable(d));
    QVERIFY2(d.contains(QStringLiteral("\"Columns\", \"OLEDropMode\"")), qPrintable(d));
    QVERIFY(x.control().window());
    QCOMPARE(x.control().columns()->count(), 1);
    QCOMPARE(x.site->object()->get(QStringLiteral("Enabled")), Variant(true));
    QCOMPARE(x.site->object()->get(QStringLiteral("OLEDragMode")), Variant(int16_t(1)));
    QCOMPARE(x.site->object()->get(QStringLiteral("OLEDropMode")), Variant(int16_t(0)));
}

void TestStoredDesigns::damagedControlStaysInItsControl_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<int>("error");
    QTest::addColumn<bool>("placed");
    QTest::newRow("properties that are no property bag")
        << "not a bag" << basic::err::InvalidPropertyValue << true;
    QTest::newRow("a value of the wrong kind") << "wrong kind" << basic::err::TypeMismatch << true;
    QTest::newRow("a damaged Columns block") << "columns" << basic::err::InvalidPropertyValue << true;
    QTest::newRow("a class that cannot be made") << "class" << basic::err::CantCreateObject << false;
}

// A list, a grid and a list, the grid's design damaged: the lists load whole, the
// grid as far as its design can be read.
void TestStoredDesigns::damagedControlStaysInItsControl()
{
    QFETCH(QString, damage);
    QFETCH(int, error);
    QFETCH(bool, placed);
    const QStringList names{"lstFirst", "grdMiddle", "lstLast"};
    QJsonObject design;
    {
        ContainerForm form;
        for (int i = 0; i < names.size(); ++i) {
            const QString progId = i == 1 ? GridProgId : ListProgId;
            FormControlSite& site = form.addControl(makeControl(progId), progId, names[i], i);
            site.initNew();
            addColumns(dynamic_cast<ListGridControl&>(site.control()));
            site.move(150, 150 + i * 1500, 6000, 1200);
        }
        design = form.saveDesign();
    }
    QJsonArray controls = design.value(QStringLiteral("controls")).toArray();
    QJsonObject middle = controls.at(1).toObject();
    QCOMPARE(middle.value(QStringLiteral("name")).toString(), QStringLiteral("grdMiddle"));
    auto bag = *PropertyBag::fromText(middle.value(QStringLiteral("properties")).toString());
    if (damage == QLatin1String("not a bag")) {
        middle.insert(QStringLiteral("properties"), QStringLiteral("{\"Enabled\": "));
    } else if (damage == QLatin1String("wrong kind")) {
        bag.write(QStringLiteral("Enabled"), QStringLiteral("abc"));
        middle.insert(QStringLiteral("properties"), bag.toText());
    } else if (damage == QLatin1String("columns")) {
        bag.writeBinary(QStringLiteral("Columns"), QByteArray::fromBase64("AAAA"));
        middle.insert(QStringLiteral("properties"), bag.toText());
    } else {
        middle.insert(QStringLiteral("progId"), QStringLiteral("Vorlen.NoSuchCtrl.1"));
    }
    controls.replace(1, middle);
    design.insert(QStringLiteral("controls"), controls);

    ContainerForm form;
    const auto errors = form.loadDesign(design, makeControl);
    QCOMPARE(int(errors.size()), 1);
    QCOMPARE(errors[0].control, QStringLiteral("grdMiddle"));
    QCOMPARE(errors[0].error.number(), error);
    for (int i = 0; i < names.size(); ++i) {
        FormControlSite* site = form.site(names[i]);
        if (i == 1 && !placed) {
            QVERIFY(!site);
            continue;
        }
        QVERIFY(site);
        const auto& control = dynamic_cast<ListGridControl&>(site->control());
        QVERIFY(control.window());
        // Where the design puts it, and (the others) with their columns.
        QCOMPARE(site->top(), 150 + i * 1500);
        QCOMPARE(control.width(), 6000);
        QCOMPARE(control.columns()->count(), i == 1 ? (damage == QLatin1String("wrong kind") ? 3 : 1) : 3);
    }
}

QTEST_MAIN(TestStoredDesigns)

#include "tst_storeddesigns.moc"
