// Notices in the title bar, where they do not cover the game's picture: a
// report the player must know stays there; a word on what the player just
// did ("Bild gespeichert: ...") goes again after a while.
#include "platform/frontends/sdl/sdl_frontend.h"
#include "platform/frontends/sdl/sdl_window_manager.h"

namespace pc::sdl {

namespace {

constexpr auto TITLE_NOTICE = std::chrono::milliseconds(4000);

}  // namespace

bool SdlFrontend::notice(const std::string& text) {
    standing_report_ = text;
    if (window_ != nullptr && !title_reset_at_) {
        set_window_title(window_, plain_title().c_str());
        show_in_letterbox(text);
    }
    return false;
}

std::string SdlFrontend::plain_title() const {
    std::string title = TITLE;
    if (audio_.muted()) title += std::string(" – ") + MUTED_TITLE;
    if (!standing_report_.empty()) title += " – " + standing_report_;
    return title;
}

void SdlFrontend::flash(const std::string& text) {
    std::string title = TITLE;
    if (audio_.muted()) title += std::string(" – ") + MUTED_TITLE;
    set_window_title(window_, (title + " – " + text).c_str());
    title_reset_at_ = Clock::now() + TITLE_NOTICE;
    show_in_letterbox(text);
}

void SdlFrontend::end_notice_when_due() {
    if (title_reset_at_ && Clock::now() >= *title_reset_at_) {
        set_window_title(window_, plain_title().c_str());
        title_reset_at_.reset();
        show_in_letterbox(standing_report_);
    }
}

}  // namespace pc::sdl
