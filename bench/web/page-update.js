// Whole updates through the page with its built-in emulated gamepad, timed
// from the drop of the image to the success message, and the time from
// asking for the page to its dialog drawn. Posts the figures as JSON.

import { openPage } from '/harness/page.js';

const query = new URLSearchParams(window.location.search);
const SETTINGS = query.get('simulate') ?? '';
const RUNS = Number(query.get('runs') ?? 3);
const LIMIT_MS = 600000;

async function oneUpdate(image) {
    const removers = [];
    try {
        const page = await openPage(SETTINGS, (remove) => removers.push(remove));
        const readyMs = Number(page.document.documentElement.dataset.readyMs);
        await page.until(() => page.buttonEnabled, 'the USB_Update button to be enabled');
        const started = performance.now();
        page.dropFile(image, 'img.dat');
        await until(() => page.messageBox.open || page.updateState === 'failed');
        const updateMs = performance.now() - started;
        if (!page.messageBox.open)
            throw new Error(`the update failed: ${page.updateReport}`);
        return { readyMs, updateMs };
    } finally {
        removers.forEach((remove) => remove());
    }
}

function until(holds) {
    const deadline = performance.now() + LIMIT_MS;
    return new Promise((resolve, reject) => {
        const look = () => {
            if (holds())
                resolve();
            else if (performance.now() > deadline)
                reject(new Error('the update did not end'));
            else
                setTimeout(look, 5);
        };
        look();
    });
}

async function main() {
    const image = new Uint8Array(await (await fetch('/image')).arrayBuffer());
    const runs = [];
    for (let run = 0; run < RUNS; ++run)
        runs.push(await oneUpdate(image));
    return { runs };
}

main().then(
    (figures) => fetch('/figures', { method: 'POST', body: JSON.stringify(figures) }),
    (error) => fetch('/figures', { method: 'POST', body: JSON.stringify({ error: String(error) }) }));
