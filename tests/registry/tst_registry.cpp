/*
 * Tests the registry store and its hive file format against real files in a fresh temporary folder
 * for each test. init points both hive paths into that folder through environment variables, so
 * every test starts with no hive files. The store's free functions and Key methods then read and
 * write only there, and cleanup restores folder permissions before removing it. Many checks go
 * through the public key API and then parse the file again with HiveFormat::parse, to see what
 * another process would read. Checks whose failure could hang the runner or exhaust its memory run
 * inside a child process through runInChild.
 */
#include "platform/registry/HiveFormat.h"
#include "platform/registry/RegistryStore.h"
#include "tests/support/ChildRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

using namespace registry;

// Lets Value be stored in QTest data columns and read back with QFETCH; without it,
// addColumn<Value> would not compile.
Q_DECLARE_METATYPE(registry::Value)

namespace {

// The key path most tests write under, with parts separated by backslashes. It is three levels
// deep, so writing to it also creates the keys above it.
const QString ConfigKey = QStringLiteral("Software\\Dunmere\\Config");

// Returns an empty array when the file cannot be opened, so a missing file compares like an empty
// one. Callers that need real content check isEmpty.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// Truncates first, so a shorter new text leaves no tail of the old one. It succeeds only when
// every byte was written.
bool writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// Masks with 07777 to keep just the permission, setuid, setgid and sticky bits and drop the
// file-type bits. Returns 0 when stat fails, so a missing file never matches an expected mode such
// as 0600.
mode_t modeOf(const QString& path)
{
    struct stat st
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    return st.st_mode & 07777;
}

// createKey makes every missing key on the path. The optional is filled only on Success, so it is
// dereferenced only then; otherwise createKey's status is passed through unchanged.
Status setIn(Hive hive, const QString& path, const QString& name, const Value& value)
{
    std::optional<Key> key;
    const Status status = createKey(hive, path, key);
    return status == Success ? key->setValue(name, value) : status;
}

// Opens for reading only, so it never creates a key. A missing key returns openKey's status, for
// example FileNotFound, and `out` is left as it was.
Status getFrom(Hive hive, const QString& path, const QString& name, Value& out)
{
    std::optional<Key> key;
    const Status status = openKey(hive, path, Access::Read, key);
    return status == Success ? key->queryValue(name, out) : status;
}

} // namespace

// QtTest runs each private slot as one test, calling init before it and cleanup after it. A slot
// with a matching _data slot runs once per row that slot adds.
class TestRegistry : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void hivePathsComeFromTheEnvironment();
    void valuesRoundTripThroughTheFile_data();
    void valuesRoundTripThroughTheFile();
    void namesCompareWithoutCaseAndKeepTheirSpelling();
    void hivesAreSeparate();
    void missingKeysAndValues();
    void malformedPathsAreRefused_data();
    void malformedPathsAreRefused();
    void keyOpenedForReadIsNotWritten();
    void accessRule_data();
    void accessRule();
    void userHiveIsPrivateMachineHiveIsReadable();
    void corruptHiveIsReportedAndNeverReplaced_data();
    void corruptHiveIsReportedAndNeverReplaced();
    void failedWriteLeavesTheOldHiveWhole();
    void hostileHiveIsRefusedWithoutBlocking_data();
    void hostileHiveIsRefusedWithoutBlocking();
    void writesStayWithinWhatTheReaderTakes();
    void deepKeysWithLongNamesReadInBoundedMemory_data();
    void deepKeysWithLongNamesReadInBoundedMemory();
    void invalidKeyNameIsQuotedCut_data();
    void invalidKeyNameIsQuotedCut();
    void changesOnDiskAreSeen();
    void twoProcessesWritingTheSameHiveLoseNothing();
    void deleteKeyRemovesTheSubtree();
    void bufferQuery_data();
    void bufferQuery();

private:
    // Held through a pointer so that init can make a new folder for each test and cleanup can
    // destroy it; destroying a QTemporaryDir removes the folder and everything in it.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Full paths of the two hive files inside m_dir. Neither the files nor their folders exist
    // until the store or a test creates them.
    QString m_machine;
    QString m_user;
};

void TestRegistry::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // The machine hive sits in its own etc folder so that tests can make that folder read-only
    // without touching the user hive.
    m_machine = m_dir->filePath(QStringLiteral("etc/machine.hive"));
    m_user = m_dir->filePath(QStringLiteral("home/.config/quillar/user.hive"));
    // Set before any store call, because hivePath reads these variables. encodeName converts the
    // path to the file-system encoding used by stat and open.
    qputenv("QUILLAR_MACHINE_HIVE", QFile::encodeName(m_machine));
    qputenv("QUILLAR_USER_HIVE", QFile::encodeName(m_user));
}

void TestRegistry::cleanup()
{
    // A folder a test made read-only must be removable again.
    if (m_dir)
        ::chmod(QFile::encodeName(QFileInfo(m_machine).absolutePath()).constData(), 0755);
    // Deletes the whole temporary tree, so no hive file or lock survives into the next test.
    m_dir.reset();
}

