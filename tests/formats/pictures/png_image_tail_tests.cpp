// The image data a sheet may hold past its last row: 4096 bytes, whether they stand in the
// zlib stream (empty blocks, its end, its check value) or after the stream's end. The
// streams are written here bit by bit, so that each test knows which byte completes the rows.
#include <gtest/gtest.h>
#include <zlib.h>

#include <QByteArray>
#include <QString>
#include <vector>

#include "PngChunks.h"
#include "formats/pictures/PngImage.h"

namespace vorin {
namespace {

using testing::PngChunk;

// A grey picture of 16 x 4: its rows inflate to 4 x (1 + 16) bytes, every value below 144
// so that each is a literal of 8 bits in a block of fixed codes.
constexpr int kWidth = 16;
constexpr int kHeight = 4;

QByteArray Rows() {
    QByteArray rows;
    for (int y = 0; y < kHeight; ++y) {
        rows += '\0';
        for (int x = 0; x < kWidth; ++x) rows += static_cast<char>((y * kWidth + x) * 7 % 140);
    }
    return rows;
}

enum class Block { Stored, Fixed };

// A zlib stream written bit by bit, least significant first, as deflate packs them, which
// keeps where the last byte of data went.
class DeflateBits {
  public:
    void block(Block kind, const QByteArray& data, bool final) {
        put(final ? 1 : 0, 1);
        put(kind == Block::Stored ? 0 : 1, 2);
        if (kind == Block::Stored) {
            align();
            put(static_cast<std::uint32_t>(data.size()), 16);
            put(~static_cast<std::uint32_t>(data.size()), 16);
            bytes_ += data;
            bit_ += 8 * data.size();
        } else {
            for (const char c : data) code(0x30 + static_cast<std::uint8_t>(c), 8);
        }
        if (!data.isEmpty()) dataEnd_ = (bit_ - 1) / 8;
        if (kind == Block::Fixed) code(0, 7);  // the end of the block
    }
    // Ends the stream with the check value of what it inflated to.
    void end(const QByteArray& raw) {
        align();
        const uLong check =
            adler32(1, reinterpret_cast<const Bytef*>(raw.data()), static_cast<uInt>(raw.size()));
        for (int shift = 24; shift >= 0; shift -= 8) bytes_ += static_cast<char>(check >> shift);
        bit_ += 32;
    }
    const QByteArray& bytes() const { return bytes_; }
    // The bytes past the one that holds the last bit of data.
    qsizetype tail() const { return bytes_.size() - dataEnd_ - 1; }

  private:
    void put(std::uint32_t value, int count) {
        for (int i = 0; i < count; ++i, ++bit_) {
            if (bit_ % 8 == 0) bytes_ += '\0';
            if (value >> i & 1) bytes_[bytes_.size() - 1] |= static_cast<char>(1 << bit_ % 8);
        }
    }
    // A Huffman code goes in from its first bit, the most significant.
    void code(std::uint32_t value, int length) {
        for (int i = length - 1; i >= 0; --i) put(value >> i & 1, 1);
    }
    void align() { bit_ = (bit_ + 7) / 8 * 8; }

