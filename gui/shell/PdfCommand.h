#pragma once
// homeplan --pdf [--force] DATAFILE LINE OUT.pdf: the three sheets of one
// plan as PDF. The output may not be the data file itself; an existing file
// that is not a PDF is replaced only with `force`.
int RunPdfCommand(const char* dataFile, const char* line, const char* outPdf, bool force = false);
