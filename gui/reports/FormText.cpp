/*
 * Measures and places text for the printed forms: callers wrap a text at a frame's inner width,
 * count the lines that fit in the space left, join that slice and draw it in a framed cell.
 */
#include "gui/reports/FormText.h"

#include "core/text/EraDate.h"
#include "gui/widgets/Codec.h"

#include <QStringList>

#include <cmath>

namespace homeplan::report::form {

Wrapped Wrap(const QString& text, const ItemFont& font, double width) {
    Report probe(QStringLiteral("probe"));
    Item& it = probe.AddRichText(kOnPage, QStringLiteral("t"), 0, 0, width, 1.0e6, font);
    // An empty text is laid out as one space to get a line height, though no lines are returned
    // for it.
    it.SetText(text.isEmpty() ? QStringLiteral(" ") : text);
    const LaidOutPage page = probe.Layout();
    Wrapped w;
    const PlacedItem* placed = page.Find(QStringLiteral("t"));
    if (placed && !placed->lines.empty()) w.lineHeight = placed->lines.front().rect.height();
    if (!text.isEmpty() && placed)
        for (const PlacedLine& l : placed->lines)
            w.lines.push_back(l.text);
    if (w.lineHeight <= 0) w.lineHeight = font.dots * 1.5;
    return w;
}

std::size_t LinesThatFit(double space, double lineHeight) {
    // The guard keeps a negative quotient from being cast to an unsigned count.
    return space <= 0 ? 0 : static_cast<std::size_t>(std::floor(space / lineHeight));
}

QString Join(const std::vector<QString>& lines, std::size_t from, std::size_t to) {
    QStringList part;
    // There is no bounds check here; `to` must not exceed the number of lines.
    for (std::size_t i = from; i < to; ++i)
        part << lines[i];
    return part.join(QLatin1Char('\n'));
}

void Cell(Report& r, const QString& name, double x, double y, double w, double h,
          const QString& text, const ItemFont& font, Qt::Alignment align) {
    r.AddShape(kOnPage, name + QStringLiteral("Frame"), x, y, w, h);
    if (text.isEmpty()) return;
    // A frame of n line heights plus kPad leaves a text box of exactly n lines.
    Item& t = r.AddRichText(kOnPage, name, x + kPad, y + kPad / 2, w - 2 * kPad, h - kPad, font);
    t.alignment = align;
    t.SetText(text);
}

QString Era(const std::string& date) {
    if (date.empty()) return {};
    try {
        return FromSjis(ToEraDate(date));
    } catch (const std::exception&) {
        return FromSjis(date);
    }
}

} // namespace homeplan::report::form
