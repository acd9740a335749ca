/*
 * Tests a registered automation class, reached by class id and by prog id, through its three
 * methods: a settings lookup over a machine hive and a per-user hive, a splitter that writes one
 * line's fields into the caller's array, and a file open that returns a read-only text stream.
 * initTestCase points both hive variables at files in m_dir, registers the library and creates one
 * object that every test shares. init clears ConfigKey in both hives before each test. QTest runs
 * slots in the order they are declared, so unregistered runs last; it drops the shared object and
 * unregisters the library.
 */
#include "platform/automation/ClassRegistry.h"
#include "platform/automation/Object.h"
#include "platform/basic/RuntimeError.h"
#include "platform/basic/Variant.h"
#include "platform/registry/RegistryStore.h"
#include "tests/support/BytesRead.h"
#include "tests/support/ChildRun.h"
#include "tests/support/MachineSkip.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

using automation::Args;
using automation::Invoke;
using automation::ObjectRef;
using basic::Variant;

namespace {

const QString ClassId = QStringLiteral("{D1F9989D-5E70-4BC0-BED5-1581A4A299B7}");
const QString ProgId = QStringLiteral("Keelbox.DoSecurity");
// putValue writes values under ConfigKey and init deletes it, in either hive, so each test starts
// without it.
const QString ConfigKey = QStringLiteral("Software\\Dunmere\\Config");

// The caller's string array: arr(i) = v and arr(i) for 0 <= i < size, else error 9.
class StringArray : public automation::Object
{
public:
    // Every slot starts as fill, so a test can tell slots the call never wrote ("stale") from
    // slots it wrote.
    StringArray(int size, const QString& fill) : m_items(size_t(size), fill) {}

    QString className() const override { return QStringLiteral("String()"); }
    // Looking up any member by name fails; the array can only be reached as its default value in
    // invoke, the way an indexed assignment reaches it.
    automation::DispId idOfName(const QString& name) const override
    {
        throw basic::RuntimeError(basic::err::ObjectDoesntSupportMember, name);
    }
    // Only the default member with exactly one Long index is accepted. The index must lie in
    // 0..size-1; with size 2, index 2 raises SubscriptOutOfRange, which
    // funcCsvStringReadArrayTooSmall expects to come back to the caller unchanged. A put stores
    // the value's string form, and any other kind reads the slot.
    Variant invoke(automation::DispId id, Invoke kind, Args& args, const Variant& value) override
    {
        if (id != automation::DispIdValue || args.size() != 1 || args[0].type() != basic::VarType::Long)
            throw basic::RuntimeError(basic::err::ObjectDoesntSupportMember);
        const int index = args[0].intValue();
        if (index < 0 || size_t(index) >= m_items.size())
            throw basic::RuntimeError(basic::err::SubscriptOutOfRange);
        if (kind == Invoke::PropertyPut) {
            m_items[size_t(index)] = value.stringValue();
            return {};
        }
        return Variant(m_items[size_t(index)]);
    }

    // Copies the slots into a QStringList so QCOMPARE can check them against the expected lists.
    QStringList items() const { return QStringList(m_items.begin(), m_items.end()); }

private:
    std::vector<QString> m_items;
};

// One value to put into a hive: type 0 means none.
struct HiveValue
{
    // putValue knows 1 (string), 3 (binary, from the Latin-1 bytes of text) and 4 (dword, from
    // text as a decimal number). Type 0 writes nothing at all, not even the key.
    int type = 0;
    QString text;
};

} // namespace

// Needed so HiveValue can be a QTest data column and be fetched with QFETCH.
Q_DECLARE_METATYPE(HiveValue)

class tst_keelbox : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void createdByClassIdAndProgId();
    void getRegKeyValue_data();
    void getRegKeyValue();
    void getRegKeyValueByDispId();
    void getRegKeyValueSkipsMachineHiveUserMayNotWrite();
    void getRegKeyValueMissingArgument();

    void funcCsvStringRead_data();
    void funcCsvStringRead();
    void funcCsvStringReadArrayTooSmall();

    void funcFileRead();
    void funcFileReadPathInSystemSpelling();
    void funcFileReadFails_data();
    void funcFileReadFails();
    void textStreamIsReadOnly();
    void textStreamLineEndsAcrossReads_data();
    void textStreamLineEndsAcrossReads();
    void textStreamReadsAsTheCallerGoes();

    // It must stay last, because it resets m_object and unregisters the class, and no test after
    // it could create the object.
    void unregistered();

