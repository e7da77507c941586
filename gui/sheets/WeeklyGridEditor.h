#pragma once
#include "core/masters/ConfFile.h"
#include "core/plan/PlanInHand.h"
#include "core/plan/WeekCell.h"
#include "gui/widgets/FieldBinding.h"

#include <QDialog>
#include <QLabel>

#include <array>
#include <cstdint>
#include <functional>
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
    // The editor shows `plan`, hands it its values on every change, marks
    // the user's changes on it, takes its input colours from `settings` and
    // keeps its place there.
    WeeklyGridEditor(homeplan::PlanInHand& plan, homeplan::AppSettingsData& settings);
    ~WeeklyGridEditor() override;

    static constexpr int kFirstCellLabel = 32;

    // The cells, the daily activities and the memo as the sheet shows them.
    // A caption changed since it was set is checked: characters code page
    // 932 cannot hold are left out and named in `unstorable` (UTF-8, once).
    homeplan::WeeklyValues values(std::string* unstorable = nullptr) const;
    // Shows `v` as a loaded plan.
    void setValues(const homeplan::WeeklyValues& v);
    // Hands what the sheet shows to the plan in hand (not while setValues
    // is showing a plan): every change does.
    void publish();

    // Cell k (0..167) is the label "Label" + (32 + k).
    homeplan::WeekCellState CellState(int k) const;
    void SetCellState(int k, const homeplan::WeekCellState& s);

    // Where a click takes the service name from, and how the service list is
    // shown for picking one: the service master, handed in by the owner of
    // the windows. None set: no name, no list.
    struct ServicePicker {
        std::function<std::string()> pickedName; // as the master's name field holds it
        std::function<void()> showForPick;       // modally, also when already open
    };
    void setServicePicker(ServicePicker picker) { picker_ = std::move(picker); }

    WeekCellLabel* Cell(int k) const { return cells_.at(static_cast<std::size_t>(k)); }
    QLineEdit* DailyEdit(int i) const { return edits_.at(static_cast<std::size_t>(i - 1)); }
    LimitedMemo* Memo1 = nullptr;

    // The service name a click puts into a cell, from the service picker now.
    std::string PickedServiceName() const;

    void done(int r) override;

    // Where a Ctrl+click on a coloured cell stands in its cycle of full,
    // upper and lower half (0, 1 or 2), shared by all cells of the grid.
    std::uint8_t HalfCellStep() const { return halfCellStep_; }

  private:
    void restorePosition();
    void keepPosition();
    void cellMouseDown(WeekCellLabel* cell, Qt::MouseButton button, Qt::KeyboardModifiers keys);
    void otherServicesChanged();
    // The cell cursor: the one cell that Tab reaches, moved by the arrows.
    void moveCellCursor(WeekCellLabel* cell, int dx, int dy);
    void takeCellCursor(WeekCellLabel* cell);
    int cursor_ = 0;
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent* e) override;
    // 上半分, 下半分, 1時間: the cursor cell takes that size, keeping its
    // name and colours.
    void sizeCursorCell(std::uint8_t size);
    QLabel* clientName_ = nullptr; // Label_Name: the client of the plan in hand

    std::array<WeekCellLabel*, homeplan::kCellCount> cells_{};
    std::array<QLineEdit*, homeplan::kDailyCount> edits_{};
    homeplan::PlanInHand& plan_;
    homeplan::AppSettingsData& settings_;
    homeplan::FieldBinding<homeplan::WeeklyValues> texts_; // daily activities, memo
    ServicePicker picker_;
    std::uint8_t halfCellStep_ = 0;
    bool filling_ = false;
    int watch_ = 0;
};
