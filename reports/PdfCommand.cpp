#include "reports/PdfCommand.h"

int RunPdfCommand(const char*, const char*, const char*) { return 1; }
