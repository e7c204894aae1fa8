#include "editor/EditorWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCompleter>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QTimer>
#include <QUrl>
#include <QWheelEvent>
#include <future>
#include <type_traits>
#include <variant>

#include "editor/GraphsFolder.h"
#include "editor/LevelFileTraces.h"
#include "editor/PaletteClicks.h"
#include "editor/ToolCursors.h"
#include "editor/ViewScrollBar.h"
#include "formats/ti89/LevelFile.h"
#include "model/CellActions.h"
#include "model/NewLevel.h"
#include "model/RectangleCopy.h"
#include "model/ToolStrokes.h"
#include "render/GraphicsLoader.h"
#include "render/LevelDrawing.h"
#include "render/Palettes.h"
#include "system/DisplayText.h"

namespace vorin {

namespace {

inline constexpr int kClientWidth = 816;  // 12240 x 8970 twips
inline constexpr int kClientHeight = 598;
inline constexpr int kGridVerticalLines = kViewCols - 1;
inline constexpr int kGridHorizontalLines = kViewRows - 1;

// A member of the window that holds one control of the layout.
using ControlMember = std::variant<PictureBox * EditorWindow::*, QScrollBar * EditorWindow::*,
                                   TextBox * EditorWindow::*, QLabel * EditorWindow::*,
                                   QPushButton * EditorWindow::*, WrappingButton * EditorWindow::*,
                                   QComboBox * EditorWindow::*, QCheckBox * EditorWindow::*>;

template <class Member>
struct HeldBy;
template <class W>
struct HeldBy<W * EditorWindow::*> {
    using type = W;
};

// One control of the layout: the member that holds it, its object name, its place in
// pixels (the layout's twips, 15 a pixel), the text it shows, and for a text box the most
// characters typing may enter (0: no limit).
struct LayoutControl {
    ControlMember member;
    const char* name;
    int x, y, width, height;
    const char* caption = nullptr;
    int typingLimit = 0;
};

// The controls in the layout's tab order, which is also the order they are made in: a
// later control lies over an earlier one where they meet.
const LayoutControl kLayout[] = {
    {&EditorWindow::playField, "Spielfeld", 240, 16, 553, 417},
    {&EditorWindow::tilePalette, "tiles", 16, 16, 193, 313},
    {&EditorWindow::piecePalette, "objects", 240, 456, 353, 81},
    {&EditorWindow::columnScroll, "HScroll1", 240, 432, 553, 17},
    {&EditorWindow::rowScroll, "VScroll1", 224, 16, 17, 417},
    {&EditorWindow::loadNameBox, "textLoad", 8, 528, 73, 25},
    {&EditorWindow::levelNameLabel, "Label1", 16, 352, 81, 25, "Level Name"},
    {&EditorWindow::heightBox, "LevelHeight", 104, 384, 41, 25, nullptr, 4},
    {&EditorWindow::heightLabel, "Label2", 16, 384, 81, 25, "Level Height"},
    {&EditorWindow::widthBox, "LevelWidth", 104, 416, 41, 25, nullptr, 4},
    {&EditorWindow::widthLabel, "Label3", 16, 416, 81, 25, "Level Width"},
    {&EditorWindow::loadButton, "LoadLevel", 8, 488, 73, 33, "Load Level"},
    {&EditorWindow::saveButton, "SaveLevel", 96, 488, 73, 33, "SaveLevel"},
    {&EditorWindow::saveNameBox, "Textsave", 96, 528, 73, 25},
    {&EditorWindow::levelNameBox, "LevelName", 104, 352, 73, 25, nullptr, 8},
    {&EditorWindow::tileSetBox, "TileSet", 104, 448, 105, 21},
    {&EditorWindow::tileSetLabel, "Label4", 16, 448, 81, 17, "Tile Set"},
    {&EditorWindow::newLevelButton, "NewLevel", 184, 488, 49, 65, "New Level"},
    {&EditorWindow::backgroundCheck, "Backgroundcheck", 600, 496, 97, 25, "Background"},
    {&EditorWindow::foregroundCheck, "Foregroundcheck", 600, 456, 97, 33, "Foreground"},
};

template <class W>
W* MakeControl(const LayoutControl& c, QWidget* parent) {
    W* w = nullptr;
    if constexpr (std::is_same_v<W, PictureBox>)
        w = new PictureBox(QSize(c.width, c.height), parent);
    else if constexpr (std::is_same_v<W, QScrollBar>)
        w = new ViewScrollBar(c.width > c.height ? Qt::Horizontal : Qt::Vertical, parent);
    else if constexpr (std::is_same_v<W, TextBox>)
        w = new TextBox(c.typingLimit, parent);
    else if constexpr (std::is_same_v<W, QComboBox>)
        w = new QComboBox(parent);
    else  // a label, a button or a check box: its caption
        w = new W(QString::fromLatin1(c.caption), parent);
    w->setObjectName(QString::fromLatin1(c.name));
    w->setGeometry(c.x, c.y, c.width, c.height);
    return w;
}

// The pixels of a palette's cells or of the view's, which the focus frame leaves alone.
// A cell of the view and of the palettes: its 16-pixel picture and the one-pixel gap after it.
constexpr int kCellPitchPixels = kCellPitchTwips / kTwipsPerPixel;

QRegion CellSquares(QPoint origin, int cols, int rows) {
    QRegion cells;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            cells += QRect(origin.x() + kCellPitchPixels * c, origin.y() + kCellPitchPixels * r,
                           kSpriteSize, kSpriteSize);
    return cells;
}

// The frame of palette position p, in the gap around its cell.
QRect PaletteFrame(int p, int perRow) {
    return QRect(kCellPitchPixels * (p % perRow) - 1, kCellPitchPixels * (p / perRow) - 1,
                 kCellPitchPixels, kCellPitchPixels);
}

// What the start-up's import gives the window.
struct ImportedGraphics {
    GraphicsReport report;
    ImportedSprites sprites;
};

QString TileSetText(std::uint8_t set) {
    return set < std::size(kTileSetNames) ? QString::fromLatin1(kTileSetNames[set]) : QString();
}

}  // namespace

EditorWindow::EditorWindow(const QDir& workDir, MessageSink sink, QWidget* parent)
    : QWidget(parent),
      workDir_(workDir.absolutePath()),
      graphics_(std::make_unique<Graphics>()),
      sink_(std::move(sink)) {
    // Qt puts the unsaved-changes mark in place of [*], and shows the title bare without it.
    setWindowTitle(QString::fromLatin1(kAppTitle) + QStringLiteral("[*]"));
    setFixedSize(kClientWidth, kClientHeight);
    setAcceptDrops(true);
    askBeforeClosing = [this](const QString& text) { return AskBeforeClosing(this, text); };
    chooseLevelFile = [this]() -> std::optional<QString> {
        QFileDialog dialog(this, QStringLiteral("Load Level"), workDir_.path(),
                           QStringLiteral("TI-89 levels (*.89y);;All files (*)"));
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::nullopt;
        return dialog.selectedFiles().first();
    };
    // The import touches nothing but the graphics record and its own files, so it runs while
    // the controls are made; start-up waits for it, with every file on disk and the pieces'
    // pictures in place.
    std::future<ImportedGraphics> import = std::async(std::launch::async, [this, workDir] {
        ImportedGraphics imported;
        imported.sprites =
            ImportGraphicsWithFiles(*graphics_, workDir, imported.report, TilePictures::Later);
        return imported;
    });
    createControls();
    connectCommands();
    connectPointer();
    connectKeys();
    connectToolKeys();
    describeControls();
    ImportedGraphics imported = import.get();
    tileSprites_ = std::move(imported.sprites);
    startUp(imported.report);
    QTimer::singleShot(0, this, [this] { completeTilePictures(); });
}

EditorWindow::~EditorWindow() = default;

void EditorWindow::createControls() {
    createLayoutControls();
    setUpTileSetBox();
    backgroundCheck->setChecked(true);
    foregroundCheck->setChecked(true);
    setUpFocusAndScrolling();
    createTimers();
    // The focus frame keeps off the cells: the view's, and every palette position.
    const int viewOrigin = TwipsToPixels(kCellOriginTwips);
    playField->setCellArea(CellSquares({viewOrigin, viewOrigin}, kViewCols, kViewRows));
    playField->setToolTipBelow(true);
    tilePalette->setCellArea(CellSquares({0, 0}, kTilesPerRow, kMaxPictures / kTilesPerRow + 1));
    piecePalette->setCellArea(CellSquares({0, 0}, kPiecesPerRow, kPieceCount / kPiecesPerRow + 1));
    // The preview follows the pointer with no button held too.
    playField->setMouseTracking(true);
    playFieldView_ =
        std::make_unique<PlayFieldView>(*playField, *rowScroll, *columnScroll, *outlineTimer);
}

void EditorWindow::createLayoutControls() {
    QWidget* previous = nullptr;
    for (const LayoutControl& c : kLayout) {
        QWidget* made = std::visit(
            [&](auto member) -> QWidget* {
                using W = typename HeldBy<decltype(member)>::type;
                return this->*member = MakeControl<W>(c, this);
            },
            c.member);
        // Tab order follows the layout's tab indices, the table's order; labels take no focus.
        if (qobject_cast<QLabel*>(made)) continue;
        if (previous) setTabOrder(previous, made);
        previous = made;
    }
}

void EditorWindow::setUpTileSetBox() {
    // The names go in while the box has no text box and then none is chosen, so that no name
    // is laid out as its text on the way to the empty text it starts with.
    for (const char* name : kTileSetNames) tileSetBox->addItem(QString::fromLatin1(name));
    tileSetBox->setCurrentIndex(-1);
    tileSetBox->setEditable(true);
    // The text must stay exactly what was typed. Qt's default completer completes inline and
    // ignores case, and without any completer the combo box swaps a case-insensitive match
    // for the list entry when it loses focus; a case-sensitive completer with nothing to
    // offer stops both.
    auto* exactOnly = new QCompleter(QStringList{}, tileSetBox);
    exactOnly->setCaseSensitivity(Qt::CaseSensitive);
    // A text box of ours, so that its keys are those of the other boxes. It holds the
    // completer before the box takes it, so the box makes no default one for it.
    auto* text = new TextBox(0, tileSetBox);
    text->setCompleter(exactOnly);
    tileSetBox->setLineEdit(text);
    tileSetBox->setInsertPolicy(QComboBox::NoInsert);
    tileSetBox->setCompleter(exactOnly);
}

void EditorWindow::setUpFocusAndScrolling() {
    for (QWidget* w : {playField, tilePalette, piecePalette}) w->setFocusPolicy(Qt::StrongFocus);
    // Scroll bars take no focus by default; with it, the arrow keys move them.
    columnScroll->setFocusPolicy(Qt::TabFocus);
    rowScroll->setFocusPolicy(Qt::TabFocus);
    // Scrolling moves one cell an arrow click and one view a page.
    rowScroll->setSingleStep(1);
    rowScroll->setPageStep(kViewRows);
    columnScroll->setSingleStep(1);
    columnScroll->setPageStep(kViewCols);
}

void EditorWindow::createTimers() {
    outlineTimer = new QTimer(this);
    outlineTimer->setObjectName(QStringLiteral("Timer1"));
    outlineTimer->setInterval(kOutlineIntervalMs);
    redrawTimer = new QTimer(this);
    redrawTimer->setObjectName(QStringLiteral("Timer2"));
    redrawTimer->setInterval(kRedrawIntervalMs);
}

void EditorWindow::connectCommands() {
    connect(newLevelButton, &QPushButton::clicked, this, &EditorWindow::newLevel);
    connect(saveButton, &QPushButton::clicked, this, &EditorWindow::saveLevel);
    connect(loadButton, &QPushButton::clicked, this, &EditorWindow::loadLevel);
    connect(outlineTimer, &QTimer::timeout, this, [this] { playFieldView_->drawOutline(); });
    connect(redrawTimer, &QTimer::timeout, this, &EditorWindow::redrawLevel);
    // The scroll bars run no code of their own: the view follows them at the next tick.
}

void EditorWindow::connectPointer() {
    playField->onMouseDown = [this](const PointerTwips& pointer) { pressOnField(pointer); };
    playField->onMouseMove = [this](const PointerTwips& pointer) { moveOnField(pointer); };
    playField->onMouseUp = [this](const PointerTwips& pointer) { releaseOnField(pointer); };
    playField->onLeave = [this] {
        if (!previewAt_) return;
        previewAt_.reset();
        redrawLevel();
    };
    playField->onWheel = [this](const QWheelEvent& event) { wheelOnField(event); };
    playField->onKey = [this](const QKeyEvent& key) { return keyOnField(key); };
    tilePalette->onMouseDown = [this](const PointerTwips& pointer) {
        ClickTilePalette(tools_, level_, graphics_->tileCounts, pointer);
        showPicks();
    };
    piecePalette->onMouseDown = [this](const PointerTwips& pointer) {
        ClickPiecePalette(tools_, graphics_->tileCounts, pointer);
        showPicks();
    };
}

void EditorWindow::connectKeys() {
    // Return in a file name box does what a click on its button does, the focus moving to
    // the button included, so that the undo keys act on the level right after.
    for (auto [box, button] : {std::pair{loadNameBox, loadButton}, {saveNameBox, saveButton}})
        connect(box, &QLineEdit::returnPressed, button, [button] {
            button->setFocus(Qt::OtherFocusReason);
            button->click();
        });
    connect(levelNameBox, &QLineEdit::textChanged, this, &EditorWindow::showLevelState);
    auto* save = new QShortcut(QKeySequence::Save, this);
    connect(save, &QShortcut::activated, this, &EditorWindow::saveLevel);
    auto* open = new QShortcut(QKeySequence::Open, this);
    connect(open, &QShortcut::activated, this, &EditorWindow::openLevelFile);
    auto* quit = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), this);
    connect(quit, &QShortcut::activated, this, &QWidget::close);
    // A focused line edit claims its own undo and redo keys before these see them.
    auto* undo = new QShortcut(QKeySequence::Undo, this);
    connect(undo, &QShortcut::activated, this, [this] { stepHistory(HistoryDirection::Back); });
    QList<QKeySequence> redoKeys = QKeySequence::keyBindings(QKeySequence::Redo);
    if (!redoKeys.contains(QKeySequence(Qt::CTRL | Qt::Key_Y)))
        redoKeys << QKeySequence(Qt::CTRL | Qt::Key_Y);
    auto* redo = new QShortcut(this);
    redo->setKeys(redoKeys);
    connect(redo, &QShortcut::activated, this, [this] { stepHistory(HistoryDirection::Forward); });
}

