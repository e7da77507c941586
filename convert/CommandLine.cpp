#include "convert/CommandLine.h"

#include "convert/Convert.h"

#include <filesystem>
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

    // Refused before anything is written: two inputs whose outputs are one
    // file (plan.csv and plan.txt both give planNEW.csv; or one name through
    // a link to the folder), where the second would replace the first; and an
    // output that is one of the inputs (b.csv and bNEW.csv), which would be
    // replaced before it is read. Files are compared as files, not by name.
    std::vector<std::string> outNames;
    for (const auto& in : files)
        outNames.push_back(OutputNameFor(in));
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::filesystem::path outPath = NativePath(outNames[i]);
        for (std::size_t j = 0; j < files.size(); ++j) {
            if (j < i && IsSameFile(outPath, NativePath(outNames[j]))) {
                err << "dataconv: 「" << files[j] << "」と「" << files[i]
                    << "」はどちらも出力ファイル「" << outNames[i]
                    << "」になります。\n一つずつ変換してください。何も変換していません。\n";
                return 2;
            }
            if (IsSameFile(outPath, NativePath(files[j]))) {
                err << "dataconv: 「" << files[i] << "」の出力ファイル「" << outNames[i]
                    << "」は入力ファイル「" << files[j]
                    << "」と同じファイルです。\n別々に変換してください。何も変換していません。\n";
                return 2;
            }
        }
    }

    int rc = 0;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string& in = files[i];
        const std::string& outName = outNames[i];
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
