/*
 * Reads and writes the files that tie the program to its company data. The path helpers build
 * names under a company folder's ACCDATA folder. The setup file is a fixed 63-byte header (version
 * bytes and a padded name) followed by a LEDGER line. The program folder's company list holds one
 * absolute company folder per line. All text is Windows-1252, and writes go through QSaveFile, so
 * a failed write leaves the old file in place.
 */
#include "package/company/CompanyFolder.h"

#include "package/company/LedgerError.h"

#include "platform/basic/FileIO.h"
#include "platform/basic/Strings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

namespace company::folder {

QString resolvePath(const QString& path)
{
    return basic::resolvePath(path);
}

QString accdataOf(const QString& companyFolder)
{
    return resolvePath(companyFolder + QStringLiteral("/ACCDATA"));
}

QString setupFileOf(const QString& accdata)
{
    return resolvePath(accdata + QStringLiteral("/setup.dta"));
}

QString ledgerFileOf(const QString& accdata)
{
    return resolvePath(accdata + QStringLiteral("/ledger.sqlite"));
}

void writeSetupFile(const QString& accdata, int major, int minor, const QString& name)
{
    QStringEncoder encode("windows-1252");
    QByteArray bytes;
    bytes.append(char(uint8_t(major)));
    bytes.append(char(uint8_t(minor)));
    bytes.append(' ');
    // The name is cut to 60 characters and then its encoded bytes to 60 bytes, so the padding
    // count below is never negative; "Acme" gives 4 bytes and 56 spaces.
    QByteArray text = encode(name.left(60));
    text = text.left(60);
    text.append(QByteArray(60 - text.size(), ' '));
    bytes.append(text);
    // Bytes 0 to 62 are the header that readSetupFile reads back: major, minor, a space and the
    // 60-byte name. Only the low byte of each version number is kept, so 300 is stored as 44.
    bytes.append("\r\nLEDGER=ledger.sqlite\r\n");
    const QString path = accdata + QStringLiteral("/setup.dta");
    QSaveFile f(path);
    // commitWhole returns an empty string on success; any other text is the reason the write
    // failed.
    const QString why = f.open(QIODevice::WriteOnly) ? basic::commitWhole(f, bytes) : f.errorString();
    if (!why.isEmpty())
        throw LedgerError(LedgerError::Kind::Other, QStringLiteral("Cannot write %1: %2").arg(path, why));
}

SetupInfo readSetupFile(const QString& accdata)
{
    const QString path = setupFileOf(accdata);
    QFile f(path);
    if (!f.exists())
        throw LedgerError(LedgerError::Kind::FileNotFound,
                          QStringLiteral("Company setup file %1 not found").arg(path));
    if (!f.open(QIODevice::ReadOnly))
        throw LedgerError(LedgerError::Kind::BadFile,
                          QStringLiteral("Company setup file %1 cannot be read").arg(path));
    // The file must hold at least 63 bytes, or it is reported as truncated together with the count
    // actually read.
    const QByteArray bytes = f.read(63);
    if (bytes.size() < 63)
        throw LedgerError(
            LedgerError::Kind::BadFile,
            QStringLiteral("Company setup file %1 is truncated (%2 bytes)").arg(path).arg(bytes.size()));
    SetupInfo info;
    info.major = uint8_t(bytes[0]);
    info.minor = uint8_t(bytes[1]);
    // The name starts after the two version bytes and the space. It is cut at a CR in case a
    // shorter header is followed by the line end, and trimmed to drop the space padding.
    QByteArray name = bytes.mid(3, 60);
    const int cr = name.indexOf('\r');
    if (cr >= 0)
        name.truncate(cr);
    QStringDecoder decode("windows-1252");
    info.name = QString(decode(name)).trimmed();
    return info;
}

QStringList readCompanyFile(const QString& programFolder)
{
    QStringList out;
    QFile f(resolvePath(programFolder + QStringLiteral("/company")));
    // A missing or unreadable list gives an empty list, not an error. Text mode turns CR LF into
    // LF before the split.
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return out;
    const QStringList lines = basic::fromWindows1252(f.readAll()).split(QLatin1Char('\n'));
    for (const QString& l : lines) {
        const QString t = l.trimmed();
        if (!t.isEmpty())
            out << t;
    }
    return out;
}

void addToCompanyFile(const QString& programFolder, const QString& companyFolder)
{
    QStringList list = readCompanyFile(programFolder);
    const QString absolute = QFileInfo(companyFolder).absoluteFilePath();
    // Paths are compared as exact strings, so a folder already listed is not written again. A
    // differently spelled path to the same folder is added.
    if (list.contains(absolute))
        return;
    list << absolute;
    QDir().mkpath(programFolder);
    QSaveFile f(programFolder + QStringLiteral("/company"));
    const QByteArray text = basic::toWindows1252(list.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    const QString why = f.open(QIODevice::WriteOnly) ? basic::commitWhole(f, text) : f.errorString();
    if (!why.isEmpty())
        throw LedgerError(
            LedgerError::Kind::Other,
            QStringLiteral("Cannot write %1: %2").arg(programFolder + QStringLiteral("/company"), why));
}

void writeProgramMarkers(const QString& programFolder)
{
    QDir().mkpath(programFolder);
    for (const char* name : {"vorlen.exe", "vorlen.usr", "vlw.exe"}) {
        QFile f(programFolder + QLatin1Char('/') + QLatin1String(name));
        // Existing files are left untouched, and a file that cannot be created is skipped without
        // an error.
        if (!f.exists() && f.open(QIODevice::WriteOnly))
            f.write("Vorlen stand-in\n");
    }
}

} // namespace company::folder
