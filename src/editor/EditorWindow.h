#pragma once
// The editor's one window: its controls, its start-up and the commands that
// its buttons, timers and picture boxes run.

#include <QDir>
#include <QWidget>
#include <memory>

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
    Graphics& graphics() { return *graphics_; }
    const Graphics& graphics() const { return *graphics_; }
    // Byte count of the level data of the last save.
    std::int16_t encodedLength() const { return encodedLength_; }

    // The commands, public so tests can run them as a click or tick would.
    void newLevel();
    void saveLevel();
    void loadLevel();
    void redrawLevel();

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

  private:
    void createControls();
    void connectKeys();
    void startUp(const GraphicsReport& report);
    void resetLevelView();
    void applyScrollRanges();
    void showMessage(const QString& text);
    void showFieldEdit(const FieldEdit& edit, const PointerTwips& pointer);
    LevelView viewBeforeStep() const;
    void finishLevelStep(const LevelView& before);
    void stepHistory(bool forward);

    QDir workDir_;
    Level level_;
    EditingTools tools_;
    std::unique_ptr<Graphics> graphics_;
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
};

}  // namespace vorin
