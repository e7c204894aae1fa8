#include "editor/EditorWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <future>
#include <type_traits>
#include <variant>

#include "editor/EditorSteps.h"
#include "editor/GraphsFolder.h"
#include "editor/PaletteClicks.h"
#include "formats/LevelFile.h"
#include "model/NewLevel.h"
#include "model/PlayFieldRules.h"
#include "model/RectangleCopy.h"
#include "render/GraphicsLoader.h"
#include "render/LevelDrawing.h"
#include "render/Palettes.h"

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
    {&EditorWindow::heightBox, "LevelHeight", 104, 384, 41, 25, nullptr, 3},
    {&EditorWindow::heightLabel, "Label2", 16, 384, 81, 25, "Level Height"},
    {&EditorWindow::widthBox, "LevelWidth", 104, 416, 41, 25, nullptr, 3},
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
        w = new QScrollBar(c.width > c.height ? Qt::Horizontal : Qt::Vertical, parent);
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

}  // namespace

EditorWindow::EditorWindow(const QDir& workDir, MessageSink sink, QWidget* parent)
    : QWidget(parent),
      workDir_(workDir.absolutePath()),
      graphics_(std::make_unique<Graphics>()),
      sink_(std::move(sink)) {
    setWindowTitle(QString::fromLatin1(kAppTitle));
    setFixedSize(kClientWidth, kClientHeight);
    // The import touches nothing but the graphics record and its own files, so it runs while
    // the controls are made; start-up waits for it, and draws with every picture in place.
    std::future<GraphicsReport> import = std::async(std::launch::async, [this, workDir] {
        GraphicsReport report;
        ImportGraphicsWithFiles(*graphics_, workDir, report);
        return report;
    });
    createControls();
    startUp(import.get());
}

EditorWindow::~EditorWindow() = default;

void EditorWindow::createControls() {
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
    tileSetBox->setEditable(true);
    tileSetBox->setInsertPolicy(QComboBox::NoInsert);
    // The text must stay exactly what was typed. Qt's default completer completes inline and
    // ignores case, and without any completer the combo box swaps a case-insensitive match
    // for the list entry when it loses focus; a case-sensitive completer with nothing to
    // offer stops both.
    auto* exactOnly = new QCompleter(QStringList{}, tileSetBox);
    exactOnly->setCaseSensitivity(Qt::CaseSensitive);
    tileSetBox->setCompleter(exactOnly);
    backgroundCheck->setChecked(true);
    foregroundCheck->setChecked(true);
    for (QWidget* w : {playField, tilePalette, piecePalette}) w->setFocusPolicy(Qt::StrongFocus);
    // Scroll bars take no focus by default; with it, the arrow keys move them.
    columnScroll->setFocusPolicy(Qt::TabFocus);
    rowScroll->setFocusPolicy(Qt::TabFocus);
    // Scrolling moves one cell an arrow click and one view a page.
    rowScroll->setSingleStep(1);
    rowScroll->setPageStep(kViewRows);
    columnScroll->setSingleStep(1);
    columnScroll->setPageStep(kViewCols);

    outlineTimer = new QTimer(this);
    outlineTimer->setObjectName(QStringLiteral("Timer1"));
    outlineTimer->setInterval(kOutlineIntervalMs);
    redrawTimer = new QTimer(this);
    redrawTimer->setObjectName(QStringLiteral("Timer2"));
    redrawTimer->setInterval(kRedrawIntervalMs);

    // The preview follows the pointer with no button held too.
    playField->setMouseTracking(true);
    playFieldView_ =
        std::make_unique<PlayFieldView>(*playField, *rowScroll, *columnScroll, *outlineTimer);
    playField->onMouseDown = [this](const PointerTwips& pointer) {
        playFieldView_->show(PressOnPlayField(level_, tools_, playFieldView_->scroll(),
                                              PlayFieldView::PointerAt(pointer)),
                             *graphics_, pointer);
    };
    playField->onMouseMove = [this](const PointerTwips& pointer) {
        playFieldView_->show(MoveOnPlayField(level_, tools_, playFieldView_->scroll(),
                                             PlayFieldView::PointerAt(pointer)),
                             *graphics_, pointer);
    };
    playField->onMouseUp = [this](const PointerTwips& pointer) {
        playFieldView_->show(ReleaseOnPlayField(level_, tools_, playFieldView_->scroll(),
                                                PlayFieldView::PointerAt(pointer)),
                             *graphics_, pointer);
    };
    tilePalette->onMouseDown = [this](const PointerTwips& pointer) {
        ClickTilePalette(tools_, level_, graphics_->tileCounts, pointer);
    };
    piecePalette->onMouseDown = [this](const PointerTwips& pointer) {
        ClickPiecePalette(tools_, graphics_->tileCounts, pointer);
    };

    connect(newLevelButton, &QPushButton::clicked, this, &EditorWindow::newLevel);
    connect(saveButton, &QPushButton::clicked, this, &EditorWindow::saveLevel);
    connect(loadButton, &QPushButton::clicked, this, &EditorWindow::loadLevel);
    connect(outlineTimer, &QTimer::timeout, this, [this] { playFieldView_->drawOutline(); });
    connect(redrawTimer, &QTimer::timeout, this, &EditorWindow::redrawLevel);
    // The scroll bars run no code of their own: the view follows them at the next tick.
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

    for (const char* name : kTileSetNames) tileSetBox->addItem(QString::fromLatin1(name));
    tileSetBox->setCurrentIndex(-1);
    tileSetBox->setEditText(QString());

    rowScroll->setRange(0, 0);
    columnScroll->setRange(0, 0);
    tools_.selectedTile = 0;
    DrawPiecePalette(*graphics_, piecePalette->image(), kPieceSet);
    piecePalette->imageChanged();
    tools_.selectedPiece = 1;

    if (!report.problems.isEmpty()) {
        // Shown once the window is up, so the designer sees the editor behind it.
        const QString text = report.problems.join(QLatin1Char('\n'));
        QTimer::singleShot(0, this, [this, text] { showMessage(text); });
    }
}