void EditorWindow::connectToolKeys() {
    // Tiled's keys. A focused text box takes a letter as text before a shortcut sees it.
    const std::pair<Qt::Key, Tool> keys[] = {
        {Qt::Key_B, Tool::Brush},  {Qt::Key_F, Tool::BucketFill}, {Qt::Key_P, Tool::ShapeFill},
        {Qt::Key_E, Tool::Eraser}, {Qt::Key_I, Tool::Picker},     {Qt::Key_Escape, Tool::Brush}};
    for (auto [key, tool] : keys) {
        auto* shortcut = new QShortcut(QKeySequence(key), this);
        connect(shortcut, &QShortcut::activated, this, [this, tool = tool] {
            // Escape is no text, so it reaches here from a box too; it leaves the tool there.
            if (qobject_cast<QLineEdit*>(QApplication::focusWidget())) return;
            // A stroke under way ends with the tool it began with, as one undo step.
            if (QApplication::mouseButtons() != Qt::NoButton) return;
            setTool(tool);
        });
    }
}

void EditorWindow::describeControls() {
    const QString tools = QStringLiteral(
        "Tools: B brush, F bucket fill, P shape fill, E eraser (left: tiles, right: pieces), "
        "I pick from the level; Escape gives the brush back.");
    playField->setToolTip(
        QStringLiteral("The level. Left: the tile or block, right: the piece, middle: reset "
                       "the cell; Ctrl+drag copies a block.\n") +
        tools +
        QStringLiteral("\nWheel: rows, Shift+wheel: columns; arrows move a cell, Page Up and "
                       "Page Down a screen, Home and End to the first and last column.\n"
                       "Ctrl+Z undo, Ctrl+Shift+Z or Ctrl+Y redo."));
    tilePalette->setToolTip(QStringLiteral("Tiles: left-click picks one for the brush.\n") + tools);
    piecePalette->setToolTip(QStringLiteral("Pieces: right-click picks one.\n") + tools);
    columnScroll->setToolTip(QStringLiteral(
        "First column shown. Left and Right move a cell, Page Up and Page Down a screen; "
        "Shift+wheel over the level."));
    rowScroll->setToolTip(QStringLiteral(
        "First row shown. Up and Down move a cell, Page Up and Page Down a screen; the wheel "
        "over the level."));
    loadNameBox->setToolTip(QStringLiteral("File to load: Return loads it; Ctrl+O chooses one."));
    loadButton->setToolTip(QStringLiteral(
        "Loads the file named below (Return in the box; Ctrl+O chooses a file; or drop a "
        ".89y file on the window)."));
    saveNameBox->setToolTip(QStringLiteral("File to save to: Return saves."));
    saveButton->setToolTip(
        QStringLiteral("Saves under the name below (Ctrl+S, or Return in the box)."));
    levelNameBox->setToolTip(QStringLiteral("The level's name, up to 8 characters."));
    heightBox->setToolTip(QStringLiteral("Index of the last row, 0 to 1000."));
    widthBox->setToolTip(QStringLiteral("Index of the last column, 0 to 1000."));
    tileSetBox->setToolTip(QStringLiteral("Canyon, Island, Forest, Clouds, Snow or Castle."));
    newLevelButton->setToolTip(QStringLiteral("Makes a new, empty level (Ctrl+Z takes it back)."));
    foregroundCheck->setToolTip(QStringLiteral("Shows the tiles."));
    backgroundCheck->setToolTip(QStringLiteral("Shows the pieces."));
    for (QWidget* w : {static_cast<QWidget*>(loadNameBox), static_cast<QWidget*>(saveNameBox),
                       static_cast<QWidget*>(levelNameBox), static_cast<QWidget*>(heightBox),
                       static_cast<QWidget*>(widthBox), static_cast<QWidget*>(tileSetBox)})
        w->setToolTip(
            w->toolTip() +
            QStringLiteral("\nCtrl+Z and Ctrl+Shift+Z or Ctrl+Y undo and redo the typing."));
    for (QWidget* w : {static_cast<QWidget*>(loadButton), static_cast<QWidget*>(saveButton),
                       static_cast<QWidget*>(newLevelButton)})
        w->setToolTip(w->toolTip() + QStringLiteral("\nCtrl+Q closes the window."));
}

