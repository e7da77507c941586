#pragma once
// 「サービス担当者会議の要点」: the meetings of a client (第4表), the one in
// hand with its attendee table and four texts. Saving appends a version;
// the list shows the latest versions, or every version with the history
// switch.
#include "core/records/MonthRecords.h"
#include "gui/widgets/FieldBinding.h"

#include <QDialog>

class LimitedMemo;
class QBoxLayout;
class QLayout;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

class MeetingWindow : public QDialog {
    Q_OBJECT
  public:
    MeetingWindow(QWidget* parent);

    QComboBox* ComboClient = nullptr;
    QComboBox* ComboMeetings = nullptr; // the client's meetings, by date
    QCheckBox* ChkHistory = nullptr;
    QComboBox* ComboAuthor = nullptr;
    QLineEdit* EditMadeOn = nullptr;
    QLineEdit* EditHeldOn = nullptr;
    QLineEdit* EditPlace = nullptr;
    QLineEdit* EditStart = nullptr;
    QLineEdit* EditEnd = nullptr;
    QLineEdit* EditCount = nullptr;
    QTableWidget* GridAttendees = nullptr;    // 所属（職種）, 氏名; 12 rows or more
    QPushButton* BtnAddAttendee = nullptr;    // 行を追加: a row after the last
    QPushButton* BtnRemoveAttendee = nullptr; // 行を削除: the current row
    LimitedMemo* MemoTopics = nullptr;
    LimitedMemo* MemoDiscussion = nullptr;
    LimitedMemo* MemoConclusion = nullptr;
    LimitedMemo* MemoRemaining = nullptr;
    QPushButton* BtnNeeds = nullptr; // the needs of the client's latest plan as topics
    QPushButton* BtnNew = nullptr;
    QPushButton* BtnSave = nullptr;
    QPushButton* BtnDelete = nullptr;
    QPushButton* BtnPrint = nullptr;
    QPushButton* BtnClose = nullptr;

    void Open();
    bool modified() const { return modified_; }

  protected:
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

  private:
    QLayout* buildPickRow();
    QLayout* buildHead();
    void buildAttendees(QBoxLayout* top);
    QLayout* buildTexts();
    QLayout* buildButtons();
    void connectChanges();
    void bindMeeting();
    // Another client picked: their meetings, after asking about changes.
    void takeClient();
    // A meeting picked from the list: it is the meeting in hand.
    void showPickedMeeting(int index);
    // The needs of sheet (2) of the client's latest plan added to 検討した項目.
    void takeNeedsAsTopics();
    // 行を追加, 行を削除 of the attendee table.
    void addAttendeeRow();
    void removeAttendeeRow();
    // "新規", "保存", "削除", "印刷（PDF）".
    void startNewMeeting();
    void saveMeeting();
    void deleteMeeting();
    void printMeeting();
    void ReadMeetings();
    void FillMeetingList();
    void Show(const homeplan::MeetingRecord& m);
    void ClearMeeting();
    homeplan::MeetingRecord Gathered() const;
    const homeplan::MeetingRecord* InHand() const;

    QString client_;
    std::vector<homeplan::MeetingRecord> versions_;           // the client's, file order
    homeplan::FieldBinding<homeplan::MeetingRecord> meeting_; // the meeting in hand
    std::string inHand_;
    bool modified_ = false;
    bool filling_ = false;
};
