#pragma once
// The quoted comma-separated dialect of plan records, as the main program
// writes and reads it. dataconv keeps its own copy: the two programs meet only
// in the file format.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace dataconv {

// The values of one split line. Most values are views into the line itself,
// so the line must outlive the list's use; values whose doubled quotes had to
// be undone live in the list. Splitting into the same list again reuses its
// storage, so a loop over many lines allocates only while lines grow.
class FieldList {
  public:
    FieldList() = default;
    FieldList(const FieldList&) = delete; // the views would point into the other list
    FieldList& operator=(const FieldList&) = delete;

    std::size_t size() const { return fields_.size(); }
    bool empty() const { return fields_.empty(); }
    std::string_view operator[](std::size_t i) const { return {fields_[i].data, fields_[i].size}; }
    // True when the join rule writes value i in double quotes.
    bool needsQuotes(std::size_t i) const { return fields_[i].quote; }

  private:
    friend void SplitCommaText(std::string_view line, FieldList& out);
    struct Field {
        const char* data;
        std::size_t size;
        bool quote;
    };
    std::string store_; // values with doubled quotes undone; never reallocated while splitting
    std::vector<Field> fields_;
};

// Splits a line into values: blanks (codes 1..32) outside quotes separate,
// commas separate, a quoted value runs to its closing quote (a doubled quote
// stands for one; a missing closing quote lets it run to the end of the line).
// A comma as the last character adds one empty value; an empty line or a line
// of blanks gives no values.
void SplitCommaText(std::string_view line, FieldList& out);
std::vector<std::string> SplitCommaText(std::string_view line);

// True when a value must be written in double quotes: it holds a blank,
// a double quote or a comma.
bool NeedsQuotes(std::string_view value);

// Appends one value as the join rule writes it.
void AppendCommaValue(std::string& out, std::string_view value);

// Writes one value as the join rule writes it, given whether it needs quotes,
// at `w`, which has room for 2 * value.size() + 2 bytes; returns the end.
char* PutCommaValue(char* w, std::string_view value, bool quote);

// Joins values with commas by the rule above. A list of exactly one empty
// value gives two double quotes.
std::string JoinCommaText(const std::vector<std::string>& values);

} // namespace dataconv
