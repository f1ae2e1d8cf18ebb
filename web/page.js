// The page's side of the dialog: lays the dialog out in the DOM when the
// program asks, reports the user's doings back to it, and starts the program
// with the page's own settings (?simulate[=SETTINGS]). The updater itself is
// the program; nothing here knows the gamepad.
'use strict';

const KorvanPage = (() => {
    // Dialog units to pixels: a 9-point dialog font's base units are about
    // 6 by 12 pixels, a quarter of the width and an eighth of the height.
    const SCALE_X = 1.5;
    const SCALE_Y = 1.5;
    const KIND_TAGS = ['progress', 'button', 'div']; // ControlKind's order
    const ALIGN_CLASSES = ['align-left', 'align-center'];

    let windowNumber = 0;
    let dialog = null;
    let title = null;
    const controls = new Map();
    const buttons = [];
    let droppedFile = null;
    let chosenCount = 0;

    const pixels = (units, scale) => `${Math.round(units * scale)}px`;
    const shownText = (text) => text.replace(/\r\n/g, '\n');

    function reportCommand(controlId) {
        Module.ccall('korvan_page_command', null, ['number', 'number'], [windowNumber, controlId]);
    }

    function reportFile(path) {
        Module.ccall('korvan_page_file_chosen', null, ['number', 'string'], [windowNumber, path]);
    }

    function buildDialog(window, width, height, fontPoints) {
        windowNumber = window;
        dialog = document.createElement('section');
        dialog.className = 'dialog';
        dialog.hidden = true;
        dialog.style.fontSize = `${fontPoints}pt`;
        title = document.createElement('div');
        title.className = 'dialog-title';
        title.dataset.dialogTitle = '';
        const client = document.createElement('div');
        client.className = 'dialog-client';
        client.style.width = pixels(width, SCALE_X);
        client.style.height = pixels(height, SCALE_Y);
        dialog.append(title, client);
        document.getElementById('dialog-host').append(dialog);
    }

    function addControl(id, kind, x, y, width, height, visible, border, align, text) {
        const element = document.createElement(KIND_TAGS[kind]);
        element.className = `control ${ALIGN_CLASSES[align]}`;
        element.dataset.controlId = String(id);
        element.style.left = pixels(x, SCALE_X);
        element.style.top = pixels(y, SCALE_Y);
        element.style.width = pixels(width, SCALE_X);
        element.style.height = pixels(height, SCALE_Y);
        element.hidden = !visible;
        if (!border && element.tagName === 'PROGRESS')
            element.style.border = 'none';
        if (element.tagName === 'BUTTON') {
            element.type = 'button';
            element.addEventListener('click', () => reportCommand(id));
            buttons.push(element);
        }
        if (element.tagName === 'PROGRESS') {
            element.max = 100;
            element.value = 0;
        } else {
            element.textContent = shownText(text);
        }
        controls.set(id, element);
        dialog.querySelector('.dialog-client').append(element);
    }

    // When the dialog is drawn, in milliseconds since the page was asked for.
    function showDialog() {
        dialog.hidden = false;
        document.documentElement.dataset.readyMs = String(Math.round(performance.now()));
        document.documentElement.dataset.state = 'ready';
    }

    function setTitle(text) {
        title.textContent = text;
        document.title = text;
    }

    function setText(id, text) {
        const element = controls.get(id);
        // A bar keeps its text without showing it, as the system's does.
        if (element.tagName === 'PROGRESS')
            element.setAttribute('aria-label', text);
        else
            element.textContent = shownText(text);
    }

    function setEnabled(id, enabled) {
        controls.get(id).disabled = !enabled;
        controls.get(id).toggleAttribute('aria-disabled', !enabled);
    }

    function setVisible(id, visible) {
        controls.get(id).hidden = !visible;
    }

    function setProgress(id, minimum, maximum, position) {
        const bar = controls.get(id);
        bar.max = Math.max(1, maximum - minimum);
        bar.value = position - minimum;
    }

    // Leaving the page while an update writes the gamepad's flash asks first.
    function guardLeaving(event) {
        event.preventDefault();
        event.returnValue = '';
    }

    // The screen stays on during an update, where the browser offers it: a
    // sleeping machine may stop the gamepad's USB port. The browser drops
    // the lock while the page is hidden; it is asked for again on return.
    let screenWanted = false;
    let wakeLock = null; // the request for the lock held or being asked for

    function requestWakeLock() {
        if (!screenWanted || wakeLock || !('wakeLock' in navigator) || document.hidden)
            return;
        const request = navigator.wakeLock.request('screen');
        wakeLock = request;
        const forget = () => {
            if (wakeLock === request)
                wakeLock = null;
        };
        request.then((lock) => lock.addEventListener('release', forget), forget);
    }

    // Also when the lock is still being asked for: it goes as soon as it comes.
    function releaseWakeLock() {
        const request = wakeLock;
        wakeLock = null;
        if (request)
            request.then((lock) => lock.release()).catch(() => {});
    }

    function holdScreenAwake(hold) {
        screenWanted = hold;
        if (hold)
            requestWakeLock();
        else
            releaseWakeLock();
    }

    function setUpdateState(state) {
        document.documentElement.dataset.update = state;
        const running = state === 'running';
        if (running)
            window.addEventListener('beforeunload', guardLeaving);
        else
            window.removeEventListener('beforeunload', guardLeaving);
        holdScreenAwake(running);
    }

    function showImageFacts(text) {
        document.getElementById('image-facts').textContent = text;
    }

    function showUpdateReport(text) {
        document.getElementById('update-report').textContent = text;
    }

    function showMessageBox(text, caption) {
        const box = document.querySelector('[data-message-box]');
        box.querySelector('[data-message-caption]').textContent = caption;
        box.querySelector('[data-message-text]').textContent = shownText(text);
        box.showModal();
    }

    // The image goes into the program's own file system: it never leaves the
    // page. What it is shows before anything is written.
    async function storeFile(file) {
        const data = new Uint8Array(await file.arrayBuffer());
        if (!FS.analyzePath('/chosen').exists)
            FS.mkdir('/chosen');
        chosenCount += 1;
        const path = `/chosen/${chosenCount}-${file.name.replace(/[/\\]/g, '_')}`;
        FS.writeFile(path, data);
        Module.ccall('korvan_page_describe_image', null, ['string', 'string'], [path, file.name]);
        return path;
    }

    function chooseFile(pattern) {
        if (droppedFile) {
            const file = droppedFile;
            droppedFile = null;
            storeFile(file).then(reportFile, () => reportFile(null));
            return;
        }
        const input = document.createElement('input');
        input.type = 'file';
        input.accept = pattern.replace(/^\*/, '');
        input.addEventListener('change', () => {
            const file = input.files[0];
            if (file)
                storeFile(file).then(reportFile, () => reportFile(null));
            else
                reportFile(null);
        });
        input.addEventListener('cancel', () => reportFile(null));
        input.click();
    }

    // A file dropped on the page is chosen as if through the button.
    function onDrop(event) {
        event.preventDefault();
        const file = event.dataTransfer && event.dataTransfer.files[0];
        const button = buttons[0];
        if (!file || !button || button.disabled)
            return;
        droppedFile = file;
        reportCommand(Number(button.dataset.controlId));
    }

    // What the page needs of the browser, said before anything fails. A
    // page that is not a secure context is never cross-origin isolated
    // either: the address is what to change then, not the host's headers.
    function checkBrowser(simulated) {
        if (!window.isSecureContext) {
            ShowPageStatus('The updater runs only when the page is opened over HTTPS (or from this computer, at '
                + '127.0.0.1).', { lasting: true });
            return;
        }
        if (!self.crossOriginIsolated) {
            ShowPageStatus('The page\'s host does not send the headers "Cross-Origin-Opener-Policy: same-origin" and '
                + '"Cross-Origin-Embedder-Policy: require-corp", without which the updater cannot run.',
            { lasting: true });
            return;
        }
        if (simulated)
            return;
        if (!('hid' in navigator)) {
            ShowPageStatus('This browser does not let pages reach USB gamepads (it has no WebHID). Use a current '
                + 'Chrome, Edge or Opera on Windows, macOS, Linux or ChromeOS, or add ?simulate to the address to '
                + 'try the update with the built-in emulated gamepad.');
        } else {
            const connect = document.getElementById('connect-gamepad');
            connect.hidden = false;
            connect.addEventListener('click', () => {
                KorvanHid.connect().catch((error) => ShowPageStatus(`No gamepad was connected: ${error.message}`));
            });
        }
    }

    function start(simulated) {
        // The dialog's texts follow the browser's language, and so does the page's.
        document.documentElement.lang = navigator.language || 'en';
        checkBrowser(simulated);
        document.querySelector('[data-message-ok]').addEventListener('click', () => {
            document.querySelector('[data-message-box]').close();
        });
        document.querySelector('[data-message-box]').addEventListener('close', () => {
            Module.ccall('korvan_page_message_box_closed', null, ['number'], [windowNumber]);
        });
        document.addEventListener('visibilitychange', requestWakeLock);
        document.addEventListener('dragover', (event) => event.preventDefault());
        document.addEventListener('drop', onDrop);
    }

    return {
        buildDialog, addControl, showDialog, setTitle, setText, setEnabled, setVisible, setProgress,
        setUpdateState, showImageFacts, showUpdateReport, showMessageBox, chooseFile, start,
    };
})();

// The program's arguments come from the page's address: ?simulate or
// ?simulate=SETTINGS, as korvan-update --simulate takes them.
function ProgramArguments(search) {
    const query = new URLSearchParams(search);
    if (!query.has('simulate'))
        return [];
    const settings = query.get('simulate');
    return [settings ? `--simulate=${settings}` : '--simulate'];
}

// A lasting status says why the updater cannot run at all: what fails after
// it (the program's start) is its consequence, and only reaches the console.
function ShowPageStatus(text, { lasting = false } = {}) {
    const status = document.getElementById('page-status');
    if (status.dataset.lasting)
        return;
    status.textContent = text;
    if (lasting)
        status.dataset.lasting = 'true';
}

var Module = {
    arguments: ProgramArguments(window.location.search),
    print: (text) => console.log(text),
    printErr: (text) => {
        console.warn(text);
        ShowPageStatus(text);
    },
};

document.addEventListener('DOMContentLoaded', () => KorvanPage.start(Module.arguments.length > 0));
