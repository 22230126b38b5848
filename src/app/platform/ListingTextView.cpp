#include "platform/ListingTextView.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>
#include <array>
#include <climits>

#include "support/CodePage.h"

namespace qv::app {
namespace {

// The padding left and right of the text, in pixels.
constexpr int kMargin = 4;
// Rows longer than this are drawn in part, where they are in sight.
constexpr std::size_t kLongRow = 2048;

const std::array<QChar, 256>& cp437Chars() {
    static const std::array<QChar, 256> table = [] {
        std::array<QChar, 256> t;
        for (int b = 0; b < 256; ++b) {
            const char32_t c =
                b == 0 ? U' ' : toUnicode(CodePage::Cp437, static_cast<std::uint8_t>(b));
            t[static_cast<std::size_t>(b)] = QChar(static_cast<char16_t>(c));
        }
        return t;
    }();
    return table;
}

// Bytes decoded one character each, each CR LF as one line feed.
QString decode(std::string_view bytes) {
    const auto& chars = cp437Chars();
    QString out;
    out.reserve(static_cast<qsizetype>(bytes.size()));
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
            out.append(QLatin1Char('\n'));
            ++i;
        } else {
            out.append(chars[static_cast<std::uint8_t>(bytes[i])]);
        }
    }
    return out;
}

