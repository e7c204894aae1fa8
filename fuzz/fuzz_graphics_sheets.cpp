// A manifest and one small sheet, which stands for every sheet the manifest names:
// either both graphics files of the sizes the import reads, or a refusal. What
// is built exports and builds again to the same bytes.
//
// Input: one byte of flags (bit 0: --nearest), the manifest's length as two
// bytes low first, the manifest, then the sheet. The sheet's chunk checksums are
// set right first, so that changed bytes reach the reader behind libpng's checks.
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

#include "formats/pictures/GraphicsSheets.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

void MendChunkChecksums(Bytes& png) {
    std::size_t at = 8;
    while (at + 12 <= png.size()) {
        const std::uint32_t length = static_cast<std::uint32_t>(png[at]) << 24 | png[at + 1] << 16 |
                                     png[at + 2] << 8 | png[at + 3];
        if (length > png.size() - at - 12) break;
        const uLong crc = crc32(0, png.data() + at + 4, length + 4);
        for (int i = 0; i < 4; ++i)
            png[at + 8 + length + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
        at += 12 + length;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vorin;
    if (size < 3) return 0;
    const ShadeMatch match = (data[0] & 1) ? ShadeMatch::Nearest : ShadeMatch::Exact;
    const std::size_t manifestSize = std::min<std::size_t>(data[1] | data[2] << 8, size - 3);
    const std::span<const std::uint8_t> manifest(data + 3, manifestSize);
    Bytes sheet(data + 3 + manifestSize, data + size);
    MendChunkChecksums(sheet);
    const SheetSource one = [&](const QString&) { return std::expected<Bytes, QString>(sheet); };
    const auto built = BuildGraphicsFiles(manifest, one, match);
    if (!built) {
        if (built.error().isEmpty()) __builtin_trap();
        return 0;
    }
    if (built->pieceFile.size() != kPieceFileBytes) __builtin_trap();
    if (built->mainFile.size() > kMaxMainGraphicsBytes) __builtin_trap();

    // Export what was built and build it again: the same bytes.
    const MainGraphics main = ParseMainGraphics(built->mainFile);
    if (main.problem || main.truncated) __builtin_trap();
    const PieceSprites pieces = ParsePieces(built->pieceFile);
    ByteReader header(built->mainFile);
    const auto manifestBack = ParseManifest(manifest);
    if (!manifestBack) __builtin_trap();
    const auto exported =
        ExportGraphicsFiles(main, NamesOf(ReadHeader(header)), pieces, manifestBack->shades, {});
    if (!exported) __builtin_trap();
    std::map<QString, Bytes> files;
    for (const SheetFile& f : exported->sheets) files[f.name] = f.bytes;
    const SheetSource byName = [&](const QString& name) {
        return std::expected<Bytes, QString>(files.at(name));
    };
    const auto again = BuildGraphicsFiles(exported->manifest, byName, ShadeMatch::Exact);
    if (!again || again->mainFile != built->mainFile || again->pieceFile != built->pieceFile)
        __builtin_trap();
    return 0;
}
