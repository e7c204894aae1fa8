// Pictures straight from the sprites' colour indices, held to what Qt's BMP
// reader makes of the bitmap files the editor writes; and the pictures of a set.
#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <vector>

#include "GraphicsFiles.h"
#include "PictureSupport.h"
#include "ProgramRun.h"
#include "TestSupport.h"
#include "formats/pictures/BmpTemplate.h"
#include "formats/pictures/GraphicsFiles.h"
#include "formats/pictures/SpriteBitmap.h"
#include "formats/pictures/SpriteConvert.h"
#include "render/Graphics.h"
#include "render/SpritePictures.h"

namespace vorin::testing {
namespace {

using namespace vorin;

void ExpectMarkedSprite(const QImage& image) {
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.format(), QImage::Format_RGB32);
    EXPECT_EQ(image.size(), QSize(16, 16));
    EXPECT_EQ(image.pixel(0, 15), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(1, 7), qRgb(0x55, 0x55, 0x55));
    EXPECT_EQ(image.pixel(15, 0), qRgb(0xAA, 0xAA, 0xAA));
    EXPECT_EQ(image.pixel(0, 0), qRgb(0xFF, 0xFF, 0xFF));
    EXPECT_EQ(image.pixel(15, 15), qRgb(0xFF, 0xFF, 0xFF));
}

// What Qt's BMP reader makes of a bitmap file, as 32-bit RGB; null when it cannot read it.
QImage QtReadsBitmap(const std::vector<std::uint8_t>& bytes) {
    QImage image;
    if (!image.loadFromData(bytes.data(), static_cast<int>(bytes.size()), "BMP")) return {};
    return image.convertToFormat(QImage::Format_RGB32);
}

// The built-in template with a colour table of `entries` entries made by `colour`, the pixel
// data right behind it.
BmpTemplate TemplateWith(int entries, const std::function<BmpColour(int)>& colour) {
    BmpTemplate t = BuiltInTemplate();
    t.colours.resize(static_cast<std::size_t>(entries));
    for (int i = 0; i < entries; ++i) t.colours[static_cast<std::size_t>(i)] = colour(i);
    t.header.pixelDataOffset = static_cast<std::uint32_t>(54 + 4 * entries);
    t.info.coloursUsed = static_cast<std::uint32_t>(entries == 256 ? 0 : entries);
    return t;
}

BmpColour OtherShade(int i) {
    return BmpColour{static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i),
                     static_cast<std::uint8_t>(i * 7), 0x5A};
}

// Every sprite set of the demo graphics, converted: the tile sets, then the pieces.
std::vector<ConvertedSet> DemoSets() {
    QTemporaryDir dir;
    const Ran tool = RunProgram(QStringLiteral(VORIN_DEMO_TOOL_PATH), {dir.path()}, QString(),
                                QProcessEnvironment::systemEnvironment(), kStepLimitMs);
    EXPECT_EQ(tool.status, 0) << tool;
    const MainGraphics main = ParseMainGraphics(ReadFileBytes(dir.filePath(kMainGraphicsFile)));
    const PieceSprites pieces = ParsePieces(ReadFileBytes(dir.filePath(kPieceFile)));
    EXPECT_FALSE(main.sets.empty());
    std::vector<ConvertedSet> sets;
    for (std::size_t s = 0; s < main.sets.size(); ++s) {
        ConvertedSet& set = sets.emplace_back(ConvertedSet{
            static_cast<std::uint8_t>(s), static_cast<std::uint8_t>(main.sets[s].count - 1), {}});
        ConvertSprites(main.sets[s].planeA, main.sets[s].planeB, main.sets[s].count, set.pixels);
    }
    ConvertedSet& pieceSet = sets.emplace_back(ConvertedSet{kPieceSet, kPieceCount - 1, {}});
    ConvertSprites(pieces.planeA, pieces.planeB, kPieceCount, pieceSet.pixels);
    return sets;
}

