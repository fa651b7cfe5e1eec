// The child's side of a link: the title program runs on its parent's
// machine, frame and frontend.
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>

#include "platform/link.h"
#include "platform/link_wire.h"
#include "platform/machine.h"

namespace pc {

using namespace link;

namespace {

// The child's view of the parent's frontend.
class LinkFrontend : public Frontend {
  public:
    LinkFrontend(Descriptor socket, double epoch, std::int64_t next_event_us)
        : socket_(std::move(socket)), epoch_(epoch), next_event_us_(next_event_us) {}
    void tick(Machine& m) override {
        LinkMsg msg;
        msg.type = MsgType::TICK;
        msg.now_ns = m.now_ns();
        LinkMsg reply;
        if (!send_msg(socket_.get(), msg) || !recv_msg(socket_.get(), reply) ||
            reply.type != MsgType::REPLY) {
            // The parent is gone; nobody watches any more.
            m.request_stop(1);
            return;
        }
        give_keys(m.keyboard, reply);
        next_event_us_ = reply.next_event_us;
        if (reply.stop_requested != 0) m.request_stop(0);
    }
    std::int64_t next_event_us() const override { return next_event_us_; }
    void tone(const Tone& t) override {
        LinkMsg msg;
        msg.type = MsgType::TONE;
        msg.tone = t;
        send_msg(socket_.get(), msg);
    }
    double start_epoch_seconds() const override { return epoch_; }
    int socket() const { return socket_.get(); }

  private:
    Descriptor socket_;
    double epoch_;
    std::int64_t next_event_us_;
};

std::unique_ptr<LinkFrontend> g_child_link;

}  // namespace

Link attach_to_parent() {
    const char* link = std::getenv(LINK_ENV);
    if (link == nullptr) return Link::none;
    int socket_fd = -1, frame_fd = -1, parent = 0;
    int fields = std::sscanf(link, "%d,%d,%d", &socket_fd, &frame_fd, &parent);
    unsetenv(LINK_ENV);
    if (fields != 3 || socket_fd < 0 || frame_fd < 0 || parent <= 1) return Link::broken;
    // The title lives only as long as the game that started it. A parent
    // that died before this line is seen in getppid(): we were handed over.
    if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent) return Link::broken;
    Descriptor to_parent(socket_fd);
    fcntl(to_parent.get(), F_SETFD, FD_CLOEXEC);
    SharedFrame frame(frame_fd);
    close(frame_fd);
    if (!frame.mapped()) return Link::broken;
    LinkMsg init;
    if (!recv_msg(to_parent.get(), init) || init.type != MsgType::INIT) return Link::broken;
    Machine& m = machine();
    m.screen.use_storage(frame.keep());
    m.jump_to_ns(init.now_ns);
    m.speaker.set_busy_until_us(init.speaker_busy_until_us);
    m.calendar.set_offset_days(init.calendar_offset_days);
    give_keys(m.keyboard, init);
    g_child_link = std::make_unique<LinkFrontend>(std::move(to_parent), init.start_epoch_seconds,
                                                  init.next_event_us);
    m.set_frontend(g_child_link.get());
    return Link::attached;
}

void detach_from_parent() {
    if (!g_child_link) return;
    Machine& m = machine();
    LinkMsg end;
    end.type = MsgType::END;
    end.now_ns = m.now_ns();
    end.speaker_busy_until_us = m.speaker.busy_until_us();
    end.calendar_offset_days = m.calendar.offset_days();
    take_keys(m.keyboard, end);
    send_msg(g_child_link->socket(), end);
    m.set_frontend(nullptr);
    g_child_link.reset();
}

}  // namespace pc
