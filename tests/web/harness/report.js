// Hands outcomes to the runner that serves this harness: it takes JSON
// bodies at these paths.

export async function post(path, body) {
    const response = await fetch(path, {
        method: 'POST',
        headers: { 'Content-Type': 'application/json' },
        body: JSON.stringify(body),
    });
    if (!response.ok)
        throw new Error(`the runner refused ${path}: ${response.status}`);
}

// Errors no case awaited still reach the runner's log.
export function forwardUncaughtErrors(test) {
    addEventListener('error', event => post('/log', { test, text: `uncaught: ${event.message}` }));
    addEventListener('unhandledrejection', event =>
        post('/log', { test, text: `unhandled rejection: ${event.reason}` }));
}
