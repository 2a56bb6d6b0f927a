/*
 * Converts colours between ACEScg and ACES 2065-1, one matrix each way.
 */
#include "sources/AcesPrimaries.h"

#include "sources/ColourMatrix.h"

rgba acescg_to_a2065(rgba c)
{
    return applyMatrix(kAp1ToAp0, c);
}

rgba a2065_to_acescg(rgba c)
{
    return applyMatrix(kAp0ToAp1, c);
}
