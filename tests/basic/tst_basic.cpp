/*
 * Qt Test cases for the basic platform layer: value conversions with their run-time error numbers,
 * date serials, variant comparison, string functions, the Windows-1252 code page, the error type,
 * a settable clock, and file access through SequentialFile and the whole-file helpers. Data-driven
 * cases pair a *_data slot that fills a table with a slot of the same name that fetches each row.
 * outcome and errorOf turn a thrown RuntimeError into text or its number, so errors compare like
 * results. Cases that could block, or that must make a write fail, run in a child through
 * runInChild.
 */
#include "platform/basic/Conversions.h"
#include "platform/basic/Dates.h"
#include "platform/basic/FileIO.h"
#include "platform/basic/FileNames.h"
#include "platform/basic/RuntimeError.h"
#include "platform/basic/Strings.h"
#include "platform/basic/Variant.h"
#include "tests/support/ChildRun.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <functional>

#include <sys/stat.h>
#include <unistd.h>

using namespace basic;

namespace {

QString dataPath(const QString& name)
{
    // QUILLAR_TEST_DATA is joined to "/basic/" by literal concatenation, so it must expand to a
    // string literal naming the data folder.
    return QStringLiteral(QUILLAR_TEST_DATA "/basic/") + name;
}

QString boolText(bool b)
{
    // Capitalised as the conversion table's expected column spells booleans.
    return b ? QStringLiteral("True") : QStringLiteral("False");
}

// Runs f and gives its result, or "error N" for a run-time error.
QString outcome(const std::function<QString()>& f)
{
    try {
        // Only RuntimeError is turned into text; any other exception still leaves the test.
        return f();
    } catch (const RuntimeError& e) {
        return QStringLiteral("error %1").arg(e.number());
    }
}

// Gives the number of the RuntimeError that f throws, or 0 when f returns, so 0 means no error was
// raised.
int errorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const RuntimeError& e) {
        return e.number();
    }
    return 0;
}

// A file that cannot be opened gives an empty array, the same as an empty file.
QByteArray readBytes(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// On failure the test macros return from this helper only; the failure is recorded, but the
// calling test goes on.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

} // namespace

// Qt Test runs the private slots in declaration order, and each X_data slot supplies the rows for
// X.
class TestBasic : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void conversions_data();
    void conversions();
    void dateSerial_data();
    void dateSerial();
    void dateParts();
    void compareVariants_data();
    void compareVariants();
    void strings_data();
    void strings();
    void windows1252RoundTrip();
    void runtimeError();
    void clock();

    void lineInput_data();
    void lineInput();
    void byteOrderMark_data();
    void byteOrderMark();
    void onlyOrdinaryFilesAreRead_data();
    void onlyOrdinaryFilesAreRead();
    void inputItem_data();
    void inputItem();
    void openErrors_data();
    void openErrors();
    void longLinesAndBinary();
    void printLines();
    void binaryReads();
    void fileAlreadyOpen();
    void resolvePathIgnoresCase();
    void fileNamesKeepTheirBytes_data();
    void fileNamesKeepTheirBytes();
    void fileLenAndWholeFiles();
    void failedWholeFileWriteKeepsTheOldFile();
};

// ---- conversions -----------------------------------------------------------

