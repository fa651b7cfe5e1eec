#include "scene/scene.h"

// The transition effects are still to come; the screen they leave behind,
// cleared with the cursor at the top left, is what the callers rely on.
void screen_wipe(float&) {
    clear_screen();
}
