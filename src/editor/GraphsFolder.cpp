#include "editor/GraphsFolder.h"

#include "editor/LevelFileTraces.h"

#include <QFileInfo>
#include <algorithm>
#include <atomic>
#include <mutex>
#include <optional>
#include <thread>

#include "formats/pictures/SpriteBitmap.h"
#include "system/DisplayText.h"
#include "system/OpenedFolder.h"
#include "system/RegularFile.h"

namespace vorin {

namespace {

// Makes the folder when it is missing; why it cannot hold the files otherwise.
std::expected<QString, QString> OpenGraphsFolder(const QDir& workDir) {
    const QString path = workDir.filePath(QString::fromLatin1(kGraphsFolder));
    const QFileInfo info(path);
    if (info.exists() && !info.isDir())
        return std::unexpected(QStringLiteral("\"%1\" is a file, not a folder").arg(path));
    if (!workDir.mkpath(QString::fromLatin1(kGraphsFolder)))
        return std::unexpected(QStringLiteral("the folder \"%1\" cannot be created").arg(path));
    return path;
}

// The folder as it can be typed into a shell: quoted when it holds more than
// letters, digits and the punctuation that file names commonly use.
QString ShellWord(const QString& path) {
    static const QString kPlain = QStringLiteral("/._-+,:@%=");
    const bool plain = std::all_of(path.begin(), path.end(), [](QChar c) {
        return (c.unicode() < 0x80 && c.isLetterOrNumber()) || kPlain.contains(c);
    });
    if (plain && !path.isEmpty()) return path;
    return QLatin1Char('\'') + QString(path).replace(u'\'', QStringLiteral("'\\''")) +
           QLatin1Char('\'');
}

// Where the editor looked for its graphics and the two ways to put some there, as
// command lines to copy.
QString WhereGraphicsGo(const QDir& workDir) {
    const QString folder = Printable(QDir::toNativeSeparators(workDir.absolutePath()));
    return QStringLiteral(
               "The editor reads its graphics from the folder it was started in, %1. To put "
               "the demo graphics there, run:\n"
               "    vorin-demo-graphics %2\n"
               "or build graphics from picture sheets with:\n"
               "    vorin-level build-graphics SHEETS/graphics.json -o %2\n"
               "then start the editor again.")
        .arg(folder, ShellWord(folder));
}

// Writes the sprite bitmaps into one folder until the first failure, which it keeps. Safe to
// call from several threads.
class BitmapWriter {
  public:
    BitmapWriter(QString folder, std::span<const std::uint8_t> prefix)
        : folder_(std::move(folder)), opened_(folder_), prefix_(prefix) {}

    void write(int set, int picture, const PixelBufferGrid& pixels) {
        if (failed_.load(std::memory_order_relaxed)) return;
        // A file that holds its bytes already is not written again: at a warm start none is,
        // and then neither its path nor its whole bytes are made.
        const auto rows = SpritePixelRows(pixels, picture);
        if (opened_.holdsExactly(SpriteNativeName(set, picture).c_str(), prefix_, rows)) return;
        const auto written =
            WriteFilePlain(folder_ + QLatin1Char('/') + SpriteFileName(set, picture),
                           SpriteBitmap(prefix_, pixels, picture));
        if (written) return;
        const std::lock_guard lock(mutex_);
        if (!failure_) failure_ = written.error();
        failed_.store(true, std::memory_order_relaxed);
    }
    bool failed() const { return failed_.load(std::memory_order_relaxed); }
    std::expected<void, QString> result() const {
        if (failure_) return std::unexpected(*failure_);
        return {};
    }

  private:
    QString folder_;
    OpenedFolder opened_;
    std::span<const std::uint8_t> prefix_;
    std::atomic<bool> failed_{false};
    std::mutex mutex_;
    std::optional<QString> failure_;
};

// Past eight threads the writing of an import's files gets no faster (measured on 15 cores);
// more would only take cores from the window being made.
constexpr int kMaxWriterThreads = 8;

// Runs work(i) for i = 0..count-1 on up to one thread a core. Every file has a name of its
// own, so the files need no lock.
template <class Work>
void ForEachFile(int count, Work&& work) {
    if (count <= 0) return;
    const int threads = std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1,
                                   std::min(count, kMaxWriterThreads));
    std::atomic<int> next{0};
    auto run = [&] {
        for (int i = next++; i < count; i = next++) work(i);
    };
    std::vector<std::jthread> pool;
    pool.reserve(static_cast<std::size_t>(threads - 1));
    for (int t = 1; t < threads; ++t) pool.emplace_back(run);
    run();
    pool.clear();  // joins
}

}  // namespace

std::expected<void, QString> WriteSpriteBitmaps(const QDir& workDir,
                                                const ImportedSprites& sprites) {
    const auto folder = OpenGraphsFolder(workDir);
    if (!folder) return std::unexpected(folder.error());
    const std::vector<std::uint8_t> prefix = BitmapPrefix(sprites.bitmapTemplate);
    BitmapWriter writer(*folder, prefix);
    // Every sprite bitmap of every set that has pictures, as (set index, picture).
    std::vector<std::pair<std::size_t, int>> files;
    for (std::size_t i = 0; i < sprites.sets.size(); ++i) {
        const ConvertedSet& s = sprites.sets[i];
        if (s.last + 1 >= kMaxPictures || s.set >= kPictureSets) continue;
        writer.write(s.set, 0, s.pixels);
        for (int n = 1; n <= s.last + 1; ++n) files.emplace_back(i, n);
    }
    if (writer.failed()) return writer.result();
    ForEachFile(static_cast<int>(files.size()), [&](int k) {
        const auto [i, n] = files[static_cast<std::size_t>(k)];
        const ConvertedSet& s = sprites.sets[i];
        writer.write(s.set, n, s.pixels);
    });
    return writer.result();
}

ImportedSprites ImportGraphicsWithFiles(Graphics& gfx, const QDir& workDir, GraphicsReport& report,
                                        TilePictures tiles) {
    ImportedSprites sprites = ImportGraphics(gfx, workDir, report, tiles);
    if (const auto written = WriteSpriteBitmaps(workDir, sprites); !written)
        report.problems << QStringLiteral(
                               "The sprite bitmaps could not be written into the folder "
                               "%1 (%2): the pictures were built in memory instead.")
                               .arg(QString::fromLatin1(kGraphsFolder), written.error());
    if (report.fileUnread) report.problems << WhereGraphicsGo(workDir);
    (void)LeaveScratchTrace(sprites.lastWordRead, workDir, kScratchReadFile);
    return sprites;
}

}  // namespace vorin
