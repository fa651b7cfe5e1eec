// F12: the screen saved as pictures in the desktop's pictures folder (or
// the folder fenster.txt names), under the first number that neither
// picture of the pair has taken yet.
#include <cstdio>
#include <filesystem>
#include <vector>

#include "platform/devices/files.h"
#include "platform/devices/new_file.h"
#include "platform/devices/png.h"
#include "platform/frontends/sdl/sdl_frontend.h"
#include "platform/frontends/sdl/sdl_pictures.h"
#include "platform/pc.h"
#include "platform/report.h"

namespace pc::sdl {

namespace {

// The screenshot as the monitor showed it: each pixel 5 wide and 6 tall
// gives 1600x1200, exactly 4:3 with every pixel the same size.
constexpr int SHOT_SCALE_X = 5;
constexpr int SHOT_SCALE_Y = 6;

// Both pictures of the screen under these names; what the player is told.
std::string save_pair(const std::uint8_t* frame, const std::filesystem::path& p,
                      const std::filesystem::path& wide) {
    constexpr int WIDE_W = Screen::W * SHOT_SCALE_X, WIDE_H = Screen::H * SHOT_SCALE_Y;
    std::vector<std::uint8_t> big(static_cast<std::size_t>(WIDE_W) * WIDE_H);
    for (int y = 0; y < WIDE_H; ++y) {
        const std::uint8_t* src = frame + (y / SHOT_SCALE_Y) * Screen::W;
        std::uint8_t* dst = big.data() + static_cast<std::size_t>(y) * WIDE_W;
        for (int x = 0; x < WIDE_W; ++x) dst[x] = src[x / SHOT_SCALE_X];
    }
    std::string err;
    if (!write_indexed_png(p.string(), frame, Screen::W, Screen::H, &err)) {
        return "Bild nicht gespeichert: " + err;
    }
    // A recording of the run takes the picture as a step of its script.
    if (Frontend* f = machine().frontend()) f->screenshot_saved(p.stem().string(), p.string());
    if (!write_indexed_png(wide.string(), big.data(), WIDE_W, WIDE_H, &err)) {
        return "Bild gespeichert: " + p.string() + " (4:3 nicht: " + err + ")";
    }
    return "Bild gespeichert: " + p.string() + " und " + wide.filename().string();
}

}  // namespace

// Two pictures: the screen itself, 320x200 with each pixel's colour index,
// and beside it the same at 4:3 as the monitor showed it.
void SdlFrontend::save_screenshot(const std::uint8_t* frame) {
    namespace fs = std::filesystem;
    fs::path game = game_directory().empty() ? fs::current_path() : fs::path(game_directory());
    fs::path dir = pictures_folder(settings_.pictures);
    // A pictures folder that cannot be made loses no picture: it goes into
    // the game directory, and the player is told why.
    std::string why, aside;
    if (dir.empty()) {
        dir = game;
    } else if (!make_dirs(dir.string(), &why)) {
        aside = " (" + dir.string() + " nicht anlegbar: " + why + ")";
        dir = game;
    }
    std::error_code ec;
    std::string text;
    int n = first_free_number(9999, [&](int i) {
        char name[32], wide_name[32];
        std::snprintf(name, sizeof name, "bildschirm-%03d.png", i);
        std::snprintf(wide_name, sizeof wide_name, "bildschirm-%03d-4x3.png", i);
        fs::path p = dir / name;
        fs::path wide = dir / wide_name;
        if (fs::exists(p, ec) || fs::exists(wide, ec)) return NewFile::exists;
        text = save_pair(frame, p, wide);
        return NewFile::made;
    });
    if (n > 0) {
        flash(text + aside);
        write_report_line(text + aside);
        return;
    }
    flash("Bild nicht gespeichert: zu viele Bilder");
    write_report_line("Bild nicht gespeichert: zu viele Bilder in " + dir.string());
}

}  // namespace pc::sdl
