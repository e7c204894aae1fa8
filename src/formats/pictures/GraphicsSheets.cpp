/*
 * Exports sprites as PNG sheets with a JSON manifest, and builds the two game files from such a
 * set again. What joins the two ways is the shade number 0 to 3: it is the position in Shades, the
 * palette index in an exported sheet, and the pair of plane bits behind a pixel. A build parses
 * the manifest first, since its shades and counts decide how the sheets are read, then turns each
 * sheet into plane words in one shared buffer and hands copies to the encoders. The first error
 * ends the work and comes back as text.
 */
#include "formats/pictures/GraphicsSheets.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <algorithm>
#include <cmath>

#include "formats/pictures/SpriteConvert.h"
#include "system/DisplayText.h"

namespace vorin {

namespace {

// The most characters the manifest may give each text. EncodeMainGraphics cuts a folder or comment
// that is too long for its field without a word, so the refusal has to come from here.
constexpr int kFolderBytes = 8;
constexpr int kVarNameBytes = 8;
constexpr int kCommentBytes = 40;

// The shade of each pair of plane bits, in the order of Shades.
constexpr int ShadeOf(bool a, bool b) {
    // The result is also the position in Shades, so this order, that of ShadesOf and the tests in
    // PlaneA and PlaneB have to change together.
    if (a) return b ? 0 : 2;
    return b ? 1 : kShadeNeither;
}
constexpr bool PlaneA(int shade) {
    return shade == 0 || shade == 2;
}
constexpr bool PlaneB(int shade) {
    return shade == 0 || shade == 1;
}

QString ColourText(Argb c) {
    return QStringLiteral("#%1").arg(c & 0xFFFFFF, 6, 16, QLatin1Char('0'));
}

Argb Opaque(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return 0xFF000000u | static_cast<Argb>(r) << 16 | static_cast<Argb>(g) << 8 | b;
}

// Rec. 601 luma, times 1000.
int Lightness(Argb c) {
    return 299 * static_cast<int>((c >> 16) & 0xFF) + 587 * static_cast<int>((c >> 8) & 0xFF) +
           114 * static_cast<int>(c & 0xFF);
}

// A header field with its trailing NULs stripped; a NUL inside it stays.
QString TextWithoutTrailingNuls(std::span<const char> field) {
    std::size_t n = field.size();
    while (n > 0 && field[n - 1] == '\0') --n;
    return Latin1Text({field.data(), n});
}

// ---- the manifest ----

class ManifestReader {
  public:
    // The first failure, kept by fail. Readers called after it still return a value, but one that
    // means nothing, so the caller tests this before using a result.
    std::optional<QString> problem;

