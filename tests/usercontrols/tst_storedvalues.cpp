// Stored designs with one damaged value, for every persisted property of every
// control: that property takes its default and one error is reported, every other
// property is read and applied, and saving writes back what was loaded. Also the
// option counts the option list and the menu list can hold.
#include "tests/usercontrols/ControlFixture.h"
#include "tests/usercontrols/TestMain.h"

#include "controls/usercontrols/vlHmBanner.h"
#include "controls/usercontrols/vlHmButton.h"
#include "controls/usercontrols/vlHmContainer.h"
#include "controls/usercontrols/vlHmFrame.h"
#include "controls/usercontrols/vlHmLinkLabel.h"
#include "controls/usercontrols/vlHmMenuList.h"
#include "controls/usercontrols/vlHmMenuListSub.h"
#include "controls/usercontrols/vlHmOptionList.h"
#include "controls/usercontrols/vlHmWarnMsg.h"
#include "platform/basic/RuntimeError.h"
#include "platform/controlframework/Font.h"

#include <QTest>

#include <map>

using basic::Variant;
using controlframework::ControlSite;
using controlframework::PropertyBag;

namespace {

// Builds a fresh control of the named kind. The map is built once, on the first call, and an
// unknown kind makes at() throw std::out_of_range instead of returning a control.
automation::ObjectRef make(const QString& kind)
{
    using namespace usercontrols;
    static const std::map<QString, std::function<automation::ObjectRef()>> makers = {
        {QStringLiteral("vlHmFrame"), [] { return std::make_shared<vlHmFrame>(); }},
        {QStringLiteral("vlHmContainer"), [] { return std::make_shared<vlHmContainer>(); }},
        {QStringLiteral("vlHmBanner"), [] { return std::make_shared<vlHmBanner>(); }},
        {QStringLiteral("vlHmButton"), [] { return std::make_shared<vlHmButton>(); }},
        {QStringLiteral("vlHmWarnMsg"), [] { return std::make_shared<vlHmWarnMsg>(); }},
        {QStringLiteral("vlHmLinkLabel"), [] { return std::make_shared<vlHmLinkLabel>(); }},
        {QStringLiteral("vlHmLinkLabelMultiLine"), [] { return std::make_shared<vlHmLinkLabelMultiLine>(); }},
        {QStringLiteral("vlHmOptionList"), [] { return std::make_shared<vlHmOptionList>(); }},
        {QStringLiteral("vlHmMenuList"), [] { return std::make_shared<vlHmMenuList>(); }},
        {QStringLiteral("vlHmMenuListSub"), [] { return std::make_shared<vlHmMenuListSub>(); }},
    };
    return makers.at(kind)();
}

// A bold 11-point Arial font value, written into the Font property of the warning message and link
// label designs.
Variant font()
{
    controlframework::FontInfo f;
    f.name = QStringLiteral("Arial");
    f.size = 11;
    f.bold = true;
    return controlframework::makeFont(f);
}

// Writes count captioned items numbered from 1, with IDs counting on from firstId. For example,
// addItems(b, 8, "Choice", 100) writes Option1Caption "Choice 1" with Option1ID 101, up to
// Option8Caption "Choice 8" with Option8ID 108.
void addItems(PropertyBag& bag, int count, const QString& caption, int firstId)
{
    for (int i = 1; i <= count; ++i) {
        bag.write(QStringLiteral("Option%1Caption").arg(i), QStringLiteral("%1 %2").arg(caption).arg(i));
        bag.write(QStringLiteral("Option%1ID").arg(i), int32_t(firstId + i));
    }
}

// A design of each control in which every property differs from its default, so
// that a property left unread shows in what is saved again.
PropertyBag designOf(const QString& kind)
{
    PropertyBag b;
    auto put = [&b](const char* name, const Variant& v) { b.write(QLatin1String(name), v); };
    if (kind == QLatin1String("vlHmFrame")) {
        put("Caption", QStringLiteral("Batch Upload History"));
        put("TitleColor", int32_t(0x800000));
        put("BackColor", int32_t(0x00FF00));
        put("LargeFont", true);
    } else if (kind == QLatin1String("vlHmContainer")) {
        put("BackColor", int32_t(0x112233));
        put("BorderColor", int32_t(0x445566));
        put("BorderStyle", int32_t(4));
        put("BorderWidth", int32_t(3));
    } else if (kind == QLatin1String("vlHmBanner")) {
        put("Caption", QStringLiteral("Heading"));
        put("SubCaption", QStringLiteral("Sub heading"));
        put("SubCaptionVisible", false);
        put("BackColor", int32_t(0x800000));
        put("BorderColor", int32_t(0x0000FF));
        put("ForeColor", int32_t(0x00FFFF));
        put("LockBorderColor", false);
        put("BorderWidth", int32_t(2));
    } else if (kind == QLatin1String("vlHmButton")) {
        put("Caption", QStringLiteral("Close"));
        put("BackColor", int32_t(0x112233));
        put("ForeColor", int32_t(0x445566));
        put("BorderColor", int32_t(0x778899));
        put("HoverColor", int32_t(0x00FF00));
        put("ClickColor", int32_t(0x0000FF));
        put("Enabled", false);
    } else if (kind == QLatin1String("vlHmWarnMsg")) {
        put("Font", font());
        put("BackStyle", int32_t(0));
        put("BackColor", int32_t(0x112233));
        put("ForeColor", int32_t(0x445566));
    } else if (kind.startsWith(QLatin1String("vlHmLinkLabel"))) {
        put("Caption", QStringLiteral("Open the log"));
        put("Font", font());
        put("BackStyle", int32_t(0));
        put("Enabled", false);
        put("BackColor", int32_t(0x112233));
        put("ForeColor", int32_t(0x445566));
        put("Hover", false);
        put("URL", QStringLiteral("https://example.com/"));
    } else if (kind == QLatin1String("vlHmOptionList")) {
        // Eight items are held with Options at six, so the stored count lies inside the items held
        // and still differs from a new list.
        addItems(b, 8, QStringLiteral("Choice"), 100);
        put("Options", int32_t(6));
        put("Caption", QStringLiteral("Pick one"));
        put("BorderColor", int32_t(0x0000FF));
        put("ListColor", int32_t(0x00FF00));
        put("ListItemColor", int32_t(0x800000));
        put("AutoSize", false);
    } else {
        // Only vlHmMenuList and vlHmMenuListSub are left in kinds. The list gets twelve items,
        // with IDs 201 to 212, Options 5 and AutoSize. The sub list gets four items and neither of
        // those two properties.
        const bool sub = kind == QLatin1String("vlHmMenuListSub");
        addItems(b, sub ? 4 : 12, QStringLiteral("Entry"), 200);
        if (!sub)
            put("Options", int32_t(5));
        put("Caption", QStringLiteral("Messages"));
        put("TitleColor", int32_t(0x800000));
        put("ListColor", int32_t(0x00FF00));
        put("ListItemColor", int32_t(0x0000FF));
        put("ListItemAltColor", int32_t(0xFF0000));
        if (!sub)
            put("AutoSize", false);
    }
    return b;
}

// The same ten kinds that make() knows. Each data set below builds its rows from this list.
const QStringList kinds{
    "vlHmFrame",     "vlHmContainer",          "vlHmBanner",     "vlHmButton",   "vlHmWarnMsg",
    "vlHmLinkLabel", "vlHmLinkLabelMultiLine", "vlHmOptionList", "vlHmMenuList", "vlHmMenuListSub"};

// The control of that kind loaded from `bag` on its own site; the error its
// ReadProperties raised, if any.
struct Loaded
{
    // Builds the site around a new control named ctlStored with no parent widget, then loads the
    // bag. A basic::RuntimeError from the load is kept in error instead of ending the test; any
    // other exception still propagates.
    Loaded(const QString& kind, const PropertyBag& bag)
        : site(make(kind), QStringLiteral("ctlStored"), nullptr)
    {
        try {
            site.load(bag);
        } catch (const basic::RuntimeError& e) {
            error = e;
        }
    }
    ControlSite site;
    // Empty when the load raised nothing.
    std::optional<basic::RuntimeError> error;
};

} // namespace

