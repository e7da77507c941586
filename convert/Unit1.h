#pragma once
// The converter's window: one button converts a chosen file, one ends.
#include <QWidget>

class QFileDialog;
class QPushButton;

namespace dataconv {

class TForm1 : public QWidget {
    Q_OBJECT
public:
    TForm1();

    QPushButton* Button1; // "変換　V.0.0 --> V.0.1"
    QPushButton* Button2; // "処理終了"
    QFileDialog* OpenDialog1;

public Q_SLOTS:
    void Button1Click();
    void Button2Click();
};

// Maps the designed face "ＭＳ Ｐゴシック" to the IPA fonts where it is missing.
void InstallFontSubstitutions();

// True when a window can be shown (always on Windows and macOS).
bool HasDisplay();

} // namespace dataconv
