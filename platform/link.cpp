#include "platform/link.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/machine.h"

extern char** environ;

namespace pc {
namespace {

constexpr const char* LINK_ENV = "NUPPEL_LINK";

enum MsgType : std::uint32_t { INIT = 1, TICK, REPLY, TONE, END };

// Both ends are the same build on the same machine, so the struct goes
// across as it is.
struct LinkMsg {
    std::uint32_t type = 0;
    std::uint32_t key_count = 0;
    std::int64_t time_us = 0;
    std::int64_t time2_us = 0;
    std::int64_t next_event_us = INT64_MAX;
    double value = 0;
    std::int32_t offset_days = 0;
    std::uint32_t stop = 0;
    KeyPress keys[Keyboard::CAPACITY]{};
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

bool recv_msg(int fd, LinkMsg& msg) {
    char* p = reinterpret_cast<char*>(&msg);
    std::size_t done = 0;
    while (done < sizeof msg) {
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
    for (std::uint32_t i = 0; i < msg.key_count && i < Keyboard::CAPACITY; ++i)
        kb.push(msg.keys[i]);
}

// The child's view of the parent's frontend.
class LinkFrontend : public Frontend {
  public:
    LinkFrontend(int fd, double epoch, std::int64_t next_event_us)
        : fd_(fd), epoch_(epoch), next_event_us_(next_event_us) {}
    void tick(Machine& m) override {
        LinkMsg msg;
        msg.type = TICK;
        msg.time_us = m.now_us();
        LinkMsg reply;
        if (!send_msg(fd_, msg) || !recv_msg(fd_, reply) || reply.type != REPLY) {
            // The parent is gone; nobody watches any more.
            m.request_stop(1);
            return;
        }
        give_keys(m.keyboard, reply);
        next_event_us_ = reply.next_event_us;
        if (reply.stop != 0) m.request_stop(0);
    }
    std::int64_t next_event_us() const override { return next_event_us_; }
    void tone(const Tone& t) override {
        LinkMsg msg;
        msg.type = TONE;
        msg.time_us = t.start_us;
        msg.time2_us = t.duration_us;
        msg.value = t.freq_hz;
        send_msg(fd_, msg);
    }
    double start_epoch_seconds() const override { return epoch_; }
    int fd() const { return fd_; }

  private:
    int fd_;
    double epoch_;
    std::int64_t next_event_us_;
};

LinkFrontend* g_child_link = nullptr;

}  // namespace

bool run_linked_child(const std::string& exe_path, std::string* error) {
    Machine& m = machine();
    auto fail = [&](const std::string& what) {
        if (error) *error = what + ": " + std::strerror(errno);
        return false;
    };
    int frame_fd = memfd_create("nuppel-frame", 0);
    if (frame_fd < 0) return fail("memfd_create");
    if (ftruncate(frame_fd, Screen::BYTES) != 0) {
        close(frame_fd);
        return fail("ftruncate");
    }
    void* map = mmap(nullptr, Screen::BYTES, PROT_READ | PROT_WRITE, MAP_SHARED, frame_fd, 0);
    if (map == MAP_FAILED) {
        close(frame_fd);
        return fail("mmap");
    }
    auto* shared = static_cast<std::uint8_t*>(map);
    std::memcpy(shared, m.screen.data(), Screen::BYTES);

    int sv[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv) != 0) {
        munmap(map, Screen::BYTES);
        close(frame_fd);
        return fail("socketpair");
    }
    // The child's end and the frame must survive the exec.
    int child_sock = dup(sv[1]);
    close(sv[1]);
    std::string env_value =
        std::string(LINK_ENV) + "=" + std::to_string(child_sock) + "," + std::to_string(frame_fd);
    std::vector<std::string> env_strings;
    for (char** e = environ; *e != nullptr; ++e) {
        if (std::strncmp(*e, LINK_ENV, std::strlen(LINK_ENV)) != 0) env_strings.emplace_back(*e);
    }
    env_strings.push_back(env_value);
    std::vector<char*> envp;
    for (auto& s : env_strings) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::string arg0 = exe_path;
    char* argv[] = {arg0.data(), nullptr};
    pid_t pid = 0;
    int rc = posix_spawn(&pid, exe_path.c_str(), nullptr, nullptr, argv, envp.data());
    close(child_sock);
    close(frame_fd);
    if (rc != 0) {
        errno = rc;
        close(sv[0]);
        munmap(map, Screen::BYTES);
        return fail(exe_path);
    }
    int fd = sv[0];

