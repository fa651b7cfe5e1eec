// The game in a window: the frame at 4:3 with sharp pixels, keys from the
// window, square-wave sound, and machine time paced by the wall clock so the
// game runs at the speed of the PC it was written for.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/devices/files.h"
#include "platform/devices/palette.h"
#include "platform/frontends/options.h"
#include "platform/frontends/png.h"
#include "platform/frontends/sdl/sdl_audio.h"
#include "platform/frontends/sdl/sdl_keys.h"
#include "platform/frontends/sdl/sdl_layout.h"
#include "platform/frontends/sdl/sdl_scale.h"
#include "platform/frontends/sdl/sdl_settings.h"
#include "platform/frontends/sdl/sdl_window_manager.h"
#include "platform/frontends/sdl_module.h"
#include "platform/frontends/window_icon.h"
#include "platform/pc.h"
#include "platform/pc/system.h"

namespace pc {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::microseconds;
using std::chrono::milliseconds;

constexpr const char* TITLE = "Nuppelchen";
// Further behind than this and the machine gives up catching up (the
// computer was suspended, a window drag stalled us) rather than racing.
constexpr auto MAX_LAG = milliseconds(250);
// Ahead by more than this only happens when the clock was moved from
// outside; waiting it out would freeze the window.
constexpr auto MAX_LEAD = milliseconds(500);
constexpr auto TITLE_NOTICE = milliseconds(4000);
// The screenshot as the monitor showed it: each pixel 5 wide and 6 tall
// gives 1600x1200, exactly 4:3 with every pixel the same size.
constexpr int SHOT_SCALE_X = 5;
constexpr int SHOT_SCALE_Y = 6;
// The last notes of a run may still be sounding when the program ends.
constexpr int DRAIN_MS = 1500;

std::string settings_path() {
    const std::string& dir = game_directory();
    return dir.empty() ? std::string() : dir + "/" + sdl::SETTINGS_FILE;
}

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

double epoch_seconds_now() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

class SdlFrontend : public Frontend {
  public:
    ~SdlFrontend() override { close(); }

    bool open(const Options& o, std::string* error);
    void tick(Machine& m) override;
    void tone(const Tone& t) override { audio_.play(t, machine().now_us()); }
    double start_epoch_seconds() const override { return start_epoch_; }
    // The title bar holds the report for the rest of the run; stderr, beside
    // the window, has it at once.
    bool notice(const std::string& text) override {
        standing_title_ = std::string(TITLE) + " – " + text;
        if (window_ != nullptr && !title_reset_at_)
            sdl::set_window_title(window_, standing_title_.c_str());
        return false;
    }
    void close() override;

  private:
    bool open_window(std::string* error);
    void handle(const SDL_Event& e, Machine& m);
    void act(sdl::WindowAction a, Machine& m);
    void keep_pace(Machine& m);
    void present(const std::uint8_t* frame);
    void present_by_processor(int first_row, int last_row);
    bool make_stretch_texture(int w, int h);
    void flash(const std::string& text);
    void save_screenshot(const std::uint8_t* frame);
    bool fullscreen() const;
    void set_fullscreen(bool on);

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* frame_tex_ = nullptr;    // 320x200, one texel a pixel
    SDL_Texture* stretch_tex_ = nullptr;  // the frame blown up by whole factors
    int stretch_w_ = 0, stretch_h_ = 0;
    // Without a graphics card: our own scaler into the window's surface.
    bool by_processor_ = false;
    sdl::SharpScaler scaler_;
    std::vector<std::uint32_t> canvas_;
    sdl::FrameLayout surface_layout_{};
    int surface_w_ = 0, surface_h_ = 0;
    sdl::AudioOut audio_;
    sdl::WindowSettings settings_;
    bool option_mute_ = false;

    bool redraw_ = true;
    bool closing_ = false;
    // Full screen by covering the screen with the window, where no window
    // manager would carry out SDL's request; the window's place to go back to.
    bool covering_ = false;
    SDL_Rect windowed_{};
    std::uint8_t shown_[Screen::BYTES] = {};
    std::uint32_t rgb_[256] = {};
    std::uint32_t pixels_[Screen::BYTES] = {};
    std::int64_t last_frame_index_ = -1;
    std::optional<Clock::time_point> title_reset_at_;
    std::string standing_title_ = TITLE;  // what the title returns to after a notice