void EditorWindow::startUp(const GraphicsReport& report) {
    std::vector<PictureBox::Line> grid;
    for (int i = 1; i <= kGridVerticalLines; ++i) {
        const double x = kCellPitchTwips * i + kGridOffsetTwips;
        grid.push_back({x, 0, x, 7000});
    }
    for (int j = 1; j <= kGridHorizontalLines; ++j) {
        const double y = kCellPitchTwips * j + kGridOffsetTwips;
        grid.push_back({0, y, 9000, y});
    }
    playField->drawLines(grid);
    ClearBrush(tools_.brush);
    tools_.selecting = false;

    rowScroll->setRange(0, 0);
    columnScroll->setRange(0, 0);
    tools_.selectedTile = 0;
    DrawPiecePalette(*graphics_, piecePalette->image(), kPieceSet);
    piecePalette->imageChanged();
    tools_.selectedPiece = 1;
    setTool(Tool::Brush);
    showPicks();
    showLevelState();

    if (!report.problems.isEmpty()) {
        // Shown once the window is up, so the designer sees the editor behind it.
        const QString text = report.problems.join(QLatin1Char('\n'));
        QTimer::singleShot(0, this, [this, text] { showMessage(text); });
    }
}

void EditorWindow::completeTilePictures() const {
    if (!tileSprites_) return;
    BuildTileSetPictures(*graphics_, *tileSprites_);
    tileSprites_.reset();
}

