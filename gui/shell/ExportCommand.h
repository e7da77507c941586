#pragma once
// homeplan --export-careplan DATAFILE LINE OUTDIR OFFICE_NUMBER...: writes the
// exchange files of one saved plan for the named offices of "Jigyosyo.txt",
// with the masters of the working folder. An office number given twice is
// refused before anything is written (exit 2). Each office's set is written
// or not on its own: the names of every set written go to stdout, every
// office that failed (and why) and every office whose identical set the
// folder already holds go to stderr; exit 1 when any office failed or the
// plan has problems (then nothing is written), else 0.
int RunExportCommand(const char* dataFile, const char* line, const char* outDir, int officeCount,
                     char** officeNumbers);
