// The three effects of the screen wipe, each on its own. screen_wipe picks
// one at random; the title program ends with the curtain.
#pragma once

// Frames in the colours 0 to 100 close in on the middle, black ones open out.
void wipe_rainbow_frames(float& speed_count);
// Two fans of lines in the colours 0 to 200, then the same in black.
void wipe_fans(float& speed_count);
// A rippled curtain, each screen row in its own colour, runs down the
// screen, a black one with another ripple after it. It has hardly any
// waits: the drawing itself sets its pace.
void wipe_rippled_curtain(float& speed_count);
// The curtain itself, coloured and then black, each row waiting row_wait
// rounds; the title program ends with it too.
void draw_rippled_curtain(double row_wait);
