// The PNG reader that compares a replay's pictures: any bytes give no image
// or a whole one, which written again reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/devices/png.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    pc::IndexedImage image = pc::decode_indexed_png(bytes);
    if (image.width == 0 || image.height == 0) {
        if (!image.pixels.empty()) std::abort();
        return 0;
    }
    if (image.width < 0 || image.height < 0 ||
        image.pixels.size() != static_cast<std::size_t>(image.width) * image.height) {
        std::abort();
    }
    pc::IndexedImage again = pc::decode_indexed_png(
        pc::encode_indexed_png(image.pixels.data(), image.width, image.height));
    if (again.width != image.width || again.height != image.height ||
        again.pixels != image.pixels) {
        std::abort();
    }
    return 0;
}
