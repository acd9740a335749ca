/*
 * Tests registration and use of automation classes against throwaway registry hives. init() points
 * both hive locations into a fresh temporary folder through environment variables. Both this
 * process and the regsvr child it starts inherit them. The regsvr tests run the tool as a separate
 * process and check its exit code, output and the keys it leaves behind. The object tests register
 * the test library and then create, call, put to and enumerate its Counter objects. They also
 * check the numbered run-time error each misuse raises. cleanup() frees idle libraries before the
 * hive folder is deleted.
 */
#include "TestLibraryIds.h"

#include "platform/automation/ClassRegistry.h"
#include "platform/automation/MemberTable.h"
#include "platform/automation/Object.h"
#include "platform/basic/RuntimeError.h"
#include "platform/registry/RegistryStore.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <dlfcn.h>
#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

using automation::Args;
using automation::Invoke;
using automation::ObjectRef;
using automation::Variant;

// These declarations let Args and Variant serve as columns in the data-driven tests, read back
// with QFETCH.
Q_DECLARE_METATYPE(Args)
Q_DECLARE_METATYPE(Variant)

namespace {

const QString ClassId = QString::fromLatin1(testlib::CounterClassId);
const QString ProgId = QString::fromLatin1(testlib::CounterProgId);

// exitCode stays -1 when the tool did not finish in time, and becomes -2 when it ended abnormally.
struct Run
{
    int exitCode = -1;
    QString out;
    QString err;
};

// Waits up to 30 seconds. On timeout the Run is returned with -1 and no output, so the caller's
// exit-code comparison fails.
Run regsvr(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral(REGSVR_PATH), args);
    Run r;
    if (!p.waitForFinished(30000))
        return r;
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    r.err = QString::fromLocal8Bit(p.readAllStandardError());
    return r;
}

// Registered server paths are compared against this canonical form, not against the path as the
// build names it.
QString testLibrary()
{
    return QFileInfo(QStringLiteral(TESTLIB_PATH)).canonicalFilePath();
}

// Gives nullopt both when the key cannot be opened and when it has no default value.
std::optional<QString> defaultValue(registry::Hive hive, const QString& path)
{
    std::optional<registry::Key> key;
    if (registry::openKey(hive, path, registry::Access::Read, key) != registry::Success)
        return std::nullopt;
    registry::Value v;
    if (key->queryValue(QString(), v) != registry::Success)
        return std::nullopt;
    return v.string;
}

// A failing QCOMPARE returns only from this helper. The failure is still recorded, but the calling
// test goes on.
void writeDefault(registry::Hive hive, const QString& path, const QString& text)
{
    std::optional<registry::Key> key;
    QCOMPARE(registry::createKey(hive, path, key), registry::Success);
    QCOMPARE(key->setValue(QString(), registry::Value::fromString(text)), registry::Success);
}

// The number of the run-time error `f` raises, or 0 when it raises none.
int32_t errorOf(const std::function<void()>& f, QString* description = nullptr)
{
    // Only RuntimeError is caught. Any other exception passes through to the test.
    try {
        f();
    } catch (const basic::RuntimeError& e) {
        if (description)
            *description = e.description();
        return e.number();
    }
    return 0;
}

bool libraryLoaded(const QString& path)
{
    // RTLD_NOLOAD returns a handle only when the library is already loaded, and never loads it.
    // The dlclose balances the reference this call took.
    void* h = ::dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_NOLOAD);
    if (!h)
        return false;
    ::dlclose(h);
    return true;
}

// A setter that raises a value below 1 to 1 in its caller's variable too, beside
// one that takes its value by value.
class Clamp final : public automation::Object
{
public:
    QString className() const override { return QStringLiteral("Clamp"); }
    automation::DispId idOfName(const QString& name) const override { return table().idOfName(name); }
    Variant invoke(automation::DispId id, Invoke kind, Args& args, const Variant& value) override
    {
        return table().invoke(*this, id, kind, args, value);
    }
    // This forwards to putByRef so the setter can write its corrected value back into the caller's
    // `value`.
    void invokePutByRef(automation::DispId id, Args& args, Variant& value) override
    {
        table().putByRef(*this, id, args, value);
    }

