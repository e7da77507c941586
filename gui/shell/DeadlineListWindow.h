#pragma once
// "期限一覧": for every client of a plan file, the end of the certification
// and the nearest end of a goal or service period of the latest plan,
// coloured by how soon they come. A double-click loads that plan.
#include "core/Deadlines.h"
#include "core/Monitoring.h"
#include "core/PlanInHand.h"
#include "gui/widgets/AppWindows.h"

#include <QColor>
#include <QDate>
#include <QDialog>
#include <QString>

#include <map>
#include <optional>
#include <string>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;

class DeadlineListWindow : public QDialog {
    Q_OBJECT
  public:
    // A plan double-clicked becomes `plan` (the plan in hand).
    explicit DeadlineListWindow(homeplan::PlanInHand& plan);

    QLabel* LabelFile = nullptr;        // the file listed
    QPushButton* BtnFile = nullptr;     // "ファイル選択"
    QLineEdit* EditFilter = nullptr;    // part of a client name
    QSpinBox* SpinOrange = nullptr;     // days: orange at or below
    QSpinBox* SpinYellow = nullptr;     // days: yellow at or below
    QCheckBox* ChkReminder = nullptr;   // the main window's line at start-up
    QSpinBox* SpinMonitorDay = nullptr; // a month without a visit is orange after this day
    QTableWidget* GridDue = nullptr;
    QLabel* LabelHint = nullptr;

    enum Column {
        ColName,
        ColLevel,
        ColPlanDate,
        ColCertEnd,
        ColCertDays,
        ColPeriodEnd,
        ColPeriodKind,
        ColPeriodDays,
        ColUnknown,
        ColMonitorLast,  // the last monitoring visit
        ColMonitorMonth, // this month's visit: 済, 未, or the month without one
        ColumnCount
    };
    // Row colours: past, within the orange days, within the yellow days.
    static inline const QColor kExpiredColor{255, 102, 102};
    static inline const QColor kOrangeColor{255, 178, 102};
    static inline const QColor kYellowColor{255, 255, 128};

    // Shows the window with the last used file listed.
    void Open();

    QString ListedFile;
    // The day the days are counted from: today, unless set (tests).
    QDate Today() const;
    void SetToday(const QDate& d) { today_ = d; }

  private:
    // Lists a file and remembers it as the last used one.
    void ListFile(const QString& path);
    // Redraws the rows (filter, thresholds) without reading the file again.
    void Refill();
    void chooseFile();
    void loadPlanOfRow(int row);
    void SavePrefs();
    homeplan::DueOverview overview_;
    // Monitoring visits of the support record in the working folder; none
    // read when there is no such file (monitoring is then not shown).
    std::optional<std::map<std::string, std::vector<homeplan::CalDate>>> visits_;
    QDate today_;
    bool loadingPrefs_ = false;
    homeplan::PlanInHand& plan_;
};
