#pragma once
// dataconv FILE...: converts each file without a window.
#include <iosfwd>
#include <string>
#include <vector>

namespace dataconv {

// Runs the command line `args` (without the program name): converts every
// FILE into its "NEW.csv" twin, prints one line per converted file (output
// name and number of records) to `out` and every failure to `err`.
// An existing output file is replaced only with --force.
// Returns 0 when every file was converted, 1 when one failed, 2 on bad usage.
int RunCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace dataconv
