// Waiting on a page's state. The limits only bound a hang: no case asserts
// how long anything took.

export function withTimeLimit(promise, limitMs, what) {
    let timer;
    const expired = new Promise((_, reject) => {
        timer = setTimeout(() => reject(new Error(`${what}: gave up after ${limitMs / 1000} s`)), limitMs);
    });
    return Promise.race([promise, expired]).finally(() => clearTimeout(timer));
}

// Resolves once `holds()` is true, checked at every change of the document
// `window` shows and, for state outside the DOM, every POLL_MS as well.
const POLL_MS = 100;

export function until(window, holds, what, limitMs) {
    let observer;
    let poll;
    const reached = new Promise(resolve => {
        const check = () => holds() && resolve();
        observer = new window.MutationObserver(check);
        observer.observe(window.document, { subtree: true, childList: true, attributes: true, characterData: true });
        poll = setInterval(check, POLL_MS);
        check();
    });
    return withTimeLimit(reached, limitMs, `waiting for ${what}`).finally(() => {
        observer.disconnect();
        clearInterval(poll);
    });
}