void TestBasic::conversions_data()
{
    // The expected column holds a result's text, or "error N" when the call should raise run-time
    // error N.
    QTest::addColumn<QString>("function");
    QTest::addColumn<Variant>("input");
    QTest::addColumn<QString>("expected");

    // Reads as a number.
    QTest::addRow("IsNumeric integer text") << "IsNumeric" << Variant("42") << "True";
    QTest::addRow("IsNumeric blanks around") << "IsNumeric" << Variant("  -3.5 ") << "True";
    QTest::addRow("IsNumeric leading point") << "IsNumeric" << Variant(".5") << "True";
    QTest::addRow("IsNumeric trailing point") << "IsNumeric" << Variant("5.") << "True";
    QTest::addRow("IsNumeric exponent") << "IsNumeric" << Variant("1e3") << "True";
    QTest::addRow("IsNumeric thousands") << "IsNumeric" << Variant("1,000.25") << "True";
    QTest::addRow("IsNumeric hex") << "IsNumeric" << Variant("&HFF") << "True";
    QTest::addRow("IsNumeric empty text") << "IsNumeric" << Variant("") << "False";
    QTest::addRow("IsNumeric blanks only") << "IsNumeric" << Variant("   ") << "False";
    QTest::addRow("IsNumeric letters after") << "IsNumeric" << Variant("12a") << "False";
    QTest::addRow("IsNumeric two points") << "IsNumeric" << Variant("1.2.3") << "False";
    QTest::addRow("IsNumeric sign only") << "IsNumeric" << Variant("-") << "False";
    QTest::addRow("IsNumeric point only") << "IsNumeric" << Variant(".") << "False";
    QTest::addRow("IsNumeric currency sign") << "IsNumeric" << Variant("\u00a35") << "False";
    QTest::addRow("IsNumeric comma at end") << "IsNumeric" << Variant("5,") << "False";
    QTest::addRow("IsNumeric bare exponent") << "IsNumeric" << Variant("1e") << "False";
    QTest::addRow("IsNumeric infinity word") << "IsNumeric" << Variant("inf") << "False";
    QTest::addRow("IsNumeric overflowing exponent") << "IsNumeric" << Variant("1e400") << "False";
    QTest::addRow("IsNumeric a date text") << "IsNumeric" << Variant("10/12/2026") << "False";
    // Empty counts as numeric, but a date value and Null do not.
    QTest::addRow("IsNumeric Empty") << "IsNumeric" << Variant() << "True";
    QTest::addRow("IsNumeric a date") << "IsNumeric" << Variant(DateValue{46366}) << "False";
    QTest::addRow("IsNumeric Null") << "IsNumeric" << Variant::null() << "False";

    // CDbl
    QTest::addRow("CDbl decimal") << "CDbl" << Variant("12.75") << "12.75";
    QTest::addRow("CDbl negative") << "CDbl" << Variant("-0.125") << "-0.125";
    QTest::addRow("CDbl plus sign") << "CDbl" << Variant("+7") << "7";
    QTest::addRow("CDbl thousands") << "CDbl" << Variant("1,234,567.5") << "1234567.5";
    QTest::addRow("CDbl exponent") << "CDbl" << Variant("2.5E-3") << "0.0025";
    // Up to four hex digits are read as a signed 16-bit value, so &HFFFF is -1; five digits, as in
    // &H10000, are read as 32-bit and give 65536.
    QTest::addRow("CDbl hex 16-bit is signed") << "CDbl" << Variant("&HFFFF") << "-1";
    QTest::addRow("CDbl hex 32-bit") << "CDbl" << Variant("&H10000") << "65536";
    QTest::addRow("CDbl octal") << "CDbl" << Variant("&O17") << "15";
    // Error 13 is err::TypeMismatch, as runtimeError checks.
    QTest::addRow("CDbl empty text is 13") << "CDbl" << Variant("") << "error 13";
    QTest::addRow("CDbl bad text is 13") << "CDbl" << Variant("12a") << "error 13";
    QTest::addRow("CDbl Empty is 0") << "CDbl" << Variant() << "0";
    QTest::addRow("CDbl True is -1") << "CDbl" << Variant(true) << "-1";
    QTest::addRow("CDbl Null is 94") << "CDbl" << Variant::null() << "error 94";
    QTest::addRow("CDbl Nothing is 91") << "CDbl" << Variant::nothing() << "error 91";

    // CInt / CLng / CByte: half to even, overflow 6.
    QTest::addRow("CInt 2.5 to even") << "CInt" << Variant(2.5) << "2";
    QTest::addRow("CInt 3.5 to even") << "CInt" << Variant(3.5) << "4";
    QTest::addRow("CInt -2.5 to even") << "CInt" << Variant(-2.5) << "-2";
    QTest::addRow("CInt -3.5 to even") << "CInt" << Variant(-3.5) << "-4";
    // Only an exact half goes to even, so 2.51 rounds up to 3.
    QTest::addRow("CInt 2.51 up") << "CInt" << Variant(2.51) << "3";
    QTest::addRow("CInt text 0.5") << "CInt" << Variant("0.5") << "0";
    QTest::addRow("CInt text 1.5") << "CInt" << Variant("1.5") << "2";
    QTest::addRow("CInt max") << "CInt" << Variant("32767") << "32767";
    QTest::addRow("CInt min") << "CInt" << Variant("-32768") << "-32768";
    // Range is checked after rounding: 32767.5 rounds to the even 32768, past the maximum, while
    // -32768.5 rounds to the even -32768 and stays in range.
    QTest::addRow("CInt 32767.5 rounds out of range") << "CInt" << Variant(32767.5) << "error 6";
    QTest::addRow("CInt 32768 overflow") << "CInt" << Variant("32768") << "error 6";
    QTest::addRow("CInt -32769 overflow") << "CInt" << Variant(int32_t(-32769)) << "error 6";
    QTest::addRow("CInt -32768.5 rounds in range") << "CInt" << Variant(-32768.5) << "-32768";
    QTest::addRow("CInt empty text is 13") << "CInt" << Variant("") << "error 13";
    QTest::addRow("CInt letters is 13") << "CInt" << Variant("ten") << "error 13";
    QTest::addRow("CInt Empty is 0") << "CInt" << Variant() << "0";
    QTest::addRow("CLng half to even") << "CLng" << Variant(1000000.5) << "1000000";
    QTest::addRow("CLng max") << "CLng" << Variant("2147483647") << "2147483647";
    QTest::addRow("CLng overflow") << "CLng" << Variant("2147483648") << "error 6";
    // The lowest 32-bit value is given as a double, so it must convert without overflow.
    QTest::addRow("CLng min") << "CLng" << Variant(-2147483648.0) << "-2147483648";
    QTest::addRow("CLng huge exponent overflow") << "CLng" << Variant("1e300") << "error 6";
    QTest::addRow("CByte 255") << "CByte" << Variant("255") << "255";
    QTest::addRow("CByte 256 overflow") << "CByte" << Variant(256.0) << "error 6";
    QTest::addRow("CByte negative overflow") << "CByte" << Variant(-1.0) << "error 6";
    // -0.5 rounds to 0 before the range check, so a negative input can still fit a byte.
    QTest::addRow("CByte -0.5 rounds to 0") << "CByte" << Variant(-0.5) << "0";

    // CBool
    QTest::addRow("CBool True text") << "CBool" << Variant("true") << "True";
    QTest::addRow("CBool False text") << "CBool" << Variant(" False ") << "False";
    // Numeric text converts through its value, so "0" is False; words other than true or false,
    // such as "yes", raise 13.
    QTest::addRow("CBool number text") << "CBool" << Variant("0") << "False";
    QTest::addRow("CBool nonzero") << "CBool" << Variant(int16_t(-1)) << "True";
    QTest::addRow("CBool bad text") << "CBool" << Variant("yes") << "error 13";

    // CStr and the text of a double.
    QTest::addRow("CStr Empty") << "CStr" << Variant() << "";
    QTest::addRow("CStr True") << "CStr" << Variant(true) << "True";
    QTest::addRow("CStr False") << "CStr" << Variant(false) << "False";
    QTest::addRow("CStr integer") << "CStr" << Variant(int16_t(-12)) << "-12";
    QTest::addRow("CStr half") << "CStr" << Variant(0.5) << "0.5";
    QTest::addRow("CStr no trailing zeros") << "CStr" << Variant(12.5) << "12.5";
    QTest::addRow("CStr whole double") << "CStr" << Variant(100.0) << "100";
    // 0.1 + 0.2 is 0.30000000000000004 as a double; kept to 15 significant digits it prints as
    // 0.3.
    QTest::addRow("CStr 0.1+0.2 in 15 digits") << "CStr" << Variant(0.1 + 0.2) << "0.3";
    QTest::addRow("CStr money sum") << "CStr" << Variant(1.1 + 2.2 + 3.3) << "6.6";
    QTest::addRow("CStr 15 digits kept") << "CStr" << Variant(123456789012345.0) << "123456789012345";
    // A value with 16 digits is written in exponent form rounded to 15 digits: 1234567890123456
    // becomes 1.23456789012346E+15.
    QTest::addRow("CStr 16 digits as exponent")
        << "CStr" << Variant(1234567890123456.0) << "1.23456789012346E+15";
    QTest::addRow("CStr 1e20") << "CStr" << Variant(1e20) << "1E+20";
    QTest::addRow("CStr small") << "CStr" << Variant(0.0001) << "0.0001";
    // Below 0.0001 the exponent form is used, with at least two exponent digits, as in 1E-05.
    QTest::addRow("CStr very small") << "CStr" << Variant(0.00001) << "1E-05";
    QTest::addRow("CStr negative zero") << "CStr" << Variant(-0.0) << "0";
    // Date values count days from 30/12/1899, as dateSerial and dateParts show, so 46366 is
    // 10/12/2026, and the fraction .5 adds noon.
    QTest::addRow("CStr date") << "CStr" << Variant(DateValue{46366}) << "10/12/2026";
    QTest::addRow("CStr date with time") << "CStr" << Variant(DateValue{46366.5}) << "10/12/2026 12:00:00";
    QTest::addRow("CStr Null is 94") << "CStr" << Variant::null() << "error 94";

    // Str: one leading blank for 0 or more.
    QTest::addRow("Str positive") << "Str" << Variant(int32_t(5)) << " 5";
    QTest::addRow("Str negative") << "Str" << Variant(int32_t(-5)) << "-5";
    QTest::addRow("Str zero") << "Str" << Variant(int32_t(0)) << " 0";
    // The zero before the point is dropped, so 0.5 gives " .5" with the blank for the sign.
    QTest::addRow("Str half") << "Str" << Variant(0.5) << " .5";
    QTest::addRow("Str negative half") << "Str" << Variant(-0.5) << "-.5";
    QTest::addRow("Str double") << "Str" << Variant(12.25) << " 12.25";
    QTest::addRow("Str Empty") << "Str" << Variant() << " 0";
    QTest::addRow("Str numeric text") << "Str" << Variant("7") << " 7";
    QTest::addRow("Str bad text") << "Str" << Variant("x") << "error 13";

    // Val never raises.
    QTest::addRow("Val leading number") << "Val" << Variant("12abc") << "12";
    QTest::addRow("Val letters") << "Val" << Variant("abc") << "0";
    QTest::addRow("Val empty") << "Val" << Variant("") << "0";
    // Blanks anywhere are skipped, so " 1 2 3" reads as 123, while a comma or a second point ends
    // the number.
    QTest::addRow("Val blanks inside") << "Val" << Variant(" 1 2 3") << "123";
    QTest::addRow("Val stops at comma") << "Val" << Variant("1,000") << "1";
    QTest::addRow("Val decimal") << "Val" << Variant("-3.25kg") << "-3.25";
    QTest::addRow("Val second point ends") << "Val" << Variant("1.2.3") << "1.2";
    QTest::addRow("Val bare exponent") << "Val" << Variant("4e") << "4";
    // &H text is read as hex up to the first character that is not hex: 1F gives 31 and the z ends
    // it.
    QTest::addRow("Val hex") << "Val" << Variant("&H1Fz") << "31";
    // A value too large for a double gives 0, not an error.
    QTest::addRow("Val overflow gives 0") << "Val" << Variant("1e999") << "0";

    // Reads as a date, day-month-year.
    QTest::addRow("IsDate d/m/yyyy") << "IsDate" << Variant("10/12/2026") << "True";
    QTest::addRow("IsDate number") << "IsDate" << Variant("46366") << "False";
    // 01/13/2026 fails because the second field is the month.
    QTest::addRow("IsDate month 13") << "IsDate" << Variant("01/13/2026") << "False";
    QTest::addRow("IsDate 31 Nov") << "IsDate" << Variant("31/11/2026") << "False";
    QTest::addRow("IsDate 29 Feb leap") << "IsDate" << Variant("29/02/2024") << "True";
    QTest::addRow("IsDate 29 Feb non-leap") << "IsDate" << Variant("29/02/2026") << "False";
    // Text without separators is not a date, and neither is a bare number.
    QTest::addRow("IsDate digits only") << "IsDate" << Variant("101226") << "False";
    QTest::addRow("IsDate day and month only") << "IsDate" << Variant("10/12") << "False";
    QTest::addRow("IsDate mixed separators") << "IsDate" << Variant("10/12-2026") << "False";
    QTest::addRow("IsDate three-digit year") << "IsDate" << Variant("10/12/202") << "False";
    QTest::addRow("IsDate trailing junk") << "IsDate" << Variant("10/12/2026x") << "False";
    QTest::addRow("IsDate bad time") << "IsDate" << Variant("10/12/2026 25:00") << "False";
    QTest::addRow("IsDate empty") << "IsDate" << Variant("") << "False";
    QTest::addRow("IsDate a Date") << "IsDate" << Variant(DateValue{1}) << "True";
    QTest::addRow("IsDate a number") << "IsDate" << Variant(46366.0) << "False";
    QTest::addRow("CDate d/m/yyyy") << "CDate" << Variant("10/12/2026") << "10/12/2026";
    QTest::addRow("CDate d-m-yy") << "CDate" << Variant("1-2-26") << "01/02/2026";
    QTest::addRow("CDate d.m.yyyy") << "CDate" << Variant("5.11.2026") << "05/11/2026";
    // Two-digit years 29 and below go to the 2000s, and 30 and above to the 1900s.
    QTest::addRow("CDate two-digit year 29") << "CDate" << Variant("01/01/29") << "01/01/2029";
    QTest::addRow("CDate two-digit year 30") << "CDate" << Variant("01/01/30") << "01/01/1930";
    // ISO year-month-day text is also accepted, whatever the day-month order elsewhere.
    QTest::addRow("CDate ISO") << "CDate" << Variant("2026-12-10") << "10/12/2026";
    QTest::addRow("CDate month name") << "CDate" << Variant("10 Dec 2026") << "10/12/2026";
    QTest::addRow("CDate full month name") << "CDate" << Variant("3 february 27") << "03/02/2027";
    // Month names match in any case, in full or abbreviated, including the four-letter "Sept".
    QTest::addRow("CDate month name dashes") << "CDate" << Variant("10-Sept-2026") << "10/09/2026";
    QTest::addRow("CDate with time") << "CDate" << Variant(" 10/12/2026 14:30 ") << "10/12/2026 14:30:00";
    QTest::addRow("CDate with seconds") << "CDate" << Variant("10/12/2026 08:05:09") << "10/12/2026 08:05:09";
    QTest::addRow("CDate before 1900") << "CDate" << Variant("01/01/1899") << "01/01/1899";
    QTest::addRow("CDate bad text is 13") << "CDate" << Variant("31/02/2026") << "error 13";
    // A number is taken as a day serial: 2 is two days after 30/12/1899, 01/01/1900.
    QTest::addRow("CDate number") << "CDate" << Variant(int32_t(2)) << "01/01/1900";
    // A serial of 1e9 days is past the date range and raises 6, the overflow number.
    QTest::addRow("CDate number out of range") << "CDate" << Variant(1e9) << "error 6";
}