    QJsonValue field(const QJsonObject& object, const QString& where, const char* key) {
        const QJsonValue v = object.value(QLatin1String(key));
        if (v.isUndefined())
            fail(QStringLiteral("%1 has no \"%2\"").arg(where, QLatin1String(key)));
        return v;
    }
    QString text(const QJsonObject& object, const QString& where, const char* key) {
        const QJsonValue v = field(object, where, key);
        if (!problem && !v.isString())
            fail(QStringLiteral("\"%1\" of %2 is not a text").arg(QLatin1String(key), where));
        return v.toString();
    }
    int whole(const QJsonObject& object, const QString& where, const char* key) {
        const QJsonValue v = field(object, where, key);
        if (problem) return 0;
        const double d = v.toDouble(-1.0);
        // The fallback of -1 and the bounds leave 0 to 1,000,000, which an int holds; 12.0 passes
        // as 12, while 12.5 and "12" are refused.
        if (!v.isDouble() || d != std::floor(d) || d < 0 || d > 1e6) {
            fail(QStringLiteral("\"%1\" of %2 is not a whole number")
                     .arg(QLatin1String(key), where));
            return 0;
        }
        return static_cast<int>(d);
    }
    // A header field: Latin-1 characters, at most the field's bytes.
    std::string bytes(const QJsonObject& object, const char* key, int size) {
        const QString t = text(object, QStringLiteral("the manifest"), key);
        if (problem) return {};
        // Each character allowed below becomes one byte, so the length of the text is its length
        // in the file.
        if (t.size() > size) {
            fail(QStringLiteral("\"%1\" holds %2 characters, and the file has room for %3")
                     .arg(QLatin1String(key))
                     .arg(t.size())
                     .arg(size));
            return {};
        }
        std::string out;
        for (const QChar c : t) {
            if (c.unicode() > 0xFF) {
                fail(QStringLiteral("\"%1\" holds the character U+%2, which the calculator's "
                                    "one-byte text cannot hold")
                         .arg(QLatin1String(key))
                         .arg(c.unicode(), 4, 16, QLatin1Char('0')));
                return {};
            }
            out.push_back(static_cast<char>(c.unicode()));
        }
        return out;
    }
    void fail(const QString& message) {
        if (!problem) problem = message;
    }
};

// Exactly "#rrggbb": six hexadecimal digits, no sign, blank or "0x" that a number parser
// would let through.
std::optional<Argb> ParseColour(const QString& text) {
    if (text.size() != 7 || text[0] != u'#') return std::nullopt;
    Argb v = 0;
    for (const QChar c : QStringView(text).mid(1)) {
        const char16_t u = c.unicode();
        const int digit = u >= u'0' && u <= u'9'   ? u - u'0'
                          : u >= u'a' && u <= u'f' ? u - u'a' + 10
                          : u >= u'A' && u <= u'F' ? u - u'A' + 10
                                                   : -1;
        if (digit < 0) return std::nullopt;
        // Six digits of 4 bits fill the low 24: "#ff8000" gives 0xFF8000, and the return adds full
        // opacity, which ShadeMapper needs to compare whole pixels.
        v = v << 4 | static_cast<Argb>(digit);
    }
    return 0xFF000000u | v;
}

Shades ReadShades(const QJsonObject& root, ManifestReader& reader) {
    Shades shades{};
    const QJsonValue v = reader.field(root, QStringLiteral("the manifest"), "shades");
    if (reader.problem) return shades;
    const QJsonArray list = v.toArray();
    if (!v.isArray() || list.size() != 4) {
        reader.fail(QStringLiteral("\"shades\" is not a list of four colours"));
        return shades;
    }
    for (int i = 0; i < 4; ++i) {
        // An entry that is not a text reads as an empty one, which ParseColour refuses by its
        // length.
        const auto c = ParseColour(list[i].toString());
        if (!c) {
            reader.fail(QStringLiteral("shades[%1] is not a colour written #rrggbb").arg(i));
            return shades;
        }
        shades[static_cast<std::size_t>(i)] = *c;
    }
    // Two equal shades would make every pixel of that colour read as the lower-numbered one.
    if (const auto problem = ShadesProblem(shades)) reader.fail(*problem);
    return shades;
}

// ---- the sheets ----

// Which shade a pixel stands for; -1 for none. The last colour is remembered:
// neighbouring pixels mostly share one.
class ShadeMapper {
  public:
    ShadeMapper(const Shades& shades, ShadeMatch match) : shades_(shades), match_(match) {
        for (std::size_t i = 0; i < 4; ++i) lightness_[i] = Lightness(shades[i]);
    }

    // Keeps the last colour, its shade and its moved flag together. classify only ever sets the
    // flag, so it has to be cleared before the call; a repeated colour returns early and leaves
    // the flag as it was, which is still right for it.
    int shade(Argb p) {
        if (p == lastColour_) return lastShade_;
        lastColour_ = p;
        lastMoved_ = false;
        lastShade_ = classify(p);
        return lastShade_;
    }
    // Speaks of the last call to shade, so it has to be asked after that call and before the next.
    bool moved() const { return lastMoved_; }

