// A try sheet drawn: its lines as the program's sheet lays them out, each
// blank an input, each figure that copies a blank a mark until that blank
// is written; the same lines with empty boxes for the worksheets; and the
// level picker.  Drawn from the try sheet's model, never read back.

import {levels, shownAt} from '../common/try/model.js';
import {skillOf} from '../common/try/skills.js';
import {figureName} from '../common/try/words.js';

/**
 * @typedef {import('../common/try/model.js').TrySheet} TrySheet
 * @typedef {import('../common/try/model.js').TryLine} TryLine
 * @typedef {import('../common/try/model.js').Figure} Figure
 * @typedef {{element: HTMLElement, piece: Figure}} Later a copy of a blank, not shown yet
 * @typedef {object} Drawn
 * @property {HTMLPreElement} pre
 * @property {HTMLInputElement[]} inputs each blank's input, in order
 * @property {HTMLElement[]} rows each blank's row of the sheet
 * @property {HTMLElement[]} readBacks what a screen reader reads of each box once it is written
 * @property {Later[]} laters
 */

// A try sheet's lines: its text and each figure already on it, and in
// place of each blank, and of each figure that copies one, what
// hidden(line, piece, row) makes; under a line with a step shown worked
// (a practice sheet's), its working in small print.
/**
 * @param {TrySheet} model
 * @param {(line: TryLine, piece: Figure, row: HTMLElement) => Node} hidden
 * @param {Map<TryLine, string>} [working]
 */
export function linesOf(model, hidden, working = new Map()) {
  const pre = document.createElement('pre');
  for (const line of model.lines) {
    const row = document.createElement('span');
    row.className = 'row';
    row.dataset.line = line.id;
    for (const piece of line.pieces) {
      if (typeof piece === 'string') {
        row.append(piece);
      } else if (piece.blank || !shownAt(model, piece, -1)) {
        row.append(hidden(line, piece, row));
      } else {
        row.append(piece.value);
      }
    }
    row.append('\n');
    pre.append(row);
    const words = working.get(line);
    if (words !== undefined) {
      const worked = document.createElement('span');
      worked.className = 'working';
      worked.dataset.line = line.id;
      worked.textContent = words;
      pre.append(worked);
    }
  }
  return pre;
}

// The try sheet on the page.  listen(input) binds each blank.
/**
 * @param {TrySheet} model
 * @param {(input: HTMLInputElement) => void} listen
 * @param {Map<TryLine, string>} [working] a practice sheet's: each line with a step shown worked,
 *   and its working, drawn under it in small print
 * @returns {Drawn}
 */
export function drawSheet(model, listen, working = new Map()) {
  /** @type {HTMLInputElement[]} */
  const inputs = [];
  /** @type {HTMLElement[]} */
  const rows = [];
  /** @type {HTMLElement[]} */
  const readBacks = [];
  /** @type {Later[]} */
  const laters = [];
  const width = Math.max(3, String(model.numbers.mod).length + 1);
  const pre = linesOf(model, (line, piece, row) => {
    if (piece.blank) {
      const input = blankInput(model, inputs.length, line.kind === 'binary' ? 2 : width);
      listen(input);
      inputs.push(input);
      rows.push(row);
      // What a screen reader reads of the box once it is written.
      const readBack = document.createElement('span');
      readBack.className = 'unseen written';
      readBacks.push(readBack);
      const drawn = document.createDocumentFragment();
      drawn.append(input, readBack);
      return drawn;
    }
    const later = document.createElement('span');
    later.className = 'later';
    later.textContent = '\u2026';
    laters.push({element: later, piece});
    return later;
  }, working);
  pre.className = 'try-sheet';
  return {pre, inputs, rows, readBacks, laters};
}

/**
 * @param {TrySheet} model
 * @param {number} index
 * @param {number} width
 */
