// Checks that fail a case with a message naming what was looked at.

export function expectEqual(actual, expected, what) {
    if (actual !== expected)
        throw new Error(`${what}: expected ${JSON.stringify(expected)}, got ${JSON.stringify(actual)}`);
}

export function expectTrue(condition, what) {
    if (!condition)
        throw new Error(`expected ${what}`);
}