void EditorWindow::showMessage(const QString& text) {
    if (sink_)
        sink_(text);
    else
        ShowMessageBox(this, text);
}

void EditorWindow::pressOnField(const PointerTwips& pointer) {
    previewAt_.reset();
    const Tool pressedWith = tools_.tool;
    const FieldEdit edit = PressWithTool(level_, tools_, playFieldView_->scroll(),
                                         PlayFieldView::PointerAt(pointer), graphics_->tileCounts);
    history_.record(edit);
    showFieldEdit(edit, pointer);
    // A pick from the level hands the brush back at once.
    if (tools_.tool != pressedWith) playField->setCursor(ToolCursor(tools_.tool));
    showPicks();
}

void EditorWindow::moveOnField(const PointerTwips& pointer) {
    const FieldPointer at = PlayFieldView::PointerAt(pointer);
    const FieldEdit edit = MoveWithTool(level_, tools_, playFieldView_->scroll(), at);
    history_.record(edit);
    showFieldEdit(edit, pointer);
    // Only a pointer at rest keeps its preview through the redraws.
    if (pointer.buttons == 0 && tools_.tool == Tool::Brush)
        previewAt_ = at.cell;
    else
        previewAt_.reset();
}

void EditorWindow::releaseOnField(const PointerTwips& pointer) {
    const bool shape = tools_.shape.has_value();
    const FieldEdit edit = ReleaseWithTool(level_, tools_, playFieldView_->scroll(),
                                           PlayFieldView::PointerAt(pointer));
    history_.record(edit);
    showFieldEdit(edit, pointer);
    history_.endStroke(level_);
    // The shape's outline goes with the redraw.
    if (shape) redrawLevel();
    showPicks();
    showLevelState();
}

