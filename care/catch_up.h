// The price of staying away, which the catch-up charges at the next start
// and `nuppel --status` shows ahead of time.
#pragma once

// Extra neglect for staying away this long, on top of a point a day.
int absence_penalty(int gap_days);
