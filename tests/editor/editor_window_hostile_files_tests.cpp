// Names that are not what they say: pipes, devices, endless files, links that
// lead nowhere or in a circle, folders, names too long for the system, files
// larger than a level can be. Loading, saving and start-up refuse each with a
// message that says what it is, and change nothing: not the editor's state, not
// the window, not a file. Every case runs under a time limit: a pipe opened the
// blocking way would hang the test instead of failing it.
#include <sys/stat.h>
#include <unistd.h>

#include <QComboBox>
#include <QDirIterator>
#include <QFileInfo>
#include <QLineEdit>
#include <QScrollBar>
#include <chrono>
#include <map>

#include "Deadline.h"
#include "WindowFixture.h"
#include "formats/ti89/LevelFile.h"

namespace vorin::testing {
namespace {

using namespace std::chrono_literals;

// Everything the window holds, for a before-and-after comparison.
struct Snapshot {
    // Held by value, like the other members, so later work in the window cannot alter a snapshot
    // already taken.
    Level level;
    EditingTools tools;
    TileCounts tileCount;
    PictureTable pictures;
    std::int16_t encodedLength;
    // The order matters: level name, height, width, then the load and save names. expectSame
    // compares the first three by position, so a new box that must stay unchanged belongs before
    // the file names, with the count there raised to match.
    QStringList boxes;
    int vMax, vValue, hMax, hValue;
    QImage field, palette, pieces;

    // Reads the window without changing it. copy() gives each image its own pixels, so no later
    // drawing in the window can reach the snapshot and make a changed view compare equal.
    explicit Snapshot(const EditorWindow& form)
        : level(form.level()),
          tools(form.tools()),
          tileCount(form.graphics().tileCounts),
          pictures(form.graphics().pictures),
          encodedLength(form.encodedLength()),
          boxes{form.levelNameBox->text(), form.heightBox->text(), form.widthBox->text(),
                form.loadNameBox->text(), form.saveNameBox->text()},
          vMax(form.rowScroll->maximum()),
          vValue(form.rowScroll->value()),
          hMax(form.columnScroll->maximum()),
          hValue(form.columnScroll->value()),
          field(form.playField->image().copy()),
          palette(form.tilePalette->image().copy()),
          pieces(form.piecePalette->image().copy()) {}

    // The file-name boxes are left out: the test writes each hostile name into them.
    void expectSame(const Snapshot& after) const {
        // Non-fatal checks throughout, so one run reports each part that differs and not just the
        // first.
        EXPECT_TRUE(level == after.level) << "the level changed";
        EXPECT_TRUE(tools == after.tools) << "the editing tools changed";
        EXPECT_EQ(tileCount, after.tileCount);
        EXPECT_TRUE(pictures == after.pictures) << "the pictures changed";
        EXPECT_EQ(encodedLength, after.encodedLength);
        EXPECT_EQ(boxes.mid(0, 3), after.boxes.mid(0, 3));
        EXPECT_EQ(vMax, after.vMax);
        EXPECT_EQ(vValue, after.vValue);
        EXPECT_EQ(hMax, after.hMax);
        EXPECT_EQ(hValue, after.hValue);
        EXPECT_EQ(field, after.field);
        EXPECT_EQ(palette, after.palette);
        EXPECT_EQ(pieces, after.pieces);
    }
};

// Every name under a folder with its kind, size and content, links not followed.
std::map<QString, QString> Listing(const QString& root) {
    // Sorted by path, so two listings compare equal whatever order the directory yields its
    // entries in.
    std::map<QString, QString> out;
    // QDir::System is what brings in pipes and dangling links; without it they could vanish or be
    // replaced unnoticed.
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        // The link test comes first because isDir() and isFile() look through a link to its
        // target: the link to /dev/zero would otherwise read as "other" and lose its target from
        // the listing.
        QString what = info.isSymLink() ? QStringLiteral("link to ") + info.symLinkTarget()
                       : info.isDir()   ? QStringLiteral("folder")
                       : info.isFile()  ? QStringLiteral("file %1").arg(info.size())
                                        : QStringLiteral("other");
        // Only regular files are opened here, since reading a pipe or a device could block or
        // never end. From 100000 bytes up, a file is compared by size alone.
        if (info.isFile() && !info.isSymLink() && info.size() < 100000)
            what += QString::fromLatin1(
                QByteArray(reinterpret_cast<const char*>(ReadFileBytes(path).data()),
                           static_cast<int>(info.size()))
                    .toHex());
        out[path] = what;
    }
    return out;
}

// The label is also the file's name in the folder h, except for "long", which name() builds.
struct Hostile {
    const char* what;
    const char* message;  // a part of the one message the operation shows
};

class HostileFiles : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        // A level being edited, so that a refused operation has something to lose.
        setNewLevel("keep", "40", "50", "Forest");
        // Shows that the starting level was accepted without complaint.
        ASSERT_TRUE(messages.isEmpty());
        // These cells are written straight into the level, so redrawLevel() must follow before any
        // snapshot. A scroll value of 3 rather than 0 lets a reset to the top show up.
        level().foreground[3][4] = 5;
        level().background[7][8] = 9;
        form->rowScroll->setValue(3);
        form->redrawLevel();
        // A failed ASSERT in there returns only from that function, but googletest then skips the
        // test body, so no case runs with half the names.
        makeHostileNames(dir.filePath("h"));
    }

    // The same names for every operation; each case picks one by its label.
    void makeHostileNames(const QString& at) {
        QDir().mkpath(at);
        ASSERT_EQ(mkfifo(QFile::encodeName(at + "/pipe").constData(), 0644), 0);
        // A link reaches the device without the privileges needed to create a device node.
        ASSERT_EQ(symlink("/dev/zero", QFile::encodeName(at + "/zero").constData()), 0);
        ASSERT_EQ(symlink("/dev/urandom", QFile::encodeName(at + "/urandom").constData()), 0);
        // symlink() does not check its target, so loop-a can be made before loop-b exists. Both
        // targets are relative to the links' own folder.
        ASSERT_EQ(symlink("loop-b", QFile::encodeName(at + "/loop-a").constData()), 0);
        ASSERT_EQ(symlink("loop-a", QFile::encodeName(at + "/loop-b").constData()), 0);
        // gone.89y is never created. A save that followed this link would create it, and the
        // listing would show the new file.
        ASSERT_EQ(symlink("gone.89y", QFile::encodeName(at + "/dangling").constData()), 0);
        QDir().mkpath(at + "/folder");
        // One byte over the limit. The 33882 expected in kLoads is this length, so that text must
        // follow any change to the limit.
        std::vector<std::uint8_t> big(kLevelFileReadLimit + 1, 0x3C);
        WriteFileBytes(at + "/big.89y", big);
    }

    static QString name(const char* what) {
        // No such file is made: 5000 characters are more than the system accepts in a name, so the
        // lookup itself fails.
        if (QLatin1String(what) == QLatin1String("long")) return QString(5000, QLatin1Char('x'));
        return QStringLiteral("h/") + QString::fromLatin1(what);
    }
};

