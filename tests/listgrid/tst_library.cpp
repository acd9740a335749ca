// The VLOList library registers itself with regsvr; the container helpers find
// controls, fill the page lists and move the focus by tab order.
#include "TestHost.h"

#include "controls/listgrid/ContainerHelpers.h"
#include "controls/listgrid/Registration.h"

#include "platform/controlframework/Control.h"

#include "platform/automation/ClassRegistry.h"
#include "platform/automation/InprocServer.h"
#include "platform/automation/MemberTable.h"
#include "platform/basic/RuntimeError.h"
#include "platform/registry/RegistryStore.h"

#include <QComboBox>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QTest>

#include <dlfcn.h>

using namespace listgrid;
using basic::ObjectRef;
using basic::Variant;

namespace {

// Looks in the CurrentUser hive first and then LocalMachine, and returns the first string found.
// With no name given, it reads the value under the empty name. It returns nullopt only when
// neither hive has the value, so a test can check that a value is absent with a plain negation.
std::optional<QString> readDefault(const QString& path, const QString& name = {})
{
    for (const auto hive : {registry::Hive::CurrentUser, registry::Hive::LocalMachine}) {
        registry::Value v;
        if (registry::readValue(hive, path, name, v) == registry::Success)
            return v.string;
    }
    return std::nullopt;
}

// Returns true as soon as either hive opens the key for reading. The opened key is dropped at
// once, so only the key's presence is tested.
bool keyExists(const QString& path)
{
    for (const auto hive : {registry::Hive::CurrentUser, registry::Hive::LocalMachine}) {
        std::optional<registry::Key> key;
        if (registry::openKey(hive, path, registry::Access::Read, key) == registry::Success)
            return true;
    }
    return false;
}

// Runs the regsvr tool at REGSVR_PATH and blocks until it ends, or until Qt's default wait runs
// out. The tests read an exit code of 0 as success.
int regsvr(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral(REGSVR_PATH), args);
    p.waitForFinished();
    return p.exitCode();
}

// A control on the form as the container shows it: properties by name, any of which
// may be missing or raise.
class FakeControl : public automation::Object
{
public:
    QString className() const override { return QStringLiteral("FakeControl"); }
    // Names are stored case-folded, so a lookup ignores case. The dispatch id is the name's
    // position plus one, so ids start at 1. Names are only ever appended, so an id stays the same
    // after more properties are set. An unknown name throws through throwUnknownName.
    automation::DispId idOfName(const QString& name) const override
    {
        const int at = m_names.indexOf(name.toCaseFolded());
        if (at < 0)
            automation::throwUnknownName(name);
        return at + 1;
    }
    // The invoke kind and the arguments are ignored. The id must be one that idOfName returned,
    // because it is mapped straight back to its name. A name marked as raising throws
    // InvalidPropertyValue. A name that was registered but never given a value yields a default
    // Variant.
    Variant invoke(automation::DispId id, automation::Invoke, automation::Args&, const Variant&) override
    {
        const QString& name = m_names[id - 1];
        if (m_raising.contains(name))
            throw basic::RuntimeError(basic::err::InvalidPropertyValue);
        return m_values.value(name);
    }
    // Adds the name only once and replaces its value. It also clears any raising mark, so setting
    // a property that used to raise makes it readable again. controlArrayMembers relies on this
    // when it gives Index a value.
    FakeControl& set(const char* name, const Variant& v)
    {
        const QString n = QString::fromLatin1(name).toCaseFolded();
        if (!m_names.contains(n))
            m_names << n;
        m_values.insert(n, v);
        m_raising.removeAll(n);
        return *this;
    }
    // Registers the name with an empty value first, so idOfName can find it. Only then does it
    // mark the name, so that reading it throws.
    FakeControl& raising(const char* name)
    {
        set(name, {});
        m_raising << QString::fromLatin1(name).toCaseFolded();
        return *this;
    }

private:
    QStringList m_names;
    QStringList m_raising;
    QHash<QString, Variant> m_values;
};

class FakeSite : public ClientSite
{
public:
    // Every control gets a Name and an Index that raises, so it reads as a control that is not in
    // a control array. A tabIndex of 0 or more also makes it a tab stop, and its hWnd is its own
    // name. setFocusToWindow then records that name.
    std::shared_ptr<FakeControl> add(const QString& classId, const char* name, int tabIndex = -1)
    {
        auto c = std::make_shared<FakeControl>();
        c->set("Name", QString::fromLatin1(name)).raising("Index");
        if (tabIndex >= 0)
            c->set("TabIndex", int32_t(tabIndex)).set("TabStop", true).set("hWnd", QString::fromLatin1(name));
        objects.push_back({c, c, classId});
        return c;
    }
    // Returns the controls in the order add put them on the site, which is the order the search
    // helpers walk.
    std::vector<ContainerObject> containerObjects() const override { return objects; }
    // Records each focus request as the window's string, so focused lists the names of the
    // controls that got the focus, in order.
    void setFocusToWindow(const Variant& hWnd) override { focused << hWnd.stringValue(); }

