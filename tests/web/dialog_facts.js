// Evaluated in the dialog's page over DevTools: once the dialog is drawn and
// its button can be used, what the page shows of its texts, in CSS pixels of
// the viewport. Called with the button's control id; settles with plain data.
async (buttonId) => {
    const root = document.documentElement;
    const button = () => document.querySelector(`[data-control-id="${buttonId}"]`);
    // The runner's own time-out bounds this wait.
    while (!(root.dataset.state === 'ready' && button() && !button().disabled))
        await new Promise(resolve => setTimeout(resolve, 50));
    await document.fonts.ready;
    // Two frames: the last change is laid out and painted before the picture.
    for (let frame = 0; frame < 2; frame += 1)
        await new Promise(resolve => requestAnimationFrame(resolve));

    const box = rect => ({ left: rect.left, top: rect.top, right: rect.right, bottom: rect.bottom });

    // Where the text goes: inside the border and the padding.
    function contentBox(element) {
        const style = getComputedStyle(element);
        const rect = element.getBoundingClientRect();
        const left = rect.left + element.clientLeft + parseFloat(style.paddingLeft);
        const top = rect.top + element.clientTop + parseFloat(style.paddingTop);
        return {
            left,
            top,
            right: rect.left + element.clientLeft + element.clientWidth - parseFloat(style.paddingRight),
            bottom: rect.top + element.clientTop + element.clientHeight - parseFloat(style.paddingBottom),
        };
    }

    // A character no font has is drawn as the primary font's missing-glyph
    // box; a character the fonts lack comes out as that same picture. This
    // draws each character as the element's font resolves it, fallbacks
    // included, and names those drawn as the box. (document.fonts.check()
    // cannot tell: it answers for web fonts still to load, and says true
    // of installed fonts whatever glyphs they have.)
    function missingGlyphs(element) {
        const style = getComputedStyle(element);
        const size = Math.ceil(parseFloat(style.fontSize));
        const canvas = new OffscreenCanvas(4 * size, 2 * size); // room for any one character
        const context = canvas.getContext('2d', { willReadFrequently: true });
        const drawn = character => {
            context.clearRect(0, 0, canvas.width, canvas.height);
            context.font = `${style.fontStyle} ${style.fontWeight} ${style.fontSize} ${style.fontFamily}`;
            context.textBaseline = 'top';
            context.fillText(character, 0, 0);
            return context.getImageData(0, 0, canvas.width, canvas.height).data;
        };
        const box = drawn('\uFFFF');
        const same = (a, b) => a.every((value, index) => value === b[index]);
        return [...new Set(element.textContent)].filter(c => c.trim() && same(drawn(c), box)).join('');
    }

    function textFacts(element, name) {
        return {
            name,
            text: element.textContent,
            border: box(element.getBoundingClientRect()),
            content: contentBox(element),
            client: [element.clientWidth, element.clientHeight],
            scroll: [element.scrollWidth, element.scrollHeight],
            missing: missingGlyphs(element),
        };
    }

    const shown = element => !element.hidden && element.getClientRects().length > 0;
    const controlTexts = [...document.querySelectorAll('[data-control-id]')]
        .filter(element => shown(element) && element.textContent.trim())
        .map(element => textFacts(element, `control ${element.dataset.controlId}`));
    // The dialog's client area: the box the template places controls in.
    const client = button().offsetParent;
    return {
        devicePixelRatio,
        viewport: [innerWidth, innerHeight],
        dialog: box(client.getBoundingClientRect()),
        controls: [...document.querySelectorAll('[data-control-id]')].filter(shown).map(element => ({
            name: `control ${element.dataset.controlId}`,
            border: box(element.getBoundingClientRect()),
        })),
        texts: [textFacts(document.querySelector('[data-dialog-title]'), 'the title'), ...controlTexts],
    };
}