    // `width` is set through the by-reference setter and `copy` through the plain one. This lets
    // one object show both behaviours.
    int32_t width = 0;
    int32_t copy = 0;

private:
    static const automation::MemberTable<Clamp>& table()
    {
        // The table is built once, on first use, and shared by every Clamp.
        static const auto t =
            automation::MemberTable<Clamp>()
                .propertyByRef(
                    1, "Width", [](Clamp& c, Args&) { return Variant(c.width); },
                    [](Clamp& c, Args&, Variant& v) {
                        // For example, -5 becomes 1 here. The following assignment then puts 1
                        // back into the caller's variable.
                        c.width = std::max<int32_t>(1, v.intValue());
                        v = Variant(c.width);
                    })
                .property(
                    2, "Copy", [](Clamp& c, Args&) { return Variant(c.copy); },
                    [](Clamp& c, Args&, const Variant& v) { c.copy = std::max<int32_t>(1, v.intValue()); });
        return t;
    }
};

} // namespace

class tst_Automation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void registerWritesClassKeys();
    void registerFallsBackToUserHive();
    void unregisterRemovesClass();
    void unregisterLeavesProgIdOfAnotherClass();
    void regsvrFailures_data();
    void regsvrFailures();
    void regsvrNamesTheHiveItCannotRead();
    void regsvrSilentOption_data();
    void regsvrSilentOption();

    void createObject_data();
    void createObject();
    void createObjectFailures_data();
    void createObjectFailures();
    void userHiveWinsOverMachineHive();

    void callByNameAndDispId_data();
    void callByNameAndDispId();
    void byReferenceArguments();
    void byReferencePuts();
    void properties();
    void memberErrors_data();
    void memberErrors();
    void defaultMember();
    void enumeration();
    void enumerationErrors();
    void errorsInsideMembersPropagate();
    void toObjectRaises91();
    void liveObjectsKeepTheirLibrary();
    void freeUnusedLibrariesUnloadsIdleLibraries();

private:
    ObjectRef registeredCounter();

    // Owns the folder of hive files. Resetting it deletes the folder and the hives with it.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void tst_Automation::init()
{
    // Fresh hives for every test, in a folder of its own.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // The user hive lies in a subfolder of the temporary folder.
    qputenv("QUILLAR_MACHINE_HIVE", QFile::encodeName(m_dir->filePath(QStringLiteral("machine.hive"))));
    qputenv("QUILLAR_USER_HIVE", QFile::encodeName(m_dir->filePath(QStringLiteral("user/user.hive"))));
    // Cleared so that a regsvrFailures row that set it cannot make a later test's registration
    // fail.
    qunsetenv("QUILLAR_TESTLIB_FAIL_REGISTER");
}

void tst_Automation::cleanup()
{
    // Idle libraries are let go before their hive folder is removed.
    automation::freeUnusedLibraries();
    m_dir.reset();
}

ObjectRef tst_Automation::registeredCounter()
{
    // Registers silently. A failure only warns here, and the caller's QVERIFY on the returned
    // object is what fails the test.
    const Run r = regsvr({QStringLiteral("/s"), QStringLiteral(TESTLIB_PATH)});
    if (r.exitCode != 0)
        qWarning("regsvr failed: %s", qPrintable(r.err));
    return automation::createObject(ProgId);
}

void tst_Automation::registerWritesClassKeys()
{
    const Run r = regsvr({QStringLiteral(TESTLIB_PATH)});
    QCOMPARE(r.exitCode, 0);
    // Without /s the tool reports on standard output, naming the entry point and the library.
    QVERIFY2(r.out.contains(QLatin1String("DllRegisterServer")) && r.out.contains(testLibrary()),
             qPrintable(r.out));

    using registry::Hive;
    const QString clsid = QStringLiteral("Software\\Classes\\CLSID\\") + ClassId;
    QCOMPARE(defaultValue(Hive::LocalMachine, clsid + QStringLiteral("\\InprocServer32")), testLibrary());
    QCOMPARE(defaultValue(Hive::LocalMachine, clsid + QStringLiteral("\\ProgID")), ProgId);
    QCOMPARE(
        defaultValue(Hive::LocalMachine, QStringLiteral("Software\\Classes\\QuillarTest.Counter\\CLSID")),
        ClassId);
    // A writable machine hive takes the whole registration, so the user hive gets no server key.
    QCOMPARE(defaultValue(Hive::CurrentUser, clsid + QStringLiteral("\\InprocServer32")), std::nullopt);
}

