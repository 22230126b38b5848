/*
 * A widget that paints a block map as a grid with one header row, one header column and a cell for
 * each block, and turns mouse and key input into selection signals. Geometry, cell text, looks and
 * stepping all come from free functions over the map (gridCellRect, gridCellText, cellLook,
 * stepCell, isBlockCell). The widget keeps only view state: cell size, fonts, the chain toggle,
 * the selection colour and the selected cell. Each setter stores its value and calls update, so
 * the next paint reads the current state. Only cells that isBlockCell accepts can be selected.
 */
#include "bam/BamGrid.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <iterator>
#include <optional>
#include <utility>

namespace qv::app {
namespace {

QColor colourOf(CellColour c) {
    const int v = cellColourValue(c);
    // The value is read as 0xRRGGBB, so 0x336699 becomes red 0x33, green 0x66 and blue 0x99.
    return QColor((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}

}  // namespace

BamGrid::BamGrid(const BlockMap& map, QWidget* parent) : QWidget(parent), map_(map) {
    setObjectName(QStringLiteral("bamGrid"));
    setAccessibleName(QStringLiteral("BAM"));
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // paintEvent fills its whole rect before drawing anything, so Qt need not clear the background
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void BamGrid::setCellSize(int columnWidth, int rowHeight) {
    // Neither dimension can fall below 4 pixels, whatever the caller asks for.
    geometry_.columnWidth = std::max(4, columnWidth);
    geometry_.rowHeight = std::max(4, rowHeight);
    updateGeometry();
    update();
}

void BamGrid::setFonts(const QFont& grid, bool scaleGrid, const QFont& chains, bool scaleChains) {
    grid_ = grid;
    chains_ = chains;
    scaleGrid_ = scaleGrid;
    scaleChains_ = scaleChains;
    update();
}

void BamGrid::setShowChain(bool on) {
    showChain_ = on;
    update();
}

void BamGrid::setSelectedColour(const QColor& colour) {
    selectedColour_ = colour;
    update();
}

void BamGrid::setSelected(GridCell cell) {
    // A header cell, a cell outside the map or an invalid cell clears the selection to an empty
    // GridCell.
    selected_ = cell.valid() && isBlockCell(map_, cell.column, cell.row) ? cell : GridCell{};
    update();
}

QFont BamGrid::gridFont() const {
    QFont f = grid_;
    // A scaled font takes its pixel size from the row height (and, for two of the fonts, the chain
    // toggle), and never goes below 1.
    if (scaleGrid_)
        f.setPixelSize(std::max(1, gridFontSize(geometry_.rowHeight, showChain_)));
    return f;
}

QFont BamGrid::chainFont() const {
    QFont f = chains_;
    if (scaleChains_)
        f.setPixelSize(std::max(1, overlayFontSize(geometry_.rowHeight, showChain_)));
    return f;
}

QFont BamGrid::errorCodeFont() const {
    QFont f = chains_;
    if (scaleChains_)
        f.setPixelSize(std::max(1, errorCodeFontSize(geometry_.rowHeight)));
    return f;
}

QSize BamGrid::sizeHint() const {
    return {gridWidth(geometry_, columns()), gridHeight(geometry_, rows())};
}

QSize BamGrid::minimumSizeHint() const {
    // The smallest cell size with the current line width, so the grid can shrink only as far as
    // the smallest cells allow.
    const GridGeometry smallest{kBamSmallestCell, kBamSmallestCell, geometry_.lineWidth};
    return {gridWidth(smallest, columns()), gridHeight(smallest, rows())};
}

GridCell BamGrid::cellAt(QPoint p) const {
    return gridCellAt(geometry_, columns(), rows(), p.x(), p.y());
}

void BamGrid::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Button));
    paintGrid(p);
}

void BamGrid::paintGrid(QPainter& p) const {
    const QColor lines = palette().color(QPalette::Mid);
    // The whole grid area is filled with the Mid colour first. Cells are then painted inside their
    // own rects, so whatever those rects leave uncovered shows as lines.
    p.fillRect(0, 0, gridWidth(geometry_, columns()), gridHeight(geometry_, rows()), lines);
    for (int row = 0; row < rows(); ++row) {
        for (int column = 0; column < columns(); ++column)
            paintCell(p, column, row);
    }
}

void BamGrid::paintCell(QPainter& p, int column, int row) const {
    const GridRect g = gridCellRect(geometry_, column, row);
    const QRect r(g.x, g.y, g.width, g.height);
    // Row 0 and column 0 hold the header labels and are painted in button colours, never as
    // blocks.
    const bool header = row == 0 || column == 0;
    const bool block = isBlockCell(map_, column, row);
    if (header || !block) {
        p.fillRect(r, palette().color(QPalette::Button));
        if (header) {
            p.setFont(gridFont());
            p.setPen(palette().color(QPalette::ButtonText));
            p.drawText(r.adjusted(2, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                       QString::fromStdString(gridCellText(map_, column, row)));
        }
        return;
    }
    const bool selected = selected_ == GridCell{column, row};
    p.fillRect(r, selected ? selectedColour_ : QColor(Qt::white));
    p.setFont(gridFont());
    p.setPen(Qt::black);
    p.drawText(r.adjusted(2, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop,
               QString::fromStdString(gridCellText(map_, column, row)));

    // cellLook is given the row less one, while the column is passed unchanged.
    const CellLook look = cellLook(map_, {column, row - 1}, showChain_);
    if (!look.topRight.empty()) {
        p.setFont(errorCodeFont());
        const QFontMetrics m(p.font());
        const QString t = QString::fromStdString(look.topRight);
        p.setPen(Qt::red);
        // The error code is right-aligned one pixel inside the cell, with its baseline one ascent
        // below the top.
        p.drawText(r.right() - 1 - m.horizontalAdvance(t), r.top() + 1 + m.ascent(), t);
    }
    p.setFont(chainFont());
    const QFontMetrics m(p.font());
    if (!look.bottomLeft.empty()) {
        p.setPen(colourOf(look.bottomLeftColour));
        // The bottom texts have their baseline one descent above the bottom edge, so descenders
        // stay inside the cell.
        p.drawText(r.left() + 1, r.bottom() - 1 - m.descent(),
                   QString::fromStdString(look.bottomLeft));
    }
    if (!look.bottomRight.empty()) {
        const QString t = QString::fromStdString(look.bottomRight);
        p.setPen(Qt::blue);
        p.drawText(r.right() - 1 - m.horizontalAdvance(t), r.bottom() - 1 - m.descent(), t);
    }
    if (look.frame != CellColour::None) {
        p.setPen(colourOf(look.frame));
        p.setBrush(Qt::NoBrush);
        // The rect is shrunk by one pixel on the right and bottom so the frame's far edges fall
        // inside the cell.
        p.drawRect(r.adjusted(0, 0, -1, -1));
    }
}

void BamGrid::mousePressEvent(QMouseEvent* event) {
    setFocus();
    const GridCell cell = cellAt(event->position().toPoint());
    // A press outside the block cells does nothing, and the current selection stays as it is.
    if (!cell.valid() || !isBlockCell(map_, cell.column, cell.row))
        return;
    setSelected(cell);
    // Any button selects the cell and emits cellSelected. A right press then also emits
    // cellRightClicked with the global position.
    emit cellSelected(cell.column, cell.row);
    if (event->button() == Qt::RightButton)
        emit cellRightClicked(cell.column, cell.row, event->globalPosition().toPoint());
}

void BamGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    const GridCell cell = cellAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && cell.valid() &&
        isBlockCell(map_, cell.column, cell.row))
        emit cellDoubleClicked(cell.column, cell.row);
}

void BamGrid::keyPressEvent(QKeyEvent* event) {
    constexpr std::pair<int, GridStep> kStepKeys[] = {{Qt::Key_Left, GridStep::Left},
                                                      {Qt::Key_Right, GridStep::Right},
                                                      {Qt::Key_Up, GridStep::Up},
                                                      {Qt::Key_Down, GridStep::Down},
                                                      {Qt::Key_Home, GridStep::FirstSector},
                                                      {Qt::Key_End, GridStep::LastSector}};
    const auto* key = std::find_if(std::begin(kStepKeys), std::end(kStepKeys),
                                   [&](const auto& k) { return k.first == event->key(); });
    const std::optional<GridStep> step =
        key != std::end(kStepKeys) ? std::optional(key->second) : std::nullopt;
    // Only an unmodified step key moves the selection. With a modifier the key falls through to
    // the other checks and then to QWidget.
    if (step && event->modifiers() == Qt::NoModifier) {
        const GridCell next = stepCell(map_, selected_, *step);
        // The signal is sent only when stepCell gives a valid cell that differs from the current
        // one, so a step at an edge emits nothing.
        if (next.valid() && next != selected_) {
            setSelected(next);
            emit cellSelected(next.column, next.row);
        }
        return;
    }
    // The Menu key or Shift+F10 opens the context menu at the centre of the selected cell, mapped
    // to global coordinates.
    const bool menuKey = event->key() == Qt::Key_Menu ||
                         (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier);
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // With nothing selected these keys fall through to QWidget.
    if ((menuKey || enter) && selected_.valid()) {
        if (menuKey) {
            const GridRect r = gridCellRect(geometry_, selected_.column, selected_.row);
            emit cellRightClicked(selected_.column, selected_.row,
                                  mapToGlobal(QPoint(r.x + r.width / 2, r.y + r.height / 2)));
        } else {
            emit cellDoubleClicked(selected_.column, selected_.row);
        }
        return;
    }
    QWidget::keyPressEvent(event);
}

void BamGrid::keyReleaseEvent(QKeyEvent* event) {
    // Auto-repeats are dropped, so a held key emits keyReleased once.
    if (event->isAutoRepeat())
        return;
    emit keyReleased(event->key());
}

// Accepting the event keeps it from travelling on to the parent widget.
void BamGrid::wheelEvent(QWheelEvent* event) {
    // The wheel does nothing over the grid.
    event->accept();
}

}  // namespace qv::app
