#pragma once

#include <QString>

#include <vector>

// The engine classes of the package, one for each version of the table
// (package/versions/PackageVersions.h) that has an engine. Each version's class
// lives in the library file of the same row (the one engine library, installed
// under every name).
namespace vdo {

struct EngineClass
{
    QString versionCode; // "V10", "V11", ...
    QString library;     // file name as the package installs it
    QString classId;
    QString progId;
};

const std::vector<EngineClass>& engineClasses();

// Error numbers the engine raises besides the runtime's own.
namespace errors {
constexpr int UnknownField = 438;     // description names the field
constexpr int NotConnected = 3704;    // a call that needs an open connection
constexpr int FileNotFound = 53;      // setup.dta or the ledger missing
constexpr int BadCompanyData = 75;    // truncated setup.dta, damaged or newer ledger
constexpr int CompanyDataLocked = 70; // the ledger is held by another program
constexpr int UnknownObject = 5;      // CreateObject with a name the engine does not serve
} // namespace errors

} // namespace vdo
