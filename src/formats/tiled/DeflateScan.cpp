#include "formats/tiled/DeflateScan.h"

#include <zlib.h>

#include <array>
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

constexpr int kInputEnds = -1;
constexpr int kNoSymbol = -2;

// The next symbol: a bit at a time down the code, as long as the longest code.
int Decode(BitReader& in, const Huffman& h) {
    // A code of no codes takes one bit before it fails, as zlib's table for it does.
    if (h.longest == 0) return in.bits(1) ? kNoSymbol : kInputEnds;
    int code = 0, first = 0, index = 0;
    for (int len = 1; len <= h.longest; ++len) {
        const auto bit = in.bits(1);
        if (!bit) return kInputEnds;
        code |= static_cast<int>(*bit);
        const int count = h.count[static_cast<std::size_t>(len)];
        if (code - count < first) return h.symbol[static_cast<std::size_t>(index + code - first)];
        index += count;
        first = (first + count) << 1;
        code <<= 1;
    }
    return kNoSymbol;
}

class Scanner {
  public:
    Scanner(BitReader& in, std::uint64_t maxSize, DeflateScan& result)
        : in_(in), maxSize_(maxSize), r_(result) {}

    // Reads the blocks up to the last; false when the scan has its outcome already.
    bool blocks() {
        for (bool last = false; !last;) {
            const auto header = in_.bits(3);
            if (!header) return truncated();
            last = (*header & 1) != 0;
            switch (*header >> 1) {
                case 0:
                    if (!stored()) return false;
                    break;
                case 1:
                    if (!fixed()) return false;
                    break;
                case 2:
                    if (!dynamic()) return false;
                    break;
                default:
                    return corrupt("invalid block type");
            }
        }
        return true;
    }

  private:
    bool truncated() {
        r_.outcome = Outcome::Truncated;
        return false;
    }
    bool corrupt(const char* problem) {
        r_.outcome = Outcome::Corrupt;
        r_.problem = QString::fromLatin1(problem);
        return false;
    }
    // Counts bytes made; false once they pass what is looked for.
    bool made(std::uint64_t n) {
        r_.inflated += n;
        if (r_.inflated <= maxSize_) return true;
        r_.inflated = maxSize_ + 1;
        r_.outcome = Outcome::TooLong;
        return false;
    }

    bool stored() {
        in_.align();
        const auto length = in_.bits(16);
        const auto complement = in_.bits(16);
        if (!length || !complement) return truncated();
        if (*length != (~*complement & 0xFFFF)) return corrupt("invalid stored block lengths");
        for (std::uint32_t i = 0; i < *length; ++i) {
            const auto byte = in_.bits(8);
            if (!byte) return truncated();
            r_.nonZero |= *byte != 0;
            if (!made(1)) return false;
        }
        return true;
    }

