#pragma once
// A folder with little room left, for tests of writes that run out of space.
// As root it is a tmpfs of a few hundred KB mounted for the test (the real
// "no space left on device"); otherwise the writing runs in a child process
// under a file-size limit with SIGXFSZ ignored, so that a write fails with
// EFBIG instead. No Qt, no GoogleTest.
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace homeplan::test {

class SmallDisk {
  public:
    // `room`: bytes a file written there may reach.
    SmallDisk(const std::filesystem::path& dir, std::size_t room) : dir_(dir), room_(room) {
        std::filesystem::create_directories(dir_);
        if (::geteuid() == 0) {
            const std::string opts = "size=" + std::to_string(room / 1024 + 1) + "k";
            mounted_ = ::mount("tmpfs", dir_.c_str(), "tmpfs", 0, opts.c_str()) == 0;
        }
    }
    ~SmallDisk() {
        if (mounted_) ::umount2(dir_.c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool isTmpfs() const { return mounted_; }
    const std::filesystem::path& dir() const { return dir_; }

    // Runs `f` where writing runs out of room: in this process on the tmpfs,
    // else in a child with a file-size limit. Returns f's result (a child
    // that died gives 128 + its signal).
    int Run(const std::function<int()>& f) const {
        if (mounted_) return f();
        const pid_t pid = ::fork();
        if (pid == 0) {
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit lim{};
            lim.rlim_cur = lim.rlim_max = room_;
            if (::setrlimit(RLIMIT_FSIZE, &lim) != 0) ::_exit(99);
            ::_exit(f());
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    // Leaves only about `left` bytes to write: fills the tmpfs, or lowers
    // the file-size limit to `left`.
    void LeaveFree(std::size_t left) {
        if (!mounted_) {
            room_ = left;
            return;
        }
        const std::filesystem::path filler = dir_ / ".filler";
        std::FILE* f = std::fopen(filler.c_str(), "wb");
        if (!f) return;
        std::string block(4096, 'f');
        const std::size_t total = room_ > left ? room_ - left : 0;
        for (std::size_t n = 0; n + block.size() <= total; n += block.size())
            if (std::fwrite(block.data(), 1, block.size(), f) != block.size()) break;
        std::fclose(f);
    }

  private:
    std::filesystem::path dir_;
    std::size_t room_;
    bool mounted_ = false;
};

} // namespace homeplan::test
