// The parent's side of a link: nuppel starts the title program on its own
// machine and serves it until it ends.
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/devices/error_text.h"
#include "platform/link.h"
#include "platform/link_wire.h"
#include "platform/machine.h"
#include "platform/report.h"
#include "platform/stop.h"

extern char** environ;

namespace pc {

using namespace link;

namespace {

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
        if (error) *error = what + ": " + error_text(errno);
        return std::nullopt;
    };
    // Without close-on-exec, so that the child inherits the frame.
    Descriptor frame_fd(memfd_create("nuppel-frame", 0));
    if (!frame_fd.valid()) return fail("memfd_create");
    if (ftruncate(frame_fd.get(), Screen::BYTES) != 0) return fail("ftruncate");
    SharedFrame frame(frame_fd.get());
    if (!frame.mapped()) return fail("mmap");
    std::memcpy(frame.pixels(), m.screen.pixels(), Screen::BYTES);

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

int end_of_program(int status) {
    return status;
}

}  // namespace pc