    bool fixed() {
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

    bool dynamic() {
        const auto literals = in_.bits(5), distances = in_.bits(5), lengthCodes = in_.bits(4);
        if (!literals || !distances || !lengthCodes) return truncated();
        const int nLiterals = static_cast<int>(*literals) + 257;
        const int nDistances = static_cast<int>(*distances) + 1;
        if (nLiterals > 286 || nDistances > 30)
            return corrupt("too many length or distance symbols");
        std::uint8_t lengths[kLiteralCodes + kDistanceCodes] = {};
        for (std::uint32_t i = 0; i < *lengthCodes + 4; ++i) {
            const auto len = in_.bits(3);
            if (!len) return truncated();
            lengths[kCodeLengthOrder[i]] = static_cast<std::uint8_t>(*len);
        }
        Huffman lengthCode;
        if (!Build(lengthCode, lengths, 19, CodeSet::Lengths))
            return corrupt("invalid code lengths set");
        std::fill(std::begin(lengths), std::end(lengths), std::uint8_t{0});
        for (int i = 0; i < nLiterals + nDistances;) {
            // A code of no codes reads, as zlib reads it, a bit for each length, and each 0.
            const int symbol = lengthCode.longest > 0 ? Decode(in_, lengthCode)
                               : in_.bits(1)          ? 0
                                                      : kInputEnds;
            if (symbol == kInputEnds) return truncated();
            if (symbol == kNoSymbol) return corrupt("invalid code lengths set");
            if (symbol < 16) {
                lengths[i++] = static_cast<std::uint8_t>(symbol);
                continue;
            }
            std::uint8_t repeated = 0;
            std::optional<std::uint32_t> times;
            // The repeat's bits are read before it is judged, as zlib reads them.
            if (symbol == 16) {
                if ((times = in_.bits(2))) *times += 3;
            } else if (symbol == 17) {
                if ((times = in_.bits(3))) *times += 3;
            } else {
                if ((times = in_.bits(7))) *times += 11;
            }
            if (!times) return truncated();
            if (symbol == 16) {
                if (i == 0) return corrupt("invalid bit length repeat");
                repeated = lengths[i - 1];
            }
            if (i + static_cast<int>(*times) > nLiterals + nDistances)
                return corrupt("invalid bit length repeat");
            for (std::uint32_t k = 0; k < *times; ++k) lengths[i++] = repeated;
        }
        if (lengths[kEndOfBlock] == 0) return corrupt("invalid code -- missing end-of-block");
        Huffman literalCode, distanceCode;
        if (!Build(literalCode, lengths, nLiterals, CodeSet::Literals))
            return corrupt("invalid literal/lengths set");
        if (!Build(distanceCode, lengths + nLiterals, nDistances, CodeSet::Distances))
            return corrupt("invalid distances set");
        return symbols(literalCode, distanceCode);
    }

    // The codes of a block up to its end: literals are looked at, matches only counted.
    bool symbols(const Huffman& literals, const Huffman& distances) {
        for (;;) {
            int symbol = Decode(in_, literals);
            if (symbol == kInputEnds) return truncated();
            if (symbol == kNoSymbol) return corrupt("invalid literal/length code");
            if (symbol < kEndOfBlock) {
                r_.nonZero |= symbol != 0;
                if (!made(1)) return false;
                continue;
            }
            if (symbol == kEndOfBlock) return true;
            symbol -= 257;
            if (symbol >= 29) return corrupt("invalid literal/length code");
            const auto lengthExtra = in_.bits(kLengthExtra[symbol]);
            if (!lengthExtra) return truncated();
            const int distance = Decode(in_, distances);
            if (distance == kInputEnds) return truncated();
            if (distance == kNoSymbol || distance >= 30) return corrupt("invalid distance code");
            const auto distanceExtra = in_.bits(kDistanceExtra[distance]);
            if (!distanceExtra) return truncated();
            if (kDistanceBase[distance] + *distanceExtra > r_.inflated)
                return corrupt("invalid distance too far back");
            if (!made(kLengthBase[symbol] + *lengthExtra)) return false;
        }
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

// The gzip header as zlib reads it; gives the bytes it takes, or fills in the outcome.
std::optional<std::size_t> GzipHeader(std::span<const std::uint8_t> s, DeflateScan& r) {
    const auto need = [&](std::size_t n) {
        if (n <= s.size()) return true;
        r.outcome = Outcome::Truncated;
        return false;
    };
    const auto corrupt = [&](const char* problem) {
        r.outcome = Outcome::Corrupt;
        r.problem = QString::fromLatin1(problem);
        return std::nullopt;
    };
    if (!need(2)) return std::nullopt;
    if (s[0] != 0x1F || s[1] != 0x8B) return corrupt("incorrect header check");
    if (!need(4)) return std::nullopt;  // zlib takes the method and the flags together
    if (s[2] != Z_DEFLATED) return corrupt("unknown compression method");
    const std::uint8_t flags = s[3];
    if (flags & 0xE0) return corrupt("unknown header flags set");
    std::size_t at = 10;  // after the time, the extra flags and the system
    if (!need(at)) return std::nullopt;
    if (flags & 0x04) {  // extra field
        if (!need(at + 2)) return std::nullopt;
        at += 2 + (s[at] | static_cast<std::size_t>(s[at + 1]) << 8);
        if (!need(at)) return std::nullopt;
    }
    for (const std::uint8_t text : {std::uint8_t{0x08}, std::uint8_t{0x10}}) {  // name, comment
        if (!(flags & text)) continue;
        while (need(at + 1) && s[at] != 0) ++at;
        if (!need(++at)) return std::nullopt;
    }
    if (flags & 0x02) {  // a CRC of the header
        if (!need(at + 2)) return std::nullopt;
        const auto crc = crc32(0L, s.data(), static_cast<uInt>(at)) & 0xFFFF;
        if (crc != (s[at] | static_cast<uLong>(s[at + 1]) << 8))
            return corrupt("header crc mismatch");
        at += 2;
    }
    return at;
}

std::optional<std::size_t> ZlibHeader(std::span<const std::uint8_t> s, DeflateScan& r) {
    if (s.size() < 2) {
        r.outcome = Outcome::Truncated;
        return std::nullopt;
    }
    const auto corrupt = [&](const char* problem) {
        r.outcome = Outcome::Corrupt;
        r.problem = QString::fromLatin1(problem);
        return std::nullopt;
    };
    if ((s[0] << 8 | s[1]) % 31 != 0) return corrupt("incorrect header check");
    if ((s[0] & 0x0F) != Z_DEFLATED) return corrupt("unknown compression method");
    if ((s[0] >> 4) + 8 > MAX_WBITS) return corrupt("invalid window size");
    if (s[1] & 0x20) {  // zlib reads the dictionary's number before it gives up
        if (s.size() < 6) {
            r.outcome = Outcome::Truncated;
            return std::nullopt;
        }
        return corrupt("a preset dictionary is needed");
    }
    return 2;
}

}  // namespace

DeflateScan ScanDeflate(std::span<const std::uint8_t> stream, DeflateWrapper wrapper,
                        std::uint64_t maxSize) {
    DeflateScan r;
    const auto header =
        wrapper == DeflateWrapper::Zlib ? ZlibHeader(stream, r) : GzipHeader(stream, r);
    if (!header) return r;
    BitReader in(stream.subspan(*header));
    Scanner scanner(in, maxSize, r);
    if (!scanner.blocks()) return r;
    // The check value can be known only of zeros; a stream with a tile in it is refused for
    // that, whatever its check value says.
    in.align();
    if (wrapper == DeflateWrapper::Zlib) {
        std::uint32_t adler = 0;
        for (int i = 0; i < 4; ++i) {
            const auto byte = in.bits(8);
            if (!byte) {
                r.outcome = Outcome::Truncated;
                return r;
            }
            adler = adler << 8 | *byte;
        }
        if (!r.nonZero && adler != ((r.inflated % 65521) << 16 | 1)) {
            r.outcome = Outcome::Corrupt;
            r.problem = QStringLiteral("incorrect data check");
            return r;
        }
    } else {
        // zlib judges the CRC before it reads the size behind it.
        const auto crc = Bytes(in, 4);
        if (!crc) {
            r.outcome = Outcome::Truncated;
            return r;
        }
        if (!r.nonZero && *crc != ZerosCrc(r.inflated)) {
            r.outcome = Outcome::Corrupt;
            r.problem = QStringLiteral("incorrect data check");
            return r;
        }
        const auto size = Bytes(in, 4);
        if (!size) {
            r.outcome = Outcome::Truncated;
            return r;
        }
        if (*size != static_cast<std::uint32_t>(r.inflated)) {
            r.outcome = Outcome::Corrupt;
            r.problem = QStringLiteral("incorrect length check");
            return r;
        }
    }
    r.trailing = in.bytesLeft();
    r.outcome = r.trailing == 0 ? Outcome::Whole : Outcome::Trailing;
    return r;
}

}  // namespace vorin
