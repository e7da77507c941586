#pragma once
// Helpers for the print tests: words of a PDF page with their boxes.
#include "gui/reports/ReportPreview.h"

#include <QApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QTimer>

#include <functional>
#include <vector>

namespace homeplan::test {

struct PdfWord {
    QString text;
    double xMin, yMin, xMax, yMax; // points from the page's top-left corner
};

// The words of one page (counted from 1) as pdftotext -bbox reports them.
inline std::vector<PdfWord> PdfWords(const QString& pdf, int page) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"),
            {QStringLiteral("-bbox"), QStringLiteral("-f"), QString::number(page),
             QStringLiteral("-l"), QString::number(page), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression re(
        QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" "
                       "yMax=\"([\\d.]+)\">([^<]*)</word>"));
    std::vector<PdfWord> words;
    for (auto it = re.globalMatch(out); it.hasNext();) {
        auto m = it.next();
        QString text = m.captured(5);
        text.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
        text.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
        text.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
        text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        words.push_back({text, m.captured(1).toDouble(), m.captured(2).toDouble(),
                         m.captured(3).toDouble(), m.captured(4).toDouble()});
    }
    return words;
}

inline const PdfWord* FindWord(const std::vector<PdfWord>& words, const QString& text) {
    for (const PdfWord& w : words)
        if (w.text == text) return &w;
    return nullptr;
}

// Runs `action`; every preview window that opens meanwhile is handed to
// `use` and then closed, as the user closes it.
inline void OnEveryPreview(const std::function<void()>& action,
                           const std::function<void(report::ReportPreview&)>& use) {
    QTimer poll;
    poll.setInterval(0);
    bool busy = false; // `use` may run an event loop of its own
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* p = qobject_cast<report::ReportPreview*>(QApplication::activeModalWidget());
        if (!p || busy) return;
        busy = true;
        use(*p);
        p->accept();
        busy = false;
    });
    poll.start();
    action();
    poll.stop();
}

// The pages that preview windows showed while `action` ran, in order.
inline std::vector<report::Report> Previewed(const std::function<void()>& action) {
    std::vector<report::Report> out;
    OnEveryPreview(action, [&](report::ReportPreview& p) {
        out.insert(out.end(), p.pages().begin(), p.pages().end());
    });
    return out;
}

// The text of one page of a PDF (counted from 1), its words joined by blanks.
inline QString PdfPageText(const QString& pdf, int page) {
    QStringList words;
    for (const PdfWord& w : PdfWords(pdf, page))
        words << w.text;
    return words.join(QLatin1Char(' '));
}

// Dots of 1/96 inch to PDF points.
constexpr double DotsToPt(double dots) {
    return dots * 0.75;
}
// The 10 mm margin in dots.
constexpr double kMarginDots = 10.0 / (25.4 / 96.0);

} // namespace homeplan::test

#include "tests/QStringPrinter.h"

#include <QRectF>
#include <ostream>
QT_BEGIN_NAMESPACE
inline void PrintTo(const QRectF& r, std::ostream* os) {
    *os << "QRectF(" << r.x() << ", " << r.y() << ", " << r.width() << " x " << r.height() << ")";
}
QT_END_NAMESPACE
