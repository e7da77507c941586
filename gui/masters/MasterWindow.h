#pragma once
// What the three master windows share: a list box that is the working copy
// of one master file, the input controls of one record, and the handlers of
// "追加", "編集", "削除", "書込" and "戻る". A window builds its controls and
// declares its fields in line order; everything else happens here.
#include <QDate>
#include <QDialog>
#include <QStringList>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class QComboBox;
class QDateEdit;
class QListWidget;
class QPushButton;

namespace homeplan {

class MasterWindow : public QDialog {
    Q_OBJECT
  public:
    QListWidget* ListBox1 = nullptr;

    // The entries as stored (code page 932), in list order.
    const std::vector<std::string>& Entries() const { return entries_; }
    // True after a change of the list until the next successful write.
    bool HasUnsavedChanges() const { return modified_; }
    // Adds a line that has already been written to the file by other means:
    // the list shows it, and it does not count as a change.
    void AppendSavedEntry(const std::string& line) { AppendItem(line); }

  protected:
    explicit MasterWindow(const char* fileName);

    // Declares the next field of a line: a QLineEdit, an editable QComboBox,
    // a QDateEdit or a multi-line QPlainTextEdit, with the caption that names it in messages.
    void AddField(QWidget* input, const QString& caption);
    // The list box, filled from the file; call once the fields are declared.
    QListWidget* MakeList(int x, int y, int w, int h);
    // A check of the whole line (code page 932 values) before "追加" and
    // "編集" take it: the UTF-8 message naming the bad field, or empty.
    void SetLineCheck(std::function<std::string(const std::vector<std::string>&)> check) {
        lineCheck_ = std::move(check);
    }
    void ConnectButtons(QPushButton* add, QPushButton* modify, QPushButton* remove,
                        QPushButton* write, QPushButton* back);

    bool eventFilter(QObject* watched, QEvent* event) override;

    // The line format. The lists of names split and join at bare commas and
    // refuse a comma or a line break in a field; a list whose lines follow
    // another format overrides these. Values are code page 932; a value of a
    // multi-line input holds its line breaks as CR LF.
    virtual std::vector<std::string> SplitLine(std::string_view line) const;
    virtual std::string JoinLine(const std::vector<std::string>& values) const;
    virtual bool FieldsKeepCommas() const { return false; }
    // A last look at the values before they become a line: false (after a
    // message) keeps the list as it is.
    virtual bool CheckValues(const std::vector<std::string>& values);
    // What the list shows for a line.
    virtual QString ItemText(const std::string& line) const;

  private:
    // The handlers of the list and of the five buttons.
    void ListBox1Click(); // an entry was selected: its fields fill the inputs
    void AddClick();      // the inputs as a new last entry
    void ModifyClick();   // the inputs replace the selected entry
    void DeleteClick();   // removes the selected entry after a question
    void WriteClick();    // replaces the file with the list
    void ReturnClick();   // hides the window

    struct Field {
        QWidget* input;
        QString caption;
    };
    int SelectedRow() const;
    // The line of the inputs, or nothing (after a message) when a field holds
    // what the file cannot keep.
    bool BuildLine(std::string& line);
    void ClearTextInputs();
    void AppendItem(const std::string& line);

    std::string fileName_;
    std::vector<Field> fields_;
    std::function<std::string(const std::vector<std::string>&)> lineCheck_;
    std::vector<std::string> entries_;
    bool modified_ = false;
    bool pressOnSelected_ = false;
};

// An editable drop-down list offering `items`: a typed beginning of an item
// is completed to the first item that starts with it; other text stays.
QComboBox* MakeOfferCombo(QWidget* parent, const QString& name, int x, int y, int w, int h,
                          const QStringList& items);
// A date picker showing the short date yyyy/mm/dd with a drop-down calendar.
QDateEdit* MakeDatePicker(QWidget* parent, const QString& name, int x, int y, int w, int h,
                          QDate start);

} // namespace homeplan
