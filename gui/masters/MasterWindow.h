#pragma once
// What the three master windows share: a list box that is the working copy
// of one master file, the input controls of one record, and the handlers of
// "追加", "編集", "削除", "書込" and "戻る". A window builds its controls and
// declares its fields in line order; everything else happens here.
#include "core/masters/MasterLine.h"
#include "core/masters/MasterLineMerge.h"
#include "core/platform/CoreError.h"
#include "gui/widgets/DateEntry.h"
#include "gui/widgets/FieldBinding.h"

#include <QDate>
#include <QDateEdit>
#include <QDialog>
#include <QStringList>

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class QComboBox;
class QListView;
class QPushButton;

namespace homeplan {

class MasterListModel;

class MasterWindow : public QDialog {
    Q_OBJECT
  public:
    // The list of the entries (its model: MasterListModel).
    QListView* ListBox1 = nullptr;
    MasterListModel* List() const { return list_; }

    // The entries as stored (code page 932), in list order.
    std::vector<std::string> Entries() const;
    // True after a change of the list until the next successful write, and
    // while the inputs hold what was typed but not added or edited in.
    bool HasUnsavedChanges() const { return modified_ || InputsTyped(); }
    // True after a change of the list until the next successful write (what
    // typed inputs hold aside).
    bool ListChanged() const { return modified_; }
    // What the exit would lose ("利用者マスターの未書込の変更"), or nothing.
    QString UnsavedChangeText() const;
    // Adds a line that has already been written to the file by other means:
    // the list shows it, and it does not count as a change. A list without
    // changes reads the file again instead.
    void AppendSavedEntry(const std::string& line);

  public Q_SLOTS:
    // "戻る", Escape and the close box: with changes not yet written the
    // user is asked first (いいえ keeps the window open); not while the
    // window is open modally for a pick.
    void reject() override;

  protected:
    explicit MasterWindow(const char* fileName);

    // Declares the next input: a QLineEdit, an editable QComboBox, a
    // QDateEdit or a multi-line QPlainTextEdit, with the caption that names
    // it in messages. Its value is the next of the values below.
    void AddField(QWidget* input, const QString& caption);
    // Declares the inputs as the fields of a master record (ClientRecord,
    // AuthorRecord, OfficeRecord), each named by the record's caption: a line
    // is read and written through the record, which also checks it.
    template <class Record>
    void BindRecord(std::initializer_list<std::pair<QWidget*, std::string Record::*>> inputs);
    // The list box, filled from the file; call once the fields are declared.
    QListView* MakeList(int x, int y, int w, int h);
    void ConnectButtons(QPushButton* add, QPushButton* modify, QPushButton* remove,
                        QPushButton* write, QPushButton* back);

    bool eventFilter(QObject* watched, QEvent* event) override;

    // The line format: the values of a line, one per input in declaration
    // order, and the line of the values. Values are code page 932; a value of
    // a multi-line input holds its line breaks as CR LF. Bound to a record,
    // the record reads and writes the line; otherwise the line is the values
    // at bare commas (SplitMasterLine). A list whose lines follow another
    // format overrides these. LineOf refuses values with a CoreError, whose
    // message the user is shown; the list then stays as it is.
    virtual std::vector<std::string> ValuesOf(std::string_view line) const;
    virtual std::string LineOf(const std::vector<std::string>& values) const;
    // The inputs refuse a comma unless the format keeps it; only multi-line
    // inputs take line breaks.
    virtual bool FieldsKeepCommas() const { return false; }
    // What the list shows for a line.
    virtual QString ItemText(const std::string& line) const;
    // Whether text typed into the inputs and not added counts as a change
    // (not where the inputs are a pick, as the service name is).
    virtual bool InputsAreEntries() const { return true; }

  private:
    // The handlers of the list and of the five buttons.
    void showSelectedEntry(); // an entry was selected: its fields fill the inputs
    void AddClick();          // the inputs as a new last entry
    void ModifyClick();       // the inputs replace the selected entry
    void DeleteClick();       // removes the selected entry after a question
    void WriteClick();        // replaces the file with the list (see MasterLineMerge.h)
    void ReturnClick();       // hides the window (as reject)

    int SelectedRow() const;
    // The line of the inputs, or nothing (after a message) when a field holds
    // what the file cannot keep. Over the `edited` line (編集), the fields no
    // input shows keep their values from it, byte for byte.
    bool BuildLine(std::string& line, const std::string* edited = nullptr);
    // The line of `values` over the `edited` line (see BuildLine).
    std::string LineOver(const std::string& edited, const std::vector<std::string>& values) const;
    // Empties the inputs; the date pickers too with `datesToo` (else they
    // keep their dates).
    void ClearTextInputs(bool datesToo = false);
    // The inputs as they show, and whether they differ from what they last
    // showed after a fill, an emptying, 追加 or 編集.
    QStringList InputTexts() const;
    void TakeInputsAsEntered() { entered_ = InputTexts(); }
    bool InputsTyped() const;
    // Fills the list from the file.
    void ReadFile();
    // Another PC wrote the file since it was read (`now`): this window's
    // changes go on top of it, the user decides about lines both changed.
    // True when the user agrees to write the result.
    bool MergeWithChangedFile(const MasterSnapshot& now);

