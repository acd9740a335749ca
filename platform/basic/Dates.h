#pragma once

#include "platform/basic/Variant.h"

#include <QDateTime>

#include <cstdint>
#include <memory>

// Dates as the runtime keeps them: a serial of days since 1899-12-30.
namespace basic {

DateValue DateSerial(int32_t year, int32_t month, int32_t day); // rolls over like the runtime
DateValue fromQDate(const QDate& d);
DateValue fromQDateTime(const QDateTime& dt);
QDate toQDate(DateValue d);
QDateTime toQDateTime(DateValue d);
int32_t Year(DateValue d);
int32_t Month(DateValue d);
int32_t Day(DateValue d);
int32_t Hour(DateValue d);
int32_t Minute(DateValue d);
int32_t Second(DateValue d);
// A date as text in the day-month-year form "dd/mm/yyyy" ("dd/mm/yyyy hh:mm:ss"
// when it carries a time), as CStr gives it.
QString formatDate(DateValue d);

// "Now", and a wait for a later now, go through one clock so that tests can fix it.
class Clock
{
public:
    static QDateTime now();
    // Waits on this clock: the thread sleeps, or a test's clock moves on by as much.
    static void sleep(int milliseconds);
    // A test's clock stands at `*at` (the test moves it, and so does a sleep); an
    // empty pointer puts back the real clock.
    static void setForTesting(std::shared_ptr<QDateTime> at);
};
DateValue Now();
DateValue Today();

} // namespace basic
