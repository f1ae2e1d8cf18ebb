// The page as a browser with WebHID and no granted gamepad shows it: it
// offers to connect one and waits for it.

import { expectEqual, expectTrue } from './expect.js';
import { openPage } from './page.js';

const cases = [
    {
        name: 'WithoutTheEmulatedGamepadThePageOffersToConnectOneAndTheButtonWaitsForIt',
        async run(onEnd) {
            const page = await openPage(null, onEnd);
            expectTrue(page.connectOffered, 'the Connect gamepad button offered');
            expectEqual(page.buttonEnabled, false, 'the USB_Update button enabled');
        },
    },
    {
        name: 'TheEmulatedGamepadNeedsNoConnecting',
        async run(onEnd) {
            const page = await openPage('', onEnd);
            expectEqual(page.connectOffered, false, 'the Connect gamepad button offered');
        },
    },
    {
        name: 'AnEnglishBrowserGetsTheEnglishInstructionsUnderTheTitle',
        async run(onEnd) {
            const page = await openPage('', onEnd);
            expectTrue(page.instructions.startsWith('1. While the controller is off'), 'English instructions');
            expectEqual(page.title, 'Korvan Update v2.16', 'the title');
        },
    },
];

export default cases;
