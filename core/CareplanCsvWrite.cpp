// Writing the files of an export: the names of one office's set, and the
// sets on disk.
#include "core/CareplanCsv.h"

#include "core/CoreError.h"
#include "core/SafeFile.h"

namespace homeplan::exchange {

// The order of the four names is fixed: supplement, sheet 1, sheet 2, weekly. ExportPlan pairs
// them by position with the formatted contents, so a change of order here must be made there too.
FileSet FileNames(const std::string& senderNo, const std::string& receiverNo,
                  const std::string& receiverKind, const std::string& stamp) {
    // Within a set only the prefixes differ. The stamp sits in the shared tail at one fixed
    // distance from the end, which is what lets SameSetIn cut it off.
    const std::string tail =
        senderNo + "_" + kSenderKind + "_" + receiverNo + "_" + receiverKind + "_" + stamp + ".CSV";
    return {{"UPHOSOKU_000000_" + tail, "UP1KYO_" + tail, "UP2KYO_" + tail, "UP3KYO_" + tail}};
}

namespace {

// Problems of the receivers chosen: none chosen, or a master line unfit.
void CheckReceivers(const Source& src, const std::vector<std::size_t>& receivers,
                    std::vector<Finding>& problems) {
    if (receivers.empty())
        problems.push_back({"送付先", "事業所", "送付先の事業所が選ばれていません。", {}});
    for (std::size_t i : receivers) {
        const OfficeRecord& o = src.offices.at(i);
        const std::string msg = o.Check();
        if (!msg.empty()) problems.push_back({"事業所マスター", "事業所", msg, o.name});
    }
}

// The bytes of the four files, in the order of FileSet::names.
struct SetBytes {
    std::string supplement, sheet1, sheet2, weekly;
};

// Writes one office's set: the four files appear together or not at all.
void WriteOfficeSet(const std::string& folder, const FileSet& names, const SetBytes& bytes) {
    WriteNewFilesTogether(folder, {{names.names[0], bytes.supplement},
                                   {names.names[1], bytes.sheet1},
                                   {names.names[2], bytes.sheet2},
                                   {names.names[3], bytes.weekly}});
}

} // namespace

Outcome ExportPlan(const Source& src, const std::vector<std::size_t>& receivers,
                   const std::string& folder, const std::string& stamp) {
    Built built = BuildTables(src);
    Outcome result;
    result.notes = std::move(built.notes);
    result.problems = std::move(built.problems);
    CheckReceivers(src, receivers, result.problems);
    if (stamp.size() != 14 || !IsDigits(stamp, 14))
        throw CoreError("時刻の印が正しくありません: " + stamp);
    if (!result.problems.empty()) return result;

    const Tables& t = built.tables;
    const std::string sender = t.sheet1[12].value; // 介護支援事業者コード
    const SetBytes bytes{FormatLines({t.supplement}), FormatLines({t.sheet1}),
                         FormatLines(t.sheet2), FormatLines(t.weekly)};
    for (std::size_t i : receivers) {
        const OfficeRecord& o = src.offices[i];
        const FileSet names = FileNames(sender, o.officeNo, ServiceKindCode(o.kind), stamp);
        WriteOfficeSet(folder, names, bytes);
        for (const std::string& n : names.names)
            result.written.push_back(n);
    }
    return result;
}

} // namespace homeplan::exchange
