// The import of exchange files on fuzz bytes (tests/FuzzImportBytes.h). The
// inputs that once failed are in corpus/fuzz_careplan_import and are run by
// core_careplan_import_tests too.
#include "tests/FuzzImportBytes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return homeplan::test::ImportFuzzBytes(data, size);
}
