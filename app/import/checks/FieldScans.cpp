#include "app/import/checks/FieldScans.h"

#include "platform/basic/Strings.h"

namespace importer::checks {

namespace {

// Calls `visit` with each of the first ScanWindow characters of the text; a
// character outside the Basic Multilingual Plane (two UTF-16 units) is one
// character, passed as its first unit.
template <class Visit> void eachScannedCharacter(const QString& text, Visit visit)
{
    int seen = 0;
    for (qsizetype i = 0; i < text.size() && seen < ScanWindow; ++i, ++seen) {
        visit(text.at(i));
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
    }
}

} // namespace

DecimalScanResult decimalScan(const QString& text)
{
    DecimalScanResult result;
    bool pointSeen = false;
    eachScannedCharacter(text, [&](QChar c) {
        if (!pointSeen) {
            if (c == QLatin1Char('.'))
                pointSeen = true;
            return;
        }
        if (c == QLatin1Char(' '))
            return;
        if (c == QLatin1Char('.'))
            result.extraPoint = true;
        else
            ++result.decimals;
    });
    return result;
}

CharacterScanResult characterScan(const QString& text)
{
    CharacterScanResult result;
    eachScannedCharacter(text, [&](QChar c) {
        if (c == QLatin1Char('.'))
            ++result.points;
        else if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            result.bad = true;
    });
    return result;
}

bool tooLongForNumber(const QString& text)
{
    if (basic::characterCount(text) > ScanWindow)
        return true;
    int digits = 0;
    for (const QChar c : text)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            ++digits;
    return digits >= ScanWindow;
}

} // namespace importer::checks
