// Notices in the title bar ("Bild gespeichert: ..."), where they do not
// cover the game's picture; the plain title comes back after a while.
#include "platform/frontends/sdl/sdl_frontend.h"
#include "platform/frontends/sdl/sdl_window_manager.h"

namespace pc::sdl {

namespace {

constexpr auto TITLE_NOTICE = std::chrono::milliseconds(4000);

}  // namespace

// The title without a notice: the game's name, and that it is silent.
std::string SdlFrontend::plain_title() const {
    return audio_.muted() ? std::string(TITLE) + " – " + MUTED_TITLE : std::string(TITLE);
}

void SdlFrontend::notice(const std::string& text) {
    set_window_title(window_, (plain_title() + " – " + text).c_str());
    title_reset_at_ = Clock::now() + TITLE_NOTICE;
}

void SdlFrontend::end_notice_when_due() {
    if (title_reset_at_ && Clock::now() >= *title_reset_at_) {
        set_window_title(window_, plain_title().c_str());
        title_reset_at_.reset();
    }
}

}  // namespace pc::sdl
