#pragma once
// Joins the fields of a record to the controls that show them. A window
// declares once which control shows which field; the binding then puts a
// record into the controls (show) and reads the controls back into a record
// (gather), converting code page 932 at this one place. A field is named by
// the caption the core gives it (the record's own field table), so messages
// and the window say the same words. It knows no window and no layout: a
// form built in pixel geometry and one built with Qt layouts bind alike.
//
//   FieldBinding<MeetingRecord> b;
//   b.bind(editPlace, &MeetingRecord::place)            // caption from the core
//    .bind(CellOf(table, 0, 1), 8)                      // the 9th field of the table
//    .bind(editNote, access, "備考", FieldRead::Trimmed);  // a field of no table
//    .bindRows(table, MeetingRecord::Lists().front(), 12); // a list, a row an item
//   b.show(record);  ...  MeetingRecord m = b.gathered(); // CoreError naming the field
#include "core/platform/CoreError.h"
#include "core/records/RecordVersions.h"

#include <QString>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

class QTableWidget;
class QWidget;

namespace homeplan {

// How a control's text becomes the value of its field.
enum class FieldRead {
    Whole,     // the text as shown; a memo's lines joined by CR LF
    Trimmed,   // without the spaces around it (a date, a time, a number)
    FirstLine, // the first displayed line of a memo (a one-line box of a form)
};

// The text of one control as a binding reads and writes it. TextOf(widget)
// serves labels, line edits, combo boxes and memos (ControlText and
// SetControlText); a control with a text of its own (a date picker, a table
// cell) gives its own pair.
struct FieldControl {
    QWidget* widget = nullptr; // the control, or the table of a cell
    std::function<QString()> read;
    std::function<void(const QString&)> write;
};
FieldControl TextOf(QWidget* widget);
// The cell of a table widget (an item is made when the cell has none).
FieldControl CellOf(QTableWidget* table, int row, int column);
// The row count of a table, and the table as a widget (for the headers
// that only declare it).
int RowCount(const QTableWidget* table);
QWidget* WidgetOf(QTableWidget* table);
void SetRowCount(QTableWidget* table, int rows);

// A field whose text code page 932 cannot hold: its caption (UTF-8), its
// control and the characters, each once.
struct UnstorableField {
    std::string caption;
    QWidget* widget = nullptr;
    QString characters;
};

// The part of a binding that knows no record: the controls, their captions,
// and the texts as code page 932 bytes.
class FieldControls {
  public:
    std::size_t size() const { return fields_.size(); }
    const std::string& caption(std::size_t i) const { return fields_.at(i).caption; }
    QWidget* widget(std::size_t i) const { return fields_.at(i).control.widget; }
    // The control of the field named `caption`; nullptr when none is bound.
    QWidget* widgetOf(const std::string& caption) const;

  protected:
    void add(FieldControl control, std::string caption, FieldRead read);
    // The text of field i as stored; unencodable characters go to `bad`.
    std::string read(std::size_t i, QString& bad) const;
    void write(std::size_t i, const std::string& bytes) const;
    // A text as stored; the characters code page 932 cannot hold go to
    // `bad`, each once.
    static std::string Stored(const QString& text, QString& bad);
    static QString Shown(const std::string& bytes);
    // CoreError: "「caption」の文字「…」はファイルに保存できません…".
    [[noreturn]] static void RefuseUnstorable(const UnstorableField& f);