    Clock::time_point wall_base_{};
    std::int64_t machine_base_us_ = 0;
    double start_epoch_ = 0;
};

bool SdlFrontend::open(const Options& o, std::string* error) {
    // The program handles its own stop signals (the pet must be saved).
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    auto set = [](const char* name) {
        const char* v = SDL_getenv(name);
        return v != nullptr && *v != '\0';
    };
    if (asked == nullptr && !set("DISPLAY") && !set("WAYLAND_DISPLAY")) {
        *error = "sdl: no display";
        return false;
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        *error = std::string("sdl: no display (") + SDL_GetError() + ")";
        return false;
    }
    // SDL falls back to an invisible window when there is no display; that
    // is only wanted when asked for by name (tests).
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver != nullptr &&
        (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) &&
        (asked == nullptr || std::strcmp(asked, driver) != 0)) {
        *error = "sdl: no display";
        SDL_Quit();
        return false;
    }
    if (std::string path = settings_path(); !path.empty()) {
        if (auto text = read_host_file(path, 4096)) settings_ = sdl::parse_window_settings(*text);
    }
    option_mute_ = o.mute;
    if (!open_window(error)) {
        close();
        return false;
    }
    const auto& pal = palette_rgb();
    for (int i = 0; i < 256; ++i) {
        rgb_[i] = 0xFF000000u | (std::uint32_t{pal[i].r} << 16) | (std::uint32_t{pal[i].g} << 8) |
                  pal[i].b;
    }
    SDL_StartTextInput();

    std::string why;
    if (!audio_.open(&why)) {
        report_problem("ohne Ton: kein Audiogerät (" + why + ")");
    }
    audio_.set_muted(option_mute_ || settings_.mute);

    wall_base_ = Clock::now();
    machine_base_us_ = machine().now_us();
    start_epoch_ = epoch_seconds_now() - static_cast<double>(machine_base_us_) / 1e6;
    return true;
}

bool SdlFrontend::open_window(std::string* error) {
    SDL_Rect usable{0, 0, 1024, 768};
    SDL_GetDisplayUsableBounds(0, &usable);
    sdl::Size size = sdl::first_window_size(usable.w, usable.h);
    if (settings_.width > 0) {
        size = {std::min(settings_.width, std::max(usable.w, 320)),
                std::min(settings_.height, std::max(usable.h, 200))};
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    window_ = SDL_CreateWindow(TITLE, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.w,
                               size.h, flags);
    if (window_ == nullptr) {
        *error = std::string("sdl: no window (") + SDL_GetError() + ")";
        return false;
    }
    SDL_SetWindowMinimumSize(window_, 320, 200);
    if (const WindowIcon* icon = window_icon; icon != nullptr && icon->rgba != nullptr) {
        // SDL copies the pixels; the surface only lends them for the call.
        SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormatFrom(
            const_cast<std::uint8_t*>(icon->rgba), icon->width, icon->height, 32, icon->width * 4,
            SDL_PIXELFORMAT_RGBA32);
        if (picture != nullptr) {
            SDL_SetWindowIcon(window_, picture);
            SDL_FreeSurface(picture);
        }
    }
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
            *error = std::string("sdl: no renderer (") + SDL_GetError() + ")";
            return false;
        }
        frame_tex_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                       SDL_TEXTUREACCESS_STREAMING, Screen::W, Screen::H);
        if (frame_tex_ == nullptr) {
            *error = std::string("sdl: no texture (") + SDL_GetError() + ")";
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
            *error = std::string("sdl: no window surface (") + SDL_GetError() + ")";
            return false;
        }
    }
    if (settings_.fullscreen) set_fullscreen(true);
    return true;
}

void SdlFrontend::close() {
    if (closing_) return;
    closing_ = true;
    if (window_ != nullptr) {
        settings_.fullscreen = fullscreen();
        if (std::string path = settings_path(); !path.empty()) {
            write_host_file_atomic(path, sdl::format_window_settings(settings_));
        }
        // The player sees the window go at once; the last notes sound on.
        SDL_HideWindow(window_);
    }
    audio_.drain(DRAIN_MS);
    audio_.close();
    if (stretch_tex_ != nullptr) SDL_DestroyTexture(stretch_tex_);
    if (frame_tex_ != nullptr) SDL_DestroyTexture(frame_tex_);
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    stretch_tex_ = frame_tex_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
    SDL_Quit();
}

