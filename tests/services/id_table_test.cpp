#include <random>
#include <unordered_map>

#include <gtest/gtest.h>

#include "id_table.h"

namespace scopa::services {
namespace {

TEST(IdTable, FindsWhatWasPutThroughEveryGrowthAndNothingElse) {
    IdTable table;
    std::unordered_map<std::uint64_t, std::uint32_t> model;
    std::mt19937_64 random(11);
    // Random ids, ids next to each other, and the id 0 that marks empty slots.
    std::vector<std::uint64_t> ids{0, 1, 2, 3, ~std::uint64_t{0}};
    for (int n = 0; n < 60'000; ++n) ids.push_back(n % 3 == 0 ? 1000 + static_cast<std::uint64_t>(n) : random());
    std::uint32_t value = 0;
    for (const std::uint64_t id : ids) {
        // As the services put a newcomer: a part rehashed ahead, then swapped
        // in; now and then made ahead for another id, which must not count.
        if (value % 3 == 0) table.prepare(id);
        if (value % 7 == 0) table.prepare(~id);
        table.put(id, ++value);
        model[id] = value;
    }
    table.put(ids[7], 7);  // a new value for an id already there
    model[ids[7]] = 7;
    ASSERT_EQ(table.size(), model.size());
    for (const auto& [id, expected] : model) ASSERT_EQ(table.find(id), expected) << id;
    for (int n = 0; n < 10'000; ++n) {
        const std::uint64_t id = random();
        if (!model.contains(id)) {
            ASSERT_EQ(table.find(id), std::nullopt);
        }
    }
}

TEST(IdTable, ATableAssignedInBulkFindsTheSameAndGrowsOnFromThere) {
    std::vector<std::pair<std::uint64_t, std::uint32_t>> entries{{0, 99}};
    for (std::uint32_t n = 1; n <= 100'000; ++n) entries.emplace_back(std::uint64_t{n} * 7919, n);
    IdTable table;
    table.put(42, 1);
    table.assign(entries);
    EXPECT_EQ(table.size(), 100'001u);
    EXPECT_EQ(table.find(42), std::nullopt) << "what was there before is replaced";
    EXPECT_EQ(table.find(0), 99u);
    for (std::uint32_t n = 1; n <= 100'000; n += 997) ASSERT_EQ(table.find(std::uint64_t{n} * 7919), n);
    for (std::uint32_t n = 100'001; n <= 200'000; ++n) table.put(std::uint64_t{n} * 7919, n);
    EXPECT_EQ(table.size(), 200'001u);
    EXPECT_EQ(table.find(std::uint64_t{150'000} * 7919), 150'000u);
    EXPECT_EQ(table.find(std::uint64_t{500} * 7919), 500u);
}

}  // namespace
}  // namespace scopa::services
