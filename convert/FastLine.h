#pragma once
// The converter's quick way for the usual line: one pass that classifies the
// line in 64-byte blocks (commas, quotes, blanks and the code page 932 check
// as bit masks) and, when the line is written the way the join rule writes
// it, builds the new line by copying whole runs of its bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace dataconv {

// Room the quick way needs for the converted line of `lineSize` bytes (line
// break included).
std::size_t FastLineBound(std::size_t lineSize);

// Writes the V.0.1 line for `line` at `w` (room: FastLineBound), followed by
// CR LF, and returns its end, when the line
//   - is valid code page 932,
//   - is canonical: values separated by single commas, no blank outside
//     quotes, every quote pair at the edges of its value, doubled quotes
//     only inside quotes, and every quoted value one that needs its quotes
//     (so each value's output bytes are its input bytes), and
//   - holds kOldFieldCount values or more, but not kNewFieldCount.
// Otherwise it returns nullptr and the caller takes the exact rule, which
// gives the same bytes for every line taken here.
// The line must not start with a byte-order mark check pending and must not
// look like UTF-8 Japanese; the caller checks those.
char* ConvertCanonicalLine(std::string_view line, char* w);

// The masks of one 64-byte block: bit i for byte i.
struct BlockMasks {
    std::uint64_t comma = 0, quote = 0, blank = 0; // ',', '"', codes 1..32
    std::uint64_t high = 0;                        // 0x80 and above
    std::uint64_t lead = 0;     // may start a double-byte character: 81-9F, E0-FC
    std::uint64_t trail = 0;    // may end one: 40-7E, 80-FC
    std::uint64_t badFirst = 0; // never a first byte: 80, A0, FD-FF
};
// The vector classification (SSE2 on x86-64) and the byte-by-byte one, which
// give the same masks; the quick way uses the first where it exists.
BlockMasks ClassifyBlock(const unsigned char* p);
BlockMasks ClassifyBlockScalar(const unsigned char* p);

} // namespace dataconv
