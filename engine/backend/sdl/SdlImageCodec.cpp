/*
 * Turns picture files into packed RGBA images, and images into PNG bytes or files. A load reads
 * the file into a string under a size limit, lets the format and the claimed size be checked from
 * the header, and then decodes from that same string and copies the pixels out of SDL's surface. A
 * save goes the other way: the image's pixels are wrapped in a surface, encoded into a string and
 * handed to the atomic writer. The decoders start on first use and stay up until shutdown, which
 * the destructor also runs.
 */
#include "backend/sdl/SdlImageCodec.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "io/AtomicFile.h"
#include "io/CheckedFile.h"

namespace eng::backend {

namespace {

// Copies the decoded pixels straight into the image: one copy, and none at all of
// the intermediate surface a general conversion would make (for the big atlases
// that was a second and third picture of ten megabytes at once).
Image fromSurface(SDL_Surface* decoded) {
    if (decoded->w <= 0 || decoded->h <= 0) return {};
    Image image;
    image.width = decoded->w;
    image.height = decoded->h;
    const int row = decoded->w * 4;
    image.rgba.resize(static_cast<std::size_t>(row) * static_cast<std::size_t>(decoded->h));
    // SDL_ConvertPixels is told a pixel format but no palette, so indexed pixels would have no
    // colours to look up.
    bool copied =
        !SDL_ISPIXELFORMAT_INDEXED(decoded->format->format) && SDL_LockSurface(decoded) == 0;
    if (copied) {
        copied =
            SDL_ConvertPixels(decoded->w, decoded->h, decoded->format->format, decoded->pixels,
                              decoded->pitch, SDL_PIXELFORMAT_RGBA32, image.rgba.data(), row) == 0;
        // Reached only with the lock held, whether or not the conversion worked.
        SDL_UnlockSurface(decoded);
    }
    if (copied) return image;
    // Palette images (and anything SDL cannot convert in place) take the long way.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) return {};
    copied = SDL_LockSurface(rgba) == 0;
    if (copied) {
        const auto* pixels = static_cast<const std::uint8_t*>(rgba->pixels);
        // The surface's pitch may include padding while the image's rows have none, so the rows
        // are copied one at a time.
        for (int y = 0; y < rgba->h; ++y)
            std::memcpy(&image.rgba[static_cast<std::size_t>(y) * row],
                        pixels + static_cast<std::size_t>(y) * rgba->pitch, row);
        SDL_UnlockSurface(rgba);
    }
    SDL_FreeSurface(rgba);
    return copied ? image : Image{};
}

// An SDL stream that appends what is written to a string: the PNG is made in memory and
// reaches its file through the one safe writer.
SDL_RWops* appendingStream(std::string& bytes) {
    SDL_RWops* stream = SDL_AllocRW();
    if (!stream) return nullptr;
    stream->type = SDL_RWOPS_UNKNOWN;
    // The stream borrows the string, which must stay alive until the stream is closed.
    stream->hidden.unknown.data1 = &bytes;
    stream->size = [](SDL_RWops* self) -> Sint64 {
        return static_cast<Sint64>(static_cast<std::string*>(self->hidden.unknown.data1)->size());
    };
    // The position is the end of the string whatever is asked for, so the data must be written
    // from front to back.
    stream->seek = [](SDL_RWops* self, Sint64, int) -> Sint64 {
        return static_cast<Sint64>(static_cast<std::string*>(self->hidden.unknown.data1)->size());
    };
    stream->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    // SDL counts objects here, not bytes: size times count bytes are appended, and count is the
    // answer for a full write.
    stream->write = [](SDL_RWops* self, const void* data, size_t size, size_t count) -> size_t {
        static_cast<std::string*>(self->hidden.unknown.data1)
            ->append(static_cast<const char*>(data), size * count);
        return count;
    };
    // Frees the stream alone; the string and the bytes in it stay with the caller.
    stream->close = [](SDL_RWops* self) -> int {
        SDL_FreeRW(self);
        return 0;
    };
    return stream;
}

// Reads count bytes (at most 4), most significant first: 0x01 0x02 gives 258. The caller must have
// checked that at + count lies within bytes. The cast to unsigned char keeps a byte such as 0x80
// from spreading its sign over the value.
std::uint32_t bigEndian(const std::string& bytes, std::size_t at, int count) {
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i)
        value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return value;
}

// The width and height a PNG's header (its first chunk, IHDR) claims.
bool pngSize(const std::string& bytes, std::uint32_t& width, std::uint32_t& height) {
    static const char kSignature[] = "\x89PNG\r\n\x1a\n";
    // 24 bytes reach just past the height: 8 of signature, 4 of chunk length, 4 of chunk type,
    // then 4 each for width and height.
    if (bytes.size() < 24 || bytes.compare(0, 8, kSignature, 8) != 0) return false;
    if (bytes.compare(12, 4, "IHDR") != 0) return false;
    width = bigEndian(bytes, 16, 4);
    height = bigEndian(bytes, 20, 4);
    return true;
}

// The size a JPEG's first frame header (SOFn) claims, found by walking its segments.
bool jpegSize(const std::string& bytes, std::uint32_t& width, std::uint32_t& height) {
    if (bytes.size() < 4 || static_cast<unsigned char>(bytes[0]) != 0xFF ||
        static_cast<unsigned char>(bytes[1]) != 0xD8)
        return false;
    std::size_t at = 2;
    // A step needs four bytes: two for the marker and two for the segment's length.
    while (at + 4 <= bytes.size()) {
        if (static_cast<unsigned char>(bytes[at]) != 0xFF) return false;
        unsigned marker = static_cast<unsigned char>(bytes[at + 1]);
        // Moving on by one byte makes this 0xFF the possible start of the marker.
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        std::size_t length = bigEndian(bytes, at + 2, 2);
        // The markers 0xC0 to 0xCF are frame headers except for three: C4 holds Huffman tables, C8
        // is reserved and CC sets up arithmetic coding.
        bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            // Marker, length and precision take 5 bytes, then come height and width with 2 each,
            // height first.
            if (at + 9 > bytes.size()) return false;
            height = bigEndian(bytes, at + 5, 2);
            width = bigEndian(bytes, at + 7, 2);
            return true;
        }
        // The length counts its own two bytes but not the marker. A segment at 2 with length 16
        // therefore puts the next one at 20.
        if (length < 2) return false;
        at += 2 + length;
    }
    return false;
}

