#pragma once

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

namespace engine::testing {

// A fresh folder per test, named after it, removed when the test ends, so
// cases never see each other's files and parallel runs never collide.
class ScratchFolder {
public:
    ScratchFolder() {
        // Outside a test (a benchmark borrowing the tests' helpers), named after the process alone.
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = "scopa-" + (test != nullptr ? std::string(test->test_suite_name()) + "-" + test->name() : std::string("scratch")) +
                           "-" + std::to_string(::getpid());
        std::replace(name.begin(), name.end(), '/', '_');  // parameterised test names
        path_ = std::filesystem::temp_directory_path() / name;
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace engine::testing
