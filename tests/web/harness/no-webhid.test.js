// chromium-switches: --disable-blink-features=WebHID
// The page in a browser without WebHID, as in Firefox or Safari: it says which
// browsers work, and the built-in emulated gamepad still does.

import { expectEqual, expectTrue } from './expect.js';
import { openPage } from './page.js';

const cases = [
    {
        name: 'ThePageSaysWhichBrowsersReachGamepadsAndOffersNoConnecting',
        async run(onEnd) {
            const page = await openPage(null, onEnd);
            expectEqual('hid' in page.window.navigator, false, 'navigator.hid present');
            expectTrue(page.status.startsWith('This browser does not let pages reach USB gamepads (it has no WebHID). '
                + 'Use a current Chrome, Edge or Opera'), `the page's status: ${page.status}`);
            expectEqual(page.connectOffered, false, 'the Connect gamepad button offered');
            expectEqual(page.buttonEnabled, false, 'the USB_Update button enabled');
        },
    },
    {
        name: 'TheEmulatedGamepadNeedsNoWebHid',
        async run(onEnd) {
            const page = await openPage('', onEnd);
            await page.until(() => page.buttonEnabled, 'the USB_Update button to be enabled');
            expectEqual(page.status, '', "the page's status");
        },
    },
];

export default cases;
