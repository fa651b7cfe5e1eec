// The VGA card in mode 13h: 320x200 bytes of palette indices, and the BIOS
// text layer of 25 rows by 40 columns drawn with the 8x8 font into the same
// pixels.
#pragma once

#include <cstdint>
#include <vector>

namespace pc {

class Screen {
public:
    static constexpr int W = 320;
    static constexpr int H = 200;
    static constexpr int BYTES = W * H;

    Screen();
    std::uint8_t* data() { return px_; }
    const std::uint8_t* data() const { return px_; }
    // Takes the frame another process shares as it stands: the title program
    // draws on the picture the game left.
    void use_storage(std::uint8_t* shared);

    // Text state of the BIOS: colour and cursor (1-based). `wrap_pending`
    // is the cursor waiting past column 40.
    int text_color = 15;
    int cursor_row = 1;
    int cursor_col = 1;
    bool wrap_pending = false;
    // Mode set: colour 15 and the cursor home.
    void reset_text();
    // Cursor to row 1, column 1.
    void home_cursor();

private:
    std::vector<std::uint8_t> own_;
    std::uint8_t* px_;
};

}  // namespace pc