void tst_Automation::registerFallsBackToUserHive()
{
    using registry::Hive;
    // A machine hive this user may not write.
    writeDefault(Hive::LocalMachine, QStringLiteral("Software\\Other"), QStringLiteral("x"));
    const QString machine = registry::hivePath(Hive::LocalMachine);
    // Mode 0444 leaves the hive file readable but not writable, which forces registration to fall
    // back to the user hive.
    QVERIFY(::chmod(QFile::encodeName(machine).constData(), 0444) == 0);
    QVERIFY(!registry::hiveWritable(Hive::LocalMachine));

    QCOMPARE(regsvr({QStringLiteral("/s"), QStringLiteral(TESTLIB_PATH)}).exitCode, 0);
    const QString server =
        QStringLiteral("Software\\Classes\\CLSID\\") + ClassId + QStringLiteral("\\InprocServer32");
    QCOMPARE(defaultValue(Hive::CurrentUser, server), testLibrary());
    QCOMPARE(defaultValue(Hive::LocalMachine, server), std::nullopt);
    QVERIFY(automation::createObject(ProgId));
}

void tst_Automation::unregisterRemovesClass()
{
    QCOMPARE(regsvr({QStringLiteral("/s"), QStringLiteral(TESTLIB_PATH)}).exitCode, 0);
    // Uppercase /U given after the path also selects unregistration.
    const Run r = regsvr({QStringLiteral(TESTLIB_PATH), QStringLiteral("/U")});
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(r.out.contains(QLatin1String("DllUnregisterServer")), qPrintable(r.out));
    QCOMPARE(errorOf([] { automation::createObject(ProgId); }), basic::err::CantCreateObject);
    QCOMPARE(errorOf([] { automation::createObject(ClassId); }), basic::err::CantCreateObject);
    // Unregistering what is not registered is no failure.
    QCOMPARE(regsvr({QStringLiteral("/u"), QStringLiteral("/s"), QStringLiteral(TESTLIB_PATH)}).exitCode, 0);
}

void tst_Automation::unregisterLeavesProgIdOfAnotherClass()
{
    using registry::Hive;
    QCOMPARE(regsvr({QStringLiteral("/s"), QStringLiteral(TESTLIB_PATH)}).exitCode, 0);
    // A class id unrelated to the test library is pointed to by its ProgID. Unregistering must
    // then leave that ProgID entry alone while removing the library's own class key.
    const QString other = QStringLiteral("{11111111-2222-3333-4444-555555555555}");
    writeDefault(Hive::LocalMachine, QStringLiteral("Software\\Classes\\QuillarTest.Counter\\CLSID"), other);
    QCOMPARE(regsvr({QStringLiteral("/u"), QStringLiteral("/s"), QStringLiteral(TESTLIB_PATH)}).exitCode, 0);
    QCOMPARE(
        defaultValue(Hive::LocalMachine, QStringLiteral("Software\\Classes\\QuillarTest.Counter\\CLSID")),
        other);
    QCOMPARE(defaultValue(Hive::LocalMachine, QStringLiteral("Software\\Classes\\CLSID\\") + ClassId),
             std::nullopt);
}

