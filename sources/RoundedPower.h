#pragma once

// base^exponent worked out in double precision and rounded once to float:
// every power of the look. powf misses the nearest float now and then, and
// the batched kernel, which works in double, would then disagree with the
// definition of the look by that unit and by what later stages make of it.
float roundedPower(float base, double exponent);
