#include "platform/DisplayFont.h"

#include <QFontDatabase>
#include <QStringList>
#include <algorithm>

#include "platform/QtText.h"

namespace qv::app {
namespace {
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
    for (const QString& style : QFontDatabase::styles(family)) {
        const bool bold = QFontDatabase::weight(family, style) >= QFont::DemiBold;
        if (bold == font.bold() && QFontDatabase::italic(family, style) == font.italic()) {
            font.setStyleName(style);
            break;
        }
    }
    return font;
}

FontSetting fontSetting(const QFont& font, int charset) {
    FontSetting s;
    s.name = ss(font.family());
    s.charset = charset;
    s.size = std::clamp(font.pointSize() > 0 ? font.pointSize() : 10, 1, 500);
    s.style = (font.bold() ? kFontStyleBold : 0) | (font.italic() ? kFontStyleItalic : 0);
    return s;
}

}  // namespace qv::app
