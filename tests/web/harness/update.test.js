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
        name: 'AnImageForAnotherModelIsRefusedBeforeAnythingIsWritten',
        simulate: '',
        file: () => sampleImage({ size: '64K', model: '0x1C99' }),
        expect: isRefusedForItsModel,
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
    expectTrue(page.imageFacts.startsWith('img.dat: version '), `what the page told of the image: ${page.imageFacts}`);
    expectTrue(page.imageFacts.includes('model code 0x1C41, 65536 bytes of firmware, CRC-32 0x'),
        `what the page told of the image: ${page.imageFacts}`);
    expectEqual(page.barValue, 0, 'the bar after the update');
    expectEqual(page.title, page.document.title, 'the dialog title against the document title');
    await page.until(() => page.updateState === 'succeeded', 'the page to tell the update succeeded');
    expectTrue(page.updateReport.startsWith('Updated successfully.'), `the page's report: ${page.updateReport}`);
}

async function isRefusedAsMismatch(page, bar) {
    await page.until(() => page.messageBox.open, 'the message box');
    expectEqual(page.messageBox.text, '文件不匹配', 'the message box');
    // The file is named as the user chose it, not by the page's own path.
    expectTrue(page.imageFacts.startsWith('img.dat: img.dat is too short for a firmware image'),
        `what the page told of the image: ${page.imageFacts}`);
    page.pressMessageBoxOk();
    await page.until(() => !page.messageBox.open, 'the message box to close');
    // Nothing was sent: another file can be chosen at once.
    expectEqual(page.buttonEnabled, true, 'the button enabled');
    expectEqual(bar.highest, 0, 'the highest bar position');
}

async function isRefusedForItsModel(page, bar) {
    await page.until(() => page.updateState === 'refused', 'the update to be refused');
    expectTrue(page.imageFacts.includes('Refused: img.dat is firmware for model 0x1C99'),
        `what the page told of the image: ${page.imageFacts}`);
    expectEqual(page.updateReport, 'The image is for another model; nothing was sent to the gamepad.',
        "the page's report");
    expectEqual(bar.highest, 0, 'the highest bar position');
    // Nothing was erased: another image can be chosen at once.
    await page.until(() => page.buttonEnabled, 'the button to be enabled again');
}

async function failsWithTheButtonDisabled(page, bar) {
    await page.until(() => page.updateState === 'failed', 'the update to fail');
    expectTrue(page.updateReport.startsWith('The connection to the gamepad was lost while writing the chunk at flash '
        + 'offset 0x'), `the page's report: ${page.updateReport}`);
    expectTrue(page.updateReport.endsWith('Reconnect the gamepad in update mode and run the update again.'),
        `the page's report: ${page.updateReport}`);
    expectEqual(page.buttonEnabled, false, 'the button enabled');
    expectEqual(page.resultShown, false, 'the result label shown');
    expectEqual(page.messageBox.open, false, 'a message box shown');
    expectTrue(bar.highest < 100, `a bar short of 100, not ${bar.highest}`);
}

export default cases.map(row => ({ name: row.name, run: onEnd => dropOnReadyPage(row, onEnd) }));