// Dispatches on the row's function name inside outcome, so a raised error becomes "error N" text.
// Val is given the input's string value, and formatDouble and formatDate write the forms the table
// expects. An unknown name returns text that matches no expected value, so that row fails.
void TestBasic::conversions()
{
    QFETCH(QString, function);
    QFETCH(Variant, input);
    QFETCH(QString, expected);

    const QString actual = outcome([&]() -> QString {
        if (function == QLatin1String("IsNumeric"))
            return boolText(IsNumeric(input));
        if (function == QLatin1String("IsDate"))
            return boolText(IsDate(input));
        if (function == QLatin1String("CDbl"))
            return formatDouble(CDbl(input));
        if (function == QLatin1String("CInt"))
            return QString::number(CInt(input));
        if (function == QLatin1String("CLng"))
            return QString::number(CLng(input));
        if (function == QLatin1String("CByte"))
            return QString::number(CByte(input));
        if (function == QLatin1String("CBool"))
            return boolText(CBool(input));
        if (function == QLatin1String("CStr"))
            return CStr(input);
        if (function == QLatin1String("Str"))
            return Str(input);
        if (function == QLatin1String("Val"))
            return formatDouble(Val(input.stringValue()));
        if (function == QLatin1String("CDate"))
            return formatDate(CDate(input));
        return QStringLiteral("unknown function");
    });
    QCOMPARE(actual, expected);
}

