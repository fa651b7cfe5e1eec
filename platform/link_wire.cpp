/*
 * Carries LinkMsg structs whole over a stream socket and moves keys between a Keyboard and a
 * message. The stream may split a message anywhere, so send_msg and recv_msg loop until every byte
 * has passed. take_keys empties the buffer in order, and give_keys pushes the keys in that same
 * order at the other end.
 */
#include "platform/link_wire.h"

#include <poll.h>
#include <sys/socket.h>

#include <cerrno>

namespace pc::link {

namespace {

// Waits until fd can be read or the deadline has passed.
bool readable_by(int fd, WallClock::time_point deadline) {
    for (;;) {
        // Rounded up, so 0.4 ms left polls for 1 ms instead of counting as already passed.
        auto left =
            std::chrono::ceil<std::chrono::milliseconds>(deadline - WallClock::now()).count();
        if (left <= 0) return false;
        pollfd p{fd, POLLIN, 0};
        int n = poll(&p, 1, static_cast<int>(left));
        if (n > 0) return true;
        if (n < 0 && errno != EINTR) return false;
    }
}

}  // namespace

bool send_msg(int fd, const LinkMsg& msg) {
    const char* p = reinterpret_cast<const char*>(&msg);
    std::size_t done = 0;
    while (done < sizeof msg) {
        // With MSG_NOSIGNAL a closed peer makes send fail instead of raising SIGPIPE, which would
        // end the process by default.
        ssize_t n = send(fd, p + done, sizeof msg - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool recv_msg(int fd, LinkMsg& msg, std::optional<WallClock::time_point> deadline) {
    char* p = reinterpret_cast<char*>(&msg);
    std::size_t done = 0;
    while (done < sizeof msg) {
        // One deadline covers the whole message, not each piece of it.
        if (deadline && !readable_by(fd, *deadline)) {
            errno = ETIMEDOUT;
            return false;
        }
        ssize_t n = recv(fd, p + done, sizeof msg - done, 0);
        if (n < 0 && errno == EINTR) continue;
        // Zero means the other end has closed; msg may then be partly overwritten.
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

}  // namespace pc::link