void tst_Automation::regsvrFailures_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("failRegister");
    QTest::addColumn<int>("exitCode");
    // Exit codes as the rows pin them: 1 for a bad command line, 2 for a missing path or a folder,
    // 3 for a file that is no library, 4 for a library without the entry points, and 5 when the
    // registration entry point fails.
    QTest::addColumn<QString>("named"); // what the message must name

    const QString data = QStringLiteral(QUILLAR_TEST_DATA "/automation/");
    const QString notLib = QFileInfo(data + QStringLiteral("not-a-library.so")).absoluteFilePath();
    const QString missing = QFileInfo(data + QStringLiteral("no-such-library.so")).absoluteFilePath();
    // Looks up a symbol already present in this process. The library that holds it serves as a
    // real shared library that has no registration entry points.
    void* qt = ::dlsym(RTLD_DEFAULT, "qVersion");
    const QString qtCore = automation::libraryPathOf(qt);

    QTest::addRow("no library named") << QStringList{} << false << 1 << QStringLiteral("usage");
    QTest::addRow("two libraries named")
        << QStringList{notLib, missing} << false << 1 << QStringLiteral("usage");
    QTest::addRow("unknown option") << QStringList{QStringLiteral("/x"), notLib} << false << 1
                                    << QStringLiteral("/x");
    QTest::addRow("missing file") << QStringList{missing} << false << 2 << missing;
    QTest::addRow("missing file, silent")
        << QStringList{QStringLiteral("/s"), missing} << false << 2 << missing;
    QTest::addRow("text file is no library") << QStringList{notLib} << false << 3 << notLib;
    QTest::addRow("folder is no library")
        << QStringList{data} << false << 2 << QFileInfo(data).absoluteFilePath();
    QTest::addRow("library without entry points") << QStringList{qtCore} << false << 4 << qtCore;
    QTest::addRow("DllRegisterServer fails")
        << QStringList{QStringLiteral(TESTLIB_PATH)} << true << 5 << testLibrary();
}

void tst_Automation::regsvrFailures()
{
    QFETCH(QStringList, args);
    QFETCH(bool, failRegister);
    QFETCH(int, exitCode);
    QFETCH(QString, named);
    // The child process inherits this setting from the environment. init() clears it again before
    // the next test.
    if (failRegister)
        qputenv("QUILLAR_TESTLIB_FAIL_REGISTER", "1");

    const Run r = regsvr(args);
    QCOMPARE(r.exitCode, exitCode);
    QVERIFY2(r.err.contains(named), qPrintable(r.err));
    // Failures write only to standard error, even when /s is not given.
    QVERIFY(r.out.isEmpty());
}

void tst_Automation::regsvrNamesTheHiveItCannotRead()
{
    // A machine hive that is no hive: the registration's failure says which file
    // and why, not only the entry point's code.
    const QString machine = QFile::decodeName(qgetenv("QUILLAR_MACHINE_HIVE"));
    QFile file(machine);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("not a hive");
    file.close();
    const Run r = regsvr({QStringLiteral("/s"), QStringLiteral(TESTLIB_PATH)});
    QCOMPARE(r.exitCode, 5);
    QVERIFY2(
        r.err.contains(testLibrary()) && r.err.contains(QStringLiteral("machine hive file \"") + machine) &&
            r.err.contains(QStringLiteral("corrupt")) && r.err.contains(QStringLiteral("not valid JSON")),
        qPrintable(r.err));
}

void tst_Automation::regsvrSilentOption_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("silent");
    QTest::addRow("register") << QStringList{QStringLiteral(TESTLIB_PATH)} << false;
    QTest::addRow("register /s") << QStringList{QStringLiteral("/s"), QStringLiteral(TESTLIB_PATH)} << true;
    // The connection starts it as "library   /s": options after the path.
    QTest::addRow("register, /S after path")
        << QStringList{QStringLiteral(TESTLIB_PATH), QStringLiteral("/S")} << true;
    QTest::addRow("unregister /u /s")
        << QStringList{QStringLiteral("/u"), QStringLiteral("/s"), QStringLiteral(TESTLIB_PATH)} << true;
}

void tst_Automation::regsvrSilentOption()
{
    QFETCH(QStringList, args);
    QFETCH(bool, silent);
    const Run r = regsvr(args);
    QCOMPARE(r.exitCode, 0);
    // Output is empty exactly when silent, and standard error stays empty in every row.
    QCOMPARE(r.out.isEmpty(), silent);
    QCOMPARE(r.err, QString());
}