class tst_storedvalues : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void oneDamagedValueStaysInItsProperty_data();
    void oneDamagedValueStaysInItsProperty();
    void optionsBeyondTheItemsHeld_data();
    void optionsBeyondTheItemsHeld();
};

// For every property of each kind's design there are two rows: a text property is damaged with
// Null and expects InvalidUseOfNull, any other property gets the string "abc" and expects
// TypeMismatch, and every property also gets a binary block that expects TypeMismatch. vlHmFrame's
// four properties, for example, make eight rows.
void tst_storedvalues::oneDamagedValueStaysInItsProperty_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("damage");
    QTest::addColumn<int>("error");
    for (const QString& kind : kinds) {
        const PropertyBag design = designOf(kind);
        for (const QString& name : design.names()) {
            // The damage is chosen from the type of the design value: a property stored as a
            // number, a Boolean or a font gets text, and a text property gets Null.
            const bool text = design.read(name).isString();
            // A text where a number, a Boolean or a font belongs; Null where a text does.
            QTest::addRow("%s: %s holds %s", qPrintable(kind), qPrintable(name), text ? "Null" : "\"abc\"")
                << kind << name << (text ? "null" : "abc")
                << (text ? basic::err::InvalidUseOfNull : basic::err::TypeMismatch);
            QTest::addRow("%s: %s holds a binary block", qPrintable(kind), qPrintable(name))
                << kind << name << "binary" << basic::err::TypeMismatch;
        }
    }
    // Values their setters refuse.
    QTest::newRow("vlHmContainer: BorderWidth beyond what the layout computes")
        << "vlHmContainer"
        << "BorderWidth"
        << "5000" << basic::err::Overflow;
    // 70000 is above 65535, the largest unsigned 16-bit value, so BorderStyle expects Overflow.
    QTest::newRow("vlHmContainer: BorderStyle beyond 16 bits") << "vlHmContainer"
                                                               << "BorderStyle"
                                                               << "70000" << basic::err::Overflow;
    // These numeric rows are written as damage.toInt() in a 32-bit integer. 100000 is far beyond
    // the option list's eight items, and 2147483647 beyond the menu list's twelve, so both expect
    // SubscriptOutOfRange.
    QTest::newRow("vlHmOptionList: Options beyond the eight held")
        << "vlHmOptionList"
        << "Options"
        << "100000" << basic::err::SubscriptOutOfRange;
    QTest::newRow("vlHmMenuList: Options beyond the twelve held")
        << "vlHmMenuList"
        << "Options"
        << "2147483647" << basic::err::SubscriptOutOfRange;
}

