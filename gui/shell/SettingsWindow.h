#pragma once
// The colour settings dialog: four swatches of the weekly schedule's colours.
#include "core/ConfFile.h"
#include "gui/widgets/AppWindows.h"
#include <QDialog>

class QLabel;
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
    QWidget* TabSheet3 = nullptr; // 週間計画, the one page
    QLabel* Labels[4] = {};
    homeplan::OutlineShape* Shapes[4] = {};

  protected:
    void showEvent(QShowEvent* e) override;

  private:
    // Shows the current settings on the swatches.
    void showColours();
    // A mouse press on swatch n (0..3): the left button opens the colour
    // dialog on the colour the swatch shows.
    void pickColour(int n, Qt::MouseButton button);

    homeplan::AppSettingsData& settings_;
};