// The texts for loop-a and long are the C library's own wording of the system errors, so they
// depend on the platform and its language.
const Hostile kLoads[] = {
    {"pipe", "is a named pipe, not a file"},
    {"zero", "is a character device, not a file"},
    {"urandom", "is a character device, not a file"},
    {"loop-a", "Too many levels of symbolic links"},
    {"dangling", "symbolic link to a file that does not exist"},
    {"folder", "is a folder, not a file"},
    {"long", "File name too long"},
    {"big.89y", "33882 bytes long"},
};

TEST_F(HostileFiles, LoadRefusesAndChangesNothing) {
    // One window serves all the cases, so messages, snapshot and listing are taken afresh for
    // each.
    for (const Hostile& c : kLoads) {
        SCOPED_TRACE(c.what);
        messages.clear();
        const Snapshot before(*form);
        const auto files = Listing(dir.path());
        form->loadNameBox->setText(name(c.what));
        WithinDeadline(10s, std::string("loading ") + c.what, [&] { form->loadLevel(); });
        // Fatal, because messages[0] is read next.
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].startsWith(QStringLiteral("The level \"")));
        EXPECT_TRUE(messages[0].contains(QLatin1String(c.message))) << messages[0].toStdString();
        before.expectSame(Snapshot(*form));
        EXPECT_EQ(files, Listing(dir.path())) << "no file is created or changed";
    }
}

// big.89y is absent because a regular file is a valid place to save to, whatever its size.
const Hostile kSaves[] = {
    {"pipe", "is a named pipe, not a file"},
    {"zero", "is a character device, not a file"},
    {"loop-a", "Too many levels of symbolic links"},
    {"dangling", "symbolic link to a file that does not exist"},
    {"folder", "is a folder, not a file"},
    {"long", "File name too long"},
};

TEST_F(HostileFiles, SaveRefusesAndTouchesNothing) {
    // The listing records only the link to the device, so the device itself is checked separately:
    // a save that replaced the link's target would leave the link looking unchanged.
    struct stat zero {};
    ASSERT_EQ(stat("/dev/zero", &zero), 0);
    for (const Hostile& c : kSaves) {
        SCOPED_TRACE(c.what);
        messages.clear();
        const Snapshot before(*form);
        const auto files = Listing(dir.path());
        form->saveNameBox->setText(name(c.what));
        WithinDeadline(10s, std::string("saving ") + c.what, [&] { form->saveLevel(); });
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].startsWith(QStringLiteral("The level was not saved:")));
        EXPECT_TRUE(messages[0].contains(QLatin1String(c.message))) << messages[0].toStdString();
        before.expectSame(Snapshot(*form));
        EXPECT_EQ(files, Listing(dir.path())) << "nothing is touched";
    }
    struct stat after {};
    ASSERT_EQ(stat("/dev/zero", &after), 0);
    EXPECT_TRUE(S_ISCHR(after.st_mode));
    EXPECT_EQ(after.st_rdev, zero.st_rdev);
}