private:
    static void putValue(registry::Hive hive, const QString& name, const HiveValue& value);
    // The second argument is passed by reference, and the flag the call leaves in it is copied
    // back into found.
    Variant getRegKeyValue(const QString& name, bool& found);

    QTemporaryDir m_dir;
    // Kept so init and the read-only test can change the machine hive file's permissions.
    QString m_machineHive;
    ObjectRef m_object;
};

void tst_keelbox::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_machineHive = m_dir.filePath(QStringLiteral("machine.hive"));
    // Both hive variables are set before regsvr runs and before createObject.
    qputenv("QUILLAR_MACHINE_HIVE", QFile::encodeName(m_machineHive));
    qputenv("QUILLAR_USER_HIVE", QFile::encodeName(m_dir.filePath(QStringLiteral("user.hive"))));
    // QProcess::execute returns the child's exit code, so 0 means the silent (/s) registration
    // succeeded.
    QCOMPARE(
        QProcess::execute(QStringLiteral(REGSVR_PATH), {QStringLiteral("/s"), QStringLiteral(KEELBOX_PATH)}),
        0);
    m_object = automation::createObject(ClassId);
    QVERIFY(m_object);
}

void tst_keelbox::init()
{
    // getRegKeyValueSkipsMachineHiveUserMayNotWrite makes the machine hive read-only, so write
    // access is given back before deleteKey runs. QFile::setPermissions on a missing file simply
    // fails.
    QFile::setPermissions(m_machineHive, QFile::ReadOwner | QFile::WriteOwner);
    for (const registry::Hive hive : {registry::Hive::LocalMachine, registry::Hive::CurrentUser}) {
        const registry::Status status = registry::deleteKey(hive, ConfigKey);
        // FileNotFound is accepted, since the key is absent when the last test wrote nothing, or
        // before the first test.
        QVERIFY(status == registry::Success || status == registry::FileNotFound);
    }
}

void tst_keelbox::putValue(registry::Hive hive, const QString& name, const HiveValue& value)
{
    // A type 0 returns before createKey, so a case like "in neither hive" leaves even the key
    // missing in that hive.
    if (value.type == 0)
        return;
    std::optional<registry::Key> key;
    QCOMPARE(registry::createKey(hive, ConfigKey, key), registry::Success);
    registry::Value v;
    switch (value.type) {
    case 1:
        v = registry::Value::fromString(value.text);
        break;
    case 3:
        v = registry::Value::fromBinary(value.text.toLatin1());
        break;
    case 4:
        // The number goes through toLongLong and then uint32_t, so 0xFFFFFFFF is stored as
        // 4294967295 and reads back as -1 (see the data rows).
        v = registry::Value::fromDWord(uint32_t(value.text.toLongLong()));
        break;
    }
    QCOMPARE(key->setValue(name, v), registry::Success);
}

Variant tst_keelbox::getRegKeyValue(const QString& name, bool& found)
{
    Args args{Variant(name), Variant(!found)};
    const Variant result = m_object->callByRef(QStringLiteral("getregkeyvalue"), args);
    found = args[1].boolValue();
    // The name is passed by reference as well. Only a warning is printed if the call changes it,
    // so it does not fail the test.
    if (args[0] != Variant(name))
        qWarning("SubKeyRef was changed");
    return result;
}

void tst_keelbox::createdByClassIdAndProgId()
{
    // The dispids 1, 2 and 3 checked below are the ones getRegKeyValueByDispId, funcCsvStringRead
    // and funcFileReadPathInSystemSpelling call directly.
    QCOMPARE(m_object->className(), QStringLiteral("DoSecurity"));
    const ObjectRef byProgId = automation::createObject(ProgId);
    QVERIFY(byProgId);
    QCOMPARE(byProgId->idOfName(QStringLiteral("GetRegKeyValue")), 1);
    QCOMPARE(byProgId->idOfName(QStringLiteral("FuncCsvStringRead")), 2);
    QCOMPARE(byProgId->idOfName(QStringLiteral("FuncFileRead")), 3);
}