void TestRegistry::hivePathsComeFromTheEnvironment()
{
    // With the overrides from init in place, hivePath returns exactly the temporary paths.
    QCOMPARE(hivePath(Hive::LocalMachine), m_machine);
    QCOMPARE(hivePath(Hive::CurrentUser), m_user);

    // The three variables are saved before they are changed, so the other tests and cleanup still
    // see the temporary paths afterwards.
    const QByteArray machine = qgetenv("QUILLAR_MACHINE_HIVE");
    const QByteArray user = qgetenv("QUILLAR_USER_HIVE");
    const QByteArray config = qgetenv("XDG_CONFIG_HOME");
    qunsetenv("QUILLAR_MACHINE_HIVE");
    qunsetenv("QUILLAR_USER_HIVE");
    qputenv("XDG_CONFIG_HOME", "/tmp/some-config");
    // With no overrides, the machine hive has a fixed path under /etc, and the user hive is placed
    // under XDG_CONFIG_HOME.
    QCOMPARE(hivePath(Hive::LocalMachine), QStringLiteral("/etc/quillar/machine.hive"));
    QCOMPARE(hivePath(Hive::CurrentUser), QStringLiteral("/tmp/some-config/quillar/user.hive"));
    qputenv("QUILLAR_MACHINE_HIVE", machine);
    qputenv("QUILLAR_USER_HIVE", user);
    // isNull tells an unset variable apart from one set to an empty value, so the variable goes
    // back to exactly its old state.
    if (config.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", config);
}

void TestRegistry::valuesRoundTripThroughTheFile_data()
{
    // The rows cover edge cases: an empty string, a NUL and characters beyond Latin-1 inside a
    // string, the smallest and largest dword, bytes 0x00 and 0xff, and empty binary data.
    QTest::addColumn<Value>("value");
    QTest::addRow("string") << Value::fromString(QStringLiteral("C:\\Vorlen\\accdata"));
    QTest::addRow("empty string") << Value::fromString(QString());
    QTest::addRow("string with quotes, NUL and accents")
        << Value::fromString(QStringLiteral("a\"b") + QChar(0) + QStringLiteral("\u00e9\u20ac"));
    QTest::addRow("dword 0") << Value::fromDWord(0);
    QTest::addRow("dword 261") << Value::fromDWord(261);
    QTest::addRow("dword 2^32-1") << Value::fromDWord(4294967295u);
    QTest::addRow("binary") << Value::fromBinary(QByteArray("\x00\xff\x10", 3));
    QTest::addRow("empty binary") << Value::fromBinary(QByteArray());
}

void TestRegistry::valuesRoundTripThroughTheFile()
{
    QFETCH(Value, value);
    QCOMPARE(setIn(Hive::CurrentUser, ConfigKey, QStringLiteral("Item"), value), Success);

    Value back;
    QCOMPARE(getFrom(Hive::CurrentUser, ConfigKey, QStringLiteral("Item"), back), Success);
    // Type and raw bytes are compared separately, so a value that came back with a different type
    // but the same bytes still fails.
    QCOMPARE(back.type, value.type);
    QCOMPARE(back.rawBytes(), value.rawBytes());

    // What is on disk is the same, read as another process would.
    QString error;
    // Parsing the file itself shows the value reached disk in the expected layout, not only a copy
    // held in memory by the store.
    const auto root = HiveFormat::parse(readAll(m_user), error);
    QVERIFY2(root, qPrintable(error));
    const HiveNode* node = root->child(QStringLiteral("Software"));
    node = node ? node->child(QStringLiteral("Dunmere")) : nullptr;
    node = node ? node->child(QStringLiteral("Config")) : nullptr;
    QVERIFY(node);
    // The values map is keyed by the folded name, so the lookup folds "Item" the same way the
    // parser does.
    const auto it = node->values.find(HiveNode::fold(QStringLiteral("Item")));
    QVERIFY(it != node->values.end());
    QCOMPARE(it->second.value.rawBytes(), value.rawBytes());
    // The format marker must appear in the file text with exactly this spacing.
    QVERIFY(readAll(m_user).contains("\"format\": \"quillar-registry-hive\""));
}

void TestRegistry::namesCompareWithoutCaseAndKeepTheirSpelling()
{
    QCOMPARE(setIn(Hive::CurrentUser, ConfigKey, QStringLiteral("DataPath"),
                   Value::fromString(QStringLiteral("one"))),
             Success);
    // Every path part and the value name differ in case from the first write. The test expects
    // this write to land on the same key and overwrite "one" with "two".
    QCOMPARE(setIn(Hive::CurrentUser, QStringLiteral("SOFTWARE\\dunmere\\CONFIG"), QStringLiteral("DATAPATH"),
                   Value::fromString(QStringLiteral("two"))),
             Success);

    std::optional<Key> key;
    QCOMPARE(openKey(Hive::CurrentUser, QStringLiteral("software\\DUNMERE\\config"), Access::Read, key),
             Success);
    Value v;
    QCOMPARE(key->queryValue(QStringLiteral("datapath"), v), Success);
    QCOMPARE(v.string, QStringLiteral("two"));
    // The listed name keeps the spelling of the first write ("DataPath"), not that of the later
    // write or of the lookup.
    QCOMPARE(key->valueNames(), QStringList{QStringLiteral("DataPath")});

    std::optional<Key> software;
    QCOMPARE(openKey(Hive::CurrentUser, QStringLiteral("Software"), Access::Read, software), Success);
    // Only one sub-key exists, so the differently cased paths did not create a second "Dunmere".
    QCOMPARE(software->subKeyNames(), QStringList{QStringLiteral("Dunmere")});
}

void TestRegistry::hivesAreSeparate()
{
    QCOMPARE(setIn(Hive::LocalMachine, ConfigKey, QStringLiteral("Shared"),
                   Value::fromString(QStringLiteral("machine"))),
             Success);
    QCOMPARE(setIn(Hive::CurrentUser, ConfigKey, QStringLiteral("Shared"),
                   Value::fromString(QStringLiteral("user"))),
             Success);
    QCOMPARE(setIn(Hive::CurrentUser, ConfigKey, QStringLiteral("UserOnly"), Value::fromDWord(5)), Success);

    Value v;
    QCOMPARE(getFrom(Hive::LocalMachine, ConfigKey, QStringLiteral("Shared"), v), Success);
    QCOMPARE(v.string, QStringLiteral("machine"));
    QCOMPARE(getFrom(Hive::CurrentUser, ConfigKey, QStringLiteral("Shared"), v), Success);
    QCOMPARE(v.string, QStringLiteral("user"));
    // A value written only to the user hive is FileNotFound in the machine hive, even though the
    // key path exists in both.
    QCOMPARE(getFrom(Hive::LocalMachine, ConfigKey, QStringLiteral("UserOnly"), v), FileNotFound);
    QCOMPARE(getFrom(Hive::CurrentUser, ConfigKey, QStringLiteral("UserOnly"), v), Success);
    // Each hive has its own file, and both were created by the writes.
    QVERIFY(QFileInfo::exists(m_machine));
    QVERIFY(QFileInfo::exists(m_user));
}

void TestRegistry::missingKeysAndValues()
{
    // No hive file yet: an empty hive whose root opens, nothing else.
    std::optional<Key> key;
    // The empty path names the root. It opens even with no hive file, as an empty hive.
    QCOMPARE(openKey(Hive::CurrentUser, QString(), Access::Read, key), Success);
    QVERIFY(key->subKeyNames().isEmpty());
    // On failure the optional is emptied, even though it held the root key before this call.
    QCOMPARE(openKey(Hive::CurrentUser, ConfigKey, Access::Read, key), FileNotFound);
    QVERIFY(!key);
    // Reading never creates the hive file.
    QVERIFY(!QFileInfo::exists(m_user));

    QCOMPARE(createKey(Hive::CurrentUser, ConfigKey, key), Success);
    Value v;
    QCOMPARE(key->queryValue(QStringLiteral("Nothing"), v), FileNotFound);
    QCOMPARE(key->deleteValue(QStringLiteral("Nothing")), FileNotFound);
    // The empty name is the key's default value; it is set, read and deleted like any named value.
    QCOMPARE(key->setValue(QString(), Value::fromString(QStringLiteral("default value"))), Success);
    QCOMPARE(key->queryValue(QString(), v), Success);
    QCOMPARE(v.string, QStringLiteral("default value"));
    QCOMPARE(key->deleteValue(QString()), Success);
    // After the delete, the default value is FileNotFound again, just as it was before it was set.
    QCOMPARE(key->queryValue(QString(), v), FileNotFound);
}

void TestRegistry::malformedPathsAreRefused_data()
{
    QTest::addColumn<QString>("path");
    QTest::addRow("leading backslash") << QStringLiteral("\\Software");
    QTest::addRow("empty name inside") << QStringLiteral("Software\\\\Dunmere");
    // One character past the 255-character name that invalidKeyNameIsQuotedCut accepts.
    QTest::addRow("name of 256 characters") << QStringLiteral("Software\\") + QString(256, u'x');
}

void TestRegistry::malformedPathsAreRefused()
{
    QFETCH(QString, path);
    std::optional<Key> key;
    // All three entry points refuse the same path with InvalidParameter. The key stays empty and
    // no hive file is created, so the path is checked before the hive is touched.
    QCOMPARE(createKey(Hive::CurrentUser, path, key), InvalidParameter);
    QCOMPARE(openKey(Hive::CurrentUser, path, Access::Read, key), InvalidParameter);
    QCOMPARE(deleteKey(Hive::CurrentUser, path), InvalidParameter);
    QVERIFY(!key);
    QVERIFY(!QFileInfo::exists(m_user));
}

void TestRegistry::keyOpenedForReadIsNotWritten()
{
    QCOMPARE(setIn(Hive::CurrentUser, ConfigKey, QStringLiteral("A"), Value::fromString(QStringLiteral("1"))),
             Success);
    const QByteArray before = readAll(m_user);

    std::optional<Key> key;
    QCOMPARE(openKey(Hive::CurrentUser, ConfigKey, Access::Read, key), Success);
    // A key opened with Access::Read refuses both changes with AccessDenied, even though the value
    // exists.
    QCOMPARE(key->setValue(QStringLiteral("A"), Value::fromString(QStringLiteral("2"))), AccessDenied);
    QCOMPARE(key->deleteValue(QStringLiteral("A")), AccessDenied);
    Value unknown = Value::fromDWord(1);
    // A type the store does not accept is refused with InvalidParameter even on a key opened for
    // writing.
    unknown.type = static_cast<ValueType>(7);
    // Reusing `key` replaces the read-only key with one opened for writing.
    QCOMPARE(openKey(Hive::CurrentUser, ConfigKey, Access::ReadWrite, key), Success);
    QCOMPARE(key->setValue(QStringLiteral("A"), unknown), InvalidParameter);
    // None of the refused calls changed a byte of the file.
    QCOMPARE(readAll(m_user), before);
}

void TestRegistry::accessRule_data()
{
    QTest::addColumn<bool>("hiveExists");
    // "-" means nothing is made read-only; "." means the machine hive's folder.
    QTest::addColumn<QString>("readOnlyPath"); // relative to the machine hive's folder; "" = the hive file
    QTest::addColumn<bool>("writable");
    QTest::addRow("writable hive") << true << QStringLiteral("-") << true;
    QTest::addRow("no hive yet, folder writable") << false << QStringLiteral("-") << true;
    QTest::addRow("read-only hive file") << true << QString() << false;
    QTest::addRow("hive in a read-only folder") << true << QStringLiteral(".") << false;
    QTest::addRow("no hive yet, read-only folder") << false << QStringLiteral(".") << false;
}

// For each row, hiveWritable and every write path must agree: all succeed, or all return
// AccessDenied. Reading succeeds in both cases.
void TestRegistry::accessRule()
{
    QFETCH(bool, hiveExists);
    QFETCH(QString, readOnlyPath);
    QFETCH(bool, writable);

    // Made writable first so that a key opened for writing exists before the change.
    QVERIFY(QDir().mkpath(QFileInfo(m_machine).absolutePath()));
    std::optional<Key> early;
    if (hiveExists) {
        QCOMPARE(setIn(Hive::LocalMachine, ConfigKey, QStringLiteral("Value"),
                       Value::fromString(QStringLiteral("old"))),
                 Success);
        // `early` is opened for writing before permissions change. Its later setValue must still
        // be refused, so writability is checked at write time, not only at open.
        QCOMPARE(openKey(Hive::LocalMachine, ConfigKey, Access::ReadWrite, early), Success);
    }
    if (readOnlyPath.isNull())
        QVERIFY(QFile::setPermissions(m_machine, QFileDevice::ReadOwner | QFileDevice::ReadGroup |
                                                     QFileDevice::ReadOther));
    else if (readOnlyPath == u".")
        QCOMPARE(::chmod(QFile::encodeName(QFileInfo(m_machine).absolutePath()).constData(), 0555), 0);
    // For rows where the hive does not exist this is empty, because readAll returns an empty array
    // for a missing file.
    const QByteArray before = readAll(m_machine);

    QCOMPARE(hiveWritable(Hive::LocalMachine), writable);
    std::optional<Key> key;
    const Status expected = writable ? Success : AccessDenied;
    QCOMPARE(createKey(Hive::LocalMachine, ConfigKey, key), expected);
    if (hiveExists) {
        QCOMPARE(openKey(Hive::LocalMachine, ConfigKey, Access::ReadWrite, key), expected);
        // Reading is always allowed; that is how a reader falls back from a machine
        // hive it may not write to the user hive.
        QCOMPARE(openKey(Hive::LocalMachine, ConfigKey, Access::Read, key), Success);
        QCOMPARE(early->setValue(QStringLiteral("Value"), Value::fromString(QStringLiteral("new"))),
                 expected);
        // Deleting a key follows the same rule as writing a value.
        QCOMPARE(deleteKey(Hive::LocalMachine, ConfigKey), writable ? Success : AccessDenied);
        if (!writable) {
            QCOMPARE(readAll(m_machine), before);
            // The message must name the hive file and give a reason, either wording being
            // accepted.
            const QString text = statusText(AccessDenied, Hive::LocalMachine);
            QVERIFY2(text.contains(m_machine) && (text.contains(QStringLiteral("read-only")) ||
                                                  text.contains(QStringLiteral("not writable"))),
                     qPrintable(text));
        }
    } else {
        // Without an existing hive, createKey creates the file only when the folder is writable.
        QCOMPARE(QFileInfo::exists(m_machine), writable);
    }
}

void TestRegistry::userHiveIsPrivateMachineHiveIsReadable()
{
    QCOMPARE(setIn(Hive::CurrentUser, ConfigKey, QStringLiteral("A"), Value::fromDWord(1)), Success);
    // The user hive is created owner-only, and so are the two folders above it that the store
    // created.
    QCOMPARE(modeOf(m_user), mode_t(0600));
    QCOMPARE(modeOf(QFileInfo(m_user).absolutePath()), mode_t(0700));
    QCOMPARE(modeOf(m_dir->filePath(QStringLiteral("home/.config"))), mode_t(0700));

    // A user hive someone opened up is made private again by the next write.
    QVERIFY(QFile::setPermissions(m_user,
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther));
    QCOMPARE(setIn(Hive::CurrentUser, ConfigKey, QStringLiteral("A"), Value::fromDWord(2)), Success);
    QCOMPARE(modeOf(m_user), mode_t(0600));

    QCOMPARE(setIn(Hive::LocalMachine, ConfigKey, QStringLiteral("A"), Value::fromDWord(1)), Success);
    // The machine hive is created readable by everyone but writable only by its owner.
    QCOMPARE(modeOf(m_machine), mode_t(0644));
}

void TestRegistry::corruptHiveIsReportedAndNeverReplaced_data()
{
    // "fixture" names a file in the test-data registry folder; "reason" is a part of the expected
    // error message.
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("reason");
    QTest::addRow("not JSON") << QStringLiteral("not-json.hive") << QStringLiteral("not valid JSON");
    QTest::addRow("cut off mid-way") << QStringLiteral("truncated.hive") << QStringLiteral("not valid JSON");
    QTest::addRow("no format marker") << QStringLiteral("no-marker.hive") << QStringLiteral("format marker");
    QTest::addRow("newer format version")
        << QStringLiteral("newer-version.hive") << QStringLiteral("version 2");
    QTest::addRow("negative dword") << QStringLiteral("bad-dword.hive") << QStringLiteral("\"Count\"");
    QTest::addRow("unknown value type") << QStringLiteral("unknown-type.hive") << QStringLiteral("\"qword\"");
    QTest::addRow("bad hex in binary") << QStringLiteral("bad-binary.hive") << QStringLiteral("hex digits");
    QTest::addRow("two keys differing only in case")
        << QStringLiteral("same-name-twice.hive") << QStringLiteral("two sub-keys");
    QTest::addRow("two keys of exactly the same name")
        << QStringLiteral("exact-key-twice.hive") << QStringLiteral("two sub-keys named \"Software\"");
    QTest::addRow("two values of exactly the same name, one escaped")
        << QStringLiteral("exact-value-twice.hive")
        << QStringLiteral("key \"Software\\Quillar\" holds two values named \"Count\"");
}

void TestRegistry::corruptHiveIsReportedAndNeverReplaced()
{
    QFETCH(QString, fixture);
    QFETCH(QString, reason);
    QVERIFY(QDir().mkpath(QFileInfo(m_user).absolutePath()));
    // QUILLAR_TEST_DATA is a string literal supplied at build time, joined to the rest of the path
    // by the preprocessor.
    const QByteArray corrupt = readAll(QStringLiteral(QUILLAR_TEST_DATA "/registry/") + fixture);
    QVERIFY(!corrupt.isEmpty());
    QVERIFY(writeAll(m_user, corrupt));

    std::optional<Key> key;
    // Every entry point reports InvalidData, including a read-only open of the root. None treats
    // the unreadable file as an empty hive, which would let a later write replace it.
    QCOMPARE(openKey(Hive::CurrentUser, QString(), Access::Read, key), InvalidData);
    QCOMPARE(openKey(Hive::CurrentUser, ConfigKey, Access::ReadWrite, key), InvalidData);
    QCOMPARE(createKey(Hive::CurrentUser, ConfigKey, key), InvalidData);
    QCOMPARE(deleteKey(Hive::CurrentUser, QStringLiteral("Software")), InvalidData);
    QVERIFY(!key);
    const QString text = statusText(InvalidData, Hive::CurrentUser);
    // The message must name the file, say it is corrupt and give the row's specific reason.
    QVERIFY2(text.contains(m_user) && text.contains(QStringLiteral("corrupt")) && text.contains(reason),
             qPrintable(text));
    // The corrupt bytes are still on disk exactly as written.
    QCOMPARE(readAll(m_user), corrupt);

    // Once the file is mended it is read again.
    QVERIFY(writeAll(m_user, readAll(QStringLiteral(QUILLAR_TEST_DATA "/registry/valid.hive"))));
    Value v;
    // The test expects valid.hive to hold 261 under ConfigKey. Looking it up in lower case also
    // checks that names are folded when read from a file. Success here shows the earlier failure
    // is not remembered.
    QCOMPARE(getFrom(Hive::CurrentUser, ConfigKey, QStringLiteral("count"), v), Success);
    QCOMPARE(v.dword, 261u);
}

void TestRegistry::failedWriteLeavesTheOldHiveWhole()
{
    QCOMPARE(
        setIn(Hive::CurrentUser, ConfigKey, QStringLiteral("Keep"), Value::fromString(QStringLiteral("me"))),
        Success);
    const QByteArray before = readAll(m_user);

    // A file-size limit makes the write of the new hive fail half-way, as a full disk would.
    struct rlimit old
    {
    };
    QCOMPARE(::getrlimit(RLIMIT_FSIZE, &old), 0);
    // Passing RLIMIT_FSIZE raises SIGXFSZ, which by default ends the process. Ignoring it makes
    // the write fail with EFBIG instead, and the old handler is restored afterwards.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // The limit is the current file size plus 100 bytes: a rewrite of the old hive would fit, but
    // one holding a 4096-byte value cannot. For a 300-byte hive the limit is 400 bytes.
    small.rlim_cur = rlim_t(before.size() + 100);
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
    std::optional<Key> key;
    // Statuses are only recorded here and compared after the limit is restored. A failing QCOMPARE
    // returns at once, which would otherwise leave the limit in force for later tests.
    const Status opened = openKey(Hive::CurrentUser, ConfigKey, Access::ReadWrite, key);
    const Status written =
        key ? key->setValue(QStringLiteral("Big"), Value::fromBinary(QByteArray(4096, 'x'))) : opened;
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    QCOMPARE(opened, Success);
    QCOMPARE(written, WriteFault);
    // The old file is byte-for-byte intact, and the folder holds only the hive and its lock file,
    // so no partly written file is left behind.
    QCOMPARE(readAll(m_user), before);
    QCOMPARE(QDir(QFileInfo(m_user).absolutePath()).entryList(QDir::Files | QDir::Hidden),
             (QStringList{QStringLiteral("user.hive"), QStringLiteral("user.hive.lock")}));
    // The write error names the file and carries the system's text for EFBIG.
    QVERIFY(statusText(WriteFault, Hive::CurrentUser).contains(m_user));
    // The system's reason, not Qt's "Unknown error".
    QVERIFY2(statusText(WriteFault, Hive::CurrentUser).contains(QString::fromLocal8Bit(std::strerror(EFBIG))),
             qPrintable(statusText(WriteFault, Hive::CurrentUser)));
    Value v;
    // The same key still reads the old value and does not hold the value whose write failed.
    QCOMPARE(key->queryValue(QStringLiteral("Keep"), v), Success);
    QCOMPARE(key->queryValue(QStringLiteral("Big"), v), FileNotFound);
}

namespace {

// A hive whose root holds keys nested `depth` deep, each named "k".
QByteArray nestedHive(int depth)
{
    // For depth 1 the root holds {"k": {}}. Each further level wraps the inner object in {"keys":
    // {"k": ...}}, so the deepest key's path is nestedPath(depth).
    QByteArray inner = "{}";
    for (int i = 1; i < depth; ++i)
        inner = "{\"keys\": {\"k\": " + inner + "}}";
    return "{\"format\": \"quillar-registry-hive\", \"version\": 1, \"keys\": {\"k\": " + inner + "}}";
}

// For depth 3 this gives "k\k\k"; depth 0 gives an empty string, which names the root.
QString nestedPath(int depth)
{
    QStringList parts;
    for (int i = 0; i < depth; ++i)
        parts << QStringLiteral("k");
    return parts.join(u'\\');
}

} // namespace

void TestRegistry::hostileHiveIsRefusedWithoutBlocking_data()
{
    QTest::addColumn<QString>("kind");
    // "reason" is a part of the error text the child must see; each bound appears in it in bytes,
    // characters or levels.
    QTest::addColumn<QString>("reason");
    QTest::addRow("named pipe") << QStringLiteral("pipe") << QStringLiteral("not a regular file");
    QTest::addRow("symbolic link") << QStringLiteral("link") << QStringLiteral("symbolic link");
    QTest::addRow("larger than the bound")
        << QStringLiteral("large") << QStringLiteral("larger than 16777216 bytes");
    QTest::addRow("value longer than the bound")
        << QStringLiteral("value") << QStringLiteral("longer than 1048576 characters");
    QTest::addRow("keys deeper than the bound")
        << QStringLiteral("deep") << QStringLiteral("more than 256 deep");
}

void TestRegistry::hostileHiveIsRefusedWithoutBlocking()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QVERIFY(QDir().mkpath(QFileInfo(m_user).absolutePath()));
    const QByteArray file = QFile::encodeName(m_user);
    const QByteArray valid = readAll(QStringLiteral(QUILLAR_TEST_DATA "/registry/valid.hive"));
    if (kind == QLatin1String("pipe")) {
        // A FIFO with no writer would block a plain open for reading, which is why the child sets
        // an alarm.
        QCOMPARE(::mkfifo(file.constData(), 0600), 0);
    } else if (kind == QLatin1String("link")) {
        const QString target = m_dir->filePath(QStringLiteral("elsewhere.hive"));
        QVERIFY(writeAll(target, valid));
        // The link points at a valid hive, so the refusal comes from the link itself, not from
        // what it points to.
        QCOMPARE(::symlink(QFile::encodeName(target).constData(), file.constData()), 0);
    } else if (kind == QLatin1String("large")) {
        // Valid text followed by blanks, then a long run of NULs that takes no disk room.
        QVERIFY(writeAll(m_user, valid + QByteArray(1024, ' ')));
        // resize extends the file with a sparse run of NULs up to 256 MiB. The store must refuse
        // it by its size, and the 24 MiB memory check below fails if the whole file is read into
        // memory.
        QVERIFY(QFile::resize(m_user, 256 * 1024 * 1024));
    } else if (kind == QLatin1String("value")) {
        // The string data is one character past HiveFormat::MaxValueLength, inside an otherwise
        // valid hive.
        QVERIFY(
            writeAll(m_user, "{\"format\": \"quillar-registry-hive\", \"version\": 1, \"values\": {\"v\": "
                             "{\"type\": \"string\", \"data\": \"" +
                                 QByteArray(HiveFormat::MaxValueLength + 1, 'x') + "\"}}}"));
    } else {
        // One level past MaxKeyDepth is written for the store to refuse, and a hive exactly at the
        // bound must parse, which shows the limit sits exactly at that depth.
        QVERIFY(writeAll(m_user, nestedHive(HiveFormat::MaxKeyDepth + 1)));
        QString error;
        QVERIFY(HiveFormat::parse(nestedHive(HiveFormat::MaxKeyDepth), error));
    }

    // The lambda runs in a child process, and its return value becomes the child's exit code: 0
    // means every check passed. The message goes to stderr so a failure shows what the store
    // reported.
    const testsupport::ChildOutcome run = testsupport::runInChild([&] {
        ::alarm(20); // a read that blocks ends the child, and the test fails
        std::optional<Key> key;
        const Status status = openKey(Hive::CurrentUser, QString(), Access::Read, key);
        const QString text = statusText(status, Hive::CurrentUser);
        std::fprintf(stderr, "%s\n", qPrintable(text));
        return status == InvalidData && text.contains(m_user) && text.contains(reason) ? 0 : 1;
    });
    QVERIFY(run.exited);
    QCOMPARE(run.code, 0);
    // peakGrowthKiB is in KiB, so the bound is 24 MiB, far below the 256 MiB sparse file.
    QVERIFY2(run.peakGrowthKiB < 24 * 1024, qPrintable(QString::number(run.peakGrowthKiB)));
}

