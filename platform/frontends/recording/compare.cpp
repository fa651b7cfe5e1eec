#include "platform/frontends/recording/compare.h"

#include <algorithm>
#include <vector>

#include "platform/devices/png.h"

namespace pc {
namespace {

// Lines without their CR LF or LF; a last line without one counts too.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t nl = text.find('\n', at);
        std::size_t end = nl == std::string::npos ? text.size() : nl;
        std::string line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        out.push_back(line);
        at = end + 1;
    }
    return out;
}

std::string shown(const std::vector<std::string>& lines, std::size_t i) {
    if (i >= lines.size()) return "(Dateiende)";
    std::string out = "\"";
    for (char c : lines[i]) {
        auto b = static_cast<unsigned char>(c);
        if (b < 0x20) {
            static const char* HEX = "0123456789abcdef";
            out += "\\x";
            out += HEX[b >> 4];
            out += HEX[b & 15];
        } else {
            out += c;
        }
    }
    return out + "\"";
}

}  // namespace

std::optional<std::string> first_line_difference(const std::string& recorded,
                                                 const std::string& replayed) {
    if (recorded == replayed) return std::nullopt;
    std::vector<std::string> a = lines_of(recorded), b = lines_of(replayed);
    std::size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    if (i == a.size() && i == b.size()) {
        // The same lines, told apart only by their line ends.
        return std::string("Zeilenenden");
    }
    return "Zeile " + std::to_string(i + 1) + ": aufgenommen " + shown(a, i) + ", wiedergegeben " +
           shown(b, i);
}

std::optional<std::string> first_pixel_difference(const std::string& recorded,
                                                  const std::string& replayed) {
    if (recorded == replayed) return std::nullopt;
    IndexedImage a = decode_indexed_png(recorded), b = decode_indexed_png(replayed);
    if (a.width != b.width || a.height != b.height || a.pixels.empty()) {
        return "Bildgröße: aufgenommen " + std::to_string(a.width) + "x" +
               std::to_string(a.height) + ", wiedergegeben " + std::to_string(b.width) + "x" +
               std::to_string(b.height);
    }
    auto at = std::mismatch(a.pixels.begin(), a.pixels.end(), b.pixels.begin());
    if (at.first == a.pixels.end()) return std::nullopt;  // the same picture, packed otherwise
    auto i = static_cast<int>(at.first - a.pixels.begin());
    return "Bildpunkt (" + std::to_string(i % a.width) + ", " + std::to_string(i / a.width) +
           "): aufgenommen Farbe " + std::to_string(*at.first) + ", wiedergegeben Farbe " +
           std::to_string(*at.second);
}

}  // namespace pc
