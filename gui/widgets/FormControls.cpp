#include "gui/widgets/FormControls.h"

#include "gui/widgets/LimitedMemo.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFontDatabase>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>

#include <algorithm>

namespace homeplan {

const QString kGothic = QString::fromUtf8("ＭＳ Ｐゴシック");
const QString kMincho = QString::fromUtf8("ＭＳ Ｐ明朝");

void InstallFontSubstitutions() {
    // Qt takes a substitute only when the requested family is missing, so
    // the originals win where they are installed; asking the font database
    // here would cost a scan of every font at start-up. Windows names them
    // in English too; Windows without the MS fonts has Yu Gothic / Yu
    // Mincho; Linux has the IPA fonts.
    QFont::insertSubstitutions(kGothic,
                               {QStringLiteral("MS PGothic"), QStringLiteral("Yu Gothic"),
                                QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic")});
    QFont::insertSubstitutions(kMincho,
                               {QStringLiteral("MS PMincho"), QStringLiteral("Yu Mincho"),
                                QStringLiteral("IPAPMincho"), QStringLiteral("IPAMincho")});
}

QFont GothicFont(int pixelHeight, bool bold) {
    QFont f(kGothic);
    f.setPixelSize(pixelHeight);
    f.setBold(bold);
    return f;
}

QFont MinchoFont(int pixelHeight) {
    QFont f(kMincho);
    f.setPixelSize(pixelHeight);
    return f;
}

QFont FileNameFont(int pixelHeight) {
    QFont f = GothicFont(pixelHeight);
    // Where the first is missing (Windows as a rule) the Gothic draws all;
    // its "_" is solid there.
    f.setFamilies({QStringLiteral("DejaVu Sans"), kGothic});
    return f;
}

QColor FromStoredColor(std::int32_t c) {
    if (c < 0) {
        // System colours: the index is in the low byte.
        switch (c & 0xFF) {
        case 15:
            return QColor(0xF0, 0xF0, 0xF0); // button face
        case 5:
            return Qt::white; // window
        default:
            return Qt::black; // window text and the rest
        }
    }
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

std::int32_t ToStoredColor(const QColor& c) {
    return c.red() | (c.green() << 8) | (c.blue() << 16);
}

void ShowModeless(QWidget* w) {
    w->show();
    w->raise();
    w->activateWindow();
}

void SetOuterGeometry(QWidget* w, int left, int top, int outerWidth, int outerHeight) {
    // A place and size remembered on another screen (a larger one, or a
    // second one no longer there) would open the window out of sight: it
    // is kept on the screen it is on, else the first, and within it.
    QScreen* screen = QGuiApplication::screenAt(QPoint(left + outerWidth / 2, top + 12));
    if (!screen) screen = QGuiApplication::screenAt(QPoint(left, top));
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (screen) {
        const QRect room = screen->availableGeometry();
        outerWidth = std::min(outerWidth, room.width());
        outerHeight = std::min(outerHeight, room.height());
        left = std::clamp(left, room.left(), room.left() + room.width() - outerWidth);
        top = std::clamp(top, room.top(), room.top() + room.height() - outerHeight);
    }
    // A sizeable frame of the designed look: 4 pixels each side, a 23-pixel
    // caption above the client area.
    w->move(left, top);
    w->resize(outerWidth - 8, outerHeight - 27);
}

QLabel* MakeLabel(QWidget* parent, const QString& name, int x, int y, const QString& caption,
                  const QFont& font, int w, int h) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setTextFormat(Qt::PlainText);
    l->setFont(font);
    l->setProperty("autoSize", w < 0);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    l->move(x, y);
    if (w >= 0) l->resize(w, h >= 0 ? h : QFontMetrics(font).height());
    SetCaption(l, caption);
    return l;
}

namespace {

// Fits an auto-sized label to its caption, from its left edge.
void FitLabel(QLabel* label) {
    label->setProperty("fitPending", false);
    const QString caption = label->text();
    QFontMetrics fm(label->font());
    int lines = static_cast<int>(caption.count(QLatin1Char('\n')) + 1);
    int width = 0;
    for (const QString& line : caption.split(QLatin1Char('\n')))
        width = std::max(width, fm.horizontalAdvance(line));
    label->resize(std::max(width, 1), fm.height() * lines);
}

// Hidden windows are many and cheap: an auto-sized label that is not on the
// screen is fitted when it is first shown, not when its caption is set, so
// creating the windows measures no text.
class PendingFit : public QObject {
  public:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Show || e->type() == QEvent::Polish) {
            auto* label = static_cast<QLabel*>(o);
            if (label->property("fitPending").toBool()) FitLabel(label);
        }
        return false;
    }
};

PendingFit* Fitter() {
    static PendingFit* fitter = new PendingFit;
    return fitter;
}

} // namespace

void SetCaption(QLabel* label, const QString& caption) {
    label->setText(caption);
    if (!label->property("autoSize").toBool()) return;
    if (label->isVisible()) {
        FitLabel(label);
        return;
    }
    if (!label->property("fitPending").toBool()) {
        label->setProperty("fitPending", true);
        label->installEventFilter(Fitter());
    }
}

QLineEdit* MakeEdit(QWidget* parent, const QString& name, int x, int y, int w, int h,
                    const QFont& font, bool flat) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setFont(font);
    e->setGeometry(x, y, w, h);
    if (flat) {
        // Flat, as desktop programs draw flat edits: a thin one-pixel frame
        // around a white field.
        e->setFrame(false);
        e->setStyleSheet(QStringLiteral(
            "QLineEdit { background: white; border: 1px solid palette(dark); padding: 0px; }"));
    }
    return e;
}

