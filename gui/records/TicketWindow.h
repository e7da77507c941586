#pragma once
// 「サービス利用票」: one client's ticket of a month (第6表 and its 別表):
// made from the plan in force, its days clicked on the calendar (予定 and
// 実績), lines added and removed, checked against the limit as it is edited,
// saved as a new version in "Riyouhyo.txt". 翌月分を一括作成 makes next
// month's tickets of every client at once.
#include "core/tickets/Tickets.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;

class TicketWindow : public QDialog {
    Q_OBJECT
  public:
    TicketWindow(QWidget* parent);

    QComboBox* ComboClient = nullptr;
    QLineEdit* EditMonth = nullptr;  // YYYYMM
    QPushButton* BtnLoad = nullptr;  // 読込: the saved ticket of the client and month
    QPushButton* BtnMake = nullptr;  // 計画から作成
    QPushButton* BtnBatch = nullptr; // 翌月分を一括作成
    QLabel* LabelLevel = nullptr;
    QComboBox* ComboChangedLevel = nullptr; // the level it changed to within the month
    QLineEdit* EditChangedOn = nullptr;
    QLineEdit* EditIssued = nullptr; // 交付日
    // Two rows a line: 予定 then 実績. Columns as below, then the 31 days
    // and the total. The service and the hours are typed; the office and the
    // code are picked from their masters by a double-click.
    QTableWidget* GridLines = nullptr;
    QPushButton* BtnAddLine = nullptr;
    QPushButton* BtnRemoveLine = nullptr;
    QPushButton* BtnActual = nullptr; // 実績に予定を写す
    QPushButton* BtnSave = nullptr;
    QPushButton* BtnHistory = nullptr;     // 履歴: the saved versions of the client's month
    QPushButton* BtnPrint = nullptr;       // 印刷（PDF）: 利用票 and 別表
    QPushButton* BtnPrintOffice = nullptr; // 提供票: one office's, chosen from the lines
    QPushButton* BtnClose = nullptr;
    QLabel* LabelTotals = nullptr;
    QListWidget* ListCosts = nullptr;    // per office and kind of service
    QListWidget* ListProblems = nullptr; // naming line and day

    enum Column { ColKind, ColService, ColOffice, ColCode, ColHours, ColExcess, ColFirstDay };
    static constexpr int kTotalColumn = ColFirstDay + homeplan::kMonthDays;

    // Shows the window with the masters read again.
    void Open();
    bool modified() const { return modified_; }
    // The lines in hand and the check of them.
    const std::vector<homeplan::TicketLine>& lines() const { return lines_; }
    const homeplan::TicketCheck& check() const { return check_; }

  protected:
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

  private:
    void LoadTicket();
    void MakeFromPlan();
    void MakeForAllClients();
    void AddLine();
    void RemoveSelectedLine();
    void CopyPlannedToActual();
    void SaveTicket();
    void PrintTicket(bool oneOffice);
    // The ticket as the controls hold it.
    homeplan::TicketRecord Gathered() const;
    void ToggleDayMark(int row, int column);
    void TakeEditedCell(int row, int column);
    // A double-click on the office or code of a line: picked from the master.
    void PickFromMaster(int row, int column);
    void ShowMonthHistory();
    // The ticket in hand into the controls, and the check again.
    void ShowTicket(const homeplan::TicketRecord& t,
                    const std::vector<homeplan::TicketLine>& lines);
    void Refill();
    void Recheck();
    bool AskToDiscard();
    std::optional<homeplan::CalMonth> Month() const;
    void SetModified(bool on) { modified_ = on; }

    std::vector<homeplan::ClientRecord> clients_;
    std::vector<homeplan::OfficeRecord> offices_;
    std::vector<homeplan::ServiceCodeRecord> codes_;
    homeplan::TicketRecord ticket_; // as saved or made (its version)
    std::vector<homeplan::TicketLine> lines_;
    homeplan::TicketCheck check_;
    bool modified_ = false;
    bool filling_ = false;
};
