/*
 * Rounds a double to two decimal places through the pennies type.
 */
#include "app/import/Rounding.h"

#include "app/import/Money.h"

namespace importer {

double RoundToTwoPlaces(double value)
{
    return roundToPennies(value).amount();
}

} // namespace importer
