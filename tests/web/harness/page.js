// The dialog's web page as a user meets it, in a same-origin frame of the
// harness: its controls found by the page's own markers, a file dropped on
// it, the message box answered. Everything the harness assumes about the
// page's markup is in this file.

import { until } from './wait.js';

// Where the site is served beside the harness.
const PAGE = '/index.html';
const CONTROL_IDS = { bar: 1003, button: 1009, resultLabel: -1, instructions: 1016 };
const WAIT_LIMIT_MS = 20000;

// The address of the page with its built-in emulated gamepad set up by
// `settings`, as korvan-flash --simulate=SETTINGS takes them ('' for the
// defaults), or without it (null): the page then looks for USB gamepads.
function pageAddress(settings) {
    if (settings === null)
        return PAGE;
    return settings === '' ? `${PAGE}?simulate` : `${PAGE}?simulate=${encodeURIComponent(settings)}`;
}

// The page at pageAddress(settings) as soon as its frame has loaded, ready
// or not. `onEnd` takes what removes it again.
export async function loadPage(settings, onEnd) {
    const frame = document.createElement('iframe');
    frame.src = pageAddress(settings);
    onEnd(() => frame.remove());
    const loaded = new Promise(resolve => frame.addEventListener('load', resolve, { once: true }));
    document.body.append(frame);
    await loaded;
    return new DialogPage(frame.contentWindow);
}

// The same, once the page says it is ready.
export async function openPage(settings, onEnd) {
    const page = await loadPage(settings, onEnd);
    // Without isolation there are no shared memory and no threads: say so
    // rather than wait for a page that cannot start.
    if (!page.window.crossOriginIsolated)
        throw new Error(`${page.window.location.href} is not cross-origin isolated`);
    await page.until(() => page.state === 'ready', 'the page to be ready');
    return page;
}

class DialogPage {
    constructor(window) {
        this.window = window;
        this.document = window.document;
    }

    until(holds, what) {
        return until(this.window, holds, what, WAIT_LIMIT_MS);
    }

    // "ready" once the dialog is shown.
    get state() {
        return this.document.documentElement.dataset.state;
    }

    // "running" while an update runs, then what it came to: "succeeded",
    // "refused" or "failed".
    get updateState() {
        return this.document.documentElement.dataset.update;
    }

    control(name) {
        const element = this.document.querySelector(`[data-control-id="${CONTROL_IDS[name]}"]`);
        if (!element)
            throw new Error(`the page has no ${name} (data-control-id ${CONTROL_IDS[name]})`);
        return element;
    }

    // The lines beside the dialog: the chosen image, and how the update ended.
    get imageFacts() {
        return this.document.getElementById('image-facts').textContent;
    }

    get updateReport() {
        return this.document.getElementById('update-report').textContent;
    }

    get instructions() {
        return this.control('instructions').textContent;
    }

    // The line that says what the page needs of the browser, or what went wrong.
    get status() {
        return this.document.getElementById('page-status').textContent;
    }

    // Offered where the browser has WebHID and no emulated gamepad is used.
    get connectOffered() {
        return !this.document.getElementById('connect-gamepad').hidden;
    }

    get title() {
        return this.document.querySelector('[data-dialog-title]')?.textContent.trim();
    }

    get buttonEnabled() {
        return !this.control('button').disabled;
    }

    get barValue() {
        return this.control('bar').value;
    }

    get resultShown() {
        return !this.control('resultLabel').hidden;
    }

    get resultText() {
        return this.control('resultLabel').textContent.trim();
    }

    get messageBox() {
        const box = this.document.querySelector('dialog[data-message-box]');
        return {
            open: Boolean(box?.open),
            text: box?.querySelector('[data-message-text]')?.textContent.trim(),
        };
    }

    pressMessageBoxOk() {
        this.document.querySelector('dialog[data-message-box] [data-message-ok]').click();
    }

    // Whether leaving the page now would ask the user first: a listener of
    // "beforeunload" cancels it.
    leavingAsks() {
        const leaving = new this.window.Event('beforeunload', { cancelable: true });
        this.window.dispatchEvent(leaving);
        return leaving.defaultPrevented;
    }

    // Puts a recorder in place of the browser's Wake Lock: each request and
    // release of a lock is logged ("request screen", "release") in order.
    recordWakeLocks() {
        const log = [];
        const { EventTarget, Promise } = this.window;
        const wakeLock = {
            request: type => {
                log.push(`request ${type}`);
                const lock = new EventTarget();
                lock.release = () => {
                    log.push('release');
                    return Promise.resolve();
                };
                return Promise.resolve(lock);
            },
        };
        Object.defineProperty(this.window.navigator, 'wakeLock', { value: wakeLock, configurable: true });
        return log;
    }

    // Every position the bar takes from now on, however briefly: each change
    // of its value is recorded with the one before it.
    watchBar() {
        const bar = this.control('bar');
        const seen = { positions: [bar.value], highest: bar.value };
        const observer = new this.window.MutationObserver(records => {
            for (const record of records)
                seen.positions.push(Number(record.oldValue));
            seen.positions.push(bar.value);
            seen.highest = Math.max(...seen.positions);
        });
        observer.observe(bar, { attributes: true, attributeFilter: ['value'], attributeOldValue: true });
        return seen;
    }

    // Drops a file of `bytes` named `name` on the document, as a file dragged
    // from the desktop arrives. Made in the page's own realm, as the
    // browser's would be.
    dropFile(bytes, name) {
        const { DataTransfer, DragEvent, File } = this.window;
        const dataTransfer = new DataTransfer();
        dataTransfer.items.add(new File([bytes], name, { type: 'application/octet-stream' }));
        const target = this.document.body ?? this.document.documentElement;
        for (const type of ['dragenter', 'dragover', 'drop'])
            target.dispatchEvent(new DragEvent(type, { dataTransfer, bubbles: true, cancelable: true, composed: true }));
    }
}
