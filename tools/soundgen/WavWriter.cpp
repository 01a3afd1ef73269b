/*
 * Builds the complete WAV file in memory, a 44-byte header and then the samples, and writes it in
 * one go. The put helpers append to one byte vector, so the order of calls is the file layout.
 */
#include "WavWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <vector>

namespace soundgen {

namespace {

void put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    // Low half first, as WAV is little-endian: 0x00010002 becomes 02 00 01 00.
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

void putTag(std::vector<std::uint8_t>& out, const char* tag) {
    out.insert(out.end(), tag, tag + 4);
}

std::int16_t toPcm(float s) {
    // Scaling by 32767 keeps +1.0 inside 16 bits; -1.0 gives -32767, so -32768 is not produced.
    float scaled = std::round(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
    return static_cast<std::int16_t>(scaled);
}

}  // namespace

bool writeWav(const Signal& signal, const std::string& path, std::string& error) {
    const std::uint32_t channels = static_cast<std::uint32_t>(signal.channels());
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(signal.frames() * channels * 2);
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    putTag(out, "RIFF");
    // The RIFF size leaves out the tag and this field itself: 44 header bytes less 8.
    put32(out, 36 + dataBytes);
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    put32(out, 16);
    put16(out, 1);  // integer PCM
    put16(out, channels);
    put32(out, kSampleRate);
    put32(out, kSampleRate * channels * 2);
    put16(out, channels * 2);
    put16(out, 16);
    putTag(out, "data");
    put32(out, dataBytes);
    for (std::size_t f = 0; f < signal.frames(); ++f)
        for (int c = 0; c < signal.channels(); ++c)
            put16(out, static_cast<std::uint16_t>(toPcm(signal.at(f, c))));

    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) {
        error = "cannot open " + path + " for writing";
        return false;
    }
    file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    // Flushing forces out buffered bytes, so a full disk shows up here instead of passing
    // unnoticed in the destructor.
    if (!file.flush()) {
        error = "could not write all of " + path;
        return false;
    }
    return true;
}

}  // namespace soundgen
