#pragma once
// An assessment as PDF from a script, with the refusals and exit codes of
// homeplan --pdf-meeting (2: words not understood, 1: nothing written):
//   homeplan --pdf-assessment [--force] FILE CLIENT DATE OUT.pdf
//     the latest version of CLIENT's assessment made on DATE (YYYY/MM/DD).
int RunAssessmentPdfCommand(const char* file, const char* client, const char* date,
                            const char* outPdf, bool force);
