// Built over the table of package versions with one version more than the
// project's (tests/versions/CMakeLists.txt): the program's rules, the stand-in's
// engine classes and the build's list of engine files take the new version with no
// other change.
#include "app/import/PackageVersions.h"

#include "package/engine/EngineClasses.h"
#include "package/versions/PackageVersions.h"

#include <QStringList>
#include <QTest>

#include <iterator>

namespace {

const int Added = QUILLAR_ADDED_MAJOR;
const QString AddedCode = QStringLiteral("V%1").arg(Added);
const QString AddedLibrary = QStringLiteral(QUILLAR_ADDED_LIBRARY);

} // namespace

class TestAddedVersion : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tableHasTheAddedRowLast()
    {
        const vorlen::PackageVersion& last = std::end(vorlen::packageVersions)[-1];
        QCOMPARE(last.major, Added);
        QCOMPARE(QLatin1String(last.engineLibrary), AddedLibrary);
    }

    void programRules()
    {
        QCOMPARE(importer::versionCodeFor(QStringLiteral("%1.0").arg(Added)),
                 std::optional<QString>(AddedCode));
        QVERIFY(importer::hasEngine(AddedCode));
        QVERIFY(importer::pricesByCustomer(AddedCode));
        QVERIFY(importer::hasLockDownDate(AddedCode));
        QCOMPARE(importer::engineLibraryFor(AddedCode), AddedLibrary);
        QCOMPARE(importer::engineClassFor(AddedCode), QStringLiteral("VorlenVDO.Engine.%1").arg(Added));
        QVERIFY(!importer::engineCreatedBeforeRegistration(AddedCode));
        // The one after it is still none.
        QVERIFY(!importer::hasEngine(QStringLiteral("V%1").arg(Added + 1)));
    }

    void standInEngineClass()
    {
        const vdo::EngineClass& added = vdo::engineClasses().back();
        QCOMPARE(added.versionCode, AddedCode);
        QCOMPARE(added.library, AddedLibrary);
        QCOMPARE(added.progId, importer::engineClassFor(AddedCode));
        for (const vdo::EngineClass& other : vdo::engineClasses())
            if (&other != &added)
                QVERIFY2(other.classId != added.classId, qPrintable(other.versionCode));
    }

    // The build copies the engine library under each name of the list.
    void buildInstallsTheEngineFile()
    {
        const QStringList files = QStringLiteral(QUILLAR_ENGINE_FILES).split(QLatin1Char(','));
        const QStringList added = QStringLiteral(QUILLAR_ADDED_ENGINE_FILES).split(QLatin1Char(','));
        QCOMPARE(added, files + QStringList{AddedLibrary});
    }
};

QTEST_GUILESS_MAIN(TestAddedVersion)
#include "tst_addedversion.moc"