void TestBasic::dateSerial_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");
    QTest::addColumn<QString>("expected");

    // DateSerial takes year, month and day, and lets month and day run past their ranges into
    // neighbouring months and years.
    QTest::addRow("plain") << 2026 << 12 << 10 << "10/12/2026";
    QTest::addRow("epoch") << 1899 << 12 << 30 << "30/12/1899";
    QTest::addRow("month 13 rolls into next year") << 2026 << 13 << 1 << "01/01/2027";
    QTest::addRow("month 0 is December before") << 2026 << 0 << 15 << "15/12/2025";
    // Month 0 is December 2025 and month -12 is December 2024, so month -13 is November 2024.
    QTest::addRow("month -13 rolls back two years") << 2026 << -13 << 1 << "01/11/2024";
    // Day 0 is the day before the first, so March 0 is 28 February in the non-leap 2026.
    QTest::addRow("day 0 is last of month before") << 2026 << 3 << 0 << "28/02/2026";
    QTest::addRow("day 32 rolls") << 2026 << 1 << 32 << "01/02/2026";
    // Years below 100 get a century by the same rule as two-digit date text: 26 is 2026, and 99 is
    // 1999.
    QTest::addRow("two-digit year") << 26 << 12 << 10 << "10/12/2026";
    QTest::addRow("two-digit year 99") << 99 << 1 << 1 << "01/01/1999";
    // Year 10000 is past the range and raises 5.
    QTest::addRow("year past range") << 10000 << 1 << 1 << "error 5";
}

void TestBasic::dateSerial()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, day);
    QFETCH(QString, expected);
    QCOMPARE(outcome([&] { return formatDate(DateSerial(year, month, day)); }), expected);
}

void TestBasic::dateParts()
{
    const DateValue d = fromQDateTime(QDateTime(QDate(2026, 12, 10), QTime(14, 30, 15)));
    // 14:30:15 is 52215 seconds, about 0.6043 of a day, added to the serial 46366 of 10/12/2026.
    QCOMPARE(d, DateValue{46366.0 + (14 * 3600 + 30 * 60 + 15) / 86400.0});
    QCOMPARE(Year(d), 2026);
    QCOMPARE(Month(d), 12);
    QCOMPARE(Day(d), 10);
    QCOMPARE(Hour(d), 14);
    QCOMPARE(Minute(d), 30);
    QCOMPARE(Second(d), 15);
    QCOMPARE(toQDateTime(d), QDateTime(QDate(2026, 12, 10), QTime(14, 30, 15)));

    // Before the epoch the time stays a positive fraction of the day.
    const DateValue early = fromQDateTime(QDateTime(QDate(1899, 12, 29), QTime(6, 0)));
    // 29/12/1899 06:00 is -1.25: one day back, minus a quarter day. The fraction is taken from the
    // magnitude, so the hour reads 6, not 18.
    QCOMPARE(early, DateValue{-1.25});
    QCOMPARE(toQDate(early), QDate(1899, 12, 29));
    QCOMPARE(Hour(early), 6);
    // Midnight on 30/12/1899 is serial 0, the epoch.
    QCOMPARE(fromQDate(QDate(1899, 12, 30)), DateValue{0});
}

void TestBasic::compareVariants_data()
{
    QTest::addColumn<Variant>("a");
    QTest::addColumn<Variant>("b");
    QTest::addColumn<int>("expected");

    QTest::addRow("numbers") << Variant(int16_t(2)) << Variant(10.0) << -1;
    // Two texts compare as text, so "2" sorts after "10"; a number against numeric text compares
    // by value, 10 above 9.5.
    QTest::addRow("texts compare as texts") << Variant("2") << Variant("10") << 1;
    QTest::addRow("number and numeric text") << Variant(int32_t(10)) << Variant("9.5") << 1;
    // A number against text that is not numeric sorts first.
    QTest::addRow("number before other text") << Variant(int32_t(10)) << Variant("abc") << -1;
    QTest::addRow("text after number") << Variant("abc") << Variant(1.0) << 1;
    // Empty equals both the empty text and 0.
    QTest::addRow("Empty equals empty text") << Variant() << Variant("") << 0;
    QTest::addRow("Empty equals 0") << Variant() << Variant(int32_t(0)) << 0;
    // Comparison counts case: "a" sorts after "A".
    QTest::addRow("case counts") << Variant("a") << Variant("A") << 1;
}

// Each row is also checked with its arguments swapped, so compare must give exactly -1, 0 or 1 and
// flip its sign when they are reversed.
void TestBasic::compareVariants()
{
    QFETCH(Variant, a);
    QFETCH(Variant, b);
    QFETCH(int, expected);
    QCOMPARE(compare(a, b), expected);
    QCOMPARE(compare(b, a), -expected);
}

// ---- strings -----------------------------------------------------------------

