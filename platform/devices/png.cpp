/*
 * Writes and reads indexed PNG images, with zlib for compression and checksums. The encoder joins
 * the signature, header, palette, one block of packed rows and the end mark; the decoder walks the
 * chunks, gathers the packed data, unpacks it and undoes the row filters. The decoder fills its
 * result only after all checks, so a refused input gives an image of size zero.
 */
#include "platform/devices/png.h"

#include <zlib.h>

#include <cstring>

#include "platform/devices/files.h"
#include "platform/devices/palette.h"

namespace pc {
namespace {

// PNG stores numbers with the highest byte first, whatever the order of the machine.
void put32(std::string& out, std::uint32_t v) {
    out.push_back(static_cast<char>(v >> 24));
    out.push_back(static_cast<char>(v >> 16));
    out.push_back(static_cast<char>(v >> 8));
    out.push_back(static_cast<char>(v));
}

// The length counts the data alone, while the checksum covers the type and the data.
void chunk(std::string& out, const char* type, const std::string& data) {
    put32(out, static_cast<std::uint32_t>(data.size()));
    std::string body(type, 4);
    body += data;
    out += body;
    put32(out, static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()),
                                                static_cast<uInt>(body.size()))));
}

// The caller makes sure that four bytes are there. The cast to unsigned keeps a char above 127
// from spreading its sign.
std::uint32_t get32(const std::string& s, std::size_t at) {
    return (std::uint32_t(std::uint8_t(s[at])) << 24) |
           (std::uint32_t(std::uint8_t(s[at + 1])) << 16) |
           (std::uint32_t(std::uint8_t(s[at + 2])) << 8) | std::uint32_t(std::uint8_t(s[at + 3]));
}

// Picks the neighbour closest to a + b - c, with ties going to a, then b. For 10, 20 and 15 the
// estimate is 15, so c wins.
int paeth(int a, int b, int c) {
    int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return a;
    return pb <= pc ? b : c;
}

}  // namespace

std::string encode_indexed_png(const std::uint8_t* pixels, int width, int height) {
    std::string out("\x89PNG\r\n\x1a\n", 8);
    std::string ihdr;
    put32(ihdr, static_cast<std::uint32_t>(width));
    put32(ihdr, static_cast<std::uint32_t>(height));
    ihdr +=
        std::string("\x08\x03\x00\x00\x00", 5);  // 8 bit, indexed, deflate, no filter, no interlace
    chunk(out, "IHDR", ihdr);
    std::string plte;
    for (const Rgb& c : palette_rgb()) {
        plte.push_back(static_cast<char>(c.r));
        plte.push_back(static_cast<char>(c.g));
        plte.push_back(static_cast<char>(c.b));
    }
    chunk(out, "PLTE", plte);
    std::string raw;
    raw.reserve(static_cast<std::size_t>((width + 1) * height));
    for (int y = 0; y < height; ++y) {
        // Each row starts with its filter type, here 0 for none; 320 x 200 pixels thus make 321 *
        // 200 = 64200 bytes.
        raw.push_back('\0');
        raw.append(reinterpret_cast<const char*>(pixels + y * width),
                   static_cast<std::size_t>(width));
    }
    // compressBound gives the worst case; compress2 then sets size to the real length, and the
    // resize drops the rest.
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(size, '\0');
    compress2(reinterpret_cast<Bytef*>(packed.data()), &size,
              reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size()),
              Z_BEST_SPEED);
    packed.resize(size);
    chunk(out, "IDAT", packed);
    chunk(out, "IEND", "");
    return out;
}

bool write_indexed_png(const std::string& path, const std::uint8_t* pixels, int width, int height,
                       std::string* error) {
    return write_host_file_atomic(path, encode_indexed_png(pixels, width, height), error);
}

IndexedImage decode_indexed_png(const std::string& s) {
    IndexedImage img;
    if (s.size() < 8 || s.compare(0, 8, std::string("\x89PNG\r\n\x1a\n", 8)) != 0) return img;
    std::size_t at = 8;
    int w = 0, h = 0;
    std::string idat;
    // A chunk takes 12 bytes besides its data: length, type and checksum, four each.
    while (at + 12 <= s.size()) {
        std::uint32_t len = get32(s, at);
        std::string type = s.substr(at + 4, 4);
        if (at + 12 + len > s.size()) return img;
        std::string data = s.substr(at + 8, len);
        if (type == "IHDR") {
            // Accepts only 8 bits per pixel, colour type 3 (indexed) and no interlacing.
            if (len < 13 || data[8] != 8 || data[9] != 3 || data[12] != 0) return img;
            w = static_cast<int>(get32(data, 0));
            h = static_cast<int>(get32(data, 4));
        } else if (type == "IDAT") {
            // The data may be split over several chunks, which form one zlib stream only when
            // joined.
            idat += data;
        }
        at += 12 + len;
    }
    // Bounds the buffers allocated below, to 4097 * 4096 bytes for the rows.
    if (w <= 0 || h <= 0 || w > 4096 || h > 4096) return img;
    std::string raw(static_cast<std::size_t>((w + 1) * h), '\0');
    uLongf size = static_cast<uLongf>(raw.size());
    // The unpacked data must fill the buffer exactly, or rows would be missing.
    if (uncompress(reinterpret_cast<Bytef*>(raw.data()), &size,
                   reinterpret_cast<const Bytef*>(idat.data()),
                   static_cast<uLong>(idat.size())) != Z_OK ||
        size != raw.size()) {
        return img;
    }
    img.width = w;
    img.height = h;
    img.pixels.assign(static_cast<std::size_t>(w * h), 0);
    for (int y = 0; y < h; ++y) {
        int filter = std::uint8_t(raw[static_cast<std::size_t>(y * (w + 1))]);
        for (int x = 0; x < w; ++x) {
            int v = std::uint8_t(raw[static_cast<std::size_t>(y * (w + 1) + 1 + x)]);
            // Neighbours outside the image count as 0. The others are already decoded, which is
            // why rows run downwards and pixels from left to right.
            int a = x > 0 ? img.pixels[y * w + x - 1] : 0;
            int b = y > 0 ? img.pixels[(y - 1) * w + x] : 0;
            int c = (x > 0 && y > 0) ? img.pixels[(y - 1) * w + x - 1] : 0;
            int pred = filter == 1   ? a
                       : filter == 2 ? b
                       : filter == 3 ? (a + b) / 2
                       : filter == 4 ? paeth(a, b, c)
                                     : 0;
            // The sum wraps at 256, as the filters require: 250 + 10 gives 4.
            img.pixels[y * w + x] = static_cast<std::uint8_t>(v + pred);
        }
    }
    return img;
}

}  // namespace pc