void tst_keelbox::getRegKeyValue_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("asked");
    QTest::addColumn<HiveValue>("machine");
    QTest::addColumn<HiveValue>("user");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("expectedFound");

    // Rows store the value under stored and ask for asked, so a case-differing or different name
    // can be checked against what was written.
    const QString name = QStringLiteral("DefaultLogPath");
    const HiveValue none;
    auto str = [](const QString& s) { return HiveValue{1, s}; };
    auto dword = [](qint64 n) { return HiveValue{4, QString::number(n)}; };

    // The machine hive is consulted first, and the per-user hive only when the machine value is
    // absent or too long. A missing value gives an empty string with found false.
    QTest::addRow("in both hives: machine wins") << name << name << str("/m") << str("/u") << "/m" << true;
    QTest::addRow("only per-user") << name << name << none << str("/u") << "/u" << true;
    QTest::addRow("in neither hive") << name << name << none << none << "" << false;
    QTest::addRow("other value in both") << name << "Other" << str("/m") << str("/u") << "" << false;
    QTest::addRow("name without regard to case")
        << name << "defaultlogpath" << str("/m") << none << "/m" << true;
    QTest::addRow("empty string is found") << name << name << str("") << str("/u") << "" << true;
    // A binary value is reported as found, with an empty string.
    QTest::addRow("binary type: empty but found")
        << name << name << HiveValue{3, "ab"} << str("/u") << "" << true;
    QTest::addRow("dword 261") << name << name << dword(261) << none << "261" << true;
    QTest::addRow("dword 0") << name << name << dword(0) << none << "0" << true;
    // A dword is returned as signed 32-bit text: 0x80000000 becomes -2147483648 and 0xFFFFFFFF
    // becomes -1.
    QTest::addRow("dword 2^31 reads negative")
        << name << name << dword(0x80000000LL) << none << "-2147483648" << true;
    QTest::addRow("dword all bits") << name << name << dword(0xFFFFFFFFLL) << none << "-1" << true;
    QTest::addRow("string cut at first zero")
        << name << name << str(QStringLiteral("abc") + QChar(0) + "def") << none << "abc" << true;
    QTest::addRow("non-ASCII text") << name << name << str(QStringLiteral("C:\\Bücher")) << none
                                    << QStringLiteral("C:\\Bücher") << true;
    // These rows expect a 1024-byte limit: 1023 bytes come back, while 1024 count as missing, and
    // the lookup then falls through to the per-user hive (5000 x's give "/u").
    QTest::addRow("1023 bytes fit the buffer")
        << name << name << str(QString(1023, 'x')) << none << QString(1023, 'x') << true;
    QTest::addRow("1024 bytes do not fit: missing")
        << name << name << str(QString(1024, 'x')) << none << "" << false;
    QTest::addRow("too long in machine hive: per-user value")
        << name << name << str(QString(5000, 'x')) << str("/u") << "/u" << true;
    const QString accented1023(1023, QChar(0xE9)), letters1023(1023, QChar(0x4E2D));
    // U+00E9 and U+4E2D are each expected to cost one byte, so 1023 of either fit and 1024
    // accented letters count as missing.
    QTest::addRow("512 accented letters fit: one byte a letter in the code page")
        << name << name << str(QString(512, QChar(0xE9))) << none << QString(512, QChar(0xE9)) << true;
    QTest::addRow("1023 accented letters fit the buffer")
        << name << name << str(accented1023) << none << accented1023 << true;
    QTest::addRow("1024 accented letters do not fit: missing")
        << name << name << str(QString(1024, QChar(0xE9))) << none << "" << false;
    QTest::addRow("letters the code page lacks count one byte each")
        << name << name << str(letters1023) << none << letters1023 << true;
    QTest::addRow("too long in both")
        << name << name << str(QString(1024, 'x')) << str(QString(2000, 'y')) << "" << false;
}