void TestRegistry::writesStayWithinWhatTheReaderTakes()
{
    // Deep paths: refused before anything is built (20,000 names once overflowed
    // the stack), and every path that is written reads back.
    const testsupport::ChildOutcome run = testsupport::runInChild([] {
        std::optional<Key> key;
        return createKey(Hive::CurrentUser, nestedPath(20000), key) == InvalidParameter ? 0 : 1;
    });
    QVERIFY(run.exited);
    QCOMPARE(run.code, 0);
    std::optional<Key> key;
    // Depths of 600 and MaxKeyDepth+1 are refused; exactly MaxKeyDepth is created, and the
    // resulting file parses, so the writer produces nothing the reader refuses.
    QCOMPARE(createKey(Hive::CurrentUser, nestedPath(600), key), InvalidParameter);
    QCOMPARE(createKey(Hive::CurrentUser, nestedPath(HiveFormat::MaxKeyDepth + 1), key), InvalidParameter);
    QCOMPARE(createKey(Hive::CurrentUser, nestedPath(HiveFormat::MaxKeyDepth), key), Success);
    QString error;
    QVERIFY2(HiveFormat::parse(readAll(m_user), error), qPrintable(error));

    // Values: one above the bound is refused, one at it is written and read back.
    QCOMPARE(key->setValue(QStringLiteral("long"),
                           Value::fromString(QString(HiveFormat::MaxValueLength + 1, u'x'))),
             InvalidParameter);
    QCOMPARE(key->setValue(QStringLiteral("long"),
                           Value::fromBinary(QByteArray(HiveFormat::MaxValueLength + 1, 'x'))),
             InvalidParameter);
    QCOMPARE(
        key->setValue(QStringLiteral("long"), Value::fromString(QString(HiveFormat::MaxValueLength, u'x'))),
        Success);

    // The whole hive: the write that would pass the bound is refused and names the
    // file; what is on disk still reads.
    Status status = Success;
    int written = 0;
    // Maximum-length blobs named blob0, blob1 and so on are added until a write fails. The cap of
    // 40 makes a store that never refuses end with Success, which fails the QCOMPARE instead of
    // looping forever.
    while (status == Success && written < 40)
        status = key->setValue(QStringLiteral("blob%1").arg(written++),
                               Value::fromBinary(QByteArray(HiveFormat::MaxValueLength, '\x5a')));
    QCOMPARE(status, WriteFault);
    QVERIFY(statusText(status, Hive::CurrentUser).contains(m_user));
    // The refusal is a WriteFault whose message names the file and the size bound.
    QVERIFY(statusText(status, Hive::CurrentUser).contains(QStringLiteral("larger than 16777216 bytes")));
    const QByteArray onDisk = readAll(m_user);
    // The file left by the last successful write is within MaxHiveBytes and still parses.
    QVERIFY(onDisk.size() <= HiveFormat::MaxHiveBytes);
    QVERIFY2(HiveFormat::parse(onDisk, error), qPrintable(error));
}

