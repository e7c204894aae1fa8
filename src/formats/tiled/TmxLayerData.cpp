#include "formats/tiled/TmxLayerData.h"

#include <zlib.h>

#include <QByteArray>
#include <climits>

#include "formats/tiled/DeflateScan.h"
#include "formats/tiled/TmxMap.h"
#include "system/DisplayText.h"

namespace vorin::tmx {
namespace {

// ---- CSV ----

// One gid after another, split at commas; blanks around a number are no part of it.
class CsvDecoder final : public LayerDataDecoder {
  public:
    CsvDecoder(const DataPlace& place, DataUse use) : LayerDataDecoder(place, use) {
        if (use == DataUse::Cells) gids_.reserve(cellCount());
    }

    std::expected<void, QString> feed(QStringView text) override {
        const QChar* end = text.end();
        for (const QChar* p = text.begin(); p != end;) {
            // Between tokens, the plain ones are read where they lie; the rest, and a token
            // the piece cuts, a character at a time.
            if (token_.isEmpty() && (p = takePlainGids(p, end)) == end) break;
            const QChar c = *p++;
            if (c == u',') {
                if (auto done = endToken(); !done) return done;
            } else if (c.isSpace()) {
                // Only as many as a message can show are kept: a token followed by megabytes
                // of blanks keeps no copy of them.
                if (!token_.isEmpty() && blanks_.size() < kShown) blanks_ += c;
            } else {
                take(c);
            }
        }
        return {};
    }

    std::expected<LayerGids, QString> finish() override {
        if (auto done = endToken(); !done) return std::unexpected(done.error());
        if (count_ != cellCount())
            return Fail(TileCountMismatch(place_.layer, count_, place_.width, place_.height));
        return LayerGids{std::move(gids_), anyTile_};
    }

  private:
    // Enough of a token to show it in a message (Quoted cuts it there).
    static constexpr qsizetype kShown = 41;

    static bool IsAsciiBlank(QChar c) {
        return c == u' ' || c == u'\n' || c == u'\r' || c == u'\t';
    }

    // Reads the tokens from p on that are up to nine digits, blanks around them, and a comma,
    // all in this piece: they are gids, kept with no copy of their text. Gives where the
    // first other token begins, for the reading a character at a time, which also tells a
    // token too many.
    const QChar* takePlainGids(const QChar* p, const QChar* end) {
        for (;;) {
            while (p != end && IsAsciiBlank(*p)) ++p;
            const QChar* q = p;
            std::uint32_t gid = 0;
            for (; q != end && q - p < 9; ++q) {
                const unsigned digit = static_cast<unsigned>(q->unicode()) - u'0';
                if (digit > 9) break;
                gid = gid * 10 + digit;
            }
            if (q == p) return p;
            while (q != end && IsAsciiBlank(*q)) ++q;
            if (q == end || *q != u',' || count_ == cellCount()) return p;
            if (use_ == DataUse::Cells) gids_.push_back(gid);
            anyTile_ |= gid != 0;
            ++count_;
            p = q + 1;
        }
    }

    void take(QChar c) {
        // Blanks inside a token make it no number; they are shown as they were.
        if (!blanks_.isEmpty()) {
            valid_ = false;
            if (token_.size() < kShown) token_ += blanks_.left(kShown - token_.size());
            blanks_.clear();
        }
        const bool first = token_.isEmpty();
        if (token_.size() < kShown) token_ += c;
        const char16_t u = c.unicode();
        if (first && (u == u'+' || u == u'-')) {
            negative_ = u == u'-';
        } else if (u >= u'0' && u <= u'9') {
            digits_ = true;
            value_ = std::min<std::uint64_t>(value_ * 10 + (u - u'0'), std::uint64_t{1} << 40);
        } else {
            valid_ = false;
        }
    }

    std::expected<void, QString> endToken() {
        if (count_ == cellCount())
            return Fail(TooManyTiles(place_.layer, place_.width, place_.height));
        // As a whole decimal number: "-0" is 0, and nothing past 32 bits is a gid.
        if (!valid_ || !digits_ || value_ > UINT32_MAX || (negative_ && value_ != 0))
            return Fail(QStringLiteral("%1: %2 is not a tile number")
                            .arg(CellPlace(place_.layer, count_, place_.width), Quoted(token_)));
        const auto gid = static_cast<std::uint32_t>(value_);
        if (use_ == DataUse::Cells) gids_.push_back(gid);
        anyTile_ |= gid != 0;
        ++count_;
        token_.clear();
        blanks_.clear();
        value_ = 0;
        valid_ = true;
        digits_ = false;
        negative_ = false;
        return {};
    }

