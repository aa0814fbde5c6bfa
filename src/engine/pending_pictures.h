#pragma once

#include <filesystem>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include "engine/picture.h"

namespace engine {

// PNG files read into pictures on a worker thread, for pictures a scene
// will need later and whose decoding would hold up a frame (a table's
// backdrops: several megabytes of PNG, a tenth of a second). Decoding is
// pure work: the thread touches nothing but the files and its own result,
// which the frame loop takes once it is ready.
class PendingPictures {
public:
    struct Result {
        // One per file, in order, named after the file; a file that could
        // not be read gives a named picture that draws nothing.
        std::vector<Picture> pictures;
        // Why each file that could not be read was not, in words.
        std::vector<std::string> problems;
    };

    explicit PendingPictures(std::vector<std::filesystem::path> files);
    // Waits for the thread, if it is still reading.
    ~PendingPictures() = default;

    bool ready() const;
    // Once ready; the first call takes the result, later ones get nothing.
    std::optional<Result> take();

private:
    std::future<Result> reading_;
};

}  // namespace engine
