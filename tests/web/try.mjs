// Try sheets as a test reads and works them, in any engine through a tab of
// the driver: the figures each level leaves blank; the try sheet on the
// page, read through its test contract; and a figure written in the blank
// that has the focus, as a student writes it.
import {readSheet} from '../../web/page/common/sheet/read.js';
import {nextLevelOf, shownAt, trySheet} from '../../web/page/common/try/model.js';
import {skillOf} from '../../web/page/common/try/skills.js';
import {runNative} from './driver/index.mjs';

// The numbers of an exercise as a link names them: "7 123 221" is
// "7,123,221".
export function tryLink(pageUrl, inputs, level = null) {
  return `${pageUrl}#try=${inputs.map((input) => input.split(' ').join(',')).join(';')}` +
    (level === null ? '' : `&level=${level}`);
}

// The figures that a try sheet at a level leaves blank, in the sheet's
// order, each {line, figure, value, skill}, as the page's own model of a try
// sheet (web/page/common/try/, whose rule of the levels is tested in node
// by its properties) makes them from the native program's sheet; and
// which given figures copy a blank, and so wait for it: pending, each
// "line:figure".  What the page shows and judges is held against these.
export function expectedBlanks(input, level) {
  const model = trySheet(readSheet(runNative(`${input}\n`).out.split('\n')), level);
  const lineOf = (id) => (id === 'answer' ? 'answer' : Number(id));
  const blanks = model.blanks.map((blank) => ({line: lineOf(blank.line.id), figure: blank.piece.figure,
    value: blank.value, skill: skillOf(model, blank)}));
  const pending = model.lines.flatMap((line) => line.pieces
    .filter((piece) => typeof piece !== 'string' && !piece.blank && !shownAt(model, piece, -1))
    .map((piece) => `${line.id}:${piece.figure}`));
  return {blanks, pending};
}

// The level that Next level offers after a sheet all right, or null, by
// the page's own model.
export function expectedNextLevel(input, level) {
  return nextLevelOf(readSheet(runNative(`${input}\n`).out.split('\n')), level);
}

// A sheet line's figures as the sheet writes them, left to right: each
// binary digit, else each whole number but the 2 of a square.
export function figuresIn(line) {
  const binary = /Your power in binary is: ([01]{8})/.exec(line);
  if (binary) {
    return [...binary[1]];
  }
  return line.replace(/\^2/g, '^_').match(/-?\d+/g) ?? [];
}

// The try sheet on the page (the one being written, not an earlier one):
// its numbers and level, each blank {line, figure, value, result, disabled,
// readOnly, hint}, which has the focus, the state and the summary.
export function readTry(tab) {
  return tab.evaluate(() => {
    const section = document.querySelector('main > section.try');
    if (!section) {
      return null;
    }
    const blanks = [...section.querySelectorAll('input.blank')].map((input) => {
      const hintId = input.getAttribute('aria-describedby');
      return {line: input.dataset.line === 'answer' ? 'answer' : Number(input.dataset.line),
        figure: Number(input.dataset.figure), value: input.value, result: input.dataset.result ?? null,
        disabled: input.disabled, readOnly: input.readOnly, inputMode: input.inputMode,
        hint: hintId ? document.getElementById(hintId)?.textContent ?? null : null,
        mark: input.nextElementSibling?.matches('.mark') ? input.nextElementSibling.textContent : null};
    });
    const focused = document.activeElement?.matches('input.blank')
      ? [...section.querySelectorAll('input.blank')].indexOf(document.activeElement) : null;
    // The sheet's lines as shown: each blank as [what it holds].
    const rows = [...section.querySelectorAll('.try-sheet .row')].map((row) => {
      let text = '';
      for (const node of row.childNodes) {
        if (node.nodeType === Node.TEXT_NODE) {
          text += node.data;
        } else if (node.matches('input.blank')) {
          text += `[${node.value}]`;
        } else if (!node.matches('.mark, .written')) {
          text += node.textContent;
        }
      }
      return text.replace(/\n$/, '');
    });
    return {numbers: section.dataset.numbers, level: section.dataset.level, blanks, focused, rows,
      state: document.body.dataset.state, title: section.querySelector('h2')?.textContent ?? '',
      summary: section.querySelector('.try-summary')?.textContent ?? null,
      setSummary: section.querySelector('.set-summary')?.textContent ?? null,
      cannot: section.querySelector('.cannot')?.textContent ?? null};
  });
}

// Writes text in the blank that has the focus and sends it with Enter;
// returns that blank as read once the page has judged it (or told why
// not), its index among the blanks as at.
export async function write(tab, text) {
  // The focus comes to a blank once the page has loaded, and to the next
  // one once the one before is judged: a student waits for it.
  await tab.eventually(() => document.activeElement?.matches('main > .try input.blank:not([readonly])'));
  const before = await readTry(tab);
  const at = before.focused;
  if (at === null) {
    throw new Error(`no blank has the focus to write "${text}" in`);
  }
  await tab.typeText(text);
  await tab.press('Enter');
  // Judged once its result or hint has changed and, where the page moves
  // on, once the focus has.
  const judged = await tab.eventually((index, was) => {
    const input = document.querySelectorAll('main > section.try input.blank')[index];
    const hint = document.getElementById(input.getAttribute('aria-describedby') ?? '')?.textContent ?? null;
    const result = input.dataset.result ?? null;
    const movesOn = result === 'right' || result === 'shown';
    return (result !== was.result || hint !== was.hint) &&
      (!movesOn || document.activeElement !== input || document.body.dataset.state === 'tried');
  }, at, before.blanks[at]);
  if (!judged) {
    throw new Error(`"${text}" in blank ${at} was never judged`);
  }
  const after = await readTry(tab);
  return {...after.blanks[at], at, page: after};
}

// Clears the focused blank, for a second try.
export function clearFocused(tab) {
  return tab.evaluate(() => {
    document.activeElement.value = '';
  });
}