QColor toColor(Rgb rgb) {
    return QColor(static_cast<int>((rgb >> 16) & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                  static_cast<int>(rgb & 0xFF));
}

Rgb toRgb(const QColor& c) {
    return static_cast<Rgb>(c.rgb() & 0xFFFFFFu);
}

// What a screen reader reads of the view: the whole text, as a plain-text editor gives
// it, each CR LF as one line feed. Every call reads just the part it asks for from the
// text where it lies, so a listing of millions of lines is read as quickly as a short
// one. Offsets are characters of that text; the view's byte positions differ by one
// for every line break before them.
class ListingAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
  public:
    explicit ListingAccessible(ListingTextView* view)
        : QAccessibleWidget(view, QAccessible::EditableText) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = true;
        s.multiLine = true;
        s.selectableText = true;
        return s;
    }
    QString text(QAccessible::Text t) const override {
        // The value is the caret's line: a whole collection's listing as one string
        // would be built anew at each question; the text interface reads the rest.
        if (t == QAccessible::Value)
            return view()->lineText(lines().lineOf(view()->caret()));
        return QAccessibleWidget::text(t);
    }

    void selection(int index, int* start, int* end) const override {
        *start = *end = 0;
        if (index != 0 || !view()->hasSelection())
            return;
        *start = offsetOf(view()->selectionStart());
        *end = offsetOf(view()->selectionEnd());
    }
    int selectionCount() const override { return view()->hasSelection() ? 1 : 0; }
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int) override { view()->setCaret(view()->caret()); }
    void setSelection(int, int start, int end) override {
        view()->setCaret(positionOf(start));
        view()->setCaret(positionOf(end), true);
    }
    int cursorPosition() const override { return offsetOf(view()->caret()); }
    void setCursorPosition(int position) override { view()->setCaret(positionOf(position)); }
    int characterCount() const override {
        return static_cast<int>(
            std::min<std::size_t>(view()->textLength() - (lines().lineCount() - 1), INT_MAX));
    }
    QString text(int startOffset, int endOffset) const override {
        const std::size_t from = positionOf(startOffset), to = positionOf(endOffset);
        return to > from ? decode(view()->text().substr(from, to - from)) : QString();
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                         int* end) const override {
        return boundary(offset, type, start, end);
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                             int* end) const override {
        *start = *end = -1;
        if (type == QAccessible::NoBoundary)
            return {};
        if (isLineUnit(type)) {
            const std::size_t line = lineAtOffset(static_cast<std::size_t>(std::max(offset, 0)));
            return line == 0 ? QString() : boundary(firstOffset(line - 1), type, start, end);
        }
        int s = 0, e = 0;
        (void)boundary(offset, type, &s, &e);
        return s <= 0 ? QString() : boundary(s - 1, type, start, end);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                            int* end) const override {
        *start = *end = -1;
        if (type == QAccessible::NoBoundary)
            return {};
        if (isLineUnit(type)) {
            const std::size_t line = lineAtOffset(static_cast<std::size_t>(std::max(offset, 0)));
            return line + 1 >= lines().lineCount()
                       ? QString()
                       : boundary(firstOffset(line + 1), type, start, end);
        }
        int s = 0, e = 0;
        (void)boundary(offset, type, &s, &e);
        return e >= characterCount() ? QString() : boundary(e, type, start, end);
    }
    QRect characterRect(int offset) const override {
        const QRect r = view()->characterRect(positionOf(offset));
        return QRect(view()->viewport()->mapToGlobal(r.topLeft()), r.size());
    }
    int offsetAtPoint(const QPoint& point) const override {
        return offsetOf(view()->positionAt(view()->viewport()->mapFromGlobal(point)));
    }
    void scrollToSubstring(int startIndex, int) override {
        setCursorPosition(startIndex);
        view()->ensureCaretVisible();
    }
    QString attributes(int offset, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = offset;
        return {};
    }

  private:
    ListingTextView* view() const { return static_cast<ListingTextView*>(widget()); }
    const LineIndex& lines() const { return view()->lines(); }

    // A byte position as a character offset: each earlier CR LF is one character.
    int offsetOf(std::size_t pos) const {
        const std::size_t line = lines().lineOf(pos);
        return static_cast<int>(std::min<std::size_t>(pos - line, INT_MAX));
    }
    // The line that holds a character offset: the last whose first character is at or
    // before it.
    std::size_t lineAtOffset(std::size_t offset) const {
        std::size_t lo = 0, hi = lines().lineCount();
        while (hi - lo > 1) {
            const std::size_t mid = lo + (hi - lo) / 2;
            if (lineFirstOffset(lines(), mid) <= offset)
                lo = mid;
            else
                hi = mid;
        }
        return lo;
    }
    // A character offset as a byte position; the line break's character is its CR.
    std::size_t positionOf(int offset) const {
        const auto o = static_cast<std::size_t>(std::max(offset, 0));
        const std::size_t line = lineAtOffset(o);
        return std::min(o + line, view()->textLength());
    }
    // The first character offset of a line.
    static std::size_t lineFirstOffset(const LineIndex& lines, std::size_t line) {
        return lines.lineStart(line) - line;
    }
    int firstOffset(std::size_t line) const {
        return static_cast<int>(std::min<std::size_t>(lineFirstOffset(lines(), line), INT_MAX));
    }
    static bool isLineUnit(QAccessible::TextBoundaryType type) {
        return type == QAccessible::LineBoundary || type == QAccessible::SentenceBoundary ||
               type == QAccessible::ParagraphBoundary;
    }

    // The character, word, line or whole text at an offset.
    QString boundary(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const {
        const int count = characterCount();
        offset = std::clamp(offset, 0, count);
        if (type == QAccessible::NoBoundary) {
            *start = 0;
            *end = count;
            return text(0, count);
        }
        if (type == QAccessible::CharBoundary) {
            *start = offset;
            *end = std::min(offset + 1, count);
            return text(*start, *end);
        }
        const std::size_t line = lineAtOffset(static_cast<std::size_t>(offset));
        const std::size_t lineFirst = lineFirstOffset(lines(), line);
        const QString content = view()->lineText(line);
        if (type == QAccessible::WordBoundary) {
            // A run of letters and digits with the blanks after it, or any other single
            // character.
            const auto column = static_cast<qsizetype>(
                std::min<std::size_t>(static_cast<std::size_t>(offset) - lineFirst,
                                      static_cast<std::size_t>(content.size())));
            qsizetype from = column, to = column;
            if (column < content.size() && content.at(column).isLetterOrNumber()) {
                while (from > 0 && content.at(from - 1).isLetterOrNumber())
                    --from;
                while (to < content.size() && content.at(to).isLetterOrNumber())
                    ++to;
                while (to < content.size() && content.at(to).isSpace())
                    ++to;
            } else if (column < content.size() ||
                       static_cast<std::size_t>(offset) < static_cast<std::size_t>(count)) {
                ++to;  // any other character, or the line break
            }
            *start = static_cast<int>(lineFirst + static_cast<std::size_t>(from));
            *end = static_cast<int>(lineFirst + static_cast<std::size_t>(to));
            return to > content.size() ? QStringLiteral("\n") : content.mid(from, to - from);
        }
        // Lines, sentences and paragraphs: the line, without its line break.
        *start = static_cast<int>(lineFirst);
        *end = static_cast<int>(lineFirst + static_cast<std::size_t>(content.size()));
        return content;
    }
};

