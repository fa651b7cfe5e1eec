// The BIOS keyboard buffer: 15 keys, each a character and a scan code;
// further keys are dropped, as the real buffer beeped and dropped them.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace pc {

struct KeyPress {
    char ch = 0;            // 0 for an extended key
    std::uint8_t scan = 0;  // scan code; for extended keys read_key gives it as a letter
};

// Scan codes of the extended keys the game reads.
inline constexpr std::uint8_t SCAN_UP = 0x48;     // 'H'
inline constexpr std::uint8_t SCAN_DOWN = 0x50;   // 'P'
inline constexpr std::uint8_t SCAN_LEFT = 0x4B;   // 'K'
inline constexpr std::uint8_t SCAN_RIGHT = 0x4D;  // 'M'

class Keyboard {
  public:
    static constexpr int CAPACITY = 15;
    // false when the buffer was full and the key was dropped.
    bool push(KeyPress k);
    bool push_char(char c) { return push(KeyPress{c, 0}); }
    bool push_extended(std::uint8_t scan) { return push(KeyPress{0, scan}); }
    bool empty() const { return count_ == 0; }
    int size() const { return count_; }
    bool pop(KeyPress& out);
    void clear() { head_ = count_ = 0; }

  private:
    std::array<KeyPress, CAPACITY> ring_{};
    int head_ = 0;
    int count_ = 0;
};

// What read_key returns for a key: one character, or NUL and the scan code.
std::string key_text(const KeyPress& k);

}  // namespace pc
