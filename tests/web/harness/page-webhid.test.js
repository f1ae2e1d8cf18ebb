// webhid-rig:
// The page itself over WebHID, with the rig's emulated gamepad as a USB
// gamepad the browser has granted: found without a chooser, updated, lost
// while writing, and found again as a new device when it comes back.

import { expectEqual, expectTrue } from './expect.js';
import { sampleImage } from './images.js';
import { openPage } from './page.js';
import { flashBytes, plugGamepad } from './gamepad-rig.js';

const image = () => sampleImage({ size: '64K' });

// An image's firmware: the bytes after its 28-byte header, as many as the
// header's little-endian length at offset 8 says.
function firmwareOf(file) {
    const length = new DataView(file.buffer, file.byteOffset).getUint32(8, true);
    return file.subarray(28, 28 + length);
}

async function dropWhenEnabled(page) {
    await page.until(() => page.buttonEnabled, 'the probe to enable the USB_Update button');
    page.dropFile(await image(), 'img.dat');
}

const cases = [
    {
        name: 'TheGrantedGamepadIsFoundProbedAndUpdatedThroughWebHid',
        async run(onEnd) {
            await plugGamepad('');
            const page = await openPage(null, onEnd);
            await dropWhenEnabled(page);
            await page.until(() => page.messageBox.open, 'the message box');
            expectEqual(page.messageBox.text, 'Updated successful!', 'the message box');
            page.pressMessageBoxOk();
            await page.until(() => page.updateState === 'succeeded', 'the page to tell the update succeeded');
            expectTrue(page.updateReport.startsWith('Updated successfully.'), `the page's report: ${page.updateReport}`);
            const firmware = firmwareOf(await image());
            const flash = await flashBytes(0, firmware.length);
            const firstDifference = firmware.findIndex((byte, offset) => flash[offset] !== byte);
            expectEqual(firstDifference, -1, "the first offset where the gamepad's flash differs from the image");
        },
    },
    {
        name: 'AGamepadUnpluggedWhileWritingFailsTheUpdateAndItsNewDeviceIsProbedWhenItComesBack',
        async run(onEnd) {
            await plugGamepad('unplug=write@3');
            const page = await openPage(null, onEnd);
            await dropWhenEnabled(page);
            await page.until(() => page.updateState === 'failed', 'the update to fail');
            expectTrue(page.updateReport.startsWith('The connection to the gamepad was lost while writing'),
                `the page's report: ${page.updateReport}`);
            expectEqual(page.buttonEnabled, false, 'the button enabled after the failure');
            await plugGamepad('');
            await page.until(() => page.buttonEnabled, 'the button to be enabled for the new device');
        },
    },
    {
        name: 'ASecondTabFindsTheGamepadHeldByTheFirstAndLeavesItAlone',
        async run(onEnd) {
            await plugGamepad('');
            const first = await openPage(null, onEnd);
            await first.until(() => first.buttonEnabled, 'the first tab to enable its button');
            const second = await openPage(null, onEnd);
            first.dropFile(await image(), 'img.dat');
            await first.until(() => first.messageBox.open, "the first tab's message box");
            expectEqual(second.buttonEnabled, false, "the second tab's button while the first holds the gamepad");
            first.pressMessageBoxOk();
            await first.until(() => first.updateState === 'succeeded', 'the first tab to tell the update succeeded');
            expectEqual(second.updateState, undefined, 'an update in the second tab');
            const firmware = firmwareOf(await image());
            const flash = await flashBytes(0, firmware.length);
            expectEqual(firmware.findIndex((byte, offset) => flash[offset] !== byte), -1,
                "the first offset where the gamepad's flash differs from the image");
        },
    },
];

export default cases;
