// A layer's CSV data reads alike however the map's parser cuts its text into pieces (an entity
// reference, a CDATA section or a comment cuts it): the plain gids are read where they lie,
// and a token that a piece cuts in two reads as the whole token.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "formats/tiled/TmxLayerData.h"

namespace vorin::tmx {
namespace {

// The layer of width x height cells read from text in pieces of at most `piece` characters.
std::expected<LayerGids, QString> ReadCsv(const QString& text, int width, int height,
                                          qsizetype piece, DataUse use) {
    auto decoder = LayerDataDecoder::Start(u"csv", u"", {"f", "line 9", width, height}, use);
    if (!decoder) return std::unexpected(decoder.error());
    for (qsizetype at = 0; at < text.size(); at += piece)
        if (auto fed = (*decoder)->feed(QStringView(text).sliced(at).left(piece)); !fed)
            return std::unexpected(fed.error());
    return (*decoder)->finish();
}

TEST(LayerData, CsvReadsAlikeInPiecesOfAnySize) {
    const struct {
        QString text;
        int width;
        int height;
        std::vector<std::uint32_t> gids;  // or the message
        QString message;
    } cases[] = {
        {"1,22,333,4444", 2, 2, {1, 22, 333, 4444}, {}},
        {" 7 ,\n 123456789 ,\t0\r\n,+5 \n", 2, 2, {7, 123456789, 0, 5}, {}},
        {"4294967295,0001234567890,-0,0", 2, 2, {4294967295u, 1234567890, 0, 0}, {}},
        {QString::fromUtf8("1,\u00A02\u3000,3,4"), 4, 1, {1, 2, 3, 4}, {}},
        {"0,0,0,0", 1, 4, {0, 0, 0, 0}, {}},
        {"1,4294967296,3,4",
         2,
         2,
         {},
         "layer \"f\", row 0, column 1: \"4294967296\" is not a tile number"},
        {"1, 2 3 ,3,4", 2, 2, {}, "layer \"f\", row 0, column 1: \"2 3\" is not a tile number"},
        {"1,2,-5,4", 2, 2, {}, "layer \"f\", row 1, column 0: \"-5\" is not a tile number"},
        {"1,,3,4", 2, 2, {}, "layer \"f\", row 0, column 1: \"\" is not a tile number"},
        {"1,2,+,4", 2, 2, {}, "layer \"f\", row 1, column 0: \"+\" is not a tile number"},
        {"1,2,3,4x", 2, 2, {}, "layer \"f\", row 1, column 1: \"4x\" is not a tile number"},
        {"1," + QString(45, u'9') + ",3,4",
         2,
         2,
         {},
         "layer \"f\", row 0, column 1: \"" + QString(40, u'9') + "...\" is not a tile number"},
        {"1,2,3,4,", 2, 2, {}, "layer \"f\" has more than 2 x 2 tiles"},
        {"1,2,3,4,5,6", 2, 2, {}, "layer \"f\" has more than 2 x 2 tiles"},
        {"1,2,3", 2, 2, {}, "layer \"f\" has 3 tiles, not 2 x 2"},
    };
    for (const auto& c : cases) {
        for (const DataUse use : {DataUse::Cells, DataUse::AnyTile}) {
            for (qsizetype piece = 1; piece <= c.text.size(); ++piece) {
                SCOPED_TRACE(testing::Message() << c.text.toStdString() << " in pieces of " << piece
                                                << (use == DataUse::Cells ? "" : ", any"));
                const auto read = ReadCsv(c.text, c.width, c.height, piece, use);
                if (!c.message.isEmpty()) {
                    ASSERT_FALSE(read);
                    EXPECT_EQ(read.error(), c.message);
                    continue;
                }
                ASSERT_TRUE(read) << read.error().toStdString();
                EXPECT_EQ(read->gids,
                          use == DataUse::Cells ? c.gids : std::vector<std::uint32_t>{});
                EXPECT_EQ(read->anyTile, c.gids != std::vector<std::uint32_t>(c.gids.size(), 0));
            }
        }
    }
}

}  // namespace
}  // namespace vorin::tmx
