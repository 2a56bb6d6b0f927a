/*
 * Widens base to double, calls std::pow once, and narrows the result to float.
 */
#include "sources/RoundedPower.h"

#include <cmath>

float roundedPower(float base, double exponent)
{
    return static_cast<float>(std::pow(static_cast<double>(base), exponent));
}
