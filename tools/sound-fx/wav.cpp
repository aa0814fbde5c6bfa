/*
 * Builds a whole WAV file in memory, a 44-byte header followed by the samples, and writes it in
 * one go. The put helpers append numbers low byte first, as RIFF requires, whatever the machine's
 * own byte order.
 */
#include "sound-fx/wav.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>

namespace sound_fx {
namespace {

void put16(std::string& out, std::uint16_t value) {
    out += static_cast<char>(value & 0xff);
    out += static_cast<char>(value >> 8);
}

void put32(std::string& out, std::uint32_t value) {
    put16(out, static_cast<std::uint16_t>(value & 0xffff));
    put16(out, static_cast<std::uint16_t>(value >> 16));
}

}  // namespace

bool writeWav(const std::filesystem::path& file, const std::vector<float>& samples, std::string& error) {
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::string out;
    out.reserve(44 + dataBytes);
    out += "RIFF";
    // The RIFF size leaves out its own first 8 bytes: 100 samples make 200 data bytes and a size
    // of 236.
    put32(out, 36 + dataBytes);
    out += "WAVEfmt ";
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, 1);  // mono
    put32(out, kSampleRate);
    put32(out, kSampleRate * 2);
    put16(out, 2);
    put16(out, 16);
    out += "data";
    put32(out, dataBytes);
    for (const float sample : samples) {
        const float clipped = std::clamp(sample, -1.0f, 1.0f);
        // Scaling by 32767 keeps both ends within 16 bits: -1 becomes -32767, stored as 0x8001.
        put16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(clipped * 32767.0f))));
    }
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    std::ofstream stream(file, std::ios::binary | std::ios::trunc);
    stream.write(out.data(), static_cast<std::streamsize>(out.size()));
    // Closing flushes the buffer, so the check below also catches a late write failure.
    stream.close();
    if (!stream) {
        error = "cannot write " + file.string();
        return false;
    }
    return true;
}

}  // namespace sound_fx
