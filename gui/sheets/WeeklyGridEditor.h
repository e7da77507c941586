#pragma once
#include "core/ConfFile.h"
#include "core/PlanInHand.h"
#include "core/WeekCell.h"
#include "gui/widgets/AppWindows.h"

#include <QDialog>
#include <QLabel>

#include <array>
#include <cstdint>
#include <string>

class QLineEdit;
class LimitedMemo;

// A cell of the weekly grid: a fixed-size label that paints its own
// background and text from the colour integers it holds (a system colour such
// as the window-text colour stays exactly as given). Plain text, centred,
// clipped, never wrapped.
class WeekCellLabel : public QLabel {
    Q_OBJECT
    Q_PROPERTY(int Tag READ Tag CONSTANT)
    Q_PROPERTY(int Color READ Color WRITE SetColor)
    Q_PROPERTY(int FontColor READ FontColor WRITE SetFontColor)
  public:
    WeekCellLabel(QWidget* parent, int number, int tag);

    int Tag() const { return tag_; }
    // The number in the cell's name: 32 for the first cell.
    int Number() const { return number_; }
    std::int32_t Color() const { return color_; }
    void SetColor(std::int32_t c);
    std::int32_t FontColor() const { return fontColor_; }
    void SetFontColor(std::int32_t c);
    // The caption as code page 932 bytes; the bytes last set are kept
    // exactly while the caption is unchanged.
    std::string TextBytes() const;
    void SetTextBytes(const std::string& bytes);

  Q_SIGNALS:
    // A click, or the key that stands for it on the cell with the focus:
    // Space (with Shift or Ctrl as the click has them) for the left button,
    // the menu key or Shift+F10 for the right one.
    void mouseDown(WeekCellLabel* cell, Qt::MouseButton button, Qt::KeyboardModifiers keys);
    // An arrow key: the cell cursor moves by days (dx) and rows (dy).
    void moveCursor(WeekCellLabel* cell, int dx, int dy);
    void focused(WeekCellLabel* cell);

  protected:
    void paintEvent(QPaintEvent*) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

  private:
    int number_;
    int tag_;
    std::int32_t color_;
    std::int32_t fontColor_;
    std::string bytes_;
};

class WeeklyGridEditor : public QDialog {
    Q_OBJECT
  public:
    // The editor marks the user's changes on `plan`, takes its input colours
    // from `settings` and keeps its place there.
    WeeklyGridEditor(homeplan::PlanInHand& plan, homeplan::AppSettingsData& settings);

    static constexpr int kFirstCellLabel = 32;

    // Cell k (0..167) is the label "Label" + (32 + k).
    homeplan::WeekCellState CellState(int k) const;
    void SetCellState(int k, const homeplan::WeekCellState& s);

    WeekCellLabel* Cell(int k) const { return cells_.at(static_cast<std::size_t>(k)); }
    QLineEdit* DailyEdit(int i) const { return edits_.at(static_cast<std::size_t>(i - 1)); }
    LimitedMemo* Memo1 = nullptr;

    // The service name a click puts into a cell, read from the service
    // master's name field now.
    static std::string PickedServiceName();

    void done(int r) override;

    // Where a Ctrl+click on a coloured cell stands in its cycle of full,
    // upper and lower half (0, 1 or 2), shared by all cells of the grid.
    std::uint8_t HalfCellStep() const { return halfCellStep_; }

  private:
    // Shows the service master modally for picking, also when it is already
    // open as an ordinary window.
    static void ShowServiceMasterForPick();
    void restorePosition();
    void keepPosition();
    void cellMouseDown(WeekCellLabel* cell, Qt::MouseButton button, Qt::KeyboardModifiers keys);
    void otherServicesChanged();
    // The cell cursor: the one cell that Tab reaches, moved by the arrows.
    void moveCellCursor(WeekCellLabel* cell, int dx, int dy);
    void takeCellCursor(WeekCellLabel* cell);
    int cursor_ = 0;
    void paintEvent(QPaintEvent*) override;

    std::array<WeekCellLabel*, homeplan::kCellCount> cells_{};
    std::array<QLineEdit*, homeplan::kDailyCount> edits_{};
    homeplan::PlanInHand& plan_;
    homeplan::AppSettingsData& settings_;
    std::uint8_t halfCellStep_ = 0;
};