void tst_Automation::createObject_data()
{
    QTest::addColumn<QString>("name");
    QTest::addRow("class id") << ClassId;
    // The rows check that class ids and ProgIDs match in any case, and that a ProgID is matched
    // with surrounding blanks ignored.
    QTest::addRow("class id in lower case") << ClassId.toLower();
    QTest::addRow("ProgID") << ProgId;
    QTest::addRow("ProgID in another case") << ProgId.toUpper();
    QTest::addRow("ProgID with blanks around") << QStringLiteral("  ") + ProgId + QStringLiteral(" ");
}

void tst_Automation::createObject()
{
    QFETCH(QString, name);
    QCOMPARE(regsvr({QStringLiteral("/s"), QStringLiteral(TESTLIB_PATH)}).exitCode, 0);
    ObjectRef counter = automation::createObject(name);
    QVERIFY(counter);
    QCOMPARE(counter->className(), QStringLiteral("Counter"));
    // On a new counter, Add(2) returns 2.
    QCOMPARE(counter->call(QStringLiteral("Add"), {Variant(int32_t(2))}), Variant(int32_t(2)));
}

void tst_Automation::createObjectFailures_data()
{
    QTest::addColumn<QString>("name");
    // When not empty, it is written as the server under the user hive, with the row's `name` used
    // as the class id.
    QTest::addColumn<QString>("serverPath"); // registered for the class, when not empty

    const QString data = QStringLiteral(QUILLAR_TEST_DATA "/automation/");
    const QString unknownId = QStringLiteral("{00000000-0000-0000-0000-00000000ABCD}");
    QTest::addRow("empty text") << QString() << QString();
    QTest::addRow("malformed class id") << QStringLiteral("{5C1D2E3F-4A5B}") << QString();
    QTest::addRow("malformed ProgID") << QStringLiteral("Quillar Test!") << QString();
    QTest::addRow("ProgID not registered") << QStringLiteral("Nobody.Here") << QString();
    QTest::addRow("class id not registered") << unknownId << QString();
    QTest::addRow("library file missing") << unknownId << data + QStringLiteral("no-such-library.so");
    QTest::addRow("library is a text file") << unknownId << data + QStringLiteral("not-a-library.so");
    QTest::addRow("library without DllGetClassObject")
        << unknownId << automation::libraryPathOf(::dlsym(RTLD_DEFAULT, "qVersion"));
    // The test library is registered under an id it does not serve, so it loads but makes no
    // object.
    QTest::addRow("library does not make the class") << unknownId << testLibrary();
}

void tst_Automation::createObjectFailures()
{
    QFETCH(QString, name);
    QFETCH(QString, serverPath);
    if (!serverPath.isEmpty())
        writeDefault(registry::Hive::CurrentUser,
                     QStringLiteral("Software\\Classes\\CLSID\\") + name + QStringLiteral("\\InprocServer32"),
                     serverPath);

    QString description;
    QCOMPARE(errorOf([&] { automation::createObject(name); }, &description), basic::err::CantCreateObject);
    // The description must start with the standard text and name exactly what was asked for.
    QVERIFY2(description.startsWith(QLatin1String("ActiveX component can't create object")),
             qPrintable(description));
    QVERIFY2(description.contains(name), qPrintable(description));
}

void tst_Automation::userHiveWinsOverMachineHive()
{
    using registry::Hive;
    // The machine hive names a library that is not there; the user's registration wins.
    QCOMPARE(regsvr({QStringLiteral("/s"), QStringLiteral(TESTLIB_PATH)}).exitCode, 0);
    const QString server =
        QStringLiteral("Software\\Classes\\CLSID\\") + ClassId + QStringLiteral("\\InprocServer32");
    // Both hives hold a server for the class. The user hive's entry is the one used.
    writeDefault(Hive::CurrentUser, server, testLibrary());
    writeDefault(Hive::LocalMachine, server, m_dir->filePath(QStringLiteral("gone.so")));
    QVERIFY(automation::createObject(ProgId));

    // And the other way round: a user entry that fails is not skipped.
    writeDefault(Hive::CurrentUser, server, m_dir->filePath(QStringLiteral("gone.so")));
    writeDefault(Hive::LocalMachine, server, testLibrary());
    QCOMPARE(errorOf([] { automation::createObject(ProgId); }), basic::err::CantCreateObject);
}