QAccessibleInterface* accessibleFactory(const QString& className, QObject* object) {
    if (className == QLatin1String("qv::app::ListingTextView") && object && object->isWidgetType())
        return new ListingAccessible(static_cast<ListingTextView*>(object));
    return nullptr;
}

}  // namespace

ListingTextView::ListingTextView(QWidget* parent) : QAbstractScrollArea(parent), source_(&own_) {
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(accessibleFactory);
        return true;
    }();
    (void)factoryInstalled;
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setAutoFillBackground(false);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    updateMetrics();
}

void ListingTextView::showText(const std::string& source, std::size_t length) {
    if (source_ != &source) {
        own_.clear();
        lines_.clear();
        source_ = &source;
    }
    shown_ = std::min(length, source.size());
    if (shown_ < lines_.textLength())
        lines_.clear();
    reindex();
}

void ListingTextView::showDocument(const RichDocument& document) {
    clearText();
    own_.clear();
    own_.reserve(document.text.size());
    // One byte for each byte: positions and colours stay where they are.
    const std::string_view in = document.text;
    for (std::size_t i = 0; i < in.size(); ++i) {
        const auto b = static_cast<std::uint8_t>(in[i]);
        if (b == '\r' && i + 1 < in.size() && in[i + 1] == '\n') {
            own_ += "\r\n";
            ++i;
        } else if (document.codePage == CodePage::Cp437 || b == 0) {
            own_.push_back(static_cast<char>(b));
        } else {
            own_.push_back(static_cast<char>(unicodeToCp437(toUnicode(document.codePage, b))));
        }
    }
    source_ = &own_;
    shown_ = own_.size();
    reindex();
    for (const FormatRange& r : document.runs()) {
        if (r.format.colour)
            colourBytes(r.start, r.end, toColor(*r.format.colour));
    }
}

void ListingTextView::clearText() {
    clearShown();
    lines_.clear();
    own_.clear();
    own_.shrink_to_fit();
    source_ = &own_;
}

void ListingTextView::clearShown() {
    shown_ = 0;
    firstRow_.clear();
    colours_.clear();
    colours_.shrink_to_fit();
    caret_ = anchor_ = 0;
    wantedColumn_ = 0;
    updateScrollBars();
    viewport()->update();
}

std::size_t ListingTextView::textLength() const {
    return std::min(shown_, source_->size());
}

std::string_view ListingTextView::text() const {
    return std::string_view(*source_).substr(0, textLength());
}

void ListingTextView::reindex() {
    // The index covers what is shown; the lines of a shown text that was cut stay cut.
    lines_.update(text());
    caret_ = std::min(caret_, textLength());
    anchor_ = std::min(anchor_, textLength());
    rewrap();
    updateScrollBars();
    viewport()->update();
}

void ListingTextView::rewrap() {
    if (!wrap_) {
        firstRow_.clear();
        firstRow_.shrink_to_fit();
        return;
    }
    const int room = viewport()->width() - 2 * kMargin - 2;
    columns_ = static_cast<std::size_t>(std::max(1, room / charWidth_));
    const std::size_t count = lines_.lineCount();
    firstRow_.resize(count + 1);
    std::size_t row = 0;
    for (std::size_t line = 0; line < count; ++line) {
        firstRow_[line] = row;
        const std::size_t length = lines_.lineEnd(line) - lines_.lineStart(line);
        row += length == 0 ? 1 : (length + columns_ - 1) / columns_;
    }
    firstRow_[count] = row;
}

