// The level's files through the window's keys: the caption that tells whether
// the level is saved, Ctrl+S, Ctrl+O with its file dialog, Return in the load
// box and the undo after it, and Ctrl+Y in a text box.
#include <functional>

#include "E2eFixture.h"
#include "TestSupport.h"
#include "WindowSteps.h"

namespace vorin::e2e {
namespace {

using LevelFiles = E2eTest;

constexpr int kTile = 3;

TEST_F(LevelFiles, CaptionTellsWhetherTheLevelIsSaved) {
    EditorWindow* editor = StartEditor();
    ASSERT_NE(editor, nullptr);
    EditorWindow& e = *editor;
    const QString file = work.filePath(QStringLiteral("caption.89y"));
    const struct {
        const char* step;
        std::function<bool()> act;
        bool edited;
    } steps[] = {
        {"start-up", [] { return true; }, false},
        {"New Level",
         [&] {
             return TypeNewLevel(e, QStringLiteral("caption"), QStringLiteral("5"),
                                 QStringLiteral("5"), QStringLiteral("Forest")) &&
                    e.click(kNewLevel);
         },
         false},
        {"paint", [&] { return e.click(TileSlot(kTile)) && e.click(CellCentre(1, 1)); }, true},
        {"save",
         [&] {
             return e.typeInto(kTextsave, QStringLiteral("caption.89y")) && e.click(kSaveLevel) &&
                    !WaitForFile(file).empty();
         },
         false},
        {"paint", [&] { return e.click(CellCentre(2, 2)); }, true},
        {"undo to the saved level",
         [&] { return LeaveTextBoxes(e) && e.pressKey(QStringLiteral("ctrl+z")); }, false},
        {"redo", [&] { return e.pressKey(QStringLiteral("ctrl+y")); }, true},
        {"undo", [&] { return e.pressKey(QStringLiteral("ctrl+z")); }, false},
        {"undo past the save", [&] { return e.pressKey(QStringLiteral("ctrl+z")); }, true},
        {"New Level", [&] { return e.click(kNewLevel); }, false},
        {"paint", [&] { return e.click(CellCentre(3, 3)); }, true},
        {"load",
         [&] { return e.typeInto(kTextLoad, QStringLiteral("caption.89y")) && e.click(kLoadLevel); },
         false},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        ASSERT_TRUE(s.act());
        const QString want = QString::fromLatin1(s.edited ? kEditedCaption : kEditorCaption);
        EXPECT_EQ(WaitForCaption(e, want), want);
    }
    // The load brought the saved level: one painted cell.
    ExpectedLevel saved(5, 5);
    saved.Fg(1, 1) = kTile;
    ASSERT_TRUE(e.moveTo(kRestingPlace));
    EXPECT_TRUE(ViewShows(SettledClient(e, QStringLiteral("caption-loaded")), saved, 0, 0, kForest));
}

TEST_F(LevelFiles, CtrlSSavesAsTheButtonDoes) {
    EditorWindow* editor = StartEditor();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(PaintedLevel(*editor, QStringLiteral("keys"), kTile));
    ASSERT_TRUE(editor->typeInto(kTextsave, QStringLiteral("keys.89y")));
    ASSERT_TRUE(LeaveTextBoxes(*editor));
    ASSERT_TRUE(editor->pressKey(QStringLiteral("ctrl+s")));
    const QString file = work.filePath(QStringLiteral("keys.89y"));
    WaitForFile(file);
    const auto saved = ReadSavedLevel(file);
    ASSERT_TRUE(saved) << "Ctrl+S saved nothing";
    EXPECT_EQ(saved->name, "keys");
    EXPECT_EQ(saved->level.lastRow, 5);
    EXPECT_EQ(saved->level.foreground[1][1], kTile);
    EXPECT_EQ(WaitForCaption(*editor, QString::fromLatin1(kEditorCaption)),
              QString::fromLatin1(kEditorCaption));
}

TEST_F(LevelFiles, CtrlOLoadsTheFileTypedIntoTheDialog) {
    ASSERT_TRUE(WriteSampleLevel(QDir(work.path())));
    const auto glade = ReadSavedLevel(work.filePath(QStringLiteral("glade.89y")));
    ASSERT_TRUE(glade);
    ExpectedLevel gladeCells = ExpectLevel(glade->level);
    EditorWindow* editor = StartEditor();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(PaintedLevel(*editor, QStringLiteral("before"), kTile));

    ASSERT_TRUE(editor->pressKey(QStringLiteral("ctrl+o")));
    const QString dialog = editor->waitForOtherWindow(QStringLiteral("Load Level"));
    ASSERT_FALSE(dialog.isEmpty()) << "no file dialog";
    Pause(300);
    SaveScreen(x.screenshot(), QStringLiteral("files-load-dialog"));
    // The dialog opens on the working folder with the keys in its name box, so the bare
    // name finds the file.
    ASSERT_TRUE(x.xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), dialog,
                           QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"),
                           QStringLiteral("glade.89y")})
                    .ok());
    ASSERT_TRUE(editor->pressKey(QStringLiteral("Return"), dialog));
    EXPECT_TRUE(WaitUntilGone(x, QStringLiteral("Load Level"))) << "the dialog is still open";
    ASSERT_TRUE(editor->moveTo(kRestingPlace));
    EXPECT_TRUE(ViewShows(SettledClient(*editor, QStringLiteral("files-ctrl-o-loaded")), gladeCells,
                          0, 0, kForest));
    EXPECT_EQ(WaitForCaption(*editor, QString::fromLatin1(kEditorCaption)),
              QString::fromLatin1(kEditorCaption));

    // The load box holds the file's name: its button loads the file again over a change.
    ASSERT_TRUE(editor->click(TileSlot(kTile)));
    ASSERT_TRUE(editor->click(CellCentre(0, 0)));
    ASSERT_TRUE(editor->click(kLoadLevel));
    ASSERT_TRUE(editor->moveTo(kRestingPlace));
    EXPECT_TRUE(ViewShows(SettledClient(*editor, QStringLiteral("files-load-box-again")),
                          gladeCells, 0, 0, kForest));
}