    std::vector<ContainerObject> objects;
    QStringList focused;
};

const QString Grid = QLatin1String(GridControlClassId);
const QString List = QLatin1String(ListControlClassId);

} // namespace

class TestLibrary : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void registersWithRegsvr();
    void unregisterKeepsTheCategories();
    void entryPoints();
    void findByNameAndClass();
    void controlArrayMembers();
    void pageLists();
    void focusMoveSkipsHiddenAndWraps_data();
    void focusMoveSkipsHiddenAndWraps();
    void focusMoveStopsAfterOneCycle();
};

void TestLibrary::registersWithRegsvr()
{
    // The /s switch keeps the tool silent. The values checked below are those the registration
    // writes.
    QCOMPARE(regsvr({QStringLiteral("/s"), QStringLiteral(VLOLIST_PATH)}), 0);
    const QString list = QStringLiteral("Software\\Classes\\CLSID\\") + List;
    QCOMPARE(readDefault(list + QStringLiteral("\\InprocServer32")), QStringLiteral(VLOLIST_PATH));
    QCOMPARE(readDefault(list + QStringLiteral("\\InprocServer32"), QStringLiteral("ThreadingModel")),
             QStringLiteral("Apartment"));
    QCOMPARE(readDefault(list + QStringLiteral("\\ProgID")), QStringLiteral("Vorlen.ListCtrl.1"));
    QCOMPARE(readDefault(list + QStringLiteral("\\MiscStatus\\1")), QStringLiteral("131473"));
    QCOMPARE(readDefault(list + QStringLiteral("\\TypeLib")), QLatin1String(TypeLibraryId));
    QVERIFY(keyExists(list + QStringLiteral("\\Control")));
    // The user type names, as the served classes give them.
    QCOMPARE(readDefault(list), QStringLiteral("Vorlen List Control"));
    QCOMPARE(readDefault(QStringLiteral("Software\\Classes\\CLSID\\") + Grid),
             QStringLiteral("Vorlen Grid Control"));
    // Each of the two controls must list both categories under its Implemented Categories key.
    for (const QString& control : {List, Grid})
        for (const char* category : {SafeForScriptingCategory, SafeForInitializingCategory})
            QVERIFY(keyExists(QStringLiteral("Software\\Classes\\CLSID\\") + control +
                              QStringLiteral("\\Implemented Categories\\") + QLatin1String(category)));
    QCOMPARE(readDefault(QStringLiteral("Software\\Classes\\Component Categories\\") +
                             QLatin1String(SafeForScriptingCategory),
                         QStringLiteral("409")),
             QStringLiteral("Controls that are safely scriptable"));
    QCOMPARE(readDefault(QStringLiteral("Software\\Classes\\TypeLib\\") + QLatin1String(TypeLibraryId) +
                         QStringLiteral("\\1.0")),
             QStringLiteral("Vorlen List Controls 1.0"));
    // readDefault returns an optional, so QVERIFY2 here only checks that each ProgID has a CLSID
    // value. The value itself is not compared.
    for (const char* progId :
         {"Vorlen.GridCtrl.1", "Vorlen.ListPropPage.1", "Vorlen.GridPropPage.1", "VLOList.CColumnsPropPage"})
        QVERIFY2(readDefault(QStringLiteral("Software\\Classes\\") + QLatin1String(progId) +
                             QStringLiteral("\\CLSID")),
                 progId);
    // The list control is made by the library; a control of it is a control.
    const ObjectRef made = automation::createObject(QStringLiteral("Vorlen.ListCtrl.1"));
    QVERIFY(dynamic_cast<controlframework::Control*>(made.get()));
    // The object created through the registered ProgID answers the same dispatch id for PagedCount
    // as the list control.
    QCOMPARE(made->idOfName(QStringLiteral("PagedCount")), 16);
}