void SdlFrontend::tick(Machine& m) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e, m);
    keep_pace(m);
    if (title_reset_at_ && Clock::now() >= *title_reset_at_) {
        sdl::set_window_title(window_, standing_title_.c_str());
        title_reset_at_.reset();
    }
    // Ticks come at frame boundaries; a frame is shown once, and only when
    // something on it changed.
    std::int64_t frame_index = m.frame_index_at(m.now_ns());
    if (frame_index == last_frame_index_ && !redraw_) return;
    last_frame_index_ = frame_index;
    present(m.screen.data());
}

void SdlFrontend::keep_pace(Machine& m) {
    auto target = wall_base_ + microseconds(m.now_us() - machine_base_us_);
    auto now = Clock::now();
    if (now - target > MAX_LAG || target - now > MAX_LEAD) {
        // Fallen behind, the machine's calendar steps forward to the wall
        // clock again; it never steps back, which the pet's timers would
        // not expect.
        if (now > target)
            start_epoch_ = epoch_seconds_now() - static_cast<double>(m.now_us()) / 1e6;
        wall_base_ = now;
        machine_base_us_ = m.now_us();
        return;
    }
    // Sleep in the event queue so the window stays alive while we wait.
    while (now < target) {
        auto ms = std::chrono::ceil<milliseconds>(target - now).count();
        SDL_Event e;
        if (SDL_WaitEventTimeout(&e, static_cast<int>(ms))) {
            handle(e, m);
            while (SDL_PollEvent(&e)) handle(e, m);
            if (redraw_) present(m.screen.data());
        }
        now = Clock::now();
    }
}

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
            sdl::KeyDown k = sdl::translate_key_down(e.key.keysym.sym, e.key.keysym.mod);
            if (k.action != sdl::WindowAction::none) {
                if (e.key.repeat == 0) act(k.action, m);
            } else if (k.key) {
                m.keyboard.push(*k.key);
            }
            break;
        }
        case SDL_TEXTINPUT:
            for (const KeyPress& k : sdl::translate_text(e.text.text)) m.keyboard.push(k);
            break;
        default:
            break;
    }
}

void SdlFrontend::act(sdl::WindowAction a, Machine& m) {
    switch (a) {
        case sdl::WindowAction::toggle_fullscreen:
            set_fullscreen(!fullscreen());
            break;
        case sdl::WindowAction::screenshot:
            save_screenshot(m.screen.data());
            break;
        case sdl::WindowAction::toggle_square_pixels:
            settings_.square_pixels = !settings_.square_pixels;
            flash(settings_.square_pixels ? "quadratische Pixel" : "Bild 4:3");
            redraw_ = true;
            break;
        case sdl::WindowAction::none:
            break;
    }
}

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

void SdlFrontend::present(const std::uint8_t* frame) {
    // Only the rows that changed since the last picture are converted and
    // sent on: an idle pet changes the clock and now and then its beak.
    int first = 0, last = Screen::H - 1;
    if (!redraw_) {
        while (first < Screen::H &&
               std::memcmp(frame + first * Screen::W, shown_ + first * Screen::W, Screen::W) == 0) {
            ++first;
        }
        if (first == Screen::H) return;
        while (last > first &&
               std::memcmp(frame + last * Screen::W, shown_ + last * Screen::W, Screen::W) == 0) {
            --last;
        }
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
    sdl::FrameLayout l = sdl::fit_frame(out_w, out_h, settings_.square_pixels);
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
    SDL_RenderPresent(renderer_);
}

void SdlFrontend::present_by_processor(int first_row, int last_row) {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface == nullptr || SDL_LockSurface(surface) != 0) return;
    sdl::FrameLayout l = sdl::fit_frame(surface->w, surface->h, settings_.square_pixels);
    const Uint32 format = surface->format->format;
    const bool direct = format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888;
    const bool moved = l != surface_layout_ || surface->w != surface_w_ || surface->h != surface_h_;
    sdl::SharpScaler::Span span{0, l.dest.h};
    if (direct) {
        auto* px = static_cast<std::uint32_t*>(surface->pixels);
        const int pitch = surface->pitch / 4;
        if (moved) {
            for (int y = 0; y < surface->h; ++y) std::fill_n(px + y * pitch, surface->w, 0u);
            first_row = 0;
            last_row = Screen::H - 1;
        }
        span = scaler_.draw(pixels_, l, px, pitch, first_row, last_row);
    } else {
        // An unusual window format: draw in ours, let SDL convert.
        canvas_.assign(static_cast<std::size_t>(surface->w) * surface->h, 0xFF000000u);
        scaler_.draw(pixels_, l, canvas_.data(), surface->w);
        SDL_ConvertPixels(surface->w, surface->h, SDL_PIXELFORMAT_ARGB8888, canvas_.data(),
                          surface->w * 4, format, surface->pixels, surface->pitch);
    }
    SDL_UnlockSurface(surface);
    surface_layout_ = l;
    surface_w_ = surface->w;
    surface_h_ = surface->h;
    if (direct && !moved) {
        SDL_Rect changed{l.dest.x, l.dest.y + span.first, l.dest.w, span.last - span.first};
        if (changed.h > 0) SDL_UpdateWindowSurfaceRects(window_, &changed, 1);
    } else {
        SDL_UpdateWindowSurface(window_);
    }
}

