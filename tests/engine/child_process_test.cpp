/*
 * Starts real /bin/sh children and checks, once waitFor() has seen the end, the exit status and
 * the text from standard error; a program that cannot start gives an empty result and a message.
 */
#include <gtest/gtest.h>

#include "engine/child_process.h"

namespace engine {
namespace {

TEST(ChildProcess, ArgumentsArriveAsGivenAndTheEndIsSeen) {
    std::string error;
    // $0 and $1 of the script are our arguments: no shell of ours read them.
    auto child = ChildProcess::start("/bin/sh", {"-c", "printf '%s|%s' \"$0\" \"$1\" >&2; exit 3", "$HOME", "a b;*"}, error);
    ASSERT_TRUE(child) << error;
    ASSERT_TRUE(child->waitFor(std::chrono::seconds(10)));
    EXPECT_EQ(child->exitStatus(), 3);
    EXPECT_EQ(child->errorOutput(), "$HOME|a b;*");
}

TEST(ChildProcess, AMissingProgramOrASignalIsAFailure) {
    std::string error;
    EXPECT_FALSE(ChildProcess::start("/no/such/program", {}, error));
    EXPECT_NE(error.find("/no/such/program"), std::string::npos);
    // Starting succeeds here; the shell then kills itself, and -1 lies outside the codes an exit
    // can give.
    auto killed = ChildProcess::start("/bin/sh", {"-c", "kill -9 $$"}, error);
    ASSERT_TRUE(killed) << error;
    ASSERT_TRUE(killed->waitFor(std::chrono::seconds(10)));
    EXPECT_EQ(killed->exitStatus(), -1);
}

}  // namespace
}  // namespace engine