void ListingTextView::setWordWrap(bool on) {
    if (wrap_ == on)
        return;
    const std::size_t top = rowStart(firstVisibleLine());
    wrap_ = on;
    rewrap();
    updateScrollBars();
    showLineAtTop(rowOf(top));
    viewport()->update();
}

std::size_t ListingTextView::rowCount() const {
    return wrapped() ? firstRow_.back() : lines_.lineCount();
}

std::size_t ListingTextView::rowOf(std::size_t pos) const {
    const std::size_t line = lines_.lineOf(pos);
    if (!wrapped())
        return line;
    const std::size_t rows = firstRow_[line + 1] - firstRow_[line];
    const std::size_t column = pos - std::min(pos, lines_.lineStart(line));
    return firstRow_[line] + std::min(column / columns_, rows - 1);
}

std::size_t ListingTextView::rowStart(std::size_t row) const {
    if (!wrapped())
        return lines_.lineStart(std::min(row, lines_.lineCount() - 1));
    row = std::min(row, rowCount() - 1);
    const auto it = std::upper_bound(firstRow_.begin(), firstRow_.end() - 1, row);
    const auto line = static_cast<std::size_t>(it - firstRow_.begin()) - 1;
    return lines_.lineStart(line) + (row - firstRow_[line]) * columns_;
}

std::size_t ListingTextView::rowEnd(std::size_t row) const {
    const std::size_t start = rowStart(row);
    const std::size_t lineEnd = lines_.lineEnd(lines_.lineOf(start));
    return wrapped() ? std::min(lineEnd, start + columns_) : lineEnd;
}

QString ListingTextView::rowText(std::size_t row) const {
    if (row >= rowCount())
        return {};
    const std::string_view all = text();
    const std::size_t start = std::min(rowStart(row), all.size());
    const std::size_t end = std::min(rowEnd(row), all.size());
    return decode(all.substr(start, end - start));
}

void ListingTextView::setDefaultColour(const QColor& colour) {
    defaultColour_ = colour;
    viewport()->update();
}

void ListingTextView::colourBytes(std::size_t start, std::size_t end, const QColor& colour) {
    end = std::min(end, textLength());
    if (start >= end)
        return;
    const ColourRange range{start, end, toRgb(colour)};
    // Header marks come in order: the common case appends.
    if (colours_.empty() || colours_.back().end <= start) {
        colours_.push_back(range);
    } else {
        std::vector<ColourRange> merged;
        merged.reserve(colours_.size() + 2);
        bool placed = false;
        for (const ColourRange& r : colours_) {
            if (r.end <= start || r.start >= end) {
                if (!placed && r.start >= end) {
                    merged.push_back(range);
                    placed = true;
                }
                merged.push_back(r);
                continue;
            }
            if (r.start < start)
                merged.push_back({r.start, start, r.colour});
            if (!placed) {
                merged.push_back(range);
                placed = true;
            }
            if (r.end > end)
                merged.push_back({end, r.end, r.colour});
        }
        if (!placed)
            merged.push_back(range);
        colours_ = std::move(merged);
    }
    if (!updatesSuspended())
        viewport()->update();
}

QColor ListingTextView::colourAt(std::size_t pos) const {
    const std::vector<ColourRange> in = coloursIn(colours_, pos, pos + 1);
    return in.empty() ? defaultColour_ : toColor(in.front().colour);
}

void ListingTextView::setListingFont(const QFont& font) {
    const std::size_t top = rowStart(firstVisibleLine());
    setFont(font);
    viewport()->setFont(font);
    updateMetrics();
    rewrap();
    updateScrollBars();
    showLineAtTop(rowOf(top));
    viewport()->update();
}

void ListingTextView::moveToStart() {
    setCaret(0);
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
}

void ListingTextView::suspendUpdates() {
    if (suspended_++ == 0)
        setUpdatesEnabled(false);
}

void ListingTextView::resumeUpdates() {
    if (suspended_ == 0)
        return;
    if (--suspended_ == 0) {
        setUpdatesEnabled(true);
        viewport()->update();
    }
}

void ListingTextView::updateMetrics() {
    const QFontMetrics fm(font());
    lineHeight_ = std::max(1, fm.lineSpacing());
    charWidth_ = std::max(1, fm.horizontalAdvance(QLatin1Char('M')));
    ascent_ = fm.ascent();
}

