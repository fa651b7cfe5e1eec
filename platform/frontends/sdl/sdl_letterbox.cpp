/*
 * Draws a notice into the black bar beside or above the full-screen picture. show_in_letterbox
 * stores the text and asks for a redraw; letterbox_to_draw then picks the bar and paints its
 * pixels in memory. Both ways of drawing share those pixels: draw_letterbox uploads them as a
 * texture for the renderer, draw_letterbox_into copies them into a pixel buffer. The painted bar
 * is kept until its text or its place changes.
 */
#include "platform/frontends/sdl/sdl_letterbox.h"

#include <algorithm>
#include <string>

#include "platform/devices/cp437.h"
#include "platform/devices/palette.h"
#include "platform/frontends/sdl/sdl_frontend.h"

namespace pc::sdl {

namespace {

constexpr int GLYPH = 8;
constexpr std::uint32_t INK = 0xFFAAAAAAu;  // the game's light grey
constexpr std::uint32_t BLACK = 0xFF000000u;
// Room for a dozen letters at the least, so that a word still reads.
constexpr int MIN_COLUMNS = 12;

// The divisor is 192 pixels: a bar 240 wide gets scale 1, one of 384 gets 2, and from 576 on it
// stays at 3.
int text_scale(int w) {
    // As large as the bar allows while a path of some 30 letters keeps to a
    // few lines.
    return std::clamp(w / (GLYPH * 24), 1, 3);
}

// Counts bytes as columns, so the text must already be in a one-byte character set. columns must
// be above 0, or the loop that breaks long words would never end. With 5 columns, "ab cdefghi"
// becomes "ab", "cdefg", "hi".
std::vector<std::string> wrap(const std::string& text, std::size_t columns) {
    std::vector<std::string> lines;
    std::string line;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t end = text.find(' ', i);
        if (end == std::string::npos) end = text.size();
        std::string word = text.substr(i, end - i);
        i = end + 1;
        if (!line.empty() && line.size() + 1 + word.size() > columns) {
            lines.push_back(line);
            line.clear();
        }
        while (word.size() > columns) {
            if (!line.empty()) {
                lines.push_back(line);
                line.clear();
            }
            lines.push_back(word.substr(0, columns));
            word.erase(0, columns);
        }
        // Runs of spaces give empty words, which would otherwise add blanks to the line.
        if (word.empty()) continue;
        line += (line.empty() ? "" : " ") + word;
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

}  // namespace

Rect letterbox_bar(const FrameLayout& l, int window_w, int window_h) {
    // The two extra columns are the margins: 8 * 14 = 112 pixels hold 12 letters at scale 1. A 4:3
    // picture on 1920x1080 leaves 240.
    if (l.dest.x >= GLYPH * (MIN_COLUMNS + 2)) return {0, 0, l.dest.x, window_h};
    if (l.dest.y >= GLYPH * 3 && window_w >= GLYPH * (MIN_COLUMNS + 2)) {
        return {0, 0, window_w, l.dest.y};
    }
    return {};
}

void draw_bar_text(std::string_view utf8, int w, int h, std::vector<std::uint32_t>& out) {
    // Filled before any early return, so the caller gets w * h pixels in every case.
    out.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), BLACK);
    const int s = text_scale(w);
    const int cell = GLYPH * s, margin = cell;
    const int columns = (w - 2 * margin) / cell;
    if (columns <= 0) return;
    const auto& font = font_8x8();
    int y = margin;
    for (const std::string& line : wrap(to_cp437(utf8), static_cast<std::size_t>(columns))) {
        // Lines that would run into the bottom margin are dropped, which also keeps the writes
        // below inside the buffer.
        if (y + cell > h - margin) break;
        for (std::size_t c = 0; c < line.size(); ++c) {
            const auto code = static_cast<unsigned char>(line[c]);
            const int x0 = margin + static_cast<int>(c) * cell;
            for (int gy = 0; gy < GLYPH; ++gy) {
                const std::uint8_t bits = font[code * GLYPH + gy];
                for (int gx = 0; gx < GLYPH; ++gx) {
                    // The highest bit is the leftmost pixel of a glyph row; each set bit becomes a
                    // block of s by s pixels.
                    if ((bits & (0x80 >> gx)) == 0) continue;
                    for (int dy = 0; dy < s; ++dy) {
                        std::uint32_t* row =
                            out.data() + static_cast<std::size_t>(y + gy * s + dy) * w;
                        std::fill_n(row + x0 + gx * s, s, INK);
                    }
                }
            }
        }
        y += cell + s * 2;
    }
}

void SdlFrontend::show_in_letterbox(const std::string& text) {
    // The same text again costs no redraw. Outside full screen the text is still kept, and it
    // appears once full screen is on.
    if (text == bar_text_) return;
    bar_text_ = text;
    bar_changed_ = true;
    redraw_ = true;
}

std::optional<Rect> SdlFrontend::letterbox_to_draw(const FrameLayout& l, int w, int h) {
    if (!fullscreen() || bar_text_.empty()) return std::nullopt;
    Rect bar = letterbox_bar(l, w, h);
    if (bar.w == 0) return std::nullopt;
    // Painting is skipped while text and bar are unchanged. The texture goes with the old pixels,
    // as its size may no longer fit; draw_letterbox makes a new one when it finds none.
    if (bar_text_ != bar_drawn_text_ || !(bar == bar_rect_)) {
        draw_bar_text(bar_text_, bar.w, bar.h, bar_pixels_);
        bar_rect_ = bar;
        bar_drawn_text_ = bar_text_;
        if (bar_tex_ != nullptr) SDL_DestroyTexture(bar_tex_);
        bar_tex_ = nullptr;
    }
    return bar;
}

void SdlFrontend::draw_letterbox(const FrameLayout& l, int out_w, int out_h) {
    std::optional<Rect> bar = letterbox_to_draw(l, out_w, out_h);
    if (!bar) return;
    if (bar_tex_ == nullptr) {
        bar_tex_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                     bar->w, bar->h);
        if (bar_tex_ == nullptr) return;
        // The pitch here is in bytes, four to an ARGB pixel.
        SDL_UpdateTexture(bar_tex_, nullptr, bar_pixels_.data(), bar->w * 4);
    }
    SDL_Rect to{bar->x, bar->y, bar->w, bar->h};
    SDL_RenderCopy(renderer_, bar_tex_, nullptr, &to);
}

// pitch counts pixels, not bytes, since it is added to a 32-bit pointer. Returns true only when a
// bar was copied.
bool SdlFrontend::draw_letterbox_into(std::uint32_t* px, int pitch, int w, int h,
                                      const FrameLayout& l) {
    std::optional<Rect> bar = letterbox_to_draw(l, w, h);
    if (!bar) return false;
    for (int y = 0; y < bar->h; ++y) {
        std::copy_n(bar_pixels_.data() + static_cast<std::size_t>(y) * bar->w, bar->w,
                    px + static_cast<std::size_t>(bar->y + y) * pitch + bar->x);
    }
    return true;
}

}  // namespace pc::sdl
