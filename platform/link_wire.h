// What goes across between the two programs of a link (see link.h): the
// messages, the descriptors and the shared frame, for the parent's side in
// link_parent.cpp and the child's in link_child.cpp.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <utility>

#include "platform/machine.h"

namespace pc::link {

// NUPPEL_LINK=SOCKET,FRAME,PARENT: the child's end of the socket and the frame's
// memory, both as descriptors the child inherited.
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

bool send_msg(int fd, const LinkMsg& msg);
// Without a deadline (the child waiting for its parent's reply) it waits
// for as long as the parent lives.
bool recv_msg(int fd, LinkMsg& msg, std::optional<WallClock::time_point> deadline = std::nullopt);
// The keys in the buffer into the message, and back out of it.
void take_keys(Keyboard& kb, LinkMsg& msg);
void give_keys(Keyboard& kb, const LinkMsg& msg);
std::int64_t frontend_next_event_us(const Machine& m);

}  // namespace pc::link
