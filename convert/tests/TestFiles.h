#pragma once
// Small helpers for dataconv's tests: V.0.0 records, files in a fresh folder.
#include "convert/CommaText.h"
#include "convert/Convert.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace dataconv::test {

// Code page 932 bytes of a few texts.
inline const std::string kYamada = "\x8e\x52\x93\x63";                 // 山田
inline const std::string kTaro = "\x91\xbe\x98\x59";                   // 太郎
inline const std::string kHyo = "\x95\x5c";                            // 表 (second byte 0x5C)
inline const std::string kSo = "\x83\x5c";                             // ソ (second byte 0x5C)
inline const std::string kHoumon = "\x96\x4b\x96\xe2\x89\xee\x8c\xec"; // 訪問介護
inline const std::string kWideSpace = "\x81\x40";                      // full-width space

// A V.0.0 record: 421 values, all "v<index>" unless set otherwise.
struct OldRecord {
    std::vector<std::string> values;
    OldRecord() {
        for (std::size_t i = 0; i < kOldFieldCount; ++i)
            values.push_back("v" + std::to_string(i));
    }
    std::string& cellText(int k) { return values[60 + 2 * k]; }
    std::string& cellFlag(int k) { return values[61 + 2 * k]; }
    std::string line() const { return JoinCommaText(values); }
};

inline void WriteBytes(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadBytes(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// The lines of a file that ends every line with CR LF; a line that lacks it,
// or a bare LF, makes the result hold the marker "<bad line end>".
inline std::vector<std::string> CrLfLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t nl = text.find("\r\n", start);
        if (nl == std::string::npos) {
            lines.push_back("<bad line end>");
            break;
        }
        const std::string line = text.substr(start, nl - start);
        lines.push_back(line.find_first_of("\r\n") == std::string::npos ? line : "<bad line end>");
        start = nl + 2;
    }
    return lines;
}

// A fresh empty folder, removed at the end.
class TempDir {
  public:
    TempDir() {
        std::random_device rd;
        path_ = std::filesystem::temp_directory_path() /
                ("dataconv_test_" + std::to_string(rd()) + "_" + std::to_string(rd()));
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    std::filesystem::path file(const std::string& name) const { return path_ / name; }
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

} // namespace dataconv::test
