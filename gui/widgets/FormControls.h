#pragma once
// Small widget helpers that give the windows their designed look: controls at
// fixed client-pixel positions, the Gothic and Mincho fonts, outline shapes,
// colours as the files store them, and text access by control.
#include <QColor>
#include <QFont>
#include <QLabel>
#include <QWidget>

#include <cstdint>
#include <string>

class QLineEdit;
class QPushButton;

namespace homeplan {

// Font families as the windows request them; Qt's substitution maps them to
// the IPA fonts where the originals are missing (InstallFontSubstitutions).
extern const QString kGothic; // "ＭＳ Ｐゴシック"
extern const QString kMincho; // "ＭＳ Ｐ明朝"
void InstallFontSubstitutions();
QFont GothicFont(int pixelHeight, bool bold = false);
QFont MinchoFont(int pixelHeight);
// The Gothic for texts that show file names and paths: letters, digits and
// marks from a face whose "_" is a stroke one can see at screen sizes, the
// rest (Japanese) from the Gothic. The IPA faces that stand in for the Gothic
// on Linux, and the one a Japanese Linux desktop gives by default, draw "_"
// 0.3 to 0.6 pixels thick at 12 pixels, which antialiasing leaves a faint
// grey or nothing: "UP1KYO_13…" read as "UP1KYO 13…".
QFont FileNameFont(int pixelHeight);

// Colour integers (blue * 65536 + green * 256 + red; negative: system colour).
QColor FromStoredColor(std::int32_t c);
std::int32_t ToStoredColor(const QColor& c);

// The outer size and position of a window as designed (frame included),
// kept on a screen and within it (a place remembered on a larger or a
// missing second screen).
void SetOuterGeometry(QWidget* w, int left, int top, int outerWidth, int outerHeight);
// Shows a modeless window, or brings it to the front when it is open.
void ShowModeless(QWidget* w);

// A label that shows plain text. With autoSize it grows and shrinks with its
// caption from its left edge (SetCaption); otherwise it keeps w x h.
QLabel* MakeLabel(QWidget* parent, const QString& name, int x, int y, const QString& caption,
                  const QFont& font, int w = -1, int h = -1);
// Sets a label's caption, keeping an auto-sized label fitted to its text
// (a label not on the screen is fitted when it is first shown).
void SetCaption(QLabel* label, const QString& caption);

// A one-line edit; `flat` draws it without a border on the button-face colour.
QLineEdit* MakeEdit(QWidget* parent, const QString& name, int x, int y, int w, int h,
                    const QFont& font, bool flat = false);

QPushButton* MakeButton(QWidget* parent, const QString& name, int x, int y, int w, int h,
                        const QString& caption);

// A rectangle with a one-pixel black outline (a rule when one pixel high or
// wide), optionally filled.
class OutlineShape : public QWidget {
    Q_OBJECT
  public:
    OutlineShape(QWidget* parent, const QString& name, int x, int y, int w, int h,
                 QColor fill = QColor());
    void setFill(const QColor& c);
    QColor fill() const { return fill_; }
  Q_SIGNALS:
    void mousePressed(Qt::MouseButton button);

  protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;

  private:
    QColor fill_;
};

// Draws a frame around whichever control of `window` has the keyboard focus
// (objectName "FocusFrame"), for the sheets whose flat memos, edits and name
// boxes show no focus of their own.
void ShowFocusFrame(QWidget* window);

// Text of a control as the user sees it: a label's caption, an edit's or a
// combo box's text, a memo's text with CR LF line breaks.
QString ControlText(const QWidget* w);
// Sets it (a memo takes CR LF, LF or CR line breaks).
void SetControlText(QWidget* w, const QString& text);

// Finds a control of a window by its name; nullptr when there is none.
template <class T = QWidget> T* FindControl(const QWidget* window, const QString& name) {
    return window->findChild<T*>(name);
}

} // namespace homeplan