void TestLibrary::unregisterKeepsTheCategories()
{
    // Registers first, so the unregister step has entries to remove and the test does not depend
    // on which test ran before it.
    QCOMPARE(regsvr({QStringLiteral("/s"), QStringLiteral(VLOLIST_PATH)}), 0);
    QCOMPARE(regsvr({QStringLiteral("/u"), QStringLiteral("/s"), QStringLiteral(VLOLIST_PATH)}), 0);
    const QString list = QStringLiteral("Software\\Classes\\CLSID\\") + List;
    // Unregistering removes the server path, the ProgID and the type library, but the category
    // keys below must still be there.
    QVERIFY(!readDefault(list + QStringLiteral("\\InprocServer32")));
    QVERIFY(!readDefault(QStringLiteral("Software\\Classes\\Vorlen.ListCtrl.1\\CLSID")));
    QVERIFY(!keyExists(QStringLiteral("Software\\Classes\\TypeLib\\") + QLatin1String(TypeLibraryId)));
    QVERIFY(keyExists(list + QStringLiteral("\\Implemented Categories\\") +
                      QLatin1String(SafeForScriptingCategory)));
    QVERIFY(keyExists(QStringLiteral("Software\\Classes\\Component Categories\\") +
                      QLatin1String(SafeForInitializingCategory)));
}

void TestLibrary::entryPoints()
{
    // RTLD_NOW resolves every symbol at load time, so a missing dependency fails here. dlerror's
    // text then becomes the failure message.
    void* library = dlopen(VLOLIST_PATH, RTLD_NOW | RTLD_LOCAL);
    QVERIFY2(library, dlerror());
    for (const char* name :
         {"DllRegisterServer", "DllUnregisterServer", "DllGetClassObject", "DllCanUnloadNow"})
        QVERIFY2(dlsym(library, name), name);
    // The library has just been loaded and nothing has been created, so DllCanUnloadNow must
    // return 0.
    auto canUnload = reinterpret_cast<DllCanUnloadNowFn>(dlsym(library, "DllCanUnloadNow"));
    QCOMPARE(canUnload(), 0);
    auto getClassObject = reinterpret_cast<DllGetClassObjectFn>(dlsym(library, "DllGetClassObject"));
    automation::ClassFactory* factory = nullptr;
    // The property pages are registered but not served.
    QCOMPARE(getClassObject(u"{06504DF8-BB3E-4FEF-996E-847F5F388E2C}", &factory),
             automation::ClassNotAvailable);
    // The library is closed on success only. A failed check returns before this line.
    dlclose(library);
}

void TestLibrary::findByNameAndClass()
{
    FakeSite site;
    const auto listNamedItems = site.add(List, "lstItems");
    // Both controls carry the same name. Only their class ids tell them apart.
    const auto gridNamedItems = site.add(Grid, "lstItems");
    QCOMPARE(FindContainerControl(QStringLiteral("lstItems"), Grid, &site), ObjectRef(gridNamedItems));
    // With an empty class id, the first control in container order wins, which is the list.
    QCOMPARE(FindContainerControl(QStringLiteral("lstItems"), {}, &site), ObjectRef(listNamedItems));
    QVERIFY(!FindContainerControl(QStringLiteral("LSTITEMS"), {}, &site)); // exact, case included
    // A null site finds nothing, and no error is raised.
    QVERIFY(!FindContainerControl(QStringLiteral("lstItems"), Grid, nullptr));
    // A plain dispatch object takes no part when a class is asked for.
    auto plain = std::make_shared<FakeControl>();
    plain->set("Name", QStringLiteral("plain"));
    site.objects.push_back({plain, plain, {}});
    // The plain object's class id is empty, so it never matches when a class is asked for. The
    // next line shows it is still found by name alone.
    QVERIFY(!FindContainerControl(QStringLiteral("plain"), Grid, &site));
    QCOMPARE(FindContainerControl(QStringLiteral("plain"), {}, &site), ObjectRef(plain));
}

void TestLibrary::controlArrayMembers()
{
    FakeSite site;
    auto member = site.add(List, "lstLines");
    // This set replaces the Index that raises, so the control now reads as a member of a control
    // array.
    member->set("Index", int32_t(0));
    QCOMPARE(GetControlDisplayName(member), QStringLiteral("lstLines(0)"));
    QCOMPARE(FindContainerControl(QStringLiteral("lstLines(0)"), {}, &site), ObjectRef(member));
    // Once the control has an index, a lookup must use the display name with the index. The bare
    // name no longer matches.
    QVERIFY(!FindContainerControl(QStringLiteral("lstLines"), {}, &site));
    member->set("Index", int32_t(2));
    QCOMPARE(GetControlDisplayName(member), QStringLiteral("lstLines(2)"));
    auto single = site.add(List, "lstOther"); // Index raises: no index
    QCOMPARE(GetControlDisplayName(single), QStringLiteral("lstOther"));
}