  private:
    int classify(Argb p) {
        const Argb alpha = p >> 24;
        // A pixel that cannot be seen is the neither shade whatever its colour bits say, in both
        // modes, and does not count as moved.
        if (alpha == 0) return kShadeNeither;
        if (alpha == 0xFF)
            for (int i = 0; i < 4; ++i)
                if (shades_[static_cast<std::size_t>(i)] == p) return i;
        // A pixel partly seen is refused as well, even in the colour of a shade, since the
        // comparison above wants full opacity.
        if (match_ == ShadeMatch::Exact) return -1;
        lastMoved_ = true;
        // A pixel partly seen is seen over the shade that leaves a tile unchanged.
        const int l = (Lightness(p) * static_cast<int>(alpha) +
                       lightness_[kShadeNeither] * (255 - static_cast<int>(alpha))) /
                      255;
        // With shades of lightness 0, 91,000, 247,000 and 255,000, the last being neither, black
        // at opacity 128 gives (0 + 255,000 * 127) / 255 = 127,000 and goes to 91,000. On a tie
        // the lower shade number stays, because only a smaller distance replaces it.
        int best = 0;
        for (int i = 1; i < 4; ++i)
            if (std::abs(lightness_[static_cast<std::size_t>(i)] - l) <
                std::abs(lightness_[static_cast<std::size_t>(best)] - l))
                best = i;
        return best;
    }