void tst_keelbox::getRegKeyValue()
{
    QFETCH(QString, stored);
    QFETCH(QString, asked);
    QFETCH(HiveValue, machine);
    QFETCH(HiveValue, user);
    QFETCH(QString, expected);
    QFETCH(bool, expectedFound);

    // Both hives are filled first, then one lookup is made, so the row alone decides which hive
    // answers.
    putValue(registry::Hive::LocalMachine, stored, machine);
    putValue(registry::Hive::CurrentUser, stored, user);

    bool found = !expectedFound;
    const Variant result = getRegKeyValue(asked, found);
    QCOMPARE(result, Variant(expected));
    QCOMPARE(found, expectedFound);
}

void tst_keelbox::getRegKeyValueByDispId()
{
    // A dword is put only in the per-user hive; the answer is its decimal text "5".
    putValue(registry::Hive::CurrentUser, QStringLiteral("BatchInterval"), HiveValue{4, "5"});
    Args args{Variant(QStringLiteral("BatchInterval")), Variant(false)};
    // invoke takes args as an lvalue, so the by-reference flag in args[1] can be checked as true
    // afterwards.
    QCOMPARE(m_object->invoke(1, Invoke::Method, args), Variant(QStringLiteral("5")));
    QCOMPARE(args[1], Variant(true));
}

// The key is opened read-write, as it always was: a machine hive this user may not
// write is passed over, and the per-user value (or nothing) is the answer.
void tst_keelbox::getRegKeyValueSkipsMachineHiveUserMayNotWrite()
{
    putValue(registry::Hive::LocalMachine, QStringLiteral("DefaultLogPath"), HiveValue{1, "/m"});
    // Read-only for everyone. If the store can still write the hive afterwards, the machine hive
    // is not passed over and the test is skipped.
    QFile::setPermissions(m_machineHive, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    if (registry::hiveWritable(registry::Hive::LocalMachine))
        QUILLAR_SKIP_FOR_MACHINE("the registry store lets this user write a read-only hive file");

    bool found = true;
    QCOMPARE(getRegKeyValue(QStringLiteral("DefaultLogPath"), found), Variant(QString()));
    QCOMPARE(found, false);

    // The machine hive is still read-only here, yet the per-user value is found, so only the
    // unwritable machine hive is skipped.
    putValue(registry::Hive::CurrentUser, QStringLiteral("DefaultLogPath"), HiveValue{1, "/u"});
    QCOMPARE(getRegKeyValue(QStringLiteral("DefaultLogPath"), found), Variant(QStringLiteral("/u")));
    QCOMPARE(found, true);
}

void tst_keelbox::getRegKeyValueMissingArgument()
{
    try {
        // Only the name is given without the by-reference flag, one argument too few, which must
        // raise WrongNumberOfArguments.
        m_object->call(QStringLiteral("GetRegKeyValue"), {Variant(QStringLiteral("DefaultLogPath"))});
        QFAIL("no error raised");
    } catch (const basic::RuntimeError& e) {
        QCOMPARE(e.number(), basic::err::WrongNumberOfArguments);
    }
}

void tst_keelbox::funcCsvStringRead_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("colNo");
    // chrCode is the delimiter's character code: 44 is a comma, 59 a semicolon, 9 a tab.
    QTest::addColumn<int>("chrCode");
    QTest::addColumn<QStringList>("expected"); // the whole array of 5 slots afterwards

    const QString s = QStringLiteral("stale");
    // Only spaces are trimmed: " \ta\t " gives "\ta\t". Quotes do not group, and the 5th slot
    // stays "stale" unless colNo reaches it.
    QTest::addRow("blanks around a field are trimmed")
        << "a , b ,c" << 3 << 44 << QStringList{"a", "b", "c", s, s};
    QTest::addRow("nothing between two commas") << "a,,c" << 3 << 44 << QStringList{"a", "", "c", s, s};
    QTest::addRow("line ends with the delimiter") << "a,b," << 3 << 44 << QStringList{"a", "b", "", s, s};
    QTest::addRow("no delimiter: whole line trimmed")
        << "  one field  " << 1 << 44 << QStringList{"one field", s, s, s, s};
    QTest::addRow("empty line: one empty field") << "" << 1 << 44 << QStringList{"", s, s, s, s};
    QTest::addRow("quotes are ordinary characters")
        << "\"a,b\",c" << 3 << 44 << QStringList{"\"a", "b\"", "c", s, s};
    QTest::addRow("only blanks are trimmed") << " \ta\t ,b" << 2 << 44 << QStringList{"\ta\t", "b", s, s, s};
    QTest::addRow("semicolon by code 59") << "a;b,c;d" << 3 << 59 << QStringList{"a", "b,c", "d", s, s};
    QTest::addRow("tab by code 9") << "a\t b" << 2 << 9 << QStringList{"a", "b", s, s, s};
    QTest::addRow("fewer fields than asked: exactly that many")
        << "a,b,c,d" << 2 << 44 << QStringList{"a", "b", s, s, s};
    // With colNo 4 and only two fields, slots 3 and 4 become "" and slot 5 keeps "stale".
    QTest::addRow("fields after the last one are empty, not the line again")
        << "a,b" << 4 << 44 << QStringList{"a", "b", "", "", s};
    QTest::addRow("line starting with the delimiter") << ",a" << 2 << 44 << QStringList{"", "a", s, s, s};
    QTest::addRow("no field asked writes nothing") << "a,b" << 0 << 44 << QStringList{s, s, s, s, s};
}

