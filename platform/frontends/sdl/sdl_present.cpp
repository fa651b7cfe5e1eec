// Showing a frame, in one of two ways: on the graphics card (the frame as a
// texture, blown up by whole factors and smoothed the rest of the way), or
// by processor into the window's surface with our own sharp scaler.
#include <algorithm>
#include <cstring>

#include "platform/frontends/frame_rows.h"
#include "platform/frontends/sdl/sdl_frontend.h"

namespace pc::sdl {

bool SdlFrontend::make_stretch_texture(int w, int h) {
    if (stretch_tex_ != nullptr && stretch_w_ == w && stretch_h_ == h) return true;
    if (stretch_tex_ != nullptr) SDL_DestroyTexture(stretch_tex_);
    stretch_tex_ = nullptr;
    if (SDL_RenderTargetSupported(renderer_) == SDL_FALSE) return false;
    stretch_tex_ =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (stretch_tex_ == nullptr) return false;
    SDL_SetTextureScaleMode(stretch_tex_, SDL_ScaleModeLinear);
    stretch_w_ = w;
    stretch_h_ = h;
    return true;
}

void SdlFrontend::present(const std::uint8_t* frame, std::uint64_t version) {
    // Only the rows that changed since the last picture are converted and
    // sent on: an idle pet changes the clock and now and then its beak.
    int first = 0, last = Screen::H - 1;
    if (!redraw_ && version == shown_version_) return;
    shown_version_ = version;
    if (!redraw_) {
        const RowSpan span = changed_rows(frame, shown_);
        if (span.empty()) return;
        first = span.first;
        last = span.last;
    }
    const bool full = redraw_;
    redraw_ = false;
    const int from = first * Screen::W, to = (last + 1) * Screen::W;
    std::memcpy(shown_ + from, frame + from, static_cast<std::size_t>(to - from));
    for (int i = from; i < to; ++i) pixels_[i] = rgb_[frame[i]];
    if (by_processor_) {
        present_by_processor(full ? 0 : first, full ? Screen::H - 1 : last);
        return;
    }
    SDL_UpdateTexture(frame_tex_, nullptr, pixels_, Screen::W * 4);

    int out_w = 0, out_h = 0;
    SDL_GetRendererOutputSize(renderer_, &out_w, &out_h);
    FrameLayout l = fit_frame(out_w, out_h, settings_.square_pixels);
    SDL_Rect dest{l.dest.x, l.dest.y, l.dest.w, l.dest.h};
    bool exact = l.dest.w == Screen::W * l.scale_x && l.dest.h == Screen::H * l.scale_y;
    bool stretched = !exact && make_stretch_texture(Screen::W * l.scale_x, Screen::H * l.scale_y);
    if (stretched) {
        SDL_SetRenderTarget(renderer_, stretch_tex_);
        SDL_RenderCopy(renderer_, frame_tex_, nullptr, nullptr);
        SDL_SetRenderTarget(renderer_, nullptr);
    }
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, stretched ? stretch_tex_ : frame_tex_, nullptr, &dest);
    draw_letterbox(l, out_w, out_h);
    SDL_RenderPresent(renderer_);
    ++frames_presented_;
}

void SdlFrontend::present_by_processor(int first_row, int last_row) {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface == nullptr || SDL_LockSurface(surface) != 0) return;
    FrameLayout l = fit_frame(surface->w, surface->h, settings_.square_pixels);
    const Uint32 format = surface->format->format;
    const bool direct = format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888;
    // A new notice beside the picture draws the whole window again, so that
    // the old one goes.
    const bool moved = l != surface_layout_ || surface->w != surface_w_ ||
                       surface->h != surface_h_ || bar_changed_;
    SharpScaler::Span span{0, l.dest.h};
    if (direct) {
        auto* px = static_cast<std::uint32_t*>(surface->pixels);
        const int pitch = surface->pitch / 4;
        if (moved) {
            for (int y = 0; y < surface->h; ++y) std::fill_n(px + y * pitch, surface->w, 0u);
            first_row = 0;
            last_row = Screen::H - 1;
        }
        span = scaler_.draw(pixels_, l, px, pitch, first_row, last_row);
        if (moved) draw_letterbox_into(px, pitch, surface->w, surface->h, l);
    } else {
        // An unusual window format: draw in ours, let SDL convert.
        canvas_.assign(static_cast<std::size_t>(surface->w) * surface->h, 0xFF000000u);
        scaler_.draw(pixels_, l, canvas_.data(), surface->w);
        SDL_ConvertPixels(surface->w, surface->h, SDL_PIXELFORMAT_ARGB8888, canvas_.data(),
                          surface->w * 4, format, surface->pixels, surface->pitch);
    }
    SDL_UnlockSurface(surface);
    bar_changed_ = false;
    surface_layout_ = l;
    surface_w_ = surface->w;
    surface_h_ = surface->h;
    ++frames_presented_;
    if (direct && !moved) {
        SDL_Rect changed{l.dest.x, l.dest.y + span.first, l.dest.w, span.last - span.first};
        if (changed.h > 0) SDL_UpdateWindowSurfaceRects(window_, &changed, 1);
    } else {
        SDL_UpdateWindowSurface(window_);
    }
}

}  // namespace pc::sdl