void tst_Automation::callByNameAndDispId_data()
{
    QTest::addColumn<QString>("name"); // empty: call by DISPID
    QTest::addColumn<Args>("args");
    QTest::addColumn<Variant>("result");

    const Variant five(int32_t(5));
    QTest::addRow("by name") << QStringLiteral("Add") << Args{five} << Variant(int32_t(5));
    QTest::addRow("by name in another case") << QStringLiteral("aDD") << Args{five} << Variant(int32_t(5));
    QTest::addRow("by DISPID") << QString() << Args{five} << Variant(int32_t(5));
    // These rows pin the results for Add with and without its optional second argument.
    // Variant::missing() acts as if the argument were not given.
    QTest::addRow("optional step given")
        << QStringLiteral("Add") << Args{five, Variant(int32_t(3))} << Variant(int32_t(15));
    QTest::addRow("optional step missing")
        << QStringLiteral("Add") << Args{five, Variant::missing()} << Variant(int32_t(5));
}

void tst_Automation::callByNameAndDispId()
{
    QFETCH(QString, name);
    QFETCH(Args, args);
    QFETCH(Variant, result);
    ObjectRef counter = registeredCounter();
    QVERIFY(counter);
    if (name.isEmpty()) {
        // Name lookup ignores case, and "add" maps to DISPID 1.
        QCOMPARE(counter->idOfName(QStringLiteral("add")), 1);
        QCOMPARE(counter->invoke(1, Invoke::Method, args), result);
    } else {
        QCOMPARE(counter->call(name, args), result);
    }
}

void tst_Automation::byReferenceArguments()
{
    ObjectRef counter = registeredCounter();
    QVERIFY(counter);
    Args args{Variant("left"), Variant(int32_t(7))};
    // Both arguments are given by reference, so Swap's exchange shows up in `args` itself.
    counter->callByRef(QStringLiteral("Swap"), args);
    QCOMPARE(args[0], Variant(int32_t(7)));
    QCOMPARE(args[1], Variant("left"));
}

void tst_Automation::byReferencePuts()
{
    Clamp clamp;
    // By reference: the correction comes back into the caller's variable.
    Variant width(int32_t(-5));
    clamp.putByRef(QStringLiteral("Width"), width);
    QCOMPARE(clamp.width, 1);
    QCOMPARE(width, Variant(int32_t(1)));
    // A plain put of the same member hands over a copy.
    const Variant constant(int32_t(0));
    // The lowercase name still finds Width. The clamp writes into the copy, so `constant` stays 0.
    clamp.put(QStringLiteral("width"), constant);
    QCOMPARE(clamp.width, 1);
    QCOMPARE(constant, Variant(int32_t(0)));
    // A setter that takes its value by value leaves the variable alone.
    Variant copy(int32_t(-5));
    clamp.putByRef(QStringLiteral("Copy"), copy);
    QCOMPARE(clamp.copy, 1);
    QCOMPARE(copy, Variant(int32_t(-5)));
    // So does an object that knows no by-reference puts.
    ObjectRef counter = registeredCounter();
    QVERIFY(counter);
    Variant name("abc");
    // The counter has no by-reference put, so the put acts as a plain one and `name` is left
    // unchanged.
    counter->putByRef(QStringLiteral("Name"), name);
    QCOMPARE(counter->get(QStringLiteral("Name")), Variant("abc"));
    QCOMPARE(name, Variant("abc"));
    // An unknown member in a by-reference put raises 438.
    QCOMPARE(errorOf([&] { clamp.putByRef(QStringLiteral("Missing"), name); }), 438);
}

void tst_Automation::properties()
{
    ObjectRef counter = registeredCounter();
    QVERIFY(counter);
    // Name starts out as an empty string.
    QCOMPARE(counter->get(QStringLiteral("Name")), Variant(QString()));
    counter->put(QStringLiteral("NAME"), Variant("abc"));
    QCOMPARE(counter->get(QStringLiteral("name")), Variant("abc"));
    // The value put through WriteOnly shows up in Name, as the next get shows.
    counter->put(QStringLiteral("WriteOnly"), Variant("set through a write-only property"));
    QCOMPARE(counter->get(QStringLiteral("Name")), Variant("set through a write-only property"));
    QCOMPARE(counter->get(QStringLiteral("ReadOnly")), Variant(true));
}