    Shades shades_;
    ShadeMatch match_;
    std::array<int, 4> lightness_{};
    // The three start values must agree with what classify gives for this colour, because a first
    // pixel equal to it is answered from them.
    Argb lastColour_ = 0x00FFFFFFu;  // transparent: the neither shade
    int lastShade_ = kShadeNeither;
    bool lastMoved_ = false;
};

QString PixelText(Argb p) {
    // The opacity is told because a pixel in the exact colour of a shade can be refused for it
    // alone.
    const Argb alpha = p >> 24;
    return alpha == 0xFF ? ColourText(p)
                         : QStringLiteral("%1 at opacity %2 of 255").arg(ColourText(p)).arg(alpha);
}

}  // namespace

Shades ShadesOf(const BmpTemplate& t) {
    Shades shades{};
    const std::uint8_t indices[4] = {kIndexBoth, kIndexBOnly, kIndexAOnly, kIndexNeither};
    for (std::size_t i = 0; i < 4; ++i) {
        // An index past the end of the table reads as black, so a template without entries gives
        // four equal shades, which ShadesProblem reports.
        const BmpColour c = indices[i] < t.colours.size() ? t.colours[indices[i]] : BmpColour{};
        shades[i] = Opaque(c.red, c.green, c.blue);
    }
    return shades;
}

std::optional<QString> ShadesProblem(const Shades& shades) {
    for (std::size_t i = 0; i < 4; ++i)
        for (std::size_t j = i + 1; j < 4; ++j)
            if (shades[i] == shades[j])
                return QStringLiteral(
                           "shades %1 and %2 are both %3, so a sheet cannot tell their pixels "
                           "apart")
                    .arg(i)
                    .arg(j)
                    .arg(ColourText(shades[i]));
    return std::nullopt;
}

MainGraphicsNames NamesOf(const Ti89Header& header) {
    const auto latin1 = [](std::span<const char> field) {
        return TextWithoutTrailingNuls(field).toLatin1().toStdString();
    };
    // Filled by position, in the member order of MainGraphicsNames; all three are strings, so a
    // swap would compile.
    return {latin1(header.folder), latin1(header.varName), latin1(header.comment)};
}

namespace {

// The manifest's "tileSets": each entry's name, sheet and count.
std::vector<SheetEntry> ReadTileSetEntries(const QJsonObject& root, ManifestReader& reader) {
    std::vector<SheetEntry> entries;
    const QString top = QStringLiteral("the manifest");
    const QJsonValue sets = reader.field(root, top, "tileSets");
    if (!reader.problem && !sets.isArray())
        reader.fail(QStringLiteral("\"tileSets\" is not a list"));
    if (!reader.problem && sets.toArray().size() > kTileSetSlots)
        reader.fail(QStringLiteral("it lists %1 tile sets, and the editor reads at most %2")
                        .arg(sets.toArray().size())
                        .arg(kTileSetSlots));
    // A missing or wrong value gives an empty list, and the loop's own test of problem stops a
    // list that is too long.
    const QJsonArray list = sets.toArray();
    for (qsizetype i = 0; i < list.size() && !reader.problem; ++i) {
        const QString where = QStringLiteral("tileSets[%1]").arg(i);
        if (!list[i].isObject()) {
            reader.fail(QStringLiteral("%1 is not an object").arg(where));
            break;
        }
        const QJsonObject entry = list[i].toObject();
        SheetEntry e;
        // The name is optional and read past the reader: a missing one, or one that is not a text,
        // becomes empty.
        e.name = entry.value(QStringLiteral("name")).toString();
        e.sheet = reader.text(entry, where, "sheet");
        e.count = reader.whole(entry, where, "count");
        // BuildGraphicsFiles relies on this range when it narrows the count to one byte and copies
        // that many sprites.
        if (!reader.problem && (e.count < 1 || e.count > kMaxTilesPerSet))
            reader.fail(QStringLiteral("%1 counts %2 sprites, and a set holds 1 to %3")
                            .arg(where)
                            .arg(e.count)
                            .arg(kMaxTilesPerSet));
        entries.push_back(e);
    }
    return entries;
}

// The manifest's "pieces": their sheet and their count, which is the game's.
void ReadPiecesEntry(const QJsonObject& root, ManifestReader& reader, GraphicsManifest& m) {
    const QString top = QStringLiteral("the manifest");
    const QJsonValue pieces = reader.field(root, top, "pieces");
    if (!reader.problem && !pieces.isObject())
        reader.fail(QStringLiteral("\"pieces\" is not an object"));
    if (!reader.problem) {
        const QString where = QStringLiteral("\"pieces\"");
        m.piecesSheet = reader.text(pieces.toObject(), where, "sheet");
        m.pieceCount = reader.whole(pieces.toObject(), where, "count");
        // No other count is taken, as BuildGraphicsFiles always reads kPieceCount sprites from
        // this sheet.
        if (!reader.problem && m.pieceCount != kPieceCount)
            reader.fail(QStringLiteral("\"pieces\" counts %1, and the game has exactly %2 pieces")
                            .arg(m.pieceCount)
                            .arg(kPieceCount));
    }
}

}  // namespace

// The keys have to stay those that ParseManifest looks up. Their order here does not show in the
// file, since QJsonObject keeps its keys sorted.
std::vector<std::uint8_t> EncodeManifest(const GraphicsManifest& m) {
    QJsonArray shades;
    for (Argb c : m.shades) shades.append(ColourText(c));
    QJsonArray sets;
    for (const SheetEntry& e : m.tileSets)
        sets.append(QJsonObject{{"name", e.name}, {"sheet", e.sheet}, {"count", e.count}});
    const QJsonObject root{
        {"folder", Latin1Text(m.names.folder)},
        {"variable", Latin1Text(m.names.varName)},
        {"comment", Latin1Text(m.names.comment)},
        {"shades", shades},
        {"tileSets", sets},
        {"pieces", QJsonObject{{"sheet", m.piecesSheet}, {"count", m.pieceCount}}},
    };
    const QByteArray json = QJsonDocument(root).toJson(QJsonDocument::Indented);
    return {json.begin(), json.end()};
}

std::expected<GraphicsManifest, QString> ParseManifest(std::span<const std::uint8_t> bytes) {
    QJsonParseError error;
    // fromRawData borrows the bytes without a copy, so they have to stay in place until the parse
    // is done.
    const QJsonDocument doc =
        QJsonDocument::fromJson(QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()),
                                                        static_cast<qsizetype>(bytes.size())),
                                &error);
    if (error.error != QJsonParseError::NoError)
        return std::unexpected(QStringLiteral("it is not valid JSON (%1 at byte %2)")
                                   .arg(error.errorString())
                                   .arg(error.offset));
    if (!doc.isObject()) return std::unexpected(QStringLiteral("it is not a JSON object"));
    const QJsonObject root = doc.object();
    ManifestReader reader;
    GraphicsManifest m;
    // No step is tested on its own: the reader keeps its first failure, and the one test at the
    // end drops the half-filled manifest.
    m.names.folder = reader.bytes(root, "folder", kFolderBytes);
    m.names.varName = reader.bytes(root, "variable", kVarNameBytes);
    m.names.comment = reader.bytes(root, "comment", kCommentBytes);
    m.shades = ReadShades(root, reader);

    m.tileSets = ReadTileSetEntries(root, reader);
    ReadPiecesEntry(root, reader, m);
    if (reader.problem) return std::unexpected(*reader.problem);
    return m;
}