void TestBasic::strings_data()
{
    // Each expression runs while the table is built, inside outcome, so the row holds its result
    // text or "error N", and strings() only compares.
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("expected");

    // Trim removes spaces only, so the tabs stay.
    QTest::addRow("Trim spaces only")
        << outcome([] { return Trim(QStringLiteral(" \ta b\t ")); }) << "\ta b\t";
    QTest::addRow("Left past end") << outcome([] { return Left(QStringLiteral("abc"), 5); }) << "abc";
    QTest::addRow("Left negative") << outcome([] { return Left(QStringLiteral("abc"), -1); }) << "error 5";
    QTest::addRow("Right") << outcome([] { return Right(QStringLiteral("abcdef"), 2); }) << "ef";
    // Positions count from 1: Mid("abcdef", 2, 3) starts at b and gives "bcd". A start past the
    // end gives "", and a start of 0 raises 5.
    QTest::addRow("Mid from 2") << outcome([] { return Mid(QStringLiteral("abcdef"), 2, 3); }) << "bcd";
    QTest::addRow("Mid to the end") << outcome([] { return Mid(QStringLiteral("abcdef"), 5); }) << "ef";
    QTest::addRow("Mid past end") << outcome([] { return Mid(QStringLiteral("abc"), 9, 2); }) << "";
    QTest::addRow("Mid start 0") << outcome([] { return Mid(QStringLiteral("abc"), 0, 1); }) << "error 5";
    QTest::addRow("InStr found") << outcome([] {
        return QString::number(InStr(QStringLiteral("a+b+c"), QStringLiteral("+")));
    }) << "2";
    // In "a+b+c" the plus signs are at 2 and 4; a search from 3 finds the second one.
    QTest::addRow("InStr from start")
        << outcome([] { return QString::number(InStr(3, QStringLiteral("a+b+c"), QStringLiteral("+"))); })
        << "4";
    QTest::addRow("InStr missing") << outcome([] {
        return QString::number(InStr(QStringLiteral("abc"), QStringLiteral("x")));
    }) << "0";
    // With the last argument true the search ignores case, so "c" is found as the "C" at 3.
    QTest::addRow("InStr text compare")
        << outcome([] { return QString::number(InStr(1, QStringLiteral("abC"), QStringLiteral("c"), true)); })
        << "3";
    QTest::addRow("InStr start 0") << outcome([] {
        return QString::number(InStr(0, QStringLiteral("abc"), QStringLiteral("a")));
    }) << "error 5";
    QTest::addRow("Space") << outcome([] { return Space(3); }) << "   ";
    QTest::addRow("String") << outcome([] { return String(3, QLatin1Char('x')); }) << "xxx";
    QTest::addRow("Replace") << outcome([] {
        return Replace(QStringLiteral("a,b,c"), QStringLiteral(","), QStringLiteral(""));
    }) << "abc";
    // Asc gives the Windows-1252 code, and the euro sign is 128 there; Chr maps codes back and
    // raises 5 above 255, and Asc of empty text raises 5.
    QTest::addRow("Asc euro") << outcome([] { return QString::number(Asc(QStringLiteral("\u20ac"))); })
                              << "128";
    QTest::addRow("Asc empty") << outcome([] { return QString::number(Asc(QString())); }) << "error 5";
    QTest::addRow("Chr 163") << outcome([] { return Chr(163); }) << "\u00a3";
    QTest::addRow("Chr 256") << outcome([] { return Chr(256); }) << "error 5";
    // NUL becomes a \x escape with two upper-case hex digits.
    QTest::addRow("a NUL shown escaped") << outcome([] {
        return escapeControlCharacters(QStringLiteral("AB") + QChar(0) + QStringLiteral("CD"));
    }) << "AB\\x00CD";
    // ESC and DEL are escaped, but a tab is kept as it is.
    QTest::addRow("escape, DEL and a tab kept")
        << outcome([] { return escapeControlCharacters(QStringLiteral("\x1b[1m\x7f\tx")); })
        << "\\x1B[1m\\x7F\tx";
    // C1 controls U+0080 to U+009F are escaped, while U+00A0 and other letters above them are
    // kept.
    QTest::addRow("C1 controls shown escaped, the letters beyond them kept")
        << outcome([] { return escapeControlCharacters(QStringLiteral("a\u0085b\u009fc\u00a0d\u0081")); })
        << "a\\x85b\\x9Fc\u00a0d\\x81";
    // A backslash followed by x in the input is left alone, so escaped output is not undone.
    QTest::addRow("nothing to escape")
        << outcome([] { return escapeControlCharacters(QStringLiteral("\u0141\u00f3d\u017a \\x")); })
        << "\u0141\u00f3d\u017a \\x";
}

void TestBasic::strings()
{
    QFETCH(QString, expression);
    QFETCH(QString, expected);
    QCOMPARE(expression, expected);
}

// Every byte value must map to one character and back to the same byte.
void TestBasic::windows1252RoundTrip()
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    const QString text = fromWindows1252(all);
    QCOMPARE(text.size(), 256);
    // 0x80 and 0x92 differ from Latin-1: in Windows-1252 they are the euro sign and the right
    // single quotation mark, while 0xE9 is é in both.
    QCOMPARE(text.at(0x80), QChar(0x20AC));
    QCOMPARE(text.at(0x92), QChar(0x2019));
    QCOMPARE(text.at(0xE9), QChar(0xE9));
    QCOMPARE(toWindows1252(text), all);
    // Characters the code page lacks become one "?" each, a surrogate pair too.
    QCOMPARE(toWindows1252(QStringLiteral("a\u0100b\U0001F600c")), QByteArray("a?b?c"));
}

void TestBasic::runtimeError()
{
    // TypeMismatch is number 13 with its standard description.
    const RuntimeError e(err::TypeMismatch);
    QCOMPARE(e.number(), 13);
    QCOMPARE(e.description(), QStringLiteral("Type mismatch"));
    // what() joins the number and the description as "13: Type mismatch".
    QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("13: Type mismatch"));
    // A description and a source given to the constructor replace the standard text.
    const RuntimeError own(err::Fail, QStringLiteral("Commit refused"), QStringLiteral("Engine"));
    QCOMPARE(own.description(), QStringLiteral("Commit refused"));
    QCOMPARE(own.source(), QStringLiteral("Engine"));
    QCOMPARE(errorDescription(62), QStringLiteral("Input past end of file"));
    QCOMPARE(errorDescription(err::PathNotFound), QStringLiteral("Path not found"));
}

void TestBasic::clock()
{
    // setForTesting fixes the time that Today and Now read: 18:00 is 0.75 of a day after the 46366
    // of 10/12/2026.
    Clock::setForTesting(std::make_shared<QDateTime>(QDate(2026, 12, 10), QTime(18, 0)));
    QCOMPARE(Today(), DateValue{46366});
    QCOMPARE(Now(), DateValue{46366.75});
    // An empty pointer restores the system clock; the year check only shows that real time is read
    // again.
    Clock::setForTesting({});
    QVERIFY(Clock::now().date().year() >= 2026);
}

// ---- files -------------------------------------------------------------------

void TestBasic::lineInput_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("lines");

    // A quoted field is returned as written, quotes included, because lineInput splits lines only.
    QTest::addRow("CR LF") << "lines_crlf.csv" << QStringList{"I,C001,,10", "I,C002,\"A\",20"};
    QTest::addRow("LF, empty line, no last ending")
        << "lines_lf.csv" << QStringList{"first", "second", "", "fourth"};
    QTest::addRow("CR, last ending adds no line") << "lines_cr.csv" << QStringList{"one", "two", ""};
    QTest::addRow("mixed endings") << "lines_mixed.csv" << QStringList{"a", "b", "c", "d"};
    // An empty file gives no lines, not one empty line.
    QTest::addRow("empty file") << "empty.csv" << QStringList{};
    QTest::addRow("Windows-1252 text") << "cp1252.csv" << QStringList{QStringLiteral("caf\u00e9 \u20ac 5")};
}

// Reads until eof(), then one more lineInput must raise InputPastEndOfFile; for the empty file
// eof() is true at once.
void TestBasic::lineInput()
{
    QFETCH(QString, file);
    QFETCH(QStringList, lines);

    SequentialFile f;
    f.open(dataPath(file), OpenMode::Input);
    QStringList read;
    while (!f.eof())
        read << f.lineInput();
    QCOMPARE(read, lines);
    QCOMPARE(errorOf([&] { f.lineInput(); }), err::InputPastEndOfFile);
}

