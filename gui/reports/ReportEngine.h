#pragma once
// A small report engine for the printed sheets: a report is a value (a page
// setup and bands stacked from the top margin; bands hold labels, multi-line
// text boxes and outline rectangles placed in dots of 1/96 inch). One drawing
// routine serves the preview, the printer and PDF, so every output puts the
// same items in the same places. The print forms that build reports from a
// plan are in gui/reports/PrintForms.h.
#include <QColor>
#include <QDate>
#include <QFont>
#include <QRectF>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QImage;
class QPageLayout;
class QPainter;
class QPaintDevice;
class QPrinter;
class QTextLayout;
class QWidget;

namespace homeplan::report {

// Points to dots: the report's unit is 1/96 inch.
constexpr double Pt(double points) {
    return points * 96.0 / 72.0;
}
constexpr double kMmPerDot = 25.4 / 96.0;

enum class ItemKind {
    Label,    // text in a box; sized to its text or fixed; clipped at the box
    RichText, // multi-line box of fixed size; lines that do not fit are left out
    Shape,    // rectangle: one-dot black outline, white fill (a rule when one dot high)
};

enum class Face { Gothic, Mincho };

// Font of a text item: face and height in dots (9 pt = 12 dots).
struct ItemFont {
    Face face = Face::Gothic;
    double dots = Pt(9);
    bool operator==(const ItemFont&) const = default;
};

// The fonts the print forms use.
inline constexpr ItemFont kGothic9{Face::Gothic, Pt(9)};
inline constexpr ItemFont kGothic10{Face::Gothic, Pt(10)};
inline constexpr ItemFont kGothic11{Face::Gothic, Pt(11)};
inline constexpr ItemFont kGothic20{Face::Gothic, Pt(20)};
inline constexpr ItemFont kMincho9{Face::Mincho, Pt(9)};
inline constexpr ItemFont kMincho10{Face::Mincho, Pt(10)};
inline constexpr ItemFont kMincho11{Face::Mincho, Pt(11)};
inline constexpr ItemFont kMincho12{Face::Mincho, Pt(12)};

constexpr int kOnPage = -1; // band index of an item placed on the paper itself

struct Item {
    QString name;
    ItemKind kind = ItemKind::Label;
    int band = 0;          // index into the report's bands, or kOnPage
    QRectF rect;           // left, top, width, height in dots, relative to the band (or paper)
    bool autoSize = false; // a label that takes the size of its text, from its left edge
    bool wordWrap = false; // labels: wrap at the box width (rich text always wraps)
    Qt::Alignment alignment = Qt::AlignLeft;
    ItemFont font;
    QColor background = Qt::white;
    QColor color = Qt::black;
    int tag = 0;
    QString text;         // plain text; CR LF, CR or LF break lines
    bool circled = false; // a label with text: a ring drawn around it (the choice made)
    // Where the background is painted, relative to the band as rect is;
    // empty: the whole box. A half-hour cell colours its half while its name
    // takes the height of the hour.
    QRectF fill;

    // The operations the fill procedures use.
    void SetText(const QString& t) { text = t; }
    void SetTop(double top) { rect.moveTop(top); }
    void SetHeight(double h) { rect.setHeight(h); }
    void SetFontDots(double dots) { font.dots = dots; }
};

struct Band {
    QString name;
    double height = 0; // dots
};

// Page setup in millimetres.
struct PageSetup {
    double paperWidth = 297; // A4 landscape
    double paperHeight = 210;
    double leftMargin = 10;
    double topMargin = 10;
    double rightMargin = 10;
    double bottomMargin = 10;
};

// One text line as laid out: its text and its box on the paper, in dots
// from the paper's top-left corner.
struct PlacedLine {
    QString text;
    QRectF rect;
};

// One item as laid out, in dots from the paper's top-left corner. The text
// layout kept here is the one that paints, so what is measured is what is
// drawn.
struct PlacedItem {
    const Item* item = nullptr;
    QRectF rect;
    QRectF fill;                   // where the background is painted
    std::vector<PlacedLine> lines; // the lines that are printed
    std::shared_ptr<QTextLayout> layout;
    std::vector<int> shownLines; // indexes into the layout's lines
    std::vector<double> lineX;   // alignment offset of each shown line, layout units
};

struct LaidOutPage {
    std::vector<PlacedItem> items; // in painting order: frames, then texts
    const PlacedItem* Find(const QString& name) const;
};

// A page as data: copied and moved like any value. A laid-out page points
// into the report it was laid out from.
class Report {
  public:
    explicit Report(QString name);

