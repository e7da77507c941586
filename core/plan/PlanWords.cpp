/*
 * Hands out fixed word lists as code page 932 bytes, written as hex escapes so that the encoding
 * of the source does not matter. Each is a function-local static, built on the first call and
 * returned by reference, so one list can be built from others whichever is asked for first. The
 * levels are joined from a prefix word and a full-width digit.
 */
#include "core/plan/PlanWords.h"

namespace homeplan::words {

const std::vector<std::string>& UseReasons() {
    // The order matters: First, Introduced and Continued in the header read entries 0, 1 and 2.
    static const std::vector<std::string> w{
        "\x8F\x89\x89\xF1", // 初回
        "\x8F\xD0\x89\xEE", // 紹介
        "\x8C\x70\x91\xB1", // 継続
    };
    return w;
}

const std::vector<std::string>& CertStates() {
    static const std::vector<std::string> w{
        "\x94\x46\x92\xE8\x8D\xCF", // 認定済
        "\x90\x5C\x90\xBF\x92\x86", // 申請中
    };
    return w;
}

const std::string& CareLevelWord() {
    static const std::string w = "\x97\x76\x89\xEE\x8C\xEC"; // 要介護
    return w;
}

const std::string& SupportLevelWord() {
    static const std::string w = "\x97\x76\x8E\x78\x89\x87"; // 要支援
    return w;
}

namespace {
// The full-width digit 1..9 (８２ ５０ is "１").
std::string WideDigit(int n) {
    // The second byte is 0x50 for n = 1 and 0x58 for n = 9; the sum is an int, so the braces need
    // the cast.
    return std::string{'\x82', static_cast<char>(0x4F + n)};
}
} // namespace

const std::vector<std::string>& CareLevels() {
    static const std::vector<std::string> w = [] {
        std::vector<std::string> out;
        for (int n = 1; n <= 5; ++n)
            out.push_back(CareLevelWord() + WideDigit(n));
        return out;
    }();
    return w;
}

const std::vector<std::string>& SupportLevels() {
    static const std::vector<std::string> w{SupportLevelWord() + WideDigit(1),
                                            SupportLevelWord() + WideDigit(2)};
    return w;
}

const std::string& ProgramTarget() {
    static const std::string w = "\x8E\x96\x8B\xC6\x91\xCE\x8F\xDB\x8E\xD2"; // 事業対象者
    return w;
}

const std::vector<std::string>& EveryCareLevel() {
    static const std::vector<std::string> w = [] {
        std::vector<std::string> out = CareLevels();
        // Both calls return the same static vector, so begin and end form one range.
        out.insert(out.end(), SupportLevels().begin(), SupportLevels().end());
        out.push_back(ProgramTarget());
        return out;
    }();
    return w;
}

const std::vector<std::string>& SupportReasons() {
    static const std::vector<std::string> w{
        "\x88\xEA\x90\x6C\x95\xE9\x82\xE7\x82\xB5", // 一人暮らし
        "\x89\xC6\x91\xB0\x93\x99\x82\xAA\x8F\xE1\x8A\x51\x81\x41\x8E\xBE\x95\x61\x93\x99", // 家族等が障害、疾病等
        "\x82\xBB\x82\xCC\x91\xBC", // その他
    };
    return w;
}

const std::string& FamilyReasonOld() {
    static const std::string w =
        "\x89\xC6\x91\xB0\x82\xAA\x8F\xE1\x8A\x51\x81\x41\x8E\xBE\x95\x61"; // 家族が障害、疾病
    return w;
}

} // namespace homeplan::words
