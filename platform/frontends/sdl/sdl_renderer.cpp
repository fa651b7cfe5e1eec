// Opening the window and choosing how frames reach it: through a renderer
// on the graphics card, or by our own scaler into the window's surface where
// there is no card to draw with.
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/frontends/sdl/sdl_frontend.h"
#include "platform/frontends/sdl/sdl_window_manager.h"
#include "platform/frontends/window_icon.h"

namespace pc::sdl {

namespace {

// A render node is how a graphics card offers itself to programs
// (/dev/dri/renderD128 and on); without one, OpenGL is drawn by processor.
bool has_render_node() {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec)) {
        if (entry.path().filename().string().rfind("renderD", 0) == 0) return true;
    }
    return false;
}

// A renderer that draws with the processor anyway (no graphics card, a
// virtual display) spends far more on its general-purpose stretching than
// our own scaler needs, which matters for a pet idling all day.
bool renders_in_software(SDL_Renderer* r) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(r, &info) != 0) return false;
    if ((info.flags & SDL_RENDERER_SOFTWARE) != 0) return true;
    if (info.name == nullptr || std::strncmp(info.name, "opengl", 6) != 0) return false;
    using GetString = const unsigned char* (*)(unsigned);
    auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (get == nullptr) return false;
    const auto* name = reinterpret_cast<const char*>(get(0x1F01));  // GL_RENDERER
    if (name == nullptr) return false;
    for (const char* soft : {"llvmpipe", "softpipe", "Software", "swrast"}) {
        if (std::strstr(name, soft) != nullptr) return true;
    }
    return false;
}

void set_icon(SDL_Window* window) {
    const WindowIcon* icon = window_icon;
    if (icon == nullptr || icon->rgba == nullptr) return;
    // SDL copies the pixels; the surface only lends them for the call.
    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint8_t*>(icon->rgba), icon->width, icon->height, 32, icon->width * 4,
        SDL_PIXELFORMAT_RGBA32);
    if (picture != nullptr) {
        SDL_SetWindowIcon(window, picture);
        SDL_FreeSurface(picture);
    }
}

}  // namespace

bool SdlFrontend::open_window(std::string* error) {
    SDL_Rect usable{0, 0, 1024, 768};
    SDL_GetDisplayUsableBounds(0, &usable);
    Size size = first_window_size(usable.w, usable.h);
    if (settings_.width > 0) {
        size = {std::min(settings_.width, std::max(usable.w, 320)),
                std::min(settings_.height, std::max(usable.h, 200))};
    }
    Rect place{SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.w, size.h};
    if (settings_.has_position && settings_.width > 0) {
        std::vector<Rect> screens;
        for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
            SDL_Rect b{};
            if (SDL_GetDisplayUsableBounds(i, &b) != 0) break;
            screens.push_back({b.x, b.y, b.w, b.h});
        }
        place = place_window({settings_.x, settings_.y, settings_.width, settings_.height},
                             settings_.display, screens, {320, 200});
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    window_ = SDL_CreateWindow(TITLE, place.x, place.y, place.w, place.h, flags);
    if (window_ == nullptr) {
        *error = "sdl: kein Fenster " + sdl_says(SDL_GetError());
        return false;
    }
    SDL_SetWindowMinimumSize(window_, 320, 200);
    set_icon(window_);
    // No graphics card to render with: OpenGL could only draw by processor
    // too, and merely trying it loads a software rasteriser that costs a
    // tenth of a second and some 70 MB that stay.
    by_processor_ = !has_render_node();
    if (!by_processor_) {
        // No vsync: presenting must never hold the machine back; frames are
        // only sent when they changed anyway.
        renderer_ =
            SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
        if (renderer_ == nullptr)
            renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (renderer_ == nullptr) {
            *error = "sdl: kein Zeichner für das Fenster " + sdl_says(SDL_GetError());
            return false;
        }
        frame_tex_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                       SDL_TEXTUREACCESS_STREAMING, Screen::W, Screen::H);
        if (frame_tex_ == nullptr) {
            *error = "sdl: keine Textur " + sdl_says(SDL_GetError());
            return false;
        }
        SDL_SetTextureScaleMode(frame_tex_, SDL_ScaleModeNearest);
        if (renders_in_software(renderer_)) {
            SDL_DestroyTexture(frame_tex_);
            SDL_DestroyRenderer(renderer_);
            frame_tex_ = nullptr;
            renderer_ = nullptr;
            by_processor_ = true;
        }
    }
    if (by_processor_) {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        if (SDL_GetWindowSurface(window_) == nullptr) {
            *error = "sdl: keine Fensterfläche " + sdl_says(SDL_GetError());
            return false;
        }
    }
    if (settings_.fullscreen) set_fullscreen(true);
    return true;
}

}  // namespace pc::sdl