void tst_keelbox::funcCsvStringRead()
{
    QFETCH(QString, line);
    QFETCH(int, colNo);
    QFETCH(int, chrCode);
    QFETCH(QStringList, expected);

    const auto array = std::make_shared<StringArray>(5, QStringLiteral("stale"));
    // colNo and chrCode go as int16_t, and the array goes as an object reference that the call
    // writes through StringArray::invoke.
    Args args{Variant(line), Variant(int16_t(colNo)), Variant(ObjectRef(array)), Variant(int16_t(chrCode))};
    QCOMPARE(m_object->callByRef(QStringLiteral("FuncCsvStringRead"), args), Variant());
    QCOMPARE(array->items(), expected);

    // The same through the DISPID.
    const auto again = std::make_shared<StringArray>(5, QStringLiteral("stale"));
    // The first array is already written, so a fresh "stale" array is needed to check the dispatch
    // by DISPID 2.
    args[2] = Variant(ObjectRef(again));
    m_object->invoke(2, Invoke::Method, args);
    QCOMPARE(again->items(), expected);
}

// A call with a smaller array is the caller's error: it gets its own array's error.
void tst_keelbox::funcCsvStringReadArrayTooSmall()
{
    // Two slots but three fields asked: the first two are written, and the third write raises the
    // array's own SubscriptOutOfRange.
    const auto array = std::make_shared<StringArray>(2, QString());
    Args args{Variant(QStringLiteral("a,b,c")), Variant(int16_t(3)), Variant(ObjectRef(array)),
              Variant(int16_t(44))};
    try {
        m_object->callByRef(QStringLiteral("FuncCsvStringRead"), args);
        QFAIL("no error raised");
    } catch (const basic::RuntimeError& e) {
        QCOMPARE(e.number(), basic::err::SubscriptOutOfRange);
    }
    QCOMPARE(array->items(), (QStringList{"a", "b"}));

    // A string in place of the array must raise a RuntimeError; its number is not checked.
    args[2] = Variant(QStringLiteral("not an array"));
    QVERIFY_THROWS_EXCEPTION(basic::RuntimeError,
                             m_object->callByRef(QStringLiteral("FuncCsvStringRead"), args));
}

