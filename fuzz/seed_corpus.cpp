// Writes the seed inputs of the fuzz targets: small level files of the kinds
// the editor saves, and small graphics files. Usage: seed_corpus LEVEL_DIR GRAPHICS_DIR
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <cstdio>
#include <functional>
#include <vector>

#include "formats/ti89/LevelFile.h"
#include "model/Level.h"

namespace {

using namespace vorin;
using Bytes = std::vector<std::uint8_t>;

bool Write(const QString& path, const Bytes& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           f.write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<qint64>(bytes.size())) == static_cast<qint64>(bytes.size());
}

Bytes MakeLevel(const char* name, std::int16_t lastRow, std::int16_t lastCol,
                const std::function<void(vorin::Level&)>& paint) {
    vorin::Level level;
    level.lastRow = lastRow;
    level.lastCol = lastCol;
    paint(level);
    const auto bytes = EncodeLevelFile(level, name);
    if (!bytes) {
        std::fprintf(stderr, "%s: %s\n", name, qPrintable(bytes.error()));
        std::exit(1);
    }
    return bytes->bytes;
}

// A TI-89 header, the data length, then per set a marker, a count and 64
// bytes a sprite; a 0 marker ends the list.
Bytes Graphics(const std::vector<int>& counts, bool endMarker = true) {
    Bytes b(86, 0);
    const char sig[] = "**TI89**";
    std::copy(sig, sig + 8, b.begin());
    b.insert(b.end(), {0x00, 0x00});
    int s = 0;
    for (const int count : counts) {
        b.push_back(1);
        b.push_back(static_cast<std::uint8_t>(count));
        for (int n = 0; n < count; ++n)
            for (int i = 0; i < 64; ++i)
                b.push_back(static_cast<std::uint8_t>((s * 31 + n * 7 + i) & 0xFF));
        ++s;
    }
    if (endMarker) b.insert(b.end(), {0x00, 0x00});
    return b;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s LEVEL_DIR GRAPHICS_DIR\n", argv[0]);
        return 2;
    }
    const QDir level(QString::fromLocal8Bit(argv[1]));
    const QDir graphics(QString::fromLocal8Bit(argv[2]));
    QDir().mkpath(level.path());
    QDir().mkpath(graphics.path());

    const std::vector<std::pair<const char*, Bytes>> levels = {
        {"one-cell.89y", MakeLevel("", 0, 0, [](vorin::Level&) {})},
        {"worked-example.89y", MakeLevel("lvl1", 1, 1,
                                         [](vorin::Level& s) {
                                             s.tileSet = 2;
                                             for (int r = 0; r <= 1; ++r)
                                                 for (int c = 0; c <= 1; ++c) {
                                                     s.foreground[r][c] = 5;
                                                     s.background[r][c] = r + c > 0;
                                                 }
                                         })},
        {"mixed-20x30.89y", MakeLevel("mixed", 19, 29,
                                      [](vorin::Level& s) {
                                          s.tileSet = 5;
                                          s.headerWords = {-2, 300};
                                          s.headerBytes[0] = 7;
                                          for (int r = 0; r <= 19; ++r)
                                              for (int c = 0; c <= 29; ++c) {
                                                  s.foreground[r][c] = (r / 3 + c / 7) % 101;
                                                  s.background[r][c] = c % 5 ? 0 : r % 62;
                                              }
                                      })},
        {"runs-57-wide.89y", MakeLevel("runs", 3, 56,
                                       [](vorin::Level& s) {
                                           for (int c = 0; c <= 56; ++c) s.foreground[1][c] = 3;
                                           s.background[3][56] = 195;
                                       })},
        {"column-1001.89y",
         MakeLevel("tall", 1000, 0, [](vorin::Level& s) { s.foreground[1000][0] = 9; })},
    };
    bool ok = true;
    for (const auto& [name, bytes] : levels) ok &= Write(level.filePath(name), bytes);
    // The worked example as older editors wrote it: no checksum, the size 2 smaller.
    Bytes old = levels[1].second;
    old.resize(old.size() - 2);
    old[76] = static_cast<std::uint8_t>(old.size());
    ok &= Write(level.filePath("no-checksum.89y"), old);

    ok &= Write(graphics.filePath("one-set.89y"), Graphics({1}));
    ok &= Write(graphics.filePath("three-sets.89y"), Graphics({3, 1, 2}));
    ok &= Write(graphics.filePath("ten-sets.89y"), Graphics(std::vector<int>(10, 1)));
    ok &= Write(graphics.filePath("no-end-marker.89y"), Graphics({2}, false));
    ok &= Write(graphics.filePath("count-0.89y"), Graphics({1, 0}));
    return ok ? 0 : 1;
}
