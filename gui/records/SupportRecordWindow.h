#pragma once
// 「支援経過」: one client's entries of the support record (第5表) as a list
// by date, newest last; adding, editing and deleting append versions; a
// filter by dates, category and words; the history on request; print to PDF.
#include "core/records/MonthRecords.h"
#include "gui/widgets/FieldBinding.h"

#include <QDialog>

class LimitedMemo;
class QBoxLayout;
class QLayout;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class SupportEntriesModel;

class SupportRecordWindow : public QDialog {
    Q_OBJECT
  public:
    SupportRecordWindow(QWidget* parent);

    QComboBox* ComboClient = nullptr;
    QLineEdit* EditFrom = nullptr; // filter: yyyy/mm/dd or empty
    QLineEdit* EditTo = nullptr;
    QComboBox* ComboFilter = nullptr; // category, first item: all
    QLineEdit* EditSearch = nullptr;
    QCheckBox* ChkHistory = nullptr;   // every version, not only the latest
    QTableView* GridEntries = nullptr; // on a SupportEntriesModel
    QLabel* LabelCount = nullptr;
    // The entry in hand.
    QComboBox* ComboAuthor = nullptr;
    QLineEdit* EditDate = nullptr;
    QLineEdit* EditTime = nullptr;
    QComboBox* ComboCategory = nullptr; // editable: a new category joins the list
    LimitedMemo* MemoContent = nullptr;
    QPushButton* BtnNew = nullptr;
    QPushButton* BtnSave = nullptr;
    QPushButton* BtnDelete = nullptr;
    QPushButton* BtnPrint = nullptr;
    QPushButton* BtnClose = nullptr;

    enum Column { ColDate, ColTime, ColCategory, ColContent, ColState, ColumnCount };
    // Rows measured for the width of the date column: about as many as the
    // list shows at once (each costs a layout of its text, some 10 µs, at
    // every refill of the list).
    static constexpr int kDateWidthSample = 12;
    static constexpr int kIndexRole = Qt::UserRole; // of a row: index into the versions read

    // Shows the window with the lists read again.
    void Open();
    bool modified() const { return modified_; }

  protected:
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

  private:
    QLayout* buildFilterRow();
    void buildEntryList(QBoxLayout* top);
    QLayout* buildEntryFields();
    QLayout* buildButtons();
    void bindEntry();
    void connectChanges();

    // Another client picked: their entries, after asking about changes.
    void takeClient();
    // An entry of the list clicked: it is the entry in hand.
    void showClickedEntry(int row);
    // "新規", "保存", "削除", "印刷（PDF）".
    void startNewEntry();
    void saveEntry();
    void deleteEntry();
    void printEntries();
    // Reads the client's entries again and redraws the list.
    void ReadEntries();
    void Refill();
    void ClearEntry();
    void ShowEntry(const homeplan::SupportEntry& e);
    homeplan::EntryFilter Filter() const;
    // The entry as typed; CoreError naming the field that does not fit.
    homeplan::SupportEntry Gathered() const;
    void SetModified(bool on) { modified_ = on; }

    SupportEntriesModel* rows_ = nullptr;
    QString client_; // whose entries are listed
    homeplan::ClientEntries read_;
    // Per version of read_: its ids tangled in the file; made once a reading.
    std::vector<bool> tangled_;
    homeplan::FieldBinding<homeplan::SupportEntry> entry_; // the entry in hand
    std::string inHand_; // version id of the entry being edited, or empty
    bool modified_ = false;
    bool filling_ = false;
};
