#pragma once
// The run-length codes of one layer. A layer is scanned row by row, column
// fastest, as one continuous sequence: a run goes on from the last column of
// a row into the first column of the next. A byte below 60 is a run count
// followed by the value; a byte of 60 or more is one cell of value byte - 60.

#include <cstdint>
#include <expected>
#include <optional>

#include "formats/ti89/ByteCursor.h"
#include "formats/ti89/WordTransfer.h"
#include "model/Level.h"

namespace vorin {

inline constexpr int kSingleOffset = 60;                     // a single code is value + 60
inline constexpr int kRunLimit = 55;                         // the longest run the writer emits
inline constexpr int kMaxSingleValue = 255 - kSingleOffset;  // 195
inline constexpr std::int32_t kMaxCodeCount = 32767;         // CodeCount is a signed word

struct CellPosition {
    std::int16_t row = 0;
    std::int16_t col = 0;
};

// What the codes of one layer take. Counted in 32 bits so that a level beyond
// the format's 16-bit limits can be told apart and refused.
struct LayerCodeSize {
    std::int32_t codes = 0;
    std::int32_t bytes = 0;
    // True when the count fits the layer's 16-bit CodeCount field.
    bool fitsCodeCount() const { return codes <= kMaxCodeCount; }
    // The first cell in scan order whose value is above 195: no single code
    // can carry it, so the level cannot be saved.
    std::optional<CellPosition> unstorableCell;
};

// One walk over the cells of rows 0..lastRow, columns 0..lastCol; no cell
// outside them is read. A size below 0 has no cells; one above 1000 is cut to
// the layer.
LayerCodeSize CountLayerCodes(const Layer& layer, std::int16_t lastRow, std::int16_t lastCol);

// Appends the layer's codes (not its CodeCount) in scan order: exactly the
// codes and bytes that CountLayerCodes counts for the same layer and size.
void WriteLayerCodes(ByteWriter& out, const Layer& layer, std::int16_t lastRow,
                     std::int16_t lastCol);

// The counting passes of the save, over foreground and background: each
// returns what the layer's codes take and adds their byte length to
// encodedLength. Both count in full width: a layer can need a million codes,
// which the 16-bit fields of the file would wrap to a small number, so the
// save can refuse such a level exactly.
LayerCodeSize MeasureForeground(const Level& level, std::int32_t& encodedLength);
LayerCodeSize MeasureBackground(const Level& level, std::int32_t& encodedLength);

struct LayerCodeError {
    enum class Kind {
        CountCut,   // the file ends inside CodeCount
        CodesCut,   // the file ends inside the codes
        PastLayer,  // a code would place a cell below row 1000
        BadWidth,   // lastCol outside 0..1000: no cell can be placed
    };
    Kind kind = Kind::CountCut;
    std::int32_t codeIndex = 0;  // 0-based index of the code at fault
    std::int32_t codeCount = 0;  // the CodeCount that was read
    std::size_t offset = 0;      // position in the input where the fault lies
};

// Reads CodeCount with ReadWordBE, then that many codes, and places their
// cells from row 0, column 0 on, wrapping after column lastCol. Cells no code
// reaches keep their values; codes may go on below the level down to row
// 1000. Returns the CodeCount read. On an error the layer may hold some of the
// cells already placed.
std::expected<std::int16_t, LayerCodeError> ReadLayerCodes(ByteReader& in, Layer& layer,
                                                           std::int16_t lastCol);

}  // namespace vorin