void EditorWindow::showFieldEdit(const FieldEdit& edit, const PointerTwips& pointer) {
    completeTilePictures();
    playFieldView_->show(edit, *graphics_, pointer);
    // The brush paints what it changed; the other tools change cells the view may not show
    // as pictures, so the view is drawn again.
    if (tools_.tool != Tool::Brush && !edit.written.empty()) redrawLevel();
}

void EditorWindow::setTool(Tool tool) {
    tools_.tool = tool;
    tools_.shape.reset();
    playField->setCursor(ToolCursor(tool));
    if (tool != Tool::Brush && previewAt_) {
        previewAt_.reset();
        redrawLevel();
    }
}

void EditorWindow::showPicks() {
    std::vector<QRect> tile;
    if (levelShown_ && IsPickedTileBrush(tools_))
        tile.push_back(PaletteFrame(tools_.selectedTile, kTilesPerRow));
    tilePalette->setMarks(std::move(tile));
    piecePalette->setMarks({PaletteFrame(tools_.selectedPiece, kPiecesPerRow)});
}

bool EditorWindow::hasUnsavedChanges() const {
    // A New Level refused at a later box has already set the size from the earlier ones,
    // which a save would write; that is no step of the history, but a change all the same.
    // So is a name typed in its box, which a save writes too.
    return levelShown_ && (history_.state() != cleanState_ || level_.lastRow != cleanLastRow_ ||
                           level_.lastCol != cleanLastCol_ || levelNameBox->text() != cleanName_);
}

