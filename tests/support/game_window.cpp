#include "tests/support/game_window.h"

#include <array>
#include <chrono>
#include <map>
#include <thread>
#include <utility>

#include "platform/devices/palette.h"
#include "tests/support/headless_run.h"
#include "tests/support/player_tools.h"

namespace testing_support {

namespace {

using Clock = std::chrono::steady_clock;

// 0xRRGGBB to the lowest palette index with that colour.
const std::map<std::uint32_t, std::uint8_t>& index_of_colour() {
    static const std::map<std::uint32_t, std::uint8_t> table = [] {
        std::map<std::uint32_t, std::uint8_t> t;
        const auto& pal = pc::palette_rgb();
        for (int i = 255; i >= 0; --i) {
            const pc::Rgb& c = pal[static_cast<std::size_t>(i)];
            t[(std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b] =
                static_cast<std::uint8_t>(i);
        }
        return t;
    }();
    return table;
}

std::string trimmed(std::string s) {
    std::size_t a = s.find_first_not_of(' ');
    if (a == std::string::npos) return "";
    return s.substr(a, s.find_last_not_of(' ') + 1 - a);
}

}  // namespace

GameWindow::GameWindow(std::string display, std::string id)
    : display_(std::move(display)), id_(std::move(id)) {}

void GameWindow::key(const std::string& name) const {
    run_tool({"xdotool", "key", "--window", id_, name}, {"DISPLAY=" + display_}, false);
}

pc::IndexedImage GameWindow::frame() const {
    ToolRun r = run_tool({"xwd", "-silent", "-id", id_}, {"DISPLAY=" + display_}, false);
    if (r.status != 0) return {};
    ScreenShot s = decode_xwd(r.out);
    if (s.width < 320 || s.height < 200) return {};
    // The frame fills the largest 4:3 part of the window, in its middle.
    int w = s.width, h = s.height;
    if (w * 3 > h * 4) {
        w = h * 4 / 3;
    } else {
        h = w * 3 / 4;
    }
    const int x0 = (s.width - w) / 2, y0 = (s.height - h) / 2;
    pc::IndexedImage img;
    img.width = 320;
    img.height = 200;
    img.pixels.resize(320 * 200);
    const auto& table = index_of_colour();
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
            // The middle of the game's pixel, never its edge.
            int sx = x0 + (2 * x + 1) * w / 640, sy = y0 + (2 * y + 1) * h / 400;
            auto found = table.find(s.at(sx, sy) & 0xFFFFFF);
            img.pixels[static_cast<std::size_t>(y) * 320 + x] =
                found == table.end() ? 0 : found->second;
        }
    }
    return img;
}

pc::IndexedImage GameWindow::wait_for(const ScreenTest& shows, double guard_s) const {
    auto deadline = Clock::now() + std::chrono::milliseconds(static_cast<long>(guard_s * 1000));
    pc::IndexedImage img;
    do {
        img = frame();
        if (img.width == 320 && shows(img)) return img;
        // Between two looks, so that the game keeps the machine's cores.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (Clock::now() < deadline);
    return {};
}

bool title_waits(const pc::IndexedImage& img) {
    return trimmed(text_row(img, 15)) == "THE PIXEL HATCHLING";
}

bool room_with_panel(const pc::IndexedImage& img) {
    return text_row(img, 5).rfind("Essen   1", 0) == 0;
}

ScreenTest row_starts(int row, const std::string& text) {
    return [row, text](const pc::IndexedImage& img) {
        return trimmed(text_row(img, row)).rfind(text, 0) == 0;
    };
}

}  // namespace testing_support
