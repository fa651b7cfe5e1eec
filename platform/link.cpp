#include "platform/link.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/machine.h"
#include "platform/pc.h"

extern char** environ;

namespace pc {
namespace {

// NUPPEL_LINK=SOCKET,FRAME,PARENT: the child's end of the socket and the
// frame's memory, both as descriptors the child inherited, and the game's pid.
constexpr const char* LINK_ENV = "NUPPEL_LINK";

// A title that shows no new frame for this long of wall time has hung (or
// stopped in a debugger); the game ends it and goes on without it.
constexpr auto CHILD_SILENCE = std::chrono::seconds(10);
using WallClock = std::chrono::steady_clock;

enum class MsgType : std::uint32_t {
    INIT = 1,  // parent to child, once: the machine as the child takes it over
    TICK,      // child to parent: the child's clock reached an event
    REPLY,     // parent to child, for each TICK: keys, the next event, a stop
    TONE,      // child to parent: a note for the parent's frontend to sound
    END,       // child to parent, once: the machine as the child leaves it
};

// One fixed-size message. Both ends are the same build on the same machine,
// so the struct goes across as it is. Each field says which messages carry it.
struct LinkMsg {
    MsgType type{};
    // INIT, TICK, END: the sender's machine time, to the nanosecond, so that
    // both clocks stand exactly together.
    std::int64_t now_ns = 0;
    // INIT, END: when the last note queued on the speaker ends.
    std::int64_t speaker_busy_until_us = 0;
    // INIT, REPLY: when the parent's frontend next wants to be called.
    std::int64_t next_event_us = INT64_MAX;
    // INIT: the parent frontend's start moment, in seconds since the epoch.
    double start_epoch_seconds = 0;
    // INIT, END: how many days the game's calendar stands from the real one.
    std::int32_t calendar_offset_days = 0;
    // REPLY: the parent was told to stop, so the child stops too.
    std::uint32_t stop_requested = 0;
    // TONE: the note.
    Tone tone;
    // INIT, REPLY, END: the keys handed over.
    std::uint32_t key_count = 0;
    KeyPress keys[Keyboard::CAPACITY]{};
};

// A file descriptor, closed when it goes.
class Descriptor {
  public:
    Descriptor() = default;
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept {
        if (this != &other) {
            reset();
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    ~Descriptor() { reset(); }

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    void reset() {
        if (fd_ >= 0) close(fd_);
        fd_ = -1;
    }

  private:
    int fd_ = -1;
};

// The frame's memory as both programs map it, unmapped when it goes.
class SharedFrame {
  public:
    explicit SharedFrame(int fd)
        : map_(mmap(nullptr, Screen::BYTES, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0)) {}
    SharedFrame(SharedFrame&& other) noexcept : map_(std::exchange(other.map_, MAP_FAILED)) {}
    SharedFrame& operator=(SharedFrame&&) = delete;
    ~SharedFrame() {
        if (map_ != MAP_FAILED) munmap(map_, Screen::BYTES);
    }

    bool mapped() const { return map_ != MAP_FAILED; }
    std::uint8_t* pixels() const { return static_cast<std::uint8_t*>(map_); }
    // For the rest of the process: the screen draws into it from now on.
    std::uint8_t* keep() { return static_cast<std::uint8_t*>(std::exchange(map_, MAP_FAILED)); }

  private:
    void* map_;
};

bool send_msg(int fd, const LinkMsg& msg) {
    const char* p = reinterpret_cast<const char*>(&msg);
    std::size_t done = 0;
    while (done < sizeof msg) {
        ssize_t n = send(fd, p + done, sizeof msg - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Waits until fd can be read or the deadline has passed.
bool readable_by(int fd, WallClock::time_point deadline) {
    for (;;) {
        auto left =
            std::chrono::ceil<std::chrono::milliseconds>(deadline - WallClock::now()).count();
        if (left <= 0) return false;
        pollfd p{fd, POLLIN, 0};
        int n = poll(&p, 1, static_cast<int>(left));
        if (n > 0) return true;
        if (n < 0 && errno != EINTR) return false;
    }
}

// Without a deadline (the child waiting for its parent's reply) it waits
// for as long as the parent lives.
bool recv_msg(int fd, LinkMsg& msg, std::optional<WallClock::time_point> deadline = std::nullopt) {
    char* p = reinterpret_cast<char*>(&msg);
    std::size_t done = 0;
    while (done < sizeof msg) {
        if (deadline && !readable_by(fd, *deadline)) {
            errno = ETIMEDOUT;
            return false;
        }
        ssize_t n = recv(fd, p + done, sizeof msg - done, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

void take_keys(Keyboard& kb, LinkMsg& msg) {
    KeyPress k;
    msg.key_count = 0;
    while (msg.key_count < Keyboard::CAPACITY && kb.pop(k)) msg.keys[msg.key_count++] = k;
}

void give_keys(Keyboard& kb, const LinkMsg& msg) {
    for (std::uint32_t i = 0; i < msg.key_count && i < Keyboard::CAPACITY; ++i) {
        kb.push(msg.keys[i]);
    }
}

std::int64_t frontend_next_event_us(const Machine& m) {
    return m.frontend() != nullptr ? m.frontend()->next_event_us() : INT64_MAX;
}

// ---------------------------------------------------------------- parent

// The parent's hold on a started child: its process, the parent's end of the
// socket and the frame both draw on.
struct LinkedChild {
    pid_t pid = 0;
    Descriptor socket;
    SharedFrame frame;
};

// The parent's environment without a link of its own, and the child's link.
std::vector<std::string> child_environment(int child_socket, int frame_fd) {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        if (std::strncmp(*e, LINK_ENV, std::strlen(LINK_ENV)) != 0) env.emplace_back(*e);
    }
    env.push_back(std::string(LINK_ENV) + "=" + std::to_string(child_socket) + "," +
                  std::to_string(frame_fd) + "," + std::to_string(getpid()));
    return env;
}

// Starts exe_path on a frame that holds the screen as it stands, and on the
// child's end of a new socket; nullopt with a reason when it cannot.
std::optional<LinkedChild> start_child(Machine& m, const std::string& exe_path,
                                       std::string* error) {
    auto fail = [&](const std::string& what) -> std::optional<LinkedChild> {
        if (error) *error = what + ": " + std::strerror(errno);
        return std::nullopt;
    };
    // Without close-on-exec, so that the child inherits the frame.
    Descriptor frame_fd(memfd_create("nuppel-frame", 0));
    if (!frame_fd.valid()) return fail("memfd_create");
    if (ftruncate(frame_fd.get(), Screen::BYTES) != 0) return fail("ftruncate");
    SharedFrame frame(frame_fd.get());
    if (!frame.mapped()) return fail("mmap");
    std::memcpy(frame.pixels(), m.screen.data(), Screen::BYTES);

    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return fail("socketpair");
    Descriptor parent_end(ends[0]);
    // The child's end must survive the exec: its duplicate has no close-on-exec.
    Descriptor child_end(dup(ends[1]));
    close(ends[1]);
    if (!child_end.valid()) return fail("dup");

    std::vector<std::string> env = child_environment(child_end.get(), frame_fd.get());
    std::vector<char*> envp;
    for (std::string& s : env) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::string arg0 = exe_path;
    char* argv[] = {arg0.data(), nullptr};
    pid_t pid = 0;
    int rc = posix_spawn(&pid, exe_path.c_str(), nullptr, nullptr, argv, envp.data());
    if (rc != 0) {
        errno = rc;
        return fail(exe_path);
    }
    return LinkedChild{pid, std::move(parent_end), std::move(frame)};
}

// The machine as the child takes it over.
LinkMsg init_message(Machine& m) {
    LinkMsg init;
    init.type = MsgType::INIT;
    init.now_ns = m.now_ns();
    init.speaker_busy_until_us = m.speaker.busy_until_us();
    init.start_epoch_seconds = m.frontend() != nullptr ? m.frontend()->start_epoch_seconds() : 0.0;
    init.calendar_offset_days = m.calendar.offset_days();
    init.next_event_us = frontend_next_event_us(m);
    take_keys(m.keyboard, init);
    return init;
}

// The child's clock reached an event: the parent's frontend is called on the
// child's frame at the child's time, and the keys that came go across. Once
// the parent was told to stop, its frontend is called no more; the stop is
// kept until the child has ended.
bool answer_tick(Machine& m, const LinkedChild& child, const LinkMsg& tick,
                 std::optional<StopRun>& stop) {
    m.jump_to_ns(tick.now_ns);
    std::memcpy(m.screen.data(), child.frame.pixels(), Screen::BYTES);
    if (!stop) {
        try {
            m.tick_now();
        } catch (const StopRun& s) {
            stop = s;
        }
    }
    LinkMsg reply;
    reply.type = MsgType::REPLY;
    reply.stop_requested = stop ? 1 : 0;
    take_keys(m.keyboard, reply);
    reply.next_event_us = frontend_next_event_us(m);
    return send_msg(child.socket.get(), reply);
}

// The child leaves the machine: its clock, its speaker, its calendar and the
// keys it did not read come back.
void take_back(Machine& m, const LinkMsg& end) {
    m.jump_to_ns(end.now_ns);
    if (end.speaker_busy_until_us > m.speaker.busy_until_us()) {
        m.speaker.set_busy_until_us(end.speaker_busy_until_us);
    }
    m.calendar.set_offset_days(end.calendar_offset_days);
    give_keys(m.keyboard, end);
}

// How serving a child went: the stop the parent was told of meanwhile, if
// any; whether the child said its last word; whether it fell silent.
struct Served {
    std::optional<StopRun> stop;
    bool ended = false;
    bool hung = false;
};

// Carries the child's ticks and notes until it ends, the link breaks or the
// child stays silent too long.
Served serve_child(Machine& m, const LinkedChild& child) {
    Served served;
    if (!send_msg(child.socket.get(), init_message(m))) return served;
    LinkMsg msg;
    auto deadline = WallClock::now() + CHILD_SILENCE;
    for (;;) {
        if (!recv_msg(child.socket.get(), msg, deadline)) {
            served.hung = errno == ETIMEDOUT;
            break;
        }
        if (msg.type == MsgType::TICK) {
            if (!answer_tick(m, child, msg, served.stop)) break;
            // The silence counts from our answer: our own frontend's turn
            // (a window being dragged) is not the child's.
            deadline = WallClock::now() + CHILD_SILENCE;
        } else if (msg.type == MsgType::TONE) {
            if (m.frontend() != nullptr) m.frontend()->tone(msg.tone);
        } else if (msg.type == MsgType::END) {
            take_back(m, msg);
            served.ended = true;
            break;
        }
    }
    return served;
}

// The child's exit status as waitpid gives it; a child that will not end
// by the deadline is killed.
int reap(pid_t pid, WallClock::time_point deadline) {
    int status = 0;
    for (;;) {
        pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid) return status;
        if (r < 0 && errno != EINTR) return 0;
        if (WallClock::now() >= deadline) {
            kill(pid, SIGKILL);
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            return status;
        }
        usleep(1000);
    }
}

// Tells the player why the title ended early, if it did.
void report_end(const Served& served, int status) {
    if (served.hung) {
        report_problem("Der Vorspann zeigte " + std::to_string(CHILD_SILENCE.count()) +
                       " s lang nichts Neues und wurde beendet; das Spiel geht weiter");
    } else if (!served.ended) {
        report_problem(
            WIFSIGNALED(status)
                ? "Der Vorspann ist abgestürzt (Signal " + std::to_string(WTERMSIG(status)) +
                      "); das Spiel geht weiter"
                : std::string("Der Vorspann brach die Verbindung ab; das Spiel geht weiter"));
    }
}

// ---------------------------------------------------------------- child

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

bool run_linked_child(const std::string& exe_path, std::string* error) {
    Machine& m = machine();
    std::optional<LinkedChild> child = start_child(m, exe_path, error);
    if (!child) return false;
    Served served = serve_child(m, *child);
    std::memcpy(m.screen.data(), child->frame.pixels(), Screen::BYTES);
    // Closed first, so that a child still running sees the parent gone.
    child->socket.reset();
    if (served.hung) kill(child->pid, SIGKILL);
    report_end(served, reap(child->pid, WallClock::now() + CHILD_SILENCE));
    if (served.stop) throw *served.stop;
    return true;
}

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
