#include "formats/tiled/DeflateScan.h"

#include <zlib.h>

#include <array>
#include <expected>
#include <optional>

namespace vorin {
namespace {

using Outcome = DeflateScan::Outcome;

constexpr int kMaxCodeBits = 15;
constexpr int kLiteralCodes = 288;  // 286 used, two more in the fixed code
constexpr int kDistanceCodes = 32;  // 30 used
constexpr int kEndOfBlock = 256;

// The base and the extra bits of each length code (257..285) and distance code (0..29).
constexpr std::uint16_t kLengthBase[29] = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                           15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                           67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                           2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::uint16_t kDistanceBase[30] = {
    1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::uint8_t kDistanceExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                             6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// The order in which a dynamic block gives the lengths of the code-length code.
constexpr std::uint8_t kCodeLengthOrder[19] = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                               11, 4,  12, 3, 13, 2, 14, 1, 15};

// Bits from the least significant end of each byte, as deflate packs them.
class BitReader {
  public:
    explicit BitReader(std::span<const std::uint8_t> in) : in_(in) {}

    // The next n bits (n <= 24), or nothing when the input ends first.
    std::optional<std::uint32_t> bits(int n) {
        while (count_ < n) {
            if (pos_ == in_.size()) return std::nullopt;
            buffer_ |= static_cast<std::uint64_t>(in_[pos_++]) << count_;
            count_ += 8;
        }
        const auto value = static_cast<std::uint32_t>(buffer_ & ((std::uint64_t{1} << n) - 1));
        buffer_ >>= n;
        count_ -= n;
        return value;
    }
    // Drops the bits up to the next byte boundary.
    void align() {
        buffer_ >>= count_ % 8;
        count_ -= count_ % 8;
    }
    // The bytes not yet read, those whole in the buffer included (after align).
    std::size_t bytesLeft() const {
        return in_.size() - pos_ + static_cast<std::size_t>(count_ / 8);
    }

  private:
    std::span<const std::uint8_t> in_;
    std::size_t pos_ = 0;
    std::uint64_t buffer_ = 0;
    int count_ = 0;
};

// A canonical Huffman code: how many codes of each length, and the symbols in code order.
struct Huffman {
    std::array<std::uint16_t, kMaxCodeBits + 1> count{};
    std::array<std::uint16_t, kLiteralCodes> symbol{};
    int longest = 0;
};

enum class CodeSet { Lengths, Literals, Distances };

// Builds the code of the lengths as zlib does: an over-subscribed set is refused, and an
// incomplete one too unless it is a single code of one bit (or, for distances, no code).
bool Build(Huffman& h, const std::uint8_t* lengths, int n, CodeSet set) {
    h.count.fill(0);
    for (int s = 0; s < n; ++s) ++h.count[lengths[s]];
    h.longest = 0;
    for (int len = kMaxCodeBits; len > 0 && h.longest == 0; --len)
        if (h.count[static_cast<std::size_t>(len)] != 0) h.longest = len;
    if (h.longest == 0) return true;  // no code at all: any use of it is refused
    int left = 1;
    for (int len = 1; len <= kMaxCodeBits; ++len) {
        left = (left << 1) - h.count[static_cast<std::size_t>(len)];
        if (left < 0) return false;
    }
    if (left > 0 && (set == CodeSet::Lengths || h.longest != 1)) return false;
    std::array<std::uint16_t, kMaxCodeBits + 2> offset{};
    for (int len = 1; len <= kMaxCodeBits; ++len)
        offset[static_cast<std::size_t>(len + 1)] =
            offset[static_cast<std::size_t>(len)] + h.count[static_cast<std::size_t>(len)];
    for (int s = 0; s < n; ++s)
        if (lengths[s] != 0) h.symbol[offset[lengths[s]]++] = static_cast<std::uint16_t>(s);
    return true;
}

// Why a scan stops before the stream's end: the outcome it reports, and for a corrupt stream
// zlib's words for what is wrong.
struct Stop {
    Outcome outcome;
    const char* problem = nullptr;
};
template <typename T = void>
using Scanned = std::expected<T, Stop>;

std::unexpected<Stop> Truncated() {
    return std::unexpected(Stop{Outcome::Truncated});
}
std::unexpected<Stop> Corrupt(const char* problem) {
    return std::unexpected(Stop{Outcome::Corrupt, problem});
}

// The next n bits, or the stop of a stream that ends first.
Scanned<std::uint32_t> Bits(BitReader& in, int n) {
    if (const auto bits = in.bits(n)) return *bits;
    return Truncated();
}

// How often a code length repeats: its extra bits and the base.
Scanned<std::uint32_t> Repeat(BitReader& in, int bits, std::uint32_t base) {
    const auto extra = Bits(in, bits);
    if (!extra) return extra;
    return *extra + base;
}

// The next symbol: a bit at a time down the code, as long as the longest code. A code that
// matches no symbol is corrupt, with the problem given.
Scanned<int> Decode(BitReader& in, const Huffman& h, const char* problem) {
    // A code of no codes takes one bit before it fails, as zlib's table for it does.
    if (h.longest == 0) {
        if (!in.bits(1)) return Truncated();
        return Corrupt(problem);
    }
    int code = 0, first = 0, index = 0;
    for (int len = 1; len <= h.longest; ++len) {
        const auto bit = in.bits(1);
        if (!bit) return Truncated();
        code |= static_cast<int>(*bit);
        const int count = h.count[static_cast<std::size_t>(len)];
        if (code - count < first) return h.symbol[static_cast<std::size_t>(index + code - first)];
        index += count;
        first = (first + count) << 1;
        code <<= 1;
    }
    return Corrupt(problem);
}

class Scanner {
  public:
    Scanner(BitReader& in, std::uint64_t maxSize, DeflateScan& result)
        : in_(in), maxSize_(maxSize), r_(result) {}

