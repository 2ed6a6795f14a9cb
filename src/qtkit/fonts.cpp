#include "qtkit/fonts.h"

#include <QStringList>

namespace parlek {

QFont fixedFont(int pixelSize) {
    // Zen Hei Mono draws Latin at exactly half the width of a Chinese character, so a
    // 66-character ping reply fits a 450-pixel console; Micro Hei Mono is the fallback.
    QFont f;
    f.setFamilies(QStringList{QStringLiteral("WenQuanYi Zen Hei Mono"),
                              QStringLiteral("WenQuanYi Micro Hei Mono")});
    f.setStyleHint(QFont::Monospace);
    f.setFixedPitch(true);
    f.setPixelSize(pixelSize);
    return f;
}

QFont labelFont() {
    QFont f(QStringLiteral("WenQuanYi Micro Hei"));
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(12);
    return f;
}

}  // namespace parlek
