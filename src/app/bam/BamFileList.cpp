/*
 * A dockable tool window that shows a block map's disk header, one row for each of its file lines
 * and a count of free blocks, and reports clicks and key releases as signals. fill copies
 * everything out of a BlockMap, converting each CP437 string to Qt text, so it has to be called
 * again whenever the map changes. Row numbers in the signals, in selectRows and in selectedRows
 * are positions in the list, which is the order of fileLines. Mouse and key events are caught by
 * an event filter on the list and its viewport, not by a subclass of the list.
 */
#include "bam/BamFileList.h"

#include <algorithm>

#include <QCheckBox>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QStyle>
#include <QVBoxLayout>

#include "bam/BlockMap.h"
#include "support/CodePage.h"

namespace qv::app {
namespace {

// Every string taken from the map passes through here, from CP437 bytes to UTF-8 and then to a
// QString.
QString fromCp437(const std::string& text) {
    return QString::fromStdString(cp437ToUtf8(text));
}

}  // namespace

BamFileList::BamFileList(QWidget* parent) : QDockWidget(QStringLiteral("BAMFileList"), parent) {
    setObjectName(QStringLiteral("BAMFileList"));
    setAllowedAreas(Qt::RightDockWidgetArea);
    setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                QDockWidget::DockWidgetFloatable);
    auto* body = new QWidget(this);
    auto* box = new QVBoxLayout(body);
    box->setContentsMargins(2, 2, 2, 2);
    box->setSpacing(2);
    header_ = new QLineEdit(body);
    header_->setReadOnly(true);
    header_->setAccessibleName(QStringLiteral("Disk header"));
    list_ = new QListWidget(body);
    list_->setObjectName(QStringLiteral("bamFiles"));
    list_->setAccessibleName(QStringLiteral("BAMFileList"));
    // Extended selection lets selectRows and the user mark several rows, such as every owner of
    // one block.
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setUniformItemSizes(true);
    // Both objects are filtered: key releases arrive on the list itself and mouse releases on its
    // viewport, and eventFilter tells the two apart.
    list_->installEventFilter(this);
    list_->viewport()->installEventFilter(this);
    auto* bottom = new QHBoxLayout;
    showChain_ = new QCheckBox(QStringLiteral("Show &Chain"), body);
    showChain_->setAccessibleName(QStringLiteral("Show Chain"));
    blocksFree_ = new QLabel(body);
    blocksFree_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    blocksFree_->setToolTip(
        QStringLiteral("Blocks free according to the BAM...a wrong value is shown, if 40 Tracks "
                       "are enabled and the wrong type is selected"));
    blocksFree_->setAccessibleName(QStringLiteral("Blocks free"));
    bottom->addWidget(showChain_);
    bottom->addStretch(1);
    bottom->addWidget(blocksFree_);
    box->addWidget(header_);
    box->addWidget(list_, 1);
    box->addLayout(bottom);
    setWidget(body);
}

void BamFileList::fill(const BlockMap& map) {
    header_->setText(fromCp437(map.diskHeader()));
    list_->clear();
    for (const std::string& line : map.fileLines())
        list_->addItem(fromCp437(line));
    // With no image path the label is blank, not "0 Blocks free".
    blocksFree_->setText(map.imagePath().empty()
                             ? QString()
                             : QString::number(map.blocksFree()) + QStringLiteral(" Blocks free"));
}

int BamFileList::widthForLines() const {
    // A directory line at its longest: block count, quoted 16-character name, type.
    const QFontMetrics m(list_->font());
    int text = m.horizontalAdvance(QStringLiteral("9999 \"0000000000000000\" DEL<"));
    for (int i = 0; i < list_->count(); ++i)
        text = std::max(text, m.horizontalAdvance(list_->item(i)->text()));
    const int scrollBar = list_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list_);
    // Two frame widths and the scroll bar's extent are added so the longest line is not hidden
    // behind them, plus 16 pixels of margin.
    return text + 2 * list_->frameWidth() + scrollBar + 4 + 12;
}

void BamFileList::setListFont(const QFont& font) {
    header_->setFont(font);
    list_->setFont(font);
}

// A row with no item is skipped, because item() gives null for it. The first row is scrolled to
// only if it exists, so an out-of-range first row leaves the view where it is.
void BamFileList::selectRows(const std::vector<int>& rows) {
    list_->clearSelection();
    for (const int row : rows) {
        if (QListWidgetItem* item = list_->item(row))
            item->setSelected(true);
    }
    if (!rows.empty() && list_->item(rows.front()))
        list_->scrollToItem(list_->item(rows.front()));
}

std::vector<int> BamFileList::selectedRows() const {
    std::vector<int> rows;
    for (int i = 0; i < list_->count(); ++i) {
        if (list_->item(i)->isSelected())
            rows.push_back(i);
    }
    return rows;
}

int BamFileList::firstSelectedRow() const {
    const std::vector<int> rows = selectedRows();
    // Gives -1 when nothing is selected; otherwise the lowest selected row, since selectedRows
    // scans from row 0 upward.
    return rows.empty() ? -1 : rows.front();
}

bool BamFileList::eventFilter(QObject* watched, QEvent* event) {
    if (watched == list_->viewport() && event->type() == QEvent::MouseButtonRelease) {
        auto* me = static_cast<QMouseEvent*>(event);
        // Over empty space itemAt finds no item and row gives -1, so a click below the last line
        // emits nothing.
        const int row = list_->row(list_->itemAt(me->position().toPoint()));
        if (row >= 0 && me->button() == Qt::RightButton) {
            // The right-clicked row becomes the only selection before the signal is sent, so a
            // handler that reads selectedRows sees just that row.
            list_->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
            emit rowRightClicked(row);
        } else if (row >= 0 && me->button() == Qt::LeftButton) {
            emit rowClicked(row);
        }
    } else if (watched == list_ && event->type() == QEvent::KeyRelease) {
        auto* ke = static_cast<QKeyEvent*>(event);
        // Auto-repeats are dropped, so holding a key down emits keyReleased only once.
        if (!ke->isAutoRepeat())
            emit keyReleased(ke->key());
    }
    // Every event also goes on to the base class; the filter never swallows one, so the list still
    // handles its own clicks and keys.
    return QDockWidget::eventFilter(watched, event);
}

void BamFileList::closeEvent(QCloseEvent* event) {
    QDockWidget::closeEvent(event);
    // closed is sent after the base class has handled the close.
    emit closed();
}

}  // namespace qv::app
