#pragma once

#include <string>
#include <vector>

namespace engine {

// Starts `program` (looked up on PATH) with these arguments, passed as they
// are, without any shell to reinterpret them, and returns at once. Nothing
// waits for the program to finish, yet it is reaped when it does, so a game
// that opens many links leaves no zombies. Returns false with the reason in
// `error` when the program cannot be started, for instance when it is missing.
bool startDetached(const std::string& program, const std::vector<std::string>& arguments,
                   std::string& error);

}  // namespace engine
