// Files dropped on the window, delivered as the platform delivers a drag: enter,
// move and drop sent to the window, which passes them to the widget under the
// pointer. A level file loads as Load Level loads it; anything else is refused.
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QUrl>
#include <QWindow>

#include "WindowFixture.h"

namespace vorin::testing {
namespace {

class DropOnWindow : public WindowTest {
  protected:
    // A 3 x 4 Forest level with tile 5 at (1, 1), saved as drop.89y in the working folder.
    QString savedLevel() {
        setNewLevel("dropped", "3", "4", "Forest");
        level().foreground[1][1] = 5;
        form->saveNameBox->setText("drop.89y");
        form->saveLevel();
        EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
        return dir.filePath("drop.89y");
    }
    // Drags the file over the play field and drops it; false when the window would not
    // take the drag, so that no drop came.
    bool drop(const QString& path) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        QWindow* window = form->windowHandle();
        const QPoint at = form->playField->geometry().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &enter);
        QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        if (enter.isAccepted()) move.acceptProposedAction();
        QCoreApplication::sendEvent(window, &move);
        if (!move.isAccepted()) {
            QDragLeaveEvent leave;
            QCoreApplication::sendEvent(window, &leave);
            return false;
        }
        QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &dropped);
        return true;
    }
};

TEST_F(DropOnWindow, DroppedLevelFileLoadsWithItsNameInTheLoadBox) {
    const QString saved = savedLevel();
    ASSERT_TRUE(QDir(dir.path()).mkdir("levels"));
    ASSERT_TRUE(QFile::copy(saved, dir.filePath("levels/drop.89y")));
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    const QString outside = elsewhere.filePath("drop.89y");
    ASSERT_TRUE(QFile::copy(saved, outside));
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));

    const struct {
        QString path;
        QString inTheBox;
    } cases[] = {{dir.filePath("levels/drop.89y"), "levels/drop.89y"}, {outside, outside}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        setNewLevel("other", "2", "2", "Canyon");
        form->loadNameBox->clear();
        ASSERT_TRUE(drop(c.path)) << "the window took no drag of a level file";
        EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
        EXPECT_EQ(level().lastRow, 3);
        EXPECT_EQ(level().lastCol, 4);
        EXPECT_EQ(level().tileSet, 2);
        EXPECT_EQ(level().foreground[1][1], 5);
        EXPECT_EQ(form->levelNameBox->text(), QStringLiteral("dropped"));
        EXPECT_EQ(form->loadNameBox->text(), c.inTheBox);
        EXPECT_FALSE(form->isWindowModified());
        EXPECT_EQ(cellImage(1, 1), graphics().pictures[5][2]) << "the view shows the level";
    }
}

TEST_F(DropOnWindow, OtherFileIsRefusedWithAMessage) {
    // A level's bytes under another name: the name decides, not the content.
    const QString notes = dir.filePath("notes.txt");
    ASSERT_TRUE(QFile::copy(savedLevel(), notes));
    setNewLevel("kept", "6", "7", "Snow");
    level().foreground[2][2] = 4;
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    messages.clear();

    const bool dropped = drop(notes);
    EXPECT_EQ(messages.size(), 1) << (dropped ? "the drop" : "the drag (refused at once)")
                                  << " said: " << messages.join('\n').toStdString();
    EXPECT_EQ(level().lastRow, 6);
    EXPECT_EQ(level().lastCol, 7);
    EXPECT_EQ(level().tileSet, 4);
    EXPECT_EQ(level().foreground[2][2], 4);
    EXPECT_EQ(form->levelNameBox->text(), QStringLiteral("kept"));
    EXPECT_TRUE(form->loadNameBox->text().isEmpty());
}

}  // namespace
}  // namespace vorin::testing