TEST_F(HostileFiles, SaveThroughALinkKeepsTheLink) {
    QDir().mkpath(dir.filePath("levels"));
    // These three bytes differ from any encoded level expected below, so an untouched target
    // cannot pass.
    WriteFileBytes(dir.filePath("levels/real.89y"), Hex("01 02 03"));
    ASSERT_EQ(symlink("levels/real.89y", QFile::encodeName(dir.filePath("link.89y")).constData()),
              0);
    form->saveNameBox->setText("link.89y");
    form->saveLevel();
    ASSERT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    // A save that renamed a new file over link.89y would fail here, and would also leave the old
    // bytes in real.89y.
    EXPECT_TRUE(QFileInfo(dir.filePath("link.89y")).isSymLink());
    const auto saved = ReadFileBytes(dir.filePath("levels/real.89y"));
    // "keep" is the level name given in SetUp; the name is passed to the encoder separately from
    // the level.
    const auto expected = EncodeLevelFile(level(), "keep");
    ASSERT_TRUE(expected.has_value());
    EXPECT_EQ(saved, expected->bytes);
}

// Start-up with each graphics file in turn replaced by something that is not a file.
TEST(HostileGraphics, StartUpOpensWithAMessageThatSaysWhatTheFileIs) {
    // Here "loop-a" is just a label: whatever is neither pipe nor zero becomes a link to itself.
    const struct {
        const char* file;
        const char* what;
        const char* message;
    } cases[] = {
        {"main.vrnx.89y", "pipe", "main.vrnx.89y cannot be read (it is a named pipe, not a file)"},
        {"main.vrnx.89y", "zero", "main.vrnx.89y cannot be read (it is a character device"},
        {"backgraph.89y", "pipe", "backgraph.89y cannot be read (it is a named pipe, not a file)"},
        {"backgraph.89y", "loop-a", "backgraph.89y cannot be read (Too many levels of symbolic"},
        {"dass.bmp", "pipe", "dass.bmp cannot serve as the template bitmap (it is a named pipe"},
        {"dass.bmp", "loop-a", "dass.bmp cannot serve as the template bitmap (Too many levels"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " as " + c.what);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        WriteFileBytes(dir.filePath("main.vrnx.89y"), SmallMainGraphics(6, 12));
        WriteFileBytes(dir.filePath("backgraph.89y"), SmallPieces());
        const QString target = dir.filePath(QString::fromLatin1(c.file));
        // mkfifo() and symlink() fail on an existing name. The result is ignored because dass.bmp
        // was never written; the main.vrnx.89y and backgraph.89y cases also show that its absence
        // brings no message of its own.
        QFile::remove(target);
        const QByteArray path = QFile::encodeName(target);
        if (QLatin1String(c.what) == QLatin1String("pipe")) {
            ASSERT_EQ(mkfifo(path.constData(), 0644), 0);
        } else if (QLatin1String(c.what) == QLatin1String("zero")) {
            ASSERT_EQ(symlink("/dev/zero", path.constData()), 0);
        } else {
            ASSERT_EQ(symlink(path.constData(), path.constData()), 0);
        }
        // Declared outside the lambda, because the window is destroyed when the lambda ends and
        // the messages are checked after that.
        QStringList messages;
        WithinDeadline(20s, "start-up", [&] {
            EditorWindow form(QDir(dir.path()), [&](const QString& text) { messages << text; });
            QCoreApplication::processEvents();
            // What else there is still imports.
            if (QLatin1String(c.file) != QLatin1String("main.vrnx.89y")) {
                // The 12 is the second argument given to SmallMainGraphics above. With dass.bmp as
                // the bad file, both this check and the next one run.
                EXPECT_EQ(form.graphics().tileCounts[0], 12);
            }
            if (QLatin1String(c.file) != QLatin1String("backgraph.89y")) {
                EXPECT_EQ(form.graphics().tileCounts[kPieceSet], kPieceCount);
            }
        });
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].contains(QLatin1String(c.message))) << messages[0].toStdString();
        // isFile() follows links, hence the second condition: only a plain file standing where the
        // pipe or link was counts as a failure.
        const QFileInfo after(target);
        EXPECT_FALSE(after.isFile() && !after.isSymLink()) << "no file is created in its place";
    }
}

}  // namespace
}  // namespace vorin::testing
