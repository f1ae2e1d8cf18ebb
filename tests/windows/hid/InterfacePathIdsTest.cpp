/*
 * Checks which vendor and product ids are read out of Windows device interface paths. Each test
 * hands a table of paths and expected ids to one helper; std::nullopt stands for a path that tells
 * none.
 */
#include <gtest/gtest.h>

#include "platform/hid/win32/InterfacePathIds.h"

using platform::hid::DeviceIds;
using platform::hid::win32::IdsFromInterfacePath;

namespace {

struct PathCase {
    const char* path;
    std::optional<DeviceIds> ids;
};

void ExpectIds(std::initializer_list<PathCase> cases)
{
    // The path is added to the message, since a failure would otherwise show this one line for
    // every case.
    for (const PathCase& pathCase : cases)
        EXPECT_EQ(IdsFromInterfacePath(pathCase.path), pathCase.ids) << pathCase.path;
}

} // namespace

TEST(InterfacePathIds, AreReadFromUsbInterfacePathsInEitherCase)
{
    ExpectIds({
        {R"(\\?\hid#vid_4e51&pid_0b73#7&1c2d3e4f&0&0000#{4d1e55b2-f16f-11cf-88cb-001111000030})",
         DeviceIds{0x4E51, 0x0B73}},
        {R"(\\?\HID#VID_4E51&PID_0B73#7&1C2D3E4F&0&0000#{4D1E55B2-F16F-11CF-88CB-001111000030})",
         DeviceIds{0x4E51, 0x0B73}},
        {R"(\\?\hid#vid_845e&pid_0001#0&0000&0&0#{4d1e55b2-f16f-11cf-88cb-001111000030})", DeviceIds{0x845E, 0x0001}},
    });
}

// An "&" may end the product id as well as a "#".
TEST(InterfacePathIds, AreReadWhenTheInterfaceAndCollectionFollow)
{
    ExpectIds({
        {R"(\\?\hid#vid_045e&pid_028e&mi_00#8&2a&0&0000#{4d1e55b2-f16f-11cf-88cb-001111000030})",
         DeviceIds{0x045E, 0x028E}},
        {R"(\\?\hid#vid_046d&pid_c52b&mi_02&col01#8&3b&0&0000#{4d1e55b2-f16f-11cf-88cb-001111000030})",
         DeviceIds{0x046D, 0xC52B}},
    });
}

// The first path does contain ids, but written as "vid&" with eight digits, which is not the
// "vid_" form.
TEST(InterfacePathIds, AreUnknownWhereTheBusNamesDevicesOtherwise)
{
    ExpectIds({
        {R"(\\?\hid#{00001124-0000-1000-8000-00805f9b34fb}_vid&0002045e_pid&028e#9&1f&0&0000#{...})", std::nullopt},
        {R"(\\?\hid#acpi0011&col01#1&2&0&0000#{4d1e55b2-f16f-11cf-88cb-001111000030})", std::nullopt},
        {"", std::nullopt},
    });
}

// A fifth digit must not be dropped: 4e512 is not 4e51. The last path ends one digit early.
TEST(InterfacePathIds, AreUnknownWhenTheyAreNotFourHexDigitsEach)
{
    ExpectIds({
        {R"(\\?\hid#vid_4e5&pid_0b73#x)", std::nullopt},
        {R"(\\?\hid#vid_4e512&pid_0b73#x)", std::nullopt},
        {R"(\\?\hid#vid_4e51&pid_0b7g#x)", std::nullopt},
        {R"(\\?\hid#vid_4e51&pid_0b731#x)", std::nullopt},
        {R"(\\?\hid#vid_zz51&pid_0b73#x)", std::nullopt},
        {R"(\\?\hid#vid_4e51#x)", std::nullopt},
        {R"(\\?\hid#vid_4e51&pid_0b7)", std::nullopt},
    });
}

// The end of the text closes the product id too, and the usual start of a path is not required.
TEST(InterfacePathIds, AreReadWhenThePathEndsRightAfterThem)
{
    ExpectIds({{"vid_4e51&pid_0b73", DeviceIds{0x4E51, 0x0B73}}});
}
