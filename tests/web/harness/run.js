// Runs the cases of one test file (?test=NAME[.LANGUAGE].test.js) one after
// another and posts each outcome to the runner: first the plan, then one
// result per case, then done. A test file's default export is its cases, each
// { name, run(onEnd) }: run's promise settles with the case's outcome, and
// onEnd takes what removes the case's pages again, whatever happened.

import { forwardUncaughtErrors, post } from './report.js';
import { withTimeLimit } from './wait.js';

// Only a hang is bounded: a case that works ends long before.
const CASE_TIME_LIMIT_MS = 30000;

const test = new URLSearchParams(location.search).get('test') ?? '';
forwardUncaughtErrors(test);

async function loadCases() {
    if (!/^[\w-]+(\.[a-z]{2}-[A-Z]{2})?\.test\.js$/.test(test))
        throw new Error(`not a test file name: "${test}"`);
    return (await import(`./${test}`)).default;
}

async function runCase(testCase) {
    const endings = [];
    try {
        await withTimeLimit(testCase.run(end => endings.push(end)), CASE_TIME_LIMIT_MS, `case ${testCase.name}`);
        return { pass: true, detail: '' };
    } catch (error) {
        return { pass: false, detail: error?.message ?? String(error) };
    } finally {
        for (const end of endings)
            end();
    }
}

try {
    const cases = await loadCases();
    await post('/plan', { test, cases: cases.map(c => c.name) });
    for (const testCase of cases)
        await post('/result', { test, name: testCase.name, ...(await runCase(testCase)) });
} catch (error) {
    await post('/result', { test, name: '(test file)', pass: false, detail: error?.message ?? String(error) });
}
await post('/done', { test });
