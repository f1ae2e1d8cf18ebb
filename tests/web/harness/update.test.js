// Updates started by dropping a firmware file on the page, with the page's
// built-in emulated gamepad: how each ends on the dialog.

import { expectEqual, expectTrue } from './expect.js';
import { sampleImage } from './images.js';
import { openPage } from './page.js';

const HEADER_SIZE = 28;

const image = () => sampleImage({ size: '64K' });
const shorterThanTheHeader = async () => (await image()).slice(0, HEADER_SIZE - 1);

// Each row: the emulated gamepad's settings, the dropped file, and what the
// dialog must show afterwards.
const cases = [
    {
        name: 'AWholeUpdateFillsTheBarThenShowsTheMessageThenTheLabel',
        simulate: '',
        file: image,
        expect: succeeds,
    },
    {
        name: 'AFileShorterThanTheHeaderShowsTheMismatchMessageAndLeavesTheButtonEnabled',
        simulate: '',
        file: shorterThanTheHeader,
        expect: isRefusedAsMismatch,
    },
    {
        name: 'AGamepadUnpluggedWhileWritingFailsTheUpdateAndTheButtonStaysDisabled',
        simulate: 'unplug=write@3',
        file: image,
        expect: failsWithTheButtonDisabled,
    },
];

async function dropOnReadyPage({ simulate, file, expect }, onEnd) {
    const page = await openPage(simulate, onEnd);
    await page.until(() => page.buttonEnabled, 'the USB_Update button to be enabled');
    const bar = page.watchBar();
    page.dropFile(await file(), 'img.dat');
    await expect(page, bar);
}

async function succeeds(page, bar) {
    await page.until(() => page.messageBox.open, 'the message box');
    expectEqual(page.messageBox.text, 'Updated successful!', 'the message box');
    expectEqual(bar.highest, 100, 'the highest bar position');
    expectEqual(page.resultShown, false, 'the result label shown while the message box is');
    page.pressMessageBoxOk();
    await page.until(() => page.resultShown, 'the result label');
    expectEqual(page.resultText, 'Updated successful!', 'the result label');
    expectEqual(page.barValue, 0, 'the bar after the update');
    expectEqual(page.title, page.document.title, 'the dialog title against the document title');
    await page.until(() => page.updateState === 'succeeded', 'the page to tell the update succeeded');
}

async function isRefusedAsMismatch(page, bar) {
    await page.until(() => page.messageBox.open, 'the message box');
    expectEqual(page.messageBox.text, '文件不匹配', 'the message box');
    page.pressMessageBoxOk();
    await page.until(() => !page.messageBox.open, 'the message box to close');
    // Nothing was sent: another file can be chosen at once.
    expectEqual(page.buttonEnabled, true, 'the button enabled');
    expectEqual(bar.highest, 0, 'the highest bar position');
}

async function failsWithTheButtonDisabled(page, bar) {
    await page.until(() => page.updateState === 'failed', 'the update to fail');
    expectEqual(page.buttonEnabled, false, 'the button enabled');
    expectEqual(page.resultShown, false, 'the result label shown');
    expectEqual(page.messageBox.open, false, 'a message box shown');
    expectTrue(bar.highest < 100, `a bar short of 100, not ${bar.highest}`);
}

export default cases.map(row => ({ name: row.name, run: onEnd => dropOnReadyPage(row, onEnd) }));