std::expected<std::vector<std::uint8_t>, QString> EncodeSheet(const SpritePlanes& planeA,
                                                              const SpritePlanes& planeB, int count,
                                                              const Shades& shades) {
    // Rounds up, so kSheetColumns + 1 sprites take two rows of cells; 0 sprites still give one
    // row, as a picture needs some height.
    const int rows = std::max(1, (count + kSheetColumns - 1) / kSheetColumns);
    const int width = kSheetColumns * kSpriteSize;
    const int height = rows * kSpriteSize;
    // Starting from the neither shade leaves the cells behind the last sprite blank.
    std::vector<std::uint8_t> indices(static_cast<std::size_t>(width) * height, kShadeNeither);
    for (int n = 0; n < count; ++n) {
        const int x0 = (n % kSheetColumns) * kSpriteSize;
        const int y0 = (n / kSheetColumns) * kSpriteSize;
        for (int r = 0; r < kSpriteSize; ++r) {
            const auto a = static_cast<std::uint16_t>(planeA[n][r]);
            const auto b = static_cast<std::uint16_t>(planeB[n][r]);
            std::uint8_t* row = indices.data() + static_cast<std::size_t>(y0 + r) * width + x0;
            for (int x = 0; x < kSpriteSize; ++x) {
                const int bit = 15 - x;  // bit 15 is the leftmost pixel
                // The palette of the sheet is shades itself, so the shade number is the index: a =
                // 0x8000 and b = 0 give index 2 at x 0.
                row[x] = static_cast<std::uint8_t>(ShadeOf((a >> bit) & 1U, (b >> bit) & 1U));
            }
        }
    }
    return EncodeIndexedPng(width, height, shades, indices);
}

namespace {

// The columns of a sheet of whole 16 x 16 cells with room for count sprites.
std::expected<int, QString> SheetColumns(const PngPixels& sheet, int count) {
    // The tests for 0 are needed because 0 % 16 is 0 and an empty picture would pass as whole
    // cells.
    if (sheet.width % kSpriteSize != 0 || sheet.height % kSpriteSize != 0 || sheet.width == 0 ||
        sheet.height == 0)
        return std::unexpected(
            QStringLiteral("it is %1 x %2 pixels, not a whole number of 16 x 16 cells")
                .arg(sheet.width)
                .arg(sheet.height));
    // The sheet's own width decides, not kSheetColumns: a sheet of 32 x 48 has 2 columns and 6
    // cells, and sprite 5 lies in column 1, row 2.
    const int columns = sheet.width / kSpriteSize;
    const std::int64_t cells = static_cast<std::int64_t>(columns) * (sheet.height / kSpriteSize);
    if (count > cells)
        return std::unexpected(QStringLiteral("it has %1, and the manifest counts %2 sprites")
                                   .arg(Counted(cells, "cell", "cells"))
                                   .arg(count));
    return columns;
}

// A sprite's row from its pixels' codes (bit 0 plane A, bit 1 plane B, bit 2 moved, bit 7
// no shade): the two planes' bits, how many pixels moved, and the first pixel of no shade.
struct SpriteRow {
    unsigned a = 0;
    unsigned b = 0;
    unsigned moved = 0;
    std::optional<int> unshaded;
};

SpriteRow PackRow(const std::uint8_t (&codes)[kSpriteSize]) {
    SpriteRow row;
    for (int x = 0; x < kSpriteSize; ++x) {
        // Each step pushes the earlier pixels one bit up, so after 16 the pixel at x 0 stands in
        // bit 15, where EncodeSheet looks for it: code 1 there and 0 elsewhere gives a = 0x8000.
        row.a = row.a << 1 | (codes[x] & 1U);
        row.b = row.b << 1 | (codes[x] >> 1 & 1U);
        row.moved += codes[x] >> 2 & 1U;
        if ((codes[x] & 0x80U) && !row.unshaded) row.unshaded = x;
    }
    return row;
}

}  // namespace

