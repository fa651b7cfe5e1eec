// The gravestone page.
#pragma once

// The notice, the printed page and its keepsake, on the cleared screen that
// the screen wipe before it leaves.
void print_gravestone();
