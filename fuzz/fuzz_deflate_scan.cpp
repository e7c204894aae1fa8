// The scan of a deflate stream against zlib's inflate: for any stream, the scan finds the
// outcome zlib finds, and for one that inflates, the same size and whether it holds a byte
// other than zero. A check value is known to the scan only of zeros, so a stream with other
// bytes and a wrong check value may pass it.
//
// Input: one byte of flags (bit 0: gzip, else zlib), the size looked for as two bytes low
// first, then the stream.
#include <zlib.h>

#include <cstdint>
#include <vector>

#include "formats/tiled/DeflateScan.h"

namespace {

using namespace vorin;
using Outcome = DeflateScan::Outcome;

void Check(bool ok) {
    if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    const DeflateWrapper wrapper = (data[0] & 1) ? DeflateWrapper::Gzip : DeflateWrapper::Zlib;
    const std::size_t maxSize = data[1] | data[2] << 8;
    std::vector<std::uint8_t> stream(data + 3, data + size);

    std::vector<std::uint8_t> out(maxSize + 1);
    z_stream zs{};
    inflateInit2(&zs, wrapper == DeflateWrapper::Zlib ? MAX_WBITS : MAX_WBITS + 16);
    zs.next_in = stream.data();
    zs.avail_in = static_cast<uInt>(stream.size());
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(out.size());
    const int rc = inflate(&zs, Z_FINISH);
    const std::size_t made = zs.total_out;
    bool nonZero = false;
    for (std::size_t i = 0; i < made; ++i) nonZero |= out[i] != 0;
    Outcome outcome = made > maxSize       ? Outcome::TooLong
                      : rc == Z_STREAM_END ? (zs.avail_in == 0 ? Outcome::Whole : Outcome::Trailing)
                      : rc == Z_BUF_ERROR  ? Outcome::Truncated
                                           : Outcome::Corrupt;
    const bool dataCheck = zs.msg != nullptr && std::string_view(zs.msg) == "incorrect data check";
    const uInt left = zs.avail_in;
    inflateEnd(&zs);

    const DeflateScan scan = ScanDeflate(stream, wrapper, maxSize);
    if (outcome == Outcome::Corrupt && dataCheck && nonZero) {
        Check(scan.nonZero);
        return 0;
    }
    Check(scan.outcome == outcome);
    if (outcome == Outcome::Corrupt) {
        Check(!scan.problem.isEmpty());
        return 0;
    }
    Check(scan.inflated == made);
    Check(scan.nonZero == nonZero);
    if (outcome == Outcome::Trailing) Check(scan.trailing == left);
    return 0;
}
