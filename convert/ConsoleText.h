#pragma once
// The command line's arguments and messages as Windows has them. dataconv
// works in UTF-8; Windows gives the arguments as wide characters (the narrow
// ones are in the ANSI code page and lose what it cannot hold), and a
// console shows wide characters while a file or pipe takes code page 932
// bytes (the ANSI code page of a Japanese Windows). Elsewhere both pass
// through unchanged.
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace dataconv {

// The arguments after the program's name, as UTF-8.
std::vector<std::string> CommandArguments(int argc, char** argv);

// A stream that writes UTF-8 text to stdout or stderr as the console, file
// or pipe there takes it. On Windows a program of the windows subsystem
// started from a console is attached to it first.
class ConsoleText {
  public:
    ConsoleText();
    ~ConsoleText();
    ConsoleText(const ConsoleText&) = delete;
    ConsoleText& operator=(const ConsoleText&) = delete;

    std::ostream& out();
    std::ostream& err();

  private:
    struct Streams;
    std::unique_ptr<Streams> streams_;
};

} // namespace dataconv
