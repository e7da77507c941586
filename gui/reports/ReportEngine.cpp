/*
 * Lays out reports in dots of 1/96 inch and paints them to images, PDF data or a printer. Layout
 * turns items into placed items, breaking text at three layout units per dot, and Paint draws from
 * that result without measuring again. The measuring helpers send probe items through the same
 * text layout, so their sizes agree with the printed ones. Placed items point into their report,
 * so it must outlive them with its item list unchanged. A device painter needs BeginPage before
 * Paint, inside a save and restore for each page.
 */
#include "gui/reports/ReportEngine.h"

#include "core/platform/CoreError.h"
#include "core/platform/SafeFile.h"
#include "gui/reports/ReportPreview.h"
#include "gui/widgets/Codec.h"
#include "gui/widgets/FormControls.h"
#include "gui/widgets/MsgBox.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QFontDatabase>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace homeplan::report {

namespace {

// Lines of a text item: CR LF, CR and LF all break a line.
QString WithLineSeparators(QString t) {
    // The pair goes first: replacing CR and LF singly would turn one CR LF into two breaks.
    // QTextLayout needs the line separator character, as it does not break lines at a plain LF.
    t.replace(QStringLiteral("\r\n"), QString(QChar::LineSeparator));
    t.replace(QLatin1Char('\r'), QChar::LineSeparator);
    t.replace(QLatin1Char('\n'), QChar::LineSeparator);
    return t;
}

double MmToDots(double mm) {
    return mm / kMmPerDot;
}

// The sheets were designed with proportional faces whose ideographic space
// is about 0.7 em wide; the stand-in IPA faces give it a full em, which would
// push "殿" past its underline and out of its box. Where the stand-ins are in
// use, ideographic spaces are narrowed to the designed width.
constexpr double kIdeographicSpaceEm = 0.7;

bool UsingStandInFaces() {
    // Decided once, at the first call, and kept for the whole run; a font added later does not
    // change the answer. The font database needs the application object to exist by then.
    static const bool standIn = !QFontDatabase::families().contains(kGothic);
    return standIn;
}

void NarrowIdeographicSpaces(QTextLayout& layout) {
    if (!UsingStandInFaces()) return;
    const QString& text = layout.text();
    QList<QTextLayout::FormatRange> ranges;
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] != QChar(0x3000)) continue;
        QTextLayout::FormatRange range;
        range.start = i;
        range.length = 1;
        range.format.setFont(layout.font());
        range.format.setFontLetterSpacingType(QFont::AbsoluteSpacing);
        // Negative spacing takes 0.3 em off the advance of the space. At 9 pt the font is 36 units
        // high, so each such space loses 10.8 units, or 3.6 dots.
        range.format.setFontLetterSpacing(-(1.0 - kIdeographicSpaceEm) * layout.font().pixelSize());
        ranges.append(range);
    }
    if (!ranges.isEmpty()) layout.setFormats(ranges);
}

// A line counts as fitting when its bottom is within the box (a hair of
// tolerance for rounding).
constexpr double kFitTolerance = 0.01;