void EditorWindow::showLevelState() {
    setWindowModified(hasUnsavedChanges());
}

void EditorWindow::markClean() {
    cleanState_ = history_.state();
    cleanLastRow_ = level_.lastRow;
    cleanLastCol_ = level_.lastCol;
    cleanName_ = levelNameBox->text();
    showLevelState();
}

void EditorWindow::showTileSetOf() {
    tileSetBox->setEditText(TileSetText(level_.tileSet));
}

ShownLayers EditorWindow::shownLayers() const {
    const bool tiles = foregroundCheck->isChecked();
    const bool pieces = backgroundCheck->isChecked();
    if (tiles) return pieces ? ShownLayers::Both : ShownLayers::Foreground;
    return pieces ? ShownLayers::Background : ShownLayers::None;
}

void EditorWindow::scrollViewBy(int rows, int cols) {
    completeTilePictures();
    // The bars keep their values within their ranges.
    rowScroll->setValue(rowScroll->value() + rows);
    columnScroll->setValue(columnScroll->value() + cols);
    redrawLevel();
}

void EditorWindow::wheelOnField(const QWheelEvent& event) {
    // Qt's lines a notch, one cell a line; Shift turns the wheel to the columns.
    QPoint delta = event.angleDelta();
    if (event.modifiers() & Qt::ShiftModifier) delta = QPoint(delta.y() ? delta.y() : delta.x(), 0);
    wheelRest_ += delta * QApplication::wheelScrollLines();
    constexpr int kNotch = 120;
    const int cols = wheelRest_.x() / kNotch;
    const int rows = wheelRest_.y() / kNotch;
    wheelRest_ -= QPoint(cols, rows) * kNotch;
    // A turn away from the designer, or to the left, goes to earlier cells.
    if (rows != 0 || cols != 0) scrollViewBy(-rows, -cols);
}

