// The emulated gamepad of korvan-webhid-rig, for test files that ask for the
// rig with a line `// webhid-rig: SETTINGS`: reached through WebHID as the
// page reaches a real one, and plugged or unplugged through the runner, which
// passes the request on to the rig.

import { withTimeLimit } from './wait.js';

export const GAMEPAD_IDS = { vendorId: 0x4e51, productId: 0x0b73 };
// Only a hang is bounded: no case asserts how long anything took.
const LIMIT_MS = 20000;

const isGamepad = device =>
    device.vendorId === GAMEPAD_IDS.vendorId && device.productId === GAMEPAD_IDS.productId;

// The one gamepad navigator.hid lists now: the rig's policy grants it without
// a chooser.
export async function listedGamepad() {
    const gamepads = (await navigator.hid.getDevices()).filter(isGamepad);
    if (gamepads.length !== 1)
        throw new Error(`navigator.hid lists ${gamepads.length} gamepads, not 1`);
    return gamepads[0];
}

// Puts a fresh gamepad set up by `settings` (korvan-flash --simulate's text)
// in place of the one plugged in; resolves with its HIDDevice once
// navigator.hid announces it.
export async function plugGamepad(settings = '') {
    const connected = nextGamepadEvent('connect');
    await askRig(`plug ${settings}`);
    return connected;
}

// Pulls the gamepad out; resolves with its HIDDevice once navigator.hid
// announces it gone.
export async function unplugGamepad() {
    const disconnected = nextGamepadEvent('disconnect');
    await askRig('unplug');
    return disconnected;
}

// `length` bytes from `offset` of the flash of the gamepad plugged last, even
// once it has left (as it does at the end of an update).
export async function flashBytes(offset, length) {
    const hex = await askRig(`flash ${offset} ${length}`);
    return Uint8Array.from(hex.match(/../g) ?? [], pair => parseInt(pair, 16));
}

// The HIDDevice of the next "connect" or "disconnect" of a gamepad.
export function nextGamepadEvent(type) {
    let listener;
    const seen = new Promise(resolve => {
        listener = event => isGamepad(event.device) && resolve(event.device);
        navigator.hid.addEventListener(type, listener);
    });
    return withTimeLimit(seen, LIMIT_MS, `the gamepad's ${type} event`).finally(() =>
        navigator.hid.removeEventListener(type, listener));
}

// Sends `bytes` as an output report without a report ID (ID 0) and resolves
// with the DataView of the next input report.
export async function exchange(device, bytes) {
    let listener;
    const answered = new Promise(resolve => {
        listener = event => resolve(event.data);
        device.addEventListener('inputreport', listener);
    });
    try {
        await withTimeLimit(device.sendReport(0, bytes), LIMIT_MS, 'sendReport');
        return await withTimeLimit(answered, LIMIT_MS, 'an input report');
    } finally {
        device.removeEventListener('inputreport', listener);
    }
}

async function askRig(request) {
    const response = await fetch(`/rig?request=${encodeURIComponent(request)}`);
    if (!response.ok)
        throw new Error(`no rig took "${request}": ${response.status} (does the test file ask for it?)`);
    const answer = (await response.text()).trim();
    if (answer !== 'ok' && !answer.startsWith('ok '))
        throw new Error(`the rig refused "${request}": ${answer}`);
    return answer.slice('ok '.length);
}
