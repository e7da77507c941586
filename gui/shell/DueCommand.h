#pragma once
// homeplan --due DATAFILE [--within DAYS] [--today YYYY/MM/DD]: prints the
// deadlines of every client's latest plan, one tab-separated line each,
// sorted by end date, then the clients whose monthly monitoring visit is
// wanted (kind "monitoring", the month, the last visit; core/records/Monitoring.h),
// when the working folder holds a support record ("Keika.txt"). argv[0] is
// DATAFILE, the options follow. The client master is read from the working
// folder. Returns the exit code (2 with the
// usage line for words it does not understand).
int RunDueCommand(int argc, char** argv);