    std::vector<std::uint32_t> gids_;
    std::size_t count_ = 0;
    bool anyTile_ = false;
    QString token_;   // the token so far, from its first character that is no blank
    QString blanks_;  // blanks after the token, which may still be inside it
    std::uint64_t value_ = 0;
    bool valid_ = true;
    bool digits_ = false;
    bool negative_ = false;
};

// ---- the bytes of base64 data ----

QString StreamEndsEarly(std::uint64_t made, std::size_t size) {
    return QStringLiteral("the stream ends early, after %1 of %2 bytes").arg(made).arg(size);
}
QString StreamTooLong(std::size_t size) {
    return QStringLiteral("the stream holds more than the %1 bytes the layer needs").arg(size);
}
QString StreamShort(std::uint64_t made, std::size_t size) {
    return QStringLiteral("the stream holds %1 bytes, the layer needs %2").arg(made).arg(size);
}
QString StreamTrailing(std::uint64_t left) {
    return QStringLiteral("%1 %2 the end of the stream")
        .arg(ByteCount(static_cast<std::int64_t>(left)),
             left == 1 ? QStringLiteral("follows") : QStringLiteral("follow"));
}

// Takes the bytes the base64 text decodes to.
class ByteSink {
  public:
    explicit ByteSink(std::size_t size) : size_(size) {}
    virtual ~ByteSink() = default;
    virtual std::expected<void, QString> take(const QByteArray& bytes) = 0;
    virtual std::expected<LayerGids, QString> finish() = 0;

  protected:
    std::size_t size_;  // bytes the layer needs: four a cell
};

// Uncompressed: the gids as little-endian words.
class PlainBytes final : public ByteSink {
  public:
    PlainBytes(std::size_t size, DataUse use, QString place)
        : ByteSink(size), use_(use), place_(std::move(place)) {
        if (use == DataUse::Cells) gids_.assign(size / 4, 0);
    }
    std::expected<void, QString> take(const QByteArray& bytes) override {
        for (const char c : bytes) {
            const auto b = static_cast<std::uint8_t>(c);
            anyTile_ |= b != 0;
            if (use_ == DataUse::Cells && count_ < size_)
                gids_[count_ / 4] |= std::uint32_t{b} << (8 * (count_ % 4));
            ++count_;
        }
        return {};
    }
    std::expected<LayerGids, QString> finish() override {
        if (count_ != size_)
            return Fail(QStringLiteral("%1: the data holds %2 bytes, the layer needs %3")
                            .arg(place_)
                            .arg(count_)
                            .arg(size_));
        return LayerGids{std::move(gids_), anyTile_};
    }

  private:
    DataUse use_;
    QString place_;
    std::vector<std::uint32_t> gids_;
    std::size_t count_ = 0;
    bool anyTile_ = false;
};

// Compressed, for the cells: inflated as it comes into room for one byte more than the layer
// needs, so that the output never grows past that whatever the input.
class InflatedBytes final : public ByteSink {
  public:
    InflatedBytes(std::size_t size, int windowBits) : ByteSink(size), out_(size + 1) {
        started_ = inflateInit2(&zs_, windowBits) == Z_OK;
        zs_.next_out = out_.data();
        zs_.avail_out = static_cast<uInt>(out_.size());
    }
    ~InflatedBytes() override { inflateEnd(&zs_); }

    std::expected<void, QString> take(const QByteArray& bytes) override {
        if (!started_) return Fail(QStringLiteral("zlib cannot start"));
        if (ended_) {
            trailing_ += static_cast<std::uint64_t>(bytes.size());
            return {};
        }
        zs_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
        zs_.avail_in = static_cast<uInt>(bytes.size());
        while (zs_.avail_in > 0) {
            const int rc = inflate(&zs_, Z_NO_FLUSH);
            if (made() > size_) return Fail(StreamTooLong(size_));
            if (rc == Z_STREAM_END) {
                ended_ = true;
                trailing_ += zs_.avail_in;
                break;
            }
            if (rc == Z_NEED_DICT)
                return Fail(
                    QStringLiteral("the stream is corrupt (a preset dictionary is needed)"));
            if (rc != Z_OK)
                return Fail(QStringLiteral("the stream is corrupt (%1)")
                                .arg(zs_.msg ? QString::fromLatin1(zs_.msg)
                                             : QStringLiteral("zlib error %1").arg(rc)));
        }
        return {};
    }

    std::expected<LayerGids, QString> finish() override {
        if (!started_) return Fail(QStringLiteral("zlib cannot start"));
        if (!ended_) return Fail(StreamEndsEarly(made(), size_));
        if (made() < size_) return Fail(StreamShort(made(), size_));
        if (trailing_ != 0) return Fail(StreamTrailing(trailing_));
        LayerGids layer;
        layer.gids.resize(size_ / 4);
        const std::uint8_t* p = out_.data();
        for (std::uint32_t& gid : layer.gids) {
            gid = std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
                  std::uint32_t{p[3]} << 24;
            layer.anyTile |= gid != 0;
            p += 4;
        }
        return layer;
    }

  private:
    std::uint64_t made() const { return out_.size() - zs_.avail_out; }

    std::vector<std::uint8_t> out_;
    z_stream zs_{};
    bool started_ = false;
    bool ended_ = false;
    std::uint64_t trailing_ = 0;
};

// Compressed, for a layer the level does not keep: the stream is kept as it comes and
// scanned at its end, which tells a layer of zeros without inflating it.
class ScannedBytes final : public ByteSink {
  public:
    ScannedBytes(std::size_t size, DeflateWrapper wrapper) : ByteSink(size), wrapper_(wrapper) {}

