// The readme written at the end of every run and the gravestone page.
#pragma once

void write_readme();
// The notice, the printed page and its keepsake, on the cleared screen that
// the screen wipe before it leaves.
void print_gravestone();