function blankInput(model, index, width) {
  const blank = model.blanks[index];
  const input = document.createElement('input');
  input.className = 'blank';
  input.type = 'text';
  input.inputMode = 'numeric';
  input.autocomplete = 'off';
  input.spellcheck = false;
  input.setAttribute('autocapitalize', 'off');
  input.setAttribute('autocorrect', 'off');
  input.setAttribute('enterkeyhint', 'next');
  input.dataset.line = blank.line.id;
  input.dataset.figure = String(blank.piece.figure);
  input.dataset.blank = String(index);
  input.dataset.skill = skillOf(model, blank);
  input.style.width = width + 1 + 'ch';
  input.disabled = true;
  input.setAttribute('aria-label', figureName(blank));
  return input;
}

// The worksheet's lines: each blank, and each copy of one, an empty box.
/** @param {TrySheet} model */
export function boxedLines(model) {
  return linesOf(model, () => {
    const box = document.createElement('span');
    box.className = 'box';
    return box;
  });
}

// The level chooser; chosen(level) when it changes.
/**
 * @param {number} current
 * @param {(level: number) => void} chosen
 */
export function levelPicker(current, chosen) {
  const picker = document.createElement('p');
  picker.className = 'try-level';
  const label = document.createElement('label');
  const select = document.createElement('select');
  select.id = 'try-level';
  label.htmlFor = select.id;
  label.textContent = 'Blanks: ';
  for (const level of levels) {
    const option = document.createElement('option');
    option.value = String(level.level);
    option.textContent = 'level ' + level.level + ', ' + level.blanks;
    option.selected = level.level === current;
    select.append(option);
  }
  select.addEventListener('change', () => chosen(Number(select.value)));
  picker.append(label, select);
  return picker;
}

// For teachers: the link to the set's answer key, which prints compact.
/** @param {string} href */
export function keyLinkRow(href) {
  const row = document.createElement('p');
  row.className = 'key-link';
  const link = document.createElement('a');
  link.href = href;
  link.textContent = 'Answer key, for teachers';
  row.append(link);
  return row;
}

// A box's mark, made where it has none yet (sign: the one it has, or
// null); returns it.
/**
 * @param {HTMLInputElement} input
 * @param {HTMLElement | null} sign
 * @param {'right' | 'wrong' | 'shown'} result
 */
export function markBox(input, sign, result) {
  input.dataset.result = result;
  if (!sign) {
    sign = document.createElement('span');
    sign.className = 'mark';
    sign.setAttribute('aria-hidden', 'true');
    input.after(sign);
  }
  sign.textContent = result === 'right' ? '\u2713' : result === 'wrong' ? '\u2717' : '\u2192';
  return sign;
}

// Check, which sends what is written in the blank whose turn it is: for a
// keyboard with no Enter (a phone's digit pad).  A tap on it leaves the
// focus, and the keyboard, on the blank.
/** @param {() => void} check */
export function checkButton(check) {
  const row = document.createElement('p');
  row.className = 'try-check';
  const button = document.createElement('button');
  button.type = 'button';
  button.className = 'check';
  button.textContent = 'Check';
  button.addEventListener('mousedown', (event) => event.preventDefault());
  button.addEventListener('click', check);
  row.append(button);
  return row;
}

// The level, as text (common/try/words.js's levelWords): bound by a link,
// chosen and locked once a figure is sent, or the sheet done; or a
// practice sheet's plan.
/** @param {string} words */
export function levelShown(words) {
  const shown = document.createElement('p');
  shown.className = 'try-level';
  shown.textContent = words;
  return shown;
}

// A try sheet's section (section.try, the id-th on the page), which the
// tests read by its numbers and level, headed by its title.
/**
 * @param {number} id
 * @param {string} numbers the exercise's numbers, as a link writes them, or its text
 * @param {number} level
 * @param {string} titleWords
 */
export function trySection(id, numbers, level, titleWords) {
  const section = document.createElement('section');
  section.className = 'try';
  section.dataset.numbers = numbers;
  section.dataset.level = String(level);
  section.id = 'try-sheet-' + id;
  const title = document.createElement('h2');
  title.id = 'try-title-' + id;
  title.textContent = titleWords;
  section.setAttribute('aria-labelledby', title.id);
  section.append(title);
  return section;
}
