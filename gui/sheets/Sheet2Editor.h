#pragma once
// Plan sheet (2): needs, goals with their periods and the services that
// answer them, as a table of rows that grows with its texts. A need or goal
// that goes on into the next row (Sheet2Structure) shows as one cell over
// its rows. Rows are added, inserted, deleted and moved from the buttons,
// the context menu and the keys.
#include "core/masters/ConfFile.h"
#include "core/plan/PlanInHand.h"
#include "gui/widgets/FieldBinding.h"

#include <QDialog>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QGridLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QScrollArea;

class Sheet2Editor : public QDialog {
    Q_OBJECT
  public:
    // The editor shows `plan`, hands it its rows on every change, marks the
    // user's changes on it and keeps its place in `settings` (its size in
    // the user's settings).
    Sheet2Editor(homeplan::PlanInHand& plan, homeplan::AppSettingsData& settings);
    ~Sheet2Editor() override;

    // The rows as the sheet shows them, top to bottom. Characters code page
    // 932 cannot hold are left out and named in `unstorable` (UTF-8, each
    // once).
    std::vector<homeplan::Sheet2Row> values(std::string* unstorable = nullptr) const;
    // Shows `rows` as a loaded plan (at least one row).
    void setValues(const std::vector<homeplan::Sheet2Row>& rows);
    // Hands what the sheet shows to the plan in hand (not while setValues
    // is showing a plan): every change does.
    void publish();

    // Opens the period picker for a period field: what the right button on
    // it does. None set: the right button does nothing.
    void setPeriodPicker(std::function<void(QLineEdit* field)> pick) {
        pickPeriod_ = std::move(pick);
    }
    // What "戻る" shows after the sheet closes (the main window).
    void setBackTo(QWidget* window) { backTo_ = window; }

    int rowCount() const { return static_cast<int>(rows_.size()); }
    // The box of column `column` (an index of kSheet2Columns) in row `row`
    // (from 1), named Sheet2BoxName(kSheet2Columns[column], row).
    QWidget* box(int row, int column) const;
    // The row of a box of the table (from 1); 0 for anything else.
    int rowOf(const QObject* o) const;
    // The row the row commands act on: the row of the box last focused.
    int currentRow() const { return current_; }
    QLabel* clientNameLabel() const { return clientNameLabel_; } // Label3
    QPushButton* backButton() const { return backButton_; }      // Button1 "戻る"
    QScrollArea* rowsArea() const { return area_; }

  public Q_SLOTS:
    void done(int r) override;

  protected:
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    struct RowBoxes;
    enum class Command { Add, Insert, Delete, Up, Down, Continue, OwnCells };

    void buildHeader(QGridLayout* grid);
    void buildCommands();
    // Makes the boxes of row `row` (from 1) at the end of the table.
    void appendRow();
    void setRowCount(int count);
    // The table's cells in the grid: a need or goal that goes on is one cell
    // with the cell above it, except in the row opened for its own cells.
    void placeCells(const std::vector<homeplan::Sheet2Row>& rows, bool force = false);
    void chainTabOrder();
    // Shows `rows` after a row command, marks the change and puts the
    // cursor into row `focusRow`.
    void changeRows(std::vector<homeplan::Sheet2Row> rows, int focusRow, int openRow);
    // Puts `rows` into the boxes (as many rows as they are) and places the
    // cells; with keepCursor the box that had the cursor keeps it (a row
    // command puts it into its row itself).
    void showRows(const std::vector<homeplan::Sheet2Row>& rows, int openRow, bool keepCursor);
    void run(Command c);
    void updateCommands();
    void addRowMenu(QMenu* menu, int row);
    void focusRow(int row);
    void cellEdited(int row, int column);
    // The rows the boxes show, with the characters of each row that code
    // page 932 cannot hold.
    std::vector<homeplan::Sheet2Row>
    gatherRows(std::vector<std::vector<homeplan::UnstorableField>>& unstorable) const;
    // Hands handed_ to the plan in hand.
    void handOn();
    void followCursor(QWidget* memo);

    // Shows the client name of the plan in hand.
    void showClientName();
    // "○" becomes empty, anything else becomes "○".
    void toggleMark(int row);
    void goBack();

    QLabel* clientNameLabel_ = nullptr;
    QPushButton* backButton_ = nullptr;
    QScrollArea* area_ = nullptr;
    QWidget* table_ = nullptr;
    QGridLayout* grid_ = nullptr;
    homeplan::PlanInHand& plan_;
    homeplan::AppSettingsData& settings_;
    std::vector<std::unique_ptr<RowBoxes>> rows_;
    // The boxes of rows beyond the last, last row at the back, hidden and
    // without names, ready for a plan that has those rows again.
    std::vector<std::unique_ptr<RowBoxes>> spare_;
    // What the plan in hand was last handed, row by row, with the characters
    // of each row that code page 932 cannot hold: a keystroke reads its own
    // row again, not the whole sheet.
    std::vector<homeplan::Sheet2Row> handed_;
    std::vector<std::vector<homeplan::UnstorableField>> unstorable_;
    // For each row, whether its need, long-term and short-term goal cells
    // are one with the cell above, as the grid places them now.
    std::vector<std::array<bool, 3>> joined_;
    std::array<QAction*, 7> commands_{};
    std::function<void(QLineEdit*)> pickPeriod_;
    QWidget* backTo_ = nullptr;
    int current_ = 1;
    int openRow_ = 0; // the row that shows its own need and goal cells (0: none)
    bool filling_ = false;
    int watch_ = 0;
};
