#pragma once
// Code page 932 bytes of a UTF-8 literal, without Qt: the conversion the
// program's codec makes (gui/widgets/Cp932.h), for tests of every layer.
#include "gui/widgets/Cp932.h"

#include <stdexcept>
#include <string>

namespace homeplan::test {

inline std::string S(const char* utf8) {
    std::string out;
    const auto* p = reinterpret_cast<const unsigned char*>(utf8);
    while (*p) {
        const int more = *p < 0x80 ? 0 : *p < 0xE0 ? 1 : *p < 0xF0 ? 2 : 3;
        char32_t c = more == 0   ? *p
                     : more == 1 ? (*p & 0x1F)
                     : more == 2 ? (*p & 0x0F)
                                 : (*p & 0x07);
        ++p;
        for (int i = 0; i < more; ++i) {
            if ((*p & 0xC0) != 0x80) throw std::invalid_argument("not UTF-8");
            c = (c << 6) | (*p++ & 0x3F);
        }
        if (!cp932::EncodeChar(c, out))
            throw std::invalid_argument(std::string("no code page 932 code: ") + utf8);
    }
    return out;
}

} // namespace homeplan::test
