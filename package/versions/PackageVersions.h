#pragma once

// The versions of the package that the program knows: the one table. The program's
// rules (app/import/PackageVersions.h), the stand-in's engine classes and the
// build's list of engine files (cmake/PackageVersions.cmake) all read it, so a new
// version is one new row here.
//
// The build reads the rows of this file as text: keep each row on one line, the
// major number first and the engine file, when there is one, second and quoted.
namespace vorlen {

struct PackageVersion
{
    int major;                 // the version code is "V<major>"
    const char* engineLibrary; // the file the package installs the engine in; nullptr: none
    bool pricesByCustomer;     // Apply Customer Pricing is offered
    bool hasLockDownDate;      // the closed-ledger (lock-down) date is kept
};

// clang-format off
inline constexpr PackageVersion packageVersions[] = {
    {8,  nullptr,               false, false},
    {9,  nullptr,               false, false},
    {10, "VdoEng100.dll",       false, false},
    {11, "VdoEng110.dll",       false, false},
    {12, "VdoEng120.dll",       true,  false},
    {13, "VdoEng130.dll",       true,  false},
    {14, "vlvdo0engine140.dll", true,  false},
    {15, "vlvdoengine150.dll",  true,  false},
    {16, "vlvdoengine160.dll",  true,  false},
    {17, "vlvdoengine170.dll",  true,  false},
    {18, "vlvdoengine180.dll",  true,  true},
    {19, "vlvdoengine190.dll",  true,  true},
    {20, "vlvdoengine200.dll",  true,  true},
    {21, "vlvdoengine210.dll",  true,  true},
    {22, "vlvdoengine220.dll",  true,  true},
    {23, "vlvdoengine230.dll",  true,  true},
};
// clang-format on

} // namespace vorlen
