// The state of the BIOS text layer of mode 13h: the colour the next glyph is
// drawn in and the cursor (1-based) of 25 rows by 40 columns.
#pragma once

namespace pc {

class TextLayer {
  public:
    int color = 15;
    int row = 1;
    int col = 1;
    // The cursor waiting past column 40: the next glyph goes to the next row.
    bool wrap_pending = false;

    // Cursor to row 1, column 1.
    void home() {
        row = 1;
        col = 1;
        wrap_pending = false;
    }
    // As after a mode set: white, the cursor home.
    void reset() {
        color = 15;
        home();
    }
};

}  // namespace pc
