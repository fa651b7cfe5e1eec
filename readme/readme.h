// The readme written at the end of every run: readnupp.txt, a hundred lines.
#pragma once

void write_readme();
