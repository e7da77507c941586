#pragma once
// The error type of the core. The message is UTF-8 (it is shown to the user,
// never stored); `value` optionally carries the offending text as it is stored
// (code page 932 bytes), so the window side can decode and show it.
#include <stdexcept>
#include <string>

namespace homeplan {

class CoreError : public std::runtime_error {
  public:
    explicit CoreError(const std::string& messageUtf8, std::string valueSjis = {})
        : std::runtime_error(messageUtf8), value(std::move(valueSjis)) {}
    std::string value;
};

} // namespace homeplan
