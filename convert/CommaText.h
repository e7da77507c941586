#pragma once
// The quoted comma-separated dialect of plan records, as the main program
// writes and reads it. dataconv keeps its own copy: the two programs meet only
// in the file format.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace dataconv {

// The values of one split line. Splitting into the same list again reuses
// its storage, so a loop over many lines allocates only while lines grow.
class FieldList {
public:
    std::size_t size() const { return ends_.size(); }
    bool empty() const { return ends_.empty(); }
    std::string_view operator[](std::size_t i) const {
        const std::size_t begin = i == 0 ? 0 : ends_[i - 1];
        return std::string_view(store_.data() + begin, ends_[i] - begin);
    }
    void clear() {
        store_.clear();
        ends_.clear();
    }

private:
    friend void SplitCommaText(std::string_view line, FieldList& out);
    std::string store_;             // the values one after the other
    std::vector<std::size_t> ends_; // where each value ends in store_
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

// Joins values with commas by the rule above. A list of exactly one empty
// value gives two double quotes.
std::string JoinCommaText(const std::vector<std::string>& values);

} // namespace dataconv
