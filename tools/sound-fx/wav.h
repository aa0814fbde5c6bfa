#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace sound_fx {

inline constexpr int kSampleRate = 44100;

// Writes mono samples (-1 to 1, clipped) as a 16-bit PCM WAV file.
bool writeWav(const std::filesystem::path& file, const std::vector<float>& samples, std::string& error);

}  // namespace sound_fx
