#include "render/PictureBuilder.h"

#include <QFileInfo>
#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>

#include "formats/FileIO.h"
#include "formats/SpriteBitmap.h"

namespace vorin {

namespace {

// Writes the file while the folder takes files; after the first failure the
// bytes only serve the picture in memory. Safe to call from several threads.
class BitmapWriter {
  public:
    explicit BitmapWriter(BitmapOutput& out) : out_(out), failed_(out.writeFailure.has_value()) {}

    void write(const QString& name, std::span<const std::uint8_t> bytes) {
        if (out_.graphsPath.isEmpty() || failed_.load(std::memory_order_relaxed)) return;
        const auto written = WriteFilePlain(out_.graphsPath + QLatin1Char('/') + name, bytes);
        if (written) return;
        const std::lock_guard lock(mutex_);
        if (!out_.writeFailure) out_.writeFailure = written.error();
        failed_.store(true, std::memory_order_relaxed);
    }

  private:
    BitmapOutput& out_;
    std::atomic<bool> failed_;
    std::mutex mutex_;
};

bool BuildPicture(Graphics& gfx, BitmapWriter& writer, int picture, int set,
                  const std::vector<std::uint8_t>& bytes) {
    writer.write(SpriteFileName(set, picture), bytes);
    QImage image = PictureFromBitmap(bytes);
    const bool ok = !image.isNull();
    gfx.pictures[static_cast<std::size_t>(picture)][static_cast<std::size_t>(set)] =
        std::move(image);
    return ok;
}

// Runs work(i) for i = first..last on as many threads as the machine has cores. Every
// picture has a file and a slot of its own, so the pictures need no lock.
template <class Work>
void ForEachPicture(int first, int last, Work&& work) {
    const int count = last - first + 1;
    if (count <= 0) return;
    const int threads =
        std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, std::min(count, 16));
    std::atomic<int> next{first};
    auto run = [&] {
        for (int i = next++; i <= last; i = next++) work(i);
    };
    std::vector<std::jthread> pool;
    pool.reserve(static_cast<std::size_t>(threads - 1));
    for (int t = 1; t < threads; ++t) pool.emplace_back(run);
    run();
    pool.clear();  // joins
}

}  // namespace

BitmapOutput OpenBitmapOutput(const QDir& workDir, const BmpTemplate& t) {
    BitmapOutput out = MemoryBitmapOutput(t);
    const QString path = workDir.filePath(QString::fromLatin1(kGraphsFolder));
    const QFileInfo info(path);
    if (info.exists() && !info.isDir())
        out.writeFailure = QStringLiteral("\"%1\" is a file, not a folder").arg(path);
    else if (!workDir.mkpath(QString::fromLatin1(kGraphsFolder)))
        out.writeFailure = QStringLiteral("the folder \"%1\" cannot be created").arg(path);
    else
        out.graphsPath = path;
    return out;
}

BitmapOutput MemoryBitmapOutput(const BmpTemplate& t) {
    BitmapOutput out;
    out.prefix = BitmapPrefix(t);
    return out;
}

QImage PictureFromBitmap(std::span<const std::uint8_t> bytes) {
    QImage image;
    if (!image.loadFromData(bytes.data(), static_cast<int>(bytes.size()), "BMP")) return {};
    return image.convertToFormat(QImage::Format_RGB32);
}

namespace {

struct SetSource {
    std::uint8_t set;
    std::uint8_t last;
    const PixelBufferGrid* pixels;
};

std::vector<std::int16_t> BuildSets(Graphics& gfx, BitmapOutput& out,
                                    std::span<const SetSource> sets) {
    BitmapWriter writer(out);
    // Every picture of every set that can be built, as (set index, picture) in one list. A set
    // outside the table is never built and stays not ok.
    std::vector<std::pair<std::size_t, int>> pictures;
    std::vector<std::atomic<bool>> ok(sets.size());
    for (std::size_t i = 0; i < sets.size(); ++i) {
        const SetSource& s = sets[i];
        if (s.last + 1 >= kMaxPictures || s.set >= kPictureSets) continue;
        ok[i] = BuildPicture(gfx, writer, 0, s.set, BlankBitmap(out.prefix));
        for (int n = 1; n <= s.last + 1; ++n) pictures.emplace_back(i, n);
    }
    ForEachPicture(0, static_cast<int>(pictures.size()) - 1, [&](int k) {
        const auto [i, n] = pictures[static_cast<std::size_t>(k)];
        const SetSource& s = sets[i];
        if (!BuildPicture(gfx, writer, n, s.set, SpriteBitmap(out.prefix, *s.pixels, n)))
            ok[i] = false;
    });
    std::vector<std::int16_t> result;
    result.reserve(sets.size());
    for (const std::atomic<bool>& built : ok) result.push_back(built ? -1 : 0);
    return result;
}

}  // namespace

std::int16_t BuildSetPictures(Graphics& gfx, BitmapOutput& out, std::uint8_t last,
                              std::uint8_t set) {
    const SetSource one{set, last, &gfx.pixelBuffer};
    return BuildSets(gfx, out, std::span(&one, 1)).front();
}

std::vector<std::int16_t> BuildAllPictures(Graphics& gfx, BitmapOutput& out,
                                           std::span<const SetToBuild> sets) {
    std::vector<SetSource> sources;
    sources.reserve(sets.size());
    for (const SetToBuild& s : sets) sources.push_back({s.set, s.last, &s.pixels});
    return BuildSets(gfx, out, sources);
}

}  // namespace vorin
