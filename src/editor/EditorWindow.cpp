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

#include "editor/EditorSteps.h"
#include "editor/GraphsFolder.h"
#include "editor/PaletteClicks.h"
#include "editor/TextBox.h"
#include "editor/WrappingButton.h"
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

template <class W>
W* Place(W* widget, const char* name, int x, int y, int w, int h) {
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(x, y, w, h);
    return widget;
}

QLineEdit* PlaceTextBox(QWidget* parent, const char* name, int x, int y, int w, int h,
                        int typingLimit) {
    return Place(new TextBox(typingLimit, parent), name, x, y, w, h);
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
    // the controls are made; start-up takes its result at the step where it imports.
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
    Spielfeld = Place(new PictureBox(QSize(553, 417), this), "Spielfeld", 240, 16, 553, 417);
    tiles = Place(new PictureBox(QSize(193, 313), this), "tiles", 16, 16, 193, 313);
    objects = Place(new PictureBox(QSize(353, 81), this), "objects", 240, 456, 353, 81);
    HScroll1 = Place(new QScrollBar(Qt::Horizontal, this), "HScroll1", 240, 432, 553, 17);
    VScroll1 = Place(new QScrollBar(Qt::Vertical, this), "VScroll1", 224, 16, 17, 417);
    textLoad = PlaceTextBox(this, "textLoad", 8, 528, 73, 25, 0);
    Label1 = Place(new QLabel(QStringLiteral("Level Name"), this), "Label1", 16, 352, 81, 25);
    LevelHeight = PlaceTextBox(this, "LevelHeight", 104, 384, 41, 25, 3);
    Label2 = Place(new QLabel(QStringLiteral("Level Height"), this), "Label2", 16, 384, 81, 25);
    LevelWidth = PlaceTextBox(this, "LevelWidth", 104, 416, 41, 25, 3);
    Label3 = Place(new QLabel(QStringLiteral("Level Width"), this), "Label3", 16, 416, 81, 25);
    LoadLevel =
        Place(new QPushButton(QStringLiteral("Load Level"), this), "LoadLevel", 8, 488, 73, 33);
    SaveLevel =
        Place(new QPushButton(QStringLiteral("SaveLevel"), this), "SaveLevel", 96, 488, 73, 33);
    Textsave = PlaceTextBox(this, "Textsave", 96, 528, 73, 25, 0);
    LevelName = PlaceTextBox(this, "LevelName", 104, 352, 73, 25, 8);
    TileSet = Place(new QComboBox(this), "TileSet", 104, 448, 105, 21);
    TileSet->setEditable(true);
    TileSet->setInsertPolicy(QComboBox::NoInsert);
    // The text must stay exactly what was typed. Qt's default completer completes inline and
    // ignores case, and without any completer the combo box swaps a case-insensitive match
    // for the list entry when it loses focus; a case-sensitive completer with nothing to
    // offer stops both.
    auto* exactOnly = new QCompleter(QStringList{}, TileSet);
    exactOnly->setCaseSensitivity(Qt::CaseSensitive);
    TileSet->setCompleter(exactOnly);
    Label4 = Place(new QLabel(QStringLiteral("Tile Set"), this), "Label4", 16, 448, 81, 17);
    NewLevel =
        Place(new WrappingButton(QStringLiteral("New Level"), this), "NewLevel", 184, 488, 49, 65);
    Backgroundcheck = Place(new QCheckBox(QStringLiteral("Background"), this), "Backgroundcheck",
                            600, 496, 97, 25);
    Foregroundcheck = Place(new QCheckBox(QStringLiteral("Foreground"), this), "Foregroundcheck",
                            600, 456, 97, 33);
    Backgroundcheck->setChecked(true);
    Foregroundcheck->setChecked(true);

    // Tab order follows the layout's tab indices; labels take no focus.
    const std::initializer_list<QWidget*> tabOrder = {
        Spielfeld,   tiles,      objects,         HScroll1,       VScroll1, textLoad,
        LevelHeight, LevelWidth, LoadLevel,       SaveLevel,      Textsave, LevelName,
        TileSet,     NewLevel,   Backgroundcheck, Foregroundcheck};
    for (QWidget* w : {static_cast<QWidget*>(Spielfeld), static_cast<QWidget*>(tiles),
                       static_cast<QWidget*>(objects)})
        w->setFocusPolicy(Qt::StrongFocus);
    // Scroll bars take no focus by default; with it, the arrow keys move them.
    HScroll1->setFocusPolicy(Qt::TabFocus);
    VScroll1->setFocusPolicy(Qt::TabFocus);
    QWidget* previous = nullptr;
    for (QWidget* w : tabOrder) {
        if (previous) setTabOrder(previous, w);
        previous = w;
    }

    // Scrolling moves one cell an arrow click and one view a page.
    VScroll1->setSingleStep(1);
    VScroll1->setPageStep(kViewRows);
    HScroll1->setSingleStep(1);
    HScroll1->setPageStep(kViewCols);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(kOutlineIntervalMs);
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(kRedrawIntervalMs);

    // The preview follows the pointer with no button held too.
    Spielfeld->setMouseTracking(true);
    playField_ = std::make_unique<PlayFieldView>(*Spielfeld, *VScroll1, *HScroll1, *Timer1);
    Spielfeld->onMouseDown = [this](const PointerTwips& pointer) {
        playField_->show(PressOnPlayField(level_, tools_, playField_->scroll(),
                                          PlayFieldView::PointerAt(pointer)),
                         *graphics_, pointer);
    };
    Spielfeld->onMouseMove = [this](const PointerTwips& pointer) {
        playField_->show(MoveOnPlayField(level_, tools_, playField_->scroll(),
                                         PlayFieldView::PointerAt(pointer)),
                         *graphics_, pointer);
    };
    Spielfeld->onMouseUp = [this](const PointerTwips& pointer) {
        playField_->show(ReleaseOnPlayField(level_, tools_, playField_->scroll(),
                                            PlayFieldView::PointerAt(pointer)),
                         *graphics_, pointer);
    };
    tiles->onMouseDown = [this](const PointerTwips& pointer) {
        ClickTilePalette(tools_, level_, graphics_->tileCounts, pointer);
    };
    objects->onMouseDown = [this](const PointerTwips& pointer) {
        ClickPiecePalette(tools_, graphics_->tileCounts, pointer);
    };

    connect(NewLevel, &QPushButton::clicked, this, &EditorWindow::newLevel);
    connect(SaveLevel, &QPushButton::clicked, this, &EditorWindow::saveLevel);
    connect(LoadLevel, &QPushButton::clicked, this, &EditorWindow::loadLevel);
    connect(Timer1, &QTimer::timeout, this, [this] { playField_->drawOutline(); });
    connect(Timer2, &QTimer::timeout, this, &EditorWindow::redrawLevel);
    // The scroll bars run no code of their own: the view follows them at the next tick.
}