bool SdlFrontend::fullscreen() const {
    return covering_ || (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void SdlFrontend::set_fullscreen(bool on) {
    redraw_ = true;
    if (on == fullscreen()) return;
    if (!on && covering_) {
        covering_ = false;
        SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
        SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
        SDL_SetWindowBordered(window_, SDL_TRUE);
        return;
    }
    if (!on || sdl::has_window_manager(window_)) {
        SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        return;
    }
    SDL_Rect screen{};
    if (SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(window_), 0), &screen) != 0) return;
    SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
    SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
    covering_ = true;
    SDL_SetWindowBordered(window_, SDL_FALSE);
    SDL_SetWindowPosition(window_, screen.x, screen.y);
    SDL_SetWindowSize(window_, screen.w, screen.h);
    SDL_RaiseWindow(window_);
}

// A word for a moment, on what the player just did.
void SdlFrontend::flash(const std::string& text) {
    sdl::set_window_title(window_, (std::string(TITLE) + " – " + text).c_str());
    title_reset_at_ = Clock::now() + TITLE_NOTICE;
}

// Two pictures: the screen itself, 320x200 with each pixel's colour index,
// and beside it the same at 4:3 as the monitor showed it.
void SdlFrontend::save_screenshot(const std::uint8_t* frame) {
    namespace fs = std::filesystem;
    fs::path dir = game_directory().empty() ? fs::current_path() : fs::path(game_directory());
    std::error_code ec;
    for (int n = 1; n < 10000; ++n) {
        char name[32], wide_name[32];
        std::snprintf(name, sizeof name, "bildschirm-%03d.png", n);
        std::snprintf(wide_name, sizeof wide_name, "bildschirm-%03d-4x3.png", n);
        fs::path p = dir / name;
        fs::path wide = dir / wide_name;
        if (fs::exists(p, ec) || fs::exists(wide, ec)) continue;
        constexpr int WIDE_W = Screen::W * SHOT_SCALE_X, WIDE_H = Screen::H * SHOT_SCALE_Y;
        std::vector<std::uint8_t> big(static_cast<std::size_t>(WIDE_W) * WIDE_H);
        for (int y = 0; y < WIDE_H; ++y) {
            const std::uint8_t* src = frame + (y / SHOT_SCALE_Y) * Screen::W;
            std::uint8_t* dst = big.data() + static_cast<std::size_t>(y) * WIDE_W;
            for (int x = 0; x < WIDE_W; ++x) dst[x] = src[x / SHOT_SCALE_X];
        }
        std::string err;
        std::string text;
        if (!write_indexed_png(p.string(), frame, Screen::W, Screen::H, &err)) {
            text = "Bild nicht gespeichert: " + err;
        } else {
            // A recording of the run takes the picture as a step of its script.
            if (Frontend* f = machine().frontend()) f->screenshot_saved(p.stem().string());
            if (!write_indexed_png(wide.string(), big.data(), WIDE_W, WIDE_H, &err)) {
                text = "Bild gespeichert: " + p.string() + " (4:3 nicht: " + err + ")";
            } else {
                text = "Bild gespeichert: " + p.string() + " und " + wide.filename().string();
            }
        }
        flash(text);
        write_report_line(text);
        return;
    }
    flash("Bild nicht gespeichert: zu viele Bilder");
    write_report_line("Bild nicht gespeichert: zu viele Bilder in " + dir.string());
}

}  // namespace

std::unique_ptr<Frontend> sdl::open_window(const Options& o, std::string* error) {
    auto f = std::make_unique<SdlFrontend>();
    std::string why;
    if (!f->open(o, &why)) {
        if (error) *error = why;
        return nullptr;
    }
    return f;
}

}  // namespace pc
