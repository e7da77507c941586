#include "gui/widgets/PhraseMatch.h"

namespace homeplan {

QString PhraseSearchKey(const QString& text) {
    // Compatibility composition makes half-width katakana full-width (joining
    // a voiced mark to its letter) and full-width letters, digits and signs
    // half-width.
    QString key = text.normalized(QString::NormalizationForm_KC);
    key.remove(QLatin1Char('\r'));
    key.remove(QLatin1Char('\n'));
    for (QChar& c : key) {
        const char16_t u = c.unicode();
        if (u >= 0x30A1 && u <= 0x30F6) c = QChar(static_cast<char16_t>(u - 0x60)); // ア -> あ
    }
    return key.toCaseFolded();
}

bool PhraseMatches(const QString& phrase, const QString& typed) {
    if (typed.isEmpty()) return true;
    return PhraseSearchKey(phrase).contains(PhraseSearchKey(typed));
}

} // namespace homeplan
