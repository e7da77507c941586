#pragma once
// homeplan --pdf DATAFILE LINE OUT.pdf: the three sheets of one plan as PDF.
int RunPdfCommand(const char* dataFile, const char* line, const char* outPdf);
