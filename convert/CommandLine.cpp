#include "convert/CommandLine.h"

#include "convert/Convert.h"

#include <filesystem>
#include <map>
#include <ostream>

namespace dataconv {

namespace {

void Usage(std::ostream& err) {
    err << "使い方: dataconv                       画面を開きます\n"
           "        dataconv [--force] FILE...     各ファイルを V.0.1 に変換し、\n"
           "                                       「名前NEW.csv」に書き込みます\n"
           "  --force  出力ファイルがすでにあれば置き換えます\n";
}

// A message on one line, for a line of its own per file.
std::string OneLine(std::string text) {
    for (char& c : text)
        if (c == '\n') c = ' ';
    return text;
}

} // namespace

int RunCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    bool force = false;
    bool optionsDone = false;
    std::vector<std::string> files;
    for (const auto& a : args) {
        if (!optionsDone && a == "--") {
            optionsDone = true;
        } else if (!optionsDone && a == "--force") {
            force = true;
        } else if (!optionsDone && (a == "--help" || a == "-h")) {
            Usage(out);
            return 0;
        } else if (!optionsDone && a.size() > 1 && a[0] == '-') {
            err << "dataconv: 知らないオプションです: " << a << "\n";
            Usage(err);
            return 2;
        } else {
            files.push_back(a);
        }
    }
    if (files.empty()) {
        err << "dataconv: 変換するファイルを指定してください。\n";
        Usage(err);
        return 2;
    }

    // Two inputs whose outputs are one file (plan.csv and plan.txt both give
    // planNEW.csv): the second would replace the first. Refused before
    // anything is written.
    std::map<std::filesystem::path, std::string> outputs;
    for (const auto& in : files) {
        const std::string outName = OutputNameFor(in);
        std::error_code ec;
        std::filesystem::path key = std::filesystem::weakly_canonical(NativePath(outName), ec);
        if (ec) key = std::filesystem::absolute(NativePath(outName), ec).lexically_normal();
        auto [it, fresh] = outputs.emplace(key, in);
        if (!fresh) {
            err << "dataconv: 「" << it->second << "」と「" << in << "」はどちらも出力ファイル「"
                << outName << "」になります。\n一つずつ変換してください。何も変換していません。\n";
            return 2;
        }
    }

    int rc = 0;
    for (const auto& in : files) {
        const std::string outName = OutputNameFor(in);
        const ConvertResult r = ConvertFile(NativePath(in), NativePath(outName), force);
        if (r.ok()) {
            out << outName << ": " << r.records << " 件\n" << std::flush;
            continue;
        }
        rc = 1;
        err << "dataconv: " << in << ": " << OneLine(DescribeResult(r, in, outName));
        if (r.status == ConvertResult::Status::OutputExists)
            err << "置き換えるときは --force を付けてください。";
        err << "\n" << std::flush;
    }
    return rc;
}

} // namespace dataconv