namespace {

// A hive whose root holds keys nested `depth` deep, every name `nameLength`
// characters long, about `bytes` bytes in all.
QByteArray deepHiveOfLongNames(int depth, qsizetype nameLength)
{
    QByteArray open;
    QByteArray close;
    for (int i = 0; i < depth; ++i) {
        QByteArray name(nameLength, char('a' + i % 26));
        open += "{\"keys\": {\"" + name + "\": ";
        close += "}}";
    }
    return "{\"format\": \"quillar-registry-hive\", \"version\": 1, \"keys\": {\"k\": " + open + "{}" +
           close + "}}";
}

} // namespace

void TestRegistry::deepKeysWithLongNamesReadInBoundedMemory_data()
{
    // "depth" counts the long-named levels below "k"; "reason" is a part of the expected error
    // message.
    QTest::addColumn<int>("depth");
    QTest::addColumn<int>("nameLength");
    QTest::addColumn<QString>("reason");
    // As deep as the JSON reader goes (its nesting limit, two objects a key),
    // each name far past the bound: 4 MB.
    QTest::addRow("names past the bound, 500 deep")
        << 500 << 8000 << QStringLiteral("has a sub-key with an invalid name \"");
    // Names at the bound, deeper than the bound.
    QTest::addRow("names at the bound, past the depth")
        << 500 << int(HiveFormat::MaxKeyNameLength) << QStringLiteral("more than 256 deep");
}

