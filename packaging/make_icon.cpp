// Draws the newborn chick with the game's own figure code on the headless
// machine, and turns it into the program's icons: PNGs in the sizes
// desktops use, and the window icon compiled into nuppel. The chick is cut
// out of the black screen, seen at the 4:3 of the monitor (each pixel 1.2
// times taller than wide) and resampled by area, so the large icons keep
// sharp pixels and the small ones stay round.
//
// make_icon OUT_DIR  writes OUT_DIR/icons/hicolor/NxN/apps/nuppel.png and
//                    OUT_DIR/window_icon.cpp
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "pet/rules.h"
#include "platform/devices/palette.h"
#include "platform/frontends/options.h"
#include "platform/machine.h"
#include "platform/pc.h"
#include "scene/figures.h"

namespace {

constexpr std::array<int, 6> ICON_SIZES = {16, 32, 48, 64, 128, 256};
constexpr int WINDOW_ICON_SIZE = 64;
constexpr double PIXEL_ASPECT = 1.2;  // a mode 13h pixel on a 4:3 monitor
constexpr double PADDING = 0.06;      // of the icon's side, on every side
constexpr int W = pc::Screen::W;
constexpr int H = pc::Screen::H;

struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
};

struct Image {
    int width = 0, height = 0;
    std::vector<Rgba> px;
};

// The chick as a newborn is drawn: lit, well, at the happiness a new pet
// starts with.
std::vector<std::uint8_t> draw_newborn() {
    pc::Options o;
    o.frontend = "headless";
    o.program = "make_icon";
    std::string error;
    auto frontend = pc::make_headless_frontend(o, &error);
    if (!frontend) {
        std::fprintf(stderr, "make_icon: %s\n", error.c_str());
        return {};
    }
    pc::Machine& m = pc::machine();
    m.set_frontend(frontend.get());
    set_graphics_mode();
    draw_baby(FLAG_CLEAR, false, 2);
    std::vector<std::uint8_t> frame(m.screen.pixels(), m.screen.pixels() + pc::Screen::BYTES);
    frontend->close();
    m.set_frontend(nullptr);
    return frame;
}

// Black that reaches the edge of the screen is the background; black inside
// the figure (the pupils) stays.
std::vector<bool> opaque_mask(const std::vector<std::uint8_t>& frame) {
    std::vector<bool> outside(frame.size(), false);
    std::vector<int> todo;
    auto visit = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= W || y >= H) return;
        int i = y * W + x;
        if (outside[i] || frame[i] != 0) return;
        outside[i] = true;
        todo.push_back(i);
    };
    for (int x = 0; x < W; ++x) visit(x, 0), visit(x, H - 1);
    for (int y = 0; y < H; ++y) visit(0, y), visit(W - 1, y);
    while (!todo.empty()) {
        int i = todo.back();
        todo.pop_back();
        int x = i % W, y = i / W;
        visit(x + 1, y), visit(x - 1, y), visit(x, y + 1), visit(x, y - 1);
    }
    std::vector<bool> opaque(frame.size());
    for (std::size_t i = 0; i < frame.size(); ++i) opaque[i] = !outside[i];
    return opaque;
}

struct Box {
    int x0 = W, y0 = H, x1 = 0, y1 = 0;  // half open
};

Box bounds(const std::vector<bool>& opaque) {
    Box b;
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            if (!opaque[y * W + x]) continue;
            b.x0 = std::min(b.x0, x), b.x1 = std::max(b.x1, x + 1);
            b.y0 = std::min(b.y0, y), b.y1 = std::max(b.y1, y + 1);
        }
    }
    return b;
}

