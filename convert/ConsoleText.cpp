/*
 * Carries UTF-8 text out to stdout and stderr, and the program's arguments in as UTF-8. On
 * Windows, text gathers in a buffer per stream, is widened at a line end or flush, and then goes
 * to the console as it is or to a file or pipe in code page 932. A parent console is attached
 * before those buffers are made. Elsewhere the standard streams and arguments serve directly.
 */
#include "convert/ConsoleText.h"

#include <cstdio>
#include <iostream>
#include <streambuf>

#ifdef _WIN32
#include <windows.h>

#include <io.h>
#include <shellapi.h>
#endif

namespace dataconv {

#ifdef _WIN32
namespace {

std::wstring Wide(const char* utf8, int size) {
    // The first call only measures. With an explicit size no terminator is counted, so the string
    // holds exactly the text.
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8, size, nullptr, 0);
    std::wstring w(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8, size, w.data(), n);
    return w;
}

std::string Narrow(const std::wstring& w, UINT codePage) {
    const int size = static_cast<int>(w.size());
    const int n = WideCharToMultiByte(codePage, 0, w.data(), size, nullptr, 0, nullptr, nullptr);
    std::string s(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(codePage, 0, w.data(), size, s.data(), n, nullptr, nullptr);
    return s;
}

// Gathers UTF-8 and hands it on, at each line's end and on flush, whole
// characters only: to the console as wide characters, else as code page
// 932 bytes.
class WindowsTextBuffer : public std::streambuf {
  public:
    explicit WindowsTextBuffer(std::FILE* stream) : stream_(stream) {}
    ~WindowsTextBuffer() override { sync(); }

  protected:
    int_type overflow(int_type c) override {
        // An eof carries no character, so it only reports success.
        if (c == traits_type::eof()) return traits_type::not_eof(c);
        pending_ += static_cast<char>(c);
        if (c == '\n') sync();
        return c;
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        pending_.append(s, static_cast<std::size_t>(n));
        // A line break anywhere sends everything held, even the text after it.
        if (pending_.find('\n') != std::string::npos) sync();
        return n;
    }
    int sync() override {
        // A character cut at the end waits for its other bytes.
        std::size_t whole = pending_.size();
        // Counts the continuation bytes at the end to find the last lead byte. If the text ends in
        // E3 81, back is 1 and the lead E3 needs 3 bytes but has 2, so both stay in pending_ for
        // the next call.
        std::size_t back = 0;
        while (back < 4 && back < whole &&
               (static_cast<unsigned char>(pending_[whole - 1 - back]) & 0xC0) == 0x80)
            ++back;
        if (back < whole) {
            const unsigned char lead = static_cast<unsigned char>(pending_[whole - 1 - back]);
            const std::size_t need = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
            if (need > back + 1) whole -= back + 1;
        }
        if (whole == 0) return 0;
        const std::wstring w = Wide(pending_.data(), static_cast<int>(whole));
        pending_.erase(0, whole);
        // Text already in the stdio buffer must go first, because WriteConsoleW bypasses it.
        std::fflush(stream_);
        const HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream_)));
        DWORD mode = 0;
        // GetConsoleMode succeeds only on a console handle, which tells one from a file or pipe.
        if (h != INVALID_HANDLE_VALUE && GetConsoleMode(h, &mode)) {
            DWORD written = 0;
            WriteConsoleW(h, w.data(), static_cast<DWORD>(w.size()), &written, nullptr);
            return 0;
        }
        const std::string bytes = Narrow(w, 932);
        std::fwrite(bytes.data(), 1, bytes.size(), stream_);
        std::fflush(stream_);
        return 0;
    }

  private:
    std::FILE* stream_;
    std::string pending_;
};

// A program of the windows subsystem has no console of its own: one started
// from a console writes to it, where its output was not redirected.
void UseParentConsole() {
    const auto missing = [](DWORD which) {
        const HANDLE h = GetStdHandle(which);
        return h == nullptr || h == INVALID_HANDLE_VALUE;
    };
    // Only a stream without a handle is reopened below, so a redirected one keeps its target.
    const bool out = missing(STD_OUTPUT_HANDLE);
    const bool err = missing(STD_ERROR_HANDLE);
    if (!out && !err) return;
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;
    if (out) std::freopen("CONOUT$", "w", stdout);
    if (err) std::freopen("CONOUT$", "w", stderr);
}

} // namespace

// The buffers stand before the streams that point to them, so they are destroyed last and then
// write out what is left.
struct ConsoleText::Streams {
    WindowsTextBuffer outBuffer{stdout};
    WindowsTextBuffer errBuffer{stderr};
    std::ostream out{&outBuffer};
    std::ostream err{&errBuffer};
};

ConsoleText::ConsoleText() {
    UseParentConsole();
    streams_ = std::make_unique<Streams>();
}

std::ostream& ConsoleText::out() {
    return streams_->out;
}
std::ostream& ConsoleText::err() {
    return streams_->err;
}

std::vector<std::string> CommandArguments(int, char**) {
    int n = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &n);
    std::vector<std::string> args;
    for (int i = 1; wide && i < n; ++i)
        args.push_back(Narrow(wide[i], CP_UTF8));
    // One block holds the array and its strings; args has its own copies by now.
    if (wide) LocalFree(wide);
    return args;
}

#else

struct ConsoleText::Streams {};

ConsoleText::ConsoleText() = default;

std::ostream& ConsoleText::out() {
    return std::cout;
}
std::ostream& ConsoleText::err() {
    return std::cerr;
}

// Needs argc of at least 1, as the range starts after the program's name.
std::vector<std::string> CommandArguments(int argc, char** argv) {
    return std::vector<std::string>(argv + 1, argv + argc);
}

#endif

// Defined here because unique_ptr needs the complete Streams to delete it.
ConsoleText::~ConsoleText() = default;

} // namespace dataconv