    std::string fileName_;
    // The inputs in line order, bound to the values of a line.
    std::vector<QWidget*> inputs_;
    FieldBinding<std::vector<std::string>> fields_;
    QStringList unreadable_; // dates a line holds that a picker cannot show
    std::function<std::vector<std::string>(std::string_view)> valuesOf_;
    std::function<std::string(const std::vector<std::string>&)> lineOf_;
    // The record's line of the values over an edited line, the fields of that
    // line after those the record knows (a newer program's) appended as read.
    std::function<std::string(std::string_view, const std::vector<std::string>&)> lineOver_;
    // The line of values merged from two valid lines: the record's line
    // without the checks of 追加 and 編集 (a line as another PC wrote it).
    std::function<std::string(const std::vector<std::string>&)> joinUnchecked_;
    MasterListModel* list_ = nullptr; // the lines and their origins
    MasterSnapshot read_;             // the file as the list was made from it
    bool modified_ = false;
    bool pressOnSelected_ = false;
    // The list shows a merge with another PC's changes that the user did not
    // agree to write yet: the next 書込 asks again.
    bool mergeUnconfirmed_ = false;
    QStringList entered_;
};

template <class Record>
void MasterWindow::BindRecord(
    std::initializer_list<std::pair<QWidget*, std::string Record::*>> inputs) {
    std::vector<std::string Record::*> members;
    for (const auto& [input, member] : inputs) {
        AddField(input, QString::fromStdString(CoreCaption(member)));
        members.push_back(member);
    }
    joinUnchecked_ = [members](const std::vector<std::string>& values) {
        Record r;
        for (std::size_t i = 0; i < members.size() && i < values.size(); ++i)
            r.*members[i] = values[i];
        return r.Line();
    };
    valuesOf_ = [members](std::string_view line) {
        const Record r = Record::Parse(line);
        std::vector<std::string> values;
        for (std::string Record::*m : members)
            values.push_back(r.*m);
        return values;
    };
    lineOf_ = [members](const std::vector<std::string>& values) {
        Record r;
        for (std::size_t i = 0; i < members.size(); ++i)
            r.*members[i] = values.at(i);
        if (const std::string complaint = r.Check(); !complaint.empty()) throw CoreError(complaint);
        return r.Line();
    };
    lineOver_ = [members](std::string_view edited, const std::vector<std::string>& values) {
        Record r = Record::Parse(edited);
        for (std::size_t i = 0; i < members.size(); ++i)
            r.*members[i] = values.at(i);
        if (const std::string complaint = r.Check(); !complaint.empty()) throw CoreError(complaint);
        const std::vector<std::string> read = SplitMasterLine(edited);
        const std::size_t known = Record::Fields().size();
        if (read.size() <= known) return r.Line();
        std::vector<std::string> fields = SplitMasterLine(r.Line());
        fields.resize(known);
        fields.insert(fields.end(), read.begin() + static_cast<std::ptrdiff_t>(known), read.end());
        return JoinMasterLine(fields);
    };
}

// An editable drop-down list offering `items`: a typed beginning of an item
// is completed to the first item that starts with it; other text stays.
QComboBox* MakeOfferCombo(QWidget* parent, const QString& name, int x, int y, int w, int h,
                          const QStringList& items);
// A drop-down list that only offers `items` (after an empty "not chosen"
// entry): typed text is not taken. A value of a line outside the items (an
// older wording, a hand-edited file) is shown as an extra entry and written
// back unchanged (ShowChoice).
QComboBox* MakeChoiceCombo(QWidget* parent, const QString& name, int x, int y, int w, int h,
                           const QStringList& items);
void ShowChoice(QComboBox* combo, const QString& value);
inline constexpr const char* kChoiceList = "choiceList";
inline constexpr int kKeptRole = Qt::UserRole + 7;

// The date entry of a master (DateEntry). It starts "not entered" (showing
// 未入力), which a master stores as an empty field; Delete returns it there.
// Typing a digit, an arrow key or the calendar start from today's date.
class DatePicker : public DateEntry {
    Q_OBJECT
  public:
    explicit DatePicker(QWidget* parent);
    bool isEntered() const { return date() != minimumDate(); }
    void clearDate() { setDate(minimumDate()); }
    // The date as a master line stores it: yyyy/mm/dd, or empty.
    QString storedText() const;

  protected:
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

  private:
    void showTodayInCalendar();
};
DatePicker* MakeDatePicker(QWidget* parent, const QString& name, int x, int y, int w, int h);

} // namespace homeplan
