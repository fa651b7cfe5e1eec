// The title program that nuppel starts before it greets the player.
#pragma once

// What titel.npl says, read before anything is drawn.
enum class TitleSwitch {
    ON,       // "ja": nuppel has just started us
    OFF,      // anything else: end at once, the screen untouched
    MISSING,  // speed.txt or titel.npl cannot be read (reported on stderr)
};

// Sets speed_count to 1000, then to the number in speed.txt, and reads the
// switch from titel.npl.
TitleSwitch read_title_switch(float& speed_count);

// The whole sequence: credits, "PRESENTS", the name rising into place, the
// chick bouncing until a key, and the wave that wipes it all away.
void run_title(float& speed_count);

// The chick of the title, its centre at (x, y), the beak opened by m pixels.
void draw_title_chick(double x, double y, double m);
// Bounces the chick in the lower screen until a key is pressed.
void chick_loop(float& speed_count);
// The rippled curtain, coloured and then black, and a cleared screen.
void title_wave_wipe(float& speed_count);
