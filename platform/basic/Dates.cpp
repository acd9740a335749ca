/*
 * Converts between the runtime's date serials and Qt dates and times, takes serials apart into
 * calendar and clock fields, formats them as text, and reads "now" from a clock that tests can
 * fix. A serial is a day count from kEpoch, with the time of day as a fraction. The helper split
 * turns a serial into a whole day and the seconds into that day, and toQDate, toQDateTime, Hour,
 * Minute, Second and formatDate all use it. Clock's now, sleep and setForTesting share one test
 * time, and one mutex guards it.
 */
#include "platform/basic/Dates.h"

#include "platform/basic/RuntimeError.h"

#include <QThread>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace basic {

namespace {

// Serial 0. Each day count below is measured from here.
const QDate kEpoch(1899, 12, 30);
// The runtime's date range: 1 Jan 100 to 31 Dec 9999.
constexpr double kMinSerial = -657434.0;
constexpr double kMaxSerial = 2958465.999999;

// The mutex and the test clock are function-local statics, so they are built on first use.
std::mutex& clockMutex()
{
    static std::mutex m;
    return m;
}

std::shared_ptr<QDateTime>& testClock()
{
    static std::shared_ptr<QDateTime> at;
    return at;
}

// Whole day and seconds into the day; a negative serial keeps its time as a
// positive fraction (-1.25 is 29 Dec 1899 06:00).
void split(DateValue d, int64_t& day, int32_t& seconds)
{
    // Rounding to the nearest second can reach 86400, which carries into the next whole day away
    // from zero. For example, 1.9999999 gives day 2 and 0 seconds.
    const double whole = std::trunc(d.serial);
    double frac = std::fabs(d.serial - whole);
    int64_t secs = std::llround(frac * 86400.0);
    day = int64_t(whole);
    if (secs >= 86400) {
        secs -= 86400;
        day += d.serial < 0 ? -1 : 1;
    }
    seconds = int32_t(secs);
}

} // namespace

DateValue DateSerial(int32_t year, int32_t month, int32_t day)
{
    // Two-digit years are widened: 0 to 29 become 2000 to 2029, and 30 to 99 become 1930 to 1999.
    if (year >= 0 && year < 30)
        year += 2000;
    else if (year >= 30 && year < 100)
        year += 1900;
    // Months outside 1-12 roll into the neighbouring years, days into neighbouring months.
    int64_t m0 = int64_t(month) - 1;
    // This is floor division of the zero-based month into years. Month 0 gives m0 -1, so y =
    // year-1 and m0 becomes 11, which is December of the year before. Month 14 gives year+1 and
    // February.
    int64_t y = int64_t(year) + (m0 >= 0 ? m0 / 12 : -((11 - m0) / 12));
    m0 -= (y - year) * 12;
    if (y < 100 || y > 9999)
        throw RuntimeError(err::InvalidProcedureCall);
    const QDate first(int(y), int(m0) + 1, 1);
    // The day is added as an offset from the 1st, so day 0 is the last day of the month before and
    // day 32 runs into the next month.
    const double serial = double(kEpoch.daysTo(first)) + double(day) - 1.0;
    if (serial < kMinSerial || serial > kMaxSerial)
        throw RuntimeError(err::InvalidProcedureCall);
    return DateValue{serial};
}

DateValue fromQDate(const QDate& d)
{
    return DateValue{double(kEpoch.daysTo(d))};
}

DateValue fromQDateTime(const QDateTime& dt)
{
    const double day = double(kEpoch.daysTo(dt.date()));
    const QTime t = dt.time();
    const double frac = double(t.hour() * 3600 + t.minute() * 60 + t.second()) / 86400.0;
    // A negative day takes the fraction away, which keeps the time a positive fraction as split
    // expects. 29 Dec 1899 06:00 gives -1.25.
    return DateValue{day < 0 ? day - frac : day + frac};
}

QDate toQDate(DateValue d)
{
    int64_t day;
    int32_t secs;
    split(d, day, secs);
    return kEpoch.addDays(day);
}

QDateTime toQDateTime(DateValue d)
{
    int64_t day;
    int32_t secs;
    split(d, day, secs);
    return QDateTime(kEpoch.addDays(day), QTime(0, 0).addSecs(secs));
}

int32_t Year(DateValue d)
{
    return toQDate(d).year();
}
int32_t Month(DateValue d)
{
    return toQDate(d).month();
}
int32_t Day(DateValue d)
{
    return toQDate(d).day();
}

int32_t Hour(DateValue d)
{
    int64_t day;
    int32_t secs;
    split(d, day, secs);
    return secs / 3600;
}

int32_t Minute(DateValue d)
{
    int64_t day;
    int32_t secs;
    split(d, day, secs);
    return (secs / 60) % 60;
}

int32_t Second(DateValue d)
{
    int64_t day;
    int32_t secs;
    split(d, day, secs);
    return secs % 60;
}

QString formatDate(DateValue d)
{
    int64_t day;
    int32_t secs;
    split(d, day, secs);
    const QDate date = kEpoch.addDays(day);
    QString text = QStringLiteral("%1/%2/%3")
                       .arg(date.day(), 2, 10, QLatin1Char('0'))
                       .arg(date.month(), 2, 10, QLatin1Char('0'))
                       .arg(date.year(), 4, 10, QLatin1Char('0'));
    // Midnight carries no time part, so it is shown as the date alone.
    if (secs != 0) {
        text += QStringLiteral(" %1:%2:%3")
                    .arg(secs / 3600, 2, 10, QLatin1Char('0'))
                    .arg((secs / 60) % 60, 2, 10, QLatin1Char('0'))
                    .arg(secs % 60, 2, 10, QLatin1Char('0'));
    }
    return text;
}

QDateTime Clock::now()
{
    std::lock_guard lock(clockMutex());
    // The fixed time is copied out while the lock is held, so a concurrent sleep cannot change it
    // halfway through.
    return testClock() ? *testClock() : QDateTime::currentDateTime();
}

void Clock::sleep(int milliseconds)
{
    {
        std::lock_guard lock(clockMutex());
        if (const auto& at = testClock()) {
            *at = at->addMSecs(std::max(milliseconds, 0));
            return;
        }
    }
    // The real wait runs after the lock is released, so now() on other threads is not held up by
    // it.
    QThread::msleep(static_cast<unsigned long>(std::max(milliseconds, 0)));
}

void Clock::setForTesting(std::shared_ptr<QDateTime> at)
{
    std::lock_guard lock(clockMutex());
    testClock() = std::move(at);
}

DateValue Now()
{
    return fromQDateTime(Clock::now());
}
DateValue Today()
{
    return fromQDate(Clock::now().date());
}

} // namespace basic