TEST_F(LevelFiles, ReturnInTheLoadBoxThenCtrlZTakesBackTheLoad) {
    ASSERT_TRUE(WriteSampleLevel(QDir(work.path())));
    const auto glade = ReadSavedLevel(work.filePath(QStringLiteral("glade.89y")));
    ASSERT_TRUE(glade);
    ExpectedLevel gladeCells = ExpectLevel(glade->level);
    ExpectedLevel before(5, 5);
    before.Fg(1, 1) = kTile;
    EditorWindow* editor = StartEditor();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(PaintedLevel(*editor, QStringLiteral("before"), kTile));

    ASSERT_TRUE(editor->typeInto(kTextLoad, QStringLiteral("glade.89y")));
    ASSERT_TRUE(editor->pressKey(QStringLiteral("Return")));
    ASSERT_TRUE(editor->moveTo(kRestingPlace));
    EXPECT_TRUE(ViewShows(SettledClient(*editor, QStringLiteral("files-return-loaded")), gladeCells,
                          0, 0, kForest));
    // Right after Return, with no click between: the key reaches the level, not the box.
    ASSERT_TRUE(editor->pressKey(QStringLiteral("ctrl+z")));
    EXPECT_TRUE(ViewShows(SettledClient(*editor, QStringLiteral("files-return-load-undone")),
                          before, 0, 0, kForest));
    const auto saved =
        DecodeSaved(SaveWithReturn(*editor, QDir(work.path()), QStringLiteral("undone.89y")));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->name, "before");
    EXPECT_EQ(saved->level.lastRow, 5);
    EXPECT_EQ(saved->level.lastCol, 5);
    EXPECT_EQ(saved->level.foreground[1][1], kTile);
}

TEST_F(LevelFiles, CtrlYInATextBoxRedoesTheTyping) {
    EditorWindow* editor = StartEditor();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(PaintedLevel(*editor, QStringLiteral("typing"), kTile));
    const QString first = work.filePath(QStringLiteral("first.89y"));
    ASSERT_FALSE(SaveWithReturn(*editor, QDir(work.path()), QStringLiteral("first.89y")).empty());
    // A level step to redo, so that a redo sent to the level would show in the file.
    ASSERT_TRUE(LeaveTextBoxes(*editor));
    ASSERT_TRUE(editor->pressKey(QStringLiteral("ctrl+z")));
    QFile::remove(first);

    ASSERT_TRUE(editor->typeInto(kTextsave, QStringLiteral("second.89y")));
    ASSERT_TRUE(editor->pressKey(QStringLiteral("ctrl+z")));  // the box holds first.89y again
    ASSERT_TRUE(editor->pressKey(QStringLiteral("ctrl+y")));
    ASSERT_TRUE(editor->pressKey(QStringLiteral("Return")));
    const QString second = work.filePath(QStringLiteral("second.89y"));
    WaitForFile(second);
    const auto saved = ReadSavedLevel(second);
    ASSERT_TRUE(saved) << "nothing saved under the retyped name";
    EXPECT_FALSE(QFile::exists(first)) << "saved under the name the undo showed";
    EXPECT_EQ(saved->level.foreground[1][1], 0) << "the key redid the level's step";
}

}  // namespace
}  // namespace vorin::e2e
