// The yardstick of dataconv's speed: a plain buffered copy that reads the
// input and writes OUT_BYTES bytes (the input again as often as needed)
// through a stdio buffer. With --sync the bytes go to a temporary file
// beside OUT that is synced and renamed, as the converter writes.
//
//   copy_same_bytes IN OUT OUT_BYTES [--sync]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: copy_same_bytes IN OUT OUT_BYTES [--sync]\n");
        return 2;
    }
    const bool sync = argc > 4 && std::strcmp(argv[4], "--sync") == 0;
    const unsigned long long outBytes = std::strtoull(argv[3], nullptr, 10);
    const std::string out = sync ? std::string(argv[2]) + ".tmp" : argv[2];
    std::FILE* src = std::fopen(argv[1], "rb");
    std::FILE* dst = std::fopen(out.c_str(), "wb");
    if (!src || !dst) return 1;
    std::vector<char> buf(64 * 1024);
    unsigned long long written = 0;
    while (written < outBytes) {
        std::size_t n = std::fread(buf.data(), 1, buf.size(), src);
        if (n == 0) { // the input again
            std::rewind(src);
            continue;
        }
        if (n > outBytes - written) n = static_cast<std::size_t>(outBytes - written);
        if (std::fwrite(buf.data(), 1, n, dst) != n) return 1;
        written += n;
    }
    if (std::fflush(dst) != 0) return 1;
    if (sync && fsync(fileno(dst)) != 0) return 1;
    if (std::fclose(dst) != 0) return 1;
    std::fclose(src);
    if (sync && std::rename(out.c_str(), argv[2]) != 0) return 1;
    return 0;
}