// The size a BMP's info header claims (its height is negative for top-down rows).
bool bmpSize(const std::string& bytes, std::uint32_t& width, std::uint32_t& height) {
    if (bytes.size() < 26 || bytes.compare(0, 2, "BM") != 0) return false;
    auto little = [&bytes](std::size_t at) {
        std::uint32_t value = 0;
        for (int i = 3; i >= 0; --i)
            value =
                value << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
        return static_cast<std::int32_t>(value);
    };
    std::int32_t w = little(18), h = little(22);
    // A negative width becomes 0, which acceptableHeader refuses.
    width = w < 0 ? 0 : static_cast<std::uint32_t>(w);
    // Negated in 64 bits because the lowest 32-bit value has no positive twin; it becomes
    // 2147483648 and is refused as too large.
    height = h < 0 ? static_cast<std::uint32_t>(-static_cast<std::int64_t>(h))
                   : static_cast<std::uint32_t>(h);
    return true;
}

// Whether the header says a picture the game may decode; problem says why not.
bool acceptableHeader(const std::string& bytes, const std::string& path, std::string& problem) {
    std::uint32_t width = 0, height = 0;
    if (!pngSize(bytes, width, height) && !jpegSize(bytes, width, height) &&
        !bmpSize(bytes, width, height)) {
        problem = path + " is not a PNG, JPEG or BMP picture";
        return false;
    }
    constexpr auto side = static_cast<std::uint32_t>(SdlImageCodec::kMaxPictureSide);
    // A side of 4096 passes and 4097 does not, so an accepted header claims at most 64 MiB of RGBA
    // pixels.
    if (width == 0 || height == 0 || width > side || height > side) {
        problem = path + " says it is " + std::to_string(width) + " x " + std::to_string(height) +
                  " pixels; the game takes pictures of at most " + std::to_string(side) + " a side";
        return false;
    }
    return true;
}

// The buffer must match the claimed size exactly, 24 bytes for 2 x 3 pixels, or SDL would read
// beyond it when encoding.
bool consistent(const Image& image) {
    return !image.empty() && image.rgba.size() == static_cast<std::size_t>(image.width) *
                                                      static_cast<std::size_t>(image.height) * 4;
}

}  // namespace

SdlImageCodec::~SdlImageCodec() { shutdown(); }

void SdlImageCodec::start() {
    if (started_) return;
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    started_ = true;
}

void SdlImageCodec::shutdown() {
    // Keeps IMG_Quit to decoders that were started, so a repeated shutdown does nothing.
    if (!started_) return;
    IMG_Quit();
    started_ = false;
}

Image SdlImageCodec::load(const std::string& path) {
    std::string ignored;
    return loadExplained(path, ignored);
}

Image SdlImageCodec::loadExplained(const std::string& path, std::string& problem) {
    std::string bytes;
    std::string reason;
    switch (CheckedFile::read(path, FileLimits::kPicture, bytes, reason)) {
        case CheckedRead::OK: break;
        case CheckedRead::MISSING: problem = path + " is missing"; return {};
        case CheckedRead::REFUSED: problem = path + " not read: " + reason; return {};
    }
    // Comes before start, so a refused file does not even load the decoders.
    if (!acceptableHeader(bytes, path, problem)) return {};
    start();
    // The stream reads bytes in place, so the string must outlive the decoding.
    SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    // The 1 hands the stream to SDL_image, which closes it on failure as well.
    SDL_Surface* decoded = stream ? IMG_Load_RW(stream, 1) : nullptr;
    if (!decoded) {
        problem = "cannot decode " + path;
        return {};
    }
    Image image = fromSurface(decoded);
    SDL_FreeSurface(decoded);
    return image;
}

bool SdlImageCodec::savePng(const Image& image, const std::string& path) {
    std::string png;
    // Encoding finishes in memory before the file is touched, so a picture that cannot be encoded
    // leaves the old file as it was.
    if (path.empty() || !encodePng(image, png)) return false;
    std::string error;
    if (AtomicFile::replace(path, png, error)) return true;
    std::fprintf(stderr, "cubetumble: %s\n", error.c_str());
    return false;
}

bool SdlImageCodec::encodePng(const Image& image, std::string& png) {
    if (!consistent(image)) return false;
    start();
    // SDL only reads the pixels here; the cast does not let it write them.
    void* pixels = const_cast<std::uint8_t*>(image.rgba.data());
    // The surface borrows the image's pixels; freeing it later leaves them alone.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        pixels, image.width, image.height, 32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return false;
    png.clear();
    SDL_RWops* stream = appendingStream(png);
    // The 1 closes the stream after writing. After a failure png may be empty or cut short, so its
    // content counts only when the answer is true.
    bool encoded = stream && IMG_SavePNG_RW(surface, stream, 1) == 0;
    SDL_FreeSurface(surface);
    return encoded;
}

}  // namespace eng::backend
