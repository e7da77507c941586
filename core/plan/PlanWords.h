#pragma once
// The words of the plan's code tables, as the sheets, the masters and the
// files hold them (code page 932): the one list of each. The client master
// offers them, sheet (1) prints them as its choices, the exchange turns them
// into codes and back. No Qt.
#include <string>
#include <vector>

namespace homeplan::words {

// 計画書区分 (利用理由): 初回, 紹介, 継続.
const std::vector<std::string>& UseReasons();
inline const std::string& First() {
    return UseReasons()[0];
}
inline const std::string& Introduced() {
    return UseReasons()[1];
}
inline const std::string& Continued() {
    return UseReasons()[2];
}

// 認定状況: 認定済, 申請中.
const std::vector<std::string>& CertStates();

// 要介護状態区分: 要介護１ .. 要介護５, then 要支援１, 要支援２ (full-width
// digits), and 事業対象者.
const std::vector<std::string>& CareLevels();
const std::vector<std::string>& SupportLevels();
const std::string& ProgramTarget();
// What the client master offers as 介護区分: the care levels, the support
// levels and 事業対象者, in that order.
const std::vector<std::string>& EveryCareLevel();
// The words before the digit: 要介護, 要支援.
const std::string& CareLevelWord();
const std::string& SupportLevelWord();

// 生活援助中心型の算定理由: 一人暮らし, 家族等が障害、疾病等, その他; and the
// older wording 家族が障害、疾病 that reads as the second.
const std::vector<std::string>& SupportReasons();
const std::string& FamilyReasonOld();

} // namespace homeplan::words
