#pragma once
// The files of the working folder that the program itself reads and writes:
// an output the user names may never replace one of them.
#include "core/ConfFile.h"
#include "core/MasterRecords.h"
#include "core/MonthRecords.h"
#include "core/PhraseRecord.h"
#include "core/Prefs.h"
#include "core/ServiceCodes.h"
#include "core/Tickets.h"

#include <array>

namespace homeplan {

inline constexpr const char* kServiceFileName = "Service.txt";

inline constexpr std::array<const char*, 11> kWorkFolderFiles = {
    kClientFileName,  kAuthorFileName, kServiceFileName,    kOfficeFileName,
    kPhraseFileName,  kConfFileName,   kPrefsFileName,      kMeetingFileName,
    kSupportFileName, kTicketFileName, kServiceCodeFileName};

} // namespace homeplan