// Each icon pixel takes the source pixels under it weighted by the area
// they cover, transparency included (premultiplied, so the black around the
// chick does not darken its edge).
Image resample(const std::vector<std::uint8_t>& frame, const std::vector<bool>& opaque, Box box,
               int size) {
    const auto& pal = pc::palette_rgb();
    double w = box.x1 - box.x0;
    double h = (box.y1 - box.y0) * PIXEL_ASPECT;
    double side = std::max(w, h) / (1.0 - 2 * PADDING);
    double left = box.x0 + w / 2 - side / 2;
    double top = box.y0 * PIXEL_ASPECT + h / 2 - side / 2;
    double step = side / size;
    Image img{size, size, std::vector<Rgba>(static_cast<std::size_t>(size) * size)};
    for (int j = 0; j < size; ++j) {
        double y0 = (top + j * step) / PIXEL_ASPECT, y1 = (top + (j + 1) * step) / PIXEL_ASPECT;
        for (int i = 0; i < size; ++i) {
            double x0 = left + i * step, x1 = left + (i + 1) * step;
            double sum_w = 0, sum_a = 0, sum_r = 0, sum_g = 0, sum_b = 0;
            for (int sy = static_cast<int>(std::floor(y0)); sy < y1; ++sy) {
                double wy = std::min(y1, sy + 1.0) - std::max(y0, static_cast<double>(sy));
                for (int sx = static_cast<int>(std::floor(x0)); sx < x1; ++sx) {
                    double wx = std::min(x1, sx + 1.0) - std::max(x0, static_cast<double>(sx));
                    double a = wx * wy;
                    sum_w += a;
                    if (sx < 0 || sy < 0 || sx >= W || sy >= H || !opaque[sy * W + sx]) continue;
                    const pc::Rgb& c = pal[frame[sy * W + sx]];
                    sum_a += a;
                    sum_r += a * c.r, sum_g += a * c.g, sum_b += a * c.b;
                }
            }
            Rgba& out = img.px[static_cast<std::size_t>(j) * size + i];
            if (sum_a <= 0) continue;
            auto byte = [](double v) {
                return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
            };
            out = {byte(sum_r / sum_a), byte(sum_g / sum_a), byte(sum_b / sum_a),
                   byte(255 * sum_a / sum_w)};
        }
    }
    return img;
}

void put_u32(std::string& out, std::uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out += static_cast<char>((v >> s) & 0xFF);
}

void put_chunk(std::string& out, const char* type, const std::string& data) {
    put_u32(out, static_cast<std::uint32_t>(data.size()));
    std::string body = std::string(type, 4) + data;
    out += body;
    put_u32(out, static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()),
                                                  static_cast<uInt>(body.size()))));
}

std::string encode_rgba_png(const Image& img) {
    std::string raw;
    for (int y = 0; y < img.height; ++y) {
        raw += '\0';  // no filter
        for (int x = 0; x < img.width; ++x) {
            const Rgba& p = img.px[static_cast<std::size_t>(y) * img.width + x];
            raw += static_cast<char>(p.r), raw += static_cast<char>(p.g);
            raw += static_cast<char>(p.b), raw += static_cast<char>(p.a);
        }
    }
    uLongf packed_size = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(packed_size, '\0');
    compress2(reinterpret_cast<Bytef*>(packed.data()), &packed_size,
              reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size()), 9);
    packed.resize(packed_size);
    std::string png = "\x89PNG\r\n\x1a\n";
    std::string header;
    put_u32(header, static_cast<std::uint32_t>(img.width));
    put_u32(header, static_cast<std::uint32_t>(img.height));
    header += std::string("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA
    put_chunk(png, "IHDR", header);
    put_chunk(png, "IDAT", packed);
    put_chunk(png, "IEND", "");
    return png;
}

std::string window_icon_source(const Image& img) {
    std::string s =
        "// Generated by packaging/make_icon.cpp: the newborn chick as drawn by the game.\n"
        "#include \"platform/frontends/window_icon.h\"\n\n"
        "namespace {\n\n"
        "constexpr std::uint8_t PIXELS[] = {\n";
    int n = 0;
    for (const Rgba& p : img.px) {
        for (std::uint8_t v : {p.r, p.g, p.b, p.a}) {
            s += (n % 16 == 0 ? "    " : " ") + std::to_string(v) + ",";
            if (++n % 16 == 0) s += "\n";
        }
    }
    s += "};\n\n";
    s += "constexpr pc::WindowIcon ICON{" + std::to_string(img.width) + ", " +
         std::to_string(img.height) + ", PIXELS};\n";
    s += "[[maybe_unused]] const bool registered = (pc::window_icon = &ICON, true);\n\n";
    s += "}  // namespace\n";
    return s;
}

bool write_file(const std::filesystem::path& path, const std::string& bytes) {
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    out.close();
    if (!out) std::fprintf(stderr, "make_icon: cannot write %s\n", path.string().c_str());
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_icon OUT_DIR\n");
        return 2;
    }
    std::filesystem::path out = argv[1];
    std::vector<std::uint8_t> frame = draw_newborn();
    if (frame.empty()) return 1;
    std::vector<bool> opaque = opaque_mask(frame);
    Box box = bounds(opaque);
    if (box.x0 >= box.x1) {
        std::fprintf(stderr, "make_icon: the chick drew nothing\n");
        return 1;
    }
    bool ok = true;
    for (int size : ICON_SIZES) {
        std::string dir = std::to_string(size) + "x" + std::to_string(size);
        ok = write_file(out / "icons/hicolor" / dir / "apps/nuppel.png",
                        encode_rgba_png(resample(frame, opaque, box, size))) &&
             ok;
    }
    ok = write_file(out / "window_icon.cpp",
                    window_icon_source(resample(frame, opaque, box, WINDOW_ICON_SIZE))) &&
         ok;
    return ok ? 0 : 1;
}