    // Reads the blocks up to the last.
    Scanned<> blocks() {
        for (bool last = false; !last;) {
            const auto header = Bits(in_, 3);
            if (!header) return std::unexpected(header.error());
            last = (*header & 1) != 0;
            const auto block = this->block(*header >> 1);
            if (!block) return block;
        }
        return {};
    }

  private:
    Scanned<> block(std::uint32_t type) {
        switch (type) {
            case 0:
                return stored();
            case 1:
                return fixed();
            case 2:
                return dynamic();
            default:
                return Corrupt("invalid block type");
        }
    }

    // Counts bytes made; stops once they pass what is looked for.
    Scanned<> made(std::uint64_t n) {
        r_.inflated += n;
        if (r_.inflated <= maxSize_) return {};
        r_.inflated = maxSize_ + 1;
        return std::unexpected(Stop{Outcome::TooLong});
    }

    Scanned<> stored() {
        in_.align();
        const auto length = in_.bits(16);
        const auto complement = in_.bits(16);
        if (!length || !complement) return Truncated();
        if (*length != (~*complement & 0xFFFF)) return Corrupt("invalid stored block lengths");
        for (std::uint32_t i = 0; i < *length; ++i) {
            const auto byte = Bits(in_, 8);
            if (!byte) return std::unexpected(byte.error());
            r_.nonZero |= *byte != 0;
            if (auto counted = made(1); !counted) return counted;
        }
        return {};
    }

    Scanned<> fixed() {
        static const auto codes = [] {
            std::array<Huffman, 2> h;
            std::uint8_t lengths[kLiteralCodes];
            for (int s = 0; s < kLiteralCodes; ++s)
                lengths[s] = s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8;
            Build(h[0], lengths, kLiteralCodes, CodeSet::Literals);
            std::uint8_t distances[kDistanceCodes];
            std::fill(std::begin(distances), std::end(distances), std::uint8_t{5});
            Build(h[1], distances, kDistanceCodes, CodeSet::Distances);
            return h;
        }();
        return symbols(codes[0], codes[1]);
    }

    Scanned<> dynamic() {
        const auto literals = in_.bits(5), distances = in_.bits(5), lengthCodes = in_.bits(4);
        if (!literals || !distances || !lengthCodes) return Truncated();
        const int nLiterals = static_cast<int>(*literals) + 257;
        const int nDistances = static_cast<int>(*distances) + 1;
        if (nLiterals > 286 || nDistances > 30)
            return Corrupt("too many length or distance symbols");
        std::uint8_t lengths[kLiteralCodes + kDistanceCodes] = {};
        for (std::uint32_t i = 0; i < *lengthCodes + 4; ++i) {
            const auto len = Bits(in_, 3);
            if (!len) return std::unexpected(len.error());
            lengths[kCodeLengthOrder[i]] = static_cast<std::uint8_t>(*len);
        }
        Huffman lengthCode;
        if (!Build(lengthCode, lengths, 19, CodeSet::Lengths))
            return Corrupt("invalid code lengths set");
        std::fill(std::begin(lengths), std::end(lengths), std::uint8_t{0});
        if (auto read = codeLengths(lengthCode, lengths, nLiterals + nDistances); !read)
            return read;
        if (lengths[kEndOfBlock] == 0) return Corrupt("invalid code -- missing end-of-block");
        Huffman literalCode, distanceCode;
        if (!Build(literalCode, lengths, nLiterals, CodeSet::Literals))
            return Corrupt("invalid literal/lengths set");
        if (!Build(distanceCode, lengths + nLiterals, nDistances, CodeSet::Distances))
            return Corrupt("invalid distances set");
        return symbols(literalCode, distanceCode);
    }