bool EditorWindow::keyOnField(const QKeyEvent& key) {
    if (key.modifiers() != Qt::NoModifier && key.modifiers() != Qt::KeypadModifier) return false;
    switch (key.key()) {
        case Qt::Key_Left:
            scrollViewBy(0, -1);
            return true;
        case Qt::Key_Right:
            scrollViewBy(0, 1);
            return true;
        case Qt::Key_Up:
            scrollViewBy(-1, 0);
            return true;
        case Qt::Key_Down:
            scrollViewBy(1, 0);
            return true;
        case Qt::Key_PageUp:
            scrollViewBy(-kViewRows, 0);
            return true;
        case Qt::Key_PageDown:
            scrollViewBy(kViewRows, 0);
            return true;
        case Qt::Key_Home:
            scrollViewBy(0, columnScroll->minimum() - columnScroll->value());
            return true;
        case Qt::Key_End:
            scrollViewBy(0, columnScroll->maximum() - columnScroll->value());
            return true;
        default:
            return false;
    }
}

LevelView EditorWindow::viewBeforeStep() const {
    LevelView view = levelBoxes_;
    view.scroll = playFieldView_->scroll();
    return view;
}

void EditorWindow::finishLevelStep(const Level& previous, const LevelView& before) {
    const LevelView after{levelNameBox->text(), heightBox->text(), widthBox->text(),
                          playFieldView_->scroll()};
    history_.recordLevel(previous, before, level_, after);
    levelBoxes_ = after;
}

void EditorWindow::stepHistory(HistoryDirection direction) {
    // A line edit claims only the redo keys of the platform's scheme; where that lacks
    // Ctrl+Y, the key still leaves the level alone while a text box has the focus.
    if (qobject_cast<QLineEdit*>(QApplication::focusWidget())) return;
    const auto move =
        direction == HistoryDirection::Forward ? history_.redo(level_) : history_.undo(level_);
    if (!move) return;
    if (const auto& view = move->view) {
        levelNameBox->setText(view->name);
        heightBox->setText(view->height);
        widthBox->setText(view->width);
        levelBoxes_ = *view;
        applyScrollRanges();
        rowScroll->setValue(view->scroll.row);
        columnScroll->setValue(view->scroll.col);
    }
    if (move->tileSetChanged) drawTilePalette();
    if (move->view) showTileSetOf();
    // At once, not at the next tick.
    redrawLevel();
    showLevelState();
}

void EditorWindow::drawTilePalette() {
    completeTilePictures();
    DrawTilePalette(*graphics_, tilePalette->image(), level_.tileSet);
    tilePalette->imageChanged();
}

// A level just made or loaded: its foreground from the first cell, before the scroll bars
// get its ranges.
void EditorWindow::drawLevelAtOrigin() {
    completeTilePictures();
    ClearOutsideLevel(level_, playField->image(), PictureBox::kBackColour.rgb());
    DrawForeground(level_, *graphics_, playField->image(), {0, 0});
    playField->imageChanged();
}

void EditorWindow::applyScrollRanges() {
    // Lowering a maximum below the value lowers the value with it.
    rowScroll->setMinimum(0);
    rowScroll->setMaximum(VerticalScrollMax(level_));
    columnScroll->setMaximum(HorizontalScrollMax(level_));
}

void EditorWindow::resetLevelView() {
    ClearLevelLayers(level_);
    drawTilePalette();
    drawLevelAtOrigin();
    applyScrollRanges();
    levelShown_ = true;
    showPicks();
}

void EditorWindow::newLevel() {
    const LevelView before = viewBeforeStep();
    spareLevel_ = level_;  // the level as it was, for the history
    const NewLevelInput input{levelNameBox->text(), heightBox->text(), widthBox->text(),
                              tileSetBox->currentText()};
    if (const auto message = CheckNewLevel(level_, input)) {
        showMessage(*message);
        showLevelState();
        return;
    }
    resetLevelView();
    redrawTimer->start();
    finishLevelStep(spareLevel_, before);
    markClean();
}

