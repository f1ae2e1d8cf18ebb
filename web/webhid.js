// The page's side of WebHID: keeps the HIDDevice objects the browser lets the
// page use, numbers them (a device that comes back is a new object, so a new
// number) and reports their arrival, departure and input reports to the
// program's HID backend, which waits on opens and sends with bounds of its
// own. Nothing here knows the gamepad's protocol.
'use strict';

const KorvanHid = (() => {
    const GAMEPAD_FILTER = { vendorId: 0x4E51, productId: 0x0B73 };
    // How an open ended, as the backend reads it.
    const OPENED = 0;
    const OPEN_NOT_FOUND = 1;
    const OPEN_REFUSED = 2;
    const OPEN_FAILED = 3;

    let backend = 0; // none attached
    const numbers = new WeakMap();
    const present = new Map();
    let nextNumber = 1;

    function numberOf(device) {
        if (!numbers.has(device))
            numbers.set(device, nextNumber++);
        return numbers.get(device);
    }

    function finish(call, result) {
        if (backend)
            Module.ccall('korvan_hid_call_finished', null, ['number', 'number', 'number'], [backend, call, result]);
    }

    function onInputReport(event) {
        const number = numbers.get(event.device);
        if (!backend || !present.has(number))
            return;
        const data = new Uint8Array(event.data.buffer, event.data.byteOffset, event.data.byteLength);
        Module.ccall('korvan_hid_input', null, ['number', 'number', 'number', 'array', 'number'],
            [backend, number, event.reportId, data, data.length]);
    }

    function arrive(device) {
        const number = numberOf(device);
        if (!backend || present.has(number))
            return;
        present.set(number, device);
        device.addEventListener('inputreport', onInputReport);
        Module.ccall('korvan_hid_arrived', null, ['number', 'number', 'number', 'number'],
            [backend, number, device.vendorId, device.productId]);
    }

    // A device that left is closed: after an unplug the old object may still
    // say it is open, and a report sent on it may never settle.
    function leave(device) {
        const number = numbers.get(device);
        if (!backend || !present.has(number))
            return;
        present.delete(number);
        device.removeEventListener('inputreport', onInputReport);
        device.close().catch(() => {});
        Module.ccall('korvan_hid_left', null, ['number', 'number'], [backend, number]);
    }

    function attach(hidBackend) {
        backend = hidBackend;
        if (!('hid' in navigator))
            return;
        navigator.hid.addEventListener('connect', (event) => arrive(event.device));
        navigator.hid.addEventListener('disconnect', (event) => leave(event.device));
        navigator.hid.getDevices().then((devices) => devices.forEach(arrive), () => {});
    }

    function detach() {
        backend = 0;
    }

    function open(number, call) {
        const device = present.get(number);
        if (!device) {
            finish(call, OPEN_NOT_FOUND);
            return;
        }
        if (device.opened) {
            finish(call, OPENED);
            return;
        }
        device.open().then(() => finish(call, OPENED), (error) => {
            const refused = error && (error.name === 'NotAllowedError' || error.name === 'SecurityError');
            finish(call, refused ? OPEN_REFUSED : OPEN_FAILED);
        });
    }

    // The report's bytes are copied at once: the program's memory is shared
    // between threads, which WebHID does not take.
    function send(number, call, reportId, pointer, length) {
        const device = present.get(number);
        if (!device) {
            finish(call, 0);
            return;
        }
        const data = HEAPU8.slice(pointer, pointer + length);
        device.sendReport(reportId, data).then(() => finish(call, 1), () => finish(call, 0));
    }

    // Holding a gamepad for one updater, in this tab or any other of the
    // page's: a Web Lock, held while its promise is pending. Tabs cannot tell
    // two gamepads of one kind apart, so the lock is the kind's.
    const CLAIMED = 1;
    const CLAIM_BUSY = 2;
    const releases = new Map(); // claim number -> what lets its lock go
    function claim(number, call, claimNumber) {
        const device = present.get(number);
        if (!device) {
            finish(call, 0);
            return;
        }
        if (!('locks' in navigator)) {
            finish(call, CLAIMED); // nothing to hold it with: not refused for it
            return;
        }
        const name = 'korvan-gamepad ' + device.vendorId + ':' + device.productId;
        navigator.locks.request(name, { ifAvailable: true }, (lock) => {
            if (!lock) {
                finish(call, CLAIM_BUSY);
                return undefined;
            }
            return new Promise((release) => {
                releases.set(claimNumber, release);
                finish(call, CLAIMED);
            });
        }).catch(() => finish(call, 0));
    }

    function unclaim(claimNumber) {
        const release = releases.get(claimNumber);
        releases.delete(claimNumber);
        if (release)
            release();
    }

    // Asks the user for the gamepad (a click must start this): the browser
    // remembers the choice for the page's later visits.
    async function connect() {
        const granted = await navigator.hid.requestDevice({ filters: [GAMEPAD_FILTER] });
        granted.forEach(arrive);
        return granted.length;
    }

    return { attach, detach, open, send, claim, unclaim, connect };
})();
