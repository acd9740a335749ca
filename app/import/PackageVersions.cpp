/*
 * Answers questions about a version code by finding its row in vorlen::packageVersions, where a
 * row's code is "V" followed by its major number and codes are compared as exact text. The flag
 * queries return false for a code that no row matches. withEngine narrows a match to rows whose
 * engineLibrary is set, and the engine library and engine class lookups both use it.
 * versionCodeFor goes the other way, from a data version string to a code.
 */
#include "app/import/PackageVersions.h"

#include "package/versions/PackageVersions.h"

namespace importer {

namespace {

const QString NotRecognised = QStringLiteral("Vorlen Version not recognised - check Vorlen data path");

QString codeOf(const vorlen::PackageVersion& version)
{
    return QStringLiteral("V%1").arg(version.major);
}

const vorlen::PackageVersion* versionOf(const QString& versionCode)
{
    // A linear scan in table order: the first row whose code matches wins, so a later row with the
    // same major is never found.
    for (const vorlen::PackageVersion& version : vorlen::packageVersions)
        if (versionCode == codeOf(version))
            return &version;
    return nullptr;
}

const vorlen::PackageVersion* withEngine(const QString& versionCode)
{
    const vorlen::PackageVersion* version = versionOf(versionCode);
    return version && version->engineLibrary ? version : nullptr;
}

} // namespace

bool hasEngine(const QString& versionCode)
{
    return withEngine(versionCode) != nullptr;
}

bool pricesByCustomer(const QString& versionCode)
{
    const vorlen::PackageVersion* version = versionOf(versionCode);
    return version && version->pricesByCustomer;
}

bool hasLockDownDate(const QString& versionCode)
{
    const vorlen::PackageVersion* version = versionOf(versionCode);
    return version && version->hasLockDownDate;
}

std::optional<QString> versionCodeFor(const QString& dataVersion)
{
    const QString two = dataVersion.left(2);
    if (two.isEmpty())
        return NotRecognised;
    // A one-digit version is told by its digit and the dot ("9.0"), a later one by
    // its two digits ("23.1").
    for (const vorlen::PackageVersion& version : vorlen::packageVersions) {
        const QString major = QString::number(version.major);
        if (two == (major.size() == 1 ? major + QLatin1Char('.') : major))
            return codeOf(version);
    }
    return std::nullopt;
}

QString engineLibraryFor(const QString& versionCode)
{
    const vorlen::PackageVersion* version = withEngine(versionCode);
    return version ? QString::fromLatin1(version->engineLibrary) : QString();
}

bool engineCreatedBeforeRegistration(const QString& versionCode)
{
    // Only the first row with an engine library counts: its code gives true, any other code gives
    // false, and a table with no such row gives false.
    for (const vorlen::PackageVersion& version : vorlen::packageVersions)
        if (version.engineLibrary)
            return versionCode == codeOf(version);
    return false;
}

QString engineClassFor(const QString& versionCode)
{
    const vorlen::PackageVersion* version = withEngine(versionCode);
    return version ? QStringLiteral("VorlenVDO.Engine.%1").arg(version->major) : QString();
}

} // namespace importer
