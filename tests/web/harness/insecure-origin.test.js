// served-as: korvan.test
// The page over plain HTTP from another machine, where the browser gives it
// neither WebHID nor the isolation its threads need: it says to use HTTPS,
// not to fix headers the host does send.

import { expectEqual } from './expect.js';
import { loadPage } from './page.js';

const cases = [
    {
        name: 'APageThatIsNotASecureContextSaysItNeedsHttps',
        async run(onEnd) {
            const page = await loadPage(null, onEnd);
            expectEqual(page.window.isSecureContext, false, 'a secure context');
            await page.until(() => page.status !== '', "the page's status");
            expectEqual(page.status,
                'The updater runs only when the page is opened over HTTPS (or from this computer, at 127.0.0.1).',
                "the page's status");
        },
    },
];

export default cases;
