// Closing the window with changes not saved, as a person does: the window
// manager's close request or Ctrl+Q, the question that follows answered with
// each of its buttons by key, and what is on disk afterwards.
#include "E2eFixture.h"
#include "TestSupport.h"
#include "WindowSteps.h"
#include "XCloseRequest.h"

namespace vorin::e2e {
namespace {

using CloseWindow = E2eTest;

constexpr int kTile = 3;

// Asks the window to close: by the window manager's request, or with a key.
bool AskToClose(const XServer& x, EditorWindow& editor, const char* how) {
    if (QString::fromLatin1(how) == QStringLiteral("close request"))
        return SendCloseRequest(x, editor.windowId());
    return editor.pressKey(QString::fromLatin1(how));
}

// A 5 x 5 level saved as kept.89y, then the tile painted at (2, 2), not saved.
bool UnsavedChange(EditorWindow& editor, const QString& kept) {
    return PaintedLevel(editor, QStringLiteral("close"), kTile) &&
           editor.typeInto(kTextsave, QStringLiteral("kept.89y")) && editor.click(kSaveLevel) &&
           !WaitForFile(kept).empty() && editor.click(CellCentre(2, 2)) &&
           WaitForCaption(editor, QString::fromLatin1(kEditedCaption)) ==
               QString::fromLatin1(kEditedCaption);
}

TEST_F(CloseWindow, QuestionAnsweredWithEachButton) {
    // Discard is neither the default nor the escape button: Tab moves from Save to it.
    const struct {
        const char* how;
        QStringList keys;
        bool saves, ends;
    } cases[] = {
        {"close request", {QStringLiteral("Return")}, true, true},
        {"close request", {QStringLiteral("Tab"), QStringLiteral("space")}, false, true},
        {"close request", {QStringLiteral("Escape")}, false, false},
        {"ctrl+q", {QStringLiteral("Return")}, true, true},
        {"ctrl+q", {QStringLiteral("Escape")}, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.how << ", " << c.keys.join(' ').toStdString());
        const QString kept = work.filePath(QStringLiteral("kept.89y"));
        const QString closed = work.filePath(QStringLiteral("closed.89y"));
        QFile::remove(kept);
        QFile::remove(closed);
        EditorWindow* editor = StartEditor();
        ASSERT_NE(editor, nullptr);
        ASSERT_TRUE(UnsavedChange(*editor, kept));
        const auto before = vorin::testing::ReadFileBytes(kept);
        // The save of the answer goes under the name the box holds now.
        ASSERT_TRUE(editor->typeInto(kTextsave, QStringLiteral("closed.89y")));

        ASSERT_TRUE(AskToClose(x, *editor, c.how));
        const QString question =
            editor->waitForOtherWindow(QString::fromLatin1(kEditorCaption));
        ASSERT_FALSE(question.isEmpty()) << "no question before closing";
        SaveScreen(x.screenshot(), QStringLiteral("close-question"));
        for (const QString& key : c.keys) ASSERT_TRUE(editor->pressKey(key, question));

        if (c.ends) {
            EXPECT_EQ(editor->waitForExit(), 0) << "the editor did not end by itself";
        } else {
            Pause(500);
            EXPECT_TRUE(editor->isRunning());
            // The boxes bear the plain caption; the main window keeps its mark.
            EXPECT_TRUE(x.windowsNamed(QString::fromLatin1(kEditorCaption)).isEmpty())
                << "the question is still open";
            EXPECT_EQ(editor->windowName(), QString::fromLatin1(kEditedCaption));
        }
        EXPECT_EQ(vorin::testing::ReadFileBytes(kept), before) << "the saved file was touched";
        if (c.saves) {
            const auto saved = ReadSavedLevel(closed);
            ASSERT_TRUE(saved) << "no level saved on the way out";
            EXPECT_EQ(saved->name, "close");
            EXPECT_EQ(saved->level.foreground[2][2], kTile);
        } else {
            EXPECT_FALSE(QFile::exists(closed)) << "a level was saved";
        }
        editor->stop();
    }
}

TEST_F(CloseWindow, SaveWithoutANameSaysWhyAndStaysOpen) {
    EditorWindow* editor = StartEditor();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(PaintedLevel(*editor, QStringLiteral("noname"), kTile));
    ASSERT_EQ(WaitForCaption(*editor, QString::fromLatin1(kEditedCaption)),
              QString::fromLatin1(kEditedCaption));

    ASSERT_TRUE(SendCloseRequest(x, editor->windowId()));
    const QString main = editor->windowId();
    const QString question = editor->waitForOtherWindow(QString::fromLatin1(kEditorCaption));
    ASSERT_FALSE(question.isEmpty()) << "no question before closing";
    ASSERT_TRUE(editor->pressKey(QStringLiteral("Return"), question));
    const QString message =
        WaitForNewWindow(x, QString::fromLatin1(kEditorCaption), {main, question});
    ASSERT_FALSE(message.isEmpty()) << "no message about the missing name";
    SaveScreen(x.screenshot(), QStringLiteral("close-no-name-message"));
    ASSERT_TRUE(editor->pressKey(QStringLiteral("Return"), message));

    Pause(500);
    EXPECT_TRUE(editor->isRunning()) << "the editor closed with its change unsaved";
    EXPECT_TRUE(x.windowsNamed(QString::fromLatin1(kEditorCaption)).isEmpty())
        << "a box is still open";
    EXPECT_EQ(editor->windowName(), QString::fromLatin1(kEditedCaption));
    EXPECT_TRUE(QDir(work.path()).entryList({QStringLiteral("*.89y")}).size() == 2)
        << "only the two graphics files: " << QDir(work.path()).entryList().join(' ').toStdString();
}

TEST_F(CloseWindow, NothingUnsavedClosesAtOnce) {
    const struct {
        const char* when;
        bool saved;
    } cases[] = {{"at start-up", false}, {"after a save", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.when);
        EditorWindow* editor = StartEditor();
        ASSERT_NE(editor, nullptr);
        if (c.saved) {
            ASSERT_TRUE(UnsavedChange(*editor, work.filePath(QStringLiteral("kept.89y"))));
            ASSERT_TRUE(editor->click(kSaveLevel));
            ASSERT_EQ(WaitForCaption(*editor, QString::fromLatin1(kEditorCaption)),
                      QString::fromLatin1(kEditorCaption));
        }
        ASSERT_TRUE(SendCloseRequest(x, editor->windowId()));
        EXPECT_EQ(editor->waitForExit(), 0) << "the editor did not end at the close request";
        editor->stop();
    }
}

}  // namespace
}  // namespace vorin::e2e
