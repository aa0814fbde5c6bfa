/*
 * Checks how parseCommandLine treats the flags that make a server a node of a Redis directory. A
 * table of faulty command lines must each raise a UsageError with a telling message, and one
 * complete command line must come back as filled settings.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "server_settings.h"

namespace scopa::server::testing {
namespace {

struct BadDirectoryFlags {
    // Views of string literals, which outlive the table.
    std::vector<std::string_view> words;
    const char* message;
};

class DirectoryFlags : public ::testing::TestWithParam<BadDirectoryFlags> {};

TEST_P(DirectoryFlags, AreRefusedWithAMessageThatNamesTheFault) {
    try {
        parseCommandLine(GetParam().words);
        // Reached only if parsing returns. Another exception type passes the handler below and
        // gtest reports it as a failure.
        FAIL() << "accepted";
    } catch (const UsageError& error) {
        // A fragment is enough, so the table can quote just the telling part of a longer message.
        EXPECT_THAT(error.what(), ::testing::HasSubstr(GetParam().message));
    }
}

// The Cases prefix keeps this suite's name apart from the plain DirectoryFlags test below, which
// has a different fixture class; gtest does not allow two in one suite.
INSTANTIATE_TEST_SUITE_P(
    Cases, DirectoryFlags,
    ::testing::Values(
        BadDirectoryFlags{{"--node", "a"}, "--node and --advertise need --directory"},
        BadDirectoryFlags{{"--advertise", "10.0.0.5:7450"}, "--node and --advertise need --directory"},
        BadDirectoryFlags{{"--directory", "redis://127.0.0.1:6379"}, "--directory needs --node NAME"},
        BadDirectoryFlags{{"--directory", "http://127.0.0.1:6379", "--node", "a"}, "expected redis://HOST:PORT[/DB]"},
        BadDirectoryFlags{{"--directory", "redis://127.0.0.1:6379/x", "--node", "a"}, "expected redis://HOST:PORT[/DB]"},
        BadDirectoryFlags{{"--directory", "redis://127.0.0.1:6379", "--node", "a b"}, "--node: expected up to 32"},
        BadDirectoryFlags{{"--directory", "redis://127.0.0.1:6379", "--node", "a", "--rooms", "0.0.0.0:7450"},
                          "--advertise HOST:PORT is needed when listening on every address"},
        // Clients are sent to the advertised address: a wildcard reaches
        // nobody's node but the client's own machine.
        BadDirectoryFlags{{"--directory", "redis://127.0.0.1:6379", "--node", "a", "--advertise", "0.0.0.0:7450"},
                          "must be one they can reach"},
        BadDirectoryFlags{{"--directory", "redis://127.0.0.1:6379", "--node", "a", "--advertise", "[::]:7450"},
                          "must be one they can reach"}));

// The counterpart of the refused wildcard listener above: adding --advertise is what makes it
// acceptable.
TEST(DirectoryFlags, AWildcardListenerWithAnAdvertisedAddressIsANode) {
    const std::vector<std::string_view> words{"--rooms", "0.0.0.0:7450", "--directory", "redis://10.0.0.2:6379/3",
                                              "--node", "rooms-1", "--advertise", "rooms-1.example:7450"};
    const auto settings = parseCommandLine(words);
    // Both levels are checked before the fields are read, as either may be empty.
    ASSERT_TRUE(settings && settings->directory);
    EXPECT_EQ(settings->directory->node, "rooms-1");
    EXPECT_EQ(settings->directory->advertise, "rooms-1.example:7450");
    // The number after the slash in the address selects the database: /3 gives 3.
    EXPECT_EQ(settings->directory->redis.database, 3);
}

}  // namespace
}  // namespace scopa::server::testing