    const QString& name() const { return name_; }
    PageSetup page;
    // What the filled sheet is of ("山田 太郎 令和8年11月5日"), for the file
    // name PDF保存 suggests; empty before a fill.
    QString subject;

    int AddBand(const QString& name, double height);
    const std::vector<Band>& bands() const { return bands_; }
    // Top of a band on the paper, in dots.
    double BandTop(int band) const;

    // A label; w < 0 makes it sized to its text (growing from its left edge),
    // h < 0 gives it the height of one line of its font.
    Item& AddLabel(int band, const QString& name, double x, double y, const QString& text,
                   ItemFont font, double w = -1, double h = -1,
                   Qt::Alignment align = Qt::AlignLeft);
    Item& AddRichText(int band, const QString& name, double x, double y, double w, double h,
                      ItemFont font);
    Item& AddShape(int band, const QString& name, double x, double y, double w, double h);

    // The item of that name, or nullptr.
    Item* Find(const QString& name);
    const Item* Find(const QString& name) const;
    const std::vector<Item>& items() const { return items_; }

    // Lays the page out with the values set at this moment.
    LaidOutPage Layout() const;

    // Paints a laid-out page: frames, texts, then the rings of the circled
    // labels, so that no background covers a ring. The painter's origin is
    // the paper's top-left corner and its unit one dot (see BeginPage).
    static void Paint(QPainter& p, const LaidOutPage& page);
    // Sets up a painter on a device whose origin is the paper's corner:
    // unit one dot, scaled by the device's resolution / 96.
    static void BeginPage(QPainter& p, const QPaintDevice& device);

    // Lays out and renders the page into an image of the given pixels per dot.
    QImage Render(double pixelsPerDot) const;

  private:
    QString name_;
    std::vector<Band> bands_;
    std::vector<Item> items_; // a reference returned by Add… holds until the next Add…
};

// The QFont that draws an item font (sized in layout units, see kTextScale).
QFont MakeFont(const ItemFont& f);
// Text is laid out at this many units per dot so that every point size used
// maps to a whole pixel size (1/4 pt).
constexpr double kTextScale = 3.0;

// The width in dots of one line of text as a sized label prints it.
double TextWidth(const QString& text, const ItemFont& font);
// The height in dots of one line of text in that font.
double LineHeight(const ItemFont& font);
// The lines a text takes in a box `width` dots wide, as a rich text box of
// that width breaks it (a box as tall as them prints every one).
QStringList WrapLines(const QString& text, const ItemFont& font, double width);
// Pieces of text put on lines no wider than `width` dots, as many on a line
// as fit; a piece wider than a line alone is broken between its characters.
QStringList PackLines(const QStringList& pieces, const ItemFont& font, double width);

// The ring around a circled label: a rounded outline whose ends clear the
// corners of the text by kRingClearance, in dots from the paper's corner.
// A label beside a circled one starts at least RingSide(font) + the
// clearance away from its text.
constexpr double kRingClearance = 1.5;
constexpr double kRingOver = 2.5; // above and below the line
double RingSide(const ItemFont& font);
QRectF RingAround(const PlacedItem& placed);

// The paper of a page setup, without margins (items place themselves).
QPageLayout PaperLayout(const PageSetup& s);

// Writes the reports as pages of one PDF. The file is written whole or not
// at all: a temporary file beside it is renamed over it at the end. Throws
// CoreError when it cannot be written.
void WritePdf(const std::vector<const Report*>& reports, const QString& path);
// Paints the reports as pages onto a printer (or any paged device already
// set up); false when the painter could not start or printing was aborted.
// `goOn`, when given, is asked before every page after the first: false
// aborts the print job there.
bool PaintPages(QPrinter& printer, const std::vector<const Report*>& reports,
                const std::function<bool()>& goOn = {});

// Shows the pages in the preview window (ReportPreview, a modal dialog that
// keeps its own copy) over `parent` (the active window when none) and
// returns when it is closed.
void Preview(const std::vector<const Report*>& pages, QWidget* parent = nullptr);
void Preview(const Report& report);

} // namespace homeplan::report