void tst_keelbox::funcFileRead()
{
    const QString path = QStringLiteral(QUILLAR_TEST_DATA "/keelbox/sample.txt");
    const Variant stream = m_object->call(QStringLiteral("FuncFileRead"), {Variant(path)});
    QVERIFY(stream.isObject());
    const ObjectRef s = stream.objectValue();
    QCOMPARE(s->get(QStringLiteral("AtEndOfStream")), Variant(false));
    // Read(5) returns "first", and Column is then 6, the 1-based column of the next character.
    QCOMPARE(s->call(QStringLiteral("Read"), {Variant(int32_t(5))}), Variant(QStringLiteral("first")));
    QCOMPARE(s->get(QStringLiteral("Column")), Variant(int32_t(6)));
    // ReadLine returns the rest of the line, " line", and moves Line to 2.
    QCOMPARE(s->call(QStringLiteral("ReadLine")), Variant(QStringLiteral(" line")));
    QCOMPARE(s->get(QStringLiteral("Line")), Variant(int32_t(2)));
    QCOMPARE(s->call(QStringLiteral("ReadLine")), Variant(QStringLiteral("second, line ")));
    // Single-byte text: 0xE9 is "é"; a lone CR ends a line too.
    QCOMPARE(s->call(QStringLiteral("ReadLine")), Variant(QStringLiteral("Café")));
    QCOMPARE(s->call(QStringLiteral("ReadAll")), Variant(QStringLiteral("last")));
    QCOMPARE(s->get(QStringLiteral("AtEndOfStream")), Variant(true));
    // Once AtEndOfStream is true, ReadLine must raise InputPastEndOfFile, and any read after Close
    // must raise BadFileNameOrNumber.
    try {
        s->call(QStringLiteral("ReadLine"));
        QFAIL("read past the end");
    } catch (const basic::RuntimeError& e) {
        QCOMPARE(e.number(), basic::err::InputPastEndOfFile);
    }
    s->call(QStringLiteral("Close"));
    try {
        s->call(QStringLiteral("ReadAll"));
        QFAIL("read after close");
    } catch (const basic::RuntimeError& e) {
        QCOMPARE(e.number(), basic::err::BadFileNameOrNumber);
    }
}

void tst_keelbox::funcFileReadPathInSystemSpelling()
{
    QTemporaryDir dir;
    QVERIFY(QFile::copy(QStringLiteral(QUILLAR_TEST_DATA "/keelbox/sample.txt"), dir.filePath("Sample.TXT")));
    // The on-disk name is "Sample.TXT", while the asked path uses backslashes and lower case. The
    // file must still open, and the by-reference path must come back unchanged.
    const QString written = QString(dir.path()).replace('/', '\\') + QStringLiteral("\\sample.txt");
    Args args{Variant(written)};
    const Variant stream = m_object->invoke(3, Invoke::Method, args);
    QVERIFY(stream.isObject());
    QCOMPARE(stream.objectValue()->call(QStringLiteral("ReadLine")), Variant(QStringLiteral("first line")));
    QCOMPARE(args[0], Variant(written));
}

void tst_keelbox::funcFileReadFails_data()
{
    QTest::addColumn<QString>("path");
    QTest::addRow("missing file") << QStringLiteral(QUILLAR_TEST_DATA "/keelbox/missing.txt");
    QTest::addRow("missing folder") << QStringLiteral(QUILLAR_TEST_DATA "/keelbox/nowhere/sample.txt");
    // A folder, an empty name and an unknown drive all map to the same FileNotFound number and
    // text as a missing file.
    QTest::addRow("a folder, not a file") << QStringLiteral(QUILLAR_TEST_DATA "/keelbox");
    QTest::addRow("empty name") << QString();
    QTest::addRow("drive that does not exist") << QStringLiteral("Q:\\sample.txt");
}

void tst_keelbox::funcFileReadFails()
{
    QFETCH(QString, path);
    try {
        m_object->call(QStringLiteral("FuncFileRead"), {Variant(path)});
        QFAIL("no error raised");
    } catch (const basic::RuntimeError& e) {
        QCOMPARE(e.number(), basic::err::FileNotFound);
        QCOMPARE(e.description(), QStringLiteral("File not found"));
    }
}

