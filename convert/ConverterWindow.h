#pragma once
// The converter's window: one button converts a chosen file, one ends.
#include <QWidget>

class QFileDialog;
class QPushButton;

namespace dataconv {

class ConverterWindow : public QWidget {
    Q_OBJECT
  public:
    ConverterWindow();

    QPushButton* Button1; // "変換　V.0.0 --> V.0.1"
    QPushButton* Button2; // "処理終了"
    QFileDialog* OpenDialog1;

  private:
    void pickAndConvert(); // asks for a file and converts it
    void endProgram();     // ends the program
};

// Qt's own texts (the open dialog, the edit menu) in Japanese, and dates and
// sizes in the Japanese forms: loads Qt's qtbase_ja translation and makes
// Japanese the default locale. False when the translation is not installed.
bool UseJapaneseTexts();

// Maps the designed face "ＭＳ Ｐゴシック" to the IPA fonts where it is missing.
void InstallFontSubstitutions();

// True when a window can be shown (always on Windows and macOS).
bool HasDisplay();

} // namespace dataconv