void tst_storedvalues::oneDamagedValueStaysInItsProperty()
{
    QFETCH(QString, kind);
    QFETCH(QString, name);
    QFETCH(QString, damage);
    QFETCH(int, error);
    // Starts from the full design and overwrites only the named property, so every other value
    // stays as designOf gives it.
    PropertyBag damaged = designOf(kind);
    if (damage == QLatin1String("null"))
        damaged.write(name, Variant::null());
    else if (damage == QLatin1String("binary"))
        damaged.writeBinary(name, QByteArray("\x01\x02\x03", 3));
    else if (damage == QLatin1String("abc"))
        damaged.write(name, QStringLiteral("abc"));
    else
        damaged.write(name, int32_t(damage.toInt()));
    // Loaded from the stored text, as a host keeps it.
    damaged = *PropertyBag::fromText(damaged.toText());
    // The reference design simply lacks the property, so loading it leaves that property at its
    // default.
    PropertyBag without = designOf(kind);
    without.remove(name);

    // The damaged load must raise exactly the row's error number. Its description must name the
    // property in double quotes, for example "Caption" for a damaged vlHmFrame caption.
    const Loaded x(kind, damaged);
    QVERIFY(x.error);
    QCOMPARE(x.error->number(), error);
    QVERIFY2(x.error->description().contains(QLatin1Char('"') + name + QLatin1Char('"')),
             qPrintable(x.error->description()));
    // The reference must load with no error at all, so any difference in the comparison below
    // comes from the damaged value alone.
    const Loaded y(kind, without);
    QVERIFY2(!y.error, y.error ? qPrintable(y.error->description()) : "");
    // Every other property read and applied, the damaged one at its default: what
    // is saved is what a design without that value gives.
    const PropertyBag saved = x.site.save();
    // The two bags are compared as stored text, so both the names written and their values must
    // match.
    QCOMPARE(saved.toText(), y.site.save().toText());
    // And it loads again without a fault.
    const Loaded again(kind, saved);
    QVERIFY(!again.error);
}