    // The lengths of a dynamic block's two codes, in the code-length code.
    Scanned<> codeLengths(const Huffman& lengthCode, std::uint8_t* lengths, int count) {
        for (int i = 0; i < count;) {
            // A code of no codes reads, as zlib reads it, a bit for each length, and each 0.
            Scanned<int> symbol = 0;
            if (lengthCode.longest > 0)
                symbol = Decode(in_, lengthCode, "invalid code lengths set");
            else if (const auto bit = Bits(in_, 1); !bit)
                symbol = std::unexpected(bit.error());
            if (!symbol) return std::unexpected(symbol.error());
            if (*symbol < 16) {
                lengths[i++] = static_cast<std::uint8_t>(*symbol);
                continue;
            }
            // The repeat's bits are read before it is judged, as zlib reads them.
            const auto times = *symbol == 16   ? Repeat(in_, 2, 3)
                               : *symbol == 17 ? Repeat(in_, 3, 3)
                                               : Repeat(in_, 7, 11);
            if (!times) return std::unexpected(times.error());
            if (*symbol == 16 && i == 0) return Corrupt("invalid bit length repeat");
            const std::uint8_t repeated = *symbol == 16 ? lengths[i - 1] : 0;
            if (i + static_cast<int>(*times) > count) return Corrupt("invalid bit length repeat");
            for (std::uint32_t k = 0; k < *times; ++k) lengths[i++] = repeated;
        }
        return {};
    }

    // The codes of a block up to its end: literals are looked at, matches only counted.
    Scanned<> symbols(const Huffman& literals, const Huffman& distances) {
        for (;;) {
            const auto symbol = Decode(in_, literals, "invalid literal/length code");
            if (!symbol) return std::unexpected(symbol.error());
            if (*symbol < kEndOfBlock) {
                r_.nonZero |= *symbol != 0;
                if (auto counted = made(1); !counted) return counted;
                continue;
            }
            if (*symbol == kEndOfBlock) return {};
            if (auto counted = match(*symbol - 257, distances); !counted) return counted;
        }
    }

    // A match of the length code given: its distance is checked, its bytes only counted.
    Scanned<> match(int length, const Huffman& distances) {
        if (length >= 29) return Corrupt("invalid literal/length code");
        const auto lengthExtra = Bits(in_, kLengthExtra[length]);
        if (!lengthExtra) return std::unexpected(lengthExtra.error());
        const auto distance = Decode(in_, distances, "invalid distance code");
        if (!distance) return std::unexpected(distance.error());
        if (*distance >= 30) return Corrupt("invalid distance code");
        const auto distanceExtra = Bits(in_, kDistanceExtra[*distance]);
        if (!distanceExtra) return std::unexpected(distanceExtra.error());
        if (kDistanceBase[*distance] + *distanceExtra > r_.inflated)
            return Corrupt("invalid distance too far back");
        return made(kLengthBase[length] + *lengthExtra);
    }

