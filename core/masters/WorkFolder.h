#pragma once
// The files of the working folder that the program itself reads and writes:
// an output the user names may never replace one of them, and plan lines
// never go into one of them.
#include "core/masters/ConfFile.h"
#include "core/masters/MasterRecords.h"
#include "core/masters/PhraseRecord.h"
#include "core/masters/Prefs.h"
#include "core/records/MonthRecords.h"
#include "core/tickets/ServiceCodes.h"
#include "core/tickets/Tickets.h"

#include <array>
#include <string>

namespace homeplan {

inline constexpr const char* kServiceFileName = "Service.txt";

inline constexpr std::array<const char*, 11> kWorkFolderFiles = {
    kClientFileName,  kAuthorFileName, kServiceFileName,    kOfficeFileName,
    kPhraseFileName,  kConfFileName,   kPrefsFileName,      kMeetingFileName,
    kSupportFileName, kTicketFileName, kServiceCodeFileName};

// What `path` is to the program when it is one of the files it keeps for
// itself (UTF-8, e.g. "利用者マスター（Riyou.txt）"): a file of
// kWorkFolderFiles or the lock file beside one, compared by file identity
// (any path or link that names it); a ".unfinished", ".appending" or
// ".staging" file of a plan file; a file of the care-plan exchange (by its name, or the name of
// the file a link points to). Empty when it is none of these.
std::string OwnFileKind(const std::string& path);

// Why plan lines may not be written into `path` (UTF-8, naming the file and
// what it is), or empty when they may: never into a file of OwnFileKind,
// nor into something other than a regular file, nor into an existing file
// with lines none of which has the layout of a plan. A missing or empty file
// may take them. Throws CoreError when the file exists but cannot be read.
std::string RefusePlanLines(const std::string& path);

} // namespace homeplan
