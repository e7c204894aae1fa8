#pragma once
// The text of a tile layer's <data> element, decoded piece by piece as the map's parser reads
// it: CSV, or base64 of plain, zlib or gzip bytes. The text is not kept, so a map's memory is
// its own bytes and what the parser holds of them, and never a copy of a layer's text on top,
// but for the compressed bytes of one layer that the level does not keep. Such a layer is
// only asked whether it holds a tile: its compressed data are held while they come, then
// scanned, never inflated (formats/tiled/DeflateScan.h), so a map of many empty layers costs what
// its bytes cost.

#include <QString>
#include <QStringView>
#include <cstdint>
#include <expected>
#include <memory>
#include <vector>

namespace vorin::tmx {

// What a layer's data are read for.
enum class DataUse {
    Cells,    // the gid of every cell
    AnyTile,  // whether any cell holds a tile: a layer the level would lose
};

// Where a layer's data stand, for the messages.
struct DataPlace {
    QString layer;  // the layer's name
    QString line;   // "line 12", where its <data> begins
    int width = 0;  // the map's size in cells
    int height = 0;
};

struct LayerGids {
    std::vector<std::uint32_t> gids;  // row by row, width * height of them; for Cells
    bool anyTile = false;             // a gid other than 0
};

class LayerDataDecoder {
  public:
    // A decoder for the data's encoding ("csv" or "base64") and compression ("", "zlib",
    // "gzip"); or why there is none (a compression that is not supported).
    static std::expected<std::unique_ptr<LayerDataDecoder>, QString> Start(QStringView encoding,
                                                                           QStringView compression,
                                                                           const DataPlace& place,
                                                                           DataUse use);
    virtual ~LayerDataDecoder() = default;

    // The next piece of the data's text. An error ends the reading: it names the cell or the
    // byte where the data go wrong, as the reader of the whole text would.
    virtual std::expected<void, QString> feed(QStringView text) = 0;
    // After the last piece: the layer's gids, or what is missing.
    virtual std::expected<LayerGids, QString> finish() = 0;

  protected:
    LayerDataDecoder(const DataPlace& place, DataUse use) : place_(place), use_(use) {}
    std::size_t cellCount() const {
        return static_cast<std::size_t>(place_.width) * static_cast<std::size_t>(place_.height);
    }

    DataPlace place_;
    DataUse use_;
};

}  // namespace vorin::tmx
