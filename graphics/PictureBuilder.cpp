/*
 * Turns the pixel indices in the editor state into bitmap bytes, which are both written to the
 * output folder and decoded into Pictures. OpenBitmapOutput has to run first, because load_Bitmap
 * takes the prefix and the folder path from its result. A failed write is remembered there and
 * ends further writing, while the pictures in memory are still built.
 */
#include "graphics/PictureBuilder.h"

#include <QFileInfo>

#include "core/platform/FileIO.h"
#include "graphics/SpriteBitmap.h"

namespace vorin::graphics {

namespace {

// Writes the file while the folder takes files; after the first failure the
// bytes only serve the picture in memory.
void WriteBitmap(BitmapOutput& out, const QString& name, std::span<const std::uint8_t> bytes) {
    if (out.writeFailure) return;
    const auto written = platform::WriteFilePlain(out.graphsPath + QLatin1Char('/') + name, bytes);
    if (!written) out.writeFailure = written.error();
}

bool BuildPicture(EditorState& st, BitmapOutput& out, int picture, int set,
                  const std::vector<std::uint8_t>& bytes) {
    // A failed write does not count in the result, which tells only whether the bytes decoded.
    WriteBitmap(out, SpriteFileName(set, picture), bytes);
    QImage image = PictureFromBitmap(bytes);
    const bool ok = !image.isNull();
    st.Pictures[static_cast<std::size_t>(picture)][static_cast<std::size_t>(set)] =
        std::move(image);
    return ok;
}

}  // namespace

BitmapOutput OpenBitmapOutput(const QDir& workDir, const BmpTemplate& t) {
    BitmapOutput out;
    out.prefix = BitmapPrefix(t);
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

QImage PictureFromBitmap(std::span<const std::uint8_t> bytes) {
    QImage image;
    if (!image.loadFromData(bytes.data(), static_cast<int>(bytes.size()), "BMP")) return {};
    return image.convertToFormat(QImage::Format_RGB32);
}

std::int16_t load_Bitmap(EditorState& st, BitmapOutput& out, std::uint8_t last, std::uint8_t set) {
    // The sum is an int, so a last of 255 gives 256 and is refused instead of wrapping to 0.
    if (last + 1 >= kMaxPictures || set >= kPictureSets) return 0;
    bool ok = BuildPicture(st, out, 0, set, BlankBitmap(out.prefix));
    // A last of 2 gives sprites 1 to 3 after the blank picture 0. The call stands before && so
    // that one failure does not skip the pictures after it.
    for (int n = 1; n <= last + 1; ++n)
        ok = BuildPicture(st, out, n, set, SpriteBitmap(out.prefix, st.PixelBuffer, n)) && ok;
    return ok ? -1 : 0;
}

}  // namespace vorin::graphics