    LinkMsg init;
    init.type = INIT;
    init.time_us = m.now_us();
    init.time2_us = m.speaker.busy_until_us();
    init.value = m.frontend() != nullptr ? m.frontend()->start_epoch_seconds() : 0.0;
    init.offset_days = m.calendar.offset_days();
    init.next_event_us = m.frontend() != nullptr ? m.frontend()->next_event_us() : INT64_MAX;
    take_keys(m.keyboard, init);
    bool linked = send_msg(fd, init);

    auto finish = [&]() {
        std::memcpy(m.screen.data(), shared, Screen::BYTES);
        close(fd);
        munmap(map, Screen::BYTES);
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    };
    bool stopping = false;
    StopRun stop{0};
    LinkMsg msg;
    while (linked && recv_msg(fd, msg)) {
        if (msg.type == TICK) {
            m.jump_to_us(msg.time_us);
            std::memcpy(m.screen.data(), shared, Screen::BYTES);
            LinkMsg reply;
            reply.type = REPLY;
            if (!stopping) {
                try {
                    m.tick_now();
                } catch (const StopRun& s) {
                    stopping = true;
                    stop = s;
                }
            }
            reply.stop = stopping ? 1 : 0;
            take_keys(m.keyboard, reply);
            reply.next_event_us =
                m.frontend() != nullptr ? m.frontend()->next_event_us() : INT64_MAX;
            if (!send_msg(fd, reply)) break;
        } else if (msg.type == TONE) {
            Tone t{msg.time_us, msg.value, msg.time2_us};
            if (m.frontend() != nullptr) m.frontend()->tone(t);
        } else if (msg.type == END) {
            m.jump_to_us(msg.time_us);
            if (msg.time2_us > m.speaker.busy_until_us()) m.speaker.set_busy_until_us(msg.time2_us);
            m.calendar.set_offset_days(msg.offset_days);
            give_keys(m.keyboard, msg);
            break;
        }
    }
    finish();
    if (stopping) throw stop;
    return true;
}

bool attach_to_parent() {
    const char* link = std::getenv(LINK_ENV);
    if (link == nullptr) return false;
    int fd = -1, frame_fd = -1;
    if (std::sscanf(link, "%d,%d", &fd, &frame_fd) != 2 || fd < 0 || frame_fd < 0) return false;
    unsetenv(LINK_ENV);
    fcntl(fd, F_SETFD, FD_CLOEXEC);
    void* map = mmap(nullptr, Screen::BYTES, PROT_READ | PROT_WRITE, MAP_SHARED, frame_fd, 0);
    close(frame_fd);
    if (map == MAP_FAILED) return false;
    LinkMsg init;
    if (!recv_msg(fd, init) || init.type != INIT) return false;
    Machine& m = machine();
    m.screen.use_storage(static_cast<std::uint8_t*>(map));
    m.jump_to_us(init.time_us);
    m.speaker.set_busy_until_us(init.time2_us);
    m.calendar.set_offset_days(init.offset_days);
    give_keys(m.keyboard, init);
    g_child_link = new LinkFrontend(fd, init.value, init.next_event_us);
    m.set_frontend(g_child_link);
    return true;
}

void detach_from_parent() {
    if (g_child_link == nullptr) return;
    Machine& m = machine();
    LinkMsg end;
    end.type = END;
    end.time_us = m.now_us();
    end.time2_us = m.speaker.busy_until_us();
    end.offset_days = m.calendar.offset_days();
    take_keys(m.keyboard, end);
    send_msg(g_child_link->fd(), end);
    m.set_frontend(nullptr);
    close(g_child_link->fd());
    delete g_child_link;
    g_child_link = nullptr;
}

}  // namespace pc
