/*
 * Moves little-endian numbers and raw bytes between flat buffers and the file formats. Each
 * ByteReader read goes through u8, which alone advances the position and sets the overrun flag, so
 * a caller can do several reads and test overrun once at the end. ByteWriter appends to a vector
 * it owns until take hands that vector over.
 */
#pragma once
// Bounds-checked reading and writing of byte buffers. A read past the end
// yields 0 and marks the reader as overrun; it never touches memory outside
// the buffer.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace vorin {

class ByteReader {
  public:
    explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::uint8_t u8() {
        if (pos_ < bytes_.size()) return bytes_[pos_++];
        // The position stays at the end and the flag is never cleared, so later reads also give 0.
        overrun_ = true;
        return 0;
    }
    std::int16_t le16() {
        // Two statements fix the order of the reads; the operands of one expression could be
        // evaluated in either order.
        const std::uint8_t lo = u8();
        const std::uint8_t hi = u8();
        return static_cast<std::int16_t>(static_cast<std::uint16_t>(hi << 8 | lo));
    }
    std::int32_t le32() {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(u8()) << (8 * i);
        return static_cast<std::int32_t>(v);
    }
    void read(std::uint8_t* out, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) out[i] = u8();
    }
    void skip(std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) u8();
    }

    std::size_t pos() const { return pos_; }
    std::size_t size() const { return bytes_.size(); }
    std::size_t remaining() const { return pos_ < bytes_.size() ? bytes_.size() - pos_ : 0; }
    // True once any read went past the end of the buffer.
    bool overrun() const { return overrun_; }

  private:
    // A view, so the bytes must outlive the reader.
    std::span<const std::uint8_t> bytes_;
    std::size_t pos_ = 0;
    bool overrun_ = false;
};

class ByteWriter {
  public:
    void u8(std::uint8_t v) { out_.push_back(v); }
    void le16(std::int16_t v) {
        // Unsigned first, so the shift brings in zeros: -2 becomes FE FF.
        const auto u = static_cast<std::uint16_t>(v);
        u8(static_cast<std::uint8_t>(u & 0xFF));
        u8(static_cast<std::uint8_t>(u >> 8));
    }
    void le32(std::int32_t v) {
        const auto u = static_cast<std::uint32_t>(v);
        for (int i = 0; i < 4; ++i) u8(static_cast<std::uint8_t>(u >> (8 * i)));
    }
    void write(const std::uint8_t* data, std::size_t n) { out_.insert(out_.end(), data, data + n); }
    void reserve(std::size_t n) { out_.reserve(n); }

    std::size_t size() const { return out_.size(); }
    const std::vector<std::uint8_t>& bytes() const { return out_; }
    std::vector<std::uint8_t>& bytes() { return out_; }
    // The writer gives up its contents here, so call it last.
    std::vector<std::uint8_t> take() { return std::move(out_); }

  private:
    std::vector<std::uint8_t> out_;
};

// A fixed-length character field, byte by byte.
template <std::size_t N>
void ReadChars(ByteReader& in, std::array<char, N>& field) {
    for (char& c : field) c = static_cast<char>(in.u8());
}
template <std::size_t N>
void WriteChars(ByteWriter& out, const std::array<char, N>& field) {
    for (const char c : field) out.u8(static_cast<std::uint8_t>(c));
}

}  // namespace vorin
