// The page's layout as people see it, measured in any engine through a
// tab's evaluate: where each line of every sheet starts, measured from the
// characters' own boxes (not from styles), whether anything is wider than
// the screen, and whether the controls at the end of a run lie on screen.
// Each function returns what is wrong, in words with the pixels, or [].

// Every line of every sheet (the earlier ones, the current one and try
// sheets, with the program's sheet shown after one) starts
// at the sheet's content edge; every rest of a line that the screen
// wrapped starts 2ch in.  A practice sheet's working, in small print
// under its line, is no line of the sheet.  A line's start is its first character's box; a
// rest starts where a character's box lies lower than the one before it.
export function misplacedLines(tab) {
  return tab.evaluate(() => {
    const wrong = [];
    const sheets = [...document.querySelectorAll('#earlier .sheet, #transcript, .try-sheet, main > .tried-sheet')];
    sheets.forEach((sheet, index) => {
      const name = sheet.id === 'transcript' ? 'the current sheet'
        : sheet.matches('.try-sheet') ? `try sheet ${index + 1}` : `sheet ${index + 1}`;
      const style = getComputedStyle(sheet);
      const edge = sheet.getBoundingClientRect().left + parseFloat(style.borderLeftWidth) +
        parseFloat(style.paddingLeft);
      // 1ch: the width of a zero in the sheet's font, ten of them measured.
      const probe = document.createElement('span');
      probe.textContent = '0000000000';
      probe.style.cssText = 'position: absolute; white-space: pre; visibility: hidden';
      sheet.append(probe);
      const ch = probe.getBoundingClientRect().width / 10;
      probe.remove();
      // A try sheet's box for a figure counts as one character: a rest may
      // start with one.
      const walker = document.createTreeWalker(sheet, NodeFilter.SHOW_TEXT | NodeFilter.SHOW_ELEMENT, {
        acceptNode: (node) => {
          const element = node.nodeType === Node.ELEMENT_NODE ? node : node.parentElement;
          if (element.closest('.end, .explain, .hint, .unseen, .working')) {
            return NodeFilter.FILTER_REJECT;
          }
          return node.nodeType === Node.TEXT_NODE || node.tagName === 'INPUT' ? NodeFilter.FILTER_ACCEPT
            : NodeFilter.FILTER_SKIP;
        },
      });
      const range = document.createRange();
      let line = 1;
      let text = '';
      let starts = true; // the next character opens a line
      let top = 0;
      let height = 0;
      const check = (wrapped, x, at) => {
        const want = wrapped ? 2 * ch : 0;
        if (Math.abs(x - want) > 1) {
          wrong.push(`${name}, line ${line} ("${text}${at}"): ${wrapped ? 'its wrapped rest' : 'it'} starts ` +
            `${x.toFixed(1)} px from the edge, not ${want.toFixed(1)} px (${(x - want).toFixed(1)} px off)`);
        }
      };
      for (let node = walker.nextNode(); node; node = walker.nextNode()) {
        if (node.nodeType === Node.ELEMENT_NODE) {
          const box = node.getBoundingClientRect();
          if (starts || box.top > top + height / 2) {
            check(!starts, box.left - parseFloat(getComputedStyle(node).marginLeft) - edge, `[${node.value}]`);
            starts = false;
            top = box.top;
            height = box.height;
          }
          text += `[${node.value}]`;
          continue;
        }
        for (let i = 0; i < node.data.length; i++) {
          const c = node.data[i];
          if (c === '\n') {
            line += 1;
            text = '';
            starts = true;
            continue;
          }
          range.setStart(node, i);
          range.setEnd(node, i + 1);
          const box = [...range.getClientRects()].find((r) => r.width > 0);
          if (box && (starts || box.top > top + height / 2)) {
            check(!starts, box.left - edge, node.data.slice(i, i + 12).split('\n')[0]);
            starts = false;
            top = box.top;
            height = box.height;
          }
          text += c;
        }
      }
    });
    return wrong;
  });
}

// Nothing on the page is wider than the screen: no sideways scrolling.
export function tooWide(tab) {
  return tab.evaluate(() => {
    const width = document.documentElement.clientWidth;
    const wrong = [];
    if (document.documentElement.scrollWidth > width) {
      wrong.push(`the page is ${document.documentElement.scrollWidth} px wide on a ${width} px screen`);
    }
    for (const el of document.querySelectorAll('main *')) {
      // The class table scrolls sideways in a region of its own, which a
      // keyboard can reach: a class of many exercises is wider than a phone.
      if (el.closest('.table-room > *')) {
        continue;
      }
      const box = el.getBoundingClientRect();
      if (box.width > 0 && (box.right > width + 0.5 || box.left < -0.5)) {
        wrong.push(`${el.id ? `#${el.id}` : el.className || el.tagName} runs from ${box.left.toFixed(1)} to ` +
          `${box.right.toFixed(1)} px on a ${width} px screen`);
      }
    }
    return wrong;
  });
}
