// Start-up time: from the start of the process to the first paint of the
// main window, set up as the program sets it up (Qt's Japanese texts, the
// font substitutions, the windows the start makes), beside a bare Qt program
// that shows one window. Each measurement runs a fresh child process of
// this executable on the offscreen platform, in a folder without Conf.txt or
// masters.
#include "gui/shell/MainWindow.h"
#include "gui/shell/Start.h"
#include "gui/widgets/FormControls.h"
#include "tests/TestWindows.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QWidget>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

std::string g_self;

// Ends the process at the first paint of the watched window.
class ExitOnFirstPaint : public QObject {
  public:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) std::_Exit(0);
        return false;
    }
};

enum class Child { Bare, BareWithText, Full };

int RunChild(Child kind) {
    int argc = 1;
    char arg0[] = "bench_startup";
    char* argv[] = {arg0, nullptr};
    QApplication app(argc, argv);
    ExitOnFirstPaint watcher;
    if (kind == Child::Full) {
        SetUpApplication();
        homeplan::InstallFontSubstitutions();
        OpenWindows();
        Windows().main->installEventFilter(&watcher);
        Windows().main->show();
    } else {
        auto* w = new QWidget;
        w->resize(368, 251);
        if (kind == Child::BareWithText) {
            // The same window with one line of Japanese text: the cost of
            // loading the fonts that any window with text pays.
            auto* l = new QLabel(QString::fromUtf8("居宅介護サービス計画書"), w);
            l->move(40, 16);
        }
        w->installEventFilter(&watcher);
        w->show();
    }
    return app.exec();
}

void RunOnce(const char* mode) {
    char* argv[] = {const_cast<char*>(g_self.c_str()), const_cast<char*>(mode), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, g_self.c_str(), nullptr, nullptr, argv, environ) != 0) std::abort();
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::abort();
}

void BM_StartupBareQt(benchmark::State& state) {
    for (auto _ : state)
        RunOnce("--child-bare");
}

void BM_StartupBareQtWithText(benchmark::State& state) {
    for (auto _ : state)
        RunOnce("--child-text");
}

void BM_StartupHomeplan(benchmark::State& state) {
    for (auto _ : state)
        RunOnce("--child-full");
}

} // namespace

BENCHMARK(BM_StartupBareQt)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_StartupBareQtWithText)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_StartupHomeplan)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (argc == 2 && std::strcmp(argv[1], "--child-bare") == 0) return RunChild(Child::Bare);
    if (argc == 2 && std::strcmp(argv[1], "--child-text") == 0)
        return RunChild(Child::BareWithText);
    if (argc == 2 && std::strcmp(argv[1], "--child-full") == 0) return RunChild(Child::Full);
    // The children start in a fresh folder: no Conf.txt, no masters. It is
    // Qt's private runtime folder too, when there is none.
    char tmpl[] = "/tmp/hp_startup_XXXXXX";
    if (!mkdtemp(tmpl) || chdir(tmpl) != 0) return 1;
    setenv("XDG_RUNTIME_DIR", tmpl, 0);
    g_self = "/proc/" + std::to_string(getpid()) + "/exe";
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n > 0) g_self.assign(buf, static_cast<std::size_t>(n));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (chdir("/") == 0) rmdir(tmpl);
    return 0;
}
