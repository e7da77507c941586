#pragma once
// The quoted comma-separated dialect of plan records and master lines.
#include <cstdint>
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

// Splits `line` by the same rule: the first `count` values into `out` (as
// SplitCommaTextPrefix), the values after them into `rest`, one comma
// between each two, and the end of each in `restEnds` (value i is
// rest[restEnds[i - 1] + 1, restEnds[i]), the first from 0), for many short
// values that are kept together. A rest of plain values (no quote, no blank)
// is copied as it stands. Returns how many values the line holds.
// `sixteenAtATime` false scans the rest byte by byte where it would take
// sixteen bytes at a time (the same result).
std::size_t SplitCommaTextPacked(std::string_view line, std::size_t count,
                                 std::vector<std::string>& out, std::string& rest,
                                 std::vector<std::uint32_t>& restEnds, bool sixteenAtATime = true);

// Scans the first `count` values (count <= 64) by the same rule but makes
// only those whose bit is set in `keep` (bit i: value i) into strings, at
// out[i]; `out` is resized to `count` and the other places are left as they
// were. Returns how many values the line holds, at most `count`.
std::size_t SplitCommaTextSelected(std::string_view line, std::size_t count, std::uint64_t keep,
                                   std::vector<std::string>& out);

// Whether `line` holds at least `n` commas, inside quotes or not; it stops
// reading soon after the n-th. Sixteen bytes at a time where the processor
// has SSE2.
bool HasCommas(std::string_view line, std::size_t n);

} // namespace homeplan