// Places one item in two passes. The first breaks the text and adds up its height, which settles
// an automatic or negative box size; the second picks the lines that fit and gives each its
// alignment offset. Layout positions are in units of 1/3 dot, while the rectangles kept in the
// result are in dots on the paper.
PlacedItem LayOutText(const Item& it, QPointF origin) {
    PlacedItem placed;
    placed.item = &it;
    auto layout = std::make_shared<QTextLayout>(WithLineSeparators(it.text), MakeFont(it.font));
    QTextOption opt;
    opt.setUseDesignMetrics(true);
    opt.setAlignment(Qt::AlignLeft); // alignment offsets are set per line below
    const bool wraps = it.kind == ItemKind::RichText || (it.wordWrap && !it.autoSize);
    opt.setWrapMode(wraps ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    layout->setTextOption(opt);
    // Must come before beginLayout, because the narrowed spaces change line widths and so where
    // the lines break.
    NarrowIdeographicSpaces(*layout);

    const double boxWidth = it.rect.width() * kTextScale;
    // Without wrapping the line gets a practically endless width, so only explicit breaks end it.
    // This is also why alignment cannot be left to QTextLayout: right or centre would be reckoned
    // from that width, not the box.
    const double lineWidth = (it.autoSize || !wraps) ? 1.0e7 : boxWidth;
    double y = 0;
    double widest = 0;
    layout->beginLayout();
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
        line.setLineWidth(lineWidth);
        line.setPosition(QPointF(0, y));
        y += line.height();
        widest = std::max(widest, line.naturalTextWidth());
    }
    layout->endLayout();
    // A layout without lines still gets the height of one line, so an automatic height does not
    // collapse to zero.
    if (layout->lineCount() == 0) y = QFontMetricsF(layout->font()).height();

    QRectF r = it.rect;
    if (it.autoSize)
        r.setSize(QSizeF(widest / kTextScale, y / kTextScale));
    else if (r.height() < 0)
        r.setHeight(y / kTextScale);
    // Sizes are settled first and only then moved by the origin, so the same item lands correctly
    // in a band or on the bare paper.
    r.translate(origin);
    placed.rect = r;
    // An empty fill takes the finished box, including an automatic size. A given fill is relative
    // to the band and needs the same shift as the box.
    placed.fill = it.fill.isEmpty() ? r : it.fill.translated(origin);

    const double w = r.width() * kTextScale;
    const double h = r.height() * kTextScale;
    // Empty text shows no lines at all, though its box and background remain.
    for (int i = 0; i < (it.text.isEmpty() ? 0 : layout->lineCount()); ++i) {
        QTextLine line = layout->lineAt(i);
        if (i > 0 && i == layout->lineCount() - 1 && line.textLength() == 0)
            break; // after a final break
        // A line that does not fit whole is left out, so no sliver of it
        // shows under the line above. A label's first line is the exception:
        // it is drawn, cut at the box, even where the box is lower than it.
        const bool fits = line.y() + line.height() <= h + kFitTolerance * kTextScale;
        // Breaking off here also drops every later line. A box of no height shows nothing, not
        // even a label's first line. With lines of 36 units in a box of 30 dots (90 units), two
        // fit and the third, ending at 108, is left out.
        if (!fits && (it.kind == ItemKind::RichText || i > 0 || h <= 0)) break;
        const double natural = line.naturalTextWidth();
        // Text wider than the box gives a negative offset when right-aligned or centred, so it
        // runs out over the left edge and is clipped there.
        double x = 0;
        if (it.alignment & Qt::AlignRight)
            x = w - natural;
        else if (it.alignment & Qt::AlignHCenter)
            x = (w - natural) / 2;
        placed.shownLines.push_back(i);
        placed.lineX.push_back(x);
        QRectF lr(r.left() + x / kTextScale, r.top() + line.y() / kTextScale, natural / kTextScale,
                  line.height() / kTextScale);
        QString text = layout->text().mid(line.textStart(), line.textLength());
        // The line's range includes the separator that ended it; it is cut off so callers such as
        // WrapLines get only the printed text.
        if (text.endsWith(QChar::LineSeparator)) text.chop(1);
        placed.lines.push_back({text, lr});
    }
    placed.layout = std::move(layout);
    return placed;
}

void PaintShape(QPainter& p, const QRectF& r) {
    p.fillRect(r, Qt::white);
    const double w = r.width(), h = r.height();
    // A box one dot thin or less has no room for two edges and an inside, so it is filled black as
    // a rule.
    if (w <= 1 || h <= 1) {
        p.fillRect(r, Qt::black);
        return;
    }
    p.fillRect(QRectF(r.left(), r.top(), w, 1), Qt::black);
    // The bottom and right edges are drawn one dot inward, so the outline stays within the item's
    // rectangle.
    p.fillRect(QRectF(r.left(), r.bottom() - 1, w, 1), Qt::black);
    p.fillRect(QRectF(r.left(), r.top(), 1, h), Qt::black);
    p.fillRect(QRectF(r.right() - 1, r.top(), 1, h), Qt::black);
}

void PaintText(QPainter& p, const PlacedItem& placed) {
    const Item& it = *placed.item;
    // The background is painted before the clip is set, since the fill area may differ from the
    // text box, and before the early return, so a cell without text still gets its colour.
    if (it.background.isValid() && it.background.alpha() > 0)
        p.fillRect(placed.fill, it.background);
    if (placed.shownLines.empty()) return;
    p.save();
    p.setClipRect(placed.rect, Qt::IntersectClip);
    p.translate(placed.rect.topLeft());
    // Brings layout units back to dots: the lines were laid out three times as large as they
    // print.
    p.scale(1.0 / kTextScale, 1.0 / kTextScale);
    p.setPen(it.color);
    for (std::size_t i = 0; i < placed.shownLines.size(); ++i) {
        QTextLine line = placed.layout->lineAt(placed.shownLines[i]);
        // Only the horizontal offset is passed, as each line already carries its vertical position
        // from the layout.
        line.draw(&p, QPointF(placed.lineX[i], 0));
    }
    p.restore();
}

