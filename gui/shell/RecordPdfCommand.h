#pragma once
// The month's records as PDF from a script, with the refusals and exit codes
// of homeplan --pdf (2: words not understood, 1: nothing written):
//   homeplan --pdf-meeting [--force] KAIGIFILE LINE OUT.pdf
//     the meeting notes (第4表) on line LINE of the file;
//   homeplan --pdf-record [--force] KEIKAFILE CLIENT FROM TO OUT.pdf
//     the latest support record entries (第5表) of CLIENT dated FROM to TO
//     (YYYY/MM/DD, both included), dated today.
int RunMeetingPdfCommand(const char* kaigiFile, const char* line, const char* outPdf, bool force);
int RunRecordPdfCommand(const char* keikaFile, const char* client, const char* from, const char* to,
                        const char* outPdf, bool force);