void TestLibrary::pageLists()
{
    FakeSite site;
    site.add(QLatin1String(DataControlClassId), "datCustomers");
    site.add(List, "lstItems");
    site.add(QLatin1String(ImageListClassIds[2]), "imgSmall");
    site.add(QLatin1String(ImageListClassIds[0]), "imgLarge");
    site.add(QLatin1String(DataControlClassId), "datProducts");
    // The two fixed entries always come first, followed by the data controls on the site. The list
    // and the image lists are left out.
    QCOMPARE(dataSourceNames(&site), (QStringList{"None", "Paged Data", "datCustomers", "datProducts"}));
    // Only image lists appear. imgLarge comes before imgSmall, although it was added after it.
    QCOMPARE(imageListNames(&site), (QStringList{"None", "imgLarge", "imgSmall"}));
    // With no site, the list is only the two fixed entries.
    QCOMPARE(dataSourceNames(nullptr), (QStringList{"None", "Paged Data"}));
    QComboBox combo;
    FillDataSourceCombo(&site, &combo);
    // The combo holds four entries: the two fixed ones and the two data controls. The first entry
    // is selected.
    QCOMPARE(combo.count(), 4);
    QCOMPARE(combo.currentIndex(), 0);
    FillImageListCombo(&site, &combo);
    QCOMPARE(combo.currentText(), QStringLiteral("None"));
}

void TestLibrary::focusMoveSkipsHiddenAndWraps_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<bool>("backward");
    QTest::addColumn<QString>("focused");
    // Five controls, c0 to c4, have tab indexes 0 to 4. c2 is hidden and c3 is disabled.
    QTest::addRow("forward to the next") << 0 << false << QStringLiteral("c1");
    // Starting from c1, the search skips c2 because it is hidden and c3 because it is disabled, so
    // the focus lands on c4.
    QTest::addRow("forward skips hidden and disabled") << 1 << false << QStringLiteral("c4");
    QTest::addRow("forward wraps after the highest") << 4 << false << QStringLiteral("c0");
    // Starting from c4 and going back, the search skips c3 and c2 and reaches c1. Reading c1's
    // Visible raises, but c1 still counts as visible.
    QTest::addRow("backward skips hidden and disabled") << 4 << true << QStringLiteral("c1");
    QTest::addRow("backward wraps below 0") << 0 << true << QStringLiteral("c4");
}

void TestLibrary::focusMoveSkipsHiddenAndWraps()
{
    QFETCH(int, from);
    QFETCH(bool, backward);
    QFETCH(QString, focused);
    FakeSite site;
    std::vector<std::shared_ptr<FakeControl>> c;
    for (int i = 0; i < 5; ++i)
        c.push_back(site.add(Grid, qPrintable(QStringLiteral("c%1").arg(i)), i));
    c[2]->set("Visible", false);
    c[3]->set("Enabled", false);
    c[1]->raising("Visible"); // a property that cannot be read counts as true
    // from picks the caller, and backward sets the direction. Exactly one focus request is
    // expected.
    MoveFocusByTabIndex(c[size_t(from)], &site, backward);
    QCOMPARE(site.focused, QStringList{focused});
}

void TestLibrary::focusMoveStopsAfterOneCycle()
{
    // The grid as the form's only tab stop keeps the focus.
    FakeSite alone;
    const auto grid = alone.add(Grid, "grdLines", 0);
    // This control has a TabIndex but TabStop false and no hWnd, so the search passes over it and
    // comes back to the grid.
    alone.add(List, "lstNoStop")->set("TabStop", false).set("TabIndex", int32_t(1));
    MoveFocusByTabIndex(grid, &alone, false);
    QCOMPARE(alone.focused, QStringList{"grdLines"});

    // Every stop hidden or disabled, the caller included: the search ends without a move.
    FakeSite nowhere;
    // The caller's tab index 1 sits between the hidden stop at 0 and the disabled one at 2.
    const auto self = nowhere.add(Grid, "grdSelf", 1);
    self->set("Enabled", false);
    nowhere.add(List, "lstHidden", 0)->set("Visible", false);
    nowhere.add(List, "lstDisabled", 2)->set("Enabled", false);
    // Both directions are tried. Each must finish one cycle without focusing anything and must not
    // loop forever.
    MoveFocusByTabIndex(self, &nowhere, false);
    MoveFocusByTabIndex(self, &nowhere, true);
    QVERIFY(nowhere.focused.isEmpty());

    // A caller that is no tab stop moves nothing.
    FakeSite off;
    const auto notStop = off.add(Grid, "grdOff", 0);
    notStop->set("TabStop", false);
    off.add(List, "lstNext", 1);
    // The caller is not a tab stop, so nothing moves, even though lstNext is a valid stop.
    MoveFocusByTabIndex(notStop, &off, false);
    QVERIFY(off.focused.isEmpty());
}

QTEST_MAIN(TestLibrary)

#include "tst_library.moc"
