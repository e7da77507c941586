#pragma once
// "期限一覧": for every client with a plan in the plan files of the working
// folder, of the folders added and the file last used, the end of the certification
// and the nearest end of a goal or service period of the latest plan,
// coloured by how soon they come. A double-click loads that plan.
#include "core/plan/Deadlines.h"
#include "core/plan/PlanInHand.h"
#include "core/records/Assessment.h"
#include "core/records/Monitoring.h"

#include <QColor>
#include <QDate>
#include <QDialog>
#include <QString>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableView;
class DueListModel;

class DeadlineListWindow : public QDialog {
    Q_OBJECT
  public:
    // A plan double-clicked becomes `plan` (the plan in hand).
    explicit DeadlineListWindow(homeplan::PlanInHand& plan);

    QLabel* LabelFile = nullptr;                // what is listed (the files in its tooltip)
    QPushButton* BtnFile = nullptr;             // "ファイル選択": a plan file elsewhere
    QPushButton* BtnFolder = nullptr;           // "フォルダ追加"
    QLineEdit* EditFilter = nullptr;            // part of a client name
    QSpinBox* SpinOrange = nullptr;             // days: orange at or below
    QSpinBox* SpinYellow = nullptr;             // days: yellow at or below
    QCheckBox* ChkReminder = nullptr;           // the main window's line at start-up
    QSpinBox* SpinMonitorDay = nullptr;         // a month without a visit is orange after this day
    QSpinBox* SpinAssessmentInterval = nullptr; // months an assessment covers
    QTableView* GridDue = nullptr;              // on a DueListModel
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
        ColAssessment,   // the last assessment, and what the plan lacks of one
        ColumnCount
    };
    // Row colours: past, within the orange days, within the yellow days.
    static inline const QColor kExpiredColor{255, 102, 102};
    static inline const QColor kOrangeColor{255, 178, 102};
    static inline const QColor kYellowColor{255, 255, 128};

    // Data of the name cell beside the listed plan (PlanLoad.h): the plan
    // file it is in.
    static constexpr int kFileRole = Qt::UserRole + 4;

    // Shows the window with every plan file listed.
    void Open();

    QString ListedFile; // the plan file last used
    // The day the days are counted from: today, unless set (tests).
    QDate Today() const;
    void SetToday(const QDate& d) { today_ = d; }

  private:
    // Lists every plan file: the working folder's, the added folders' and
    // the last used one.
    void ListAll();
    // Remembers a file as the last used one and lists it with the others.
    void ListFile(const QString& path);
    void addFolder();
    // Redraws the rows (filter, thresholds) without reading the file again.
    void Refill();
    void chooseFile();
    void loadPlanOfRow(int row);
    void SavePrefs();
    DueListModel* rows_ = nullptr;
    // Shared with the overview the summaries keep; never null.
    std::shared_ptr<const homeplan::DueOverview> overview_ =
        std::make_shared<const homeplan::DueOverview>();
    // Monitoring visits of the support record in the working folder; none
    // read when there is no such file (monitoring is then not shown).
    std::shared_ptr<const std::map<std::string, std::vector<homeplan::CalDate>>> visits_;
    // Each client's last assessment in the working folder.
    std::vector<homeplan::LastAssessment> assessments_;
    QDate today_;
    bool loadingPrefs_ = false;
    homeplan::PlanInHand& plan_;
};
