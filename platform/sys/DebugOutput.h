#pragma once
// Debugger trace lines. On Windows they go to an attached debugger; elsewhere
// to standard error when the user asks for them.

#include <memory>
#include <string_view>

namespace platform::sys {

class DebugOutput {
public:
    virtual ~DebugOutput() = default;
    // Writes the text as given; no line end is added.
    virtual void Write(std::string_view text) = 0;
};

// Drops every line: trace output that nobody asked for.
class SilentDebugOutput final : public DebugOutput {
public:
    void Write(std::string_view) override {}
};

// Writes to standard error.
class StderrDebugOutput final : public DebugOutput {
public:
    void Write(std::string_view text) override;
};

// The program's trace output: standard error when the user asked for it
// (`requested`, or KORVAN_DEBUG set to anything but 0). On Windows the lines
// also go to an attached debugger (OutputDebugStringW), always.
std::unique_ptr<DebugOutput> MakeDebugOutput(bool requested);

} // namespace platform::sys
