#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

namespace scopa::services {

// How many connections each address group holds open, with a bound per
// group; safe to use from several threads.
class ConnectionGroups {
public:
    // One connection counted in its group for as long as it lives.
    class Seat {
    public:
        Seat(ConnectionGroups& groups, std::string group) : groups_(&groups), group_(std::move(group)) {}
        ~Seat() {
            if (groups_ != nullptr) groups_->release(group_);
        }
        Seat(Seat&& other) noexcept : groups_(std::exchange(other.groups_, nullptr)), group_(std::move(other.group_)) {}
        Seat& operator=(Seat&&) = delete;
        Seat(const Seat&) = delete;
        Seat& operator=(const Seat&) = delete;

        const std::string& group() const { return group_; }

    private:
        ConnectionGroups* groups_;
        std::string group_;
    };

    // `perGroup` 0 sets no bound.
    explicit ConnectionGroups(int perGroup) : perGroup_(perGroup) {}

    // A seat in `group`, or none when the group holds its bound already.
    std::optional<Seat> take(const std::string& group);

private:
    void release(const std::string& group);

    const int perGroup_;
    std::mutex mutex_;
    std::unordered_map<std::string, int> open_;
};

}  // namespace scopa::services
