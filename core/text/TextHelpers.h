#pragma once
// Text helpers of the core. The core's std::strings carry three kinds of
// text: code page 932 data (the values of plans, masters and files, exactly
// as stored: every text of this header), UTF-8 messages (CoreError, the
// export's findings) and UTF-8 paths (core/platform/Platform.h makes them wide
// strings on Windows). The windows turn the first into QString only through
// gui/widgets/Codec.h, messages with fromUtf8, paths with PathFromBytes /
// PathBytes (Codec.h). Scans step over double-byte characters
// (core/text/Sjis.h). Dates and eras are core/text/EraDate.h.
#include <string>
#include <string_view>

namespace homeplan {

// What a single-byte "\" (code page 932's half-width yen sign) typed into
// a text that is stored folded becomes: the full-width yen sign "￥", so that
// it cannot come back as a line break. The memos of the sheets and of the
// records turn it so as it is typed (LimitedMemo), the phrase and record
// fold (FoldPhraseText) when it is stored.
inline constexpr std::string_view kFoldedBackslash = "\x81\x8F";

// `text` with each single-byte "\" turned into kFoldedBackslash, as a memo
// turns it when typed (for a text that comes from elsewhere, as an import's);
// the second bytes 0x5C of double-byte characters stay.
std::string FoldTypedBackslashes(std::string_view text);

// Folds a multi-line text into one line: CR becomes "\", LF is dropped. A
// "\" in `text` comes back as a break: the memos that feed it have turned
// each typed one into kFoldedBackslash already.
std::string EscapeBreaks(std::string_view text);

// Unfolds a line made by EscapeBreaks: a single-byte "\" becomes CR LF; a
// double-byte character whose second byte is 0x5C stays as it is.
std::string UnescapeBreaks(std::string_view text);

// The text without the blanks at either end: half-width blanks, tabs and
// ideographic spaces (全角空白). Never cuts a double-byte character: bytes
// 81 40 at the end that belong to the character before are not a blank.
std::string_view TrimBlanks(std::string_view text);

// Full-width digits (０..９) become half-width; everything else stays.
std::string HalfWidthDigits(std::string_view text);

// The position of `needle` in `hay` at a character boundary, or npos (also
// for an empty needle).
std::size_t FindWhole(std::string_view hay, std::string_view needle);

} // namespace homeplan
