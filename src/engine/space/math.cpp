#include "engine/space/math.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_access.hpp>

namespace engine {
namespace {

// Below this, cos(pitch) is treated as zero: roll and yaw then share an axis
// and cannot be told apart. Doubles keep the angles near it accurate.
constexpr double kGimbalLockCosine = 1e-7;

float normalizedDegrees(double degrees) {
    double wrapped = std::fmod(degrees, 360.0);
    if (wrapped < 0.0) wrapped += 360.0;
    // A tiny negative angle wraps to just under 360, which rounds to 360 as
    // a float; that is the same direction as 0.
    const float result = static_cast<float>(wrapped);
    return result >= 360.0f ? 0.0f : result;
}

}  // namespace

Quaternion eulerToQuaternion(Vector3 degrees) {
    const Vector3 radians = glm::radians(degrees);
    const Quaternion yaw = glm::angleAxis(radians.y, kUp);
    const Quaternion pitch = glm::angleAxis(radians.x, kRight);
    const Quaternion roll = glm::angleAxis(radians.z, kForward);
    return yaw * pitch * roll;
}

Vector3 quaternionToEuler(Quaternion q) {
    // With M = Ry * Rx * Rz, row 1 of M is (cx sz, cx cz, -sx), column 2 is
    // (sy cx, -sx, cy cx): pitch, roll and yaw read straight off them.
    const glm::dmat3 m = glm::mat3_cast(glm::normalize(glm::dquat(q)));
    const glm::dvec3 row1 = glm::row(m, 1);
    const glm::dvec3 column2 = m[2];
    const double cosPitch = std::hypot(row1.x, row1.y);
    const double pitch = std::atan2(-row1.z, cosPitch);
    double yaw;
    double roll;
    if (cosPitch > kGimbalLockCosine) {
        yaw = std::atan2(column2.x, column2.z);
        roll = std::atan2(row1.x, row1.y);
    } else {
        // With roll taken as 0, column 0 of M is (cy, 0, -sy).
        yaw = std::atan2(-m[0].z, m[0].x);
        roll = 0.0;
    }
    return {normalizedDegrees(glm::degrees(pitch)), normalizedDegrees(glm::degrees(yaw)),
            normalizedDegrees(glm::degrees(roll))};
}

Vector3 rotate(Quaternion q, Vector3 v) { return q * v; }

Vector3 moveTowards(Vector3 current, Vector3 target, float maxDistanceDelta) {
    const Vector3 offset = target - current;
    const float remaining = glm::length(offset);
    if (remaining == 0.0f || (maxDistanceDelta >= 0.0f && remaining <= maxDistanceDelta)) return target;
    return current + offset / remaining * maxDistanceDelta;
}

float moveTowards(float current, float target, float maxDelta) {
    if (std::abs(target - current) <= maxDelta) return target;
    return current + std::copysign(maxDelta, target - current);
}

Quaternion rotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta) {
    const float remaining = angle(from, to);
    if (remaining == 0.0f || (maxDegreesDelta >= 0.0f && remaining <= maxDegreesDelta)) return to;
    // glm::slerp flips `to` into from's hemisphere, so this follows the
    // shortest arc that angle() measured.
    return glm::normalize(glm::slerp(from, to, maxDegreesDelta / remaining));
}

float angle(Quaternion a, Quaternion b) {
    // atan2 of the difference's vector and scalar parts stays accurate for
    // tiny angles, where acos of a dot product near 1 does not.
    const Quaternion difference = glm::conjugate(a) * b;
    const float sine = glm::length(Vector3(difference.x, difference.y, difference.z));
    return glm::degrees(2.0f * std::atan2(sine, std::abs(difference.w)));
}

float angle(Vector3 a, Vector3 b) {
    return glm::degrees(std::atan2(glm::length(glm::cross(a, b)), glm::dot(a, b)));
}

float distance(Vector3 a, Vector3 b) { return glm::distance(a, b); }

Vector3 lerp(Vector3 a, Vector3 b, float t) { return glm::mix(a, b, std::clamp(t, 0.0f, 1.0f)); }

Quaternion lookRotation(Vector3 forward, Vector3 up) {
    const float length = glm::length(forward);
    if (length == 0.0f) return glm::identity<Quaternion>();
    const Vector3 z = forward / length;
    const Vector3 side = glm::cross(up, z);
    const float sideLength = glm::length(side);
    if (sideLength < 1e-6f) return Quaternion(kForward, z);
    const Vector3 x = side / sideLength;
    const Vector3 y = glm::cross(z, x);
    return glm::normalize(glm::quat_cast(glm::mat3(x, y, z)));
}

}  // namespace engine