void ListingTextView::updateScrollBars() {
    const int visible = visibleLineCount();
    const auto count = static_cast<long long>(rowCount());
    QScrollBar* v = verticalScrollBar();
    v->setRange(0, static_cast<int>(std::clamp<long long>(count - visible, 0, INT_MAX)));
    v->setPageStep(std::max(1, visible));
    v->setSingleStep(1);
    // Wrapped rows fit the view.
    const long long width =
        wrap_ ? 0 : static_cast<long long>(lines_.longestLine()) * charWidth_ + 2 * kMargin + 2;
    QScrollBar* h = horizontalScrollBar();
    h->setRange(0,
                static_cast<int>(std::clamp<long long>(width - viewport()->width(), 0, INT_MAX)));
    h->setPageStep(std::max(1, viewport()->width()));
    h->setSingleStep(charWidth_);
}

std::size_t ListingTextView::firstVisibleLine() const {
    return static_cast<std::size_t>(std::max(0, verticalScrollBar()->value()));
}

int ListingTextView::visibleLineCount() const {
    return std::max(1, viewport()->height() / lineHeight_);
}

void ListingTextView::showLineAtTop(std::size_t row) {
    verticalScrollBar()->setValue(static_cast<int>(std::min<std::size_t>(row, INT_MAX)));
}

void ListingTextView::ensureCaretVisible() {
    const std::size_t row = rowOf(caret_);
    const std::size_t top = firstVisibleLine();
    const auto visible = static_cast<std::size_t>(visibleLineCount());
    if (row < top)
        showLineAtTop(row);
    else if (row >= top + visible)
        showLineAtTop(row + 1 - visible);
    const QString content = rowText(row);
    const int x = lineX(content, caret_ - rowStart(row));
    QScrollBar* h = horizontalScrollBar();
    if (x < h->value())
        h->setValue(std::max(0, x - kMargin));
    else if (x + charWidth_ > h->value() + viewport()->width())
        h->setValue(x + charWidth_ + kMargin - viewport()->width());
}

int ListingTextView::widthForColumns(int columns) const {
    return columns * charWidth_ + 2 * kMargin + 2 + 2 * frameWidth() +
           style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}

QString ListingTextView::lineText(std::size_t line) const {
    if (line >= lines_.lineCount())
        return {};
    const std::string_view all = text();
    const std::size_t start = std::min(lines_.lineStart(line), all.size());
    const std::size_t end = std::min(lines_.lineEnd(line), all.size());
    return decode(all.substr(start, end - start));
}

QString ListingTextView::plainText() const {
    return decode(text());
}

std::string ListingTextView::plainCp437() const {
    std::string out(text());
    std::replace(out.begin(), out.end(), '\0', ' ');
    return out;
}

RichDocument ListingTextView::toDocument() const {
    RichFont f;
    f.name = font().family().toStdString();
    f.points = font().pointSizeF();
    return shownDocument(plainCp437(), colours_, f, toRgb(defaultColour_));
}

int ListingTextView::lineX(const QString& line, std::size_t column) const {
    const QFontMetrics fm(font());
    const auto n = static_cast<qsizetype>(std::min<std::size_t>(column, line.size()));
    // A very long row is drawn at the font's fixed pitch (see paintEvent).
    if (static_cast<std::size_t>(line.size()) > kLongRow)
        return kMargin +
               static_cast<int>(std::min<qsizetype>(n, INT_MAX / charWidth_)) * charWidth_;
    return kMargin + fm.horizontalAdvance(line.left(n));
}

QRect ListingTextView::characterRect(std::size_t pos) const {
    const std::size_t row = rowOf(pos);
    const QString content = rowText(row);
    const std::size_t column = pos - rowStart(row);
    const int x = lineX(content, column) - horizontalScrollBar()->value();
    const int y = (static_cast<int>(row) - static_cast<int>(firstVisibleLine())) * lineHeight_;
    const QFontMetrics fm(font());
    const int w = column < static_cast<std::size_t>(content.size())
                      ? fm.horizontalAdvance(content.at(static_cast<qsizetype>(column)))
                      : charWidth_;
    return QRect(x, y, w, lineHeight_);
}