void tst_keelbox::textStreamIsReadOnly()
{
    const Variant stream = m_object->call(QStringLiteral("FuncFileRead"),
                                          {Variant(QStringLiteral(QUILLAR_TEST_DATA "/keelbox/sample.txt"))});
    try {
        stream.objectValue()->call(QStringLiteral("WriteLine"), {Variant(QStringLiteral("x"))});
        QFAIL("no error raised");
    } catch (const basic::RuntimeError& e) {
        // A failed write must leave the stream usable, still at its first line.
        QCOMPARE(e.number(), 54); // bad file mode
    }
    QCOMPARE(stream.objectValue()->call(QStringLiteral("ReadLine")), Variant(QStringLiteral("first line")));
}

// Line ends and counts where a CR and its LF lie far apart in the file, wherever
// the stream's reading of the file stops.
void tst_keelbox::textStreamLineEndsAcrossReads_data()
{
    QTest::addColumn<int>("at"); // where the first line's end lies
    QTest::addColumn<QByteArray>("end");
    // Lengths at powers of two and one to either side, so the line end falls around wherever the
    // stream's reading of the file might stop.
    for (const int at : {4095, 4096, 65535, 65536, 65537, 131071, 1048575})
        for (const char* end : {"\r\n", "\r", "\n"})
            QTest::addRow("%s at %d",
                          end[0] == '\n' ? "LF"
                          : end[1]       ? "CR LF"
                                         : "CR",
                          at)
                << at << QByteArray(end);
}

void tst_keelbox::textStreamLineEndsAcrossReads()
{
    QFETCH(int, at);
    QFETCH(QByteArray, end);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lines.txt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(at, 'a') + end + "caf\xE9" + end + "\r\n" + "last");
    file.close();

    const ObjectRef s = m_object->call(QStringLiteral("FuncFileRead"), {Variant(path)}).objectValue();
    // Reading the long line in two parts puts AtEndOfLine true exactly after its last 'a', with
    // Column at + 1.
    QCOMPARE(s->call(QStringLiteral("Read"), {Variant(int32_t(at - 1))}), Variant(QString(at - 1, 'a')));
    QCOMPARE(s->get(QStringLiteral("AtEndOfLine")), Variant(false));
    QCOMPARE(s->call(QStringLiteral("Read"), {Variant(int32_t(1))}), Variant(QStringLiteral("a")));
    QCOMPARE(s->get(QStringLiteral("AtEndOfLine")), Variant(true));
    QCOMPARE(s->get(QStringLiteral("Column")), Variant(int32_t(at + 1)));
    // A count that stops between CR and LF still counts one line end.
    QCOMPARE(s->call(QStringLiteral("Read"), {Variant(int32_t(1))}),
             Variant(QString::fromLatin1(end.left(1))));
    QCOMPARE(s->get(QStringLiteral("Line")), Variant(int32_t(2)));
    // For CR LF, the LF left unread gives one empty ReadLine, yet Line is 3 after "café" just as
    // for CR or LF, so the pair counts as one line end.
    QCOMPARE(s->call(QStringLiteral("ReadLine")),
             Variant(end == "\r\n" ? QString() : QStringLiteral("café")));
    if (end == "\r\n")
        QCOMPARE(s->call(QStringLiteral("ReadLine")), Variant(QStringLiteral("café")));
    QCOMPARE(s->get(QStringLiteral("Line")), Variant(int32_t(3)));
    QCOMPARE(s->call(QStringLiteral("ReadLine")), Variant(QString()));
    // ReadAll returns the unterminated "last", and Column 5 is its 4 characters plus one.
    QCOMPARE(s->call(QStringLiteral("ReadAll")), Variant(QStringLiteral("last")));
    QCOMPARE(s->get(QStringLiteral("Column")), Variant(int32_t(5)));
    QCOMPARE(s->get(QStringLiteral("AtEndOfStream")), Variant(true));

    // ReadLine and Skip over the long line, from the start.
    const ObjectRef again = m_object->call(QStringLiteral("FuncFileRead"), {Variant(path)}).objectValue();
    QCOMPARE(again->call(QStringLiteral("ReadLine")), Variant(QString(at, 'a')));
    // Skip(3) passes "caf", so Read(1) decodes byte 0xE9 as "é". The two SkipLine calls pass the
    // rest of that line and the empty line, which puts Line at 4.
    again->call(QStringLiteral("Skip"), {Variant(int32_t(3))});
    QCOMPARE(again->call(QStringLiteral("Read"), {Variant(int32_t(1))}), Variant(QStringLiteral("é")));
    again->call(QStringLiteral("SkipLine"));
    again->call(QStringLiteral("SkipLine"));
    QCOMPARE(again->get(QStringLiteral("Line")), Variant(int32_t(4)));
    QCOMPARE(again->call(QStringLiteral("ReadLine")), Variant(QStringLiteral("last")));
}