    std::expected<void, QString> take(const QByteArray& bytes) override {
        stream_.insert(stream_.end(), bytes.begin(), bytes.end());
        return {};
    }

    std::expected<LayerGids, QString> finish() override {
        const DeflateScan scan = ScanDeflate(stream_, wrapper_, size_);
        switch (scan.outcome) {
            case DeflateScan::Outcome::TooLong:
                return Fail(StreamTooLong(size_));
            case DeflateScan::Outcome::Truncated:
                return Fail(StreamEndsEarly(scan.inflated, size_));
            case DeflateScan::Outcome::Corrupt:
                return Fail(QStringLiteral("the stream is corrupt (%1)").arg(scan.problem));
            case DeflateScan::Outcome::Trailing:
            case DeflateScan::Outcome::Whole:
                break;
        }
        if (scan.inflated < size_) return Fail(StreamShort(scan.inflated, size_));
        if (scan.trailing != 0) return Fail(StreamTrailing(scan.trailing));
        return LayerGids{{}, scan.nonZero};
    }

  private:
    DeflateWrapper wrapper_;
    std::vector<std::uint8_t> stream_;
};

// Base64 as Qt decodes it whole, a piece at a time: pieces of a multiple of four characters
// decode alone, and padding ends the data.
class Base64Decoder final : public LayerDataDecoder {
  public:
    Base64Decoder(const DataPlace& place, DataUse use, QString where, QString compression,
                  std::unique_ptr<ByteSink> sink)
        : LayerDataDecoder(place, use),
          where_(std::move(where)),
          compression_(std::move(compression)),
          sink_(std::move(sink)) {
        pending_.reserve(kPiece);
    }

    std::expected<void, QString> feed(QStringView text) override {
        for (const QChar c : text) {
            if (c.isSpace()) continue;
            if (c.unicode() > 0x7F)
                return Fail(where_ +
                            QStringLiteral(": the base64 data holds a character outside ASCII"));
            if (padded_) return malformed();
            pending_ += static_cast<char>(c.unicode());
            if (pending_.size() == kPiece)
                if (auto done = flush(); !done) return done;
        }
        return {};
    }

    std::expected<LayerGids, QString> finish() override {
        if (auto done = flush(); !done) return std::unexpected(done.error());
        auto layer = sink_->finish();
        if (!layer && !compression_.isEmpty())
            return Fail(QStringLiteral("%1: %2 data: %3").arg(where_, compression_, layer.error()));
        return layer;
    }

  private:
    static constexpr qsizetype kPiece = 64 * 1024;  // a multiple of four

    std::unexpected<QString> malformed() const {
        return Fail(where_ + QStringLiteral(": the base64 data is malformed"));
    }

    std::expected<void, QString> flush() {
        auto decoded =
            QByteArray::fromBase64Encoding(pending_, QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded) return malformed();
        padded_ = pending_.contains('=');
        pending_.clear();
        if (auto taken = sink_->take(decoded.decoded); !taken)
            return Fail(QStringLiteral("%1: %2 data: %3").arg(where_, compression_, taken.error()));
        return {};
    }

    QString where_;
    QString compression_;
    std::unique_ptr<ByteSink> sink_;
    QByteArray pending_;
    bool padded_ = false;
};

}  // namespace

std::expected<std::unique_ptr<LayerDataDecoder>, QString> LayerDataDecoder::Start(
    QStringView encoding, QStringView compression, const DataPlace& place, DataUse use) {
    if (encoding == u"csv") return std::make_unique<CsvDecoder>(place, use);
    const QString where = QStringLiteral("%1: layer \"%2\"").arg(place.line, place.layer);
    if (encoding != u"base64")
        return Fail(QStringLiteral("%1: data encoding %2 is not supported (csv or base64)")
                        .arg(where, Quoted(encoding)));
    const std::size_t size =
        static_cast<std::size_t>(place.width) * static_cast<std::size_t>(place.height) * 4;
    std::unique_ptr<ByteSink> sink;
    const bool zlib = compression == u"zlib";
    if (compression.isEmpty())
        sink = std::make_unique<PlainBytes>(size, use, where);
    else if (!zlib && compression != u"gzip")
        return Fail(QStringLiteral("%1: compression %2 is not supported (zlib, gzip or none)")
                        .arg(where, Quoted(compression)));
    else if (use == DataUse::AnyTile)
        sink = std::make_unique<ScannedBytes>(size,
                                              zlib ? DeflateWrapper::Zlib : DeflateWrapper::Gzip);
    else  // zlib's way of asking for a gzip header is 16 more window bits
        sink = std::make_unique<InflatedBytes>(size, zlib ? MAX_WBITS : MAX_WBITS + 16);
    return std::make_unique<Base64Decoder>(place, use, where, compression.toString(),
                                           std::move(sink));
}

}  // namespace vorin::tmx
