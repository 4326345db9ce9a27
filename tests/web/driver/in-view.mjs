// What is on screen: in the visual viewport, which is what is really on
// screen, also with an on-screen keyboard up, as the next paint shows it
// (the page moves its view once per frame, before the paint).  The one
// place the suites measure it.

// Whether each element is wholly inside the visual viewport: what is
// really on screen, also with an on-screen keyboard up, as the next paint
// shows it (the page moves its view once per frame, before the paint).
export function inView(tab, selectors) {
  return tab.evaluate(async (wanted) => {
    await new Promise((resolve) => requestAnimationFrame(resolve));
    const v = window.visualViewport;
    const seen = (r) => r.top >= v.offsetTop - 0.5 && r.bottom <= v.offsetTop + v.height + 0.5 && r.height > 0;
    const out = {};
    for (const s of wanted) {
      out[s] = seen(document.querySelector(s).getBoundingClientRect());
    }
    // The newest line of the sheet: its last character that shows.
    const sheet = document.getElementById('transcript');
    const walker = document.createTreeWalker(sheet, NodeFilter.SHOW_TEXT);
    let last = null;
    for (let n = walker.nextNode(); n; n = walker.nextNode()) {
      if (n.data.trim() !== '') {
        last = n;
      }
    }
    if (last) {
      const range = document.createRange();
      const end = last.data.trimEnd().length;
      range.setStart(last, end - 1);
      range.setEnd(last, end);
      out['newest line'] = seen(range.getBoundingClientRect());
    }
    return out;
  }, selectors);
}

// Each control (a selector) is wholly on screen, in the visual viewport,
// with room for its focus ring (3 px, 2 px from it), as the next paint
// shows it.
export function offScreen(tab, selectors) {
  return tab.evaluate(async (wanted) => {
    await new Promise((resolve) => requestAnimationFrame(() => resolve()));
    const v = window.visualViewport ?? {offsetTop: 0, offsetLeft: 0, height: innerHeight, width: innerWidth};
    const ring = 5;
    const wrong = [];
    for (const selector of wanted) {
      const el = document.querySelector(selector);
      const box = el.getBoundingClientRect();
      if (el.hidden || box.height === 0) {
        wrong.push(`${selector} is not shown`);
        continue;
      }
      const room = {
        above: box.top - ring - v.offsetTop,
        below: v.offsetTop + v.height - (box.bottom + ring),
        left: box.left - ring - v.offsetLeft,
        right: v.offsetLeft + v.width - (box.right + ring),
      };
      for (const [side, px] of Object.entries(room)) {
        if (px < -0.5) {
          wrong.push(`${selector} (with its focus ring) is ${(-px).toFixed(1)} px off the screen's ${
            side === 'above' ? 'top' : side === 'below' ? 'bottom' : side} edge`);
        }
      }
    }
    return wrong;
  }, selectors);
}