TEST(SpritePictures, EveryDemoSpriteIsWhatQtReadsFromItsBitmapFile) {
    BmpTemplate otherShades = TemplateWith(256, OtherShade);
    otherShades.info.xPixelsPerMeter = 3000;
    otherShades.info.yPixelsPerMeter = 4100;
    BmpTemplate noResolution = TemplateWith(256, OtherShade);
    noResolution.info.xPixelsPerMeter = noResolution.info.yPixelsPerMeter = 0;
    // Qt reads a table that ends before the pixel data's offset and then seeks to it.
    BmpTemplate fewerRead = TemplateWith(250, OtherShade);
    fewerRead.info.coloursUsed = 92;
    const struct {
        const char* label;
        BmpTemplate templ;
    } templates[] = {
        {"built-in", BuiltInTemplate()},
        {"256 other shades", otherShades},
        {"resolution 0", noResolution},
        // Offset 118: indices 91, 247 and 255 lie past the table.
        {"16 entries", TemplateWith(16, OtherShade)},
        {"one entry", TemplateWith(1, OtherShade)},
        {"250 entries, 92 read", fewerRead},
    };
    const std::vector<ConvertedSet> sets = DemoSets();
    for (const auto& t : templates) {
        SCOPED_TRACE(t.label);
        const auto colours = ColoursOfTemplate(t.templ);
        ASSERT_TRUE(colours);
        const auto prefix = BitmapPrefix(t.templ);
        int differing = 0;
        for (const ConvertedSet& set : sets) {
            for (int n = 0; n <= set.last + 1; ++n) {
                const QImage qt = QtReadsBitmap(n == 0 ? BlankBitmap(prefix)
                                                       : SpriteBitmap(prefix, set.pixels, n));
                ASSERT_FALSE(qt.isNull());
                const QImage made = SpritePicture(*colours, set.pixels, n);
                const bool same = made == qt && made.format() == qt.format() &&
                                  made.dotsPerMeterX() == qt.dotsPerMeterX() &&
                                  made.dotsPerMeterY() == qt.dotsPerMeterY();
                if (!same && differing++ < 3)
                    ADD_FAILURE() << "picture " << n << " of set " << int(set.set);
            }
        }
        EXPECT_EQ(differing, 0);
    }
}

TEST(SpritePictures, TemplatesWhoseFilesDoNotReadBackGiveNoPictureAndNeverReachTheImport) {
    const auto withTable = [](int entries) { return TemplateWith(entries, OtherShade); };
    const struct {
        const char* label;
        std::function<void(BmpTemplate&)> change;
    } cases[] = {
        {"more colours used than copied", [](BmpTemplate& t) { t.info.coloursUsed = 17; }},
        {"256 colours read from 16", [](BmpTemplate& t) { t.info.coloursUsed = 0; }},
        {"pixel data past its place", [](BmpTemplate& t) { t.header.pixelDataOffset += 1; }},
        {"pixel data inside the table",
         [](BmpTemplate& t) {
             t.info.coloursUsed = 8;
             t.header.pixelDataOffset = 54 + 4 * 8;
         }},
        {"top-down", [](BmpTemplate& t) { t.info.height = -16; }},
        {"4 bits per pixel", [](BmpTemplate& t) { t.info.bitCount = 4; }},
        {"not a BMP",
         [](BmpTemplate& t) {
             t.header.type = {'B', 'A'};
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        BmpTemplate t = withTable(16);
        c.change(t);
        EXPECT_FALSE(ColoursOfTemplate(t));
        // As a dass.bmp, the import refuses it for the built-in template.
        EXPECT_TRUE(TemplateProblem(BlankBitmap(BitmapPrefix(t))));
    }
    // Bytes that are no bitmap: Qt reads no picture from their files, and none is made.
    const BmpTemplate broken = ReadBmpTemplate(Hex("42 4D 36 05 00 00"));
    EXPECT_TRUE(QtReadsBitmap(BlankBitmap(BitmapPrefix(broken))).isNull());
    EXPECT_FALSE(ColoursOfTemplate(broken));
    // The templates the import takes all have pictures.
    EXPECT_TRUE(ColoursOfTemplate(BuiltInTemplate()));
}

TEST(SpritePictures, MarkedSpriteStandsTheRightWayUp) {
    const auto st = MarkedSprite();
    const auto colours = ColoursOfTemplate(BuiltInTemplate());
    ASSERT_TRUE(colours);
    ExpectMarkedSprite(SpritePicture(*colours, *st, 1));
    ExpectMarkedSprite(QtReadsBitmap(SpriteBitmap(BitmapPrefix(BuiltInTemplate()), *st, 1)));
}

bool BuildOneSet(Graphics& gfx, const PixelBufferGrid& pixels, int last, int set) {
    const ConvertedSet one{static_cast<std::uint8_t>(set), static_cast<std::uint8_t>(last), pixels};
    return BuildSetPictures(gfx, BuiltInTemplate(), std::span(&one, 1)).front();
}

TEST(SpritePictures, SetPicturesAreBuiltWithinTheTable) {
    const auto st = MarkedSprite();
    const auto gfx = std::make_unique<Graphics>();
    ASSERT_TRUE(BuildOneSet(*gfx, *st, 0, 3));
    EXPECT_TRUE(gfx->pictures[0][3] == SolidPicture(qRgb(0xFF, 0xFF, 0xFF)));
    ExpectMarkedSprite(gfx->pictures[1][3]);
    EXPECT_TRUE(gfx->pictures[2][3].isNull());

    // Pictures 0..last + 1 must lie inside the table, and so must the set: nothing is touched.
    EXPECT_FALSE(BuildOneSet(*gfx, *st, kMaxPictures - 1, 0));
    EXPECT_FALSE(BuildOneSet(*gfx, *st, 0, kPictureSets));
    EXPECT_TRUE(gfx->pictures[0][0].isNull());
    EXPECT_TRUE(BuildOneSet(*gfx, *st, kMaxPictures - 2, 0));
    EXPECT_FALSE(gfx->pictures[kMaxPictures - 1][0].isNull());
}

}  // namespace
}  // namespace vorin::testing