    QByteArray bytes_{"\x78\x01"};  // deflate with a window of 256 bytes, no dictionary
    qsizetype bit_ = 16;
    qsizetype dataEnd_ = 0;
};

// The rows in one block of the kind given.
DeflateBits RowsIn(Block kind) {
    DeflateBits stream;
    stream.block(kind, Rows(), false);
    return stream;
}

// The stream, its rows written, goes on with empty blocks of fill (and up to seven of the
// other kind, to land on the byte) until exactly tail bytes stand past the rows.
QByteArray StreamWithTail(DeflateBits stream, Block fill, qsizetype tail) {
    const Block other = fill == Block::Stored ? Block::Fixed : Block::Stored;
    for (; stream.tail() <= tail; stream.block(fill, {}, false)) {
        if (stream.tail() < tail - 40) continue;  // no ending reaches that far yet
        for (int others = 0; others < 8; ++others)
            for (const Block last : {Block::Stored, Block::Fixed}) {
                DeflateBits ending = stream;
                for (int i = 0; i < others; ++i) ending.block(other, {}, false);
                ending.block(last, {}, true);
                ending.end(Rows());
                if (ending.tail() == tail) return ending.bytes();
            }
    }
    ADD_FAILURE() << "no stream ends " << tail << " bytes past its rows";
    return {};
}

// A PNG of the picture with the stream as its image data, and after bytes of image data
// past the stream's end; IDAT chunks of a megabyte at most.
std::vector<std::uint8_t> Sheet(const QByteArray& stream, qsizetype after = 0) {
    QByteArray header(13, '\0');
    header[3] = kWidth;
    header[7] = kHeight;
    header[8] = 8;  // grey, 8 bits
    QByteArray png = QByteArray("\x89PNG\r\n\x1a\n", 8) + PngChunk("IHDR", header);
    const QByteArray data = stream + QByteArray(after, '\0');
    for (qsizetype at = 0; at < data.size(); at += 1 << 20)
        png += PngChunk("IDAT", data.mid(at, 1 << 20));
    png += PngChunk("IEND", {});
    return {png.begin(), png.end()};
}

// The picture holds the rows' pixels.
void ExpectRows(const PngPixels& picture) {
    const QByteArray rows = Rows();
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const auto grey = static_cast<std::uint8_t>(rows[y * (kWidth + 1) + 1 + x]);
            ASSERT_EQ(picture.at(x, y), 0xFF000000u | grey * 0x010101u) << x << ", " << y;
        }
}

const QString kTooLong =
    QStringLiteral("its image data go on for more than 4096 bytes after its last row");

// 4096 bytes past the rows are taken, and the picture read whole; one more is refused.
void ExpectTakenUpToTheAllowance(const std::expected<PngPixels, QString>& decoded, qsizetype past) {
    if (past > 4096) {
        ASSERT_FALSE(decoded.has_value());
        EXPECT_EQ(decoded.error(), kTooLong);
        return;
    }
    ASSERT_TRUE(decoded.has_value()) << decoded.error().toStdString();
    ExpectRows(*decoded);
}

TEST(PngImageTail, ImageDataPastTheLastRowCountWhereverTheyStand) {
    const struct {
        const char* what;
        Block rows;
        Block fill;
        qsizetype inStream;  // of the bytes past the rows, those before the stream's end
    } cases[] = {
        {"in stored blocks", Block::Stored, Block::Stored, 0},
        {"in compressed blocks", Block::Fixed, Block::Fixed, 0},
        {"compressed rows, then stored blocks", Block::Fixed, Block::Stored, 0},
        {"half in the stream, half after its end", Block::Fixed, Block::Stored, 2048},
        {"after the stream's end", Block::Stored, Block::Stored, 9},
    };
    for (const auto& c : cases) {
        for (const qsizetype past : {4096, 4097}) {
            SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(past) + " bytes");
            const qsizetype inStream = c.inStream ? c.inStream : past;
            ExpectTakenUpToTheAllowance(
                DecodePng(Sheet(StreamWithTail(RowsIn(c.rows), c.fill, inStream), past - inStream)),
                past);
        }
    }
}

// The rows' last byte after empty blocks of both kinds, each kind after the other: the byte
// that completes the rows is found however far behind the rest it comes, and what follows
// it counted.
TEST(PngImageTail, TheLastByteOfTheRowsMayComeAfterEmptyBlocks) {
    const QByteArray rows = Rows();
    for (const Block head : {Block::Stored, Block::Fixed})
        for (const Block last : {Block::Stored, Block::Fixed})
            for (const qsizetype past : {4096, 4097}) {
                SCOPED_TRACE(std::string(head == Block::Stored ? "stored" : "fixed") + " rows, " +
                             (last == Block::Stored ? "stored" : "fixed") + " last byte, " +
                             std::to_string(past) + " bytes past it");
                DeflateBits stream;
                stream.block(head, rows.chopped(1), false);
                for (const Block empty : {Block::Fixed, Block::Stored, Block::Stored, Block::Fixed})
                    stream.block(empty, {}, false);
                stream.block(last, rows.right(1), false);
                ExpectTakenUpToTheAllowance(
                    DecodePng(Sheet(StreamWithTail(stream, Block::Stored, past))), past);
            }
}

// A stream that goes on with empty stored blocks of five bytes each, the same bytes after
// the stream's end: refused as soon as the allowance is passed, never read to the end.
TEST(PngImageTail, ThousandsAndMillionsOfEmptyBlocksAreRefused) {
    for (const int blocks : {1000, 1'000'000}) {
        SCOPED_TRACE(std::to_string(blocks) + " empty blocks");
        DeflateBits onward;
        onward.block(Block::Stored, Rows(), false);
        for (int i = 0; i < blocks; ++i) onward.block(Block::Stored, {}, false);
        onward.block(Block::Stored, {}, true);
        onward.end(Rows());
        const auto inside = DecodePng(Sheet(onward.bytes()));
        ASSERT_FALSE(inside.has_value());
        EXPECT_EQ(inside.error(), kTooLong);

        DeflateBits ended;
        ended.block(Block::Stored, Rows(), true);
        ended.end(Rows());
        const auto after = DecodePng(Sheet(ended.bytes(), onward.tail()));
        ASSERT_FALSE(after.has_value());
        EXPECT_EQ(after.error(), kTooLong);
    }
}

}  // namespace
}  // namespace vorin
