// webhid-rig: model=0x1C42
// The rig's emulated gamepad as WebHID shows it to a page of the harness's
// origin: listed without a chooser, answering the updater's requests, gone on
// an unplug, new on a re-plug.

import { expectEqual, expectTrue } from './expect.js';
import { exchange, listedGamepad, nextGamepadEvent, plugGamepad, unplugGamepad } from './gamepad-rig.js';
import { withTimeLimit } from './wait.js';

// A DEVICE_INFO request as the updater writes it: the 64 bytes of
// update::CommandFrame::Build(nullptr, 2, 0, 2, CMD_DEVICE_INFO, 0, false, copied).Encode(),
// printed once by a few lines of C++ linked with update/CommandFrame.cpp:
// marker 0x05, command 8, subcommand 0, payload length 2, no CRC (the
// updater sends this request without one), size 2, address 0.
const DEVICE_INFO_REQUEST = new Uint8Array(64);
DEVICE_INFO_REQUEST.set([0x05, 0x08, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x02]);
const CMD_DEVICE_INFO = 8;
const LIMIT_MS = 20000;

// The gamepad's model, from its answer to DEVICE_INFO: prefix 0, marker 0x05,
// reply type 0, the command echoed, the model little-endian at byte 18.
async function askModel(gamepad) {
    const answer = await exchange(gamepad, DEVICE_INFO_REQUEST);
    expectEqual(answer.byteLength, 64, 'the input report length');
    expectEqual(answer.getUint8(0), 0, 'the answer prefix');
    expectEqual(answer.getUint8(1), 0x05, 'the answer marker');
    expectEqual(answer.getUint16(2, true), 0, 'the reply type');
    expectEqual(answer.getUint16(4, true), CMD_DEVICE_INFO, 'the echoed command');
    return answer.getUint16(18, true);
}

async function opened(gamepad, onEnd) {
    await withTimeLimit(gamepad.open(), LIMIT_MS, 'open()');
    onEnd(() => gamepad.close());
    return gamepad;
}

export default [
    {
        name: 'TheRigsGamepadIsListedWithItsDescriptorAndAnswersDeviceInfo',
        async run(onEnd) {
            const gamepad = await listedGamepad();
            expectEqual(gamepad.productName, 'Korvan emulated gamepad', 'the product name');
            const collection = gamepad.collections[0];
            expectEqual(collection?.usagePage, 0xff00, 'the usage page');
            expectEqual(collection.inputReports[0]?.reportId, 0, 'the input report ID');
            expectEqual(collection.outputReports[0]?.reportId, 0, 'the output report ID');
            await opened(gamepad, onEnd);
            expectEqual(await askModel(gamepad), 0x1c42, 'the model --simulate set');
        },
    },
    {
        name: 'AnUnplugIsAnnouncedAndTheGamepadIsNoLongerListed',
        async run(onEnd) {
            const gamepad = await opened(await plugGamepad(), onEnd);
            const gone = await unplugGamepad();
            expectTrue(gone === gamepad, 'the disconnect event for the plugged gamepad');
            expectEqual((await navigator.hid.getDevices()).length, 0, 'devices listed after the unplug');
        },
    },
    {
        name: 'ARePlugBringsANewDeviceThatAnswers',
        async run(onEnd) {
            const first = await plugGamepad('model=0x1C43');
            const second = await opened(await plugGamepad('model=0x1C44'), onEnd);
            expectTrue(second !== first, 'a new HIDDevice');
            expectTrue(second === (await listedGamepad()), 'the new device listed alone');
            expectEqual(await askModel(second), 0x1c44, 'the new gamepad model');
        },
    },
    {
        name: 'AGamepadPulledOutDuringAWriteFailsItAndIsAnnouncedGone',
        async run(onEnd) {
            const gamepad = await opened(await plugGamepad('unplug=info@2'), onEnd);
            expectEqual(await askModel(gamepad), 0x1c41, 'the default model');
            const disconnected = nextGamepadEvent('disconnect');
            const sent = gamepad.sendReport(0, DEVICE_INFO_REQUEST).then(() => 'sent', error => error.name);
            const outcome = await withTimeLimit(sent, LIMIT_MS, 'sendReport to settle');
            expectTrue(outcome !== 'sent', 'sendReport to fail');
            expectTrue((await disconnected) === gamepad, 'the disconnect event for the gamepad');
        },
    },
];
