#pragma once
// homeplan --export-careplan DATAFILE LINE OUTDIR OFFICE_NUMBER...: writes the
// exchange files of one saved plan for the named offices of "Jigyosyo.txt",
// with the masters of the working folder. Exit 0 with the written names on
// stdout; non-zero with the problems on stderr.
int RunExportCommand(const char* dataFile, const char* line, const char* outDir, int officeCount,
                     char** officeNumbers);