  private:
    struct Field {
        FieldControl control;
        std::string caption;
        FieldRead read;
    };
    std::vector<Field> fields_;
};

// The caption the record's own field table (Record::Fields()) gives a
// member; the tables of the masters name their members, those of the
// month's records reach them through a function. std::logic_error when the
// table has no such field (a binding declared wrongly).
template <class Record> std::string CoreCaption(std::string Record::*member) {
    Record probe{};
    const std::string* wanted = &(probe.*member);
    for (const auto& f : Record::Fields()) {
        if constexpr (requires { f.member; }) {
            if (f.member == member) return f.caption;
        } else {
            if (&f.get(probe) == wanted) return f.caption;
        }
    }
    throw std::logic_error("the record's field table has no such member");
}

template <class Record> class FieldBinding : public FieldControls {
  public:
    using Access = std::function<std::string&(Record&)>;

    // `control` shows the field that `access` reaches, named `caption`
    // (UTF-8) in messages.
    FieldBinding& bind(FieldControl control, Access access, std::string caption,
                       FieldRead read = FieldRead::Whole) {
        add(std::move(control), std::move(caption), read);
        access_.push_back(std::move(access));
        return *this;
    }
    // A member of the record, named by the record's own field table.
    FieldBinding& bind(FieldControl control, std::string Record::*member,
                       FieldRead read = FieldRead::Whole) {
        return bind(std::move(control), Member(member), CoreCaption(member), read);
    }
    FieldBinding& bind(QWidget* control, std::string Record::*member,
                       FieldRead read = FieldRead::Whole) {
        return bind(TextOf(control), member, read);
    }
    // A member with a caption of the window's own (a record without a table
    // of captions).
    FieldBinding& bind(QWidget* control, std::string Record::*member, std::string caption,
                       FieldRead read = FieldRead::Whole) {
        return bind(TextOf(control), Member(member), std::move(caption), read);
    }
    // A field that `access` reaches inside a member (an attendee's name),
    // named by the entry of the record's field table that reaches the same.
    FieldBinding& bind(FieldControl control, const Access& access,
                       FieldRead read = FieldRead::Whole) {
        Record probe{};
        const std::string* wanted = &access(probe);
        for (const auto& f : Record::Fields())
            if (&f.get(probe) == wanted) return bind(std::move(control), access, f.caption, read);
        throw std::logic_error("the record's field table has no such field");
    }
    // Field `index` of the record's field table (Record::Fields()), for the
    // fields that have no member of their own (a meeting's attendees).
    FieldBinding& bind(FieldControl control, std::size_t index, FieldRead read = FieldRead::Whole) {
        const auto& f = Record::Fields().at(index);
        return bind(std::move(control), f.get, f.caption, read);
    }

    // The rows of `table` show the items of `list` (RecordList), column p
    // part p: as many rows as items, and at least `minRows`. Gathering reads
    // every row; blank rows at the end are no items.
    FieldBinding& bindRows(QTableWidget* table, const RecordList<Record>& list, int minRows) {
        rows_.push_back({table, list, minRows});
        return *this;
    }

    // Shows the record's values in the controls.
    void show(const Record& r) const {
        Record copy = r; // the accessors reach into a record they may change
        for (std::size_t i = 0; i < access_.size(); ++i)
            write(i, access_[i](copy));
        for (const Rows& b : rows_) {
            const std::size_t n = b.list.size(r);
            SetRowCount(b.table, std::max(b.minRows, static_cast<int>(n)));
            for (int row = 0; row < RowCount(b.table); ++row)
                for (std::size_t p = 0; p < b.list.parts.size(); ++p)
                    CellOf(b.table, row, static_cast<int>(p))
                        .write(static_cast<std::size_t>(row) < n
                                   ? Shown(b.list.value(r, static_cast<std::size_t>(row), p))
                                   : QString());
        }
    }
    // Reads the controls into the bound fields of `r` (the others stay) and
    // gives the fields whose text code page 932 cannot hold; such a field
    // holds the text with those characters left out.
    std::vector<UnstorableField> gather(Record& r) const {
        std::vector<UnstorableField> bad;
        for (std::size_t i = 0; i < access_.size(); ++i) {
            QString chars;
            access_[i](r) = read(i, chars);
            if (!chars.isEmpty()) bad.push_back({caption(i), widget(i), chars});
        }
        for (const Rows& b : rows_) {
            const auto n = static_cast<std::size_t>(RowCount(b.table));
            b.list.resize(r, n);
            for (std::size_t row = 0; row < n; ++row)
                for (std::size_t p = 0; p < b.list.parts.size(); ++p) {
                    QString chars;
                    const int column = static_cast<int>(p);
                    b.list.get(r, row, p) =
                        Stored(CellOf(b.table, static_cast<int>(row), column).read(), chars);
                    if (!chars.isEmpty())
                        bad.push_back({b.list.PartCaption(row, p), WidgetOf(b.table), chars});
                }
            b.list.resize(r, b.list.Used(r));
        }
        return bad;
    }
    // The controls over `r`; CoreError naming the first field whose text
    // code page 932 cannot hold.
    Record gathered(Record r = Record{}) const {
        const std::vector<UnstorableField> bad = gather(r);
        if (!bad.empty()) RefuseUnstorable(bad.front());
        return r;
    }

  private:
    static Access Member(std::string Record::*member) {
        return [member](Record& r) -> std::string& { return r.*member; };
    }

    struct Rows {
        QTableWidget* table;
        RecordList<Record> list;
        int minRows;
    };
    std::vector<Access> access_;
    std::vector<Rows> rows_;
};

} // namespace homeplan
