#pragma once
// What korvan-flash shows while it updates several gamepads at once: each
// gamepad's progress (a row of its own, redrawn in place on a terminal,
// that ends with its outcome; lines or JSON events naming it elsewhere),
// then a summary.

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "cli/CommandLine.h"
#include "cli/ExitStatus.h"
#include "cli/Screen.h"
#include "cli/UpdateOutput.h"

namespace cli {

// How the update of one of several gamepads ended.
struct GamepadOutcome {
    std::string path;
    ExitStatus status = ExitStatus::Success;
    std::string message; // one line
};

class GamepadsOutput {
public:
    virtual ~GamepadsOutput() = default;
    // The output of the gamepad at `index` of the paths; used by that
    // gamepad's thread alone.
    virtual UpdateOutput& Of(std::size_t index) = 0;
    // Once every gamepad's update has ended.
    virtual void Summary(const std::vector<GamepadOutcome>& outcomes, ExitStatus status) = 0;
};

// A board of lines redrawn in place where `out` lets the cursor move, plain
// lines elsewhere.
std::unique_ptr<GamepadsOutput> MakeGamepadsOutput(OutputStyle style, Screen screen, std::FILE* out, std::FILE* err,
                                                   const std::vector<std::string>& paths);

} // namespace cli