    BitReader& in_;
    std::uint64_t maxSize_;
    DeflateScan& r_;
};

// Bytes from a byte boundary, little-endian.
std::optional<std::uint32_t> Bytes(BitReader& in, int count) {
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i) {
        const auto byte = in.bits(8);
        if (!byte) return std::nullopt;
        value |= *byte << (8 * i);
    }
    return value;
}

// The CRC-32 of count zero bytes, in a number of steps that grows with count's bits only.
std::uint32_t ZerosCrc(std::uint64_t count) {
    const Bytef zero = 0;
    uLong piece = crc32(0L, &zero, 1);  // of `length` zeros
    std::uint64_t length = 1;
    uLong crc = crc32(0L, Z_NULL, 0);
    for (; count != 0; count >>= 1) {
        if (count & 1) crc = crc32_combine(crc, piece, static_cast<z_off_t>(length));
        piece = crc32_combine(piece, piece, static_cast<z_off_t>(length));
        length <<= 1;
    }
    return static_cast<std::uint32_t>(crc);
}

// The gzip header as zlib reads it; gives the bytes it takes.
Scanned<std::size_t> GzipHeader(std::span<const std::uint8_t> s) {
    if (s.size() < 2) return Truncated();
    if (s[0] != 0x1F || s[1] != 0x8B) return Corrupt("incorrect header check");
    if (s.size() < 4) return Truncated();  // zlib takes the method and the flags together
    if (s[2] != Z_DEFLATED) return Corrupt("unknown compression method");
    const std::uint8_t flags = s[3];
    if (flags & 0xE0) return Corrupt("unknown header flags set");
    std::size_t at = 10;  // after the time, the extra flags and the system
    if (s.size() < at) return Truncated();
    if (flags & 0x04) {  // extra field
        if (s.size() < at + 2) return Truncated();
        at += 2 + (s[at] | static_cast<std::size_t>(s[at + 1]) << 8);
        if (s.size() < at) return Truncated();
    }
    for (const std::uint8_t text : {std::uint8_t{0x08}, std::uint8_t{0x10}}) {  // name, comment
        if (!(flags & text)) continue;
        while (at < s.size() && s[at] != 0) ++at;
        if (s.size() < ++at) return Truncated();
    }
    if (flags & 0x02) {  // a CRC of the header
        if (s.size() < at + 2) return Truncated();
        const auto crc = crc32(0L, s.data(), static_cast<uInt>(at)) & 0xFFFF;
        if (crc != (s[at] | static_cast<uLong>(s[at + 1]) << 8))
            return Corrupt("header crc mismatch");
        at += 2;
    }
    return at;
}

Scanned<std::size_t> ZlibHeader(std::span<const std::uint8_t> s) {
    if (s.size() < 2) return Truncated();
    if ((s[0] << 8 | s[1]) % 31 != 0) return Corrupt("incorrect header check");
    if ((s[0] & 0x0F) != Z_DEFLATED) return Corrupt("unknown compression method");
    if ((s[0] >> 4) + 8 > MAX_WBITS) return Corrupt("invalid window size");
    if (s[1] & 0x20) {  // zlib reads the dictionary's number before it gives up
        if (s.size() < 6) return Truncated();
        return Corrupt("a preset dictionary is needed");
    }
    return 2;
}

// The check value can be known only of zeros; a stream with a tile in it is refused for
// that, whatever its check value says.
Scanned<> ZlibTrailer(BitReader& in, const DeflateScan& r) {
    std::uint32_t adler = 0;
    for (int i = 0; i < 4; ++i) {
        const auto byte = Bits(in, 8);
        if (!byte) return std::unexpected(byte.error());
        adler = adler << 8 | *byte;
    }
    if (!r.nonZero && adler != ((r.inflated % 65521) << 16 | 1))
        return Corrupt("incorrect data check");
    return {};
}

// zlib judges the CRC before it reads the size behind it.
Scanned<> GzipTrailer(BitReader& in, const DeflateScan& r) {
    const auto crc = Bytes(in, 4);
    if (!crc) return Truncated();
    if (!r.nonZero && *crc != ZerosCrc(r.inflated)) return Corrupt("incorrect data check");
    const auto size = Bytes(in, 4);
    if (!size) return Truncated();
    if (*size != static_cast<std::uint32_t>(r.inflated)) return Corrupt("incorrect length check");
    return {};
}

// The stream from its header to its trailer; gives the bytes that follow it.
Scanned<std::size_t> Scan(std::span<const std::uint8_t> stream, DeflateWrapper wrapper,
                          std::uint64_t maxSize, DeflateScan& r) {
    const bool zlib = wrapper == DeflateWrapper::Zlib;
    const auto header = zlib ? ZlibHeader(stream) : GzipHeader(stream);
    if (!header) return std::unexpected(header.error());
    BitReader in(stream.subspan(*header));
    Scanner scanner(in, maxSize, r);
    if (auto blocks = scanner.blocks(); !blocks) return std::unexpected(blocks.error());
    in.align();
    if (auto trailer = zlib ? ZlibTrailer(in, r) : GzipTrailer(in, r); !trailer)
        return std::unexpected(trailer.error());
    return in.bytesLeft();
}

}  // namespace

DeflateScan ScanDeflate(std::span<const std::uint8_t> stream, DeflateWrapper wrapper,
                        std::uint64_t maxSize) {
    DeflateScan r;
    const auto trailing = Scan(stream, wrapper, maxSize, r);
    if (trailing) {
        r.trailing = *trailing;
        r.outcome = r.trailing == 0 ? Outcome::Whole : Outcome::Trailing;
    } else {
        r.outcome = trailing.error().outcome;
        if (trailing.error().problem) r.problem = QString::fromLatin1(trailing.error().problem);
    }
    return r;
}

}  // namespace vorin