void EditorWindow::showMessage(const QString& text) {
    if (sink_)
        sink_(text);
    else
        ShowMessageBox(this, text);
}

void EditorWindow::applyScrollRanges() {
    // Lowering a maximum below the value lowers the value with it.
    rowScroll->setMinimum(0);
    rowScroll->setMaximum(VerticalScrollMax(level_));
    columnScroll->setMaximum(HorizontalScrollMax(level_));
}

void EditorWindow::resetLevelView() {
    ClearLevelLayers(level_);
    DrawTilePalette(*graphics_, tilePalette->image(), level_.tileSet);
    tilePalette->imageChanged();
    DrawForeground(level_, *graphics_, playField->image(), {0, 0});
    playField->imageChanged();
    applyScrollRanges();
}

void EditorWindow::newLevel() {
    const NewLevelInput input{levelNameBox->text(), heightBox->text(), widthBox->text(),
                              tileSetBox->currentText()};
    if (const auto message = CheckNewLevel(level_, input)) {
        showMessage(*message);
        return;
    }
    resetLevelView();
    redrawTimer->start();
}

void EditorWindow::saveLevel() {
    const auto saved =
        SaveLevelAndTrace(level_, levelNameBox->text(), saveNameBox->text(), workDir_);
    if (!saved) {
        showMessage(saved.error());
        return;
    }
    encodedLength_ = static_cast<std::int16_t>(saved->encodedLength);
}

void EditorWindow::loadLevel() {
    // The decode works on a copy of the level, so a refused file changes nothing.
    spareLevel_ = level_;
    const auto loaded = LoadLevelAndTrace(loadNameBox->text(), workDir_, spareLevel_);
    if (!loaded) {
        showMessage(loaded.error());
        return;
    }
    std::swap(level_, spareLevel_);
    levelNameBox->setText(QString::fromLatin1(loaded->name));
    DrawForeground(level_, *graphics_, playField->image(), {0, 0});
    playField->imageChanged();
    DrawTilePalette(*graphics_, tilePalette->image(), level_.tileSet);
    tilePalette->imageChanged();
    applyScrollRanges();
    heightBox->setText(QString::number(level_.lastRow));
    widthBox->setText(QString::number(level_.lastCol));
    redrawTimer->start();
}

void EditorWindow::redrawLevel() {
    const ScrollOffset scroll = playFieldView_->scroll();
    QImage& field = playField->image();
    if (foregroundCheck->isChecked()) {
        DrawForeground(level_, *graphics_, field, scroll);
        if (backgroundCheck->isChecked()) DrawBackgroundOver(level_, *graphics_, field, scroll);
    } else if (backgroundCheck->isChecked()) {
        DrawBackgroundAlone(level_, *graphics_, field, scroll);
    } else {
        return;  // neither layer: the play field keeps what it shows
    }
    playField->imageChanged();
}

}  // namespace vorin
