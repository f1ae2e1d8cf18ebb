#pragma once
// A test on a umockdev test bed of USB HID devices: the gamepad and decoys.

#include <gtest/gtest.h>

#include "HidTestbed.h"
#include "update/GamepadChannel.h"

inline const TestbedHidDevice GAMEPAD{"1-1",
                                      platform::hid::DeviceIds{update::TARGET_VENDOR_ID, update::TARGET_PRODUCT_ID}, 0};
inline const TestbedHidDevice KEYBOARD{"1-2", platform::hid::DeviceIds{0x046D, 0xC31C}, 1};
inline const TestbedHidDevice NAMELESS{"1-3", std::nullopt, 2};

class UdevTestbedFixture : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(HidTestbed::PreloadActive()) << "run this program under umockdev-wrapper"; }

    HidTestbed testbed;
};