void tst_Automation::memberErrors_data()
{
    // Rows of a non-put kind go through get(), so "too few arguments" calls Swap as a property
    // get.
    QTest::addColumn<QString>("name"); // empty: DISPID 99, which the class lacks
    QTest::addColumn<int>("kind");     // Invoke
    QTest::addColumn<Args>("args");
    QTest::addColumn<int>("error");

    const int get = int(Invoke::PropertyGet);
    const int put = int(Invoke::PropertyPut);
    QTest::addRow("unknown name") << QStringLiteral("NoSuchMember") << get << Args{}
                                  << basic::err::ObjectDoesntSupportMember;
    QTest::addRow("put on read-only property")
        << QStringLiteral("ReadOnly") << put << Args{} << basic::err::ObjectDoesntSupportMember;
    QTest::addRow("get of write-only property")
        << QStringLiteral("WriteOnly") << get << Args{} << basic::err::ObjectDoesntSupportMember;
    QTest::addRow("too few arguments")
        << QStringLiteral("Swap") << get << Args{Variant(int32_t(1))} << basic::err::WrongNumberOfArguments;
    QTest::addRow("too many arguments")
        << QStringLiteral("Add") << get << Args{Variant(int32_t(1)), Variant(int32_t(1)), Variant(int32_t(1))}
        << basic::err::WrongNumberOfArguments;
    // Every put in memberErrors passes the integer 1, which Name rejects with TypeMismatch.
    QTest::addRow("wrong type put") << QStringLiteral("Name") << put << Args{} << basic::err::TypeMismatch;
    QTest::addRow("unknown DISPID") << QString() << int(Invoke::Method) << Args{}
                                    << basic::err::ObjectDoesntSupportMember;
}

void tst_Automation::memberErrors()
{
    QFETCH(QString, name);
    QFETCH(int, kind);
    QFETCH(Args, args);
    QFETCH(int, error);
    ObjectRef counter = registeredCounter();
    QVERIFY(counter);
    QCOMPARE(errorOf([&] {
                 // The fetched Args is const, while the calls take Args&, so a copy is made.
                 Args a = args;
                 if (name.isEmpty())
                     counter->invoke(99, Invoke(kind), a);
                 else if (Invoke(kind) == Invoke::PropertyPut)
                     counter->put(name, Variant(int32_t(1)), a);
                 else
                     counter->get(name, a);
             }),
             error);
}

void tst_Automation::defaultMember()
{
    ObjectRef counter = registeredCounter();
    QVERIFY(counter);
    // Setting the default member with no arguments makes the count 40. Add(2) then brings it to
    // 42, which value() reads back.
    counter->setValue({}, Variant(int32_t(40)));
    counter->call(QStringLiteral("Add"), {Variant(int32_t(2))});
    QCOMPARE(counter->value(), Variant(int32_t(42)));

    ObjectRef items = automation::toObject(counter->get(QStringLiteral("Items")));
    QCOMPARE(items->value({Variant(int32_t(2))}), Variant(int32_t(2)));
    // Items has three elements, so index 4 is out of range.
    QCOMPARE(errorOf([&] { items->value({Variant(int32_t(4))}); }), basic::err::SubscriptOutOfRange);
}

void tst_Automation::enumeration()
{
    ObjectRef counter = registeredCounter();
    QVERIFY(counter);
    const ObjectRef items = automation::toObject(counter->get(QStringLiteral("Items")));
    const std::vector<Variant> expected{Variant("one"), Variant(int32_t(2)), Variant(3.5)};
    // The second walk checks that each enumeration restarts from the first element.
    QCOMPARE(automation::enumerate(items), expected);
    // Each walk starts at the first element.
    QCOMPARE(automation::enumerate(items), expected);
}

