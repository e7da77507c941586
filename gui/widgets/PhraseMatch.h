#pragma once
// How the phrase lists match what the user types: anywhere in the phrase,
// with full- and half-width forms, katakana and hiragana, upper and lower
// case taken as the same, and line breaks ignored.
#include <QString>

namespace homeplan {

// The form both sides are compared in.
QString PhraseSearchKey(const QString& text);

// True when `typed` (already made a key or not) occurs in `phrase`; the
// empty text matches every phrase.
bool PhraseMatches(const QString& phrase, const QString& typed);

} // namespace homeplan
