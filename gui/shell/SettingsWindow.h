#pragma once
// The settings dialog: four swatches of the weekly schedule's colours, and
// the working folder used from the next start.
#include "core/masters/ConfFile.h"
#include <QDialog>

class QLabel;
class QPushButton;
class QTabWidget;
namespace homeplan {
class OutlineShape;
}

class SettingsWindow : public QDialog {
    Q_OBJECT
  public:
    // Shows and changes the colours of `settings`.
    explicit SettingsWindow(homeplan::AppSettingsData& settings);

    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet3 = nullptr; // 週間計画
    QWidget* TabSheetFolder = nullptr;
    QLabel* Labels[4] = {};
    QLabel* LabelFolder = nullptr;
    QPushButton* ButtonFolder = nullptr;
    homeplan::OutlineShape* Shapes[4] = {};

  protected:
    void showEvent(QShowEvent* e) override;

  private:
    // Shows the current settings on the swatches.
    void showColours();
    // A mouse press on swatch n (0..3): the left button opens the colour
    // dialog on the colour the swatch shows.
    void pickColour(int n, Qt::MouseButton button);
    // 変更…: asks for a folder, fills a new one with the samples and
    // remembers it for the next start.
    void chooseFolder();

    homeplan::AppSettingsData& settings_;
};