std::expected<void, QString> ReadSheet(const PngPixels& sheet, int count, const Shades& shades,
                                       ShadeMatch match, SheetSprites& out) {
    const auto columns = SheetColumns(sheet, count);
    if (!columns) return std::unexpected(columns.error());
    // Each colour as a code: bit 0 plane A, bit 1 plane B, bit 2 moved, bit 7 no shade. A
    // palette's colours are each looked at once.
    ShadeMapper mapper(shades, match);
    const auto codeOf = [&](Argb colour) {
        const int shade = mapper.shade(colour);
        if (shade < 0) return std::uint8_t{0x80};
        // Shade 2 gives code 1, shade 0 gives 3, and shade 1 reached by moving gives 2 + 4 = 6.
        return static_cast<std::uint8_t>(PlaneA(shade) | PlaneB(shade) << 1 | mapper.moved() << 2);
    };
    std::array<std::uint8_t, 256> paletteCode{};
    if (sheet.indexed())
        for (std::size_t i = 0; i < paletteCode.size(); ++i)
            paletteCode[i] = codeOf(sheet.palette[i]);
    // The same buffer serves sheet after sheet, so the count starts anew here; the sprites from
    // count on keep what an earlier sheet left.
    out.moved = 0;
    for (int n = 0; n < count; ++n) {
        const int x0 = (n % *columns) * kSpriteSize;
        const int y0 = (n / *columns) * kSpriteSize;
        for (int r = 0; r < kSpriteSize; ++r) {
            const std::size_t start = static_cast<std::size_t>(y0 + r) * sheet.width + x0;
            std::uint8_t codes[kSpriteSize];
            if (sheet.indexed())
                for (int x = 0; x < kSpriteSize; ++x)
                    codes[x] = paletteCode[sheet.indices[start + x]];
            else
                for (int x = 0; x < kSpriteSize; ++x) codes[x] = codeOf(sheet.pixels[start + x]);
            const SpriteRow row = PackRow(codes);
            out.moved += row.moved;
            // Rows before this one are already in out, so after a failure its contents must not be
            // used.
            if (const auto x = row.unshaded) {
                return std::unexpected(
                    QStringLiteral("the pixel at x %1, y %2 is %3, not one of the four "
                                   "shades %4, %5, %6, %7 (--nearest takes the nearest)")
                        .arg(x0 + *x)
                        .arg(y0 + r)
                        .arg(PixelText(sheet.at(x0 + *x, y0 + r)), ColourText(shades[0]),
                             ColourText(shades[1]), ColourText(shades[2]), ColourText(shades[3])));
            }
            out.planeA[n][r] = static_cast<std::int16_t>(row.a);
            out.planeB[n][r] = static_cast<std::int16_t>(row.b);
        }
    }
    return {};
}

