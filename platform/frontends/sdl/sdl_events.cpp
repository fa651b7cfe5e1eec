// What the window hears: the player's keys, the keys that belong to the
// window itself (full screen, screenshot, pixel shape, sound), and the events that
// ask for the frame again or for the end of the run.
#include "platform/frontends/sdl/sdl_frontend.h"

namespace pc::sdl {

void SdlFrontend::handle(const SDL_Event& e, Machine& m) {
    switch (e.type) {
        case SDL_QUIT:
            m.request_stop(0);
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    m.request_stop(0);
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    if (!fullscreen()) {
                        settings_.width = e.window.data1;
                        settings_.height = e.window.data2;
                    }
                    redraw_ = true;
                    break;
                case SDL_WINDOWEVENT_MOVED:
                    if (!fullscreen()) remember_place();
                    break;
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                    redraw_ = true;
                    break;
                default:
                    break;
            }
            break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            redraw_ = true;
            break;
        case SDL_KEYDOWN: {
            KeyDown k = translate_key_down(e.key.keysym.sym, e.key.keysym.mod);
            if (k.action != WindowAction::none) {
                if (e.key.repeat == 0) act(k.action, m);
            } else if (k.key) {
                type(*k.key);
            }
            break;
        }
        case SDL_TEXTINPUT:
            for (const KeyPress& k : translate_text(e.text.text)) type(k);
            break;
        default:
            break;
    }
}

void SdlFrontend::act(WindowAction a, Machine& m) {
    switch (a) {
        case WindowAction::toggle_fullscreen:
            set_fullscreen(!fullscreen());
            break;
        case WindowAction::screenshot:
            save_screenshot(m.screen.pixels());
            break;
        case WindowAction::toggle_square_pixels:
            settings_.square_pixels = !settings_.square_pixels;
            flash(settings_.square_pixels ? "quadratische Pixel" : "Bild 4:3");
            redraw_ = true;
            break;
        case WindowAction::toggle_mute:
            // F10 undoes --mute as well; only the player's own choice is kept.
            set_muted(!audio_.muted());
            break;
        case WindowAction::none:
            break;
    }
}

}  // namespace pc::sdl