// kept is the count expected after a successful put. -1 marks a count beyond the items held (eight
// for the option list, twelve for the menu list), which must be refused.
void tst_storedvalues::optionsBeyondTheItemsHeld_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("options");
    QTest::addColumn<int>("kept");
    QTest::newRow("option list, all eight") << "vlHmOptionList" << 8 << 8;
    QTest::newRow("option list, nine") << "vlHmOptionList" << 9 << -1;
    QTest::newRow("option list, 100000") << "vlHmOptionList" << 100000 << -1;
    QTest::newRow("menu list, all twelve") << "vlHmMenuList" << 12 << 12;
    QTest::newRow("menu list, thirteen") << "vlHmMenuList" << 13 << -1;
    QTest::newRow("menu list, 100000") << "vlHmMenuList" << 100000 << -1;
    // Its height would count 2147483647 options of 300 twips.
    QTest::newRow("menu list, 2147483647") << "vlHmMenuList" << 2147483647 << -1;
}

void tst_storedvalues::optionsBeyondTheItemsHeld()
{
    QFETCH(QString, kind);
    QFETCH(int, options);
    QFETCH(int, kept);
    // Each row starts from a new control with AutoSize on and Options at 3. Its height then
    // depends on the option count, which gives a value to compare after a refused put.
    ControlSite site(make(kind), QStringLiteral("ctlOptions"), nullptr);
    site.initNew();
    site.object()->put(QStringLiteral("AutoSize"), true);
    site.object()->put(QStringLiteral("Options"), Variant(int32_t(3)));
    const int height = site.control().height();
    QStringList changed;
    // The change handler is attached only after the setup puts, so changed holds only what the put
    // under test reports.
    site.onPropertyChanged = [&](const QString& n) { changed << n; };
    // errorOf gives 0 when the put raised nothing, which is the result the rows with kept set
    // expect.
    const int raised =
        errorOf([&] { site.object()->put(QStringLiteral("Options"), Variant(int32_t(options))); });
    if (kept >= 0) {
        QCOMPARE(raised, 0);
        QCOMPARE(site.object()->get(QStringLiteral("Options")), Variant(int32_t(kept)));
        return;
    }
    QCOMPARE(raised, basic::err::SubscriptOutOfRange);
    // Nothing changed, nothing to store.
    QCOMPARE(site.object()->get(QStringLiteral("Options")), Variant(int32_t(3)));
    QCOMPARE(site.control().height(), height);
    QVERIFY(changed.isEmpty());
    // The refused count must appear nowhere in the saved text, for example neither 13 nor 100000
    // for the menu list.
    QVERIFY(!site.save().toText().contains(QString::number(options)));
}

QUILLAR_TEST_CLASS(tst_storedvalues)
#include "tst_storedvalues.moc"
