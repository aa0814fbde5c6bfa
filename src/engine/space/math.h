#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {

// The game's numbers (positions, Euler angles, speeds) are written in one set
// of conventions, and our engine uses them too: left-handed axes with x right,
// y up and z forward; Euler angles in degrees, applied roll about Z first,
// then pitch about X, then yaw about Y.
//
// Handedness changes only how a result is read or drawn, not the arithmetic.
// The rotation formulas are the textbook ones, which on these axes give:
// a positive turn about Y takes +Z toward +X, about X takes +Z toward -Y
// (pitching the nose down), and about Z takes +X toward +Y. glm's quaternion
// functions therefore serve unchanged; only Euler order and the look
// direction of lookRotation encode a convention.
using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Quaternion = glm::quat;

inline constexpr Vector3 kForward{0.0f, 0.0f, 1.0f};
inline constexpr Vector3 kUp{0.0f, 1.0f, 0.0f};
inline constexpr Vector3 kRight{1.0f, 0.0f, 0.0f};

// The rotation Ry * Rx * Rz for Euler angles (x, y, z) in degrees.
Quaternion eulerToQuaternion(Vector3 degrees);
// Euler angles that rebuild q, each in [0, 360). Pitch comes out in
// [0, 90] or [270, 360), so other angle sets for the same rotation come back
// changed (180, 0, 0 returns as 0, 180, 180). When pitch is a right angle,
// roll and yaw turn about the same axis and the whole turn is given to yaw.
Vector3 quaternionToEuler(Quaternion q);

// v turned by q.
Vector3 rotate(Quaternion q, Vector3 v);

// A step from current toward target of at most maxDistanceDelta; never past
// the target. A negative delta steps away from it.
Vector3 moveTowards(Vector3 current, Vector3 target, float maxDistanceDelta);
float moveTowards(float current, float target, float maxDelta);
// A turn from `from` toward `to` of at most maxDegreesDelta along the
// shortest arc; never past `to`. A negative delta turns away from it.
Quaternion rotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta);

// The smallest turn in degrees that takes a to b, in [0, 180].
float angle(Quaternion a, Quaternion b);
// The angle in degrees between two directions, in [0, 180]; 0 when either
// is the zero vector.
float angle(Vector3 a, Vector3 b);
float distance(Vector3 a, Vector3 b);
// t is clamped to [0, 1], as the game's interpolations expect.
Vector3 lerp(Vector3 a, Vector3 b, float t);

// The rotation whose forward (+Z) is `forward` and whose up lies in the plane
// of forward and `up`. A zero forward gives the identity; a forward parallel
// to `up` gives the shortest turn from +Z onto it.
Quaternion lookRotation(Vector3 forward, Vector3 up = kUp);

}  // namespace engine
