#pragma once

#include <compare>
#include <cstdint>

namespace importer {

// An amount of money in whole pennies, the currency's smallest unit. Money is
// summed and compared as pennies, never as binary fractions (260.27 + 209.41 +
// 30.32 is 500.00, not 499.99999999999994); amount() is the double handed to the
// package, the one the decimal text names.
class Pennies
{
public:
    constexpr Pennies() = default;
    static constexpr Pennies fromCount(int64_t count) { return Pennies(count); }
    // An amount that is whole pennies but for the noise of a double: one rounded
    // to the penny and read back from the package, or a package value such as a
    // band's threshold. Raises 6 (overflow) for one no double holds to the penny.
    static Pennies nearest(double amount);

    constexpr int64_t count() const { return m_count; }
    double amount() const { return double(m_count) / 100.0; }

    constexpr Pennies operator+(Pennies other) const { return Pennies(m_count + other.m_count); }
    constexpr Pennies operator-(Pennies other) const { return Pennies(m_count - other.m_count); }
    constexpr Pennies& operator+=(Pennies other)
    {
        m_count += other.m_count;
        return *this;
    }
    constexpr Pennies& operator-=(Pennies other)
    {
        m_count -= other.m_count;
        return *this;
    }
    constexpr auto operator<=>(const Pennies&) const = default;

private:
    constexpr explicit Pennies(int64_t count) : m_count(count) {}
    int64_t m_count = 0;
};

// The largest amount the rounding to the penny passes: its hundredths go through
// a signed 32-bit integer.
inline constexpr Pennies LargestAmount = Pennies::fromCount(2147483647);

// The one rounding of money amounts: to the penny, halves upwards (towards
// positive infinity, also for negative amounts), and a hundredfold that falls a
// hair short of a half because of double precision still counts as a half.
// Raises 6 (overflow) past LargestAmount either way.
Pennies roundToPennies(double value);

// Whether amount is more than limit once both are taken to the penny, so that a
// product such as 3 x 1.15 (3.4499999999999997) still holds a discount of 3.45.
// Amounts past what the rounding passes are compared as they stand: stage two
// refuses them as too large, and this only decides which of the two is more.
bool moreToThePenny(double amount, double limit);

} // namespace importer
