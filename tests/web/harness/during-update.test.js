// What the page asks of the browser while an update writes the gamepad, and
// gives back once it has ended.

import { expectEqual } from './expect.js';
import { sampleImage } from './images.js';
import { openPage } from './page.js';

// Slowed to USB's frame time, so that the update runs long enough to look at.
const SLOWED = 'frame-ms=1';

async function updateOnReadyPage(page) {
    await page.until(() => page.buttonEnabled, 'the USB_Update button to be enabled');
    page.dropFile(await sampleImage({ size: '64K' }), 'img.dat');
    await page.until(() => page.updateState === 'running', 'the update to run');
}

async function updateEnds(page) {
    await page.until(() => page.messageBox.open, 'the message box');
    page.pressMessageBoxOk();
    await page.until(() => page.updateState === 'succeeded', 'the update to succeed');
}

const cases = [
    {
        name: 'LeavingThePageAsksFirstWhileAnUpdateRunsAndNotBeforeOrAfter',
        async run(onEnd) {
            const page = await openPage(SLOWED, onEnd);
            expectEqual(page.leavingAsks(), false, 'leaving asks before the update');
            await updateOnReadyPage(page);
            expectEqual(page.leavingAsks(), true, 'leaving asks during the update');
            await updateEnds(page);
            expectEqual(page.leavingAsks(), false, 'leaving asks after the update');
        },
    },
    {
        name: 'TheScreenIsKeptAwakeWhileAnUpdateRunsAndReleasedAfter',
        async run(onEnd) {
            const page = await openPage(SLOWED, onEnd);
            const wakeLocks = page.recordWakeLocks();
            await updateOnReadyPage(page);
            await updateEnds(page);
            await page.until(() => wakeLocks.length === 2, 'the lock to be released');
            expectEqual(wakeLocks.join(', '), 'request screen, release', 'the wake locks asked for and released');
        },
    },
];

export default cases;
