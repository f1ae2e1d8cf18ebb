#pragma once
// Host cost of single exchanges with a gamepad through a HID backend: one
// CMD_DEVICE_INFO request written and its answer read, timed one by one.
// The same loop runs on Linux and, as a Windows program, under Wine; each
// side prints its figures in one line the other side can read back.

#include <optional>
#include <string>

#include "update/GamepadChannel.h"

struct ExchangeTiming {
    int exchanges = 0;
    double medianUs = 0;
    double meanUs = 0;
};

// Opens the gamepad `hid` has found or selected, makes a few untimed
// exchanges (a system's first ones may be slow), then times `exchanges`.
// Nothing when the gamepad does not open or an exchange fails.
std::optional<ExchangeTiming> TimeExchanges(update::GamepadChannel& hid, int exchanges);

// The median cost of one search for the gamepad (Find), of `searches`, in
// microseconds; nothing when a search does not find it.
std::optional<double> MedianSearchUs(update::GamepadChannel& hid, int searches);

// "N exchanges: median X us, mean Y us"
std::string TimingLine(const ExchangeTiming& timing);
// The figures of a TimingLine within `text`, if there is one.
std::optional<ExchangeTiming> ReadTimingLine(const std::string& text);