std::size_t ListingTextView::positionAt(const QPoint& point) const {
    const long long row = point.y() < 0 ? -1 - (-point.y() / lineHeight_) : point.y() / lineHeight_;
    const long long line = std::clamp<long long>(static_cast<long long>(firstVisibleLine()) + row,
                                                 0, static_cast<long long>(rowCount()) - 1);
    const auto l = static_cast<std::size_t>(line);
    const QString content = rowText(l);
    const int x = point.x() + horizontalScrollBar()->value() - kMargin;
    if (static_cast<std::size_t>(content.size()) > kLongRow) {
        const auto column = static_cast<std::size_t>(std::max(0, x + charWidth_ / 2) / charWidth_);
        return rowStart(l) + std::min(column, static_cast<std::size_t>(content.size()));
    }
    const QFontMetrics fm(font());
    int left = 0;
    std::size_t column = 0;
    for (; column < static_cast<std::size_t>(content.size()); ++column) {
        const int w = fm.horizontalAdvance(content.at(static_cast<qsizetype>(column)));
        if (x < left + w / 2)
            break;
        left += w;
    }
    return rowStart(l) + column;
}

void ListingTextView::setCaret(std::size_t pos, bool keepAnchor) {
    const std::size_t oldCaret = caret_, oldAnchor = anchor_;
    caret_ = std::min(pos, textLength());
    // Never between the CR and the LF of a line break.
    const std::size_t line = lines_.lineOf(caret_);
    caret_ = std::min(caret_, lines_.lineEnd(line));
    if (!keepAnchor)
        anchor_ = caret_;
    wantedColumn_ = caret_ - rowStart(rowOf(caret_));
    caretMoved(oldCaret, oldAnchor);
}

void ListingTextView::caretMoved(std::size_t oldCaret, std::size_t oldAnchor) {
    viewport()->update();
    if (oldAnchor != anchor_ || (oldCaret != caret_ && (hasSelection() || oldAnchor != oldCaret)))
        emit selectionChanged();
    if (QAccessible::isActive()) {
        const std::size_t line = lines_.lineOf(caret_);
        QAccessibleTextCursorEvent event(
            this, static_cast<int>(std::min<std::size_t>(caret_ - line, INT_MAX)));
        QAccessible::updateAccessibility(&event);
    }
}

void ListingTextView::select(std::size_t from, std::size_t to) {
    setCaret(from);
    setCaret(to, true);
    ensureCaretVisible();
}

void ListingTextView::selectAll() {
    setCaret(0);
    setCaret(textLength(), true);
}

QString ListingTextView::selectedText() const {
    return decode(text().substr(selectionStart(), selectionEnd() - selectionStart()));
}

void ListingTextView::copy() {
    if (!hasSelection())
        return;
    copyText(selectedText());
}

void ListingTextView::copyText(const QString& t) {
    // Qt hands line feeds to each platform's clipboard in the form it expects.
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText(t, QClipboard::Clipboard);
    if (clipboard->supportsSelection())
        clipboard->setText(t, QClipboard::Selection);
}

bool ListingTextView::findText(const QString& needle, bool matchCase, bool wholeWord) {
    if (needle.isEmpty())
        return false;
    std::string bytes;
    for (const QChar ch : needle) {
        const std::uint8_t b = unicodeToCp437(ch.unicode());
        // A character the listing cannot hold is never found.
        if (cp437Chars()[b] != ch)
            return false;
        bytes.push_back(static_cast<char>(b));
    }
    const std::size_t from = hasSelection() ? selectionEnd() : caret_;
    const std::size_t hit = findInListing(text(), bytes, from, matchCase, wholeWord);
    if (hit == std::string_view::npos)
        return false;
    select(hit, hit + bytes.size());
    return true;
}

