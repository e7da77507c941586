#pragma once
// The phrase library at a memo of the sheets: the context menu's "文例から
// 挿入…" (also F2) opens a picker of the phrases of the memo's category, and
// "選択した文を文例に登録" keeps the selected text (or the whole memo) as a
// phrase of that category.
#include <QDialog>

#include <functional>
#include <string>
#include <vector>

#include "core/masters/PhraseRecord.h"

class LimitedMemo;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;

namespace homeplan {

// Gives `memo` the two menu items and the F2 key. `category` is one of
// PhraseCategories(), or empty for a memo that has none: its picker shows
// every phrase and it cannot keep a phrase. `moreItems`, when set, adds the
// window's own items to the end of the memo's context menu.
void InstallPhraseHook(LimitedMemo* memo, const std::string& category,
                       std::function<void(QMenu* menu)> moreItems = {});

// What else learns of a phrase kept from a memo: `registered` gets its line
// once the phrase file holds it (the phrase list shows it). The window owner
// sets it; nullptr: nothing else learns.
void OnPhraseRegistered(std::function<void(const std::string& line)> registered);

// The picker, opened window-modal over the memo's window.
class PhrasePicker : public QDialog {
    Q_OBJECT
  public:
    PhrasePicker(LimitedMemo* memo, std::string category);

    QLineEdit* Edit1 = nullptr;       // the filter
    QCheckBox* CheckBox1 = nullptr;   // "すべての分類"
    QListWidget* ListBox1 = nullptr;  // the phrases, one row each
    QPlainTextEdit* Memo1 = nullptr;  // the whole phrase of the current row
    QLabel* Label1 = nullptr;         // the lines it takes and the lines left
    QPushButton* BtnInsert = nullptr; // also Enter and a double-click
    QPushButton* BtnCancel = nullptr;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // Puts the current phrase in at the memo's cursor (asking first when it
    // does not fit the memo's lines) and closes the picker.
    void InsertCurrent();
    void ApplyFilter();
    void ShowCurrent();
    // Displayed lines of the memo once `text` has replaced its selection.
    int LinesAfterInsert(const QString& text) const;

    LimitedMemo* memo_;
    std::string category_;
    std::vector<Phrase> phrases_;
};

} // namespace homeplan