void TestBasic::onlyOrdinaryFilesAreRead_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("read"); // Input, Binary, readTextFile
    QTest::addColumn<QString>("description");
    // Every special file is tried through each of the three read paths. A folder fails with the
    // general access error text instead of the refusal text.
    for (const char* read : {"Input", "Binary", "readTextFile"}) {
        QTest::addRow("a FIFO, %s", read) << "fifo" << read << "Not an ordinary file, refused: {path}";
        QTest::addRow("a link to a FIFO, %s", read)
            << "link to fifo" << read << "Not an ordinary file, refused: {path}";
        QTest::addRow("a device, %s", read) << "device" << read << "Not an ordinary file, refused: {path}";
        QTest::addRow("a folder, %s", read) << "folder" << read << "Path/File access error";
    }
    // With Links::Refuse, the link itself is refused whatever it points to, and the description
    // names the link's path.
    QTest::addRow("a link to a FIFO, Input refusing links") << "link to fifo"
                                                            << "Input, no links"
                                                            << "Symbolic link refused: {path}";
}

// A read opens only an ordinary file, and never waits: a FIFO in a file's place
// would otherwise block the open until someone writes to it. In a child with an
// alarm, so that a read that blocks fails the test instead of hanging it.
void TestBasic::onlyOrdinaryFilesAreRead()
{
    QFETCH(QString, kind);
    QFETCH(QString, read);
    QFETCH(QString, description);
    QTemporaryDir dir;
    // The special file takes an ordinary file name, so only its kind differs from a normal import.
    QString path = dir.filePath(QStringLiteral("import.csv"));
    const QByteArray fifo = QFile::encodeName(dir.filePath(QStringLiteral("pipe")));
    if (kind == QLatin1String("fifo")) {
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (kind == QLatin1String("link to fifo")) {
        QCOMPARE(::mkfifo(fifo.constData(), 0600), 0);
        // The path becomes a symbolic link to a FIFO that sits beside it in the same directory.
        QVERIFY(QFile::link(QFile::decodeName(fifo), path));
    } else if (kind == QLatin1String("device")) {
        path = QStringLiteral("/dev/zero"); // read without end
    } else {
        // The remaining kind, folder, puts a directory where the file would be.
        QVERIFY(QDir().mkdir(path));
    }
    // The descriptions name the path, so the placeholder is replaced by the actual one, /dev/zero
    // for the device.
    const QString expected = QString(description).replace(QStringLiteral("{path}"), path);
    const testsupport::ChildOutcome outcome = testsupport::runInChild([&] {
        ::alarm(20);
        // The mode under test must raise PathFileAccessError.
        const int32_t number = errorOf([&] {
            SequentialFile f;
            if (read == QLatin1String("readTextFile"))
                (void)readTextFile(path);
            else if (read == QLatin1String("Binary"))
                f.open(path, OpenMode::Binary);
            else
                f.open(path, OpenMode::Input,
                       read == QLatin1String("Input, no links") ? Links::Refuse : Links::Follow);
        });
        QString shown;
        // The description is always taken from a text Input open with the row's link setting,
        // whatever mode the row tests.
        try {
            SequentialFile f;
            f.open(path, OpenMode::Input,
                   read == QLatin1String("Input, no links") ? Links::Refuse : Links::Follow);
        } catch (const RuntimeError& e) {
            shown = e.description();
        }
        const bool ok = number == err::PathFileAccessError && shown == expected;
        if (!ok)
            std::fprintf(stderr, "%d %s\n", number, qPrintable(shown));
        return ok ? 0 : 1;
    });
    QVERIFY2(outcome.exited, "the open blocked");
    QCOMPARE(outcome.code, 0);
}

void TestBasic::byteOrderMark_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("skipped");
    QTest::addColumn<QStringList>("lines");
    // Only the full three-byte UTF-8 mark is skipped. Two of its bytes stay in the text as the
    // Windows-1252 characters U+00EF and U+00BB.
    QTest::addRow("UTF-8 mark") << QByteArray("\xEF\xBB\xBFI,C001\r\n") << true << QStringList{"I,C001"};
    QTest::addRow("no mark") << QByteArray("I,C001\r\n") << false << QStringList{"I,C001"};
    QTest::addRow("only a mark") << QByteArray("\xEF\xBB\xBF") << true << QStringList{};
    QTest::addRow("two bytes of a mark")
        << QByteArray("\xEF\xBB") << false << QStringList{QStringLiteral("\u00ef\u00bb")};
}

// skipByteOrderMark is called right after open, before any read, and reports whether it consumed a
// mark.
void TestBasic::byteOrderMark()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, skipped);
    QFETCH(QStringList, lines);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("marked.csv"));
    QFile out(path);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    out.close();

    SequentialFile f;
    f.open(path, OpenMode::Input);
    QCOMPARE(f.skipByteOrderMark(), skipped);
    QStringList read;
    while (!f.eof())
        read << f.lineInput();
    QCOMPARE(read, lines);
}

void TestBasic::inputItem_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("items");

    // Quoted items keep their commas and blanks; an empty line and a comma before the end each
    // give one empty item.
    QTest::addRow("quoted, blanks, empty line, trailing comma")
        << "items.txt" << QStringList{"Quillar, Ltd", " padded ", "plain", "spaced", "", "x", "last", ""};
    QTest::addRow("comma at end of file") << "items_trailing_comma.txt" << QStringList{"a", "b", ""};
}

void TestBasic::inputItem()
{
    QFETCH(QString, file);
    QFETCH(QStringList, items);

    SequentialFile f;
    f.open(dataPath(file), OpenMode::Input);
    QStringList read;
    // The loop stops at 100 items, so an inputItem that never reaches the end cannot loop forever;
    // the end is expected only as InputPastEndOfFile.
    for (int guard = 0; guard < 100; ++guard) {
        try {
            read << f.inputItem();
        } catch (const RuntimeError& e) {
            QCOMPARE(e.number(), err::InputPastEndOfFile);
            break;
        }
    }
    QCOMPARE(read, items);
}

void TestBasic::openErrors_data()
{
    QTest::addColumn<QString>("relative");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("expected");

    // A missing file and a missing folder give different numbers, FileNotFound and PathNotFound,
    // for reading and for writing alike.
    QTest::addRow("missing file") << "missing.csv" << int(OpenMode::Input) << err::FileNotFound;
    QTest::addRow("missing file, binary") << "missing.bin" << int(OpenMode::Binary) << err::FileNotFound;
    QTest::addRow("missing folder, read") << "nofolder/a.csv" << int(OpenMode::Input) << err::PathNotFound;
    QTest::addRow("missing folder, write") << "nofolder/a.csv" << int(OpenMode::Output) << err::PathNotFound;
    QTest::addRow("a folder, not a file") << "sub" << int(OpenMode::Input) << err::PathFileAccessError;
    // An empty name raises BadFileNameOrNumber before any file system lookup.
    QTest::addRow("no name") << "" << int(OpenMode::Input) << err::BadFileNameOrNumber;
}