QPushButton* MakeButton(QWidget* parent, const QString& name, int x, int y, int w, int h,
                        const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setGeometry(x, y, w, h);
    b->setAutoDefault(false);
    return b;
}

OutlineShape::OutlineShape(QWidget* parent, const QString& name, int x, int y, int w, int h,
                           QColor fill)
    : QWidget(parent), fill_(fill) {
    setObjectName(name);
    setGeometry(x, y, w, h);
    if (!fill_.isValid()) setAttribute(Qt::WA_TransparentForMouseEvents);
    lower(); // frames lie under the controls they surround
}

void OutlineShape::setFill(const QColor& c) {
    fill_ = c;
    update();
}

void OutlineShape::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (fill_.isValid()) p.fillRect(rect(), fill_);
    p.setPen(QPen(Qt::black, 1));
    if (width() <= 1 || height() <= 1) {
        p.fillRect(rect(), Qt::black);
        return;
    }
    p.drawRect(0, 0, width() - 1, height() - 1);
}

void OutlineShape::mousePressEvent(QMouseEvent* e) {
    Q_EMIT mousePressed(e->button());
}

namespace {

class FocusFrame : public QWidget {
  public:
    explicit FocusFrame(QWidget* window) : QWidget(window), window_(window) {
        setObjectName(QStringLiteral("FocusFrame"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        hide();
        connect(qApp, &QApplication::focusChanged, this,
                [this](QWidget*, QWidget* now) { Follow(now); });
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setPen(QPen(palette().color(QPalette::Highlight), 2));
        p.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }

  private:
    void Follow(QWidget* now) {
        // The control as a whole: a combo box or picker, not its inner edit.
        QWidget* w = now;
        while (w && w->parentWidget() &&
               (qobject_cast<QComboBox*>(w->parentWidget()) ||
                qobject_cast<QAbstractSpinBox*>(w->parentWidget())))
            w = w->parentWidget();
        if (!w || w == window_ || w->window() != window_) {
            hide();
            return;
        }
        setGeometry(QRect(w->mapTo(window_, QPoint(0, 0)), w->size()).adjusted(-2, -2, 2, 2));
        raise();
        show();
    }
    QWidget* window_;
};

} // namespace

void ShowFocusFrame(QWidget* window) {
    new FocusFrame(window);
}

QString ControlText(const QWidget* w) {
    if (auto* l = qobject_cast<const QLabel*>(w)) return l->text();
    if (auto* e = qobject_cast<const QLineEdit*>(w)) return e->text();
    if (auto* c = qobject_cast<const QComboBox*>(w)) return c->currentText();
    if (auto* m = qobject_cast<const QPlainTextEdit*>(w)) {
        QString t = m->toPlainText();
        t.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
        return t;
    }
    if (auto* m = qobject_cast<const QTextEdit*>(w)) {
        QString t = m->toPlainText();
        t.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
        return t;
    }
    return QString();
}

void SetControlText(QWidget* w, const QString& text) {
    if (auto* l = qobject_cast<QLabel*>(w)) return SetCaption(l, text);
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->setText(text);
    if (auto* c = qobject_cast<QComboBox*>(w)) {
        if (c->isEditable()) return c->setEditText(text);
        return c->setCurrentText(text);
    }
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (auto* m = qobject_cast<LimitedMemo*>(w)) return m->setLimitedText(t);
    if (auto* m = qobject_cast<QPlainTextEdit*>(w)) return m->setPlainText(t);
    if (auto* m = qobject_cast<QTextEdit*>(w)) return m->setPlainText(t);
}

} // namespace homeplan