std::expected<BuiltGraphics, QString> BuildGraphicsFiles(std::span<const std::uint8_t> bytes,
                                                         const SheetSource& sheets,
                                                         ShadeMatch match) {
    auto manifest = ParseManifest(bytes);
    if (!manifest)
        return std::unexpected(
            QStringLiteral("%1: %2").arg(QLatin1String(kManifestFile), manifest.error()));
    BuiltGraphics built;
    auto sprites = std::make_unique<SheetSprites>();
    const auto read = [&](const QString& name, int count) -> std::expected<void, QString> {
        const auto fail = [&](const QString& why) {
            return std::unexpected(QStringLiteral("the sheet \"%1\": %2").arg(name, why));
        };
        auto file = sheets(name);
        if (!file) return fail(file.error());
        const auto picture = DecodePng(*file);
        if (!picture) return fail(picture.error());
        if (auto done = ReadSheet(*picture, count, manifest->shades, match, *sprites); !done)
            return fail(done.error());
        // Sheets read without a moved pixel are not listed; a sheet that two sets name is read
        // twice and can be listed twice.
        if (sprites->moved > 0) built.moved.push_back({name, sprites->moved});
        return {};
    };
    std::vector<TileSetSprites> sets(manifest->tileSets.size());
    for (std::size_t s = 0; s < sets.size(); ++s) {
        const SheetEntry& e = manifest->tileSets[s];
        if (auto done = read(e.sheet, e.count); !done) return std::unexpected(done.error());
        sets[s].count = static_cast<std::uint8_t>(e.count);
        // Only the first count sprites belong to this sheet; the rest of the set stays 0 from its
        // initialisation.
        std::copy_n(sprites->planeA.begin(), e.count, sets[s].planeA.begin());
        std::copy_n(sprites->planeB.begin(), e.count, sets[s].planeB.begin());
    }
    if (auto done = read(manifest->piecesSheet, kPieceCount); !done)
        return std::unexpected(done.error());
    PieceSprites pieces;
    // Copied whole, so places past the last piece may hold tiles of an earlier sheet; EncodePieces
    // writes only the first kPieceCount.
    pieces.planeA = sprites->planeA;
    pieces.planeB = sprites->planeB;
    // Both encoders run after every sheet has been read, so a bad sheet yields no files at all.
    auto main = EncodeMainGraphics(sets, manifest->names);
    if (!main) return std::unexpected(main.error());
    built.mainFile = std::move(*main);
    built.pieceFile = EncodePieces(pieces);
    return built;
}

std::expected<ExportedGraphics, QString> ExportGraphicsFiles(const MainGraphics& main,
                                                             const MainGraphicsNames& names,
                                                             const PieceSprites& pieces,
                                                             const Shades& shades,
                                                             std::span<const QString> setNames) {
    ExportedGraphics out;
    GraphicsManifest m;
    m.names = names;
    m.shades = shades;
    for (std::size_t s = 0; s < main.sets.size(); ++s) {
        const TileSetSprites& set = main.sets[s];
        // A set beyond the given names gets an empty one. Files count from 0, as the sets do: the
        // first is tileset-0.png.
        SheetEntry e{s < setNames.size() ? setNames[s] : QString(),
                     QStringLiteral("tileset-%1.png").arg(s), set.count};
        auto sheet = EncodeSheet(set.planeA, set.planeB, set.count, shades);
        if (!sheet) return std::unexpected(sheet.error());
        out.sheets.push_back({e.sheet, std::move(*sheet)});
        m.tileSets.push_back(e);
    }
    m.piecesSheet = QStringLiteral("pieces.png");
    auto sheet = EncodeSheet(pieces.planeA, pieces.planeB, kPieceCount, shades);
    if (!sheet) return std::unexpected(sheet.error());
    out.sheets.push_back({m.piecesSheet, std::move(*sheet)});
    out.manifest = EncodeManifest(m);
    return out;
}

}  // namespace vorin
