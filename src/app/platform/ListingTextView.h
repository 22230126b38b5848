#pragma once

#include <QAbstractScrollArea>
#include <QColor>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "listing/ListingLines.h"
#include "support/RichText.h"

namespace qv::app {

// The view of the listing window and the file viewer: code page 437 text with CR LF
// line ends, drawn a line at a time from where it lies. Only the visible lines are
// decoded and painted, so a listing of a whole collection, or a file of a thousand
// blocks that is a single line of text, shows, scrolls and searches at once.
//
// With word wrap a line longer than the view is wide is shown as several rows of as
// many characters as fit (the fonts shown are of fixed pitch); without it a row is a
// line. Scrolling, the caret's up and down and the painting go by rows.
//
// The text is either the listing run's own buffer, read in place, or a text of the
// view's own (an imported listing file). Every position is a byte offset into that
// text, a CR LF counting two.
class ListingTextView : public QAbstractScrollArea {
    Q_OBJECT
  public:
    explicit ListingTextView(QWidget* parent = nullptr);

    // Shows the first LENGTH bytes of SOURCE, without a copy. SOURCE must outlive what
    // the view shows; while it only grows, showing it again indexes just the new lines.
    void showText(const std::string& source, std::size_t length);
    // Shows a document's text (taken to code page 437) and its colours as the view's own.
    void showDocument(const RichDocument& document);
    // Empties the view.
    void clearText();
    // Empties the view but keeps the line index of the text it showed, for the next
    // showText() of the same text, grown.
    void clearShown();
    std::size_t textLength() const;
    // The text shown.
    std::string_view text() const;
    bool ownsText() const { return source_ == &own_; }

    void setDefaultColour(const QColor& colour);
    QColor defaultColour() const { return defaultColour_; }
    // Colours the bytes [start, end), over any colour they had.
    void colourBytes(std::size_t start, std::size_t end, const QColor& colour);
    // The colour of the character at a byte position.
    QColor colourAt(std::size_t pos) const;

    // A new font; the line at the top stays at the top.
    void setListingFont(const QFont& font);
    // Word wrap on or off; the text at the top stays at the top.
    void setWordWrap(bool on);
    bool wordWrap() const { return wrap_; }
    // Caret at the start, view at the top.
    void moveToStart();

    // Stops and restarts redrawing around bulk work; calls may nest.
    void suspendUpdates();
    void resumeUpdates();
    bool updatesSuspended() const { return suspended_ > 0; }

    // The caret and the selection, as byte positions.
    std::size_t caret() const { return caret_; }
    std::size_t selectionStart() const { return std::min(anchor_, caret_); }
    std::size_t selectionEnd() const { return std::max(anchor_, caret_); }
    bool hasSelection() const { return anchor_ != caret_; }
    // Moves the caret; with KEEP_ANCHOR the selection reaches from the anchor to it.
    void setCaret(std::size_t pos, bool keepAnchor = false);
    // Selects [from, to), the caret at TO, and scrolls it into view.
    void select(std::size_t from, std::size_t to);
    void selectAll();
    // The selection decoded, each CR LF as one line feed.
    QString selectedText() const;
    // Puts the selection on the clipboard (and the X11 selection).
    void copy();
    // Puts a text on the clipboard (and the X11 selection) as copy() does.
    static void copyText(const QString& text);

    // Called when Escape is pressed in the view.
    std::function<void()> escapeHook;

    // Searches downward from the caret, or from the end of the selection, and selects
    // the match. False when there is none.
    bool findText(const QString& text, bool matchCase, bool wholeWord);

    const LineIndex& lines() const { return lines_; }
    // A line decoded, without its line break.
    QString lineText(std::size_t line) const;
    // The whole text decoded, each CR LF as one line feed (for small texts).
    QString plainText() const;
    // The text as a listing file's plain text: the bytes, a NUL as a blank.
    std::string plainCp437() const;
    // The text and its colours as a document in the view's font.
    RichDocument toDocument() const;

    // The rows shown: a row is a line, or with word wrap a part of one.
    std::size_t rowCount() const;
    // The row that shows byte position POS (a position between two rows of a line
    // belongs to the second one; a line's end to its last row).
    std::size_t rowOf(std::size_t pos) const;
    std::size_t rowStart(std::size_t row) const;
    std::size_t rowEnd(std::size_t row) const;
    // The characters of a row without a line break; 0 without word wrap.
    std::size_t wrapColumns() const { return wrap_ ? columns_ : 0; }

    // The first row shown (a line's number without word wrap).
    std::size_t firstVisibleLine() const;
    int visibleLineCount() const;
    // Scrolls so that ROW is the first one shown, as far as the text reaches.
    void showLineAtTop(std::size_t row);
    void ensureCaretVisible();
    // The view's width that shows COLUMNS characters of the font, frame and scroll bar
    // included.
    int widthForColumns(int columns) const;
    // Where the character at POS is drawn, in viewport coordinates.
    QRect characterRect(std::size_t pos) const;
    // The byte position nearest to a viewport point.
    std::size_t positionAt(const QPoint& point) const;

  signals:
    void selectionChanged();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

  private:
    void reindex();
    // Counts the rows of every line again (word wrap, after a change of text, width or
    // font).
    void rewrap();
    // Whether the rows of the text are counted (word wrap on, the text indexed).
    bool wrapped() const { return wrap_ && firstRow_.size() == lines_.lineCount() + 1; }
    QString rowText(std::size_t row) const;
    void updateScrollBars();
    void updateMetrics();
    int lineX(const QString& line, std::size_t column) const;
    void caretMoved(std::size_t oldCaret, std::size_t oldAnchor);
    void moveVertically(long long lines, bool keepAnchor);

    const std::string* source_;
    std::string own_;
    std::size_t shown_ = 0;
    LineIndex lines_;
    std::vector<ColourRange> colours_;
    QColor defaultColour_{Qt::black};
    std::size_t caret_ = 0;
    std::size_t anchor_ = 0;
    // The column up and down keep to, across shorter lines.
    std::size_t wantedColumn_ = 0;
    int lineHeight_ = 1;
    int charWidth_ = 1;
    int ascent_ = 0;
    int suspended_ = 0;
    bool wrap_ = false;
    std::size_t columns_ = 1;
    // With word wrap: the first row of each line, and the row count after the last.
    std::vector<std::size_t> firstRow_;
};

}  // namespace qv::app
