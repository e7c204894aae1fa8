// The scan of a deflate stream against zlib's own inflate: for streams zlib writes in every
// way it can, and for those streams cut, grown and with bits flipped, the scan finds the
// outcome zlib finds, the same size, and the same answer to "any byte but zero?".
#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <string>
#include <vector>

#include "formats/tiled/DeflateScan.h"

namespace vorin {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Outcome = DeflateScan::Outcome;

// With named, a gzip header that holds every field it may: an extra field, a name, a
// comment and a CRC of its own.
Bytes Deflate(const Bytes& raw, DeflateWrapper wrapper, int level, int strategy,
              bool named = false) {
    z_stream zs{};
    deflateInit2(&zs, level, Z_DEFLATED,
                 wrapper == DeflateWrapper::Zlib ? MAX_WBITS : MAX_WBITS + 16, 8, strategy);
    Bytef extra[] = {'v', 'o', 2, 0, 'r', 'n'};
    Bytef name[] = "level.bin";
    Bytef comment[] = "made by a test";
    gz_header header{};
    header.extra = extra;
    header.extra_len = sizeof extra;
    header.name = name;
    header.comment = comment;
    header.hcrc = 1;
    if (named) deflateSetHeader(&zs, &header);
    Bytes out(deflateBound(&zs, raw.size()) + 16);
    zs.next_in = const_cast<Bytef*>(raw.data());
    zs.avail_in = static_cast<uInt>(raw.size());
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(out.size());
    deflate(&zs, Z_FINISH);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

// What zlib makes of the stream with room for maxSize + 1 bytes, as the map reader asks it.
DeflateScan Inflated(const Bytes& stream, DeflateWrapper wrapper, std::uint64_t maxSize) {
    Bytes out(maxSize + 1);
    z_stream zs{};
    inflateInit2(&zs, wrapper == DeflateWrapper::Zlib ? MAX_WBITS : MAX_WBITS + 16);
    zs.next_in = const_cast<Bytef*>(stream.data());
    zs.avail_in = static_cast<uInt>(stream.size());
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(out.size());
    const int rc = inflate(&zs, Z_FINISH);
    DeflateScan r;
    r.inflated = zs.total_out;
    for (std::uint64_t i = 0; i < r.inflated; ++i) r.nonZero |= out[i] != 0;
    if (r.inflated > maxSize)
        r.outcome = Outcome::TooLong;
    else if (rc == Z_STREAM_END)
        r.outcome = zs.avail_in == 0 ? Outcome::Whole : Outcome::Trailing;
    else if (rc == Z_BUF_ERROR)
        r.outcome = Outcome::Truncated;
    else
        r.outcome = Outcome::Corrupt;
    r.trailing = r.outcome == Outcome::Trailing ? zs.avail_in : 0;
    if (zs.msg) r.problem = QString::fromLatin1(zs.msg);
    inflateEnd(&zs);
    return r;
}

std::string Describe(const DeflateScan& r) {
    return "outcome " + std::to_string(static_cast<int>(r.outcome)) + ", inflated " +
           std::to_string(r.inflated) + ", non-zero " + std::to_string(r.nonZero) + ", trailing " +
           std::to_string(r.trailing) + ", " + r.problem.toStdString();
}

// The scan must agree with zlib on everything that decides what a layer is: the outcome,
// and, for a stream that inflates, its size and whether it holds any byte but zero.
::testing::AssertionResult Agrees(const Bytes& stream, DeflateWrapper wrapper,
                                  std::uint64_t maxSize) {
    const DeflateScan zlib = Inflated(stream, wrapper, maxSize);
    const DeflateScan scan = ScanDeflate(stream, wrapper, maxSize);
    bool same = scan.outcome == zlib.outcome;
    if (same && zlib.outcome != Outcome::Corrupt)
        same = scan.inflated == zlib.inflated && scan.nonZero == zlib.nonZero &&
               scan.trailing == zlib.trailing;
    // A check value is known only of zeros: a stream with a tile may end in any.
    if (!same && zlib.outcome == Outcome::Corrupt && zlib.nonZero &&
        zlib.problem == QLatin1String("incorrect data check"))
        same = scan.nonZero;
    if (same) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "zlib: " << Describe(zlib) << "\nscan: " << Describe(scan);
}

Bytes Zeros(std::size_t n) {
    return Bytes(n, 0);
}

TEST(DeflateScan, FindsWhatZlibFindsInEveryStreamZlibWrites) {
    Bytes oneTile = Zeros(40'000);
    oneTile[39'001] = 7;
    Bytes mixed(5'000);
    for (std::size_t i = 0; i < mixed.size(); ++i)
        mixed[i] = i % 97 < 60 ? 0 : static_cast<std::uint8_t>(i);
    const struct {
        const char* what;
        Bytes raw;
    } contents[] = {{"no byte", {}},
                    {"one zero", Zeros(1)},
                    {"a million zeros", Zeros(1'000'000)},
                    {"zeros and one tile near the end", oneTile},
                    {"mixed", mixed}};
    for (const auto& c : contents)
        for (const DeflateWrapper wrapper : {DeflateWrapper::Zlib, DeflateWrapper::Gzip})
            for (const int level : {0, 1, 6, 9})
                for (const int strategy :
                     {Z_DEFAULT_STRATEGY, Z_FILTERED, Z_HUFFMAN_ONLY, Z_RLE, Z_FIXED}) {
                    SCOPED_TRACE(std::string(c.what) + ", level " + std::to_string(level) +
                                 ", strategy " + std::to_string(strategy) +
                                 (wrapper == DeflateWrapper::Zlib ? ", zlib" : ", gzip"));
                    const Bytes stream = Deflate(c.raw, wrapper, level, strategy);
                    for (const std::uint64_t maxSize :
                         {std::uint64_t{c.raw.size()}, std::uint64_t{c.raw.size() / 2}})
                        EXPECT_TRUE(Agrees(stream, wrapper, maxSize));
                    const DeflateScan scan = ScanDeflate(stream, wrapper, c.raw.size());
                    EXPECT_EQ(scan.outcome, Outcome::Whole);
                    EXPECT_EQ(scan.inflated, c.raw.size());
                }
}

// Streams cut short, grown, with bits flipped, or of random bytes behind a good header.
TEST(DeflateScan, FindsWhatZlibFindsInDamagedStreams) {
    std::mt19937 random(22);
    Bytes sparse = Zeros(3'000);
    sparse[1'500] = 1;
    for (const Bytes& raw : {Zeros(3'000), sparse})
        for (const DeflateWrapper wrapper : {DeflateWrapper::Zlib, DeflateWrapper::Gzip})
            for (const bool named : {false, true})
                for (const int strategy : {Z_DEFAULT_STRATEGY, Z_FIXED, Z_HUFFMAN_ONLY}) {
                    const Bytes good = Deflate(raw, wrapper, 9, strategy,
                                               named && wrapper == DeflateWrapper::Gzip);
                    for (std::size_t cut = 0; cut < good.size(); ++cut) {
                        EXPECT_TRUE(Agrees(Bytes(good.begin(), good.begin() + cut), wrapper, 3'000))
                            << "cut at " << cut;
                    }
                    Bytes grown = good;
                    grown.push_back(0);
                    EXPECT_TRUE(Agrees(grown, wrapper, 3'000));
                    for (int i = 0; i < 3'000; ++i) {
                        Bytes flipped = good;
                        for (int k = 0; k < 1 + i % 3; ++k) {
                            const std::size_t bit = random() % (flipped.size() * 8);
                            flipped[bit / 8] ^= static_cast<std::uint8_t>(1u << (bit % 8));
                        }
                        EXPECT_TRUE(Agrees(flipped, wrapper, 3'000)) << "flips, seed step " << i;
                    }
                }
    // Random blocks behind a good zlib or gzip header: every kind of broken code table.
    const Bytes headers[] = {{0x78, 0xDA}, {0x1F, 0x8B, 0x08, 0, 0, 0, 0, 0, 0x02, 0x03}};
    for (int i = 0; i < 40'000; ++i) {
        const Bytes& header = headers[i % 2];
        Bytes noise = header;
        noise.resize(header.size() + random() % 64);
        for (std::size_t k = header.size(); k < noise.size(); ++k)
            noise[k] = static_cast<std::uint8_t>(random());
        EXPECT_TRUE(Agrees(noise, i % 2 ? DeflateWrapper::Gzip : DeflateWrapper::Zlib, 1'000))
            << "noise " << i;
    }
}

}  // namespace
}  // namespace vorin