void TestRegistry::deepKeysWithLongNamesReadInBoundedMemory()
{
    QFETCH(int, depth);
    QFETCH(int, nameLength);
    QFETCH(QString, reason);
    const QByteArray hive = deepHiveOfLongNames(depth, nameLength);
    // The hive stays under MaxHiveBytes, so the refusal must come from the names or the depth, not
    // from the file's size.
    QVERIFY(hive.size() < HiveFormat::MaxHiveBytes);
    QVERIFY(QDir().mkpath(QFileInfo(m_user).absolutePath()));
    QVERIFY(writeAll(m_user, hive));
    // Caps the child's address-space growth at 512 MiB (512 << 20 bytes), so a reader that blows
    // up fails inside the child instead of exhausting the machine.
    const testsupport::ChildLimits limits = testsupport::addressSpaceGrowthOf(rlim_t(512) << 20);
    const testsupport::ChildOutcome run = testsupport::runInChild(
        [&] {
            ::alarm(20);
            std::optional<Key> key;
            const Status status = openKey(Hive::CurrentUser, QString(), Access::Read, key);
            const QString text = statusText(status, Hive::CurrentUser);
            // Only the first 300 characters are printed, since the message may quote a very long
            // name.
            std::fprintf(stderr, "%s\n", qPrintable(text.left(300)));
            return status == InvalidData && text.contains(reason) ? 0 : 1;
        },
        limits);
    QVERIFY(run.exited);
    QCOMPARE(run.code, 0);
    // The file's bytes, the JSON reader's tree and the scan: a few times the file.
    const long bound = 8 * long(hive.size() / 1024) + 8 * 1024;
    QVERIFY2(
        run.peakGrowthKiB < bound,
        qPrintable(QStringLiteral("%1 KiB, file %2 KiB").arg(run.peakGrowthKiB).arg(hive.size() / 1024)));
}