void TestBasic::openErrors()
{
    QFETCH(QString, relative);
    QFETCH(int, mode);
    QFETCH(int, expected);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The "sub" folder exists for the row that opens a folder as a file.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    // An empty name stays empty instead of being joined to the directory, which would name the
    // directory itself.
    const QString path = relative.isEmpty() ? QString() : dir.filePath(relative);
    SequentialFile f;
    QCOMPARE(errorOf([&] { f.open(path, OpenMode(mode)); }), expected);
    // A failed open leaves the object closed, so a read raises BadFileNameOrNumber.
    QVERIFY(!f.isOpen());
    QCOMPARE(errorOf([&] { f.lineInput(); }), err::BadFileNameOrNumber);
    // A failed open, Output included, creates nothing; only the folder made above may exist.
    QVERIFY(!QFile::exists(path) || relative == QLatin1String("sub"));
}

void TestBasic::longLinesAndBinary()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("long.csv"));
    // A 100,000-character line crosses the read buffer, and its CR LF falls on a
    // buffer boundary.
    QByteArray line(100000, 'x');
    // The first line and its CR LF take 100002 bytes, and 100002 % 65536 is 34466, so 65536 -
    // 34466 - 1 = 31069 y's follow. That puts the second CR at offset 131071, the last byte of the
    // second 64 KiB block, and its LF at 131072, the first of the third.
    QByteArray bytes = line + "\r\n" + QByteArray(64 * 1024 - 100002 % (64 * 1024) - 1, 'y') + "\r\nz";
    writeBytes(path, bytes);
    SequentialFile f;
    f.open(path, OpenMode::Input);
    QCOMPARE(f.lineInput().size(), 100000);
    QCOMPARE(f.lineInput().size(), 64 * 1024 - 100002 % (64 * 1024) - 1);
    QCOMPARE(f.lineInput(), QStringLiteral("z"));
    // A last line without a line ending still ends at eof.
    QVERIFY(f.eof());
    f.close();

    SequentialFile b;
    b.open(dataPath(QStringLiteral("binary.dat")), OpenMode::Input);
    // A NUL byte inside a line is kept as a character, not taken as an end.
    QCOMPARE(b.lineInput(), QString::fromLatin1("line\0with NUL", 13));
    // The bytes 0xFF 0xFE 0x01 come through as U+00FF, U+00FE and U+0001.
    QCOMPARE(b.lineInput(), QStringLiteral("\u00ff\u00fe\u0001binary"));
    QVERIFY(b.eof());
}

void TestBasic::printLines()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("log.txt"));
    {
        // Each block ends the file's life, so the file is closed before its bytes are read back.
        SequentialFile f;
        f.open(path, OpenMode::Output);
        // Output is written in Windows-1252 with CR LF endings: £ and é become the single bytes A3
        // and E9.
        f.printLine(QStringLiteral("\u00a3100 caf\u00e9"));
        // print adds no line ending, so "a" joins the "b" of the next printLine on one line.
        f.print(QStringLiteral("a"));
        f.printLine(QStringLiteral("b"));
        // A file open for Output refuses lineInput with BadFileMode.
        QCOMPARE(errorOf([&] { f.lineInput(); }), err::BadFileMode);
    }
    // The literal is split after \xa3 so that the hex escape does not take in the digits "100"
    // that follow.
    QCOMPARE(readBytes(path), QByteArray("\xa3"
                                         "100 caf\xe9\r\nab\r\n"));
    {
        SequentialFile f;
        // Append keeps the existing bytes and writes after them.
        f.open(path, OpenMode::Append);
        f.printLine(QStringLiteral("more"));
    }
    QCOMPARE(readBytes(path), QByteArray("\xa3"
                                         "100 caf\xe9\r\nab\r\nmore\r\n"));
    {
        SequentialFile f;
        // Opening for Output empties the file even when nothing is written.
        f.open(path, OpenMode::Output);
    }
    QCOMPARE(readBytes(path), QByteArray());
}

void TestBasic::binaryReads()
{
    SequentialFile f;
    f.open(dataPath(QStringLiteral("binary.dat")), OpenMode::Binary);
    // binary.dat is 26 bytes: "line\0with NUL" (13) and CR LF, then 0xFF 0xFE 0x01 "binary" (9)
    // and CR LF.
    QCOMPARE(f.lof(), 26);
    QCOMPARE(f.readBytes(4), QByteArray("line"));
    QCOMPARE(f.position(), 4);
    // Offsets count from 0, as position() reads 4 after four bytes. Offset 15 is just past the
    // first CR LF, at the 0xFF.
    f.seek(15);
    QCOMPARE(f.readBytes(3), QByteArray("\xff\xfe\x01"));
    f.seek(24);
    // From offset 24 only the final CR LF is left: 2 of the 10 bytes asked are returned, and eof
    // becomes true.
    QCOMPARE(f.readBytes(10), QByteArray("\r\n"));
    QVERIFY(f.eof());
    // Once at the end, a read returns no bytes and raises nothing, while a negative count raises
    // InvalidProcedureCall.
    QCOMPARE(f.readBytes(1), QByteArray());
    QCOMPARE(errorOf([&] { f.readBytes(-1); }), err::InvalidProcedureCall);
}

void TestBasic::fileAlreadyOpen()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("out.txt"));
    SequentialFile writer;
    writer.open(path, OpenMode::Output);
    SequentialFile reader;
    // While a file is open for Output, any other open of that path fails, for reading or writing,
    // even a second open through the same object.
    QCOMPARE(errorOf([&] { reader.open(path, OpenMode::Input); }), err::FileAlreadyOpen);
    QCOMPARE(errorOf([&] { writer.open(path, OpenMode::Output); }), err::FileAlreadyOpen);
    writer.close();
    reader.open(path, OpenMode::Input);
    SequentialFile second;
    // Several readers may share a path, but a writer is refused while any reader has it open.
    second.open(path, OpenMode::Input);
    QCOMPARE(errorOf([&] { writer.open(path, OpenMode::Output); }), err::FileAlreadyOpen);
}

