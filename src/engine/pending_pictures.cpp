/*
 * Decodes a list of PNG files on another thread and lets the owner poll with ready and collect the
 * result once with take, so neither call waits for decoding.
 */
#include "engine/pending_pictures.h"

#include <chrono>
#include <memory>

#include "engine/png.h"

namespace engine {
namespace {

PendingPictures::Result readAll(const std::vector<std::filesystem::path>& files) {
    PendingPictures::Result result;
    for (const std::filesystem::path& file : files) {
        std::string error;
        std::optional<Image> image = readPng(file, error);
        const std::string name = file.filename().string();
        if (!image) {
            result.problems.push_back(error);
            // The placeholder keeps pictures[i] matched to files[i] after a failure.
            result.pictures.push_back(Picture::named(name));
            continue;
        }
        result.pictures.push_back(Picture::whole(std::make_shared<const Image>(std::move(*image)), name));
    }
    return result;
}

}  // namespace

// The async policy matters: a deferred task would never report ready to a zero-length wait.
PendingPictures::PendingPictures(std::vector<std::filesystem::path> files)
    : reading_(std::async(std::launch::async, [files = std::move(files)] { return readAll(files); })) {}

bool PendingPictures::ready() const {
    // After take has called get the future is no longer valid, and waiting on it would be
    // undefined.
    return reading_.valid() && reading_.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

std::optional<PendingPictures::Result> PendingPictures::take() {
    if (!ready()) return std::nullopt;
    return reading_.get();
}

}  // namespace engine