void ListingTextView::moveVertically(long long count, bool keepAnchor) {
    const auto row = static_cast<long long>(rowOf(caret_));
    const auto target = static_cast<std::size_t>(
        std::clamp<long long>(row + count, 0, static_cast<long long>(rowCount()) - 1));
    const std::size_t column = wantedColumn_;
    const std::size_t start = rowStart(target);
    setCaret(std::min(start + column, rowEnd(target)), keepAnchor);
    wantedColumn_ = column;
}

void ListingTextView::keyPressEvent(QKeyEvent* event) {
    if (event == QKeySequence::Copy) {
        copy();
        return;
    }
    if (event == QKeySequence::SelectAll) {
        selectAll();
        return;
    }
    if (event->key() == Qt::Key_Escape && escapeHook) {
        escapeHook();
        event->accept();
        return;
    }
    const bool shift = event->modifiers().testFlag(Qt::ShiftModifier);
    const bool ctrl = event->modifiers().testFlag(Qt::ControlModifier);
    const std::size_t line = lines_.lineOf(caret_);
    const long long page = std::max(1, visibleLineCount() - 1);
    switch (event->key()) {
        case Qt::Key_Left:
            if (caret_ > lines_.lineStart(line))
                setCaret(caret_ - 1, shift);
            else if (line > 0)
                setCaret(lines_.lineEnd(line - 1), shift);
            else
                setCaret(caret_, shift);
            break;
        case Qt::Key_Right:
            if (caret_ < lines_.lineEnd(line))
                setCaret(caret_ + 1, shift);
            else if (line + 1 < lines_.lineCount())
                setCaret(lines_.lineStart(line + 1), shift);
            else
                setCaret(caret_, shift);
            break;
        case Qt::Key_Up:
            moveVertically(-1, shift);
            break;
        case Qt::Key_Down:
            moveVertically(1, shift);
            break;
        case Qt::Key_PageUp:
            moveVertically(-page, shift);
            break;
        case Qt::Key_PageDown:
            moveVertically(page, shift);
            break;
        case Qt::Key_Home:
            setCaret(ctrl ? 0 : rowStart(rowOf(caret_)), shift);
            break;
        case Qt::Key_End:
            setCaret(ctrl ? textLength() : rowEnd(rowOf(caret_)), shift);
            break;
        default:
            QAbstractScrollArea::keyPressEvent(event);
            return;
    }
    ensureCaretVisible();
    event->accept();
}

void ListingTextView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    setCaret(positionAt(event->position().toPoint()),
             event->modifiers().testFlag(Qt::ShiftModifier));
}

void ListingTextView::mouseMoveEvent(QMouseEvent* event) {
    if (!event->buttons().testFlag(Qt::LeftButton))
        return;
    const QPoint p = event->position().toPoint();
    setCaret(positionAt(p), true);
    // Dragging beyond the view's edge scrolls it.
    if (p.y() < 0 || p.y() >= viewport()->height() || p.x() < 0 || p.x() >= viewport()->width())
        ensureCaretVisible();
}

void ListingTextView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    // The word under the pointer: a run of anything but blanks and quotes.
    const std::size_t pos = positionAt(event->position().toPoint());
    const std::size_t line = lines_.lineOf(pos);
    const std::string_view all = text();
    const auto inWord = [&](std::size_t i) { return all[i] != ' ' && all[i] != '"'; };
    std::size_t from = pos, to = pos;
    while (from > lines_.lineStart(line) && inWord(from - 1))
        --from;
    while (to < lines_.lineEnd(line) && inWord(to))
        ++to;
    select(from, to);
}

void ListingTextView::focusInEvent(QFocusEvent* event) {
    viewport()->update();
    QAbstractScrollArea::focusInEvent(event);
}

void ListingTextView::focusOutEvent(QFocusEvent* event) {
    viewport()->update();
    QAbstractScrollArea::focusOutEvent(event);
}

void ListingTextView::scrollContentsBy(int, int) {
    viewport()->update();
}

void ListingTextView::resizeEvent(QResizeEvent* event) {
    const std::size_t top = wrap_ ? rowStart(firstVisibleLine()) : 0;
    QAbstractScrollArea::resizeEvent(event);
    if (wrap_) {
        rewrap();
        updateScrollBars();
        showLineAtTop(rowOf(top));
        return;
    }
    updateScrollBars();
}