// Any bytes a folder gives as a name come back the same from the text; UTF-8 reads
// as its characters, the rest readably as Windows-1252; and a file of such a name
// is found, measured and read.
void TestBasic::fileNamesKeepTheirBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("readable");
    QTest::newRow("ASCII") << QByteArray("orders.csv") << QStringLiteral("orders.csv");
    QTest::newRow("UTF-8") << QByteArray("caf\xc3\xa9.csv") << QStringLiteral("caf\u00e9.csv");
    QTest::newRow("Latin-1, as a Windows share writes it")
        << QByteArray("caf\xe9.csv") << QStringLiteral("caf\u00e9.csv");
    // Invalid UTF-8 is shown byte by byte as Windows-1252, so a lone 0x80 reads as the euro sign.
    QTest::newRow("Windows-1252's euro sign") << QByteArray("\x80.csv") << QStringLiteral("\u20ac.csv");
    QTest::newRow("a four-byte character")
        << QByteArray("\xf0\x90\x82\x80.csv") << QString::fromUtf8("\xf0\x90\x82\x80.csv");
    // An incomplete sequence falls back the same way, byte by byte: 0x82 shows as U+201A.
    QTest::newRow("a four-byte character cut short")
        << QByteArray("\xf0\x90\x82.csv") << QStringLiteral("\u00f0\u0090\u201a.csv");
    // The overlong form of "/" is not taken as a separator; its bytes show as U+00C0 and U+00AF.
    QTest::newRow("an overlong slash") << QByteArray("a\xc0\xaf"
                                                     "b")
                                       << QStringLiteral("a\u00c0\u00afb");
    QTest::newRow("a surrogate written as UTF-8")
        << QByteArray("\xed\xb3\xa9") << QStringLiteral("\u00ed\u00b3\u00a9");
    // A four-byte form above U+10FFFF is not valid UTF-8 either, so each byte shows on its own,
    // and 0x80 becomes the euro sign.
    QTest::newRow("past U+10FFFF") << QByteArray("\xf4\x90\x80\x80")
                                   << QStringLiteral("\u00f4\u0090\u20ac\u20ac");
}

void TestBasic::fileNamesKeepTheirBytes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, readable);
    // fileNameText must give text that fileNameBytes turns back into exactly the same bytes, while
    // readableFileName gives the form for display.
    const QString name = basic::fileNameText(bytes);
    QCOMPARE(basic::fileNameBytes(name), bytes);
    QCOMPARE(basic::readableFileName(name), readable);
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.path()) + '/' + bytes;
    QFile file;
    // The file is created through fopen on the raw bytes, so the name on disk is exactly the row's
    // bytes and no encoding step alters them.
    QVERIFY(file.open(::fopen(path.constData(), "w"), QIODevice::WriteOnly, QFileDevice::AutoCloseHandle));
    file.write("x\r\n");
    file.close();
    const QString text = dir.path() + QLatin1Char('/') + name;
    // Length, a text open with links refused, and resolvePath must all find the file through its
    // text name alone.
    QCOMPARE(basic::FileLen(text), int64_t(3));
    basic::SequentialFile in;
    in.open(text, basic::OpenMode::Input, basic::Links::Refuse);
    QCOMPARE(in.lineInput(), QStringLiteral("x"));
    QCOMPARE(basic::resolvePath(text), text);
}

void TestBasic::resolvePathIgnoresCase()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("Company/ACCDATA")));
    writeBytes(dir.filePath(QStringLiteral("Company/ACCDATA/setup.dta")), "V2");
    const QString root = dir.path();
    // Backslashes count as separators, and each existing component is matched whatever its case
    // and given back as it is on disk.
    QCOMPARE(resolvePath(root + QStringLiteral("\\company\\accdata\\SETUP.DTA")),
             root + QStringLiteral("/Company/ACCDATA/setup.dta"));
    // Missing components are kept as written.
    QCOMPARE(resolvePath(root + QStringLiteral("/COMPANY/new\\File.txt")),
             root + QStringLiteral("/Company/new/File.txt"));
    // An exact match wins over a case-insensitive one.
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("company")));
    QCOMPARE(resolvePath(root + QStringLiteral("/company")), root + QStringLiteral("/company"));
    // FileLen resolves case and backslashes too, and finds the two bytes of "V2".
    QCOMPARE(FileLen(root + QStringLiteral("\\COMPANY\\AccData\\Setup.dta")), 2);
}

void TestBasic::fileLenAndWholeFiles()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // lines_crlf.csv is 27 bytes: lines of 10 and 13 characters, each followed by CR LF.
    QCOMPARE(FileLen(dataPath(QStringLiteral("lines_crlf.csv"))), 27);
    QCOMPARE(errorOf([&] { FileLen(dir.filePath(QStringLiteral("none.csv"))); }), err::FileNotFound);
    QCOMPARE(errorOf([&] { readTextFile(dir.filePath(QStringLiteral("none.csv"))); }), err::FileNotFound);

    const QString path = dir.filePath(QStringLiteral("qfm.cfg"));
    // The text is stored in Windows-1252, so £ becomes the single byte A3, and readTextFile
    // decodes it back.
    writeTextFileAtomic(path, QStringLiteral("Transaction Type\r\n\u00a3 Net\r\n"));
    QCOMPARE(readBytes(path), QByteArray("Transaction Type\r\n\xa3 Net\r\n"));
    QCOMPARE(readTextFile(path), QStringLiteral("Transaction Type\r\n\u00a3 Net\r\n"));
    writeTextFileAtomic(path, QStringLiteral("second"));
    QCOMPARE(readTextFile(path), QStringLiteral("second"));
    // After two writes only the target remains, so no temporary file is left behind.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("qfm.cfg")});
    // A missing folder raises PathNotFound, as an Output open does.
    QCOMPARE(
        errorOf([&] { writeTextFileAtomic(dir.filePath(QStringLiteral("no/x.cfg")), QStringLiteral("x")); }),
        err::PathNotFound);
}

void TestBasic::failedWholeFileWriteKeepsTheOldFile()
{
    // A new file smaller than Qt's write buffer fails only at the final flush.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("qfm.cfg"));
    const QString old = QStringLiteral("old layout\r\n");
    // Gives the old content that the failed write must leave in place.
    writeTextFileAtomic(path, old);
    QString text;
    for (int line = 1; line <= 30; ++line)
        text += QStringLiteral("Field %1 of the layout\r\n").arg(line);
    // The text is more than twice the 300 passed to runInChild below.
    QVERIFY(text.size() > 600);

    // Inside the child: 0 means the expected error was raised, 2 any other run-time error, and 1 a
    // write that succeeded.
    const testsupport::ChildOutcome run = testsupport::runInChild(
        [&] {
            try {
                writeTextFileAtomic(path, text);
            } catch (const RuntimeError& e) {
                // The system's reason is part of the description the editor shows.
                return e.number() == err::PathFileAccessError &&
                               e.description().contains(QStringLiteral("large"))
                           ? 0
                           : 2;
            }
            return 1;
        },
        {300});
    QVERIFY(run.exited);
    QCOMPARE(run.code, 0);
    // The failed write left the old content, and no other file remains, hidden ones included.
    QCOMPARE(readTextFile(path), old);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("qfm.cfg")});
}

// Runs the tests without a GUI application; the moc include supplies the Q_OBJECT code for the
// class declared in this file.
QTEST_GUILESS_MAIN(TestBasic)
#include "tst_basic.moc"
