// How a run ends early, known to the machine that raises it and to the
// programs that catch it.
#pragma once

namespace pc {

// Thrown out of any call that lets machine time pass when the run must stop
// now: the window was closed, a signal came, the headless script timed out.
// The program's main routine catches it, saves what must be saved and exits.
struct StopRun {
    int exit_status;
};

}  // namespace pc