void EditorWindow::startUp(const GraphicsReport& report) {
    for (int i = 1; i <= kGridVerticalLines; ++i) {
        const int x = kCellPitchTwips * i + kGridOffsetTwips;
        Spielfeld->drawLine(x, 0, x, 7000);
    }
    for (int j = 1; j <= kGridHorizontalLines; ++j) {
        const int y = kCellPitchTwips * j + kGridOffsetTwips;
        Spielfeld->drawLine(0, y, 9000, y);
    }
    ClearBrush(tools_.brush);
    tools_.selecting = false;

    // The graphics were imported here (see the constructor).

    for (const char* name : kTileSetNames) TileSet->addItem(QString::fromLatin1(name));
    TileSet->setCurrentIndex(-1);
    TileSet->setEditText(QString());

    VScroll1->setRange(0, 0);
    HScroll1->setRange(0, 0);
    tools_.selectedTile = 0;
    DrawPiecePalette(*graphics_, objects->image(), kPieceSet);
    objects->imageChanged();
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
    VScroll1->setMinimum(0);
    VScroll1->setMaximum(VerticalScrollMax(level_));
    HScroll1->setMaximum(HorizontalScrollMax(level_));
}

void EditorWindow::resetLevelView() {
    ClearLevelForeground(level_);
    DrawTilePalette(*graphics_, tiles->image(), level_.tileSet);
    tiles->imageChanged();
    DrawForeground(level_, *graphics_, Spielfeld->image(), {0, 0});
    Spielfeld->imageChanged();
    applyScrollRanges();
}

void EditorWindow::newLevel() {
    const NewLevelInput input{LevelName->text(), LevelHeight->text(), LevelWidth->text(),
                              TileSet->currentText()};
    if (const auto message = CheckNewLevel(level_, input)) {
        showMessage(*message);
        return;
    }
    resetLevelView();
    Timer2->start();
}

void EditorWindow::saveLevel() {
    const auto saved = SaveLevelAndTrace(level_, LevelName->text(), Textsave->text(), workDir_);
    if (!saved) {
        showMessage(saved.error());
        return;
    }
    encodedLength_ = static_cast<std::int16_t>(saved->encodedLength);
}

void EditorWindow::loadLevel() {
    // The decode works on a copy of the level, so a refused file changes nothing.
    spareLevel_ = level_;
    const auto loaded = LoadLevelAndTrace(textLoad->text(), workDir_, spareLevel_);
    if (!loaded) {
        showMessage(loaded.error());
        return;
    }
    std::swap(level_, spareLevel_);
    LevelName->setText(QString::fromLatin1(loaded->name));
    DrawForeground(level_, *graphics_, Spielfeld->image(), {0, 0});
    Spielfeld->imageChanged();
    DrawTilePalette(*graphics_, tiles->image(), level_.tileSet);
    tiles->imageChanged();
    applyScrollRanges();
    LevelHeight->setText(QString::number(level_.lastRow));
    LevelWidth->setText(QString::number(level_.lastCol));
    Timer2->start();
}

void EditorWindow::redrawLevel() {
    const ScrollOffset scroll = playField_->scroll();
    QImage& field = Spielfeld->image();
    if (Foregroundcheck->isChecked()) {
        DrawForeground(level_, *graphics_, field, scroll);
        if (Backgroundcheck->isChecked()) DrawBackgroundOver(level_, *graphics_, field, scroll);
    } else if (Backgroundcheck->isChecked()) {
        DrawBackgroundAlone(level_, *graphics_, field, scroll);
    } else {
        return;  // neither layer: the play field keeps what it shows
    }
    Spielfeld->imageChanged();
}

}  // namespace vorin
