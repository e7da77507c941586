#pragma once
// The quoted comma-separated dialect of plan records and master lines.
#include <string>
#include <string_view>
#include <vector>

namespace homeplan {

// Joins values with commas; a value holding a blank (codes 1..32), a double
// quote or a comma is enclosed in double quotes with its quotes doubled.
std::string JoinCommaText(const std::vector<std::string>& fields);

// Splits a line into values: blanks outside quotes separate, commas separate,
// a quoted value runs to its closing quote (a doubled quote stands for one).
std::vector<std::string> SplitCommaText(std::string_view line);

// Splits only the first `count` values of `line` by the same rule, stopping
// as soon as they are found; fewer come back when the line holds fewer.
std::vector<std::string> SplitCommaTextPrefix(std::string_view line, std::size_t count);

} // namespace homeplan
