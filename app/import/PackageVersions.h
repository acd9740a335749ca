#pragma once

#include <QString>

#include <optional>

// The named rules over the one table of package versions
// (package/versions/PackageVersions.h). Each compares a version code as exact text,
// as the import compares the main window's label: "V12" is a version, " V12" none.
namespace importer {

// The version has an engine the import can connect to.
bool hasEngine(const QString& versionCode);
// The package prices by customer: the settings form offers Apply Customer Pricing.
bool pricesByCustomer(const QString& versionCode);
// The package keeps a closed-ledger (lock-down) date.
bool hasLockDownDate(const QString& versionCode);

// The version code shown for a company's data version ("23.1" gives "V23", "9.0"
// "V9"); the not-recognised caption for empty text; nullopt when the caption stays.
std::optional<QString> versionCodeFor(const QString& dataVersion);
// The engine library registered for a version code ("V14" is "vlvdo0engine140.dll");
// empty for a code that has no engine.
QString engineLibraryFor(const QString& versionCode);
// The engine of the oldest version with one is created before it is registered.
bool engineCreatedBeforeRegistration(const QString& versionCode);
// The ProgID of the engine class of a version code; empty for a code that has no engine.
QString engineClassFor(const QString& versionCode);

} // namespace importer
