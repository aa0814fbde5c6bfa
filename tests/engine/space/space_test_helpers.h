#pragma once

#include <cmath>
#include <ostream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/space/math.h"

namespace engine::testing {

// Every table case carries a name, so that test lists read "Ahead" rather
// than a dump of the case's bytes.
struct NamedCase {
    const char* name;
};

// A stream operator rather than PrintTo: GoogleTest finds it for the derived
// case types too, where its own PrintTo template would win over the base.
inline std::ostream& operator<<(std::ostream& out, const NamedCase& namedCase) { return out << namedCase.name; }

template <class Case>
std::string caseName(const ::testing::TestParamInfo<Case>& testCase) {
    return testCase.param.name;
}

inline std::string describe(Vector3 v) {
    std::ostringstream text;
    text << '(' << v.x << ", " << v.y << ", " << v.z << ')';
    return text.str();
}

inline ::testing::AssertionResult vectorsNear(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
    const Vector3 error = glm::abs(actual - expected);
    if (error.x <= tolerance && error.y <= tolerance && error.z <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << describe(actual) << " is not within " << tolerance << " of "
                                         << describe(expected);
}

// Euler angles compared on the circle, so that 359.9999 matches 0.
inline ::testing::AssertionResult anglesNear(Vector3 actual, Vector3 expected, float toleranceDegrees = 1e-3f) {
    for (int axis = 0; axis < 3; ++axis) {
        const float difference = std::remainder(actual[axis] - expected[axis], 360.0f);
        if (std::abs(difference) > toleranceDegrees) {
            return ::testing::AssertionFailure() << describe(actual) << " is not within " << toleranceDegrees
                                                 << " degrees of " << describe(expected);
        }
    }
    return ::testing::AssertionSuccess();
}

}  // namespace engine::testing