void tst_Automation::enumerationErrors()
{
    ObjectRef counter = registeredCounter();
    QVERIFY(counter);
    // A counter offers no enumeration and raises the unsupported-member error. A null reference
    // raises ObjectVariableNotSet instead.
    QCOMPARE(errorOf([&] { automation::enumerate(counter); }), basic::err::ObjectDoesntSupportMember);
    QCOMPARE(errorOf([] { automation::enumerate(ObjectRef()); }), basic::err::ObjectVariableNotSet);
}

void tst_Automation::errorsInsideMembersPropagate()
{
    ObjectRef counter = registeredCounter();
    QVERIFY(counter);
    try {
        // The error keeps the number and description the member raised, with the ProgID as its
        // source.
        counter->call(QStringLiteral("Fail"));
        QFAIL("no error raised");
    } catch (const basic::RuntimeError& e) {
        QCOMPARE(e.number(), 5);
        QCOMPARE(e.description(), QStringLiteral("Counter failed on purpose"));
        QCOMPARE(e.source(), QStringLiteral("QuillarTest.Counter"));
    }
}

void tst_Automation::toObjectRaises91()
{
    // Nothing, a string and an empty Variant all raise the same error.
    QCOMPARE(errorOf([] { automation::toObject(Variant::nothing()); }), basic::err::ObjectVariableNotSet);
    QCOMPARE(errorOf([] { automation::toObject(Variant("text")); }), basic::err::ObjectVariableNotSet);
    QCOMPARE(errorOf([] { automation::toObject(Variant()); }), basic::err::ObjectVariableNotSet);
}

void tst_Automation::liveObjectsKeepTheirLibrary()
{
    ObjectRef counter = registeredCounter();
    QVERIFY(counter);
    ObjectRef items = automation::toObject(counter->get(QStringLiteral("Items")));
    // Only the items object remains alive, and it alone must keep the library loaded.
    counter.reset();

    // A live object of the library keeps it loaded (a crash here under the sanitizers
    // would mean its code went away).
    automation::freeUnusedLibraries();
    QVERIFY(libraryLoaded(testLibrary()));
    QCOMPARE(items->get(QStringLiteral("Count")), Variant(int32_t(3)));
    QCOMPARE(automation::enumerate(items).size(), size_t(3));

    items.reset();
    // With no object left, the library may be unloaded. The next createObject must then load it
    // again.
    automation::freeUnusedLibraries();
    // Loaded again on the next use.
    counter = automation::createObject(ClassId);
    QCOMPARE(counter->call(QStringLiteral("Add"), {Variant(int32_t(1))}), Variant(int32_t(1)));
}

void tst_Automation::freeUnusedLibrariesUnloadsIdleLibraries()
{
    // The probe is registered under an id of its own in the user hive.
    const QString probe = QFileInfo(QStringLiteral(PROBE_PATH)).canonicalFilePath();
    const QString id = QStringLiteral("{0F0F0F0F-1E1E-2D2D-3C3C-4B4B4B4B4B4B}");
    writeDefault(registry::Hive::CurrentUser,
                 QStringLiteral("Software\\Classes\\CLSID\\") + id + QStringLiteral("\\InprocServer32"),
                 probe);
    // The probe makes no object, but it is loaded to be asked.
    QCOMPARE(errorOf([&] { automation::createObject(id); }), basic::err::CantCreateObject);
    QVERIFY(libraryLoaded(probe));

    // Reaches the already loaded probe through a NOLOAD handle and sets whether it reports itself
    // busy.
    const auto setBusy = [&](int32_t busy) {
        void* h = ::dlopen(QFile::encodeName(probe).constData(), RTLD_NOW | RTLD_NOLOAD);
        QVERIFY(h);
        reinterpret_cast<void (*)(int32_t)>(::dlsym(h, "ProbeSetBusy"))(busy);
        ::dlclose(h);
    };
    // While the probe reports busy, freeUnusedLibraries must keep it loaded. Once it reports not
    // busy, the next call unloads it.
    setBusy(1);
    automation::freeUnusedLibraries();
    QVERIFY(libraryLoaded(probe));

    setBusy(0);
    automation::freeUnusedLibraries();
    QVERIFY(!libraryLoaded(probe));
}

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(tst_Automation)
#include "tst_Automation.moc"
