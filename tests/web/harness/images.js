// Firmware images for the cases: synthetic ones the runner makes with
// `korvan-flash sample` and serves at /samples, fetched once each.

const fetched = new Map();

// The bytes of a sample image; `options` are the sample command's: size
// (e.g. '64K') and model (e.g. '0x1C41').
export function sampleImage(options = {}) {
    const query = new URLSearchParams(options).toString();
    if (!fetched.has(query))
        fetched.set(query, fetchBytes(`/samples?${query}`));
    return fetched.get(query);
}

async function fetchBytes(url) {
    const response = await fetch(url);
    if (!response.ok)
        throw new Error(`no sample image at ${url}: ${response.status}`);
    return new Uint8Array(await response.arrayBuffer());
}