// A large file is read a part at a time as the caller reads it: the first line comes
// without the rest of the file read, and reading every line holds little of it.
void tst_keelbox::textStreamReadsAsTheCallerGoes()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("large.txt"));
    // Each line is 254 characters plus CR LF, 256 bytes, so 65536 lines make 16 MiB.
    constexpr int Lines = 1 << 16; // 16 MiB
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QByteArray block;
        for (int i = 0; i < Lines; ++i) {
            block += QByteArray::number(i).rightJustified(254, '.') + "\r\n";
            // Writes in blocks of about 1 MiB (4096 lines), so the whole file is never held at
            // once. The final write takes whatever is left.
            if (block.size() >= (1 << 20)) {
                QCOMPARE(file.write(block), block.size());
                block.clear();
            }
        }
        file.write(block);
    }

    const int64_t before = testsupport::bytesReadByThisProcess();
    const ObjectRef s = m_object->call(QStringLiteral("FuncFileRead"), {Variant(path)}).objectValue();
    QCOMPARE(s->call(QStringLiteral("ReadLine")), Variant(QString::number(0).rightJustified(254, '.')));
    const int64_t read = testsupport::bytesReadByThisProcess() - before;
    // A negative count from bytesReadByThisProcess is skipped. Otherwise the first line must cost
    // under 1 MiB of reads from a 16 MiB file.
    if (before >= 0)
        QVERIFY2(read < (1 << 20), qPrintable(QStringLiteral("%1 bytes read for the first line").arg(read)));
    s->call(QStringLiteral("Close"));

    // Every line, in a child whose memory may grow by 24 MiB at most.
    const testsupport::ChildOutcome run = testsupport::runInChild(
        [&] {
            // The child exits with 2 on the first line that differs, 3 on a wrong line count, and
            // 0 when all 65536 lines match. Its address-space growth is capped at 96 MiB.
            const ObjectRef stream =
                m_object->call(QStringLiteral("FuncFileRead"), {Variant(path)}).objectValue();
            int count = 0;
            while (!stream->get(QStringLiteral("AtEndOfStream")).boolValue()) {
                if (stream->call(QStringLiteral("ReadLine")).stringValue() !=
                    QString::number(count).rightJustified(254, '.'))
                    return 2;
                ++count;
            }
            return count == Lines ? 0 : 3;
        },
        testsupport::addressSpaceGrowthOf(rlim_t(96) << 20));
    // The child must end by exiting rather than by a signal, and it must return 0.
    QVERIFY(run.exited);
    QCOMPARE(run.code, 0);
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer keeps what is freed for a while (its quarantine, 256 MiB).
    const long bound = 320 * 1024;
#else
    // peakGrowthKiB is in KiB, so 24 * 1024 means 24 MiB.
    const long bound = 24 * 1024;
#endif
    QVERIFY2(run.peakGrowthKiB < bound, qPrintable(QStringLiteral("%1 KiB").arg(run.peakGrowthKiB)));
}

void tst_keelbox::unregistered()
{
    // Drops this test's reference to the shared object before the class is unregistered.
    m_object.reset();
    QCOMPARE(QProcess::execute(QStringLiteral(REGSVR_PATH),
                               {QStringLiteral("/u"), QStringLiteral("/s"), QStringLiteral(KEELBOX_PATH)}),
             0);
    try {
        // After /u, creating by the class id must raise CantCreateObject.
        automation::createObject(ClassId);
        QFAIL("created after unregistering");
    } catch (const basic::RuntimeError& e) {
        QCOMPARE(e.number(), basic::err::CantCreateObject);
    }
}

QTEST_GUILESS_MAIN(tst_keelbox)
#include "tst_keelbox.moc"
