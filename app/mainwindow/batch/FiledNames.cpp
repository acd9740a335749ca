/*
 * Builds the names under which batch mode files a file and writes its error file, and checks that
 * those names fit a length limit. Each name is the trimmed base name of the path's last part, then
 * date or date-and-time digits, a signed counter and an extension. filedNamesFit and
 * shortenedFileName measure the base in stored bytes plus the widest addition against nameMax.
 */
#include "app/mainwindow/batch/FiledNames.h"

#include "platform/basic/FileNames.h"

namespace batch {

namespace {

// What the longest filing adds to the base name: a stamp ("20241231235959"), the
// widest counter ("-32768"), then for the error file "_ERRORLOG", a second stamp
// and ".CSV".
constexpr int WidestAddition = 14 + 6 + 9 + 14 + 4;

int storedSize(const QString& text)
{
    return int(basic::fileNameBytes(text).size());
}

bool endsWithSeparator(const QString& text)
{
    return text.endsWith(QLatin1Char('\\')) || text.endsWith(QLatin1Char('/'));
}

} // namespace

QString dateDigits(const QDateTime& at)
{
    const QDate d = at.date();
    // Parts are not zero-padded: 5 March 2024 gives "202435", so the length varies.
    return QString::number(d.year()) + QString::number(d.month()) + QString::number(d.day());
}

QString stampDigits(const QDateTime& at)
{
    const QTime t = at.time();
    return dateDigits(at) + QString::number(t.hour()) + QString::number(t.minute()) +
           QString::number(t.second());
}

QString baseOfName(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A dot at index 0 (".csv") or no dot at all (-1) keeps the whole name.
    return dot > 0 ? name.left(dot) : name;
}

QString trimmedBaseName(const QString& fileName)
{
    // Without a '/', lastIndexOf gives -1 and mid(0) keeps the whole text; backslashes are not
    // split on.
    return baseOfName(fileName.mid(fileName.lastIndexOf(QLatin1Char('/')) + 1)).trimmed();
}

bool filedNamesFit(const QString& fileName, int nameMax)
{
    return storedSize(trimmedBaseName(fileName)) + WidestAddition <= nameMax;
}

QString shortenedFileName(const QString& fileName, int nameMax)
{
    QString base = trimmedBaseName(fileName);
    while (!base.isEmpty() && storedSize(base) + WidestAddition > nameMax)
        base.chop(base.size() >= 2 && base.back().isLowSurrogate() ? 2 : 1);
    return base + QStringLiteral(".csv");
}

QString filedName(const QString& fileName, const QDateTime& at, int16_t counter)
{
    return trimmedBaseName(fileName) + dateDigits(at) + QString::number(counter) + QStringLiteral(".csv");
}

QString stampedFiledName(const QString& fileName, const QDateTime& at, int16_t counter)
{
    return trimmedBaseName(fileName) + stampDigits(at) + QString::number(counter) + QStringLiteral(".csv");
}

int16_t nextFilingCounter(int16_t counter)
{
    // 32767 wraps to -32768, the six-character counter counted in WidestAddition.
    return counter == INT16_MAX ? INT16_MIN : int16_t(counter + 1);
}

QString errorFileName(const QString& errorFolderSetting, const QString& folder, const QString& fileName)
{
    const QString separator = endsWithSeparator(errorFolderSetting) ? QString() : QStringLiteral("/");
    return folder + separator + errorFileLeaf(fileName);
}

QString errorFileLeaf(const QString& fileName)
{
    return trimmedBaseName(fileName) + QStringLiteral("_ERRORLOG.CSV");
}

QString stampedErrorFileName(const QString& name, const QDateTime& at)
{
    // Drops the last four characters, the ".CSV" that errorFileLeaf adds.
    return name.left(name.size() - 4) + stampDigits(at) + QStringLiteral(".CSV");
}

} // namespace batch