void ListingTextView::paintEvent(QPaintEvent*) {
    QPainter p(viewport());
    p.fillRect(viewport()->rect(), palette().color(QPalette::Base));
    p.setFont(font());
    const QFontMetrics fm(font());
    const std::size_t first = firstVisibleLine();
    const std::size_t count = rowCount();
    const int rows = viewport()->height() / lineHeight_ + 1;
    const int left = kMargin - horizontalScrollBar()->value();
    const std::size_t selFrom = selectionStart(), selTo = selectionEnd();
    const QColor highlight = palette().color(QPalette::Highlight);
    const QColor highlightedText = palette().color(QPalette::HighlightedText);
    const std::size_t length = textLength();
    for (int row = 0; row < rows && first + static_cast<std::size_t>(row) < count; ++row) {
        const std::size_t line = first + static_cast<std::size_t>(row);
        std::size_t start = rowStart(line);
        std::size_t end = std::min(rowEnd(line), length);
        if (start > length)
            break;
        // Of a very long row (a file shown as one line of characters, without word
        // wrap) only the columns in sight are decoded and drawn, at the font's fixed
        // pitch.
        int dx = left;
        if (end - start > kLongRow) {
            const auto firstColumn = static_cast<std::size_t>(
                std::max(0, (horizontalScrollBar()->value() - kMargin) / charWidth_ - 1));
            const auto columns = static_cast<std::size_t>(viewport()->width() / charWidth_ + 3);
            const std::size_t from = std::min(start + firstColumn, end);
            dx += static_cast<int>(from - start) * charWidth_;
            start = from;
            end = std::min(end, start + columns);
        }
        const QString content = decode(text().substr(start, end - start));
        const int y = row * lineHeight_;
        // The selection's background, a blank's width past the end where it goes on.
        if (selTo > selFrom && selFrom <= end && selTo > start) {
            const std::size_t a = std::max(selFrom, start) - start;
            const std::size_t b = std::min(selTo, end) - start;
            int x0 = dx + fm.horizontalAdvance(content.left(static_cast<qsizetype>(a)));
            int x1 = dx + fm.horizontalAdvance(content.left(static_cast<qsizetype>(b)));
            if (selTo > end)
                x1 += charWidth_ / 2;
            p.fillRect(QRect(x0, y, x1 - x0, lineHeight_), highlight);
        }
        // The text in stretches of one colour, cut where the colours or the selection
        // change.
        const std::vector<ColourRange> colours = coloursIn(colours_, start, end);
        std::vector<std::size_t> cuts{start, end};
        for (const ColourRange& c : colours) {
            cuts.push_back(c.start);
            cuts.push_back(c.end);
        }
        for (std::size_t s : {selFrom, selTo}) {
            if (s > start && s < end)
                cuts.push_back(s);
        }
        std::sort(cuts.begin(), cuts.end());
        cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
        int x = dx;
        std::size_t ci = 0;
        for (std::size_t k = 0; k + 1 < cuts.size(); ++k) {
            const std::size_t a = cuts[k], b = cuts[k + 1];
            const QString piece =
                content.mid(static_cast<qsizetype>(a - start), static_cast<qsizetype>(b - a));
            while (ci < colours.size() && colours[ci].end <= a)
                ++ci;
            QColor colour = defaultColour_;
            if (ci < colours.size() && colours[ci].start <= a)
                colour = toColor(colours[ci].colour);
            if (a >= selFrom && b <= selTo && selTo > selFrom)
                colour = highlightedText;
            const int w = fm.horizontalAdvance(piece);
            if (x + w >= 0 && x < viewport()->width()) {
                p.setPen(colour);
                p.drawText(x, y + ascent_, piece);
            }
            x += w;
        }
        // The caret, drawn steadily: a blinking one would keep a timer running.
        if (hasFocus() && rowOf(caret_) == line && caret_ >= start && caret_ <= end) {
            const int cx =
                dx + fm.horizontalAdvance(content.left(static_cast<qsizetype>(caret_ - start)));
            p.fillRect(QRect(cx, y, 1, lineHeight_), defaultColour_);
        }
    }
}

}  // namespace qv::app
