#pragma once
// The editor's one window: its controls, its start-up and the commands that
// its buttons, timers and picture boxes run.

#include <QDir>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "editor/MessageSink.h"
#include "editor/PictureBox.h"
#include "editor/PlayFieldView.h"
#include "editor/TextBox.h"
#include "editor/WrappingButton.h"
#include "model/EditHistory.h"
#include "model/EditingTools.h"
#include "model/Level.h"
#include "render/Graphics.h"
#include "render/GraphicsLoader.h"
#include "render/ViewDrawing.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QScrollBar;
class QTimer;

namespace vorin {

class EditorWindow : public QWidget {
    Q_OBJECT
  public:
    // Start-up runs here, with the graphics files of workDir; every file the
    // editor touches lies there, typed names are relative to it. Messages go to
    // sink; without one they are shown in message boxes.
    explicit EditorWindow(const QDir& workDir = QDir::current(), MessageSink sink = {},
                          QWidget* parent = nullptr);
    ~EditorWindow() override;

    Level& level() { return level_; }
    const Level& level() const { return level_; }
    EditingTools& tools() { return tools_; }
    const EditingTools& tools() const { return tools_; }
    Graphics& graphics() {
        completeTilePictures();
        return *graphics_;
    }
    const Graphics& graphics() const {
        completeTilePictures();
        return *graphics_;
    }
    // Byte count of the level data of the last save.
    std::int16_t encodedLength() const { return encodedLength_; }

    // The commands, public so tests can run them as a click or tick would.
    void newLevel();
    void saveLevel();
    void loadLevel();
    void redrawLevel();
    // Ctrl+O: the file the designer chooses is loaded as Load Level loads it.
    void openLevelFile();
    // A level file named by its path, loaded as Load Level loads it; its name goes into
    // the load box, relative to the working folder where it lies inside it.
    void loadLevelFile(const QString& path);
    // Picks a tool as its key does.
    void setTool(Tool tool);

    // Whether the level differs from what was last saved, loaded or made.
    bool hasUnsavedChanges() const;
    // How the window asks before it closes with unsaved changes, and how it asks for a file
    // to open (the path, or nothing when the designer cancels); tests answer in their place.
    CloseQuestion askBeforeClosing;
    std::function<std::optional<QString>()> chooseLevelFile;

    // The controls, named for what they hold; their object names are the layout's
    // ("Spielfeld", "HScroll1", "Timer2" ...), which the tests and the layout find them by.
    PictureBox* playField = nullptr;
    PictureBox* tilePalette = nullptr;
    PictureBox* piecePalette = nullptr;
    QScrollBar* columnScroll = nullptr;  // the first visible column of the level
    QScrollBar* rowScroll = nullptr;     // the first visible row
    TextBox* loadNameBox = nullptr;
    QLabel* levelNameLabel = nullptr;
    TextBox* heightBox = nullptr;
    QLabel* heightLabel = nullptr;
    TextBox* widthBox = nullptr;
    QLabel* widthLabel = nullptr;
    QPushButton* loadButton = nullptr;
    QPushButton* saveButton = nullptr;
    TextBox* saveNameBox = nullptr;
    TextBox* levelNameBox = nullptr;
    QComboBox* tileSetBox = nullptr;
    QLabel* tileSetLabel = nullptr;
    WrappingButton* newLevelButton = nullptr;
    QCheckBox* backgroundCheck = nullptr;
    QCheckBox* foregroundCheck = nullptr;
    QTimer* outlineTimer = nullptr;  // draws the selection outline
    QTimer* redrawTimer = nullptr;   // redraws the visible part of the level

  protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    void createControls();
    void createLayoutControls();
    void setUpTileSetBox();
    void setUpFocusAndScrolling();
    void createTimers();
    void connectCommands();
    void connectPointer();
    void connectKeys();
    void connectToolKeys();
    void describeControls();
    bool saveUnderTypedName();
    QString closeQuestionText() const;
    void pressOnField(const PointerTwips& pointer);
    void moveOnField(const PointerTwips& pointer);
    void releaseOnField(const PointerTwips& pointer);
    void showPicks();
    void showLevelState();
    void markClean();
    void showTileSetOf();
    ShownLayers shownLayers() const;
    void scrollViewBy(int rows, int cols);
    void wheelOnField(const QWheelEvent& event);
    bool keyOnField(const QKeyEvent& key);
    void startUp(const GraphicsReport& report);
    void completeTilePictures() const;
    void resetLevelView();
    void applyScrollRanges();
    void showMessage(const QString& text);
    void showFieldEdit(const FieldEdit& edit, const PointerTwips& pointer);
    void drawTilePalette();
    void drawLevelAtOrigin();
    LevelView viewBeforeStep() const;
    void finishLevelStep(const Level& previous, const LevelView& before);
    void stepHistory(HistoryDirection direction);

    QDir workDir_;
    Level level_;
    EditingTools tools_;
    std::unique_ptr<Graphics> graphics_;
    // The converted tile sets whose pictures are still to be made: no tile shows before the
    // first level, so they are made once the window is up, or before anything looks at them.
    mutable std::optional<ImportedSprites> tileSprites_;
    std::int16_t encodedLength_ = 0;
    // The level as it was before the last New Level or load, which the history compares
    // with the new one; the next load decodes into its storage.
    Level spareLevel_;
    std::unique_ptr<PlayFieldView> playFieldView_;
    EditHistory history_;
    // The name and size boxes as they stood for the current level when it was made or
    // loaded (the name as last saved): what an undone New Level or load shows again.
    LevelView levelBoxes_;
    MessageSink sink_;
    // Set once the first level is made or loaded: the tile palette shows a set from then on.
    bool levelShown_ = false;
    // The history's state when the level was last saved, loaded or made.
    std::uint64_t cleanState_ = 0;
    std::int16_t cleanLastRow_ = 0;  // and the level's size then
    std::int16_t cleanLastCol_ = 0;
    QString cleanName_;  // and the name then
    // The view cell the resting pointer previews the brush at, redrawn with every redraw.
    std::optional<ViewCell> previewAt_;
    // What the play field's cells show, so that a redraw draws only what changed.
    ViewDrawing fieldDrawing_;
    // The part of a wheel turn that has not yet scrolled a whole cell (high-resolution wheels).
    QPoint wheelRest_;
};

}  // namespace vorin