void TestRegistry::invalidKeyNameIsQuotedCut_data()
{
    QTest::addColumn<QString>("name");
    // Refused names are quoted by their first 40 UTF-16 units, then "...", then their full length
    // in characters.
    QTest::addColumn<QString>("quoted");                         // empty: the name is valid
    const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80"); // two UTF-16 units
    QTest::addRow("255 characters: valid") << QString(255, u'n') << QString();
    QTest::addRow("256 characters: refused")
        << QString(256, u'n') << QStringLiteral("\"%1...\" (256 characters)").arg(QString(40, u'n'));
    QTest::addRow("a million characters: refused")
        << QString(1000000, u'n') << QStringLiteral("\"%1...\" (1000000 characters)").arg(QString(40, u'n'));
    // 'a' followed by 128 two-unit characters is 257 units. The 20th of these characters sits at
    // units 39 and 40, so a cut at 40 units would split it; the quote keeps 'a' and 19 whole
    // characters, 39 units.
    QTest::addRow("cut before a pair of surrogates, not inside it")
        << u'a' + smile.repeated(128)
        << QStringLiteral("\"a%1...\" (257 characters)").arg(smile.repeated(19));
}

void TestRegistry::invalidKeyNameIsQuotedCut()
{
    QFETCH(QString, name);
    QFETCH(QString, quoted);
    // One level below the root and at the deepest level the reader takes.
    for (const int depth : {1, int(HiveFormat::MaxKeyDepth)}) {
        QByteArray hive = nestedHive(depth);
        // In nestedHive's text the deepest key's name "k" comes last, so lastIndexOf finds it. The
        // replace swaps only the letter between the quotes for the UTF-8 name.
        const qsizetype last = hive.lastIndexOf("\"k\"");
        hive.replace(last + 1, 1, name.toUtf8());
        QString error;
        const auto tree = HiveFormat::parse(hive, error);
        QCOMPARE(bool(tree), quoted.isEmpty());
        if (!tree)
            QCOMPARE(error, (depth == 1 ? QStringLiteral("the root key")
                                        : QStringLiteral("key \"") + nestedPath(depth - 1) + u'"') +
                                QStringLiteral(" has a sub-key with an invalid name ") + quoted);
    }
}

