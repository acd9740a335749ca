#include "app/import/Money.h"

#include "platform/basic/RuntimeError.h"

#include <cmath>

namespace importer {

Pennies Pennies::nearest(double amount)
{
    // Beyond 2^53 hundredths a double no longer holds every penny (and NaN none).
    constexpr double Exact = 9007199254740992.0;
    const double hundredths = std::round(amount * 100.0);
    if (!(hundredths >= -Exact && hundredths <= Exact))
        throw basic::RuntimeError(basic::err::Overflow);
    return Pennies(int64_t(hundredths));
}

Pennies roundToPennies(double value)
{
    const double hundredfold = 100.0 * value;
    const double whole = std::floor(hundredfold);
    // Not 0.5: 1.005 is held as 1.00499999999999989..., and still rounds up.
    const double rounded = hundredfold - whole >= 0.49999999901 ? whole + 1.0 : whole;
    // The hundredths pass through a 32-bit integer (and NaN never fits).
    const auto largest = double(LargestAmount.count());
    if (!(rounded >= -largest - 1.0 && rounded <= largest))
        throw basic::RuntimeError(basic::err::Overflow);
    return Pennies::fromCount(int64_t(rounded));
}

bool moreToThePenny(double amount, double limit)
{
    const double largest = LargestAmount.amount();
    const auto inRange = [largest](double value) { return value >= -largest && value <= largest; };
    if (!inRange(amount) || !inRange(limit))
        return amount > limit;
    return roundToPennies(amount) > roundToPennies(limit);
}

} // namespace importer
