#pragma once
// korvan-webhid-rig's command line:
//   korvan-webhid-rig --origin=ORIGIN [--simulate=SETTINGS] [--control=PATH] -- COMMAND [ARGUMENT...]

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "emulator/EmulatorSettings.h"

struct RigOptions {
    std::string origin;                 // the web origin the gamepad is granted to, e.g. http://127.0.0.1:8080
    emulator::EmulatorSettings gamepad; // the first gamepad's, from --simulate
    std::string simulate;               // the text they came from
    std::string control;                // the control socket's path; empty: none
    std::vector<std::string> command;   // what runs in the rig, the program first
};

struct RigOptionsParse {
    std::optional<RigOptions> options; // set when the command line is usable
    std::string error;                 // one line saying what is wrong otherwise
};

// `arguments` without the program's own name.
RigOptionsParse ParseRigOptions(std::span<const char* const> arguments);

std::string RigUsage();