void TestRegistry::changesOnDiskAreSeen()
{
    QVERIFY(QDir().mkpath(QFileInfo(m_user).absolutePath()));
    QByteArray text = readAll(QStringLiteral(QUILLAR_TEST_DATA "/registry/valid.hive"));
    QVERIFY(writeAll(m_user, text));
    std::optional<Key> key;
    QCOMPARE(openKey(Hive::CurrentUser, ConfigKey, Access::Read, key), Success);
    Value v;
    QCOMPARE(key->queryValue(QStringLiteral("Path"), v), Success);
    QCOMPARE(v.string, QStringLiteral("C:\\Vorlen"));

    // Rewritten in place by someone else, same size, different text.
    text.replace("C:\\\\Vorlen", "D:\\\\Vorlen");
    QVERIFY(writeAll(m_user, text));
    QCOMPARE(key->queryValue(QStringLiteral("Path"), v), Success);
    QCOMPARE(v.string, QStringLiteral("D:\\Vorlen"));

    // The key removed by someone else: the open key finds nothing.
    QVERIFY(writeAll(m_user, "{ \"format\": \"quillar-registry-hive\", \"version\": 1 }"));
    QCOMPARE(key->queryValue(QStringLiteral("Path"), v), FileNotFound);
}

void TestRegistry::twoProcessesWritingTheSameHiveLoseNothing()
{
    constexpr int PerProcess = 40;
    // Parent and child each add 40 values with their own names to the same key at the same time.
    // Seeing all 80 at the end shows no write overwrote another process's changes.
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        bool ok = true;
        // setIn is written before `&& ok`, so it still runs on every pass after a failure; the
        // other order would skip the rest once `ok` turned false.
        for (int i = 0; i < PerProcess; ++i)
            ok = setIn(Hive::CurrentUser, ConfigKey, QStringLiteral("child%1").arg(i), Value::fromDWord(i)) ==
                     Success &&
                 ok;
        ::_exit(ok ? 0 : 1);
    }
    bool ok = true;
    for (int i = 0; i < PerProcess; ++i)
        ok = setIn(Hive::CurrentUser, ConfigKey, QStringLiteral("parent%1").arg(i), Value::fromDWord(i)) ==
                 Success &&
             ok;
    int status = 0;
    // The child is reaped before any check that could end the test early.
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY(ok);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);

    std::optional<Key> key;
    QCOMPARE(openKey(Hive::CurrentUser, ConfigKey, Access::Read, key), Success);
    QCOMPARE(key->valueNames().size(), 2 * PerProcess);
}

