/*
 * Converts stored font settings to Qt fonts and back. displayFont builds the listing font,
 * replacing "Terminal" or a family the system lacks with DejaVu Sans Mono or the system fixed
 * font. dialogFont starts from that font and picks the family's style name nearest its slant and
 * weight. fontSetting stores a QFont's family, size and bold/italic bits with the given charset.
 */
#include "platform/DisplayFont.h"

#include <QFontDatabase>
#include <QStringList>
#include <algorithm>
#include <cstdlib>

#include "platform/QtText.h"

namespace qv::app {
namespace {
// Smallest point size for the monospace face that replaces "Terminal"; every other size is only
// kept at 1 or more.
constexpr int kTerminalMinimumPoints = 10;
}

QFont displayFont(const FontSetting& setting) {
    QFont font;
    const QString family = qs(setting.name);
    const bool terminal = family.compare(QLatin1String("Terminal"), Qt::CaseInsensitive) == 0;
    if (terminal || !QFontDatabase::hasFamily(family)) {
        if (QFontDatabase::hasFamily(QStringLiteral("DejaVu Sans Mono"))) {
            font = QFont(QStringLiteral("DejaVu Sans Mono"));
        } else {
            font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        }
        font.setStyleHint(QFont::Monospace);
        font.setPointSize(terminal ? std::max(setting.size, kTerminalMinimumPoints)
                                   : std::max(setting.size, 1));
    } else {
        font = QFont(family);
        font.setPointSize(std::max(setting.size, 1));
    }
    font.setBold((setting.style & kFontStyleBold) != 0);
    font.setItalic((setting.style & kFontStyleItalic) != 0);
    return font;
}

QFont dialogFont(const FontSetting& setting) {
    QFont font = displayFont(setting);
    const QString family = font.family();
    // The face of the family nearest the font: slanted or upright as it is (an
    // "Oblique" face is slanted too), then the nearest weight, then the plainest name
    // ("Book" before "Condensed").
    const int wantedWeight = font.bold() ? QFont::Bold : QFont::Normal;
    QString best;
    long bestScore = 0;
    for (const QString& style : QFontDatabase::styles(family)) {
        const QFont face = QFontDatabase::font(family, style, font.pointSize());
        const bool slanted = face.style() != QFont::StyleNormal;
        // A slant mismatch adds 1000000, more than the weight gap and name length normally add, so
        // slant decides first. For example, at the same weight, upright "Book" scores 4 and beats
        // upright "Condensed" at 9.
        const long score = (slanted != font.italic() ? 1000000L : 0L) +
                           std::abs(face.weight() - wantedWeight) * 100L + style.size();
        if (best.isEmpty() || score < bestScore) {
            best = style;
            bestScore = score;
        }
    }
    if (!best.isEmpty())
        font.setStyleName(best);
    return font;
}

FontSetting fontSetting(const QFont& font, int charset) {
    FontSetting s;
    s.name = ss(font.family());
    s.charset = charset;
    // Qt reports -1 for a font sized in pixels, so 10 is stored then. The result is kept within
    // 1..500.
    s.size = std::clamp(font.pointSize() > 0 ? font.pointSize() : 10, 1, 500);
    s.style = (font.bold() ? kFontStyleBold : 0) | (font.italic() ? kFontStyleItalic : 0);
    return s;
}

}  // namespace qv::app
