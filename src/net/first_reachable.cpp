/*
 * Opens a link to a service with several nodes, moving on from inside poll() when a node turns out
 * unreachable. send() keeps a copy of each request until some node's first event, and poll()
 * replays those copies to each node it moves on to. A list of one node skips all this and uses the
 * plain link.
 */
#include "net/first_reachable.h"

#include "engine/log.h"

namespace net {
namespace {

class FirstReachable : public ClientTransport {
public:
    // current_ is declared after nodes_ and open_, so both are ready when it is initialised; an
    // empty list makes at(0) throw.
    FirstReachable(std::vector<ServerAddress> nodes, OpenNode open, engine::Log& log)
        : nodes_(std::move(nodes)), open_(std::move(open)), log_(log), current_(open_(nodes_.at(0))) {}

    void send(Request request) override {
        if (!answered_) early_.push_back(request);
        current_->send(std::move(request));
    }

    std::vector<Event> poll() override {
        std::vector<Event> events = current_->poll();
        answered_ = answered_ || !events.empty();
        // One poll may pass over several nodes. A link closed for another cause, or after an
        // event, is left as it is, so the caller sees that loss.
        while (!answered_ && !current_->isOpen() && current_->closeCause() == DisconnectCause::ServiceUnreachable &&
               next_ < nodes_.size()) {
            const ServerAddress& node = nodes_[next_++];
            log_.info("room server: trying the next node, " + node.host + ":" + std::to_string(node.port));
            current_ = open_(node);
            for (const Request& request : early_) current_->send(request);
            events = current_->poll();
            answered_ = !events.empty();
        }
        if (answered_) early_.clear();
        return events;
    }

    bool isOpen() const override { return current_->isOpen(); }
    void breakLink() override { current_->breakLink(); }
    DisconnectCause closeCause() const override { return current_->closeCause(); }
    std::int64_t idleMs() const override { return current_->idleMs(); }

private:
    std::vector<ServerAddress> nodes_;
    OpenNode open_;
    engine::Log& log_;
    std::unique_ptr<ClientTransport> current_;
    std::size_t next_ = 1;
    bool answered_ = false;
    std::vector<Request> early_;  // sent before any node answered
};

}  // namespace

std::unique_ptr<ClientTransport> openFirstReachable(std::vector<ServerAddress> nodes, OpenNode open, engine::Log& log) {
    if (nodes.size() == 1) return open(nodes.front());
    return std::make_unique<FirstReachable>(std::move(nodes), std::move(open), log);
}

}  // namespace net
