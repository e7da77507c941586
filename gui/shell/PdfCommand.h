#pragma once
// homeplan --pdf [--force] DATAFILE LINE OUT.pdf: the three sheets of one
// plan as PDF. The output may not be the data file itself; an existing file
// that is not a PDF is replaced only with `force`.
int RunPdfCommand(const char* dataFile, const char* line, const char* outPdf, bool force = false);

#include <QString>

#include <exception>

// The steps every PDF command line shares.
namespace homeplan::pdfcmd {
// "homeplan: <text>" on standard error.
void Fail(const QString& text);
// A line number: decimal digits only, from 1.
bool ParseLineNumber(const char* text, long& out);
// Passes on, as notes on standard error, what the windows recorded instead
// of showing (no box may appear in a command line).
void PassOnMessages();
// Why the PDF may not go to `out`, or an empty text when it may: never onto
// the data file itself (`dataKind` names its kind, e.g. 計画データ), and
// never over a file that is not a PDF unless forced.
QString RefuseOutput(const char* dataFile, const char* out, bool force, const QString& dataKind);
// The first steps of a command that prints the record on line `line` of
// `dataFile`: the line number read into `lineNumber` and the output checked
// (RefuseOutput). 0 when the command may go on, else the exit code, the
// reason printed (2: the line number is not one, 1: the output is refused).
int CheckLineAndOutput(const char* dataFile, const char* line, const char* out, bool force,
                       const QString& dataKind, long& lineNumber);
} // namespace homeplan::pdfcmd
