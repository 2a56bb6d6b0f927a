/*
 * Shared gtest checks for grading tests: a vec3 compared channel by channel within a tolerance,
 * and a wheel's displayed colour and master, exact unless a tolerance is given.
 */
#pragma once

#include "Shared/ColorWheelValue.h"

#include <gtest/gtest.h>

#include <glm/vec3.hpp>

inline void expectVec3Near(glm::vec3 actual, glm::vec3 expected, float tolerance)
{
    EXPECT_NEAR(actual.r, expected.r, tolerance);
    EXPECT_NEAR(actual.g, expected.g, tolerance);
    EXPECT_NEAR(actual.b, expected.b, tolerance);
}

inline void expectWheel(const vexa::ColorWheelValue &wheel, glm::vec3 rgb, float master, float tolerance = 0.0f)
{
    expectVec3Near(wheel.displayRGB(), rgb, tolerance);
    EXPECT_NEAR(wheel.master(), master, tolerance);
}