void PaintRing(QPainter& p, const PlacedItem& placed) {
    const QRectF ring = RingAround(placed);
    p.save();
    p.setPen(QPen(placed.item->color, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(ring, ring.height() / 2, ring.height() / 2);
    p.restore();
}

} // namespace

QFont MakeFont(const ItemFont& f) {
    // The scale keeps the point sizes whole: 9 pt is 12 dots and gives 36 px, 10 pt gives 40 and
    // 11 pt gives 44. The rounding only absorbs floating-point error for these.
    const int px = static_cast<int>(std::lround(f.dots * kTextScale));
    QFont font = f.face == Face::Gothic ? GothicFont(px) : MinchoFont(px);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    return font;
}

double TextWidth(const QString& text, const ItemFont& font) {
    // An automatic size makes the box take the widest line, so text with breaks in it yields the
    // width of its longest line.
    Item probe;
    probe.autoSize = true;
    probe.font = font;
    probe.text = text;
    return LayOutText(probe, QPointF()).rect.width();
}

double LineHeight(const ItemFont& font) {
    Item probe;
    probe.autoSize = true;
    probe.font = font;
    probe.text = QString(QChar(0x3042)); // あ
    return LayOutText(probe, QPointF()).rect.height();
}

QStringList WrapLines(const QString& text, const ItemFont& font, double width) {
    Item probe;
    probe.kind = ItemKind::RichText;
    probe.font = font;
    probe.text = text;
    // The height is far beyond any real text so that the fitting test drops no line. Empty text
    // returns an empty list, and a final break adds no empty line.
    probe.rect = QRectF(0, 0, width, 1.0e6);
    QStringList lines;
    for (const PlacedLine& l : LayOutText(probe, QPointF()).lines)
        lines << l.text;
    return lines;
}

QStringList PackLines(const QStringList& pieces, const ItemFont& font, double width) {
    QStringList lines;
    QString line;
    auto put = [&](const QString& piece) {
        // The joined text is measured anew, not summed from pieces. With a width of 100 and pieces
        // of about 40, 50 and 30, the first two share a line of 90 and the third starts a new one.
        // An empty line takes whatever comes, so a character wider than the limit still gets a
        // line and no empty line is produced.
        if (!line.isEmpty() && TextWidth(line + piece, font) > width) {
            lines << line;
            line.clear();
        }
        line += piece;
    };
    for (const QString& piece : pieces) {
        if (TextWidth(piece, font) <= width) {
            put(piece);
            continue;
        }
        // A piece too wide for one line first fills what is left of the current line, and the next
        // piece may follow its tail.
        for (int i = 0; i < piece.size(); ++i) {
            // A surrogate pair is moved as one unit; splitting it would leave two invalid halves
            // on different lines.
            const int n = piece[i].isHighSurrogate() && i + 1 < piece.size() ? 2 : 1;
            put(piece.mid(i, n));
            i += n - 1;
        }
    }
    if (!line.isEmpty()) lines << line;
    return lines;
}

double RingSide(const ItemFont& font) {
    // The ends are half circles of the ring's height: far enough out that
    // the text's corners stay kRingClearance inside them.
    const double h = LineHeight(font);
    // The text's corner lies h/2 from the ring's middle and must fall on a circle of radius
    // `inner` about the centre of the end. For a line height of 16 the radius is 10.5 and `inner`
    // 9, the root of 81 - 64 is about 4.12, and the side comes to about 6.38 dots. The max matters
    // only if the clearance is made larger than kRingOver.
    const double radius = h / 2 + kRingOver;
    const double inner = radius - kRingClearance;
    return radius - std::sqrt(std::max(0.0, inner * inner - h * h / 4));
}

QRectF RingAround(const PlacedItem& placed) {
    const ItemFont& font = placed.item->font;
    QRectF text = placed.rect;
    // The ring follows the first printed line, not the box, so a wide or aligned label is ringed
    // closely. The box serves only when no line was printed.
    if (!placed.lines.empty()) text = placed.lines.front().rect;
    const double side = RingSide(font);
    return text.adjusted(-side, -kRingOver, side, kRingOver);
}

const PlacedItem* LaidOutPage::Find(const QString& name) const {
    // Gives the first match in painting order, so a frame is found before a text of the same name.
    // The pointer is good only while this page's items stay in place.
    for (const PlacedItem& p : items)
        if (p.item->name == name) return &p;
    return nullptr;
}

Report::Report(QString name) : name_(std::move(name)) {}

int Report::AddBand(const QString& name, double height) {
    bands_.push_back({name, height});
    return static_cast<int>(bands_.size()) - 1;
}

// Adds the heights of the bands above to the top margin. With a margin of 10 mm (about 37.8 dots)
// and bands of 40 and 60, band 2 starts at about 137.8. An index past the end gives the bottom of
// the last band.
double Report::BandTop(int band) const {
    double top = MmToDots(page.topMargin);
    for (int i = 0; i < band && i < static_cast<int>(bands_.size()); ++i)
        top += bands_[i].height;
    return top;
}

Item& Report::AddLabel(int band, const QString& name, double x, double y, const QString& text,
                       ItemFont font, double w, double h, Qt::Alignment align) {
    Item& it = items_.emplace_back();
    it.name = name;
    it.kind = ItemKind::Label;
    it.band = band;
    it.autoSize = w < 0;
    // The width is held at zero for an automatic label, but a negative height is kept as the sign
    // for LayOutText to use the height of the laid-out text.
    it.rect = QRectF(x, y, std::max(w, 0.0), h);
    it.alignment = align;
    it.font = font;
    it.text = text;
    return it;
}

Item& Report::AddRichText(int band, const QString& name, double x, double y, double w, double h,
                          ItemFont font) {
    Item& it = AddLabel(band, name, x, y, QString(), font, w, h);
    it.kind = ItemKind::RichText;
    return it;
}

Item& Report::AddShape(int band, const QString& name, double x, double y, double w, double h) {
    Item& it = AddLabel(band, name, x, y, QString(), ItemFont{}, w, h);
    it.kind = ItemKind::Shape;
    return it;
}

Item* Report::Find(const QString& name) {
    for (Item& it : items_)
        if (it.name == name) return &it;
    return nullptr;
}

const Item* Report::Find(const QString& name) const {
    // The other overload only searches, so casting const away modifies nothing.
    return const_cast<Report*>(this)->Find(name);
}

LaidOutPage Report::Layout() const {
    LaidOutPage out;
    out.items.reserve(items_.size());
    auto origin = [&](const Item& it) {
        // Items on the paper itself ignore both margins; band items get the left margin and the
        // top of their band.
        if (it.band == kOnPage) return QPointF(0, 0);
        return QPointF(MmToDots(page.leftMargin), BandTop(it.band));
    };
    // Frames first, the texts over them; each group in the order it was built.
    for (const Item& it : items_) {
        if (it.kind != ItemKind::Shape) continue;
        PlacedItem placed;
        placed.item = &it;
        placed.rect = it.rect.translated(origin(it));
        out.items.push_back(std::move(placed));
    }
    for (const Item& it : items_)
        if (it.kind != ItemKind::Shape) out.items.push_back(LayOutText(it, origin(it)));
    return out;
}

void Report::Paint(QPainter& p, const LaidOutPage& page) {
    for (const PlacedItem& placed : page.items) {
        if (placed.item->kind == ItemKind::Shape)
            PaintShape(p, placed.rect);
        else
            PaintText(p, placed);
    }
    // A circled label whose text is empty or did not fit has no printed line and gets no ring.
    for (const PlacedItem& placed : page.items)
        if (placed.item->circled && !placed.lines.empty()) PaintRing(p, placed);
}

void Report::BeginPage(QPainter& p, const QPaintDevice& device) {
    p.setRenderHint(QPainter::TextAntialiasing, true);
    // A preview shows the page scaled down; smoothed one-dot rules stay
    // visible there instead of dropping out between pixels.
    p.setRenderHint(QPainter::Antialiasing, true);
    // Scales by the device's resolution: at 1200 dpi one dot becomes 12.5 device units. The scale
    // multiplies onto whatever the painter already has, so it must be undone before the next page.
    p.scale(device.logicalDpiX() / 96.0, device.logicalDpiY() / 96.0);
}

QImage Report::Render(double pixelsPerDot) const {
    // Rounded up so the last partial dot of paper is kept: A4 landscape at one pixel per dot is
    // 1122.5 by 793.7 dots and gives 1123 by 794 pixels.
    const QSize size(static_cast<int>(std::ceil(MmToDots(page.paperWidth) * pixelsPerDot)),
                     static_cast<int>(std::ceil(MmToDots(page.paperHeight) * pixelsPerDot)));
    QImage img(size, QImage::Format_RGB32);
    img.fill(Qt::white);
    img.setDotsPerMeterX(static_cast<int>(std::lround(pixelsPerDot * 96 / 0.0254)));
    img.setDotsPerMeterY(img.dotsPerMeterX());
    LaidOutPage laid = Layout();
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.scale(pixelsPerDot, pixelsPerDot);
    Paint(p, laid);
    return img;
}

namespace {

void PaintAll(QPainter& p, QPagedPaintDevice& device, const std::vector<const Report*>& reports,
              const std::function<bool()>& next) {
    bool first = true;
    for (const Report* r : reports) {
        // `next` runs only between pages, since beginning the painter already opened the first
        // one. When it returns false, the remaining reports are not painted.
        if (!first && !next()) return;
        first = false;
        LaidOutPage laid = r->Layout();
        p.save();
        Report::BeginPage(p, device);
        Report::Paint(p, laid);
        p.restore();
    }
}

} // namespace

QPageLayout PaperLayout(const PageSetup& s) {
    // The paper whole, margins none: the reports place their margins themselves.
    const bool landscape = s.paperWidth > s.paperHeight;
    // The size is given upright, short side first, and the orientation turns it: 297 by 210 mm
    // becomes 210 by 297 in landscape. Passing the wide size together with landscape would turn it
    // twice.
    QPageSize size(
        QSizeF(std::min(s.paperWidth, s.paperHeight), std::max(s.paperWidth, s.paperHeight)),
        QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch);
    return QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

void WritePdf(const std::vector<const Report*>& reports, const QString& path) {
    const std::string where = EncodeSjis(path).bytes;
    // The whole document is made in memory first; the file is then replaced
    // in one step, and only when every byte reached the disk.
    QByteArray pdf;
    {
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(1200);
        writer.setCreator(QStringLiteral("homeplan"));
        if (!reports.empty()) writer.setTitle(reports.front()->name());
        // Set before the painter begins so that it holds for the first page. The first report's
        // paper serves the whole document; later reports do not change it.
        writer.setPageLayout(PaperLayout(reports.empty() ? PageSetup{} : reports.front()->page));
        QPainter p;
        if (!p.begin(&writer)) throw CoreError("PDFを作れません。", where);
        PaintAll(p, writer, reports, [&] { return writer.newPage(); });
        // Ending the painter completes the document, so this must come before the bytes are
        // checked and written. The enclosing block then closes the writer and buffer.
        if (!p.end()) throw CoreError("PDFを作れません。", where);
    }
    if (!pdf.startsWith("%PDF")) throw CoreError("PDFを作れません。", where);
    // The message of WriteFileAtomically names the file and the reason.
    WriteFileAtomically(PathBytes(path),
                        std::string_view(pdf.constData(), static_cast<std::size_t>(pdf.size())));
}

bool PaintPages(QPrinter& printer, const std::vector<const Report*>& reports,
                const std::function<bool()>& goOn) {
    // Puts the origin at the paper's corner instead of the printable area's; the reports add their
    // own margins.
    printer.setFullPage(true);
    QPainter p;
    if (!p.begin(&printer)) return false;
    bool stopped = false;
    PaintAll(p, printer, reports, [&] {
        // An empty `goOn` means carry on. The flag tells a refusal by the caller apart from a page
        // the printer could not start, so that only the refusal aborts the job.
        stopped = goOn && !goOn();
        return !stopped && printer.newPage();
    });
    if (stopped) {
        // The abort comes before the end of the painter, which would otherwise finish the job
        // normally.
        printer.abort();
        p.end();
        return false;
    }
    return p.end();
}

void Preview(const std::vector<const Report*>& pages, QWidget* parent) {
    ReportPreview window(pages, parent ? parent : QApplication::activeWindow());
    // Blocks until the dialog is closed, so the caller's reports stay alive for as long as the
    // window is shown.
    window.exec();
}

void Preview(const Report& report) {
    Preview(std::vector<const Report*>{&report});
}

} // namespace homeplan::report
