// The page in a browser whose language is Chinese (China): the dialog's own
// texts, as the template holds them.

import { expectTrue } from './expect.js';
import { openPage } from './page.js';

const cases = [
    {
        name: 'AChineseBrowserGetsTheTemplatesChineseInstructions',
        async run(onEnd) {
            const page = await openPage('', onEnd);
            expectTrue(page.instructions.startsWith('1. 手柄关机状态下按住 LB + RB'), 'Chinese instructions');
        },
    },
];

export default cases;
