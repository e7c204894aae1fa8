// export-graphics and build-graphics: the graphics as picture sheets and back.
#include <sys/stat.h>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QRegularExpression>

#include "CommandTestSupport.h"
#include "GraphicsFiles.h"
#include "PictureSupport.h"
#include "PngChunks.h"
#include "SheetSupport.h"
#include "formats/pictures/SpriteConvert.h"

namespace vorin::testing {
namespace {

// Darkest first, in steps of 0x55 and fully opaque, so the values can be compared directly with
// what QImage::pixel returns.
constexpr QRgb kShades[4] = {0xFF000000, 0xFF555555, 0xFFAAAAAA, 0xFFFFFFFF};

// The shade a pixel of a sprite shows, by its plane bits.
QRgb ShadeOfPixel(const SpritePlanes& a, const SpritePlanes& b, int n, int x, int y) {
    // Bit 15 of a row is its leftmost pixel: x 0 shifts by 15, x 15 by 0. The cast to an unsigned
    // 16-bit value keeps a sign bit from spreading during the shift.
    const bool inA = (static_cast<std::uint16_t>(a[n][y]) >> (15 - x)) & 1U;
    const bool inB = (static_cast<std::uint16_t>(b[n][y]) >> (15 - x)) & 1U;
    // Both bits set give black, plane A alone 0xAAAAAA, plane B alone 0x555555, and no bit white.
    // Plane B therefore darkens more than plane A, and swapping the planes would exchange the two
    // greys.
    return kShades[inA ? (inB ? 0 : 2) : (inB ? 1 : 3)];
}

// The file build-graphics writes, put together byte by byte: a TI-89 header for the
// variable main\vrnx, the data length, the entries, the closing 0 marker and count,
// and the checksum.
std::vector<std::uint8_t> HandMadeMain(const std::vector<Entry>& entries) {
    // MainFile supplies the bytes that the steps below write over; the header fields set here lie
    // before offset 88, where the counted data begin.
    std::vector<std::uint8_t> b = MainFile(entries);
    // Overwrites in place and never lengthens the file, so the bytes written must fit inside what
    // MainFile returned.
    const auto put = [&](std::size_t at, const std::string& hex) {
        const std::vector<std::uint8_t> v = Hex(hex);
        std::copy(v.begin(), v.end(), b.begin() + static_cast<std::ptrdiff_t>(at));
    };
    put(8, "01 00 6D 61 69 6E");                              // header mark, folder "main"
    put(58, "01 00 52 00 00 00 76 72 6E 78 00 00 00 00 1C");  // one entry at 82, "vrnx"
    // The two checksum bytes are not there yet, hence the + 2. This size is stored low byte first,
    // unlike the data length at 86: a buffer of 1000 bytes gives 1002, stored as EA 03, and a data
    // length of 912, stored as 03 90.
    const std::size_t size = b.size() + 2;
    b[76] = static_cast<std::uint8_t>(size & 0xFF);
    b[77] = static_cast<std::uint8_t>(size >> 8);
    put(80, "A5 5A");
    const std::size_t data = b.size() - 88;
    b[86] = static_cast<std::uint8_t>(data >> 8);
    b[87] = static_cast<std::uint8_t>(data & 0xFF);
    // The sum starts at the data length itself, so it can be taken only once bytes 86 and 87 are
    // final, and before its own two bytes are appended. It is stored low byte first: a sum of
    // 0x1234 becomes 34 12.
    unsigned sum = 0;
    for (std::size_t i = 86; i < b.size(); ++i) sum += b[i];
    b.push_back(static_cast<std::uint8_t>(sum & 0xFF));
    b.push_back(static_cast<std::uint8_t>(sum >> 8 & 0xFF));
    return b;
}

class GraphicsSheetTest : public CommandTest {
  protected:
    // Creates the folder as well as naming it, because the tests write files into it straight
    // away. A folder that already exists is no error.
    QString sub(const QString& name) const {
        QDir(dir.path()).mkpath(name);
        return path(name);
    }
    Ran exportFrom(const QString& graphics, const QString& out) const {
        return run({"export-graphics", "--graphics", graphics, "-o", out});
    }
    // The extra arguments go behind the output folder, which is how the tests add --nearest or
    // --preview with its file.
    Ran build(const QString& manifest, const QString& out, QStringList more = {}) const {
        return run(QStringList{"build-graphics", manifest, "-o", out} + more);
    }
    // Export the folder and build the sheets again into "built".
    void roundTrip(const QString& graphics) {
        // The ASSERTs need a function that returns void, and a failing one leaves only this
        // helper: the calling test carries on with its own checks.
        const Ran exported = exportFrom(graphics, path("sheets"));
        ASSERT_EQ(exported.status, 0) << exported;
        const Ran built = build(path("sheets/graphics.json"), path("built"));
        ASSERT_EQ(built.status, 0) << built;
    }
    QJsonObject manifest() const {
        // Both temporary byte vectors live until the end of the full expression, so the pointer
        // stays valid while fromJson parses. Text that is not valid JSON gives an empty object,
        // not an error.
        return QJsonDocument::fromJson(
                   QByteArray(
                       reinterpret_cast<const char*>(
                           ReadFileBytes(path("sheets/graphics.json")).data()),
                       static_cast<qsizetype>(ReadFileBytes(path("sheets/graphics.json")).size())))
            .object();
    }
    // Replaces the manifest in the folder the export made, so the sheets it names still lie beside
    // it.
    void writeManifest(const QJsonObject& m) const {
        const QByteArray json = QJsonDocument(m).toJson();
        WriteFileBytes(path("sheets/graphics.json"), {json.begin(), json.end()});
    }
};

TEST_F(GraphicsSheetTest, DemoGraphicsComeBackByteForByteThroughSheetsOfTheFourShades) {
    // The demo folder goes through both commands first; everything below only inspects what they
    // left in "sheets" and "built".
    roundTrip(gfx);
    for (const char* file : {"main.vrnx.89y", "backgraph.89y"})
        EXPECT_EQ(bytes(QStringLiteral("built/%1").arg(QLatin1String(file))),
                  ReadFileBytes(QDir(gfx).filePath(QLatin1String(file))))
            << file;
    EXPECT_TRUE(TiFilesReadsWhole(path("built/main.vrnx.89y")));

    // The sheets as another PNG reader sees them: indexed, ten cells a row, every pixel
    // the shade of its plane bits.
    const MainGraphics main = ParseMainGraphics(ReadFileBytes(QDir(gfx).filePath("main.vrnx.89y")));
    const QJsonObject m = manifest();
    const QJsonArray sets = m["tileSets"].toArray();
    // Stops here on another number, since the loop below pairs the six entries with six names and
    // six parsed sets by index.
    ASSERT_EQ(sets.size(), 6);
    const char* names[] = {"Canyon", "Island", "Forest", "Clouds", "Snow", "Castle"};
    for (int s = 0; s < 6; ++s) {
        SCOPED_TRACE(s);
        const QJsonObject entry = sets[s].toObject();
        EXPECT_EQ(entry["name"].toString(), QLatin1String(names[s]));
        EXPECT_EQ(entry["count"].toInt(), main.sets[s].count);
        const QImage sheet(path("sheets/" + entry["sheet"].toString()));
        // An image without a palette has a colorCount of 0, so the format is settled first.
        // Reading it through QImage also shows that the PNG is valid for a reader other than the
        // program.
        ASSERT_EQ(sheet.format(), QImage::Format_Indexed8);
        EXPECT_EQ(sheet.colorCount(), 4);
        // Rows are rounded up: 23 sprites would need (23 + 9) / 10 = 3 rows and a height of 48.
        // Cells left over in the last row are not compared.
        EXPECT_EQ(sheet.size(), QSize(160, 16 * ((main.sets[s].count + 9) / 10)));
        // Sprite 23 would sit in column 3 of row 2, with its top left pixel at x 48, y 32.
        for (int n = 0; n < main.sets[s].count; ++n)
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x)
                    ASSERT_EQ(sheet.pixel((n % 10) * 16 + x, (n / 10) * 16 + y),
                              ShadeOfPixel(main.sets[s].planeA, main.sets[s].planeB, n, x, y))
                        << "sprite " << n << " x " << x << " y " << y;
    }
    EXPECT_EQ(m["shades"].toArray(), QJsonArray({"#000000", "#555555", "#aaaaaa", "#ffffff"}));
    // 62 pieces at ten a row fill seven rows, the last with two pieces, hence the height of 112
    // below.
    EXPECT_EQ(m["pieces"].toObject()["count"].toInt(), 62);
    EXPECT_EQ(QImage(path("sheets/pieces.png")).size(), QSize(160, 112));
    // The folder and variable names belong to the file's header. They travel in the manifest
    // because the picture sheets have no place for them, and the build needs them to give back the
    // same bytes.
    EXPECT_EQ(m["folder"].toString(), "main");
    EXPECT_EQ(m["variable"].toString(), "vrnx");
}

TEST_F(GraphicsSheetTest, FilesInTheBuiltFormComeBackByteForByte) {
    struct Case {
        const char* what;
        std::vector<int> counts;
        MainGraphicsNames names;
    };
    // The length 27 is given because a constructor from a bare pointer would stop at the NUL
    // inside. It covers the 26 characters written and the literal's own closing NUL; 13 times x
    // then fills all 40 characters the field has room for.
    const std::string comment40 =
        std::string("made by hand\0after a NUL \xE9", 27) + std::string(13, 'x');
    // An empty third member takes the default names. In the largest case 1000 sprites of two
    // planes, 16 rows and 2 bytes a row make 64,000 bytes, so the data length comes close to the
    // 65,535 that its two bytes can hold.
    const Case cases[] = {
        {"one sprite", {1}, {}},
        {"three sets", {100, 7, 33}, {}},
        {"ten full sets, 64,022 data bytes", std::vector<int>(10, 100), {}},
        {"no set", {}, {}},
        {"odd header fields", {12, 10}, {std::string("F\xE9\x01", 3), "12345678", comment40}},
        {"empty names", {3}, {"", "", ""}},
    };
    // Shared by the generated files and the one made by hand. It expects the files in the folder
    // "original", which it removes at the end together with everything derived from them.
    const auto check = [&](const QString& original) {
        roundTrip(original);
        for (const char* file : {"main.vrnx.89y", "backgraph.89y"})
            EXPECT_EQ(bytes(QStringLiteral("built/%1").arg(QLatin1String(file))),
                      ReadFileBytes(QDir(original).filePath(QLatin1String(file))))
                << file;
        EXPECT_TRUE(TiFilesReadsWhole(path("built/main.vrnx.89y")));
        // The next case uses the same folder names, and a file left in "built" could be mistaken
        // for the result of a later run.
        for (const char* folder : {"original", "sheets", "built"})
            QDir(path(QLatin1String(folder))).removeRecursively();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString original = sub("original");
        WriteBuiltForm(QDir(original), VariedSets(c.counts), c.names);
        check(original);
    }
    // The cases above come from WriteBuiltForm; this file gets its header, lengths and checksum
    // from HandMadeMain, so the form is checked against bytes arrived at in another way. Its set
    // of 11 sprites also spills into a second row of cells.
    SCOPED_TRACE("put together by hand");
    const QString original = sub("original");
    WriteFileBytes(QDir(original).filePath("main.vrnx.89y"),
                   HandMadeMain({Set(3, 0x8001), Set(11, 0x55AA), Set(1, 0xFFFF)}));
    WriteFileBytes(QDir(original).filePath("backgraph.89y"), PieceFile(0x0FF0));
    check(original);
}

// These inputs are not in the form the build writes, so equal bytes cannot be asked for. What has
// to survive the round trip is what an import sees: the pictures and the counts.
TEST_F(GraphicsSheetTest, OtherFilesTheEditorReadsBuildToTheSamePicturesAndCounts) {
    std::vector<std::uint8_t> pastTheList = MainFile({Set(3, 0x8001), Set(2, 0x00FF)});
    // Extra bytes behind the end of each file's contents, 4 here and 100 for the pieces below.
    // They need not come back, but they must not disturb the import or the export either.
    pastTheList.insert(pastTheList.end(), {1, 5, 0xAB, 0xCD});
    std::vector<std::uint8_t> longPieces = PieceFile(0x1234);
    longPieces.resize(longPieces.size() + 100, 0x77);
    struct Case {
        const char* what;
        std::vector<std::uint8_t> main;
        std::vector<std::uint8_t> pieces;
    };
    // With eleven sets the export has to leave some out: a manifest that lists 11 is refused by
    // the build, and roundTrip demands that the build succeeds.
    const Case cases[] = {
        {"no checksum and a data length that lies", MainFile({Set(4, 0xF00F), Set(1, 0x1234)}),
         PieceFile()},
        {"bytes past the list", pastTheList, longPieces},
        {"a file that ends early", Cut(MainFile({Set(3, 0x5555), Set(2, 0xAAAA)}), 70),
         Cut(PieceFile(0xFF00), 1000)},
        {"a set of 0 sprites ends the list", MainFile({Set(2), Set(0), Set(3)}), PieceFile()},
        {"an eleventh set", MainFile(std::vector<Entry>(11, Set(1, 0x0F0F))), PieceFile()},
        {"no set at all", MainFile({}), PieceFile()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString original = sub("original");
        WriteFileBytes(QDir(original).filePath("main.vrnx.89y"), c.main);
        WriteFileBytes(QDir(original).filePath("backgraph.89y"), c.pieces);
        roundTrip(original);
        // Both folders go through the same import, so a difference can only stem from the files
        // and not from two ways of reading them.
        const auto before = ImportFrom(original);
        const auto after = ImportFrom(path("built"));
        EXPECT_TRUE(PictureDifferences(*before, *after).empty());
        EXPECT_TRUE(TiFilesReadsWhole(path("built/main.vrnx.89y")));
        for (const char* folder : {"original", "sheets", "built"})
            QDir(path(QLatin1String(folder))).removeRecursively();
    }
}

// Pieces 0 and 1 stand for "nothing here": drawn, they are built all the same, with a
// word about each that names it and says why.
TEST_F(GraphicsSheetTest, WarnsWhenThePiecesForNothingAreDrawn) {
    // The texts are complete, line ends included, because the whole error stream is compared with
    // them: an additional warning fails the test just as a missing one does.
    const QString piece0 = QStringLiteral(
        "vorin-level: warning: piece 0 (the first cell of the pieces' sheet) is not blank: "
        "background code 0 is the empty code, so every empty cell shows it when only the "
        "background is shown\n");
    const QString piece1 = QStringLiteral(
        "vorin-level: warning: piece 1 (the second cell of the pieces' sheet) is not blank: the "
        "middle button stores code 1, so every cell it resets shows it\n");
    // The first case is the control: the demo pieces bring no warning, so the warnings in the
    // others are due to the single byte changed.
    const struct {
        const char* what;
        std::vector<int> drawn;
        QString warnings;
    } cases[] = {
        {"both blank, as in the demo graphics", {}, ""},
        {"one pixel of piece 0", {0}, piece0},
        {"one pixel of piece 1", {1}, piece1},
        {"both", {0, 1}, piece0 + piece1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString original = sub("original");
        ASSERT_TRUE(QFile::copy(QDir(gfx).filePath("main.vrnx.89y"),
                                QDir(original).filePath("main.vrnx.89y")));
        std::vector<std::uint8_t> pieces = ReadFileBytes(QDir(gfx).filePath("backgraph.89y"));
        // A piece takes 64 bytes and a row 4, so row 7 of piece 1 begins at 64 + 28 = 92.
        for (const int n : c.drawn) pieces[64 * n + 4 * 7] = 0x01;  // row 7's last pixel, light
        WriteFileBytes(QDir(original).filePath("backgraph.89y"), pieces);
        ASSERT_EQ(exportFrom(original, path("sheets")).status, 0);
        const Ran built = build(path("sheets/graphics.json"), path("built"));
        // A warning does not make the build fail: the status stays 0 and the drawn pixel is in the
        // file written.
        EXPECT_EQ(built.status, 0) << built;
        // With both pieces drawn, the warning for piece 0 has to come before the one for piece 1.
        EXPECT_EQ(built.err, c.warnings);
        EXPECT_EQ(bytes("built/backgraph.89y"), pieces);
        for (const char* folder : {"original", "sheets", "built"})
            QDir(path(QLatin1String(folder))).removeRecursively();
    }
}

TEST_F(GraphicsSheetTest, SheetsAPaintProgramSavesInOtherFormsBuildTheSameFiles) {
    const QString original = sub("original");
    WriteBuiltForm(QDir(original), VariedSets({23, 40}));
    roundTrip(original);
    // Taken from a build of the untouched sheets, this is what each form of the first sheet must
    // lead to.
    const std::vector<std::uint8_t> expected = bytes("built/main.vrnx.89y");
    // Loaded before the loop starts saving over this very file, so all forms derive from the
    // exported picture and not from one another.
    const QImage sheet(path("sheets/tileset-0.png"));
    // Transparent where white, as a paint program leaves an erased pixel.
    QImage erased = sheet.convertToFormat(QImage::Format_ARGB32);
    // The erased pixels keep a colour that is not white under an alpha of 0. The build must go by
    // the alpha, since 0x123456 read as a colour is none of the four shades.
    for (int y = 0; y < erased.height(); ++y)
        for (int x = 0; x < erased.width(); ++x)
            if (erased.pixel(x, y) == 0xFFFFFFFF) erased.setPixel(x, y, 0x00123456);
    // Four colours Qt writes at four bits a pixel; white as a transparent palette entry.
    QImage indexed = sheet.convertToFormat(QImage::Format_Indexed8);
    QVector<QRgb> table = indexed.colorTable();
    // Only the palette changes here; the pixels' indices stay as they are, so transparency comes
    // from the colour table alone.
    for (QRgb& c : table)
        if (c == 0xFFFFFFFF) c = 0x00FFFFFF;
    QImage clearIndexed = indexed;
    clearIndexed.setColorTable(table);
    const std::pair<const char*, QImage> forms[] = {
        {"indexed, four bits a pixel", indexed},
        {"indexed, white transparent", clearIndexed},
        {"RGB", sheet.convertToFormat(QImage::Format_RGB888)},
        {"RGBA, white erased", erased},
        {"grey", sheet.convertToFormat(QImage::Format_Grayscale8)},
        {"16 bits a channel", sheet.convertToFormat(QImage::Format_RGBA64)},
    };
    // Only the first set's sheet is replaced. The second stays as exported, and the expected file
    // covers both.
    for (const auto& [what, image] : forms) {
        SCOPED_TRACE(what);
        ASSERT_TRUE(image.save(path("sheets/tileset-0.png"), "PNG"));
        const Ran r = build(path("sheets/graphics.json"), path("built"));
        ASSERT_EQ(r.status, 0) << r;
        EXPECT_EQ(bytes("built/main.vrnx.89y"), expected);
    }
}

TEST_F(GraphicsSheetTest, NearestTakesAntiAliasedPixelsForTheirShadeAndSaysHowMany) {
    const QString original = sub("original");
    // One set of five sprites puts all tiles in the sheet's first row, so tile 2 covers x 32 to 47
    // and y 0 to 15.
    WriteBuiltForm(QDir(original), VariedSets({5}));
    roundTrip(original);
    // Tile 2 redrawn white with a black disc whose edge is smoothed.
    QImage sheet = QImage(path("sheets/tileset-0.png")).convertToFormat(QImage::Format_ARGB32);
    {
        // The inner block ends the painter before the sheet is read and saved below.
        QPainter p(&sheet);
        p.fillRect(32, 0, 16, 16, Qt::white);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        // The disc spans x 34.5 to 45.5 and y 2.5 to 13.5, so its smoothed edge stays inside the
        // tile and the neighbours keep their exact shades.
        p.drawEllipse(QRectF(34.5, 2.5, 11, 11));
    }
    // Counts the pixels that are none of the four shades. Those have greys of 0, 85, 170 and 255,
    // all multiples of 0x55, while a grey of 64 leaves a remainder and is counted.
    int between = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 32; x < 48; ++x) between += qGray(sheet.pixel(x, y)) % 0x55 != 0;
    // If smoothing had produced no grey in between, both builds below would succeed and the test
    // would prove nothing.
    ASSERT_GT(between, 0);
    ASSERT_TRUE(sheet.save(path("sheets/tileset-0.png"), "PNG"));

    // Without the option the same sheet is refused. The message must name the file, a pixel in the
    // left part of tile 2 with its colour, and the option that would accept it.
    const Ran exact = build(path("sheets/graphics.json"), path("built"));
    EXPECT_EQ(exact.status, 1) << exact;
    EXPECT_TRUE(exact.err.contains("tileset-0.png")) << exact;
    EXPECT_TRUE(exact.err.contains(QRegularExpression("the pixel at x 3\\d, y \\d+ is #")))
        << exact;
    EXPECT_TRUE(exact.err.contains("--nearest")) << exact;

    const Ran nearest = build(path("sheets/graphics.json"), path("built"), {"--nearest"});
    ASSERT_EQ(nearest.status, 0) << nearest;
    // The number reported must equal the pixels counted above, so pixels that already had an exact
    // shade are not included.
    EXPECT_TRUE(nearest.out.contains(QStringLiteral("--nearest moved %1 pixels").arg(between)))
        << nearest;
    // Every pixel of the tile is now the shade nearest to what was drawn; the others
    // stay as they were.
    const auto built = ImportFrom(path("built"));
    const auto before = ImportFrom(original);
    // Pictures count from 1 where the sheet counts from 0: the redrawn tile 2 is picture 3, which
    // is skipped here and checked by itself below.
    for (int n = 1; n <= 5; ++n) {
        if (n == 3) continue;
        EXPECT_EQ(built->pictures[n][0], before->pictures[n][0]) << n;
    }
    const QImage tile = built->pictures[3][0];
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const int grey = qGray(sheet.pixel(32 + x, y));
            // The limits lie halfway between neighbouring shades. Between 0 and 85 that is 42.5,
            // so 42 becomes black and 43 (0x2B) becomes 0x55; 127.5 and 212.5 give 0x80 and 0xD5
            // likewise. No whole grey falls on a tie.
            const int want = grey < 0x2B ? 0 : grey < 0x80 ? 0x55 : grey < 0xD5 ? 0xAA : 0xFF;
            EXPECT_EQ(qGray(tile.pixel(x, y)), want) << x << "," << y;
        }
}

TEST_F(GraphicsSheetTest, RefusalsSayWhyAndLeaveTheOutputAsItWas) {
    const QString original = sub("original");
    // 50 sprites fill exactly five rows of ten, a sheet of 160 x 80 without a spare cell. The
    // messages below rely on those numbers.
    WriteBuiltForm(QDir(original), VariedSets({50, 3}));
    const Ran exported = exportFrom(original, path("sheets"));
    ASSERT_EQ(exported.status, 0) << exported;
    const QJsonObject good = manifest();
    const std::vector<std::uint8_t> goodSheet = bytes("sheets/tileset-0.png");
    // Returns a copy of the good manifest with one key of the first tile set changed, or removed
    // if the value is undefined. Qt's JSON types are values, so the changed set must be put back
    // into the array and the array into the manifest.
    const auto withSet = [&](const char* key, const QJsonValue& value) {
        QJsonObject m = good;
        QJsonArray sets = m["tileSets"].toArray();
        QJsonObject first = sets[0].toObject();
        if (value.isUndefined())
            first.remove(QLatin1String(key));
        else
            first[QLatin1String(key)] = value;
        sets[0] = first;
        m["tileSets"] = sets;
        return m;
    };
    // The same for a key at the top of the manifest; here too the good manifest itself is left
    // alone.
    const auto with = [&](const char* key, const QJsonValue& value) {
        QJsonObject m = good;
        if (value.isUndefined())
            m.remove(QLatin1String(key));
        else
            m[QLatin1String(key)] = value;
        return m;
    };
    const auto sheetOf = [](int width, int height, QRgb fill = 0xFFFFFFFF) {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(fill);
        return image;
    };
    QJsonArray eleven;
    // Repeats an entry that is valid by itself, so the number of sets is what is wrong with the
    // list.
    for (int i = 0; i < 11; ++i) eleven.append(good["tileSets"].toArray()[1]);
    QImage oddPixel = QImage(path("sheets/tileset-0.png")).convertToFormat(QImage::Format_RGB32);
    // Row 17 lies in the second row of cells, so the message expected shows that y is counted over
    // the whole sheet and not within a cell.
    oddPixel.setPixel(3, 17, 0xFF808080);
    // The sheet as written (8-bit indices, a palette of the four shades) with its image data
    // changed: a pixel that uses colour 7, or 5000 bytes behind the stream's end.
    const PngParts parts = SplitPng(QByteArray(reinterpret_cast<const char*>(goodSheet.data()),
                                               static_cast<qsizetype>(goodSheet.size())));
    const QByteArray rows = PngRows(parts);
    // The PNG is put together at once but written only when the case runs. The returned function
    // holds its own copy of the bytes because png ends with this call.
    const auto sheetWith = [&](const QByteArray& data) {
        PngParts changed = parts;
        changed.data = data;
        const QByteArray png = JoinPng(changed);
        return [this, png] { write("sheets/tileset-0.png", {png.begin(), png.end()}); };
    };
    QByteArray pastPalette = rows;
    // Each row is one filter byte and 160 indices. Row 3 starts at 3 * 161 = 483, one more passes
    // the filter byte, and five more reach x 5 at byte 489.
    pastPalette[3 * (1 + 160) + 1 + 5] = 7;  // row 3, x 5
    // A second IHDR behind the first, of a million pixels a side, must not make room for more
    // image data than the first one's rows take.
    PngParts twoHeaders = parts;
    // The 13 bytes of the header's data come after the 8 of the signature, 4 of the length and 4
    // of the type. Width and height are the first 8 of them, and 0x000F4240 is 1,000,000.
    QByteArray huge = twoHeaders.head.mid(16, 13);
    huge.replace(0, 8, QByteArray::fromHex("000F4240000F4240"));
    // Offset 33 is just behind the first IHDR: 8 bytes of signature and 25 of chunk, made up of
    // length, type, 13 data bytes and CRC.
    twoHeaders.head.insert(8 + 25, PngChunk("IHDR", huge));
    // The first header allows 80 rows of 161 bytes, the 12880 named in the message. The 100,000
    // bytes added go far beyond that but would fit the picture the second header claims.
    twoHeaders.data = Zlib(rows + QByteArray(100000, 0));
    const QByteArray twoHeadersPng = JoinPng(twoHeaders);

    // The manifest is written for every case; spoil may be empty, and then the sheets stay as
    // exported.
    struct Case {
        const char* what;
        QJsonObject manifest;
        std::function<void()> spoil;  // what happens to the sheets
        const char* message;
    };
    // The values are chosen to break one rule at a time: a height of 80 is five whole cells where
    // a width of 170 is not, and a width of 2064 is 129 whole cells, so only the limit of 2048
    // stands against it.
    const Case cases[] = {
        {"not a whole number of cells", good,
         [&] { sheetOf(170, 80).save(path("sheets/tileset-0.png")); },
         "tileset-0.png\": it is 170 x 80 pixels, not a whole number of 16 x 16 cells"},
        {"more sprites than cells", withSet("count", 51), nullptr,
         "tileset-0.png\": it has 50 cells, and the manifest counts 51 sprites"},
        {"a set of 0", withSet("count", 0), nullptr, "tileSets[0] counts 0 sprites"},
        {"a set of 101", withSet("count", 101), nullptr, "tileSets[0] counts 101 sprites"},
        {"eleven sets", with("tileSets", eleven), nullptr, "it lists 11 tile sets"},
        {"61 pieces", with("pieces", QJsonObject{{"sheet", "pieces.png"}, {"count", 61}}), nullptr,
         "\"pieces\" counts 61, and the game has exactly 62 pieces"},
        {"no count", withSet("count", QJsonValue::Undefined), nullptr,
         "tileSets[0] has no \"count\""},
        {"no sheet", withSet("sheet", QJsonValue::Undefined), nullptr,
         "tileSets[0] has no \"sheet\""},
        {"no shades", with("shades", QJsonValue::Undefined), nullptr,
         "the manifest has no \"shades\""},
        {"no comment", with("comment", QJsonValue::Undefined), nullptr,
         "the manifest has no \"comment\""},
        {"no pieces", with("pieces", QJsonValue::Undefined), nullptr,
         "the manifest has no \"pieces\""},
        {"a comment too long", with("comment", QString(41, u'c')), nullptr,
         "\"comment\" holds 41 characters, and the file has room for 40"},
        {"a name beyond Latin-1", with("variable", QStringLiteral("lv\u20AC")), nullptr,
         "\"variable\" holds the character U+20ac"},
        {"a shade with a sign",
         with("shades", QJsonArray({"#000000", "#+55555", "#aaaaaa", "#ffffff"})), nullptr,
         "shades[1] is not a colour written #rrggbb"},
        {"a shade with a blank",
         with("shades", QJsonArray({"#000000", "# 55555", "#aaaaaa", "#ffffff"})), nullptr,
         "shades[1] is not a colour written #rrggbb"},
        {"a shade in C's hexadecimal",
         with("shades", QJsonArray({"#000000", "#0x5555", "#aaaaaa", "#ffffff"})), nullptr,
         "shades[1] is not a colour written #rrggbb"},
        {"a pixel past the palette", good, sheetWith(Zlib(pastPalette)),
         "tileset-0.png\": the pixel at x 5, y 3 is colour 7 of its palette, which has 4 colours"},
        {"image data past the last row", good, sheetWith(parts.data + QByteArray(5000, 0)),
         "tileset-0.png\": its image data go on for more than 4096 bytes after its last row"},
        {"a second IHDR of a larger picture", good,
         [&] {
             write("sheets/tileset-0.png", {twoHeadersPng.begin(), twoHeadersPng.end()});
         },
         "tileset-0.png\": its image data inflate to more than the 12880 bytes its rows take"},
        {"two shades alike",
         with("shades", QJsonArray({"#000000", "#555555", "#555555", "#ffffff"})), nullptr,
         "shades 1 and 2 are both #555555"},
        {"a count that is no number", withSet("count", "many"), nullptr,
         "\"count\" of tileSets[0] is not a whole number"},
        {"a sheet that is missing", good, [&] { QFile::remove(path("sheets/tileset-0.png")); },
         "tileset-0.png\": the file does not exist"},
        {"a sheet that is no PNG", good, [&] { write("sheets/tileset-0.png", Hex("42 4D 00 00")); },
         "tileset-0.png\": it is not a PNG file"},
        {"a sheet that is a folder", good,
         [&] {
             // The sheet has to go first, since a folder cannot be made under a name that a file
             // holds.
             QFile::remove(path("sheets/tileset-0.png"));
             QDir().mkpath(path("sheets/tileset-0.png"));
         },
         "tileset-0.png\": it is a folder, not a file"},
        {"a sheet that is a pipe", good,
         [&] {
             // Nothing ever writes to this pipe, so a program that opened it to read could wait
             // for good. The check that the run finished covers that.
             QFile::remove(path("sheets/tileset-0.png"));
             ::mkfifo(QFile::encodeName(path("sheets/tileset-0.png")).constData(), 0600);
         },
         "tileset-0.png\": it is a named pipe, not a file"},
        {"a sheet too large to read", good,
         [&] {
             // The file is grown in place to 17,825,792 bytes, one mebibyte over the limit, and
             // still begins as the good sheet did.
             QFile f(path("sheets/tileset-0.png"));
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             f.resize(17 << 20);
         },
         "more than the 16777216 that can be read"},
        {"a sheet too wide", good, [&] { sheetOf(2064, 16).save(path("sheets/tileset-0.png")); },
         "it is 2064 x 16 pixels, and at most 2048 a side are read"},
        {"a pixel of no shade", good, [&] { oddPixel.save(path("sheets/tileset-0.png")); },
         "tileset-0.png\": the pixel at x 3, y 17 is #808080, not one of the four shades"},
    };
    // Both output files exist beforehand with short contents of their own, so a build that
    // overwrote or emptied one before refusing would show.
    QDir(dir.path()).mkpath("out");
    write("out/main.vrnx.89y", Hex("01 02 03"));
    write("out/backgraph.89y", Hex("04 05"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeManifest(c.manifest);
        // Comes after the manifest and before the run: the sheets are good again at the start of
        // each case, and only this call changes them.
        if (c.spoil) c.spoil();
        // A preview is asked for as well, so the folder listing below also shows that a refused
        // build leaves no preview behind.
        const Ran r =
            build(path("sheets/graphics.json"), path("out"), {"--preview", path("out/p.png")});
        ASSERT_TRUE(r.finished) << r;
        EXPECT_EQ(r.status, 1) << r;
        EXPECT_TRUE(r.err.contains(QLatin1String(c.message))) << r;
        EXPECT_TRUE(r.err.startsWith("vorin-level: The graphics were not built: ")) << r;
        EXPECT_TRUE(r.out.isEmpty()) << r;
        EXPECT_EQ(bytes("out/main.vrnx.89y"), Hex("01 02 03"));
        EXPECT_EQ(bytes("out/backgraph.89y"), Hex("04 05"));
        // Hidden entries are listed too, so a temporary file left beside the outputs would be
        // noticed.
        EXPECT_EQ(
            QDir(path("out")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
            QStringList({"backgraph.89y", "main.vrnx.89y"}));
        // Three steps because the path may by now be a file, a pipe, a folder or nothing. The
        // first call removes a file or pipe, the second a folder, and only then can the good sheet
        // be written under its name.
        QFile::remove(path("sheets/tileset-0.png"));
        QDir(path("sheets/tileset-0.png")).removeRecursively();
        write("sheets/tileset-0.png", goodSheet);
    }

    // The manifest itself.
    write("sheets/graphics.json", Hex("7B 22 74 69 6C 65 53 65 74 73 22 3A"));
    const Ran broken = build(path("sheets/graphics.json"), path("out"));
    EXPECT_EQ(broken.status, 1) << broken;
    EXPECT_TRUE(broken.err.contains("graphics.json: it is not valid JSON (")) << broken;
    // The message for a manifest that is missing differs from the one for a manifest that cannot
    // be parsed, but both exit with 1.
    const Ran missing = build(path("nowhere.json"), path("out"));
    EXPECT_EQ(missing.status, 1) << missing;
    EXPECT_TRUE(missing.err.contains("nowhere.json\" cannot be read: the file does not exist"))
        << missing;
    // An output folder that is a file.
    writeManifest(good);
    // The good manifest is back in place by now, so the build gets past reading its input and
    // fails on the output path. The file found there must keep its one byte.
    write("afile", Hex("00"));
    const Ran notFolder = build(path("sheets/graphics.json"), path("afile"));
    EXPECT_EQ(notFolder.status, 1) << notFolder;
    EXPECT_TRUE(notFolder.err.contains("is there and is not a folder")) << notFolder;
    EXPECT_EQ(bytes("afile"), Hex("00"));
    EXPECT_EQ(bytes("out/main.vrnx.89y"), Hex("01 02 03"));
}

TEST_F(GraphicsSheetTest, ExportRefusesWhatItCannotReadAndWritesNothing) {
    const QString original = sub("original");
    WriteBuiltForm(QDir(original), VariedSets({4}));
    // Only the pieces are taken away; the main file stays readable, so the export has work it
    // could have begun before it met the error.
    QFile::remove(QDir(original).filePath("backgraph.89y"));
    const Ran noPieces = exportFrom(original, path("sheets"));
    EXPECT_EQ(noPieces.status, 1) << noPieces;
    EXPECT_TRUE(noPieces.err.contains("backgraph.89y\" cannot be read: the file does not exist"))
        << noPieces;
    const Ran noFolder = exportFrom(path("nowhere"), path("sheets"));
    EXPECT_EQ(noFolder.status, 1) << noFolder;
    EXPECT_TRUE(noFolder.err.contains("does not exist")) << noFolder;
    // Stands for both runs: neither may have created the output folder, not even an empty one.
    EXPECT_FALSE(exists("sheets"));
}

TEST_F(GraphicsSheetTest, PreviewShowsEverySpriteAsTheEditorsPalettesDo) {
    const QString original = sub("original");
    WriteBuiltForm(QDir(original), VariedSets({12, 100}));
    const Ran exported = exportFrom(original, path("sheets"));
    ASSERT_EQ(exported.status, 0) << exported;
    const Ran r = build(path("sheets/graphics.json"), path("built"), {"--preview", path("p.png")});
    ASSERT_EQ(r.status, 0) << r;
    const QImage preview = image("p.png");
    // From here on gfx is the imported result and hides the fixture's folder of the same name.
    const auto gfx = ImportFrom(path("built"));
    // Set 0 from the top, set 1 below its two rows and a gap, the pieces below that.
    const int tops[] = {0, 2 * 17 + 8, 2 * 17 + 8 + 11 * 17 + 8};
    for (int s = 0; s < 2; ++s)
        for (int n = 0; n <= gfx->tileCounts[s]; ++n)
            EXPECT_TRUE(ShowsPicture(preview, QPoint(n % 10 * 17, tops[s] + n / 10 * 17),
                                     gfx->pictures[n][s]))
                << s << " " << n;
    // The pieces stand twenty to a row, not ten, and include picture 0: number 62 is in column 2
    // of row 3, at x 34, y 237 + 51 = 288.
    for (int n = 0; n <= 62; ++n)
        EXPECT_TRUE(ShowsPicture(preview, QPoint(n % 20 * 17, tops[2] + n / 20 * 17),
                                 gfx->pictures[n][kPieceSet]))
            << n;
}

}  // namespace
}  // namespace vorin::testing