void EditorWindow::saveLevel() {
    saveUnderTypedName();
}

bool EditorWindow::saveUnderTypedName() {
    const auto saved =
        SaveLevelAndTrace(level_, levelNameBox->text(), saveNameBox->text(), workDir_);
    if (!saved) {
        showMessage(saved.error());
        return false;
    }
    encodedLength_ = static_cast<std::int16_t>(saved->encodedLength);
    levelBoxes_.name = levelNameBox->text();
    markClean();
    return true;
}

void EditorWindow::loadLevel() {
    const LevelView before = viewBeforeStep();
    // The decode works on a copy of the level, so a refused file changes nothing.
    spareLevel_ = level_;
    const auto loaded = LoadLevelAndTrace(loadNameBox->text(), workDir_, spareLevel_);
    if (!loaded) {
        showMessage(loaded.error());
        return;
    }
    std::swap(level_, spareLevel_);
    levelNameBox->setText(QString::fromLatin1(loaded->name));
    drawLevelAtOrigin();
    drawTilePalette();
    applyScrollRanges();
    heightBox->setText(QString::number(level_.lastRow));
    widthBox->setText(QString::number(level_.lastCol));
    showTileSetOf();
    redrawTimer->start();
    finishLevelStep(spareLevel_, before);
    levelShown_ = true;
    showPicks();
    markClean();
}

void EditorWindow::openLevelFile() {
    if (const auto path = chooseLevelFile()) loadLevelFile(*path);
}

void EditorWindow::loadLevelFile(const QString& path) {
    const QString relative = workDir_.relativeFilePath(path);
    const bool inside =
        !relative.startsWith(QStringLiteral("../")) && relative != QStringLiteral("..");
    loadNameBox->setText(inside ? relative : QDir::cleanPath(workDir_.absoluteFilePath(path)));
    loadLevel();
}

QString EditorWindow::closeQuestionText() const {
    const QString changes = QStringLiteral("The level \"%1\" has changes that are not saved. ")
                                .arg(Printable(levelNameBox->text()));
    const QString file = saveNameBox->text();
    if (file.isEmpty())
        return changes + QStringLiteral(
                             "Save them before closing? The box under SaveLevel holds "
                             "no file name yet: type one there to save them.");
    return changes + QStringLiteral("Save them under \"%1\" before closing?").arg(Printable(file));
}

void EditorWindow::closeEvent(QCloseEvent* event) {
    // A stroke still held down counts as made.
    history_.endStroke(level_);
    if (!hasUnsavedChanges()) return event->accept();
    const CloseAnswer answer = askBeforeClosing(closeQuestionText());
    if (answer == CloseAnswer::Discard || (answer == CloseAnswer::Save && saveUnderTypedName()))
        event->accept();
    else
        event->ignore();
}

void EditorWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void EditorWindow::dropEvent(QDropEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    const QString path = urls.size() == 1 ? urls.first().toLocalFile() : QString();
    if (path.endsWith(QStringLiteral(".89y"), Qt::CaseInsensitive)) {
        event->acceptProposedAction();
        loadLevelFile(path);
        return;
    }
    if (urls.size() == 1) {
        const QString name = path.isEmpty() ? urls.first().toDisplayString() : path;
        showMessage(QStringLiteral("\"%1\" was not loaded: only a level file (.89y) can be "
                                   "dropped on the window.")
                        .arg(Printable(name)));
    } else {
        showMessage(QStringLiteral("Nothing was loaded: %1 files were dropped, and only one "
                                   "level file (.89y) at a time can be.")
                        .arg(urls.size()));
    }
}

void EditorWindow::redrawLevel() {
    // What was painted over the cells since the last redraw is drawn again, the preview last;
    // with neither layer the play field keeps what it shows.
    for (const QRect& drawn : playField->takeDrawnOver()) fieldDrawing_.drawnOver(drawn);
    const FieldEdit preview = previewAt_ ? PreviewBrush(level_, tools_, *previewAt_) : FieldEdit{};
    const ViewLook look{playFieldView_->scroll(), shownLayers(), PictureBox::kBackColour.rgb(),
                        preview.pictures};
    playField->showDrawn(fieldDrawing_.draw(level_, *graphics_, playField->image(), look));
}

}  // namespace vorin
