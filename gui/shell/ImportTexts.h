#pragma once
// How the import's findings read, for the import window and the command line
// alike: the core's messages are UTF-8, the values code page 932.
#include "core/exchange/CareplanImport.h"

#include <QString>

// "山田 太郎（令和08年01月15日）"
QString PlanTitle(const homeplan::exchange::ImportedPlan& plan);
// "[第3表 12行目] message「value」"
QString ChangeText(const homeplan::exchange::Change& change);
// "FILE 3 行目（column）: message「value」"
QString IssueText(const homeplan::exchange::Issue& issue);
// "保険者番号 131001 被保険者番号 0000100001 作成（変更）日 20260115"
QString KeyText(const homeplan::exchange::PlanKey& key);
