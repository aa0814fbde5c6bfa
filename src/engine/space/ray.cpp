/*
 * Stores the direction at unit length: (0, 0, 5) becomes (0, 0, 1).
 */
#include "engine/space/ray.h"

#include <glm/geometric.hpp>

namespace engine {

Ray::Ray(Vector3 rayOrigin, Vector3 rayDirection) : origin(rayOrigin), direction(glm::normalize(rayDirection)) {}

}  // namespace engine