void TestRegistry::deleteKeyRemovesTheSubtree()
{
    QCOMPARE(setIn(Hive::CurrentUser, ConfigKey, QStringLiteral("A"), Value::fromDWord(1)), Success);
    QCOMPARE(
        setIn(Hive::CurrentUser, QStringLiteral("Software\\Other"), QStringLiteral("B"), Value::fromDWord(2)),
        Success);
    // A differently cased path deletes Dunmere along with Config below it, while the sibling
    // Software\Other survives.
    QCOMPARE(deleteKey(Hive::CurrentUser, QStringLiteral("software\\DUNMERE")), Success);
    std::optional<Key> key;
    QCOMPARE(openKey(Hive::CurrentUser, ConfigKey, Access::Read, key), FileNotFound);
    QCOMPARE(openKey(Hive::CurrentUser, QStringLiteral("Software"), Access::Read, key), Success);
    QCOMPARE(key->subKeyNames(), QStringList{QStringLiteral("Other")});
    // Deleting again finds nothing; deleting the root itself is refused as a malformed request.
    QCOMPARE(deleteKey(Hive::CurrentUser, QStringLiteral("Software\\Dunmere")), FileNotFound);
    QCOMPARE(deleteKey(Hive::CurrentUser, QString()), InvalidParameter);
}

void TestRegistry::bufferQuery_data()
{
    QTest::addColumn<Value>("value");
    QTest::addColumn<Chars>("chars");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Status>("status");
    // Wide strings are UTF-16 little-endian with a two-byte terminator; narrow strings have a
    // one-byte terminator.
    QTest::addRow("wide string") << Value::fromString(QStringLiteral("ab")) << Chars::Wide
                                 << QByteArray("a\0b\0\0\0", 6) << Success;
    QTest::addRow("narrow string") << Value::fromString(QStringLiteral("ab")) << Chars::Narrow
                                   << QByteArray("ab\0", 3) << Success;
    // 261 is 0x105, stored little-endian as 05 01 00 00.
    QTest::addRow("dword 261") << Value::fromDWord(261) << Chars::Narrow << QByteArray("\x05\x01\x00\x00", 4)
                               << Success;
    // All rows use a 1024-byte buffer: 1023 narrow characters plus the NUL fill it exactly, while
    // 1024 characters need 1025 bytes.
    QTest::addRow("1,023 characters fill 1,024 bytes")
        << Value::fromString(QString(1023, u'x')) << Chars::Narrow
        << QString(1023, u'x').toLatin1().append('\0') << Success;
    QTest::addRow("1,024 characters need 1,025 bytes")
        << Value::fromString(QString(1024, u'x')) << Chars::Narrow << QByteArray() << MoreData;
    // 600 UTF-16 characters plus the terminator need 1202 bytes, which does not fit in 1024.
    QTest::addRow("600 characters do not fit as UTF-16")
        << Value::fromString(QString(600, u'x')) << Chars::Wide << QByteArray() << MoreData;
}

void TestRegistry::bufferQuery()
{
    QFETCH(Value, value);
    QFETCH(Chars, chars);
    QFETCH(QByteArray, bytes);
    QFETCH(Status, status);
    QCOMPARE(setIn(Hive::CurrentUser, ConfigKey, QStringLiteral("V"), value), Success);
    std::optional<Key> key;
    QCOMPARE(openKey(Hive::CurrentUser, ConfigKey, Access::Read, key), Success);
    // Starting with the wrong type and stale data shows that both outputs are overwritten. On
    // MoreData the data comes back empty, while the type and the needed size are still reported.
    ValueType type = ValueType::Binary;
    QByteArray data("stale");
    uint32_t needed = 0;
    QCOMPARE(key->queryValue(QStringLiteral("V"), type, data, 1024, chars, &needed), status);
    QCOMPARE(type, value.type);
    QCOMPARE(data, bytes);
    // needed is the full size in the requested character width, whether or not it fit.
    QCOMPARE(needed, uint32_t(value.rawBytes(chars).size()));
}

// Provides main with a QCoreApplication and no GUI. The moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestRegistry)
#include "tst_registry.moc"
