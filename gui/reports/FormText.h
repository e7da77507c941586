#pragma once
// What the forms of the records share to place their texts: the lines a
// text takes as the engine breaks them, framed cells, and dates in era form.
#include "gui/reports/ReportEngine.h"

#include <QString>

#include <cstddef>
#include <string>
#include <vector>

namespace homeplan::report::form {

constexpr double kPad = 4; // text inside a frame

// The lines `text` takes in a box of `width` dots, as the engine breaks
// them (laid out by the engine itself), and the height of one line.
struct Wrapped {
    std::vector<QString> lines;
    double lineHeight = 0;
};
Wrapped Wrap(const QString& text, const ItemFont& font, double width);

// Whole lines of that height in `space` dots (none in no space).
std::size_t LinesThatFit(double space, double lineHeight);

// Lines from..to-1 joined by line breaks.
QString Join(const std::vector<QString>& lines, std::size_t from, std::size_t to);

// A frame with a text inside (the text box is the frame less its padding).
void Cell(Report& r, const QString& name, double x, double y, double w, double h,
          const QString& text, const ItemFont& font = kGothic9,
          Qt::Alignment align = Qt::AlignLeft);

// A "yyyy/mm/dd" date in era form (a text that is no date comes back as
// given; empty stays empty).
QString Era(const std::string& date);

} // namespace homeplan::report::form
