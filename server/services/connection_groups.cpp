/*
 * take counts a connection into its group and returns a Seat, whose destructor calls release.
 */
#include "connection_groups.h"

namespace scopa::services {

std::optional<ConnectionGroups::Seat> ConnectionGroups::take(const std::string& group) {
    std::lock_guard lock(mutex_);
    int& open = open_[group];
    // A refusal needs a count of at least 1, so it leaves no zero entry.
    if (perGroup_ > 0 && open >= perGroup_) return std::nullopt;
    ++open;
    return std::optional<Seat>(std::in_place, *this, group);
}

void ConnectionGroups::release(const std::string& group) {
    std::lock_guard lock(mutex_);
    const auto it = open_.find(group);
    if (it != open_.end() && --it->second <= 0) open_.erase(it);
}

}  // namespace scopa::services
